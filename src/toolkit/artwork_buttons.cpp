// Button artwork: navigation keys with their lamps, service keys, the tool window strip keys (the
// mixer window's keys among them) and the small caption glyphs. Faces are silver so that colour mapping tints them to
// the button colour.
#include "toolkit/artwork.h"

#include "toolkit/artwork_paint.h"

namespace {

// Symbols of the navigation keys, 7 rows, drawn black on the lamp.
const char *const kStop[] = { "#######", "#######", "#######", "#######", "#######", "#######", "#######" };
const char *const kPlay[] = { "##.....", "####...", "######.", "#######", "######.", "####...", "##....." };
// Six columns wide, where the other symbols have seven or eight. The widths may differ because
// artNavButton measures each symbol before centring it.
const char *const kPause[] = { "##..##", "##..##", "##..##", "##..##", "##..##", "##..##", "##..##" };
const char *const kPrev[] = { "#....##", "#...###", "#..####", "#.#####", "#..####", "#...###", "#....##" };
const char *const kBack[] = { "...#...#", "..##..##", ".###.###", "########", ".###.###", "..##..##", "...#...#" };
// The mirror image of kBack, as kNext is of kPrev; a change to one of a pair needs the same
// change, reversed, in the other.
const char *const kFwd[] = { "#...#...", "##..##..", "###.###.", "########", "###.###.", "##..##..", "#...#..." };
const char *const kNext[] = { "##....#", "###...#", "####..#", "#####.#", "####..#", "###...#", "##....#" };
const char *const kEject[] = { "...#...", "..###..", ".#####.", "#######", ".......", "#######", "#######" };

// Holds plain pointers to constant arrays and literals, so nothing is owned or freed.
struct NavKey
{
    const char *const *symbol;
    const char *label;
    // Only a letter to draw beside the lamp; no shortcut is bound here.
    const char *key;
};

// The order is the tag order: artNavButton reads entry tag - 1, so tag 3 gives PAUSE.
const NavKey kNavKeys[8] = {
    { kStop, "STOP", "S" },
    { kPlay, "PLAY", "P" },
    { kPause, "PAUSE", "U" },
    { kPrev, "PREV", "V" },
    { kBack, "REW", "B" },
    { kFwd, "FWD", "F" },
    { kNext, "NEXT", "N" },
    { kEject, "EJECT", "J" },
};

// Measures the first row alone, up to its terminating zero, so there must be at least one row.
// "##..##" gives 6.
int patternWidth(const char *const *rows)
{
    int w = 0;
    while (rows[0][w])
        ++w;
    return w;
}

// A 44 x 15 key with an icon at the left and a word.
QImage serviceKey(const char *const *icon, int iconRows, QRgb iconColor, QRgb iconColor2, const QString &word)
{
    QImage img = blankImage(44, 15, kTplSilver);
    drawKeyBody(img, 0, 0, 43, 14);
    const int iw = patternWidth(icon);
    const int textW = pixelTextWidth(word);
    const int total = iw + 3 + textW;
    // Icon, gap of 3 and word are centred as one group. With an icon of 7 and a word of 24 pixels
    // the total is 34, x is 5 and the word starts at 15. An odd remainder leaves the spare pixel
    // on the right.
    const int x = (44 - total) / 2;
    // Seven rows give (15 - 7) / 2 = 4, so the icon fills rows 4 to 10.
    drawPattern(img, x, (15 - iconRows) / 2, icon, iconRows, iconColor, iconColor2);
    drawPixelText(img, x + iw + 3, 5, word, qRgb(24, 24, 24));
    return img;
}

const char *const kIconDirect[] = { "..###..", ".#...#.", "#..#..#", "#.#+#.#", "#..#..#", ".#...#.", "..###.." };
const char *const kIconTracks[]
    = { "##.##.##", "##.##.##", "........", "##.##.##", "##.##.##", "........", "##.##.##" };
const char *const kIconVisual[] = { "......#", "...#..#", "...#.##", ".#.####", ".######", "#######", "#######" };
const char *const kIconMixer[]
    = { ".#..#..#", ".#.###.#", ".#..#..#", "###.#..#", ".#..#.###", ".#..#..#", ".#..#..#" };
const char *const kIconDisc[] = { "..###..", ".#+++#.", "#++#++#", "#+#.#+#", "#++#++#", ".#+++#.", "..###.." };
const char *const kIconBase[] = { ".#####.", "#.....#", "+#####+", "#.....#", "+#####+", "#.....#", ".#####." };
// The '+' cells are the inside of the cap and take the second colour, so one pattern serves both
// states of the key: grey in artPultButton, green in artPultButton7_1.
const char *const kIconFader[] = { "..#....", "..#....", "#####..", "#+++#..", "#####..", "..#....", "..#...." };
const char *const kIconSetup[] = { "..#.#..", ".#####.", "##...##", ".#.+.#.", "##...##", ".#####.", "..#.#.." };
const char *const kIconClose[] = { "##...##", ".##.##.", "..###..", "...#...", "..###..", ".##.##.", "##...##" };
const char *const kIconDock[] = { "...#...", "...#...", ".#.#.#.", "..###..", "...#...", ".......", "#######" };
// The rows of kIconDock in reverse order, so the arrow points up to a bar at the top.
const char *const kIconUndock[] = { "#######", ".......", "...#...", "..###..", ".#.#.#.", "...#...", "...#..." };
const char *const kIconHelp[] = { ".###.", "#...#", "...#.", "..#..", "..#..", ".....", "..#.." };
const char *const kIconVolume[] = { "...#...", "..##.#.", "####..#", "####..#", "####..#", "..##.#.", "...#..." };
const char *const kIconRecord[] = { "..###..", ".#####.", "#######", "#######", "#######", ".#####.", "..###.." };
const char *const kIconPlugin[] = { "...##..", "..##...", ".##....", "######.", "...##..", "..##...", ".##...." };
const char *const kIconDown[] = { ".......", ".......", "#######", ".#####.", "..###..", "...#...", "......." };

// Reads ten rows whatever it is given, so each table passed in must have ten strings. The glyph is
// not centred here; its place comes from the dots around it.
QImage caption(const char *const *rows)
{
    QImage img = blankImage(10, 10, kTplSilver);
    drawPattern(img, 0, 0, rows, 10, kTplBlack);
    return img;
}

} // namespace

// Paints from the outside in, each step covering part of the one before: face, frame, glass, then
// symbol and words.
QImage artNavButton(int tag)
{
    QImage img = blankImage(44, 31, kTplSilver);
    drawKeyBody(img, 0, 0, 43, 30);
    // Must come before the table is read, since tag 0 would index entry -1. Such a tag gets a bare
    // key of the same size.
    if (tag < 1 || tag > 8)
        return img;
    const NavKey &k = kNavKeys[tag - 1];
    // The lamp window, sunk into the face, then its pure blue glass (x 5-35, y 5-23).
    frameBox(img, 4, 4, 36, 24, qRgb(96, 96, 96));
    // These two lines repaint the lower and right sides of the dark frame in light grey, which
    // makes the window look sunk; they have to follow frameBox.
    hLine(img, 4, 36, 24, qRgb(236, 236, 236));
    vLine(img, 36, 5, 24, qRgb(236, 236, 236));
    // Starts one pixel inside the frame on each side, so the frame stays visible.
    fillBox(img, 5, 5, 35, 23, kTplLamp);
    // Symbol in rows 7-13 and the word in rows 17-21, leaving row 15 free (the lamp colour of
    // button 1 is read at (20, 15)).
    const int sw = patternWidth(k.symbol);
    // Column 20 is the middle of the glass, (5 + 35) / 2. A symbol 7 wide starts at 17 and ends at
    // 23; one 8 wide starts at 16.
    drawPattern(img, 20 - sw / 2, 7, k.symbol, 7, kTplBlack);
    const int tw = pixelTextWidth(QLatin1String(k.label));
    drawPixelText(img, 20 - tw / 2, 17, QLatin1String(k.label), kTplBlack);
    // The shortcut letter engraved beside the lamp.
    drawPixelText(img, 38, 12, QLatin1String(k.key), qRgb(250, 250, 250));
    // The dark letter goes over a light copy one row lower. Drawn second, it wins where they
    // overlap and leaves a light edge below, which gives the engraved look.
    drawPixelText(img, 38, 11, QLatin1String(k.key), qRgb(64, 64, 64));
    return img;
}

QImage artPultButton(int tag)
{
    const QRgb ink = qRgb(24, 24, 24);
    switch (tag) {
    case 1:
        return serviceKey(kIconDirect, 7, ink, 0, QStringLiteral("DIRECT"));
    case 2:
        return serviceKey(kIconTracks, 7, ink, 0, QStringLiteral("TRACKS"));
    case 3:
        return serviceKey(kIconVisual, 7, qRgb(0, 96, 0), 0, QStringLiteral("VISUAL"));
    case 4:
        return serviceKey(kIconMixer, 7, ink, 0, QStringLiteral("MIXER"));
    case 5:
        return serviceKey(kIconDisc, 7, ink, qRgb(236, 236, 236), QStringLiteral("DISC"));
    case 6:
        return serviceKey(kIconBase, 7, ink, qRgb(80, 80, 80), QStringLiteral("BASE"));
    case 7:
        return serviceKey(kIconFader, 7, ink, qRgb(120, 120, 120), QStringLiteral("FADER"));
    case 8:
        // Both colours are the same ink, so the '+' in the middle of the icon looks like the '#'
        // cells.
        return serviceKey(kIconSetup, 7, ink, ink, QStringLiteral("SETUP"));
    // An unknown tag still gets a key of the usual size, without icon or word.
    default: {
        QImage img = blankImage(44, 15, kTplSilver);
        drawKeyBody(img, 0, 0, 43, 14);
        return img;
    }
    }
}

// Ink and word must stay equal to those of tag 7 in artPultButton, so that only the cap changes
// when one picture replaces the other.
QImage artPultButton7_1()
{
    // The fader key while the faders are shown: its cap lit green.
    return serviceKey(kIconFader, 7, qRgb(24, 24, 24), qRgb(0, 200, 0), QStringLiteral("FADER"));
}

QImage artCloseBtn()
{
    // The red colours the icon only; serviceKey draws the word in its own fixed dark grey.
    return serviceKey(kIconClose, 7, qRgb(150, 0, 0), 0, QStringLiteral("CLOSE"));
}

QImage artDockBtn()
{
    return serviceKey(kIconDock, 7, qRgb(24, 24, 24), 0, QStringLiteral("DOCK"));
}

QImage artUndockBtn()
{
    // The word on the key is FLOAT, although the picture is looked up as UNDOCKBTN.
    return serviceKey(kIconUndock, 7, qRgb(24, 24, 24), 0, QStringLiteral("FLOAT"));
}

QImage artHelpBtn()
{
    return serviceKey(kIconHelp, 7, qRgb(0, 0, 150), 0, QStringLiteral("HELP"));
}

QImage artVolumeBtn()
{
    return serviceKey(kIconVolume, 7, qRgb(24, 24, 24), 0, QStringLiteral("VOLUME"));
}

QImage artRecordBtn()
{
    return serviceKey(kIconRecord, 7, qRgb(150, 0, 0), 0, QStringLiteral("RECORD"));
}

QImage artDownArrowBtn()
{
    // Looked up as DOWNARROW, but the word drawn is SELECT.
    return serviceKey(kIconDown, 7, qRgb(24, 24, 24), 0, QStringLiteral("SELECT"));
}

QImage artWinampBtn()
{
    return serviceKey(kIconPlugin, 7, qRgb(150, 110, 0), 0, QStringLiteral("PLUG"));
}

QImage artTrayBtn()
{
    static const char *const rows[] = {
        "..........",
        "..........",
        "..........",
        "..........",
        "..........",
        "..........",
        ".########.",
        ".#.....##.",
        ".########.",
        "..........",
    };
    return caption(rows);
}

QImage artMinimizeBtn()
{
    static const char *const rows[] = {
        "..........",
        "..........",
        "..........",
        "..........",
        "..........",
        "..........",
        "..........",
        "..######..",
        "..######..",
        "..........",
    };
    return caption(rows);
}

QImage artNext1()
{
    // The triangle has its upright side in column 3 and its tip in column 6 of row 4.
    static const char *const rows[] = {
        "..........",
        "...#......",
        "...##.....",
        "...###....",
        "...####...",
        "...###....",
        "...##.....",
        "...#......",
        "..........",
        "..........",
    };
    return caption(rows);
}

QImage artNext2()
{
    static const char *const rows[] = {
        "..........",
        ".#...#....",
        ".##..##...",
        ".###.###..",
        ".########.",
        ".###.###..",
        ".##..##...",
        ".#...#....",
        "..........",
        "..........",
    };
    return caption(rows);
}

QImage artPrev1()
{
    // Flipped left to right only, so column 3 moves to column 6 and the tip points left. Changes
    // to artNext1 carry over by themselves.
    return artNext1().mirrored(true, false);
}

QImage artPrev2()
{
    // The arrows of artNext2 span columns 1 to 8, with one free on either side, so the flipped
    // glyph covers the same columns.
    return artNext2().mirrored(true, false);
}
