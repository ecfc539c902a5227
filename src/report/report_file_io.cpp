// Opening and writing the report file with system calls only (async-signal-safe).
#include "report/report_file_io.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "report/error_report.h"

// Opens the report file, decides whether an entry extends or replaces its content, and writes the
// bytes. openReportFile and writeWholly leave the reason for a failure in errno, which must be
// handed to reportFileError before another call changes it. reportFileError builds Qt strings, so
// it does not belong in a signal handler.
int openReportFile(const char *path)
{
    const int fd = ::open(path, O_WRONLY | O_CREAT | O_APPEND | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0)
        return -1;
    struct stat status
    { };
    if (::fstat(fd, &status) != 0 || !S_ISREG(status.st_mode)) {
        ::close(fd);
        errno = EINVAL;
        return -1;
    }
    const bool extend = status.st_size >= 1 && status.st_size <= ErrorReport::kMaxExtendedSize;
    if (!extend && status.st_size != 0 && ::ftruncate(fd, 0) != 0) {
        // Closing may change errno, so the reason for the failed truncation is kept across it.
        const int error = errno;
        ::close(fd);
        errno = error;
        return -1;
    }
    return fd;
}

bool writeWholly(int fd, const char *data, size_t size)
{
    while (size > 0) {
        const ssize_t n = ::write(fd, data, size);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            // A write of 0 bytes sets no errno, and trying again could loop forever.
            if (n == 0)
                errno = EIO;
            return false;
        }
        data += n;
        size -= size_t(n);
    }
    return true;
}

QString reportFileError(const QString &path, int error)
{
    if (error == ELOOP)
        return QStringLiteral("%1 is a symbolic link; the report is written only into a file of its own").arg(path);
    if (error == EINVAL)
        return QStringLiteral("%1 is not a plain file").arg(path);
    return QStringLiteral("%1: %2").arg(path, QString::fromLocal8Bit(std::strerror(error)));
}
