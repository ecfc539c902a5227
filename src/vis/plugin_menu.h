// The rules of the visualisation window's plug-in menus, apart from the menus: the caption of a
// plug-in's item, which plug-in and module stay chosen after the folder was listed, what choosing
// an item changes in the settings, and whether a plug-in is chosen at all.
#pragma once

#include "settings/settings_record.h"

#include <QString>
#include <QStringList>

// The plug-in menu's item: the description, three blanks, the file name in brackets.
QString PluginMenuCaption(const QString &description, const QString &fileName);

// After the plug-in menu was rebuilt from `pluginFiles` (the files of its items, in their order):
// with no plug-ins the choice is emptied; with some and none chosen, the first is chosen. Returns
// the item to check, -1 for none (also when the chosen file is no longer there: it stays chosen).
int SettlePluginChoice(const QStringList &pluginFiles, TSettings &settings);

// The module item to check among `moduleCount` items, -1 for none.
int CheckedModuleItem(int moduleCount, const TSettings &settings);

// A click on the plug-in item at `position`: that file, its first module. False (nothing changed)
// for a position outside the list.
bool ChoosePluginItem(const QStringList &pluginFiles, int position, TSettings &settings);
// A click on the module item at `position`.
void ChooseModuleItem(int position, TSettings &settings);

// Whether starting or configuring may go ahead; when not, the window shows
// NoPluginSelectedMessage() and offers the folder browser.
bool PluginSelected(const TSettings &settings);
