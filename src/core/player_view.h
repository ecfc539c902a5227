// What the CD device operations and the disc loader need of the player: a narrow view that the
// playback engine implements (it is the one that shows things in the main window), handed to
// them when they are made. Tests give them a recorder or the null view, so logic runs without
// windows.
#pragma once

#include <QString>
#include <cstdint>

#include "core/main_window_view.h"

class TPlayerView
{
public:
    virtual ~TPlayerView() = default;

    // A two-second message in the disc title panel.
    virtual void ShowStatus(const QString &text) = 0;
    // The normal disc title again; `fade` fades it in, otherwise it is there at once.
    virtual void RestoreTitle(bool fade) = 0;
    virtual void SetPanelText(TTitlePanel panel, const QString &text) = 0;
    // The empty-drive state.
    virtual void ShowNoDisc() = 0;
    // The hourglass cursor on or off; calls pair up and nest.
    virtual void setBusyCursor(bool busy) = 0;
    // The digital display with a new track count and current track.
    virtual void redrawDisplay(int trackCount, int currentTrack) = 0;
    // Reads and shows the disc (loads CD when it is not Described).
    virtual void UpdateDiscInfo() = 0;
    // Shows the time of a TMSF position.
    virtual void UpdateTimeDisplay(uint32_t position) = 0;
    // Shows the current track's name.
    virtual void ShowTrackName() = 0;
    // The main tick's "a disc was reachable" flag (DiscPresent) goes on.
    virtual void markDiscPresent() = 0;
    // The Stop command of the transport (before a drive change).
    virtual void Stop() = 0;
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
    void ShowStatus(const QString &) override { }
    void RestoreTitle(bool) override { }
    void SetPanelText(TTitlePanel, const QString &) override { }
    void ShowNoDisc() override { }
    void setBusyCursor(bool) override { }
    void redrawDisplay(int, int) override { }
    void UpdateDiscInfo() override { }
    void UpdateTimeDisplay(uint32_t) override { }
    void ShowTrackName() override { }
    void markDiscPresent() override { }
    void Stop() override { }
    void checkDriveMenuItem(char) override { }
    void updateDriveIcon() override { }
};

// The hourglass cursor for a scope: restored however the scope is left.
class TBusyCursor
{
public:
    explicit TBusyCursor(TPlayerView &view)
        : m_view(view)
    {
        m_view.setBusyCursor(true);
    }
    ~TBusyCursor() { m_view.setBusyCursor(false); }
    TBusyCursor(const TBusyCursor &) = delete;
    TBusyCursor &operator=(const TBusyCursor &) = delete;

private:
    TPlayerView &m_view;
};
