// Reading the file from disk, and noticing and taking in a change made there by someone else.
#include "platform/ini_file_data.h"

#include <QFile>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <new>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Far beyond any real disc database; guards against reading a device or a runaway file whole.
constexpr qsizetype kMaxFileSize = qsizetype(1) << 30;

QString systemError(const QString &what, const QString &path, int error)
{
    return QStringLiteral("%1 \"%2\": %3").arg(what, path, QString::fromLocal8Bit(std::strerror(error)));
}

} // namespace

// A missing file leaves `buffer` as it was, with `size` 0 and an empty stamp.
bool readWholeFile(const QString &path, FileBuffer &buffer, qsizetype &size, FileStamp &stamp, QString &error)
{
    size = 0;
    stamp = {};
    const QByteArray name = QFile::encodeName(path);
    const int fd = ::open(name.constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        if (errno == ENOENT)
            return true;
        error = systemError(QStringLiteral("Cannot open"), path, errno);
        return false;
    }
    // The error text is an argument, so it is built from errno before close can change it. Zeroing
    // `size` keeps a partly read file from being used.
    auto fail = [&](const QString &text) {
        error = text;
        ::close(fd);
        size = 0;
        return false;
    };
    struct stat st
    { };
    if (::fstat(fd, &st) != 0)
        return fail(systemError(QStringLiteral("Cannot read"), path, errno));
    if (!S_ISREG(st.st_mode))
        return fail(QStringLiteral("Cannot read \"%1\": not a regular file").arg(path));
    const QString tooLarge = QStringLiteral("Cannot read \"%1\": the file is too large").arg(path);
    if (st.st_size > kMaxFileSize)
        return fail(tooLarge);
    try {
        // The size may change while we read; read to the end of whatever is there.
        buffer = FileBuffer(qsizetype(st.st_size) + 1);
        // The spare byte lets an unchanged file end without growing the buffer: 100 bytes are read
        // into room for 101, and the next read returns 0 and ends the loop.
        for (;;) {
            if (size == buffer.capacity()) {
                if (size >= kMaxFileSize)
                    return fail(tooLarge);
                FileBuffer bigger(std::min(size * 2, kMaxFileSize));
                std::memcpy(bigger.data(), buffer.data(), size_t(size));
                buffer = std::move(bigger);
            }
            const ssize_t n = ::read(fd, buffer.data() + size, size_t(buffer.capacity() - size));
            if (n < 0) {
                if (errno == EINTR)
                    continue;
                return fail(systemError(QStringLiteral("Cannot read"), path, errno));
            }
            if (n == 0)
                break;
            size += n;
        }
    } catch (const std::bad_alloc &) {
        return fail(QStringLiteral("Cannot read \"%1\": not enough memory").arg(path));
    }
    // The stamp comes from the fstat made before the first read, so a write during the reading is
    // later compared with the older state.
    stamp = fileStampOf(st);
    ::close(fd);
    return true;
}

void IniFile::Data::setData(FileBuffer buffer, qsizetype size)
{
    // `data` may be a view into `storage`, so it is dropped before the buffer behind it is
    // replaced. The new view owns nothing and lives only as long as `storage`. Section offsets
    // still refer to the old bytes, so callers run applyAll next.
    data = QByteArray();
    storage = std::move(buffer);
    data = QByteArray::fromRawData(storage.data(), size);
}

void IniFile::Data::setData(QByteArray bytes)
{
    // Here `data` holds the bytes itself. It is replaced before the old buffer goes, since it may
    // have been a view of that buffer.
    data = std::move(bytes);
    storage = FileBuffer();
}

// Pending changes are kept and applied to whatever was read. After a failed read they are applied
// to empty data, and `loadFailed` makes the next refresh or save read again.
bool IniFile::Data::reloadFromDisk()
{
    FileBuffer buffer;
    qsizetype size = 0;
    FileStamp newStamp;
    QString readError;
    if (!readWholeFile(path, buffer, size, newStamp, readError)) {
        error = readError;
        loadFailed = true;
        setData(QByteArray());
        applyAll();
        return false;
    }
    loadFailed = false;
    setData(std::move(buffer), size);
    stamp = newStamp;
    applyAll();
    return true;
}

bool IniFile::Data::changedOnDisk() const
{
    if (path.isEmpty())
        return false;
    // A stamp that cannot be obtained counts as a change.
    const std::optional<FileStamp> now = currentFileStamp(path);
    return !now || *now != stamp;
}

bool IniFile::load(const QString &path)
{
    d->path = path;
    d->error.clear();
    // Changes meant for the previous file must not be applied to this one.
    d->changes.clear();
    return d->reloadFromDisk();
}

void IniFile::loadFromBytes(QByteArray bytes)
{
    // Without a path, refresh does nothing and save refuses.
    d->path.clear();
    d->error.clear();
    d->loadFailed = false;
    d->stamp = {};
    d->changes.clear();
    d->data = std::move(bytes);
    d->applyAll();
}

bool IniFile::changedOnDisk() const
{
    // After a failed load this stays true, so save has to read the file successfully before it may
    // write over it.
    return d->loadFailed || d->changedOnDisk();
}

bool IniFile::refresh()
{
    if (d->path.isEmpty() || !changedOnDisk())
        return true;
    return d->reloadFromDisk();
}
