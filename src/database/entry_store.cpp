/*
 * Moves disc data between a TAudioCD and its section of an ini file, with the key names and
 * defaults of the layout held in one place. The free functions do the reading and writing on an
 * IniFile they are given, and EntryStore wraps them with a parsed file of its own, saving, error
 * reporting and the change signal. Each store operation gets its data through file(), which loads
 * or refreshes first, so a write starts from what is on disk. A write then goes through save(),
 * which relies on that earlier file() call and takes a failed change back out of memory.
 */
#include "database/entry_store.h"

#include "core/audio_cd.h"
#include "database/store_messages.h"
#include "platform/app_paths.h"
#include "platform/ini_file.h"

#include <QFileInfo>

namespace {

// A disc has at most 99 tracks; a larger NUMTRACKS in a damaged file must not make us create
// millions of tracks.
constexpr int kMaxTracks = 99;

const QString kEntryType = QStringLiteral("ENTRYTYPE");
const QString kArtist = QStringLiteral("ARTIST");
const QString kTitle = QStringLiteral("TITLE");
const QString kNumTracks = QStringLiteral("NUMTRACKS");
const QString kExt = QStringLiteral("EXT");
const QString kCategory = QStringLiteral("CATEGORY");
const QString kDate = QStringLiteral("DATE");
const QString kRecordLabel = QStringLiteral("RECORDLABEL");
const QString kPicture = QStringLiteral("PICTURE");
const QString kNotes = QStringLiteral("NOTES");
const QString kRevision = QStringLiteral("REVISION");
const QString kNumPlay = QStringLiteral("NUMPLAY");
const QString kOrder = QStringLiteral("ORDER");

// Deleting the key loses nothing, because ReadEntryFrom reads these texts with an empty default: a
// missing key and an empty text come back the same.
void writeOrDelete(IniFile &ini, const QString &section, const QString &key, const QString &value)
{
    if (value.isEmpty())
        ini.deleteKey(section, key);
    else
        ini.writeString(section, key, value);
}

} // namespace

QString CdplayerIniPath()
{
    return AppPaths::discDatabaseFile();
}

SaveResult CreateCdplayerIni()
{
    const QString path = CdplayerIniPath();
    if (QFileInfo::exists(path))
        return { true, {} };
    if (!AppPaths::ensureParentDir(path))
        return { false, QStringLiteral("Cannot create the folder of \"%1\"").arg(path) };
    FileLock lock(path);
    if (!lock.isLocked())
        return { false, QStringLiteral("Cannot create \"%1\": %2").arg(path, lock.errorText()) };
    // The file may have appeared between the first check and the lock. Without this second look,
    // the empty write below would replace its contents.
    if (QFileInfo::exists(path))
        return { true, {} };
    return writeFileAtomically(path, QByteArrayView());
}

bool ReadEntryFrom(const IniFile &ini, TAudioCD &disc)
{
    const QString &section = disc.DiscKey;
    disc.Artist = ini.readString(section, kArtist, QStringLiteral("New Artist"));
    disc.Title = ini.readString(section, kTitle, kTitleMarker);
    // The marker serves to detect a missing TITLE. It is replaced at once, so that it does not
    // show up as a title or get stored by a later write.
    const bool known = disc.Title != kTitleMarker;
    if (!known)
        disc.Title = QStringLiteral("New Title");

    // NUMTRACKS 5000 gives 99 tracks, and a negative or missing count adds none. Tracks are added
    // but not removed: a disc that already has 12 keeps them when the file says 10, and the loop
    // below reads names for all 12.
    const int n = std::min(ini.readInteger(section, kNumTracks, 0), kMaxTracks);
    while (disc.TrackCount() < n)
        disc.AddTrack();
    for (int i = 0; i < disc.TrackCount(); ++i) {
        TTrack &track = disc.Tracks(i);
        // Keys count from 0 and the shown names from 1, so a missing key "0" becomes "Track 1".
        track.Name = ini.readString(section, QString::number(i), QStringLiteral("Track %1").arg(i + 1));
        track.Ext = ini.readString(section, kExt + QString::number(i), QString());
    }
    disc.Category = ini.readString(section, kCategory, QString());
    disc.Date = ini.readString(section, kDate, QString());
    disc.RecordLabel = ini.readString(section, kRecordLabel, QString());
    disc.Picture = ini.readString(section, kPicture, QString());
    disc.Notes = ini.readString(section, kNotes, QString());
    disc.Revision = ini.readInteger(section, kRevision, 0);
    return known;
}

// Reads ORDER as runs of digits, with any other character ending a number, and takes at most
// NUMPLAY of them. NUMPLAY 2 with "4 1 7" gives 4 and 1; NUMPLAY 5 with the same text gives all
// three.
void ReadOrderFrom(const IniFile &ini, TAudioCD &disc)
{
    const int m = ini.readInteger(disc.DiscKey, kNumPlay, 0);
    if (m <= 0)
        return;
    // A number is added when the character after it is met. The extra space ends the last one, so
    // the 7 of "4 1 7" is not lost.
    const QString order = ini.readString(disc.DiscKey, kOrder, QString()) + QLatin1Char(' ');
    // The stored order replaces the playlist, so that reading an entry again does not repeat it.
    disc.ClearPlaylist();
    int taken = 0;
    int64_t value = 0;
    bool inRun = false;
    bool overflow = false;
    for (QChar c : order) {
        if (taken >= m)
            break;
        const char16_t u = c.unicode();
        if (u >= '0' && u <= '9') {
            // The range is checked after each digit and later digits of the run are skipped, so
            // the 64-bit value itself cannot overflow however long the run is.
            if (!overflow) {
                value = value * 10 + (u - '0');
                overflow = value > INT32_MAX;
            }
            inRun = true;
        } else if (inRun) {
            // A number above INT32_MAX, such as 2147483648, enters the playlist as 0 and still
            // counts towards NUMPLAY, so the entries after it keep their positions.
            disc.AddToPlaylist(overflow ? 0 : int(value));
            ++taken;
            value = 0;
            inRun = false;
            overflow = false;
        }
    }
}

void WriteEntryTo(IniFile &ini, const TAudioCD &disc)
{
    const QString &section = disc.DiscKey;
    ini.writeInteger(section, kEntryType, 1);
    // Artist and title are written even when empty, unlike the texts further down: their read
    // defaults are not empty, and a deleted TITLE would make the disc read as unknown.
    ini.writeString(section, kArtist, disc.Artist);
    ini.writeString(section, kTitle, disc.Title);
    ini.writeInteger(section, kNumTracks, disc.TrackCount());
    for (int i = 0; i < disc.TrackCount(); ++i)
        ini.writeString(section, QString::number(i), disc.Tracks(i).Name);
    // A cleared extended text keeps its old key: only texts that exist are written.
    for (int i = 0; i < disc.TrackCount(); ++i)
        if (!disc.Tracks(i).Ext.isEmpty())
            ini.writeString(section, kExt + QString::number(i), disc.Tracks(i).Ext);
    writeOrDelete(ini, section, kCategory, disc.Category);
    writeOrDelete(ini, section, kDate, disc.Date);
    writeOrDelete(ini, section, kRecordLabel, disc.RecordLabel);
    writeOrDelete(ini, section, kPicture, disc.Picture);
    writeOrDelete(ini, section, kNotes, disc.Notes);
    // 0 is also the default on reading, so a missing key stands for it.
    if (disc.Revision != 0)
        ini.writeInteger(section, kRevision, disc.Revision);
    else
        ini.deleteKey(section, kRevision);
}

// Each number is followed by a space: a playlist of 3, 1, 2 is stored as "3 1 2 " with NUMPLAY 3.
// An empty playlist stores NUMPLAY 0, which ReadOrderFrom takes as no play order.
void WriteOrderTo(IniFile &ini, const TAudioCD &disc)
{
    QString order;
    for (int i = 0; i < disc.PlaylistLength(); ++i)
        order += QString::number(disc.Playlist(i)) + QLatin1Char(' ');
    ini.writeInteger(disc.DiscKey, kNumPlay, disc.PlaylistLength());
    ini.writeString(disc.DiscKey, kOrder, order);
}

// Does not touch the file; the first operation that calls file() loads it.
EntryStore::EntryStore(MessageDialogs &messages, QString path)
    : m_messages(messages)
    , m_path(std::move(path))
{ }

// Defined here because the header only declares IniFile, and the unique_ptr needs the complete
// type to delete it.
EntryStore::~EntryStore() = default;

// The file stays parsed between operations and is re-read when it changed on disk.
IniFile &EntryStore::file()
{
    // The IniFile is created once and then refreshed in place, so the reference returned stays
    // valid as long as the store lives.
    if (!m_ini) {
        m_ini = std::make_unique<IniFile>();
        m_ini->load(m_path);
    } else {
        m_ini->refresh();
    }
    return *m_ini;
}

SaveResult EntryStore::save()
{
    SaveResult result = m_ini->save();
    if (!result) {
        // Memory must show what is on disk, not the change that did not reach it.
        m_ini->discardChanges();
        ReportDatabaseSaveFailure(m_messages, result.error);
    }
    return result;
}

bool EntryStore::ReadEntry(TAudioCD &disc)
{
    const bool known = ReadEntryFrom(file(), disc);
    // Colours come after ReadEntryFrom, since that call is what adds the missing tracks.
    disc.SeedTrackColors();
    ReadOrder(disc);
    return known;
}

void EntryStore::ReadOrder(TAudioCD &disc)
{
    ReadOrderFrom(file(), disc);
}

SaveResult EntryStore::WriteEntry(const TAudioCD &disc)
{
    IniFile &ini = file();
    WriteEntryTo(ini, disc);
    // The play order goes into the same save: one durable write instead of two, and never an
    // entry on disk without its order.
    WriteOrderTo(ini, disc);
    // The signal follows a successful save, so a listener that reads the entry in response finds
    // the new values on disk.
    SaveResult result = save();
    if (result)
        NotifyDiscChanged(disc.DiscKey);
    return result;
}

// Saves the order without sending discChanged, unlike WriteEntry.
SaveResult EntryStore::WriteOrder(const TAudioCD &disc)
{
    WriteOrderTo(file(), disc);
    return save();
}

void EntryStore::NotifyDiscChanged(const QString &discKey)
{
    Q_EMIT discChanged(discKey);
}
