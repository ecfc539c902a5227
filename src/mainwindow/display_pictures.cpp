// The display pictures.
#include "mainwindow/display_pictures.h"

#include <QPainter>
#include <climits>
#include <cmath>

#include "settings/color_schemes_image.h"
#include "settings/settings_record.h"
#include "toolkit/artwork.h"
#include "toolkit/digit_drawing.h"

namespace {

const QRgb kBlack = qRgb(0, 0, 0);
const QRgb kLit = qRgb(0, 255, 0);
const QRgb kUnlit = qRgb(0, 128, 0);

// A value no display value or clock value can take, so that the next draw always happens.
constexpr int kNoCopy = INT_MIN;

// Digital display places: right edge, top, digit set, places, gap, leading blanks.
struct Place
{
    int right, top, set, places, gap;
    bool blanks;
};
constexpr Place kDigitalMinutes { 43, 13, 3, 2, 2, true };
constexpr Place kDigitalSeconds { 77, 13, 3, 2, 2, false };
constexpr Place kDigitalTrack { 125, 17, 2, 3, 2, true };
constexpr Place kDigitalCount { 176, 17, 2, 3, 2, true };
constexpr Place kMiniMinutes { 19, 3, 1, 2, 1, true };
constexpr Place kMiniSeconds { 42, 3, 1, 2, 1, false };
constexpr Place kMiniTrack { 64, 7, 0, 3, 1, false };
constexpr Place kClockHour { 75, 3, 1, 2, 1, true };
constexpr Place kClockMinute { 99, 3, 1, 2, 1, false };
constexpr Place kPercent { 170, 25, 1, 3, 1, true };

// Ranges of pixels here include both ends: QRect(QPoint, QPoint) holds exactly them.
// The labels of the digital display ("Min", "Sec"; "Track", "Total"; "of") and its mode mark area.
const QRect kLabelAreas[3] = { QRect(QPoint(17, 3), QPoint(66, 9)), QRect(QPoint(90, 6), QPoint(162, 12)),
    QRect(QPoint(128, 23), QPoint(135, 29)) };
// Encloses the three marks below, so that one recolouring in this area reaches all of them.
const QRect kMarkArea(QPoint(4, 13), QPoint(11, 36));
// The mode marks of the digital display: T (total), bar (remaining), disc.
const QRect kMarkTotal(QPoint(4, 13), QPoint(10, 19));
const QRect kMarkRemaining(QPoint(4, 24), QPoint(11, 25));
const QRect kMarkDisc(QPoint(4, 29), QPoint(10, 35));

// A display picture as loaded: black becomes the display background.
QImage loadDisplayPicture(const QString &name, QRgb background)
{
    QImage img = To24Bit(LoadArtwork(name));
    ReplaceColor(img, kBlack, background);
    return img;
}

// Writes whole QRgb values, so the image must have 32 bits per pixel. The intersection with the
// image's rectangle keeps each write inside its lines.
void fillRect(QImage &img, const QRect &r, QRgb color)
{
    const QRect c = r & img.rect();
    for (int y = c.top(); y <= c.bottom(); ++y) {
        auto *line = reinterpret_cast<QRgb *>(img.scanLine(y));
        for (int x = c.left(); x <= c.right(); ++x)
            line[x] = color;
    }
}

void setPixel(QImage &img, int x, int y, QRgb color)
{
    if (img.valid(x, y))
        img.setPixel(x, y, color);
}

void blit(QImage &dst, QPoint at, const QImage &src, const QRect &part = QRect())
{
    QPainter p(&dst);
    // Source mode replaces the old pixels instead of blending with them, so nothing of an earlier
    // lamp or icon shines through. A null part means the whole source picture.
    p.setCompositionMode(QPainter::CompositionMode_Source);
    p.drawImage(at, src, part.isNull() ? src.rect() : part);
}

} // namespace

QRgb rgbOfColor(uint32_t c)
{
    // 0x00FF8000 gives red 0, green 128 and blue 255. The top byte is dropped, and qRgb() makes
    // the result opaque.
    return qRgb(int(c & 0xFF), int((c >> 8) & 0xFF), int((c >> 16) & 0xFF));
}

void RecolorNavLamp(QImage &glyph, QRgb lamp, QRgb color)
{
    ReplaceColorInRect(glyph, lamp, color, kNavLampArea);
}

void RecolorDigitalTemplate(QImage &digital, const TDisplayColors &colors)
{
    // The same template green ends in two colours, so the replacement has to go area by area and
    // not over the whole picture.
    for (const QRect &r : kLabelAreas)
        ReplaceColorInRect(digital, kLit, colors.active, r);
    ReplaceColorInRect(digital, kLit, colors.inactive, kMarkArea);
}

TDisplayColors TDisplayColors::fromSettings()
{
    TDisplayColors c;
    c.background = rgbOfColor(Settings.DisplayBackgroundColor);
    c.active = rgbOfColor(Settings.ActiveElementColor);
    c.inactive = rgbOfColor(Settings.InactiveElementColor);
    return c;
}

TDisplayPictures::TDisplayPictures()
{
    LoadPictures();
}

// Builds the canvases first and then draws the fixed parts and the icons on them; drawLamp() needs
// both m_info and m_mini to exist. What depends on the player's state is only reset here, so the
// digits and the gauge stay empty until the drawing methods are called.
void TDisplayPictures::LoadPictures()
{
    // A snapshot: the drawing methods use m_colors, so a colour changed in Settings reaches the
    // pictures only through another call of this method.
    m_colors = TDisplayColors::fromSettings();
    const QRgb bg = m_colors.background, on = m_colors.active, off = m_colors.inactive;

    // Digit sets.
    for (int s = 0; s < 4; ++s)
        m_digitSets[size_t(s)] = LoadDigitSet(s, bg, on, off);

    // Digital display: labels lit, mode marks unlit, the colon lit.
    m_digitalTemplate = To24Bit(LoadArtwork(QStringLiteral("DIGITALIMG")));
    // The artwork is loaded a second time because m_digitalTemplate must keep the template greens,
    // by which markArea() finds the mark pixels after this copy is recoloured.
    m_digital = loadDisplayPicture(QStringLiteral("DIGITALIMG"), bg);
    RecolorDigitalTemplate(m_digital, m_colors);
    // The unlit digit places are covered by the digits; give stray template pixels the unlit colour.
    ReplaceColor(m_digital, kUnlit, off);
    fillRect(m_digital, QRect(QPoint(45, 21), QPoint(46, 22)), on);
    fillRect(m_digital, QRect(QPoint(45, 28), QPoint(46, 29)), on);

    // Mini display: background, colon.
    m_mini = QImage(68, 33, QImage::Format_RGB32);
    m_mini.fill(bg);
    fillRect(m_mini, QRect(QPoint(22, 6), QPoint(23, 7)), on);
    fillRect(m_mini, QRect(QPoint(22, 11), QPoint(23, 12)), on);

    // Information picture: percent sign, the gauge's disc mark and frame.
    m_info = QImage(181, 42, QImage::Format_RGB32);
    m_info.fill(bg);
    // The stroke of the percent sign, rising from (172, 37) to (176, 33); the two squares after it
    // are the dots.
    for (int i = 0; i < 5; ++i)
        setPixel(m_info, 172 + i, 37 - i, on);
    fillRect(m_info, QRect(QPoint(172, 33), QPoint(173, 34)), on);
    fillRect(m_info, QRect(QPoint(175, 36), QPoint(176, 37)), on);
    // The field is first set to the opposite value, because SetGaugeDiscMark() draws nothing when
    // the state is unchanged, and m_info has just been cleared.
    m_gaugeDiscMark = !Settings.GaugeShowsDisc;
    SetGaugeDiscMark(Settings.GaugeShowsDisc);
    // The frame's lines are columns 60 and 145 and rows 25 and 37. SetGauge() paints only columns
    // 62 to 144 and rows 27 to 35, so it never touches them.
    QRect frame(QPoint(60, 25), QPoint(145, 37));
    fillRect(m_info, QRect(frame.topLeft(), QPoint(frame.right(), frame.top())), on);
    fillRect(m_info, QRect(QPoint(frame.left(), frame.bottom()), frame.bottomRight()), on);
    fillRect(m_info, QRect(frame.topLeft(), QPoint(frame.left(), frame.bottom())), on);
    fillRect(m_info, QRect(QPoint(frame.right(), frame.top()), frame.bottomRight()), on);

    // Mode lamps, unlit until UpdateModeLamps.
    const char *lamps[4] = { "SHUFFLE", "PLAYLIST", "REPEAT", "INTROSC" };
    for (int i = 0; i < 4; ++i) {
        m_lampTemplates[size_t(i)] = loadDisplayPicture(QLatin1String(lamps[i]), bg);
        // The unlit picture is a separate copy, as drawLamp() needs the template with its green
        // pixels each time it chooses a colour.
        m_lampsUnlit[size_t(i)] = m_lampTemplates[size_t(i)];
        ReplaceColor(m_lampsUnlit[size_t(i)], kLit, off);
        drawLamp(i, false, false);
    }

    m_driveTemplate = loadDisplayPicture(QStringLiteral("CD"), bg);
    // Zero means that no colour has been set yet. Any colour already held survives a reload, so
    // the icon is drawn in it again.
    if (m_driveColor == 0)
        m_driveColor = off;
    drawDriveIcon();

    m_speakerTemplates[0] = loadDisplayPicture(QStringLiteral("LEFTSP"), bg);
    m_speakerTemplates[1] = loadDisplayPicture(QStringLiteral("RIGHTSP"), bg);
    drawSpeaker(0);
    drawSpeaker(1);

    // Values SetGauge() does not produce: its x runs from 62 to 145, and its percent is -2 or 0 to
    // 100. The next call therefore draws, whatever it is given.
    m_gaugeX = -1;
    m_gaugePercent = -3;
    // The fresh canvases hold no digits, so the copies must be forgotten too; otherwise an
    // unchanged value would be skipped and stay missing.
    ResetDisplayCopies();
    ResetClockCopies();
}

void TDisplayPictures::ResetDisplayCopies()
{
    m_drawn = TDisplayValues { kNoCopy, kNoCopy, kNoCopy, kNoCopy };
}

void TDisplayPictures::ResetClockCopies()
{
    // -1 would not do as the mark, since an invalid QTime returns -1 for its hour, minute and
    // second.
    m_hour = m_minute = m_second = kNoCopy;
}

int TDisplayPictures::RedrawDisplay(const TDisplayValues &v, bool blinkActive, bool seekInProgress)
{
    // The phase flips on every call, even when nothing blinks, so the blink rate follows the rate
    // of the calls.
    m_blinkPhase = !m_blinkPhase;
    auto draw = [this](QImage &canvas, const Place &at, int value) {
        DrawNumber(canvas, m_digitSets[size_t(at.set)], value, at.right, at.top, at.places, at.gap, at.blanks);
    };
    if (blinkActive && !seekInProgress && m_blinkPhase) {
        draw(m_digital, kDigitalMinutes, -1);
        draw(m_digital, kDigitalSeconds, -1);
        draw(m_mini, kMiniMinutes, -1);
        draw(m_mini, kMiniSeconds, -1);
        // With the time's copies forgotten, the next call outside the dark phase draws minutes and
        // seconds again even if they are the same. A new track or track count is not drawn in this
        // phase; its copy stays old, so the comparison below still finds it later.
        m_drawn.Minutes = m_drawn.Seconds = kNoCopy;
        return pDigital | pMini;
    }
    // Collects the changed pictures as bits. From 3:59 to 4:00 both time parts are drawn and the
    // result is pDigital | pMini, which is 3; a new track count alone gives 1, because the mini
    // display has no place for it.
    int changed = 0;
    if (v.Minutes != m_drawn.Minutes) {
        draw(m_digital, kDigitalMinutes, v.Minutes);
        draw(m_mini, kMiniMinutes, v.Minutes);
        m_drawn.Minutes = v.Minutes;
        changed |= pDigital | pMini;
    }
    if (v.Seconds != m_drawn.Seconds) {
        draw(m_digital, kDigitalSeconds, v.Seconds);
        draw(m_mini, kMiniSeconds, v.Seconds);
        m_drawn.Seconds = v.Seconds;
        changed |= pDigital | pMini;
    }
    if (v.Track != m_drawn.Track) {
        draw(m_digital, kDigitalTrack, v.Track);
        draw(m_mini, kMiniTrack, v.Track);
        m_drawn.Track = v.Track;
        changed |= pDigital | pMini;
    }
    if (v.TrackCount != m_drawn.TrackCount) {
        draw(m_digital, kDigitalCount, v.TrackCount);
        m_drawn.TrackCount = v.TrackCount;
        changed |= pDigital;
    }
    return changed;
}

int TDisplayPictures::UpdateClock(const QTime &now)
{
    int changed = 0;
    auto draw = [this](const Place &at, int value) {
        DrawNumber(m_info, m_digitSets[size_t(at.set)], value, at.right, at.top, at.places, at.gap, at.blanks);
    };
    if (now.hour() != m_hour) {
        m_hour = now.hour();
        draw(kClockHour, m_hour);
        changed = pInfo;
    }
    if (now.minute() != m_minute) {
        m_minute = now.minute();
        draw(kClockMinute, m_minute);
        changed = pInfo;
    }
    if (now.second() != m_second) {
        m_second = now.second();
        // The phase flips once for each change of second seen here, not on every call, so several
        // calls within one second do not make the colon flicker.
        m_colonPhase = !m_colonPhase;
        // In seconds 0 to 29 the upper dot blinks and the lower one is steady; from 30 to 59 they
        // change roles.
        const bool upperBlinks = m_second < 30;
        const QRect upper(QPoint(79, 6), QPoint(80, 7));
        const QRect lower(QPoint(79, 11), QPoint(80, 12));
        const QRgb blinking = m_colonPhase ? m_colors.active : m_colors.background;
        fillRect(m_info, upperBlinks ? upper : lower, blinking);
        // The steady dot is painted each time as well: when the roles change, the dot that blinked
        // until then may have been left dark.
        fillRect(m_info, upperBlinks ? lower : upper, m_colors.active);
        changed = pInfo;
    }
    return changed;
}

int TDisplayPictures::SetGauge(double fraction, bool noDisc)
{
    fraction = std::clamp(fraction, 0.0, 1.0);
    // x is the first column after the lit bar. For 0.5 the sum is 103.5, which the default
    // rounding to even makes 104, so columns 62 to 103 are lit and 104 to 144 are not.
    const int x = int(std::nearbyint(fraction * 83 + 62));
    // -2 is outside 0 to 100, so a missing disc counts as a change even when the bar stays at the
    // same column.
    const int percent = noDisc ? -2 : int(std::nearbyint(fraction * 100));
    // Both are compared, because the percentage has 101 steps and the bar only 84 positions: the
    // number can change while the bar stands still.
    if (x == m_gaugeX && percent == m_gaugePercent)
        return 0;
    m_gaugeX = x;
    m_gaugePercent = percent;
    m_gaugeNoDisc = noDisc;
    fillRect(m_info, QRect(QPoint(62, 27), QPoint(x - 1, 35)), m_colors.active);
    fillRect(m_info, QRect(QPoint(x, 27), QPoint(144, 35)), m_colors.background);
    DrawNumber(m_info, m_digitSets[size_t(kPercent.set)], percent, kPercent.right, kPercent.top, kPercent.places,
        kPercent.gap, kPercent.blanks);
    return pInfo;
}

int TDisplayPictures::SetGaugeDiscMark(bool on)
{
    if (on == m_gaugeDiscMark)
        return 0;
    m_gaugeDiscMark = on;
    const QRgb c = on ? m_colors.active : m_colors.inactive;
    // A block of 3 by 5 pixels and one of 5 by 3 overlap to a disc without corners; the single
    // background pixel at its centre is the hole.
    fillRect(m_info, QRect(QPoint(173, 25), QPoint(175, 29)), c);
    fillRect(m_info, QRect(QPoint(172, 26), QPoint(176, 28)), c);
    setPixel(m_info, 174, 27, m_colors.background);
    return pInfo;
}

void TDisplayPictures::drawLamp(int index, bool lit, bool repeatOneUnlit)
{
    // Starts from a copy of the template each time. A lamp already drawn has lost its green and
    // could not be recoloured reliably.
    QImage lamp = m_lampTemplates[size_t(index)];
    ReplaceColor(lamp, kLit, lit ? m_colors.active : m_colors.inactive);
    if (repeatOneUnlit) {
        // The "1" inside the repeat symbol, from the template, in the unlit colour.
        const QImage &t = m_lampTemplates[size_t(index)];
        // The test reads the template, since the green in the lamp copy has just been replaced.
        // Only green pixels in columns 4 to 5 and rows 2 to 4 change.
        for (int y = 2; y <= 4; ++y)
            for (int x = 4; x <= 5; ++x)
                if (t.valid(x, y) && PixelColor(t, x, y) == kLit)
                    lamp.setPixel(x, y, m_colors.inactive);
    }
    blit(m_info, kLampPlaces[index], lamp);
    // On the mini display the lamps stand in a row at x 4, 22, 38 and 54, each cut to 11 by 8
    // pixels. The last one ends at column 64 of a picture 68 wide.
    blit(m_mini, QPoint(4 + (index == 0 ? 0 : 18 + (index - 1) * 16), 22), lamp, QRect(0, 0, 11, 8));
}

int TDisplayPictures::UpdateModeLamps(bool shuffle, bool playlist, int repeatMode, bool introscan)
{
    drawLamp(0, shuffle, false);
    drawLamp(1, playlist, false);
    // Mode 0 leaves the symbol unlit, mode 1 lights it except for the "1", and higher modes light
    // all of it.
    drawLamp(2, repeatMode > 0, repeatMode == 1);
    drawLamp(3, introscan, false);
    return pInfo | pMini;
}

void TDisplayPictures::markArea(const QRect &area, bool lit)
{
    const QRgb c = lit ? m_colors.active : m_colors.inactive;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x) {
            // The template decides which pixels belong to a mark. The colours in m_digital cannot,
            // because the user's active, inactive and background colours may be equal.
            const QRgb t = PixelColor(m_digitalTemplate, x, y);
            if (t == kLit || t == kUnlit)
                m_digital.setPixel(x, y, c);
        }
}

int TDisplayPictures::SetTimeModeMarks(int mode)
{
    // Mode 1 lights the bar, 2 the T, 3 the disc, 4 disc and bar, 5 disc and T; any other mode
    // lights none. All three are painted each time, so the marks of the previous mode go out.
    markArea(kMarkTotal, mode == 2 || mode == 5);
    markArea(kMarkRemaining, mode == 1 || mode == 4);
    markArea(kMarkDisc, mode >= 3 && mode <= 5);
    return pDigital;
}

void TDisplayPictures::drawDriveIcon()
{
    QImage icon = m_driveTemplate;
    // The colour of the top left pixel is the one replaced. It is read from a fresh template copy,
    // because after a recolouring that pixel could match other parts of the icon. A null picture
    // has no such pixel.
    if (!icon.isNull())
        ReplaceColor(icon, PixelColor(icon, 0, 0), m_driveColor);
    blit(m_info, kDriveIconPlace, icon);
}

int TDisplayPictures::SetDriveIconColor(QRgb color)
{
    // The alpha bits keep the stored colour from ever being 0, which LoadPictures() takes as not
    // yet set.
    m_driveColor = color | 0xFF000000u;
    drawDriveIcon();
    return pInfo;
}

void TDisplayPictures::drawSpeaker(int channel)
{
    QImage icon = m_speakerTemplates[size_t(channel)];
    ReplaceColor(icon, kLit, m_speakerLit[size_t(channel)] ? m_colors.active : m_colors.inactive);
    blit(m_info, kSpeakerPlaces[channel], icon);
}

int TDisplayPictures::SetSpeakerLit(int channel, bool lit)
{
    // The channel indexes arrays of two, so any other number is refused and reported as no change.
    if (channel < 0 || channel > 1)
        return 0;
    m_speakerLit[size_t(channel)] = lit;
    drawSpeaker(channel);
    return pInfo;
}
