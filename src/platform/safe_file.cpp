/*
 * Replaces a file's content by way of a temporary file in the same folder, because a rename swaps
 * files in one step only within one file system. saveFileSafely holds a FileLock for its whole run
 * and hands the work to writeFileAtomically, whose order matters: permissions, data, flush, close,
 * rename, folder flush. Until the rename the target is untouched, and each failure removes the
 * temporary file and returns the system's reason in a SaveResult.
 */
#include "platform/safe_file.h"

#include <QFileInfo>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

QString systemError(const QString &what, const QString &path, int error)
{
    return QStringLiteral("%1 \"%2\": %3").arg(what, path, QString::fromLocal8Bit(std::strerror(error)));
}

// Writes all of `data`, retrying interrupted and partial writes; a write that makes no progress
// (a full disk, a file-size limit) is an error.
bool writeAll(int fd, const char *data, size_t size, int &error)
{
    // If 4096 of 10000 bytes are taken, the next round offers the other 5904. Empty data succeeds
    // without a write.
    while (size > 0) {
        const ssize_t n = ::write(fd, data, size);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            error = errno;
            return false;
        }
        if (n == 0) {
            // A return of 0 sets no errno, so a reason is supplied here.
            error = ENOSPC;
            return false;
        }
        data += n;
        size -= size_t(n);
    }
    return true;
}

// The rename is a change to the folder, so it needs a flush of its own to outlast a power cut. A
// failure is not reported: the new file is already in place.
void syncFolder(const QString &folder)
{
    const int fd = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

} // namespace

FileLock::FileLock(const QString &filePath, int timeoutMs)
    : m_lock(filePath + QStringLiteral(".lock"))
{
    // In milliseconds: a lock file older than this may be taken over, so the lock suits short
    // holds such as one save.
    m_lock.setStaleLockTime(30000);
    m_locked = m_lock.tryLock(timeoutMs);
}

QString FileLock::errorText() const
{
    switch (m_lock.error()) {
    case QLockFile::LockFailedError:
        return QStringLiteral("the file is locked by another program");
    case QLockFile::PermissionError:
        return QStringLiteral("no permission to create the lock file");
    default:
        return QStringLiteral("the lock file could not be created");
    }
}

SaveResult writeFileAtomically(const QString &filePath, QByteArrayView content)
{
    const QFileInfo target(filePath);
    const QString folder = target.absolutePath();
    QByteArray tempName
        = QFile::encodeName(folder + QStringLiteral("/.") + target.fileName() + QStringLiteral(".XXXXXX"));

    // mkstemp replaces the X's in tempName itself, so the later unlink and rename use the real
    // name. For "/data/list.txt" the pattern is "/data/.list.txt.XXXXXX".
    const int fd = ::mkstemp(tempName.data());
    if (fd < 0)
        return { false, systemError(QStringLiteral("Cannot create a temporary file in"), folder, errno) };

    // For use only while fd is open. The error is passed by value, before close and unlink can
    // change errno.
    auto fail = [&](const QString &what, int error) {
        ::close(fd);
        ::unlink(tempName.constData());
        return SaveResult { false, systemError(what, filePath, error) };
    };

    struct stat old
    { };
    const QByteArray targetName = QFile::encodeName(target.absoluteFilePath());
    mode_t mode = 0644;
    if (::stat(targetName.constData(), &old) == 0) {
        mode = old.st_mode & 07777;
    } else {
        // The umask can be read only by setting it, so it is put back at once. fchmod ignores it,
        // hence the masking by hand: 0644 under a umask of 027 gives 0640.
        const mode_t mask = ::umask(0);
        ::umask(mask);
        mode &= ~mask;
    }
    if (::fchmod(fd, mode) != 0)
        return fail(QStringLiteral("Cannot set the permissions of"), errno);

    int error = 0;
    if (!writeAll(fd, content.data(), size_t(content.size()), error))
        return fail(QStringLiteral("Cannot write"), error);
    // Flushed before the rename; otherwise a crash could leave the new name on a file whose data
    // never reached the disk.
    if (::fsync(fd) != 0)
        return fail(QStringLiteral("Cannot flush"), errno);
    // Closing can still report a write error. The descriptor is not to be closed again after that,
    // so fail() is not used from here on.
    if (::close(fd) != 0) {
        error = errno;
        ::unlink(tempName.constData());
        return { false, systemError(QStringLiteral("Cannot write"), filePath, error) };
    }
    if (::rename(tempName.constData(), targetName.constData()) != 0) {
        error = errno;
        ::unlink(tempName.constData());
        return { false, systemError(QStringLiteral("Cannot replace"), filePath, error) };
    }
    syncFolder(folder);
    return { true, {} };
}

SaveResult saveFileSafely(const QString &filePath, QByteArrayView content)
{
    FileLock lock(filePath);
    if (!lock.isLocked())
        return { false, QStringLiteral("Cannot save \"%1\": %2").arg(filePath, lock.errorText()) };
    return writeFileAtomically(filePath, content);
}
