// LoadFromDevice over a device double: the track table, the identifiers, the entry and the
// reactions to a new disc.
#include "core/audio_cd.h"
#include "core/cd_operations.h"
#include "core/message_dlg.h"
#include "core/playback_state.h"
#include "core/player_view.h"
#include "database/disc_loader.h"
#include "database/entry_store.h"
#include "fake_cd_device.h"
#include "settings/settings_record.h"
#include "temp_home.h"
#include "test_files.h"

#include <gtest/gtest.h>

namespace {

// Joins a real loader and entry store to a fake drive. The loader's callbacks only count or
// record, so a test sets up the drive and the settings, calls LoadFromDevice and then reads the
// disc, the dialogs and the counters.
class DiscLoaderTest : public ::testing::Test
{
protected:
    // Members are built in the order declared and destroyed in reverse. The private home comes
    // first, and messages, store and view come before the loader that is built from them.
    TempHome home;
    FakeCdDevice device;
    TAudioCD disc;
    std::vector<TMessageRequest> dialogs;
    // The button every dialog returns; tests change it between loads to answer yes or no.
    int answer = mrOk;
    int plays = 0;
    int properties = 0;
    std::vector<QString> downloads;
    // Read through a callback each time it is asked for, so a test can switch it on after the
    // loader has been built.
    bool tickRunning = false;
    MessageDialogs messages { [this](const TMessageRequest &request) {
        dialogs.push_back(request);
        return TMessageAnswer { answer, false };
    } };
    EntryStore store { messages };
    TNullPlayerView view;
    ::DiscLoader loader { store, messages, view,
        { [this] { return tickRunning; }, [this] { ++plays; }, [this](TAudioCD &) { ++properties; },
            [this](int tracks, const QString &key, const QString &query) {
                // Track count, disc key and query are kept as one text, so one comparison checks
                // the whole request.
                downloads.push_back(QStringLiteral("%1 %2 %3").arg(tracks).arg(key, query));
            } } };

    void SetUp() override
    {
        // The settings, the device, its open flag and the current disc are globals, so each test
        // has to set all of them again to be independent of the test before.
        Settings = defaultSettings();
        ASSERT_TRUE(CreateCdplayerIni().ok);
        CDDevice = &device;
        DeviceOpened = true;
        CD = &disc;
        // Two audio tracks at 2 s and 3:48, lead-out at 11:49 (the two-track example).
        device.startFrames = { 150, 17100 };
        // There are 75 frames in a second: 150 is 2 s, 17100 is 228 s or 3:48, and 53175 is 709 s
        // or 11:49.
        device.leadOutFrames = 53175;
        device.audio = { true, true };
        // The drive gives its identity as a decimal number; the disc key is the same number in
        // hexadecimal, so 255 becomes FF.
        device.identity = QStringLiteral("255");
        // The position lies in track 2, which is where the loader is expected to get CurrentTrack
        // from.
        device.currentPosition = packTMSF(2, 0, 5, 0);
    }
    void TearDown() override
    {
        // The device and the disc are members of this fixture, so the global pointers must not
        // outlive it.
        CDDevice = nullptr;
        DeviceOpened = false;
        CD = nullptr;
    }
    void setDatabase(const QByteArray &bytes) { ASSERT_TRUE(writeFile(CdplayerIniPath(), bytes)); }
};

TEST_F(DiscLoaderTest, ReadsTrackTableIdentifiersAndEntry)
{
    setDatabase("[FF]\nTITLE=Known\nARTIST=Band\nNUMTRACKS=2\n0=One\n1=Two\n");
    ASSERT_TRUE(loader.LoadFromDevice(disc));
    EXPECT_TRUE(disc.Described);
    ASSERT_EQ(disc.TrackCount(), 2);
    EXPECT_EQ(disc.Tracks(0).Start, 0);
    EXPECT_EQ(disc.Tracks(1).Start, 226); // 228 s - 2 s
    EXPECT_EQ(disc.Tracks(0).Length, 226);
    // The reported length is one frame short of 53175 - 17100 = 36075. 36074 / 75 is 480.99, which
    // is cut to 480, so the disc length is 226 + 480 = 706 and not the 707 between 2 s and 709 s.
    EXPECT_EQ(disc.Tracks(1).Length, 480); // 36074 frames reported: 8:00
    EXPECT_EQ(disc.Length, 706);
    EXPECT_EQ(disc.LongestTrack, 480);
    EXPECT_EQ(disc.DiscKey, QStringLiteral("FF"));
    // The first byte is the digit sum of the start seconds: 2 for the first track plus 2+2+8 for
    // 228 gives 14, or 0e. Then come the 707 seconds from first track to lead-out, 02c3, and the
    // track count, 02.
    EXPECT_EQ(disc.CDDBDiscID, QStringLiteral("0e02c302"));
    EXPECT_EQ(disc.Title, QStringLiteral("Known"));
    EXPECT_EQ(disc.Tracks(1).Name, QStringLiteral("Two"));
    EXPECT_NE(disc.Tracks(0).Color, disc.Tracks(1).Color);
    EXPECT_EQ(CurrentTrack, 2);
    // The loader must leave the device in TMSF, whatever format it reads the table in; a failed
    // load is held to the same rule below.
    EXPECT_EQ(device.timeFormat(), CdTimeFormat::TMSF);
    EXPECT_TRUE(dialogs.empty());
    EXPECT_EQ(plays + properties, 0) << "no reactions to a known disc during start-up";
}

TEST_F(DiscLoaderTest, KnownDiscReactionsOnceTheTickRuns)
{
    // A section with only a TITLE is enough for the disc to count as known.
    setDatabase("[FF]\nTITLE=Known\n");
    tickRunning = true;
    Settings.PlayKnownDisc = true;
    Settings.PropsKnownDisc = true;
    ASSERT_TRUE(loader.LoadFromDevice(disc));
    EXPECT_EQ(plays, 1);
    EXPECT_EQ(properties, 1);

    disc.Clear();
    plays = properties = 0;
    // Same disc and same settings as before; only the device mode differs, so the missing play can
    // come only from the disc already playing.
    device.currentMode = CdMode::Playing;
    ASSERT_TRUE(loader.LoadFromDevice(disc));
    EXPECT_EQ(plays, 0) << "a playing disc is not started again";
}

TEST_F(DiscLoaderTest, DataOnlyDiscWarnsOnceAndGetsNoUnknownDiscReaction)
{
    device.startFrames = { 150 };
    device.leadOutFrames = 30000;
    device.audio = { false };
    ASSERT_TRUE(loader.LoadFromDevice(disc));
    EXPECT_TRUE(disc.Described);
    EXPECT_FALSE(disc.HasAudio);
    EXPECT_TRUE(disc.HasData);
    // The database has no entry for this disc either, but just the one warning about data may
    // appear, not a second dialog about an unknown disc.
    ASSERT_EQ(dialogs.size(), 1u);
    EXPECT_EQ(dialogs[0].message, NonAudioDiscText());
    EXPECT_TRUE(dialogs[0].suppressBox);
    EXPECT_TRUE(downloads.empty());

    // With the warning switched off, the count stays at the one dialog from the first load.
    Settings.WarnNonAudioDisc = false;
    disc.Clear();
    ASSERT_TRUE(loader.LoadFromDevice(disc));
    EXPECT_EQ(dialogs.size(), 1u);
}

TEST_F(DiscLoaderTest, HybridDiscWithDataFirstAndOneTrackDisc)
{
    // The starts are at 2 s, 62 s and 122 s. Times on the disc count from the first track, so the
    // second one starts at 60.
    device.startFrames = { 150, 4650, 9150 };
    device.leadOutFrames = 20000;
    device.audio = { false, true }; // the third track's type query fails: not audio
    ASSERT_TRUE(loader.LoadFromDevice(disc));
    EXPECT_FALSE(disc.Tracks(0).IsAudio);
    EXPECT_TRUE(disc.Tracks(1).IsAudio);
    EXPECT_FALSE(disc.Tracks(2).IsAudio);
    EXPECT_EQ(disc.Tracks(1).Start, 60);
    EXPECT_TRUE(disc.HasAudio && disc.HasData);

    disc.Clear();
    device.startFrames = { 150 };
    // 300 seconds and ten frames: the odd frames are dropped and the length is exactly 300. With
    // one track the disc is as long as that track.
    device.leadOutFrames = 150 + 75 * 300 + 10;
    device.audio = { true };
    ASSERT_TRUE(loader.LoadFromDevice(disc));
    EXPECT_EQ(disc.Length, 300);
    EXPECT_EQ(disc.Length, disc.Tracks(0).Length);
}

TEST_F(DiscLoaderTest, UnknownDiscAsksAndDownloads)
{
    // The database is empty here, so key FF has no entry and the loader takes the path for unknown
    // discs.
    Settings.AutoDownloadUnknown = true;
    Settings.AskBeforeDownload = true;
    answer = mrYes;
    ASSERT_TRUE(loader.LoadFromDevice(disc));
    ASSERT_EQ(dialogs.size(), 1u);
    EXPECT_EQ(dialogs[0].message, AskDownloadText());
    EXPECT_EQ(dialogs[0].type, mtConfirmation);
    EXPECT_EQ(dialogs[0].buttons, (TMsgDlgButtons { mbYes, mbNo }));
    // After the count and the key comes the query: disc ID, track count, the start of each track
    // in frames, and the lead-out in whole seconds, 53175 / 75 = 709.
    EXPECT_EQ(downloads, std::vector<QString> { QStringLiteral("2 FF cddb+query+0e02c302+2+150+17100+709") });
    EXPECT_EQ(disc.Title, QStringLiteral("New Title"));

    disc.Clear();
    // Answering no still shows the question, the second dialog in all, but adds no download.
    answer = mrNo;
    ASSERT_TRUE(loader.LoadFromDevice(disc));
    EXPECT_EQ(downloads.size(), 1u);

    disc.Clear();
    // Without asking, the download starts at once: the dialogs stay at two, one for yes and one
    // for no, while the downloads rise to two.
    Settings.AskBeforeDownload = false;
    ASSERT_TRUE(loader.LoadFromDevice(disc));
    EXPECT_EQ(dialogs.size(), 2u);
    EXPECT_EQ(downloads.size(), 2u);
}

TEST_F(DiscLoaderTest, UnknownDiscWithoutDownloadWarnsThenPlaysAndShowsProperties)
{
    // tickRunning stays false in this test, and the reactions to an unknown disc come all the
    // same. With downloading switched off, a warning that names the disc key takes the place of
    // the question.
    Settings.AutoDownloadUnknown = false;
    Settings.PlayUnknownDisc = true;
    Settings.PropsUnknownDisc = true;
    ASSERT_TRUE(loader.LoadFromDevice(disc));
    ASSERT_EQ(dialogs.size(), 1u);
    EXPECT_EQ(dialogs[0].message,
        QStringLiteral("Unknown Audio Compact Disk detected !\r\rThis Audio CD [Key: FF] is not described\r"
                       "and not present in your local database.\rYou should download its description from "
                       "Internet or manually describe it.\r\rFor information on how to do this refer to help."));
    EXPECT_EQ(plays, 1);
    EXPECT_EQ(properties, 1);
    EXPECT_TRUE(downloads.empty());
}

TEST_F(DiscLoaderTest, DeviceErrorEndsTheLoadCleanly)
{
    // The first track has been read by the time the second one fails, so this shows that a
    // half-read table is thrown away and not left in the disc.
    device.failPositionOf = 2;
    EXPECT_FALSE(loader.LoadFromDevice(disc));
    EXPECT_FALSE(disc.Described);
    EXPECT_EQ(disc.TrackCount(), 0);
    EXPECT_EQ(device.timeFormat(), CdTimeFormat::TMSF);
    // The next attempt starts afresh.
    device.failPositionOf = 0;
    ASSERT_TRUE(loader.LoadFromDevice(disc));
    EXPECT_EQ(disc.TrackCount(), 2);
}

TEST_F(DiscLoaderTest, NoDiscClearsAndAFailedIdentityKeepsTheKey)
{
    disc.Title = QStringLiteral("old");
    // A closed device is not a failure: the load returns true and empties the disc, and the old
    // title shows that it was really cleared.
    DeviceOpened = false;
    ASSERT_TRUE(loader.LoadFromDevice(disc));
    EXPECT_FALSE(disc.Described);
    EXPECT_TRUE(disc.Title.isEmpty());

    DeviceOpened = true;
    // A failed identity does not stop the load. The device error is the first dialog and others
    // may follow, hence the check for at least one. The key was empty before and has to stay so.
    device.identityFails = true;
    Settings.AutoDownloadUnknown = false;
    ASSERT_TRUE(loader.LoadFromDevice(disc));
    ASSERT_GE(dialogs.size(), 1u);
    EXPECT_EQ(dialogs[0].type, mtError); // the device's own error text
    EXPECT_TRUE(disc.DiscKey.isEmpty());
}

} // namespace
