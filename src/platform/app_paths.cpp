/*
 * Turns each kind of program file into a full path. The public functions pass an XDG variable, its
 * fallback and a file name to inFolder(), which asks isPortable() and then builds on either the
 * executable's folder or the XDG base with the program's subfolder. Nothing is cached, so a
 * vadrel.cfg put beside the executable counts from the next call on. The paths are only computed;
 * their folder may not exist until ensureParentDir() has made it.
 */
#include "platform/app_paths.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

namespace {

const QString kAppFolder = QStringLiteral("vadrel");

QString executableDir()
{
    // Qt knows the folder only once an application object exists; before that the link under /proc
    // is resolved and its last part, the file name, cut off.
    if (QCoreApplication::instance())
        return QCoreApplication::applicationDirPath();
    return QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath().section(QLatin1Char('/'), 0, -2);
}

// An XDG base folder: the variable when it holds an absolute path, else the fallback under $HOME.
QString xdgBase(const char *variable, const char *fallbackUnderHome)
{
    QString value = qEnvironmentVariable(variable);
    if (!value.isEmpty() && QDir::isAbsolutePath(value))
        return value;
    return QDir::homePath() + QLatin1Char('/') + QLatin1String(fallbackUnderHome);
}

QString inFolder(const char *variable, const char *fallback, const QString &fileName)
{
    if (AppPaths::isPortable())
        return executableDir() + QLatin1Char('/') + fileName;
    return xdgBase(variable, fallback) + QLatin1Char('/') + kAppFolder + QLatin1Char('/') + fileName;
}

} // namespace

namespace AppPaths {

bool isPortable()
{
    return QFileInfo::exists(executableDir() + QStringLiteral("/vadrel.cfg"));
}

QString settingsFile()
{
    return inFolder("XDG_CONFIG_HOME", ".config", QStringLiteral("vadrel.cfg"));
}

QString extraSettingsFile()
{
    return inFolder("XDG_CONFIG_HOME", ".config", QStringLiteral("extra-settings.ini"));
}

QString discDatabaseFile()
{
    return inFolder("XDG_DATA_HOME", ".local/share", QStringLiteral("cdplayer.ini"));
}

QString queueFile()
{
    return inFolder("XDG_DATA_HOME", ".local/share", QStringLiteral("queue.cd"));
}

QString reportFile()
{
    return inFolder("XDG_STATE_HOME", ".local/state", QStringLiteral("vadrel.rpt"));
}

QString defaultPluginsDir()
{
    return inFolder("XDG_DATA_HOME", ".local/share", QStringLiteral("plugins"));
}

// mkpath() also succeeds when the folder is already there.
bool ensureParentDir(const QString &filePath)
{
    return QDir().mkpath(QFileInfo(filePath).absolutePath());
}

} // namespace AppPaths
