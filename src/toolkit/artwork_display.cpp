// Display artwork: digit sets, the digital display background, mode lamps, drive and speaker icons,
// the fader pictures and the hint logo. Only template colours where the colour code replaces them.
#include "toolkit/artwork.h"

#include <cmath>

#include "toolkit/artwork_paint.h"

namespace {

// Seven-segment glyphs. Segments are hexagons along the glyph's edges and middle; a pixel belongs
// to a segment when most of it lies inside (4 x 4 samples), which keeps clean pixel shapes.
struct SegmentGeometry
{
    double w, h, t, gap;
};

bool insideHex(double px, double py, double x0, double y0, double x1, double y1, double ht)
{
    // A segment from (x0, y0) to (x1, y1), axis-aligned, half thickness ht, pointed ends.
    if (y0 == y1) {
        if (px < x0 || px > x1)
            return false;
        const double tip = std::min(px - x0, x1 - px);
        return std::abs(py - y0) <= std::min(ht, tip);
    }
    if (py < y0 || py > y1)
        return false;
    const double tip = std::min(py - y0, y1 - py);
    return std::abs(px - x0) <= std::min(ht, tip);
}

// Segment order a b c d e f g (top, upper right, lower right, bottom, lower left, upper left, middle).
int segmentAt(const SegmentGeometry &g, int x, int y)
{
    const double ht = g.t / 2;
    const double l = ht, r = g.w - ht, top = ht, bot = g.h - ht, mid = g.h / 2;
    const double gp = g.gap;
    const double segs[7][4] = {
        { l + gp, top, r - gp, top },
        { r, top + gp, r, mid - gp },
        { r, mid + gp, r, bot - gp },
        { l + gp, bot, r - gp, bot },
        { l, mid + gp, l, bot - gp },
        { l, top + gp, l, mid - gp },
        { l + gp, mid, r - gp, mid },
    };
    for (int s = 0; s < 7; ++s) {
        int hits = 0;
        for (int sy = 0; sy < 4; ++sy)
            for (int sx = 0; sx < 4; ++sx)
                if (insideHex(
                        x + (sx + 0.5) / 4, y + (sy + 0.5) / 4, segs[s][0], segs[s][1], segs[s][2], segs[s][3], ht))
                    ++hits;
        if (hits >= 8)
            return s;
    }
    return -1;
}

// Lit segments of the digits 0-9, blank and dash, as bit masks of a..g.
constexpr int kDigitSegments[12] = { 0x3F, 0x06, 0x5B, 0x4F, 0x66, 0x6D, 0x7D, 0x07, 0x7F, 0x6F, 0x00, 0x40 };

void drawSegmentGlyph(QImage &img, int x0, int y0, const SegmentGeometry &g, int mask, bool showUnlit = true)
{
    for (int y = 0; y < int(g.h); ++y)
        for (int x = 0; x < int(g.w); ++x) {
            const int s = segmentAt(g, x, y);
            if (s < 0)
                continue;
            if (mask & (1 << s))
                setPx(img, x0 + x, y0 + y, kTplLit);
            else if (showUnlit)
                setPx(img, x0 + x, y0 + y, kTplUnlit);
        }
}

SegmentGeometry geometryOfSet(int set)
{
    switch (set) {
    case 0:
        return { 5, 9, 1, 0.4 };
    case 1:
        return { 7, 13, 1, 0.45 };
    case 2:
        return { 11, 20, 2, 0.55 };
    default:
        return { 13, 24, 2, 0.55 };
    }
}

QImage digitSet(int set)
{
    const SegmentGeometry g = geometryOfSet(set);
    QImage img = blankImage(int(g.w) * 12, int(g.h), kTplBlack);
    for (int i = 0; i < 12; ++i)
        drawSegmentGlyph(img, i * int(g.w), 0, g, kDigitSegments[i]);
    return img;
}

} // namespace

QImage artDigitSet0()
{
    return digitSet(0);
}
QImage artDigitSet1()
{
    return digitSet(1);
}
QImage artDigitSet2()
{
    return digitSet(2);
}
QImage artDigitSet3()
{
    return digitSet(3);
}

QImage artDigitalImg()
{
    QImage img = blankImage(181, 42, kTplBlack);
    // Labels, inside the areas that take the active colour: x 17-66, y 3-9; x 90-162, y 6-12;
    // x 128-135, y 23-29 ("of", 8 columns wide).
    drawPixelText(img, 23, 3, QStringLiteral("Min"), kTplLit, PixelFont::Medium5x7);
    drawPixelText(img, 53, 3, QStringLiteral("Sec"), kTplLit, PixelFont::Medium5x7);
    drawPixelText(img, 96, 6, QStringLiteral("Track"), kTplLit, PixelFont::Medium5x7);
    drawPixelText(img, 142, 6, QStringLiteral("Total"), kTplLit, PixelFont::Medium5x7);
    drawPixelText(img, 128, 23, QStringLiteral("of"), kTplLit, PixelFont::Medium5x7);
    // Unlit digit places: minutes and seconds in set 3, track and count in set 2.
    const SegmentGeometry big = geometryOfSet(3);
    const SegmentGeometry mid = geometryOfSet(2);
    for (int right : { 43, 77 })
        for (int p = 0; p < 2; ++p)
            drawSegmentGlyph(img, right - 13 - p * 15, 13, big, 0);
    for (int right : { 125, 176 })
        for (int p = 0; p < 3; ++p)
            drawSegmentGlyph(img, right - 11 - p * 13, 17, mid, 0);
    // Colon.
    fillBox(img, 45, 21, 46, 22, kTplLit);
    fillBox(img, 45, 28, 46, 29, kTplLit);
    // Mode marks: T (x 4-10, y 13-19), minus bar (x 4-11, y 24-25), disc (x 4-10, y 29-35).
    static const char *const markT[] = { "#######", "#######", "..###..", "..###..", "..###..", "..###..", "..###.." };
    drawPattern(img, 4, 13, markT, 7, kTplLit);
    fillBox(img, 4, 24, 11, 25, kTplLit);
    static const char *const markDisc[]
        = { "..###..", ".#####.", "###.###", "##...##", "###.###", ".#####.", "..###.." };
    drawPattern(img, 4, 29, markDisc, 7, kTplLit);
    return img;
}

namespace {

// A lamp: symbol in its first 11 columns, the word after it, all lit template colour.
QImage lamp(int h, const char *const *symbol, int symbolRows, const QString &word)
{
    QImage img = blankImage(45, h, kTplBlack);
    drawPattern(img, 0, (h - symbolRows) / 2, symbol, symbolRows, kTplLit);
    drawPixelText(img, 13, (h - 5) / 2, word, kTplLit);
    return img;
}

} // namespace

QImage artShuffle()
{
    // Two crossing arrows.
    static const char *const cross[] = {
        "##......##.",
        "..#....#.##",
        "...#..#..#.",
        "....##.....",
        "...#..#..#.",
        "..#....#.##",
        "##......##.",
    };
    return lamp(7, cross, 7, QStringLiteral("SHUFFLE"));
}

QImage artPlaylist()
{
    // A list of entries with a pointer at the current one.
    static const char *const list[] = {
        "##.########",
        "...........",
        "##.########",
        "...........",
        "##.######..",
        "........#..",
        "##.########",
        "........#..",
        "...........",
    };
    return lamp(9, list, 9, QStringLiteral("PLAYLIST"));
}

QImage artRepeat()
{
    // A loop of arrows with room inside for the "1" at x 4-5, y 2-4.
    static const char *const loop[] = {
        ".#######.#.",
        "#.......###",
        "#...##...#.",
        "#....#.....",
        ".#...#....#",
        "###.......#",
        ".#.#######.",
        "...........",
    };
    return lamp(8, loop, 8, QStringLiteral("REPEAT"));
}

QImage artIntrosc()
{
    // A bracket with a play mark: "scan the start of each track".
    static const char *const sym[] = {
        "##..#......",
        "#...##.....",
        "#...###....",
        "#...####...",
        "#...###....",
        "#...##.....",
        "##..#......",
    };
    return lamp(7, sym, 7, QStringLiteral("INTRO"));
}

QImage artCD()
{
    // A disc in its drive tray; the tray's corner pixel carries the icon colour.
    static const char *const rows[] = {
        "###############",
        "#.............#",
        "#....#####....#",
        "#...#######...#",
        "#..####.####..#",
        "#..###...###..#",
        "#..##..#..##..#",
        "#..##.###.##..#",
        "#..##..#..##..#",
        "#..###...###..#",
        "#..####.####..#",
        "#...#######...#",
        "#....#####....#",
        "#.............#",
        "###############",
    };
    QImage img = blankImage(15, 15, kTplBlack);
    drawPattern(img, 0, 0, rows, 15, kTplLit);
    return img;
}

namespace {

const char *const kSpeaker[] = {
    "......#........",
    ".....##.....#..",
    "....#.#...#..#.",
    "####..#.#..#.#.",
    "#..#..#..#.#..#",
    "#..#..#..#..#.#",
    "#..#..#..#..#.#",
    "#..#..#..#..#.#",
    "#..#..#..#..#.#",
    "#..#..#..#.#..#",
    "####..#.#..#.#.",
    "....#.#...#..#.",
    ".....##.....#..",
    "......#........",
};

} // namespace

QImage artRightSp()
{
    QImage img = blankImage(15, 14, kTplBlack);
    drawPattern(img, 0, 0, kSpeaker, 14, kTplLit);
    return img;
}

QImage artLeftSp()
{
    return artRightSp().mirrored(true, false);
}

QImage artVolumeB()
{
    QImage img = blankImage(29, 86, kTplBlack);
    // Scale ticks in the lit colour on both sides (pixel (7, 8) is a tick, (3, 3) the ground).
    for (int k = 0; k <= 10; ++k) {
        const int y = 8 + 7 * k;
        const bool major = k % 5 == 0;
        hLine(img, major ? 3 : 5, 8, y, kTplLit);
        hLine(img, 20, major ? 25 : 23, y, kTplLit);
    }
    // The slot the knob runs in: a dark groove with a lit lower lip.
    fillBox(img, 12, 5, 16, 81, qRgb(24, 24, 24));
    vLine(img, 12, 5, 81, qRgb(8, 8, 8));
    vLine(img, 16, 6, 81, qRgb(72, 72, 72));
    hLine(img, 13, 16, 81, qRgb(72, 72, 72));
    fillBox(img, 13, 6, 15, 80, qRgb(2, 2, 2));
    return img;
}

QImage artVolumeT()
{
    // A fader cap: rounded corners in the track's ground colour, a brushed face with grip ridges
    // and a white index line in the middle.
    QImage img = blankImage(25, 13, kTplBlack);
    for (int y = 0; y < 13; ++y)
        for (int x = 0; x < 25; ++x) {
            const int g = 210 - std::abs(y - 4) * 9 - (x * 7) % 3;
            setPx(img, x, y, qRgb(g, g, g));
        }
    frameBox(img, 0, 0, 24, 12, qRgb(28, 28, 28));
    hLine(img, 1, 23, 1, qRgb(246, 246, 246));
    vLine(img, 1, 1, 11, qRgb(232, 232, 232));
    hLine(img, 1, 23, 11, qRgb(96, 96, 96));
    vLine(img, 23, 2, 11, qRgb(110, 110, 110));
    for (int y : { 3, 9 })
        hLine(img, 4, 20, y, qRgb(150, 150, 150));
    hLine(img, 2, 22, 6, qRgb(255, 255, 255));
    hLine(img, 2, 22, 7, qRgb(120, 120, 120));
    setPx(img, 0, 0, kTplBlack);
    setPx(img, 24, 0, kTplBlack);
    setPx(img, 0, 12, kTplBlack);
    setPx(img, 24, 12, kTplBlack);
    return img;
}

QImage artHintLogo()
{
    // A small disc with a note on it; black around it is the transparent key.
    static const char *const rows[] = {
        "....#####....",
        "..##+++++##..",
        ".#+++++++++#.",
        ".#++++##+++#.",
        "#+++++#+#+++#",
        "#+++++#..#++#",
        "#+++++#..+++#",
        "#++++##.++++#",
        "#+++###++++++",
        "#++++#+++++#.",
        ".#+++++++++#.",
        ".#+++++++++#.",
        "..##+++++##..",
        "....#####....",
        ".............",
    };
    QImage img = blankImage(13, 15, kTplBlack);
    drawPattern(img, 0, 0, rows, 15, kTplLit, kTplUnlit);
    return img;
}
