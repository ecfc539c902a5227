// The stamp of one version of a file: device, inode, size and modification time to the
// nanosecond, as stat() tells them. Whoever keeps a file's content or what was made of it holds
// its stamp, and notices a replaced, rewritten or removed file by a stamp that differs.
#pragma once

#include <QString>
#include <cstdint>
#include <optional>

struct stat;

struct FileStamp
{
    bool exists = false; // false: no file (all else is zero)
    uint64_t device = 0;
    uint64_t inode = 0;
    int64_t size = 0;
    int64_t seconds = 0;
    int64_t nanoseconds = 0;

    bool operator==(const FileStamp &) const = default;
};

// The stamp of what stat() or fstat() filled in.
FileStamp fileStampOf(const struct stat &status);
// The file at `path` now, from a plain stat(): the stamp of no file when it does not exist, and
// nothing when stat() fails for another reason (the file may be there, unseen).
std::optional<FileStamp> currentFileStamp(const QString &path);
