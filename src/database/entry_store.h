// The disc entries of cdplayer.ini: one section per disc, named by its DiscKey, read into and
// written from a TAudioCD. The file stays parsed in memory between operations and is re-read
// whenever it changed on disk; every write is a safe, durable save of the whole file.
#pragma once

#include "platform/safe_file.h"

#include <QObject>
#include <QString>
#include <memory>

class IniFile;
class MessageDialogs;
class TAudioCD;

// TITLE is read with this default: a disc is known exactly when the value differs from it.
inline const QString kTitleMarker = QStringLiteral("%vadrel%");

QString CdplayerIniPath();
// Creates an empty cdplayer.ini (and its folder) when there is none; the program calls it at start.
SaveResult CreateCdplayerIni();

// cdplayer.ini of the program: the program makes one store and hands it to whoever reads or
// writes disc entries. A failed save is shown through the message dialogs.
class EntryStore : public QObject
{
    Q_OBJECT
public:
    explicit EntryStore(MessageDialogs &messages, QString path = CdplayerIniPath());
    ~EntryStore() override;

    const QString &path() const { return m_path; }

    // Fills the disc from its entry (defaults for a missing section), sets the track colours and
    // reads the play order. True when the database knows the disc.
    bool ReadEntry(TAudioCD &disc);
    // NUMPLAY and ORDER into the playlist; an entry without a play order leaves the playlist as it is.
    void ReadOrder(TAudioCD &disc);
    // Stores the entry and its play order in one durable save, then NotifyDiscChanged. A failed
    // save leaves the file as it was, tells the user and returns the reason.
    SaveResult WriteEntry(const TAudioCD &disc);
    SaveResult WriteOrder(const TAudioCD &disc);

    // Tells whoever follows the database (the database window) that the entry of `discKey` changed.
    void NotifyDiscChanged(const QString &discKey);

Q_SIGNALS:
    void discChanged(const QString &discKey);

private:
    IniFile &file();
    SaveResult save();

    MessageDialogs &m_messages;
    QString m_path;
    std::unique_ptr<IniFile> m_ini;
};

// The same layout on a file the caller holds (import, export, tests); no save, no notification.
bool ReadEntryFrom(const IniFile &ini, TAudioCD &disc);
void ReadOrderFrom(const IniFile &ini, TAudioCD &disc);
void WriteEntryTo(IniFile &ini, const TAudioCD &disc);
void WriteOrderTo(IniFile &ini, const TAudioCD &disc);
