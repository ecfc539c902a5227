// The pictures of the main window's display and how they are drawn: the digital display, the mini
// display and the information picture (mode lamps, clock, drive icon, speakers, progress gauge),
// recoloured from their template colours. Drawing is incremental: a value is drawn only when it
// differs from its last-drawn copy. No widgets here; the panels show these pictures.
#pragma once

#include <QImage>
#include <QRect>
#include <QRgb>
#include <QTime>
#include <array>

#include "core/main_window_view.h"

// The display colours of the settings record as pixel colours.
struct TDisplayColors
{
    QRgb background = 0;
    QRgb active = 0;
    QRgb inactive = 0;
    static TDisplayColors fromSettings();
};

// TColor32 (red in the low byte) to a pixel colour.
QRgb rgbOfColor(uint32_t color);

// The lamp of a navigation button's picture, columns 5 to 35 and rows 5 to 23, both ends included.
inline constexpr QRect kNavLampArea { QPoint(5, 5), QPoint(35, 23) };
// In the lamp area only, the lamp's template colour becomes `color`.
void RecolorNavLamp(QImage &glyph, QRgb lamp, QRgb color);

// The digital display's picture as loaded: pure green becomes the active colour in the label
// areas and the inactive colour in the mode mark area, and nowhere else.
void RecolorDigitalTemplate(QImage &digital, const TDisplayColors &colors);

class TDisplayPictures
{
public:
    enum Picture : int { pDigital = 1, pMini = 2, pInfo = 4 };

    // Places of the information picture's parts (picture coordinates: the panel's minus 2, 2).
    static constexpr QPoint kLampPlaces[4] = { { 4, 2 }, { 4, 12 }, { 4, 22 }, { 4, 32 } };
    static constexpr QPoint kDriveIconPlace { 116, 2 };
    static constexpr QPoint kSpeakerPlaces[2] = { { 146, 3 }, { 162, 3 } };

    TDisplayPictures();

    // Loads every picture again in the current colours and resets the last-drawn copies (the
    // picture steps of the colour application); the caller then draws the state.
    void LoadPictures();
    void ResetDisplayCopies();
    void ResetClockCopies();

    // RedrawDisplay: switches the blink phase; during the dark phase of a blink the time shows
    // blanks. Returns the pictures that changed.
    int RedrawDisplay(const TDisplayValues &values, bool blinkActive, bool seekInProgress);
    // Draws the clock values that changed; the colon phase switches with the seconds.
    int UpdateClock(const QTime &now);
    int SetGauge(double fraction, bool noDisc);
    int SetGaugeDiscMark(bool on);
    int UpdateModeLamps(bool shuffle, bool playlist, int repeatMode, bool introscan);
    int SetTimeModeMarks(int mode);
    int SetDriveIconColor(QRgb color);
    int SetSpeakerLit(int channel, bool lit);

    const QImage &Digital() const { return m_digital; }
    const QImage &Mini() const { return m_mini; }
    const QImage &Info() const { return m_info; }
    const QImage &DigitSet(int set) const { return m_digitSets[size_t(set)]; }
    const QImage &Lamp(int index) const { return m_lampsUnlit[size_t(index)]; }

    bool BlinkPhase() const { return m_blinkPhase; }
    bool ColonPhase() const { return m_colonPhase; }
    int GaugeX() const { return m_gaugeX; }
    TDisplayValues DrawnValues() const { return m_drawn; }

private:
    void drawLamp(int index, bool lit, bool repeatOneUnlit);
    void drawSpeaker(int channel);
    void drawDriveIcon();
    void markArea(const QRect &area, bool lit);

    TDisplayColors m_colors;
    std::array<QImage, 4> m_digitSets;
    QImage m_digitalTemplate; // "DIGITALIMG" as drawn, in template colours
    QImage m_digital;
    QImage m_mini;
    QImage m_info;
    std::array<QImage, 4> m_lampTemplates;
    std::array<QImage, 4> m_lampsUnlit;
    QImage m_driveTemplate;
    QRgb m_driveColor = 0;
    std::array<QImage, 2> m_speakerTemplates;
    std::array<bool, 2> m_speakerLit { true, true };

    TDisplayValues m_drawn;
    bool m_blinkPhase = false;
    int m_hour = -1, m_minute = -1, m_second = -1;
    bool m_colonPhase = false;
    int m_gaugeX = -1;
    bool m_gaugeNoDisc = false;
    int m_gaugePercent = -3;
    bool m_gaugeDiscMark = false;
};
