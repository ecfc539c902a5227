// File stamps from stat().
#include "platform/file_stamp.h"

#include <QFile>
#include <cerrno>
#include <sys/stat.h>

// Turns stat() results into comparable stamps. For a path, a missing file gives an empty stamp,
// while any other failure gives nothing, so callers can tell "gone" from "unknown".
FileStamp fileStampOf(const struct stat &status)
{
    return { true, uint64_t(status.st_dev), uint64_t(status.st_ino), int64_t(status.st_size),
        int64_t(status.st_mtim.tv_sec), int64_t(status.st_mtim.tv_nsec) };
}

std::optional<FileStamp> currentFileStamp(const QString &path)
{
    struct stat status
    { };
    if (::stat(QFile::encodeName(path).constData(), &status) != 0) {
        if (errno == ENOENT)
            return FileStamp();
        return std::nullopt;
    }
    return fileStampOf(status);
}
