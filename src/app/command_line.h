// The command line: the program's own options and the player commands ("/PLAY", "/STOP",
// "/AUTOPLAY", "/PLAY <track file>") that become a remote command to the running player.
#pragma once

#include <QString>
#include <QStringList>

#include "mainwindow/main_commands.h"

inline const QString InstanceMutexName = QStringLiteral("Vadrel Studio by Tramsel Software");

struct TRemoteCommand
{
    int code = RemoteCommandNone; // a RemoteCommandCode
    int argument = 0;
    bool operator==(const TRemoteCommand &) const = default;
};

struct TProgramOptions
{
    QStringList discImages; // --disc-image FILE, in order
    QStringList parameters; // everything else, for the remote command
    bool help = false;
    bool version = false;
    QString error; // an option we do not know or one missing its value
    // Not from the command line: the visualisation's plug-in helper program for a player that is
    // not the installed one (tests run the build's); empty: the one beside the executable.
    QString pluginHelper;
};

TProgramOptions parseProgramOptions(const QStringList &arguments);

// The remote command that the parameters ask for (the rules of the command line, in order).
TRemoteCommand BuildRemoteCommand(const QStringList &parameters, bool anotherInstanceRuns);

// The track number carried by a track file name such as "Track07.cda": the two characters at
// positions 6 and 7 of the name without its folder; 1 when they are not a number.
int TrackNumberFromFileName(const QString &path);

QString usageText();
