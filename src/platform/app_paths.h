// Where the program's files live: the XDG folders, or the executable's folder in portable use
// (a vadrel.cfg standing beside the executable).
#pragma once

#include <QString>

namespace AppPaths {

bool isPortable();

QString settingsFile(); // vadrel.cfg
QString extraSettingsFile(); // extra-settings.ini, beside vadrel.cfg
QString discDatabaseFile(); // cdplayer.ini
QString queueFile(); // queue.cd
QString reportFile(); // vadrel.rpt
QString defaultPluginsDir(); // visualisation plug-ins

// Creates the folder of `filePath` when it is missing; false when that fails.
bool ensureParentDir(const QString &filePath);

} // namespace AppPaths
