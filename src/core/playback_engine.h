// The playback engine: the device plays from a position to the end of the disc by itself; the
// main tick polls it, notices discs arriving and leaving, keeps the display current and applies
// the play modes at track changes and at the end of the disc. It also holds the transport
// operations, seeking with held buttons, the play-mode switches, the status messages and the
// texts of the time display and captions. It reaches the window only through TMainWindowView.
#pragma once

#include <QObject>
#include <QString>
#include <QTimer>
#include <cstdint>
#include <functional>

#include "core/cd_operations.h"
#include "core/main_window_view.h"
#include "core/player_view.h"
#include "platform/cd_device.h"

enum class TSeekDirection { None, Backward, Forward };

// What GoTrack does, worked out before it is done: the engine tells the device ahead what
// follows the track heard now, and takes the choice's effects when the device gets there.
struct TTrackChoice
{
    enum class Action { Nothing, Play, Stop, StopAtDiscEnd };
    Action action = Action::Nothing;
    int track = 0; // for Play
    int playlistPos = 0; // PlaylistPos afterwards
    bool operator==(const TTrackChoice &) const = default;
};

class TPlaybackEngine : public QObject, public TPlayerView
{
    Q_OBJECT
public:
    static constexpr int kActiveTickMs = 450;
    static constexpr int kInactiveTickMs = 1000;
    static constexpr int kSeekTickMs = 16;

    TPlaybackEngine(TMainWindowView &view, MessageDialogs &messages, CdDriveSource drives, QObject *parent = nullptr);

    // The device operations, which show what they do through this engine.
    CdOperations &cd() { return m_cd; }

    // Reads the disc in the drive into CD (set by the program; the disc loader lives above core).
    std::function<void()> loadDisc;
    // Called after each main tick, for those who keep a picture of the player's state.
    std::function<void()> tickDone;

    // Timers. The main tick starts once the main window is built.
    void startMainTick();
    void stopTimers();
    void setApplicationActive(bool active);
    int mainTickInterval() const { return m_mainTimer.interval(); }
    void setMinimized(bool minimized);

    void MainTick();
    void SeekTick();

    void UpdateDiscInfo() override;
    void UpdateTransportButtons(uint32_t position);
    void OnPlayingPosition(uint32_t position);
    void GoTrack(int track, bool forward);
    // GoTrack's choice without its effects; repeat one plays `repeatTrack` again. Shuffle draws
    // from the program's generator.
    TTrackChoice ChooseTrack(int track, bool forward, int repeatTrack) const;
    void TakeChoice(const TTrackChoice &choice);

    // Transport; each does nothing without a reachable disc, except EjectClose.
    void Stop() override;
    void Play();
    void Pause();
    void Previous();
    void Next();
    void EjectClose(bool shiftHeld);
    void PlayCommand();

    // Seeking while Backward or Forward is held.
    void BeginSeek(TSeekDirection direction);
    void EndSeek(TSeekDirection direction);
    void setSeekButtonHovered(bool hovered);

    // Play-mode switches, each announced.
    void ToggleShuffle();
    void TogglePlaylist();
    void ToggleRepeat();
    void ToggleIntroscan();

    // Remote commands of a later launch (and of the player's own command line).
    void RemotePlayDisc();
    void RemotePlayTrack(int track);
    void RemoteStop();

    // Time display and titles.
    void UpdateTimeDisplay(uint32_t position) override;
    void SetTimeDisplayMode(int mode, bool announce);
    void StepTimeDisplayMode();
    bool SetMainCaption(const QString &caption);
    void ShowTrackName() override;
    void UpdateTrayTip(uint32_t position);
    void RefreshDiscTitles();
    void ShowNoDisc() override;

    // Status messages in the disc title panel: about two seconds, then the title fades back.
    void ShowStatus(const QString &text) override;
    void RestoreTitle(bool fade) override;
    void SetPanelText(TTitlePanel panel, const QString &text) override;
    QString panelText(TTitlePanel panel) const;

    // Engine state.
    bool DiscPresent = false;
    int LastMode = 3;
    uint32_t LastPosition = 0;
    uint32_t CurrentPosition = 0;
    bool SeekInProgress = false;
    uint32_t SeekPosition = 0;
    int SeekAcceleration = 100;
    bool BlinkActive = false;
    QString FullCaption;
    TDisplayValues Display;
    bool StatusActive = false;
    QString SavedTitle;
    int StatusTicks = 0;

    // The rest of what the device operations show, routed through the engine's own rules.
    void setBusyCursor(bool busy) override;
    void redrawDisplay(int trackCount, int currentTrack) override;
    void markDiscPresent() override;
    void checkDriveMenuItem(char letter) override;
    void updateDriveIcon() override;
    void playbackMoved() override;

    TSeekDirection seekDirection() const { return m_seekDirection; }
    bool seekTickRunning() const { return m_seekTimer.isActive(); }

private:
    // The main tick's work: the drive's state, disc changes, play modes, the display.
    void pollDrive();

    // Everything the choice at the end of a track depends on; a new key, a new choice.
    struct TChoiceKey
    {
        int track = 0;
        bool shuffle = false;
        bool playlist = false;
        int playlistPos = 0;
        size_t playlistHash = 0;
        int repeat = 0;
        int trackCount = 0;
        uint64_t boundaries = 0; // a new choice after every track end that was taken
        bool operator==(const TChoiceKey &) const = default;
    };
    TChoiceKey choiceKey(int track) const;
    void planAhead();
    // The same for a heard stretch and track already read from the device.
    void planAheadFor(const CdHeardStretch &heard, int track);
    void noticeHeardStretch();
    bool heardStretchIsPlanned(int track) const;

    bool playlistActive() const;
    bool isMiniView() const;
    int deviceMode() const;
    uint32_t devicePosition() const;
    void announce(const QString &text, bool on);
    void redraw();
    void setTransportLamps(int lamps);
    void stopAtDiscEnd();
    void switchOffPlaylistAndIntroscan();

    TMainWindowView &m_view;
    CdOperations m_cd;
    // Playing ahead: the choice for the end of the track heard now, the play-ahead the device was
    // given (serial 0: none) with the choice it carries, and what was taken of them.
    TChoiceKey m_choiceKey;
    bool m_choiceValid = false;
    TTrackChoice m_choice;
    CdPlayAhead m_given;
    TTrackChoice m_givenChoice;
    uint64_t m_boundaries = 0;
    uint64_t m_takenSerial = 0; // the last follow-up whose choice was taken
    uint64_t m_stopTakenSerial = 0; // the last stretch whose chosen stop was taken
    bool m_boundaryJustTaken = false;
    CdHeardStretch m_heard; // as the latest tick read it
    uint64_t m_playbackMoves = 0; // seeks and stops of the engine and of everyone else
    QTimer m_mainTimer;
    QTimer m_seekTimer;
    TSeekDirection m_seekDirection = TSeekDirection::None;
    bool m_seekHovered = true;
    int m_shownTrack = 0;
    int m_lamps = -1;
    QString m_discTitle;
    QString m_trackTitle;
};
