// Visualisation window artwork: the read-out panels, the status lights, the control panel's
// slider pictures and the equaliser scales. Display pictures are black with dark green (unlit) and
// pure green (lit) parts, which the window recolours to the display colours. Slider tracks run from
// black to pure green, the two ends the window blends between; their thumbs are drawn whole
// (pure red, the key the window gives them, is not used in them).
#include "toolkit/artwork.h"

#include "toolkit/artwork_paint.h"
#include "vis/vis_colors.h"

#include <cmath>

namespace {

// A percent sign in the small font's 5 rows.
const char *const kPercent[] = { "#..#", "...#", "..#.", ".#..", "#..#" };

// The sampling format read-out: where the window draws the rate and the width, and the two marks
// of mono and stereo that it lights.
void drawSamplingPanel(QImage &img)
{
    drawPixelText(img, 38, 15, QStringLiteral("KHZ"), kTplUnlit);
    drawPixelText(img, 105, 15, QStringLiteral("BIT"), kTplUnlit);
    frameBox(img, 124, 3, 158, 20, kTplUnlit);
    drawPixelText(img, 130, 9, QStringLiteral("MONO"), kTplUnlit);
    frameBox(img, 162, 3, 199, 20, kTplUnlit);
    drawPixelText(img, 166, 9, QStringLiteral("STEREO"), kTplUnlit);
}

// A bar of eleven lines over x0..x0+6, unlit: line 0 at y 21, line 1 at y 20, each further one
// two pixels higher, line 10 at y 2.
void drawLoadBar(QImage &img, int x0)
{
    for (int i = 0; i <= 10; ++i)
        hLine(img, x0, x0 + 6, i == 0 ? 21 : 22 - 2 * i, kTplUnlit);
}

// A slider track: a groove from black to pure green along the track, ticks at both ends.
QImage horizontalTrack(int length, int offset, bool centreMark)
{
    QImage img = blankImage(length + 2 * offset, 9, kTplBlack);
    hLine(img, offset, offset + length - 1, 4, kTplLit);
    vLine(img, offset, 2, 6, kTplLit);
    vLine(img, offset + length - 1, 2, 6, kTplLit);
    if (centreMark)
        vLine(img, offset + (length - 1) / 2, 1, 7, kTplLit);
    return img;
}

} // namespace

QImage artVssPnl1()
{
    QImage img = blankImage(202, 24, kTplBlack);
    drawSamplingPanel(img);
    return img;
}

QImage artVssPnl2()
{
    QImage img = blankImage(153, 24, kTplBlack);
    // The frame rate: its bar, the whole and the tenth (a point between them), "FPS".
    drawLoadBar(img, 2);
    fillBox(img, 37, 20, 38, 21, kTplLit);
    drawPixelText(img, 55, 15, QStringLiteral("FPS"), kTplUnlit);
    // The processor load: its bar, three places, a percent sign.
    drawLoadBar(img, 85);
    drawPattern(img, 134, 15, kPercent, 5, kTplUnlit);
    return img;
}

QImage artVssStatusFlag()
{
    // Frame 0: an unlit lamp; frames 1 to 4: lit, its glow turning round.
    QImage img = blankImage(100, 20, kTplBlack);
    for (int f = 0; f < 5; ++f) {
        const int x0 = f * 20;
        for (int y = 0; y < 20; ++y)
            for (int x = 0; x < 20; ++x) {
                const int dx = x * 2 - 19, dy = y * 2 - 19;
                const int d2 = dx * dx + dy * dy;
                if (d2 > 14 * 14)
                    continue;
                if (f == 0) {
                    setPx(img, x0 + x, y, d2 > 12 * 12 ? kTplUnlit : (d2 > 6 * 6 ? kTplBlack : kTplUnlit));
                    continue;
                }
                // Lit: a full disc with a dark spot running round its rim.
                const int spotX = f == 1 ? 10 : (f == 3 ? -10 : 0), spotY = f == 2 ? 10 : (f == 4 ? -10 : 0);
                const int sx = dx - spotX, sy = dy - spotY;
                setPx(img, x0 + x, y, sx * sx + sy * sy < 5 * 5 ? kTplUnlit : kTplLit);
            }
    }
    return img;
}

QImage artVssTopB()
{
    // The page selector's track in the caption strip: four stops.
    QImage img = blankImage(44, 9, kTplUnlit);
    hLine(img, 5, 38, 4, kTplLit);
    for (int k = 0; k < 4; ++k)
        vLine(img, 5 + k * 11, 2, 6, kTplLit);
    return img;
}

QImage artVssTopT()
{
    // On the track's own dark green, which the slider takes as the thumb's transparent colour.
    QImage img = blankImage(9, 9, kTplUnlit);
    for (int y = 0; y < 9; ++y)
        for (int x = 0; x < 9; ++x) {
            const int dx = x - 4, dy = y - 4;
            if (dx * dx + dy * dy <= 16)
                setPx(img, x, y, dx * dx + dy * dy <= 4 ? kTplUnlit : kTplLit);
        }
    return img;
}

QImage artVssH1B()
{
    return horizontalTrack(107, 3, false);
}

QImage artVssH2B()
{
    return horizontalTrack(107, 3, true);
}

QImage artVssH3B()
{
    // The colour sliders: the hue circle along the track, one colour per step, over black.
    QImage img = blankImage(95, 9, kTplBlack);
    for (int x = 3; x <= 91; ++x) {
        const int index = int(std::lround(double(x - 3) * (kVisColorCount - 1) / 88.0));
        const QRgb c = VisColorTable[size_t(index)] | 0xFF000000u;
        vLine(img, x, 2, 6, c);
    }
    return img;
}

QImage artVssHT()
{
    QImage img = blankImage(7, 9, kTplBlack);
    fillBox(img, 0, 0, 6, 8, kTplLit);
    fillBox(img, 1, 1, 5, 7, kTplBlack);
    vLine(img, 3, 2, 6, kTplLit);
    return img;
}

QImage artVssV1B()
{
    QImage img = blankImage(9, 70, kTplBlack);
    vLine(img, 4, 3, 66, kTplLit);
    hLine(img, 2, 6, 3, kTplLit);
    hLine(img, 1, 7, 3 + 63 / 2, kTplLit);
    hLine(img, 2, 6, 66, kTplLit);
    return img;
}

QImage artVssVT()
{
    QImage img = blankImage(9, 7, kTplBlack);
    fillBox(img, 0, 0, 8, 6, kTplLit);
    fillBox(img, 1, 1, 7, 5, kTplBlack);
    hLine(img, 2, 6, 3, kTplLit);
    return img;
}

QImage artVssEqScale(bool left)
{
    // Beside the equaliser's 64-pixel tracks (rows 3 to 66 of the slider): on the left "+20" at the
    // top, "0DB" at the middle and "-20" at the bottom with their ticks; on the right the ticks.
    const int rows[] = { 3, 34, 66 };
    if (!left) {
        QImage img = blankImage(6, 70, kTplBlack);
        for (int y : rows)
            hLine(img, 0, 3, y, kTplLit);
        return img;
    }
    QImage img = blankImage(20, 70, kTplBlack);
    static const char *const plus[] = { "...", ".#.", "###", ".#.", "..." };
    for (int y : rows)
        hLine(img, 17, 19, y, kTplLit);
    drawPattern(img, 0, 3, plus, 5, kTplLit);
    drawPixelText(img, 4, 3, QStringLiteral("20"), kTplLit);
    drawPixelText(img, 1, 32, QStringLiteral("0DB"), kTplLit);
    drawPixelText(img, 0, 62, QStringLiteral("-20"), kTplLit);
    return img;
}
