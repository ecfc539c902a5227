// The program's own operations on the CD device: the availability test, the command wrapper
// that shows the device's error, seeking, the conversions between TMSF positions and disc
// seconds, the choice of drive and the opening sequence. They work on the program-wide device
// `CDDevice` and the disc `CD`; those that show something reach the player through the view and
// the message dialogs that their owner (the playback engine) gives them.
#pragma once

#include "platform/cd_device.h"
#include "platform/cd_drives.h"

#include <cstdint>
#include <functional>

class MessageDialogs;
class TPlayerView;

// The device of the drive; created by the program, owned by the main window.
extern CdDevice *CDDevice;
// Set by a successful open, cleared when the drive is switched.
extern bool DeviceOpened;
// Set when the open at start-up failed and while the drive is being switched; the main tick
// retries the open while it is set.
extern bool DeviceError;

// Shows the last error of CDDevice (at most 128 characters) in the error dialog.
void ShowDeviceError(MessageDialogs &messages);

// True when no disc can be used: the device is not open, reports no medium, or is in none of the
// modes stopped, playing and paused.
bool DiscUnavailable();

// Between disc seconds (from the start of track 1, over the tracks of CD) and TMSF positions.
uint32_t DiscSecondsToTMSF(int seconds);
int TMSFToDiscSeconds(uint32_t tmsf);

// The start of a track in the device's current time format; 0 when the query fails.
uint32_t TrackPosition(int track);

// The device's element for a drive letter: "D:"; " :" for none.
QString DriveElement(char letter);

class CdOperations
{
public:
    CdOperations(TPlayerView &view, MessageDialogs &messages, CdDriveSource drives);

    // The program's drives as they are now.
    CdDriveTable drives() const { return m_drives ? m_drives() : CdDriveTable(); }

    // Runs one command on CDDevice. On failure with showError the device's error text (at most
    // 128 characters) is shown in the error dialog. True on success; false also without a device.
    bool MciCommand(const std::function<bool(CdDevice &)> &command, bool showError);

    // Moves to a TMSF position: playing on from there when playing, otherwise standing there.
    // Shows "Seeking CD ..." meanwhile and the normal disc title afterwards.
    void SeekTo(uint32_t tmsf);
    // The start of a track (20 frames in); 0 and numbers beyond the disc are clamped.
    void SeekToTrack(int track);
    // Seeks by a signed number of seconds on the disc's time line.
    void SeekRelative(int seconds);
    void StopPlayback();

    // The drive letter to use: Settings.DriveLetter, or when that is blank the first CD drive,
    // which is then stored there. Blank when there is no CD drive.
    char ResolveDriveLetter();

    // Opens CDDevice and reads the disc (at start-up, while DeviceError is set, while a reachable
    // disc is not described, and after a drive change). False when the device cannot be opened.
    bool OpenCDDevice();

    // The user picked another drive in the drive menu.
    void ChangeDrive(char letter);

private:
    TPlayerView &m_view;
    MessageDialogs &m_messages;
    CdDriveSource m_drives;
};
