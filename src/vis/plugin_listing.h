// What the plug-in menus list: the plug-in libraries of a folder with their descriptions, and the
// modules of one library. Libraries are never loaded into the player: each is described by the
// helper program, one at a time, with a time limit; a library that hangs or crashes while it is
// described is left out and the next one is described by a fresh helper.
#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include "vis/plugin_paths.h"

struct TPluginEntry
{
    QString fileName; // without folder
    QString description;
};

struct TPluginListing
{
    QList<TPluginEntry> plugins; // in the order the file system lists the folder
    // One line per library left out ("name.so: why") and per note on the whole folder.
    QStringList skipped;
};

struct TModuleListing
{
    QStringList modules; // descriptions, by index
    QString problem; // why the list is empty or cut short; empty when all went well
};

struct TPluginListingLimits
{
    int fileTimeoutMs = 1000; // a library that takes longer to describe itself is left out
    int totalTimeoutMs = 5000; // libraries after this are left out
    int maxLibraries = 100; // libraries described at most
};

TPluginListing ListVisPlugins(const QString &folder, const QString &helperPath = DefaultPluginHelperPath(),
    const TPluginListingLimits &limits = {});

TModuleListing ListVisModules(const QString &folder, const QString &fileName,
    const QString &helperPath = DefaultPluginHelperPath(), const TPluginListingLimits &limits = {});

// A text from a plug-in as the menus show it: UTF-8 when it is valid UTF-8, otherwise Latin-1;
// control characters become blanks.
QString DecodePluginText(const std::string &bytes);
