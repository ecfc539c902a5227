// Where plug-in libraries come from: only the chosen plug-ins folder, by absolute path, never the
// current folder or a library search path; the helper program beside the player's executable;
// and the plug-ins that come with the program.
#pragma once

#include <QString>

// vadrel-vis-host in the folder of the running executable.
QString DefaultPluginHelperPath();

// Whether `fileName` has the plug-in libraries' ending (.so).
bool IsPluginFileName(const QString &fileName);

// The absolute path to load for the library `fileName` of `folder`, after the checks every load
// passes: an absolute folder that exists, a plain file name with the plug-in ending, and a regular
// file in that folder (a symbolic link counts when it leads to a file of the same folder). The
// resolved path comes back, so a link swapped afterwards cannot lead elsewhere. Empty when a check
// fails, with the reason in `problem`.
QString PluginLibraryPath(const QString &folder, const QString &fileName, QString *problem = nullptr);

// The plug-ins that come with the program: a "plugins" folder beside the executable (a build, a
// portable copy), or the installed plug-ins folder of the program's library folder. Empty when
// neither exists.
QString ShippedPluginsDir();

// Creates `folder` when it does not exist yet and copies the shipped plug-ins into it, so that a
// fresh installation has something to choose. Does nothing to a folder that exists (the user's
// choice of plug-ins stays); false when it did nothing.
bool SeedPluginsDir(const QString &folder, const QString &shippedDir = ShippedPluginsDir());
