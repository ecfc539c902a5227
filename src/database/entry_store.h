// The disc entries of cdplayer.ini: one section per disc, named by its DiscKey, read into and
// written from a TAudioCD. The file stays parsed in memory between operations and is re-read
// whenever it changed on disk; every write is a safe, durable save of the whole file.
#pragma once

#include "platform/safe_file.h"

#include <QString>
#include <functional>

class IniFile;
class TAudioCD;

// TITLE is read with this default: a disc is known exactly when the value differs from it.
inline const QString kTitleMarker = QStringLiteral("%vadrel%");

QString CdplayerIniPath();
// Creates an empty cdplayer.ini (and its folder) when there is none; the program calls it at start.
SaveResult CreateCdplayerIni();

// Fills the disc from its entry (defaults for a missing section), sets the track colours and
// reads the play order. True when the database knows the disc.
bool ReadEntry(TAudioCD &disc);
// NUMPLAY and ORDER into the playlist; an entry without a play order leaves the playlist as it is.
void ReadOrder(TAudioCD &disc);
// Stores the entry and its play order in one durable save, then NotifyDiscChanged. A failed save
// leaves the file as it was, tells the user and returns the reason.
SaveResult WriteEntry(const TAudioCD &disc);
SaveResult WriteOrder(const TAudioCD &disc);

// The same layout on a file the caller holds (import, export, tests); no save, no notification.
bool ReadEntryFrom(const IniFile &ini, TAudioCD &disc);
void ReadOrderFrom(const IniFile &ini, TAudioCD &disc);
void WriteEntryTo(IniFile &ini, const TAudioCD &disc);
void WriteOrderTo(IniFile &ini, const TAudioCD &disc);

// Tells the database window that the entry of `discKey` changed. The window registers its handler
// when it opens and clears it when it closes; without one this does nothing.
void NotifyDiscChanged(const QString &discKey);
void SetDiscChangedHandler(std::function<void(const QString &discKey)> handler);
