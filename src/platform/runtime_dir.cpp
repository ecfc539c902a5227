// The private runtime folder.
#include "platform/runtime_dir.h"

#include <QDir>
#include <QFile>
#include <cerrno>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr int kFallbackNames = 9;

QString systemError(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

QString fallbackName(int index)
{
    const QString base = QStringLiteral("vadrel-runtime-%1").arg(::getuid());
    return index == 1 ? base : base + QStringLiteral("-%1").arg(index);
}

} // namespace

QString whyNotPrivate(const QString &path, bool followLink)
{
    struct stat st
    { };
    const QByteArray native = QFile::encodeName(path);
    if ((followLink ? ::stat(native.constData(), &st) : ::lstat(native.constData(), &st)) != 0)
        return systemError(errno);
    if (S_ISLNK(st.st_mode))
        return QStringLiteral("it is a link");
    if (!S_ISDIR(st.st_mode))
        return QStringLiteral("it is not a folder");
    if (st.st_uid != ::getuid())
        return QStringLiteral("it belongs to another user (uid %1)").arg(st.st_uid);
    if ((st.st_mode & 07777) != 0700)
        return QStringLiteral("others may enter it (mode %1, not 0700)")
            .arg(st.st_mode & 07777, 4, 8, QLatin1Char('0'));
    return {};
}

RuntimeDirChoice chooseRuntimeDir()
{
    RuntimeDirChoice choice;
    // The session's own folder, when it is what the XDG rules ask for; a link set up by the user
    // is followed, and what it leads to must be private.
    const QString xdg = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (!xdg.isEmpty()) {
        QString why
            = QDir::isAbsolutePath(xdg) ? whyNotPrivate(xdg, true) : QStringLiteral("it is not an absolute path");
        if (why.isEmpty()) {
            choice.path = xdg;
            return choice;
        }
        choice.passedOver << QStringLiteral("XDG_RUNTIME_DIR %1: %2").arg(xdg, why);
    }
    // In the shared temporary folder anybody may have made a folder of our name first, or a link.
    const QString tmp = QDir::tempPath();
    for (int i = 1; i <= kFallbackNames; ++i) {
        const QString path = tmp + QLatin1Char('/') + fallbackName(i);
        const QByteArray native = QFile::encodeName(path);
        if (::mkdir(native.constData(), 0700) == 0) {
            // Ours from the start: the mode is set as well, whatever the umask took away.
            ::chmod(native.constData(), 0700);
        } else if (errno != EEXIST) {
            choice.error = QStringLiteral("The folder %1 could not be made: %2").arg(path, systemError(errno));
            return choice;
        }
        const QString why = whyNotPrivate(path, false);
        if (why.isEmpty()) {
            choice.path = path;
            return choice;
        }
        choice.passedOver << QStringLiteral("%1: %2").arg(path, why);
    }
    choice.error = QStringLiteral("No private folder for the running player could be had in %1; each name it may "
                                  "use is taken by a folder that others may enter or that belongs to another user.")
                       .arg(tmp);
    return choice;
}
