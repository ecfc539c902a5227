// Mixer window artwork: the volume and balance slider pictures and the line icons. The slider
// pictures stand on silver (their transparent key, tinted by colour mapping like the rest of the
// face); their grooves are black here because the mixer window fills them itself. The icons are
// pure green on black only, the two colours the window replaces when it draws a strip's icon.
#include "toolkit/artwork.h"

#include <cmath>
#include <numbers>

#include "toolkit/artwork_paint.h"

namespace {

// Far from silver, so that colour mapping never merges them with the transparent key.
const QRgb kTick = qRgb(64, 64, 64);
const QRgb kWellDark = qRgb(112, 112, 112);
const QRgb kWellLight = qRgb(248, 248, 248);

// A groove well: the groove rectangle (both ends included) and a sunken edge of one pixel around it.
void groove(QImage &img, int x0, int y0, int x1, int y1)
{
    hLine(img, x0 - 1, x1 + 1, y0 - 1, kWellDark);
    vLine(img, x0 - 1, y0 - 1, y1 + 1, kWellDark);
    hLine(img, x0, x1 + 1, y1 + 1, kWellLight);
    vLine(img, x1 + 1, y0, y1 + 1, kWellLight);
    fillBox(img, x0, y0, x1, y1, kTplBlack);
}

// A knob face: a light-to-darker sheen (well above silver), a dark outline with cut corners (left silver, so they are
// transparent), a bright upper-left and a dark lower-right edge.
void knob(QImage &img)
{
    const int w = img.width(), h = img.height();
    for (int y = 0; y < h; ++y) {
        const int g = 244 - y * 40 / (h - 1);
        hLine(img, 0, w - 1, y, qRgb(g, g, g + 4));
    }
    frameBox(img, 0, 0, w - 1, h - 1, qRgb(36, 36, 36));
    hLine(img, 1, w - 2, 1, qRgb(252, 252, 252));
    vLine(img, 1, 1, h - 2, qRgb(244, 244, 244));
    hLine(img, 1, w - 2, h - 2, qRgb(128, 128, 128));
    vLine(img, w - 2, 2, h - 2, qRgb(140, 140, 140));
    for (QPoint corner : { QPoint(0, 0), QPoint(w - 1, 0), QPoint(0, h - 1), QPoint(w - 1, h - 1) })
        setPx(img, corner.x(), corner.y(), kTplSilver);
}

} // namespace

QImage artMixerVolB()
{
    // The thumb's centre runs over rows 6..66 in the groove of columns 17 and 18.
    QImage img = blankImage(36, 73, kTplSilver);
    groove(img, 17, 6, 18, 66);
    for (int k = 0; k <= 10; ++k) {
        const int y = 6 + k * 6;
        const bool major = k % 5 == 0;
        hLine(img, major ? 7 : 10, 13, y, kTick);
        hLine(img, 22, major ? 28 : 25, y, kTick);
    }
    return img;
}

QImage artMixerVolT()
{
    // A fader cap with grip ridges and a white index line at its middle row (row 5).
    QImage img = blankImage(21, 11, kTplSilver);
    knob(img);
    for (int y : { 3, 7 })
        hLine(img, 4, 16, y, qRgb(150, 150, 150));
    hLine(img, 2, 18, 5, qRgb(255, 255, 255));
    hLine(img, 2, 18, 6, qRgb(96, 96, 96));
    return img;
}

QImage artMixerBalB()
{
    // The thumb's centre runs over columns 6..40 in the groove of rows 7 and 8; the centre is
    // column 23.
    QImage img = blankImage(47, 16, kTplSilver);
    groove(img, 6, 7, 40, 8);
    vLine(img, 23, 0, 4, kTick);
    vLine(img, 23, 11, 15, kTick);
    for (int x : { 6, 40 }) {
        vLine(img, x, 2, 4, kTick);
        vLine(img, x, 11, 13, kTick);
    }
    for (int x : { 14, 32 }) {
        vLine(img, x, 3, 4, kTick);
        vLine(img, x, 11, 12, kTick);
    }
    return img;
}

QImage artMixerBalT()
{
    // An upright knob with a white index line at its middle column (column 4).
    QImage img = blankImage(9, 14, kTplSilver);
    knob(img);
    vLine(img, 4, 2, 11, qRgb(255, 255, 255));
    vLine(img, 5, 2, 11, qRgb(96, 96, 96));
    return img;
}

namespace {

// The mixer line icons, 16 x 16 each: destination (master volume), wave output, synthesizer,
// compact disc, line-in, microphone, PC speaker, telephone.
const char *const kIconMaster[] = {
    "................",
    ".......##.......",
    "......###...#...",
    ".....####....#..",
    "....#####..#..#.",
    "#########...#.#.",
    "#########.#.#..#",
    "#########.#.#..#",
    "#########.#.#..#",
    "#########.#.#..#",
    "#########...#.#.",
    "....#####..#..#.",
    ".....####....#..",
    "......###...#...",
    ".......##.......",
    "................",
};

const char *const kIconSynth[] = {
    "................",
    "................",
    "################",
    "##...#...#...###",
    "##...#...#...###",
    "##...#...#...###",
    "##...#...#...###",
    "##...#...#...###",
    "##...#...#...###",
    "###.###.###.####",
    "###.###.###.####",
    "###.###.###.####",
    "###.###.###.####",
    "################",
    "................",
    "................",
};

const char *const kIconLineIn[] = {
    "................",
    "................",
    "................",
    "................",
    ".........#####..",
    ".........#####..",
    "...#####.#####..",
    "##.#####.#######",
    "##.#####.#######",
    "...#####.#####..",
    ".........#####..",
    ".........#####..",
    "................",
    "................",
    "................",
    "................",
};

const char *const kIconMicrophone[] = {
    "......####......",
    ".....######.....",
    ".....#....#.....",
    ".....######.....",
    ".....#....#.....",
    ".....######.....",
    "..#..######..#..",
    "..#..######..#..",
    "..#...####...#..",
    "...#........#...",
    "....########....",
    ".......##.......",
    ".......##.......",
    ".......##.......",
    "....########....",
    "................",
};

const char *const kIconPcSpeaker[] = {
    "..############..",
    "..#..........#..",
    "..#....##....#..",
    "..#...#..#...#..",
    "..#....##....#..",
    "..#..........#..",
    "..#...####...#..",
    "..#..#....#..#..",
    "..#.#..##..#.#..",
    "..#.#.#..#.#.#..",
    "..#.#..##..#.#..",
    "..#..#....#..#..",
    "..#...####...#..",
    "..#..........#..",
    "..############..",
    "................",
};

const char *const kIconTelephone[] = {
    "................",
    "..############..",
    ".##############.",
    "####........####",
    "####........####",
    "................",
    ".....######.....",
    "....##.##.##....",
    "...##########...",
    "..###.##.##.###.",
    ".##############.",
    ".###.##.##.####.",
    ".##############.",
    ".##############.",
    "................",
    "................",
};

// A sine wave over the cell, two pixels thick: a sound stream.
void drawWave(QImage &img, int x0)
{
    auto rowAt = [](int x) { return int(std::lround(7.5 - 5.5 * std::sin(2 * std::numbers::pi * (x + 0.5) / 16))); };
    int last = rowAt(0);
    for (int x = 0; x < 16; ++x) {
        const int y = rowAt(x);
        vLine(img, x0 + x, std::min(y, last), std::max(y, last) + 1, kTplLit);
        last = y;
    }
}

// A disc with its hole and a black gleam on the lower left of its face.
void drawDisc(QImage &img, int x0)
{
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x) {
            const double dx = x - 7.5, dy = y - 7.5;
            const double r = std::hypot(dx, dy);
            if (r > 7.6 || r < 2.2)
                continue;
            const double angle = std::atan2(dy, dx) * 180 / std::numbers::pi;
            const bool gleam = r > 4.2 && r < 5.6 && angle > 100 && angle < 150;
            if (!gleam)
                setPx(img, x0 + x, y, kTplLit);
        }
}

} // namespace

QImage artIlMixer()
{
    QImage img = blankImage(16 * 8, 16, kTplBlack);
    drawPattern(img, 0, 0, kIconMaster, 16, kTplLit);
    drawWave(img, 16);
    drawPattern(img, 32, 0, kIconSynth, 16, kTplLit);
    drawDisc(img, 48);
    drawPattern(img, 64, 0, kIconLineIn, 16, kTplLit);
    drawPattern(img, 80, 0, kIconMicrophone, 16, kTplLit);
    drawPattern(img, 96, 0, kIconPcSpeaker, 16, kTplLit);
    drawPattern(img, 112, 0, kIconTelephone, 16, kTplLit);
    return img;
}
