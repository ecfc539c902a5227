// What the CD device operations need of the main window: a narrow view that the main window
// (or the playback engine on its behalf) implements. The operations reach it through PlayerView();
// until a view is installed it is a null view that shows nothing, so logic and tests run
// without windows.
#pragma once

#include <QString>
#include <cstdint>

class TPlayerView
{
public:
    virtual ~TPlayerView() = default;

    // A two-second message in the disc title panel (ShowStatus).
    virtual void showStatus(const QString &text) = 0;
    // The normal disc title at once, without fading (after a seek).
    virtual void restoreTitle() = 0;
    virtual void setDiscTitleText(const QString &text) = 0;
    virtual void setTrackTitleText(const QString &text) = 0;
    // The empty-drive state (ShowNoDisc).
    virtual void showNoDisc() = 0;
    // The hourglass cursor on or off; calls pair up and nest.
    virtual void setBusyCursor(bool busy) = 0;
    // The digital display with a new track count and current track.
    virtual void redrawDisplay(int trackCount, int currentTrack) = 0;
    // Reads and shows the disc (UpdateDiscInfo: loads CD when it is not Described).
    virtual void updateDiscInfo() = 0;
    // Shows the time of a TMSF position (UpdateTimeDisplay).
    virtual void updateTimeDisplay(uint32_t position) = 0;
    // Shows the current track's name (ShowTrackName).
    virtual void showCurrentTrackName() = 0;
    // The main tick's "a disc was reachable" flag (DiscPresent) goes on.
    virtual void markDiscPresent() = 0;
    // The Stop command of the transport (before a drive change).
    virtual void pressStop() = 0;
    // The drive menu checks the item of this letter.
    virtual void checkDriveMenuItem(char letter) = 0;
    // The drive icon and its hint follow the disc (UpdateDriveStatus).
    virtual void updateDriveIcon() = 0;
    // Playback was started, moved or stopped: the engine tells the device at once what is to
    // follow the track now heard.
    virtual void playbackMoved() { }
};

class TNullPlayerView : public TPlayerView
{
public:
    void showStatus(const QString &) override { }
    void restoreTitle() override { }
    void setDiscTitleText(const QString &) override { }
    void setTrackTitleText(const QString &) override { }
    void showNoDisc() override { }
    void setBusyCursor(bool) override { }
    void redrawDisplay(int, int) override { }
    void updateDiscInfo() override { }
    void updateTimeDisplay(uint32_t) override { }
    void showCurrentTrackName() override { }
    void markDiscPresent() override { }
    void pressStop() override { }
    void checkDriveMenuItem(char) override { }
    void updateDriveIcon() override { }
};

// The installed view (the main window's), or a null view. The installer keeps it alive and
// installs nullptr before destroying it.
TPlayerView &PlayerView();
void SetPlayerView(TPlayerView *view);

// The hourglass cursor for a scope: restored however the scope is left.
class TBusyCursor
{
public:
    TBusyCursor() { PlayerView().setBusyCursor(true); }
    ~TBusyCursor() { PlayerView().setBusyCursor(false); }
    TBusyCursor(const TBusyCursor &) = delete;
    TBusyCursor &operator=(const TBusyCursor &) = delete;
};
