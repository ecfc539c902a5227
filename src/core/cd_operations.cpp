// The CD device operations of the program.
#include "core/cd_operations.h"

#include "core/audio_cd.h"
#include "core/message_dlg.h"
#include "core/playback_state.h"
#include "core/player_view.h"
#include "settings/settings_record.h"

#include <algorithm>

// CDDevice stays null until the program sets it, so the functions below test it before use and
// treat null as having no device.
CdDevice *CDDevice = nullptr;
bool DeviceOpened = false;
bool DeviceError = false;

namespace {

inline constexpr int kDeviceErrorTextLimit = 128;

char upperLetter(char letter)
{
    return (letter >= 'a' && letter <= 'z') ? char(letter - 'a' + 'A') : letter;
}

// A space and a NUL both count as no drive, so a zeroed setting and one that ResolveDriveLetter
// blanked are handled alike.
bool isBlankLetter(char letter)
{
    return letter == ' ' || letter == '\0';
}

} // namespace

CdOperations::CdOperations(TPlayerView &view, MessageDialogs &messages, CdDriveSource drives)
    : m_view(view)
    , m_messages(messages)
    , m_drives(std::move(drives))
{ }

bool CdOperations::MciCommand(const std::function<bool(CdDevice &)> &command, bool showError)
{
    if (!CDDevice)
        return false;
    if (command(*CDDevice))
        return true;
    if (showError)
        ShowDeviceError(m_messages);
    return false;
}

void ShowDeviceError(MessageDialogs &messages)
{
    if (!CDDevice)
        return;
    const QString text = CDDevice->errorText(CDDevice->lastError()).left(kDeviceErrorTextLimit);
    messages.ShowMessageDlg(text, mtError, { mbOK }, nullptr, 0);
}

bool DiscUnavailable()
{
    if (!DeviceOpened || !CDDevice)
        return true;
    // A device that cannot tell whether a medium is present returns no value. That is not taken as
    // an empty drive, and the mode below decides instead.
    const std::optional<bool> present = CDDevice->mediaPresent();
    if (present.has_value() && !*present)
        return true;
    const CdMode mode = CDDevice->mode();
    return mode != CdMode::Stopped && mode != CdMode::Playing && mode != CdMode::Paused;
}

void CdOperations::SeekTo(uint32_t tmsf)
{
    if (!CDDevice)
        return;
    m_view.ShowStatus(QStringLiteral("Seeking CD ..."));
    {
        TBusyCursor busy(m_view);
        // A playing device is told to play from the new position, so the sound goes on there. In
        // any other mode it seeks and stays standing.
        if (CDDevice->mode() == CdMode::Playing)
            MciCommand([tmsf](CdDevice &device) { return device.playFrom(tmsf); }, true);
        else
            MciCommand([tmsf](CdDevice &device) { return device.seekAndWait(tmsf); }, true);
    }
    // Both calls run even after a failed command, so the seeking message does not stay in the
    // title panel.
    m_view.RestoreTitle(false);
    m_view.playbackMoved();
}

void CdOperations::SeekToTrack(int track)
{
    // The track count comes from the disc in CD. Before that disc has been read the count is 0,
    // and the device is asked instead.
    int count = CD ? CD->TrackCount() : 0;
    if (count == 0 && CDDevice)
        CDDevice->trackCount(count);
    // On a 12-track disc a request for 15 becomes 12, and 0 or less becomes 1. With a count of 0
    // the request ends at track 1.
    track = std::min(track, count);
    if (track <= 0)
        track = 1;
    SeekTo(packTMSF(unsigned(track), 0, 0, 20));
}

void CdOperations::SeekRelative(int seconds)
{
    if (DiscUnavailable())
        return;
    uint32_t position = 0;
    if (!MciCommand([&position](CdDevice &device) { return device.position(position); }, false))
        return;
    // Only the lower end is limited here; DiscSecondsToTMSF holds the upper end to the length of
    // the last track. The frames of the old position are dropped.
    const int target = std::max(0, TMSFToDiscSeconds(position) + seconds);
    SeekTo(DiscSecondsToTMSF(target));
}

void CdOperations::StopPlayback()
{
    TBusyCursor busy(m_view);
    MciCommand([](CdDevice &device) { return device.stop(); }, true);
}

// Finds the last track that starts at or before the given second and takes the rest as the offset
// in it. With starts 0, 200 and 500, second 320 gives track 2 at 2:00. Without tracks the result
// is the start of track 1.
uint32_t DiscSecondsToTMSF(int seconds)
{
    const int count = CD ? CD->TrackCount() : 0;
    if (count == 0)
        return packTMSF(1, 0, 0, 0);
    int track = 1;
    for (int t = 2; t <= count; ++t) {
        // Stopping at the first later start relies on the starts rising with the track number.
        if (CD->Tracks(t - 1).Start > seconds)
            break;
        track = t;
    }
    const TTrack &found = CD->Tracks(track - 1);
    int offset = std::max(0, seconds - int(found.Start));
    // No following track bounds the last one, so its offset is held to its length. If track 3
    // starts at 500 and lasts 240 seconds, second 800 gives track 3 at 4:00.
    if (track == count)
        offset = std::min(offset, int(found.Length));
    return packTMSF(unsigned(track), unsigned(offset / 60), unsigned(offset % 60), 0);
}

// Adds the lengths of the earlier tracks to the minutes and seconds within this one, ignoring the
// frames. With a first track of 200 seconds, track 2 at 2:00 is second 320. A track beyond the
// disc gives 0, and so does any track from 1 up while no disc is read.
int TMSFToDiscSeconds(uint32_t tmsf)
{
    const int track = int(tmsfTrack(tmsf));
    const int count = CD ? CD->TrackCount() : 0;
    if (track > count)
        return 0;
    int seconds = 0;
    for (int t = 1; t < track; ++t)
        seconds += CD->Tracks(t - 1).Length;
    return seconds + int(tmsfMinutes(tmsf) * 60 + tmsfSeconds(tmsf));
}

uint32_t TrackPosition(int track)
{
    uint32_t position = 0;
    if (!CDDevice || !CDDevice->trackPosition(track, position))
        return 0;
    return position;
}

char CdOperations::ResolveDriveLetter()
{
    if (isBlankLetter(Settings.DriveLetter)) {
        // Blanked first, so a stored NUL becomes a space when the search finds no CD drive.
        Settings.DriveLetter = ' ';
        const CdDriveTable table = drives();
        for (char letter = 'A'; letter <= 'Z'; ++letter) {
            if (table.isCdDrive(letter)) {
                Settings.DriveLetter = letter;
                break;
            }
        }
    }
    return Settings.DriveLetter;
}

QString DriveElement(char letter)
{
    return QString(QChar::fromLatin1(isBlankLetter(letter) ? ' ' : upperLetter(letter))) + QLatin1Char(':');
}

bool CdOperations::OpenCDDevice()
{
    if (!CDDevice)
        return false;
    TBusyCursor busy(m_view);
    // An open device is not opened again: that would stop a disc that plays.
    if (!CDDevice->isOpen() && !CDDevice->open())
        return false;
    // Both flags are set before the view is called, because ShowNoDisc at the end chooses its
    // caption by DeviceOpened, and the main tick would open again while DeviceError is set.
    DeviceError = false;
    DeviceOpened = true;
    TPlayerView &view = m_view;
    // Set even if the drive turns out to hold no usable disc: the next main tick then sees a disc
    // that was there and is gone, and updates the display and the drive icon once.
    view.markDiscPresent();
    view.SetPanelText(TTitlePanel::DiscTitle, QStringLiteral("Audio CD device initialized"));
    view.SetPanelText(TTitlePanel::TrackTitle, QStringLiteral("Acquiring Audio CD information..."));

    int trackCount = 0;
    uint32_t position = 0;
    // With the door open neither value is asked for. Both stay 0, and CurrentTrack becomes 0,
    // which stands for no known track.
    if (CDDevice->mode() != CdMode::Open) {
        if (!CDDevice->trackCount(trackCount))
            trackCount = 0;
        if (!CDDevice->position(position))
            position = 0;
    }
    // Must come before UpdateDiscInfo, whose lamp update and track name both work from
    // CurrentTrack.
    CurrentTrack = uint16_t(tmsfTrack(position));
    view.redrawDisplay(trackCount, CurrentTrack);
    view.UpdateDiscInfo();
    view.ShowTrackName();
    // UpdateDiscInfo has tried to load the disc by now, so this tells whether it succeeded.
    if (CD && CD->Described)
        view.UpdateTimeDisplay(position);
    else
        view.ShowNoDisc();
    return true;
}

void CdOperations::ChangeDrive(char letter)
{
    letter = upperLetter(letter);
    if (letter == upperLetter(Settings.DriveLetter))
        return;
    Settings.DriveLetter = letter;
    TPlayerView &view = m_view;
    view.checkDriveMenuItem(letter);
    // Stop still acts on the old drive. It has to come before DeviceOpened is cleared, since it
    // does nothing when DiscUnavailable is true.
    view.Stop();
    DeviceOpened = false;
    DeviceError = true;
    view.ShowNoDisc();
    view.updateDriveIcon();
    if (!CDDevice)
        return;
    // Failures here are left to the main tick, which retries the open while DeviceError is set.
    CDDevice->close();
    // The device has to be closed before this, because OpenCDDevice skips the open for a device
    // that is still open and would stay on the old drive.
    CDDevice->configure(DriveElement(letter));
    OpenCDDevice();
}
