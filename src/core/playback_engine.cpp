/*
 * Drives playback from a periodic tick that polls the CD device, notices discs coming and going,
 * and passes each new second to the rules for intro scan, repeat, shuffle, playlist and disc end.
 * User and remote commands go to the device through m_cd, which calls back into the engine to show
 * its progress, and the engine passes what is shown on to the main window. Positions are packed
 * TMSF values, and the disc in CD must be described before its tracks can be shown. Status
 * messages borrow the disc title panel for about two seconds while the real title waits in
 * SavedTitle.
 */
#include "core/playback_engine.h"

#include <algorithm>
#include <cstdlib>

#include "core/audio_cd.h"
#include "core/cd_operations.h"
#include "core/playback_state.h"
#include "core/player_view.h"
#include "core/random.h"
#include "core/time_format.h"
#include "platform/cd_device.h"
#include "settings/settings_record.h"

namespace {

int elapsedSeconds(uint32_t tmsf)
{
    return int(tmsfMinutes(tmsf)) * 60 + int(tmsfSeconds(tmsf));
}

// A position with its frames byte cleared.
uint32_t withoutFrames(uint32_t tmsf)
{
    // Positions within the same second become equal, so the main tick reacts to a playing disc
    // once a second and not at each poll.
    return tmsf & 0x00FFFFFFu;
}

} // namespace

// The engine passes itself to the device operations as their view, so their messages and display
// updates come back here. The timers are only prepared: startMainTick starts the one and a held
// seek button the other.
TPlaybackEngine::TPlaybackEngine(TMainWindowView &view, MessageDialogs &messages, CdDriveSource drives, QObject *parent)
    : QObject(parent)
    , m_view(view)
    , m_cd(*this, messages, std::move(drives))
{
    m_mainTimer.setInterval(kActiveTickMs);
    connect(&m_mainTimer, &QTimer::timeout, this, &TPlaybackEngine::MainTick);
    // The interval the seek steps were made for is the system timer's tick of their platform,
    // about 64 a second; a timer that really fires every millisecond would run through a disc
    // in seconds.
    m_seekTimer.setInterval(kSeekTickMs);
    connect(&m_seekTimer, &QTimer::timeout, this, &TPlaybackEngine::SeekTick);
}

void TPlaybackEngine::startMainTick()
{
    m_mainTimer.start();
}

void TPlaybackEngine::stopTimers()
{
    m_mainTimer.stop();
    m_seekTimer.stop();
}

void TPlaybackEngine::setApplicationActive(bool active)
{
    // A status message already on screen keeps its remaining number of ticks, so its time on
    // screen changes with the interval.
    m_mainTimer.setInterval(active ? kActiveTickMs : kInactiveTickMs);
}

void TPlaybackEngine::setMinimized(bool minimized)
{
    // Stored before the display update below, which sets the application title only while this is
    // on.
    Settings.Minimized = minimized;
    if (minimized) {
        if (CD->Described)
            UpdateTimeDisplay(devicePosition());
    } else {
        m_view.setApplicationTitle(QStringLiteral("Vadrel Studio"));
    }
}

bool TPlaybackEngine::playlistActive() const
{
    // A playlist mode without entries counts as inactive, so playback then follows the other
    // rules.
    return Settings.PlaylistMode && CD->PlaylistLength() > 0;
}

bool TPlaybackEngine::isMiniView() const
{
    return Settings.ViewFlags & vfMini;
}

int TPlaybackEngine::deviceMode() const
{
    return CDDevice ? int(CDDevice->mode()) : int(CdMode::NotReady);
}

uint32_t TPlaybackEngine::devicePosition() const
{
    uint32_t position = 0;
    // A failed query gives 0, which is track 0; UpdateTimeDisplay ignores such a position and
    // keeps what it shows.
    if (CDDevice && !CDDevice->position(position))
        position = 0;
    return position;
}

void TPlaybackEngine::announce(const QString &text, bool on)
{
    ShowStatus(text + (on ? QStringLiteral("ON") : QStringLiteral("OFF")));
}

void TPlaybackEngine::redraw()
{
    m_view.redrawDisplay(Display, BlinkActive, SeekInProgress);
}

void TPlaybackEngine::setTransportLamps(int lamps)
{
    // The lamps are worked out at each tick with a usable disc, but the window hears only of
    // changes.
    if (lamps == m_lamps)
        return;
    m_lamps = lamps;
    m_view.setTransportLamps(lamps);
}

// ---- The main tick -------------------------------------------------------------------------

void TPlaybackEngine::MainTick()
{
    pollDrive();
    // Called after each poll, also when the poll ended early because no disc can be used.
    if (tickDone)
        tickDone();
}

void TPlaybackEngine::pollDrive()
{
    // The clock is updated only in the full view, when neither the mini nor the brief flag is set.
    if (!(Settings.ViewFlags & (vfMini | vfBrief)))
        m_view.updateClock();

    if (StatusActive && --StatusTicks <= 0)
        RestoreTitle(true);

    // Something the device noticed by itself (the sound server went away or came back): said once.
    if (CDDevice) {
        if (const QString notice = CDDevice->takeNotice(); !notice.isEmpty())
            ShowStatus(notice);
    }

    // Retries an open that is still owed, and reads a usable disc that is not described yet, such
    // as one just inserted. A disc that could not be described is tried again at the next tick.
    if (DeviceError || (!DiscUnavailable() && !CD->Described))
        m_cd.OpenCDDevice();

    if (DiscUnavailable()) {
        // DiscPresent limits this to the first tick after the disc is gone; later ticks only
        // return.
        if (DiscPresent) {
            // DiscUnavailable accepts only stopped, playing and paused, so this mode differs from
            // that of the next usable disc, and the caption is then written again.
            LastMode = int(CdMode::Recording);
            DiscPresent = false;
            if (!DeviceError)
                ShowNoDisc();
            // Has to follow ShowNoDisc, which marks the disc as not described; only then does this
            // call clear CD.
            updateDriveIcon();
        }
        return;
    }

    CurrentPosition = withoutFrames(devicePosition());
    noticeHeardStretch();
    // Remembered before the rules run, so the comparison at the end of the tick shows whether one
    // of them moved playback.
    const uint64_t moves = m_playbackMoves;

    const int mode = deviceMode();
    if (mode != LastMode) {
        LastMode = mode;
        SetMainCaption(DiscCaption(CD->Artist, mode));
        // UpdateTransportButtons sets the blinking only for a stopped device, so without this
        // reset the display would go on blinking once playback resumes.
        if (BlinkActive) {
            BlinkActive = false;
            redraw();
        }
    }

    UpdateTransportButtons(CurrentPosition);

    // While blinking the position stands still, so the display has to be redrawn here and not
    // through the position change below.
    if (BlinkActive)
        redraw();

    if (CurrentPosition != LastPosition) {
        LastPosition = CurrentPosition;
        // The rules run before UpdateTimeDisplay, which moves CurrentTrack on to the new track.
        // GoTrack passes CurrentTrack to the choice and needs the track that has just ended.
        if (LastMode == int(CdMode::Playing))
            OnPlayingPosition(CurrentPosition);
        // While a seek button is held the display shows SeekPosition, which the device's own
        // position must not overwrite.
        if (!SeekInProgress && CD->Described)
            UpdateTimeDisplay(CurrentPosition);
    }
    // What the tick read still holds unless the tick itself moved playback (and planned then).
    if (LastMode == int(CdMode::Playing) && moves == m_playbackMoves)
        planAheadFor(m_heard, int(tmsfTrack(CurrentPosition)));
}

void TPlaybackEngine::UpdateDiscInfo()
{
    if (!CD->Described && loadDisc)
        loadDisc();
    if (!CD->Described)
        return;
    // Zero matches no track, so the next time display writes the track name even if the new disc
    // stands on the same track number as the old one.
    m_shownTrack = 0;
    SetPanelText(TTitlePanel::DiscTitle, CD->Title);
    SetPanelText(TTitlePanel::TrackTitle, QString());
    // In the mini view the caption is reserved for artist and track name, so the program's name
    // stands there until ShowTrackName fills it in.
    if (!SetMainCaption(DiscCaption(CD->Artist, deviceMode())))
        m_view.setCaption(QStringLiteral("Vadrel Studio"));
    UpdateTransportButtons(devicePosition());
    m_view.discReloaded();
    ShowTrackName();
}

void TPlaybackEngine::UpdateTransportButtons(uint32_t position)
{
    if (CurrentTrack == 0)
        return;
    // Only stopped and playing are handled; in the paused mode the lamps and the blinking stay as
    // they were.
    const int mode = deviceMode();
    if (mode == int(CdMode::Stopped)) {
        // A device that reports stopped inside a track is shown as paused: 1:10 into a track
        // lights play and pause. The 20 frames where Stop leaves the disc are less than a second,
        // so they show as stopped.
        bool paused = tmsfMinutes(position) != 0 || tmsfSeconds(position) != 0;
        // Standing at the very end of the current track is where the device stops by itself.
        if (paused && CD->Described && int(tmsfTrack(position)) == CurrentTrack && CurrentTrack <= CD->TrackCount()
            && elapsedSeconds(position) == CD->Tracks(CurrentTrack - 1).Length)
            paused = false;
        setTransportLamps(paused ? (tlPlay | tlPause) : tlStop);
        BlinkActive = paused && Settings.TimeBlink;
    } else if (mode == int(CdMode::Playing)) {
        setTransportLamps(tlPlay);
    }
}

// Runs for each new second of playback. The rules are tried in a fixed order, and the first one
// that applies ends the call: a track end chosen ahead, intro scan within a track, repeat one,
// shuffle, playlist, and last the end of the disc.
void TPlaybackEngine::OnPlayingPosition(uint32_t position)
{
    const int track = int(tmsfTrack(position));
    const int discSecond = TMSFToDiscSeconds(position);
    // The device went over a track end that the engine chose ahead: what the rules below would
    // do there has been done.
    if (std::exchange(m_boundaryJustTaken, false)) {
        // Both remembered values move on to the new track, so the next second is not taken for
        // another track change.
        LastDiscSecond = uint16_t(std::clamp(discSecond, 0, 0xFFFF));
        LastTrack = uint16_t(track);
        return;
    }
    // With the device told what follows this track, its end (and the sample's) needs no
    // correction here: the rules below act only on what was not chosen ahead.
    const bool planned = heardStretchIsPlanned(track);
    if (Settings.IntroscanMode && track == LastTrack) {
        // With a sample of 10 seconds this moves on at second 11. The return below also applies
        // when nothing was due, so within a track no later rule runs during intro scan.
        if (!planned && elapsedSeconds(position) > Settings.IntroscanSeconds)
            GoTrack(track, true);
        return;
    }

    // More than 20 seconds between two positions is taken as a seek, not as a track running out:
    // going from 199 to 200 into the next track is an end, from 199 to 260 is not. It must be
    // worked out before LastDiscSecond is overwritten.
    const bool jumped = std::abs(int(LastDiscSecond) - discSecond) > 20;
    LastDiscSecond = uint16_t(std::clamp(discSecond, 0, 0xFFFF));

    // Before the first playing tick there is no previous track: starting on track 5 with repeat
    // one must not count as "track 1 ended".
    const bool trackChanged = LastTrack != 0 && track != LastTrack;
    if (Settings.RepeatMode == 2 && trackChanged && !jumped) {
        // LastTrack is left alone, so once the device is back in that track no change is seen.
        m_cd.SeekToTrack(LastTrack);
        return;
    }
    if (Settings.ShuffleMode && trackChanged && !jumped) {
        GoTrack(0, true);
        return;
    }
    if (playlistActive() && trackChanged && !jumped) {
        GoTrack(0, true);
        // Read back from the device, so that the first position in the chosen track does not count
        // as another track end.
        LastTrack = uint16_t(tmsfTrack(devicePosition()));
        return;
    }
    // On a disc of 740 seconds this acts from second 739.
    if (!planned && int(LastDiscSecond) >= int(CD->Length) - 1 && !jumped)
        GoTrack(track, true);
    LastTrack = uint16_t(track);
}

// The end of the disc is reached a second early (the tick's resolution); the device is left
// standing exactly at the end of the last track, where it counts as stopped rather than paused
// and where Play rewinds to the start of the disc.
void TPlaybackEngine::stopAtDiscEnd()
{
    m_cd.StopPlayback();
    const int count = CD->TrackCount();
    if (count == 0)
        return;
    const int length = CD->Tracks(count - 1).Length;
    // This must match the tests in UpdateTransportButtons and PlayCommand, which compare the
    // minutes and seconds with the track length. A last track 3 of 240 seconds gives track 3 at
    // 4:00.
    const uint32_t end = packTMSF(unsigned(count), unsigned(length / 60), unsigned(length % 60), 0);
    m_cd.MciCommand([end](CdDevice &d) { return d.seek(end); }, false);
}

void TPlaybackEngine::GoTrack(int track, bool forward)
{
    TakeChoice(ChooseTrack(track, forward, CurrentTrack));
}

// ---- Transport -----------------------------------------------------------------------------

void TPlaybackEngine::Stop()
{
    if (DiscUnavailable())
        return;
    // Stopping means a seek to the start of the current track, not the device's stop command, so
    // the next Play begins that track again.
    const uint32_t start = packTMSF(unsigned(CurrentTrack), 0, 0, 20);
    m_cd.MciCommand([start](CdDevice &d) { return d.seek(start); }, true);
}

void TPlaybackEngine::Play()
{
    if (DiscUnavailable())
        return;
    // Play during playback starts the current track again; otherwise it continues from where the
    // disc stands.
    if (deviceMode() == int(CdMode::Playing))
        m_cd.SeekToTrack(CurrentTrack);
    else
        PlayCommand();
}

void TPlaybackEngine::Pause()
{
    if (DiscUnavailable())
        return;
    // In each other usable mode the button resumes, so pressing it twice pauses and goes on.
    if (deviceMode() == int(CdMode::Playing))
        m_cd.MciCommand([](CdDevice &d) { return d.pause(); }, true);
    else
        PlayCommand();
}

void TPlaybackEngine::Previous()
{
    if (DiscUnavailable())
        return;
    // From second 4 of a track the first press returns to its start; up to second 3 it goes back
    // from this track.
    if (elapsedSeconds(CurrentPosition) > 3)
        m_cd.SeekToTrack(CurrentTrack);
    else
        GoTrack(CurrentTrack, false);
}

void TPlaybackEngine::Next()
{
    if (DiscUnavailable())
        return;
    GoTrack(CurrentTrack, true);
}

void TPlaybackEngine::EjectClose(bool shiftHeld)
{
    // DiscUnavailable would be the wrong test here: it is true for an open door and an empty
    // drive, where the button still has to work.
    if (!DeviceOpened || !CDDevice)
        return;
    // Shift sends the eject command even when the device already reports an open door.
    if (deviceMode() == int(CdMode::Open) && !shiftHeld) {
        ShowStatus(QStringLiteral("Closing ..."));
        TBusyCursor busy(*this);
        m_cd.MciCommand([](CdDevice &d) { return d.setDoorOpen(false); }, true);
    } else {
        ShowStatus(QStringLiteral("Ejecting ..."));
        TBusyCursor busy(*this);
        m_cd.MciCommand([](CdDevice &d) { return d.setDoorOpen(true); }, true);
    }
    RestoreTitle(false);
}

void TPlaybackEngine::PlayCommand()
{
    {
        TBusyCursor busy(*this);
        // Asked afresh because the position from the last tick may be out of date, and the rewind
        // test below needs the exact end.
        CurrentPosition = withoutFrames(devicePosition());
        const int count = CD->TrackCount();
        // Rewinds only when the disc stands exactly at the end of the last track, where
        // stopAtDiscEnd leaves it. With a last track of 240 seconds that is 4:00.
        if (Settings.Autorewind && count > 0 && int(tmsfTrack(CurrentPosition)) == count
            && elapsedSeconds(CurrentPosition) == CD->Tracks(count - 1).Length)
            m_cd.MciCommand([](CdDevice &d) { return d.rewind(); }, true);
        m_cd.MciCommand([](CdDevice &d) { return d.play(); }, true);
    }
    planAhead();
    if (Settings.MinimizeOnPlay) {
        if (Settings.MinimizeToTray)
            m_view.enterTrayMode();
        else
            m_view.minimizeApplication();
    }
}

// ---- Seeking -------------------------------------------------------------------------------

void TPlaybackEngine::BeginSeek(TSeekDirection direction)
{
    if (direction == TSeekDirection::None || SeekInProgress || DiscUnavailable())
        return;
    SeekInProgress = true;
    // From here until EndSeek only this copy moves; the ticks do not send the device any seek.
    SeekPosition = devicePosition();
    m_seekDirection = direction;
    SeekAcceleration = 100;
    m_seekHovered = true;
    m_seekTimer.start();
}

void TPlaybackEngine::setSeekButtonHovered(bool hovered)
{
    // Leaving the button stops only the timer: the seek stays in progress and goes on from the
    // same place when the pointer returns.
    m_seekHovered = hovered;
    if (!SeekInProgress)
        return;
    if (hovered && !m_seekTimer.isActive())
        m_seekTimer.start();
    else if (!hovered)
        m_seekTimer.stop();
}

void TPlaybackEngine::SeekTick()
{
    if (DiscUnavailable())
        return;
    const int track = int(tmsfTrack(SeekPosition));
    // Track 0 and numbers beyond the disc have no entry in CD, and the index below would be out of
    // range.
    if (track == 0 || track > CD->TrackCount())
        return;
    int second = CD->Tracks(track - 1).Start + elapsedSeconds(SeekPosition);
    int step = Settings.SeekDelta;
    if (Settings.Seeking) {
        // The acceleration is in hundredths of a second per tick. It starts at 100 and grows by 5:
        // the first tick moves 1 second, the 20th reaches 200 and moves 2, and from the 180th on
        // each moves 10.
        SeekAcceleration = std::min(SeekAcceleration + 5, 1000);
        step = SeekAcceleration / 100;
    }
    // Limited at 0 for seeking back; going forward, DiscSecondsToTMSF stops at the end of the last
    // track.
    second = std::max(m_seekDirection == TSeekDirection::Forward ? second + step : second - step, 0);
    SeekPosition = DiscSecondsToTMSF(second);
    UpdateTimeDisplay(SeekPosition);
}

void TPlaybackEngine::EndSeek(TSeekDirection direction)
{
    // Releasing the button of the other direction does not end this seek.
    if (!SeekInProgress || direction != m_seekDirection)
        return;
    // The hold always ends, so that the time display never stays frozen on a lost disc.
    SeekInProgress = false;
    m_seekTimer.stop();
    m_seekDirection = TSeekDirection::None;
    if (!DiscUnavailable())
        m_cd.SeekTo(SeekPosition);
}

// ---- Play modes ----------------------------------------------------------------------------

void TPlaybackEngine::ToggleShuffle()
{
    Settings.ShuffleMode = !Settings.ShuffleMode;
    announce(QStringLiteral("Shuffle mode is "), Settings.ShuffleMode);
    m_view.updateModeLamps();
    // What follows the current track depends on the play modes, so the plan is made again after
    // each mode change.
    planAhead();
}

void TPlaybackEngine::TogglePlaylist()
{
    Settings.PlaylistMode = !Settings.PlaylistMode;
    if (Settings.PlaylistMode) {
        PlaylistPos = 1;
        // An empty playlist opens the playlist page. The length is then read again, and if it is
        // still 0 the mode stays on but playlistActive remains false.
        if (CD->PlaylistLength() == 0)
            m_view.showDiscProperties(true);
        if (CD->PlaylistLength() > 0)
            m_cd.SeekToTrack(CD->Playlist(0) + 1);
    }
    announce(QStringLiteral("Playlist mode "), Settings.PlaylistMode);
    m_view.updateModeLamps();
    planAhead();
}

void TPlaybackEngine::ToggleRepeat()
{
    // Steps through off, repeat and repeat one and back to off. The clamp comes first, so a stored
    // 7 counts as 2 and leads to 0.
    Settings.RepeatMode = (std::clamp(Settings.RepeatMode, 0, 2) + 1) % 3;
    switch (Settings.RepeatMode) {
    case 1:
        announce(QStringLiteral("Repeat mode "), true);
        break;
    case 2:
        announce(QStringLiteral("Repeat 1 mode "), true);
        break;
    default:
        // Off is reached from repeat one, so the message names that mode.
        announce(QStringLiteral("Repeat 1 mode "), false);
        break;
    }
    m_view.updateModeLamps();
    planAhead();
}

void TPlaybackEngine::ToggleIntroscan()
{
    Settings.IntroscanMode = !Settings.IntroscanMode;
    announce(QStringLiteral("Introscan mode "), Settings.IntroscanMode);
    m_view.updateModeLamps();
    planAhead();
}

// ---- Remote commands -----------------------------------------------------------------------

// A play command from outside plays the disc in order: the playlist and intro scan switch off,
// each with its usual message.
void TPlaybackEngine::switchOffPlaylistAndIntroscan()
{
    if (Settings.PlaylistMode)
        TogglePlaylist();
    if (Settings.IntroscanMode)
        ToggleIntroscan();
}

void TPlaybackEngine::RemotePlayDisc()
{
    // Done before the disc test, so the modes go off even when no disc can be played.
    switchOffPlaylistAndIntroscan();
    if (DiscUnavailable())
        return;
    m_cd.SeekToTrack(1);
    // Play seeks to CurrentTrack when the disc is already playing, so a number left from before
    // would take it away from track 1 again.
    CurrentTrack = 1;
    Play();
}

void TPlaybackEngine::RemotePlayTrack(int track)
{
    switchOffPlaylistAndIntroscan();
    if (DiscUnavailable())
        return;
    m_cd.SeekToTrack(track);
    // Sent directly, because Play would seek to CurrentTrack during playback, and that may still
    // be the old track.
    m_cd.MciCommand([](CdDevice &d) { return d.play(); }, true);
    planAhead();
}

void TPlaybackEngine::RemoteStop()
{
    Stop();
}

// ---- Time display and titles ---------------------------------------------------------------

void TPlaybackEngine::UpdateTimeDisplay(uint32_t position)
{
    // CurrentTrack follows the shown position here, also during a held seek. A position with track
    // 0 is ignored and leaves the display unchanged.
    int track = int(tmsfTrack(position));
    if (track == 0)
        return;
    // A track beyond the disc shows as its last one; without any tracks it becomes 1.
    track = std::min(track, std::max(CD->TrackCount(), 1));
    CurrentTrack = uint16_t(track);

    const bool known = CD->Described && track <= CD->TrackCount();
    // The name is written only when the track changes, not at each second.
    if (track != m_shownTrack && known) {
        m_shownTrack = track;
        const QString &name = CD->Tracks(track - 1).Name;
        if (isMiniView())
            m_view.setCaption(CD->Artist + QStringLiteral(" - ") + name);
        SetPanelText(TTitlePanel::TrackTitle, name);
    }

    const int mode = std::clamp(int(Settings.TimeDisplayMode), 0, kTimeDisplayModeCount - 1);
    const int value = known ? TimeDisplayValue(*CD, mode, track, position) : 0;
    Display.Minutes = value / 60;
    Display.Seconds = value % 60;
    Display.Track = track;
    Display.TrackCount = CD->TrackCount();

    if (Settings.Minimized)
        m_view.setApplicationTitle(MinimizedTitle(mode, track, Display.Minutes, Display.Seconds));

    redraw();

    if (known) {
        double fraction = 0;
        if (Settings.GaugeShowsDisc) {
            // A length of 0 would divide by zero; the gauge then stays empty.
            if (CD->Length > 0)
                fraction = double(TMSFToDiscSeconds(position)) / CD->Length;
        } else if (const int length = CD->Tracks(track - 1).Length; length > 0) {
            fraction = double(elapsedSeconds(position)) / length;
        }
        m_view.setGauge(std::clamp(fraction, 0.0, 1.0), false);
        m_view.positionShown(position);
        UpdateTrayTip(position);
    }
}

void TPlaybackEngine::SetTimeDisplayMode(int mode, bool announceIt)
{
    mode = std::clamp(mode, 0, kTimeDisplayModeCount - 1);
    // Compared before the setting is overwritten, so applying the mode already in use refreshes
    // the marks without a message.
    const bool changed = mode != Settings.TimeDisplayMode;
    Settings.TimeDisplayMode = uint8_t(mode);
    m_view.setTimeModeMarks(mode);
    if (CD->Described)
        UpdateTimeDisplay(devicePosition());
    if (announceIt && changed)
        ShowStatus(TimeDisplayModeName(mode));
}

void TPlaybackEngine::StepTimeDisplayMode()
{
    // The remainder takes the last mode back to mode 0.
    SetTimeDisplayMode((std::clamp(int(Settings.TimeDisplayMode), 0, 5) + 1) % kTimeDisplayModeCount, true);
}

bool TPlaybackEngine::SetMainCaption(const QString &caption)
{
    // Kept in the mini view too, where it is not shown. The false result tells the caller to put
    // its own text in the caption.
    FullCaption = caption;
    if (isMiniView())
        return false;
    m_view.setCaption(caption);
    return true;
}

void TPlaybackEngine::ShowTrackName()
{
    if (!CD->Described || CurrentTrack < 1 || CurrentTrack > CD->TrackCount())
        return;
    const QString &name = CD->Tracks(CurrentTrack - 1).Name;
    SetPanelText(TTitlePanel::TrackTitle, name);
    if (isMiniView())
        m_view.setCaption(CD->Artist + QStringLiteral(" - ") + name);
    m_view.trackNameShown();
}

void TPlaybackEngine::UpdateTrayTip(uint32_t position)
{
    m_view.setTrayTip(TrayTipText(Settings.TrayTooltip.text(), *CD, position));
}

void TPlaybackEngine::RefreshDiscTitles()
{
    SetPanelText(TTitlePanel::DiscTitle, CD->Title);
    if (!SetMainCaption(DiscCaption(CD->Artist, deviceMode())))
        m_view.setCaption(QStringLiteral("Vadrel Studio"));
    m_view.discReloaded();
}

void TPlaybackEngine::ShowNoDisc()
{
    // A device that is not open has no mode worth naming, so the caption reports a hardware error,
    // also while the drive is being switched.
    const QString caption = DeviceOpened ? QStringLiteral("Vadrel Studio - ") + DeviceModeName(deviceMode())
                                         : QStringLiteral("Vadrel Studio - Hardware Error");
    FullCaption = caption;
    m_view.setCaption(caption);
    SetPanelText(TTitlePanel::DiscTitle,
        QStringLiteral("There is no CD in the drive ") + QChar::fromLatin1(Settings.DriveLetter) + QLatin1Char(':'));
    SetPanelText(TTitlePanel::TrackTitle, QStringLiteral("Insert an audio CD, please"));
    setTransportLamps(tlNone);
    // The default values draw dashes, and they have to be in place before the redraw below.
    Display = TDisplayValues {};
    BlinkActive = false;
    m_shownTrack = 0;
    redraw();
    // This makes the main tick load the next usable disc, and lets updateDriveIcon clear CD.
    CD->Described = false;
    m_view.discGone();
    CD->Artist.clear();
    m_view.setGauge(0, true);
    m_view.setApplicationTitle(QStringLiteral("Vadrel Studio"));
    UpdateTrayTip(0);
}

// ---- Status messages -----------------------------------------------------------------------

void TPlaybackEngine::ShowStatus(const QString &text)
{
    // Only the first of several overlapping messages saves the title; a later one would save the
    // earlier message and bring it back as the disc title.
    if (!StatusActive)
        SavedTitle = m_discTitle;
    m_discTitle = text;
    m_view.showPanelText(TTitlePanel::DiscTitle, text, false);
    StatusActive = true;
    // Two seconds in ticks of the current interval: at 100 ms that is 20 ticks. The lower limit of
    // 1 prevents a division by zero.
    StatusTicks = 2000 / std::max(m_mainTimer.interval(), 1);
}

void TPlaybackEngine::RestoreTitle(bool fade)
{
    if (!StatusActive)
        return;
    StatusActive = false;
    StatusTicks = 0;
    m_discTitle = SavedTitle;
    m_view.showPanelText(TTitlePanel::DiscTitle, SavedTitle, fade);
}

void TPlaybackEngine::SetPanelText(TTitlePanel panel, const QString &text)
{
    if (panel == TTitlePanel::DiscTitle) {
        // A disc title set during a status message waits in SavedTitle and appears when the
        // message ends. The track title is not affected.
        if (StatusActive) {
            SavedTitle = text;
            return;
        }
        m_discTitle = text;
    } else {
        m_trackTitle = text;
    }
    m_view.showPanelText(panel, text, false);
}

// ---- What the device operations show ------------------------------------------------------

void TPlaybackEngine::setBusyCursor(bool busy)
{
    m_view.setBusyCursor(busy);
}

void TPlaybackEngine::redrawDisplay(int trackCount, int currentTrack)
{
    Display.TrackCount = trackCount;
    Display.Track = currentTrack;
    redraw();
}

void TPlaybackEngine::markDiscPresent()
{
    DiscPresent = true;
}

void TPlaybackEngine::checkDriveMenuItem(char letter)
{
    m_view.checkDriveMenuItem(letter);
}

void TPlaybackEngine::updateDriveIcon()
{
    // A disc that is still described keeps its data; only one marked as gone is emptied.
    if (!CD->Described)
        CD->Clear();
    m_view.updateDriveStatus();
}

QString TPlaybackEngine::panelText(TTitlePanel panel) const
{
    // During a status message the disc title panel holds the message, so that is what is returned.
    return panel == TTitlePanel::DiscTitle ? m_discTitle : m_trackTitle;
}
