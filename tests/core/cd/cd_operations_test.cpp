// The program's CD device operations on a disc-image device with a virtual clock: conversions,
// seeking, the error dialog of failed commands, availability, drive letters and the opening
// sequence as the main window sees it.
#include "core/audio_cd.h"
#include "core/cd_operations.h"
#include "core/message_dlg.h"
#include "core/playback_state.h"
#include "core/player_view.h"
#include "platform/cd_drives.h"
#include "platform/testing/disc_image_writer.h"
#include "platform/testing/image_cd_device.h"
#include "platform/testing/virtual_clock.h"
#include "settings/settings_record.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Records what the operations show, one line per call.
class RecordingView : public TPlayerView
{
public:
    void ShowStatus(const QString &text) override { calls << "status " + text; }
    void RestoreTitle(bool) override { calls << "restoreTitle"; }
    void SetPanelText(TTitlePanel panel, const QString &text) override
    {
        calls << (panel == TTitlePanel::DiscTitle ? "disc " : "track ") + text;
    }
    void ShowNoDisc() override { calls << "showNoDisc"; }
    void setBusyCursor(bool busy) override
    {
        // Each busy call raises the depth and each idle call lowers it, so a test that ends at 0
        // knows the cursor was given back as often as it was taken.
        busyDepth += busy ? 1 : -1;
        calls << (busy ? "busy" : "idle");
    }
    void redrawDisplay(int trackCount, int currentTrack) override
    {
        calls << QStringLiteral("display %1 %2").arg(trackCount).arg(currentTrack);
    }
    void UpdateDiscInfo() override { calls << "updateDiscInfo"; }
    void UpdateTimeDisplay(uint32_t position) override
    {
        // Nothing is padded and the frames are left out: track 2 at four seconds reads "time 2
        // 0:4".
        calls << QStringLiteral("time %1 %2:%3")
                     .arg(tmsfTrack(position))
                     .arg(tmsfMinutes(position))
                     .arg(tmsfSeconds(position));
    }
    void ShowTrackName() override { calls << "trackName"; }
    void markDiscPresent() override { calls << "discPresent"; }
    void Stop() override { calls << "stop"; }
    void checkDriveMenuItem(char letter) override
    {
        calls << QStringLiteral("check %1").arg(QChar::fromLatin1(letter));
    }
    void updateDriveIcon() override { calls << "driveIcon"; }

    QStringList calls;
    int busyDepth = 0;
};

QList<ImageTrack> secondsTracks(const QList<int> &lengths)
{
    QList<ImageTrack> tracks;
    for (int seconds : lengths)
        tracks << ImageTrack::silence(seconds);
    return tracks;
}

// The operations work on globals (CD, CDDevice, DeviceOpened, CurrentTrack, Settings), so the
// fixture points them at its own members and puts them back after each test. Tests may then run in
// any order.
class CdOperationsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        CD = &m_disc;
        m_savedLetter = Settings.DriveLetter;
    }
    void TearDown() override
    {
        // CDDevice only borrows the object owned by m_device, which dies with the fixture. It is
        // closed and cleared here so that the next test doesn't start with a dangling pointer.
        if (CDDevice)
            CDDevice->close();
        CDDevice = nullptr;
        DeviceOpened = DeviceError = false;
        CurrentTrack = 0;
        CD = nullptr;
        Settings.DriveLetter = m_savedLetter;
    }

    QString writeImage(const QString &name, const QList<ImageTrack> &tracks)
    {
        return writeCueBinImage(m_dir.filePath(name + ".cue"), tracks)->cuePath;
    }

    // A device on images D, E …, opened on D, and CD described with the track lengths given.
    void useDisc(const QList<int> &lengths, QStringList more = {})
    {
        // Drive letters follow the order of the images, so the main disc has to come first to be
        // D; the extra ones become E and onwards.
        more.prepend(writeImage(QStringLiteral("disc"), secondsTracks(lengths)));
        m_device = createImageCdDevice(more, m_clock);
        CDDevice = m_device.get();
        CDDevice->configure(QStringLiteral("D:"));
        ASSERT_TRUE(CDDevice->open());
        // The device was opened directly and not through OpenCDDevice, so the flag that the
        // operations check has to be set by hand.
        DeviceOpened = true;
        describe(lengths);
    }

    // Lays the tracks end to end, each starting where the one before stops: lengths 200, 180 and
    // 240 start at 0, 200 and 380. No device is touched, so the conversions can be tested with
    // this alone.
    void describe(const QList<int> &lengths)
    {
        m_disc.Clear();
        int start = 0;
        for (int length : lengths) {
            TTrack &track = m_disc.AddTrack();
            track.Start = uint16_t(start);
            track.Length = uint16_t(length);
            track.IsAudio = true;
            start += length;
        }
        m_disc.Described = true;
    }

    // The frames sit in the top byte, and masking them off lets a position 20 frames into a second
    // equal a packTMSF value with frame 0.
    uint32_t devicePosition()
    {
        uint32_t p = 0;
        EXPECT_TRUE(CDDevice->position(p));
        return p & 0x00FFFFFF; // frames are not used by callers
    }

    // Declared before m_device and so destroyed after it: the image files outlast the device that
    // reads them.
    QTemporaryDir m_dir;
    TAudioCD m_disc;
    RecordingView m_view;
    QList<TMessageRequest> m_dialogs;
    // Stands in for the message box: each request is kept for the test to inspect and answered
    // with OK at once, so no test waits for a user.
    MessageDialogs m_messages { [this](const TMessageRequest &request) {
        m_dialogs << request;
        return TMessageAnswer { mrOk, false };
    } };
    // The callback given to m_ops reads this list whenever it is called, so a test can add images
    // after the fixture is built. Real drives found by scanDevices go into the same table.
    QStringList m_images; // the disc images of the program's drive table
    CdOperations m_ops { m_view, m_messages, [this] { return CdDriveTable(CdDriveTable::scanDevices(), m_images); } };
    std::shared_ptr<VirtualClock> m_clock = std::make_shared<VirtualClock>();
    std::unique_ptr<CdDevice> m_device;
    char m_savedLetter = ' ';
};

TEST_F(CdOperationsTest, ConversionsBetweenDiscSecondsAndTmsf)
{
    describe({ 200, 180, 240 });
    // With starts at 0, 200 and 380, second 199 is still track 1 at 3:19, while 200 already
    // belongs to track 2. Second 445 lies 65 seconds into track 3, hence 1:05.
    const struct
    {
        int seconds;
        uint32_t tmsf;
    } toTmsf[] = {
        { 0, packTMSF(1, 0, 0, 0) }, { 199, packTMSF(1, 3, 19, 0) }, { 200, packTMSF(2, 0, 0, 0) },
        { 445, packTMSF(3, 1, 5, 0) }, { 9999, packTMSF(3, 4, 0, 0) }, // beyond the end: the last track at its length
    };
    for (const auto &c : toTmsf)
        EXPECT_EQ(DiscSecondsToTMSF(c.seconds), c.tmsf) << c.seconds;

    // Frames are dropped, not rounded: 380 + 65 gives 445 even at frame 70.
    EXPECT_EQ(TMSFToDiscSeconds(packTMSF(3, 1, 5, 70)), 445);
    EXPECT_EQ(TMSFToDiscSeconds(packTMSF(1, 0, 30, 0)), 30);
    EXPECT_EQ(TMSFToDiscSeconds(packTMSF(4, 0, 1, 0)), 0); // beyond the track count

    describe({ 300 });
    EXPECT_EQ(DiscSecondsToTMSF(120), packTMSF(1, 2, 0, 0)); // one track: seeking works there too
    EXPECT_EQ(DiscSecondsToTMSF(999), packTMSF(1, 5, 0, 0));
}

TEST_F(CdOperationsTest, SeekToTrackClampsAndKeepsPlaying)
{
    QList<int> twelve(12, 5);
    useDisc(twelve);
    // Track 0 is raised to 1, the lower end of the clamp.
    m_ops.SeekToTrack(0);
    EXPECT_EQ(devicePosition(), packTMSF(1, 0, 0, 0));
    uint32_t p = 0;
    CDDevice->position(p);
    // Read from the device again because devicePosition hides the frames. A track seek lands 20
    // frames into the track, which the timing tests of the engine allow for.
    EXPECT_EQ(tmsfFrames(p), 20u);

    ASSERT_TRUE(CDDevice->play());
    // Drops the calls of the first seek, so the exact list below belongs to a single seek made
    // while playing.
    m_view.calls.clear();
    m_ops.SeekToTrack(99);
    EXPECT_EQ(CDDevice->mode(), CdMode::Playing);
    EXPECT_EQ(tmsfTrack(devicePosition()), 12u);
    EXPECT_EQ(m_view.calls, QStringList({ "status Seeking CD ...", "busy", "idle", "restoreTitle" }));
    EXPECT_EQ(m_view.busyDepth, 0);
}

TEST_F(CdOperationsTest, SeekRelativeOnTheDiscTimeLine)
{
    useDisc({ 10, 10, 10 });
    m_ops.SeekTo(packTMSF(1, 0, 8, 0));
    // Second 8 plus 5 is disc second 13, which is 3 seconds into the second ten-second track: the
    // step crosses the boundary.
    m_ops.SeekRelative(5);
    EXPECT_EQ(devicePosition(), packTMSF(2, 0, 3, 0));
    // 13 - 100 would be negative, so the seek ends at the start of the disc.
    m_ops.SeekRelative(-100);
    EXPECT_EQ(devicePosition(), packTMSF(1, 0, 0, 0));
    m_ops.StopPlayback();
    EXPECT_EQ(m_view.busyDepth, 0);

    DeviceOpened = false; // no disc available: nothing moves
    m_ops.SeekRelative(20);
    DeviceOpened = true;
    EXPECT_EQ(devicePosition(), packTMSF(1, 0, 0, 0));
}

TEST_F(CdOperationsTest, FailedCommandShowsTheDeviceErrorOnceAndOnlyWhenAsked)
{
    useDisc({ 10 });
    // The last argument decides whether a failure is shown. The result is false either way, as the
    // disc has no track 7.
    EXPECT_FALSE(m_ops.MciCommand([](CdDevice &d) { return d.seek(packTMSF(7, 0, 0, 0)); }, false));
    EXPECT_TRUE(m_dialogs.isEmpty());

    // A seek that fails still restores the cursor and the title, and shows the error.
    m_ops.SeekTo(packTMSF(7, 0, 0, 0));
    ASSERT_EQ(m_dialogs.size(), 1);
    EXPECT_EQ(m_dialogs[0].type, mtError);
    EXPECT_EQ(m_dialogs[0].buttons, TMsgDlgButtons({ mbOK }));
    EXPECT_FALSE(m_dialogs[0].suppressBox);
    EXPECT_EQ(m_dialogs[0].message, CDDevice->errorText(cdeBadTrack));
    EXPECT_EQ(m_view.calls.last(), "restoreTitle");
    EXPECT_EQ(m_view.busyDepth, 0);

    // Error texts are cut to 128 characters.
    m_device = createImageCdDevice({ m_dir.filePath(QString(200, QLatin1Char('x')) + ".cue") }, m_clock);
    // The assignment above destroyed the previous device, so the global pointer has to follow
    // before anything uses it.
    CDDevice = m_device.get();
    CDDevice->configure(QStringLiteral("D:"));
    // No image was written under that 200-letter name, so opening fails, and the text is long
    // enough to be cut.
    EXPECT_FALSE(m_ops.MciCommand([](CdDevice &d) { return d.open(); }, true));
    ASSERT_EQ(m_dialogs.size(), 2);
    EXPECT_EQ(m_dialogs[1].message.size(), 128);

    EXPECT_EQ(TrackPosition(1), 0u); // not open: 0, no dialog
    EXPECT_EQ(m_dialogs.size(), 2);
}

TEST_F(CdOperationsTest, DiscUnavailable)
{
    EXPECT_TRUE(DiscUnavailable()); // no device
    useDisc({ 10, 10 });
    EXPECT_FALSE(DiscUnavailable());
    // A playing disc counts as available just like a stopped one.
    ASSERT_TRUE(CDDevice->play());
    EXPECT_FALSE(DiscUnavailable());
    ASSERT_TRUE(CDDevice->setDoorOpen(true));
    EXPECT_TRUE(DiscUnavailable());
    ASSERT_TRUE(CDDevice->setDoorOpen(false));
    EXPECT_FALSE(DiscUnavailable());
    // The device itself is still open with its door shut; the cleared flag alone makes the disc
    // unavailable.
    DeviceOpened = false;
    EXPECT_TRUE(DiscUnavailable());
}

TEST_F(CdOperationsTest, OpenShowsTheDiscAndClearsTheError)
{
    const QString cue = writeImage(QStringLiteral("disc"), secondsTracks({ 10, 20, 30 }));
    m_device = createImageCdDevice({ cue }, m_clock);
    CDDevice = m_device.get();
    CDDevice->configure(QStringLiteral("D:"));
    // Set beforehand to show that a successful open clears it.
    DeviceError = true;
    m_disc.Clear(); // not described: the view is asked to read it, then shows the empty state

    ASSERT_TRUE(m_ops.OpenCDDevice());
    EXPECT_FALSE(DeviceError);
    EXPECT_TRUE(DeviceOpened);
    EXPECT_EQ(CurrentTrack, 1);
    // The whole order matters here: everything happens between busy and idle. The count in
    // "display 3 1" must come from the device, since m_disc is empty. The recorder's
    // UpdateDiscInfo reads nothing, so the disc is still not described afterwards and showNoDisc
    // follows.
    EXPECT_EQ(m_view.calls,
        QStringList(
            { "busy", "discPresent", "disc Audio CD device initialized", "track Acquiring Audio CD information...",
                "display 3 1", "updateDiscInfo", "trackName", "showNoDisc", "idle" }));

    // Described and standing in track 2: the time display shows it; the open device stays open.
    describe({ 10, 20, 30 });
    // Opening again doesn't rewind, so the current track is taken from where the device stands.
    ASSERT_TRUE(CDDevice->seek(packTMSF(2, 0, 4, 0)));
    m_view.calls.clear();
    ASSERT_TRUE(m_ops.OpenCDDevice());
    EXPECT_EQ(CurrentTrack, 2);
    EXPECT_TRUE(m_view.calls.contains("display 3 2"));
    EXPECT_TRUE(m_view.calls.contains("time 2 0:4"));
}

TEST_F(CdOperationsTest, OpenWithTheDoorOpenShowsNoTracks)
{
    useDisc({ 10, 20 });
    ASSERT_TRUE(CDDevice->setDoorOpen(true));
    EXPECT_TRUE(DiscUnavailable());
    m_view.calls.clear();
    // An open door is no failure to open: the call succeeds, but with 0 tracks and current track
    // 0.
    ASSERT_TRUE(m_ops.OpenCDDevice());
    EXPECT_TRUE(m_view.calls.contains("display 0 0"));
    EXPECT_EQ(CurrentTrack, 0);
}

TEST_F(CdOperationsTest, FailedOpenRestoresTheCursorAndKeepsTheError)
{
    m_device = createImageCdDevice({}, m_clock);
    CDDevice = m_device.get();
    // A blank letter gives the element " :", which matches no drive, and there are no images
    // either. Only the cursor calls reach the view, and the earlier error stays set.
    CDDevice->configure(DriveElement(' '));
    EXPECT_EQ(CDDevice->element(), " :");
    DeviceError = true;
    EXPECT_FALSE(m_ops.OpenCDDevice());
    EXPECT_TRUE(DeviceError);
    EXPECT_FALSE(DeviceOpened);
    EXPECT_EQ(m_view.calls, QStringList({ "busy", "idle" }));
}

TEST_F(CdOperationsTest, ResolveDriveLetterTakesTheFirstCdDrive)
{
    // The drive table also lists real drives, and one of those could take the place of the first
    // image and its letter D.
    if (!CdDriveTable::scanDevices().isEmpty())
        GTEST_SKIP() << "this machine has CD drives";
    Settings.DriveLetter = ' ';
    EXPECT_EQ(m_ops.ResolveDriveLetter(), ' '); // no drive at all: stays blank

    m_images = QStringList({ writeImage(QStringLiteral("a"), secondsTracks({ 5 })) });
    EXPECT_EQ(m_ops.ResolveDriveLetter(), 'D');
    EXPECT_EQ(Settings.DriveLetter, 'D');
    // K is in no drive table here; a letter that isn't blank is returned without looking for the
    // drive.
    Settings.DriveLetter = 'K'; // a fixed letter is kept as it is
    EXPECT_EQ(m_ops.ResolveDriveLetter(), 'K');
}

TEST_F(CdOperationsTest, ChangeDriveSwitchesAndReopens)
{
    // The second image has two tracks and the first only one, so the display call further down
    // tells which disc was opened.
    useDisc({ 10 }, { writeImage(QStringLiteral("second"), secondsTracks({ 5, 5 })) });
    Settings.DriveLetter = 'D';
    m_view.calls.clear();
    // The letter is compared without regard to case, so 'd' is the current drive D and nothing is
    // touched.
    m_ops.ChangeDrive('d');
    EXPECT_TRUE(m_view.calls.isEmpty()); // already current

    m_ops.ChangeDrive('E');
    EXPECT_EQ(Settings.DriveLetter, 'E');
    EXPECT_EQ(CDDevice->element(), "E:");
    ASSERT_GE(m_view.calls.size(), 4);
    // Only the first four calls are fixed: the old drive is stopped and its display emptied before
    // the new one opens. What follows comes from opening E.
    EXPECT_EQ(m_view.calls.mid(0, 4), QStringList({ "check E", "stop", "showNoDisc", "driveIcon" }));
    EXPECT_TRUE(DeviceOpened);
    EXPECT_FALSE(DeviceError);
    EXPECT_TRUE(m_view.calls.contains("display 2 1"));

    // A drive that cannot be opened leaves the retry to the main tick.
    m_ops.ChangeDrive('F');
    // No image stands behind F. The failure is only recorded in the flags, without a dialog, and
    // the chosen drive isn't opened.
    EXPECT_TRUE(DeviceError);
    EXPECT_FALSE(DeviceOpened);
    EXPECT_TRUE(m_dialogs.isEmpty());
}

} // namespace
