/*
 * Turns a folder and a file name into the one resolved path that may be loaded, and finds the
 * helper program and the shipped plug-ins relative to the running executable. PluginLibraryPath
 * resolves links first and then checks the result, so the path it returns is the path it checked.
 * SeedPluginsDir fills a new folder from what ShippedPluginsDir found, and an empty path from
 * there makes it do nothing.
 */
#include "vis/plugin_paths.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <climits>
#include <cstdlib>
#include <sys/stat.h>

#ifndef VADREL_SHIPPED_PLUGINS
#define VADREL_SHIPPED_PLUGINS "../lib/vadrel/plugins"
#endif

namespace {

QString executableDir()
{
    // applicationDirPath needs an application object; without one the link in /proc gives the same
    // folder, with the last path section (the program's name) cut off.
    if (QCoreApplication::instance())
        return QCoreApplication::applicationDirPath();
    return QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath().section(QLatin1Char('/'), 0, -2);
}

QString realPath(const QString &path)
{
    char resolved[PATH_MAX];
    if (!realpath(QFile::encodeName(path).constData(), resolved))
        return {};
    return QFile::decodeName(resolved);
}

} // namespace

QString DefaultPluginHelperPath()
{
    return executableDir() + QStringLiteral("/vadrel-vis-host");
}

bool IsPluginFileName(const QString &fileName)
{
    // The size test refuses a bare ".so"; "a.so" is the shortest kind of name that passes.
    return fileName.size() > 3 && fileName.endsWith(QStringLiteral(".so"));
}

QString PluginLibraryPath(const QString &folder, const QString &fileName, QString *problem)
{
    const auto fail = [problem](const QString &why) {
        if (problem)
            *problem = why;
        return QString();
    };
    if (folder.isEmpty() || !QDir::isAbsolutePath(folder))
        return fail(QStringLiteral("the plug-ins folder is not an absolute path"));
    if (fileName.contains(QLatin1Char('/')) || !IsPluginFileName(fileName))
        return fail(QStringLiteral("not a plug-in file name"));
    const QString realFolder = realPath(folder);
    if (realFolder.isEmpty())
        return fail(QStringLiteral("the plug-ins folder does not exist"));
    QString real = realPath(folder + QLatin1Char('/') + fileName);
    if (real.isEmpty())
        return fail(QStringLiteral("the file does not exist"));
    // Both sides are resolved, so a plug-ins folder that is itself a link still matches. A link
    // x.so to /other/y.so resolves to the parent /other and is refused.
    if (QFileInfo(real).path() != realFolder)
        return fail(QStringLiteral("a link to a file outside the plug-ins folder"));
    struct stat info
    { };
    // A folder or a pipe can also be named x.so and would get through the checks above.
    if (stat(QFile::encodeName(real).constData(), &info) != 0 || !S_ISREG(info.st_mode))
        return fail(QStringLiteral("not a regular file"));
    return real;
}

QString ShippedPluginsDir()
{
    const QString exe = executableDir();
    // The folder beside the executable is tried first, so a build uses its own plug-ins even when
    // installed ones exist.
    for (const QString &candidate :
        { exe + QStringLiteral("/plugins"), exe + QLatin1Char('/') + QLatin1String(VADREL_SHIPPED_PLUGINS) }) {
        if (QFileInfo(candidate).isDir())
            return QDir::cleanPath(candidate);
    }
    return {};
}

bool SeedPluginsDir(const QString &folder, const QString &shippedDir)
{
    if (folder.isEmpty() || shippedDir.isEmpty() || QFileInfo::exists(folder) || !QDir().mkpath(folder))
        return false;
    bool copied = false;
    const QStringList names = QDir(shippedDir).entryList({ QStringLiteral("*.so") }, QDir::Files);
    // The copy stands left of the ||, so it runs for each name; the other way round, copying would
    // end after the first success.
    for (const QString &name : names)
        copied = QFile::copy(shippedDir + QLatin1Char('/') + name, folder + QLatin1Char('/') + name) || copied;
    return copied;
}
