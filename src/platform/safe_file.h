// Saving files that matter without ever leaving them truncated or half written: a lock file
// beside the target, a complete temporary copy flushed to disk, a rename over the old file and
// a flush of the folder. Any failure leaves the old file exactly as it was.
#pragma once

#include <QByteArrayView>
#include <QLockFile>
#include <QString>
#include <memory>

// Holds "<file>.lock" beside `filePath` for as long as it lives.
class FileLock
{
public:
    explicit FileLock(const QString &filePath, int timeoutMs = 3000);
    bool isLocked() const { return m_locked; }
    QString errorText() const;

private:
    QLockFile m_lock;
    bool m_locked = false;
};

struct SaveResult
{
    bool ok = false;
    QString error; // readable reason when !ok

    explicit operator bool() const { return ok; }
};

// Replaces `filePath` by `content` (steps 3 to 5 of a safe save; the caller holds the lock).
// The new file keeps the old one's permissions; a new file gets 0644 less the umask.
SaveResult writeFileAtomically(const QString &filePath, QByteArrayView content);

// Lock, then write atomically.
SaveResult saveFileSafely(const QString &filePath, QByteArrayView content);
