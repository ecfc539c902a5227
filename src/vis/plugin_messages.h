// The texts the visualisation window shows about plug-ins, and the page where users find more.
#pragma once

#include <QString>

// Where the "Download" item of the plug-ins menu leads.
inline constexpr char kVisPluginDownloadAddress[] = "https://vadrel-studio.invalid/vis-plugins/";

// Shown when Start or Configure is pressed with no plug-in chosen (a warning with OK and Cancel).
QString NoPluginSelectedMessage();

// The caption of the folder browser of "Select Winamp Plug-ins Folder...".
QString PluginFolderBrowserCaption();

// Shown once when a running plug-in stopped by itself: it crashed, stopped answering or ended.
// `reason` is one of the texts below.
QString PluginStoppedMessage(const QString &fileName, const QString &reason);

QString PluginCrashedReason(int signal); // "it crashed (Segmentation fault)"
QString PluginHungReason(); // a call into the plug-in took more than a second
QString PluginStartHungReason(); // it did not get ready within a second
QString PluginExitedReason(int code); // the helper ended without being asked to
QString PluginHelperMissingReason(const QString &helperPath, const QString &error);
