// What the playback engine needs of the main window: the narrow set of things it shows. The main
// window implements it; tests implement it with a recorder, so the engine runs without widgets.
#pragma once

#include <QString>
#include <cstdint>

enum class TTitlePanel { DiscTitle, TrackTitle };

// Lamps of the navigation buttons 1 to 3.
enum TTransportLamp : int {
    tlNone = 0,
    tlStop = 1 << 0,
    tlPlay = 1 << 1,
    tlPause = 1 << 2,
};

// The four values of the digital display; -2 draws dashes (no disc), -1 blanks.
struct TDisplayValues
{
    int Minutes = -2;
    int Seconds = -2;
    int Track = -2;
    int TrackCount = -2;
    bool operator==(const TDisplayValues &) const = default;
};

class TMainWindowView
{
public:
    virtual ~TMainWindowView() = default;

    // Shows a text in one of the two title panels. `fade` asks for the fading restore of the
    // disc title after a status message.
    virtual void showPanelText(TTitlePanel panel, const QString &text, bool fade) = 0;
    virtual void setCaption(const QString &caption) = 0;
    // The application's title on the taskbar (set while minimised).
    virtual void setApplicationTitle(const QString &title) = 0;
    // The display values or the blink state changed.
    virtual void redrawDisplay(const TDisplayValues &values, bool blinkActive, bool seekInProgress) = 0;

    virtual void updateClock() { }
    virtual void setTransportLamps(int lamps) { (void)lamps; }
    virtual void updateModeLamps() { }
    virtual void setGauge(double fraction, bool noDisc) { (void)fraction, (void)noDisc; }
    virtual void setTimeModeMarks(int mode) { (void)mode; }
    virtual void setTrayTip(const QString &text) { (void)text; }
    virtual void updateDriveStatus() { }
    virtual void checkDriveMenuItem(char letter) { (void)letter; }
    virtual void setBusyCursor(bool busy) { (void)busy; }
    // The disc properties window for the disc in the drive, on its first or its playlist page.
    virtual void showDiscProperties(bool playlistPage) { (void)playlistPage; }
    virtual void enterTrayMode() { }
    virtual void minimizeApplication() { }
    // The quick access windows, the tray pop-up and an open disc window follow the disc.
    virtual void discReloaded() { }
    virtual void discGone() { }
    virtual void positionShown(uint32_t position) { (void)position; }
    virtual void trackNameShown() { }
};
