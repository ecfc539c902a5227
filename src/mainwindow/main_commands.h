// The numbers of the main window's commands: the tags of its navigation and service buttons, its
// mode lamps and its CDDB menu items, and the codes of the remote commands that later launches
// send. Buttons and items carry these numbers as their tags and the codes cross processes, so the
// values are fixed.
#pragma once

#include "toolkit/window_chain.h"

// The navigation buttons 1 to 8; the transport keys and menu items run the same commands.
enum NavigationCommand : int {
    NavigationStop = 1,
    NavigationPlay = 2,
    NavigationPause = 3,
    NavigationPrevious = 4,
    NavigationBackward = 5, // seeks while held
    NavigationForward = 6, // seeks while held
    NavigationNext = 7,
    NavigationEjectClose = 8,
};

// The service buttons 1 to 8; the first four open or close the tool window of their number.
enum ServiceCommand : int {
    ServiceDirectCDAccess = 1,
    ServiceFastTrackAccess = 2,
    ServiceZazoduRevivOdadev = 3,
    ServiceMixer = 4,
    ServiceDiscProperties = 5,
    ServiceDatabase = 6,
    ServiceVolumeFaders = 7,
    ServiceSetup = 8,
};

// The mode lamps 0 to 3, each toggling its play mode (the playback menu's mode items too).
enum ModeLamp : int {
    ModeLampShuffle = 0,
    ModeLampPlaylist = 1,
    ModeLampRepeat = 2,
    ModeLampIntroscan = 3,
};

// The items of the CDDB menu.
enum CDDBMenuCommand : int {
    CDDBMenuDownload = 1,
    CDDBMenuSubmission = 2,
    CDDBMenuQueueDownload = 3,
    CDDBMenuQueueSubmission = 4,
    CDDBMenuStartQueuedJobs = 5,
    CDDBMenuAbortTransactions = 6,
};

// The remote commands of a later launch (RemoteCommand's code; its argument in brackets).
enum RemoteCommandCode : int {
    RemoteCommandNone = 0,
    RemoteCommandPlayDisc = 1,
    RemoteCommandPlayTrack = 2, // (the track number)
    RemoteCommandStop = 3,
    RemoteCommandBringForward = 100, // leaves tray mode
    RemoteCommandToolWindow = kOpenCloseToolWindowCommand, // (the tool window's number) opens or closes it
};
