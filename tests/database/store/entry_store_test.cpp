// The disc entry store over a real cdplayer.ini in a private data folder: defaults of unknown
// discs, the layout WriteEntry writes, the play order rules, and saves that fail.
#include "case_names.h"
#include "core/audio_cd.h"
#include "core/message_dlg.h"
#include "database/entry_store.h"
#include "file_size_limit.h"
#include "platform/ini_file.h"
#include "temp_home.h"
#include "test_files.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

namespace {

// Path of an input or expected file, relative to the test data folder.
QString golden(const char *file)
{
    return QStringLiteral("database/store/") + QLatin1String(file);
}

// Works on a real file in a temporary home. Tests write and compare its raw bytes without going
// through the store, so they check the layout on disk and not only that the store can read back
// what it wrote.
class EntryStoreTest : public ::testing::Test
{
protected:
    TempHome home;
    MessageDialogs messages;
    ::EntryStore store { messages };

    // Each test starts with a database file that exists and is empty.
    void SetUp() override { ASSERT_TRUE(CreateCdplayerIni().ok); }

    // Replaces the whole file behind the store's back; the store has to notice this at its next
    // read.
    void setDatabase(const QByteArray &bytes) { ASSERT_TRUE(writeFile(CdplayerIniPath(), bytes)); }
    QByteArray database() const { return readFile(CdplayerIniPath()); }

    // The entries are track indices counted from zero, in playing order.
    static QList<int> playlistOf(const TAudioCD &disc)
    {
        QList<int> list;
        for (int i = 0; i < disc.PlaylistLength(); ++i)
            list.append(disc.Playlist(i));
        return list;
    }
};

TEST_F(EntryStoreTest, CreatesAnEmptyDatabaseOnlyWhenMissing)
{
    // Makes sure that the path lies in the temporary home, so the tests do not touch the user's
    // own database.
    EXPECT_TRUE(CdplayerIniPath().startsWith(home.dataDir()));
    EXPECT_TRUE(QFile::exists(CdplayerIniPath()));
    EXPECT_TRUE(database().isEmpty());
    setDatabase("[A]\nTITLE=x\n");
    // A second call must succeed and leave the existing contents alone, since it would otherwise
    // wipe the database.
    ASSERT_TRUE(CreateCdplayerIni().ok);
    EXPECT_EQ(database(), QByteArray("[A]\nTITLE=x\n"));
}

TEST_F(EntryStoreTest, UnknownDiscGetsDefaultsAndWriteEntryCreatesItsSection)
{
    TAudioCD disc;
    disc.DiscKey = QStringLiteral("2A3B4C");
    // The tracks are added first, as a drive would supply them; ReadEntry then only has to name
    // them.
    for (int i = 0; i < 3; ++i)
        disc.AddTrack().IsAudio = true;
    // False means there is no entry, but the disc is still filled with defaults. Names count from
    // one, so index 2 becomes Track 3.
    EXPECT_FALSE(store.ReadEntry(disc));
    EXPECT_EQ(disc.Artist, QStringLiteral("New Artist"));
    EXPECT_EQ(disc.Title, QStringLiteral("New Title"));
    EXPECT_EQ(disc.Tracks(2).Name, QStringLiteral("Track 3"));
    EXPECT_EQ(disc.Revision, 0);
    EXPECT_EQ(disc.PlaylistLength(), 0);

    QString notified;
    // The slot runs directly inside WriteEntry, so notified is already set when the call returns.
    QObject::connect(&store, &::EntryStore::discChanged, [&](const QString &key) { notified = key; });
    ASSERT_TRUE(store.WriteEntry(disc).ok);
    expectGolden(database(), golden("new_entry/expected.ini"));
    EXPECT_EQ(notified, QStringLiteral("2A3B4C"));

    TAudioCD again;
    // The key differs from the written one in letter case, and the section must still be found.
    // This disc has no tracks of its own, so the three come from the file.
    again.DiscKey = QStringLiteral("2a3b4c");
    EXPECT_TRUE(store.ReadEntry(again));
    EXPECT_EQ(again.TrackCount(), 3);
}

TEST_F(EntryStoreTest, UpdatingAnEntryKeepsEverythingElse)
{
    // The input holds more than the store changes; the comparison with the expected file at the
    // end shows that the rest survives.
    setDatabase(readTestData(golden("update_entry/input.ini")));
    TAudioCD disc;
    disc.DiscKey = QStringLiteral("1F2E");
    ASSERT_TRUE(store.ReadEntry(disc));
    ASSERT_EQ(disc.TrackCount(), 2);
    EXPECT_EQ(disc.Category, QStringLiteral("rock"));
    EXPECT_EQ(disc.Revision, 3);
    EXPECT_EQ(playlistOf(disc), (QList<int> { 1, 0 }));

    disc.Artist = QStringLiteral("New Artist Name");
    disc.Tracks(0).Name = QStringLiteral("One");
    disc.Tracks(0).Ext.clear(); // a cleared text keeps its old key
    TTrack &third = disc.AddTrack();
    third.Name = QStringLiteral("Three");
    third.Ext = QStringLiteral("third ext");
    disc.Category.clear(); // a cleared category loses its key
    disc.Date = QStringLiteral("1999");
    // An ini value takes up one line, so the line break cannot be written as it is; the expected
    // file fixes how it is stored.
    disc.Notes = QStringLiteral("line one\nline two");
    disc.Revision = 4;
    // AddToPlaylist appends, so without clearing first the list would be 1 0 0 2 1.
    disc.ClearPlaylist();
    for (int t : { 0, 2, 1 })
        disc.AddToPlaylist(t);
    ASSERT_TRUE(store.WriteEntry(disc).ok);
    expectGolden(database(), golden("update_entry/expected.ini"));
}

TEST_F(EntryStoreTest, EntryRead)
{
    // One section per rule: an empty title with gaps in the track names, key names in lower case,
    // the marker in place of a title, and an absurd track count.
    setDatabase("[C0FFEE]\nTITLE=\nNUMTRACKS=12\n0=First\n11=Last\n"
                "[1]\ntitle=Lower\nartist=Case\nnumtracks=3\n0=a\norder=0 1 2\nnumplay=3\nrevision=0x10\n"
                "[2]\nTITLE=%vadrel%\nNUMTRACKS=2\n"
                "[3]\nTITLE=t\nNUMTRACKS=100000000\n");
    TAudioCD empty;
    empty.DiscKey = QStringLiteral("c0ffee");
    EXPECT_TRUE(store.ReadEntry(empty)) << "a TITLE that exists, even empty, makes the disc known";
    EXPECT_EQ(empty.Title, QString());
    // The disc comes without tracks, so NUMTRACKS creates twelve. Only 0 and 11 have names in the
    // file; the others get default names. The file holds no times, so start and length stay zero.
    ASSERT_EQ(empty.TrackCount(), 12);
    EXPECT_EQ(empty.Tracks(0).Name, QStringLiteral("First"));
    EXPECT_EQ(empty.Tracks(5).Name, QStringLiteral("Track 6"));
    EXPECT_EQ(empty.Tracks(11).Name, QStringLiteral("Last"));
    EXPECT_EQ(empty.Tracks(11).Start, 0);
    EXPECT_EQ(empty.Tracks(11).Length, 0);

    TAudioCD lower;
    lower.DiscKey = QStringLiteral("1");
    EXPECT_TRUE(store.ReadEntry(lower));
    EXPECT_EQ(lower.Title, QStringLiteral("Lower"));
    EXPECT_EQ(lower.Artist, QStringLiteral("Case"));
    EXPECT_EQ(lower.TrackCount(), 3);
    // The revision may be written in hexadecimal: 0x10 is 16.
    EXPECT_EQ(lower.Revision, 16);
    EXPECT_EQ(playlistOf(lower), (QList<int> { 0, 1, 2 }));

    TAudioCD marker;
    marker.DiscKey = QStringLiteral("2");
    EXPECT_FALSE(store.ReadEntry(marker)) << "the marker itself means unknown";
    EXPECT_EQ(marker.Title, QStringLiteral("New Title"));

    TAudioCD huge;
    huge.DiscKey = QStringLiteral("3");
    EXPECT_TRUE(store.ReadEntry(huge));
    // The count is limited to 99, the most tracks an audio CD can have; otherwise a damaged file
    // could ask for a hundred million tracks.
    EXPECT_EQ(huge.TrackCount(), 99);
}

TEST_F(EntryStoreTest, TracksOfTheDriveKeepTheirTimes)
{
    // The file says one track but the drive has found three. The drive's tracks win: none is
    // removed, and reading the entry sets names without touching starts or lengths.
    setDatabase("[A]\nTITLE=t\nNUMTRACKS=1\n0=Only\n");
    TAudioCD disc;
    disc.DiscKey = QStringLiteral("A");
    for (int i = 0; i < 3; ++i) {
        TTrack &t = disc.AddTrack();
        t.Start = uint16_t(i * 100);
        t.Length = 100;
    }
    EXPECT_TRUE(store.ReadEntry(disc));
    ASSERT_EQ(disc.TrackCount(), 3);
    EXPECT_EQ(disc.Tracks(0).Name, QStringLiteral("Only"));
    EXPECT_EQ(disc.Tracks(2).Name, QStringLiteral("Track 3")); // beyond NUMTRACKS: default name
    EXPECT_EQ(disc.Tracks(2).Start, 200);
}

// The values of NUMPLAY and ORDER as they stand in the file, and the playlist they must give.
struct OrderCase
{
    const char *what;
    const char *numplay;
    const char *order;
    QList<int> expected;
};

// EntryStoreTest already derives from ::testing::Test, so only the parameter interface is added;
// TestWithParam would bring in that base a second time.
class EntryOrder : public EntryStoreTest, public ::testing::WithParamInterface<OrderCase>
{ };

TEST_P(EntryOrder, ScansTheOrder)
{
    const OrderCase &c = GetParam();
    setDatabase(QByteArray("[A]\nTITLE=t\nNUMPLAY=") + c.numplay + "\nORDER=" + c.order + "\n");
    TAudioCD disc;
    disc.DiscKey = QStringLiteral("A");
    // The disc has no tracks at all, so entries such as 7 and 8 show that the scan does not check
    // them against the track count.
    store.ReadOrder(disc);
    EXPECT_EQ(playlistOf(disc), c.expected) << c.numplay << " / " << c.order;
}

// Each run of digits is one entry and anything else separates. NUMPLAY is an upper limit: 2 takes
// 3 and 1 from "3,1;2", while 5 with "4 3" gives just those two. A number too large becomes 0 but
// keeps its place, so the entries after it do not shift.
INSTANTIATE_TEST_SUITE_P(Cases, EntryOrder,
    ::testing::Values(OrderCase { "NUMPLAY entries with any separators", "2", "3,1;2", { 3, 1 } },
        OrderCase { "trailing blank", "3", "0 2 1 ", { 0, 2, 1 } },
        OrderCase { "fewer entries than NUMPLAY", "5", "4 3", { 4, 3 } },
        OrderCase { "NUMPLAY zero is an empty list", "0", "1 2", {} },
        OrderCase { "NUMPLAY no number is an empty list", "x", "1 2", {} },
        OrderCase { "negative NUMPLAY is an empty list", "-3", "1 2", {} },
        OrderCase { "too large an entry reads as zero", "3", "1 99999999999 2", { 1, 0, 2 } },
        OrderCase { "letters separate entries", "3", "a7b8c", { 7, 8 } },
        OrderCase { "empty ORDER is an empty list", "2", "", {} }),
    CaseNameFromWhat());

TEST_F(EntryStoreTest, ReadingAnEntryTwiceDoesNotRepeatThePlaylist)
{
    setDatabase("[A]\nTITLE=t\nNUMPLAY=2\nORDER=1 0 \n[B]\nTITLE=t\n");
    TAudioCD disc;
    disc.DiscKey = QStringLiteral("A");
    store.ReadEntry(disc);
    // The second read must replace the playlist; appending would give 1 0 1 0.
    store.ReadEntry(disc);
    EXPECT_EQ(playlistOf(disc), (QList<int> { 1, 0 }));
    // Without a stored order the playlist is left as it is.
    disc.DiscKey = QStringLiteral("B");
    store.ReadOrder(disc);
    EXPECT_EQ(playlistOf(disc), (QList<int> { 1, 0 }));
}

TEST_F(EntryStoreTest, WriteOrderWritesCountAndBlankSeparatedIndices)
{
    TAudioCD disc;
    disc.DiscKey = QStringLiteral("A");
    for (int t : { 0, 2, 1 })
        disc.AddToPlaylist(t);
    ASSERT_TRUE(store.WriteOrder(disc).ok);
    // Each index is followed by a blank, the last one too, which the trailing blank case above
    // shows to be read back correctly. WriteOrder adds only these two keys, no title or track
    // count.
    EXPECT_EQ(database(), QByteArray("[A]\nNUMPLAY=3\nORDER=0 2 1 \n"));
}

TEST_F(EntryStoreTest, SeesChangesMadeByOtherProgramsAndKeepsThem)
{
    setDatabase("[A]\nTITLE=first\n");
    TAudioCD disc;
    disc.DiscKey = QStringLiteral("A");
    ASSERT_TRUE(store.ReadEntry(disc));
    EXPECT_EQ(disc.Title, QStringLiteral("first"));

    // A second IniFile on the same path plays the other program: it changes a title the store has
    // already read and adds a section the store has not seen.
    IniFile other(CdplayerIniPath());
    other.writeString(QStringLiteral("A"), QStringLiteral("TITLE"), QStringLiteral("second"));
    other.writeString(QStringLiteral("B"), QStringLiteral("TITLE"), QStringLiteral("theirs"));
    ASSERT_TRUE(other.save().ok);
    ASSERT_TRUE(store.ReadEntry(disc));
    EXPECT_EQ(disc.Title, QStringLiteral("second"));

    // The disc keeps the title second and only gets a new key, so WriteEntry creates section C.
    // Saving from an older copy of the file would lose section B, which the checks below would
    // show.
    disc.DiscKey = QStringLiteral("C");
    ASSERT_TRUE(store.WriteEntry(disc).ok);
    const IniFile after(CdplayerIniPath());
    EXPECT_EQ(after.readString(QStringLiteral("B"), QStringLiteral("TITLE"), QString()), QStringLiteral("theirs"));
    EXPECT_EQ(after.readString(QStringLiteral("C"), QStringLiteral("TITLE"), QString()), QStringLiteral("second"));
}

// A save cut short (as on a full disk) keeps the old database, says why, and what is read
// afterwards is what is on disk.
TEST_F(EntryStoreTest, FailedSaveKeepsTheOldDatabase)
{
    // 3000 sections come to about 67 kB, well over the 16 KiB limit below, so writing the whole
    // database cannot succeed.
    QByteArray original;
    for (int i = 0; i < 3000; ++i)
        original += "[" + QByteArray::number(i, 16) + "]\nTITLE=Title " + QByteArray::number(i) + "\n";
    setDatabase(original);

    // The returned number tells which step went wrong: 1 the entry could not be read beforehand, 2
    // the save succeeded or gave no reason, 4 the user was not told, 3 a later read did not give
    // the title on disk.
    const int code = runWithFileSizeLimit(16 * 1024, [] {
        TMessageRequest shown;
        MessageDialogs recorder([&](const TMessageRequest &request) {
            shown = request;
            return TMessageAnswer { mrOk, false };
        });
        ::EntryStore store(recorder);
        TAudioCD disc;
        // Section names are hexadecimal and titles decimal, but for 5 both are the same, so the
        // stored title is Title 5.
        disc.DiscKey = QStringLiteral("5");
        if (!store.ReadEntry(disc))
            return 1;
        disc.Title = QStringLiteral("changed");
        const SaveResult result = store.WriteEntry(disc);
        if (result.ok || result.error.isEmpty())
            return 2;
        if (shown.type != mtError || !shown.message.contains(result.error))
            return 4; // the user is told, with the reason
        // A fresh disc, so its title can come only from the store. Had the store kept the change
        // it failed to save, the title would be changed here.
        TAudioCD again;
        again.DiscKey = QStringLiteral("5");
        store.ReadEntry(again);
        return again.Title == QStringLiteral("Title 5") ? 0 : 3;
    });
    EXPECT_EQ(code, 0);
    EXPECT_EQ(database(), original);
    // Hidden files are listed too, so a temporary file left behind by the failed save would show
    // up.
    const QStringList files = QDir(QFileInfo(CdplayerIniPath()).path()).entryList(QDir::Files | QDir::Hidden);
    EXPECT_EQ(files, QStringList { QStringLiteral("cdplayer.ini") });
}

} // namespace
