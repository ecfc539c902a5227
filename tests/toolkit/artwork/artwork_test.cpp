// The named pictures: each exists at its size and keeps the template colours the colour code
// looks for at the places it looks.
#include <gtest/gtest.h>

#include <QSet>

#include "settings/color_schemes_image.h"
#include "toolkit/artwork.h"
#include "toolkit/program_icon.h"

namespace {

// Collects the distinct colours in an area, or in the whole picture when the area is left out.
// QRect's bottom() and right() are the last row and column inside it, hence the <= in the loops.
// The area must lie within the picture, since the loops do not clip it.
QSet<QRgb> coloursOf(const QImage &img, QRect area = {})
{
    if (area.isNull())
        area = img.rect();
    QSet<QRgb> set;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            set.insert(PixelColor(img, x, y));
    return set;
}

// Pure green marks a lit pixel and half green an unlit one; the tests below compare these values
// exactly, so a nearly green pixel counts as a foreign colour.
const QRgb kBlack = qRgb(0, 0, 0), kLit = qRgb(0, 255, 0), kUnlit = qRgb(0, 128, 0);

} // namespace

// The table is checked both ways: each row must load at its size, and ArtworkNames() must list the
// same names. A picture that is added, renamed or removed therefore needs its row changed here
// too.
TEST(Artwork, EveryNamedPictureHasItsSize)
{
    struct Named
    {
        const char *name;
        int w, h;
    };
    const Named named[] = {
        { "DIGITSET0", 60, 9 },
        { "DIGITSET1", 84, 13 },
        { "DIGITSET2", 132, 20 },
        { "DIGITSET3", 156, 24 },
        { "DIGITALIMG", 181, 42 },
        { "SHUFFLE", 45, 7 },
        { "PLAYLIST", 45, 9 },
        { "REPEAT", 45, 8 },
        { "INTROSC", 45, 7 },
        { "CD", 15, 15 },
        { "LEFTSP", 15, 14 },
        { "RIGHTSP", 15, 14 },
        { "NAVBUTTON1", 44, 31 },
        { "NAVBUTTON2", 44, 31 },
        { "NAVBUTTON3", 44, 31 },
        { "NAVBUTTON4", 44, 31 },
        { "NAVBUTTON5", 44, 31 },
        { "NAVBUTTON6", 44, 31 },
        { "NAVBUTTON7", 44, 31 },
        { "NAVBUTTON8", 44, 31 },
        { "PULTBTN1", 44, 15 },
        { "PULTBTN2", 44, 15 },
        { "PULTBTN3", 44, 15 },
        { "PULTBTN4", 44, 15 },
        { "PULTBTN5", 44, 15 },
        { "PULTBTN6", 44, 15 },
        { "PULTBTN7", 44, 15 },
        { "PULTBTN8", 44, 15 },
        { "PULTBTN7_1", 44, 15 },
        { "CLOSEBTN", 44, 15 },
        { "DOCKBTN", 44, 15 },
        { "UNDOCKBTN", 44, 15 },
        { "HELPBTN", 44, 15 },
        { "VOLUME", 44, 15 },
        { "RECORD", 44, 15 },
        { "DOWNARROW", 44, 15 },
        { "WINAMP", 44, 15 },
        { "VSSPNL1", 202, 24 },
        { "VSSPNL2", 153, 24 },
        { "VSSSTATUSFLAG", 100, 20 },
        { "VSSTOP_B", 44, 9 },
        { "VSSTOP_T", 9, 9 },
        { "VSSH1_B", 113, 9 },
        { "VSSH2_B", 113, 9 },
        { "VSSH3_B", 95, 9 },
        { "VSSH_T", 7, 9 },
        { "VSSV1_B", 9, 70 },
        { "VSSV_T", 9, 7 },
        { "VSSEQSCALE1", 20, 70 },
        { "VSSEQSCALE2", 6, 70 },
        { "TRAYBTN", 10, 10 },
        { "MINIMIZEBTN", 10, 10 },
        { "NEXT1", 10, 10 },
        { "NEXT2", 10, 10 },
        { "PREV1", 10, 10 },
        { "PREV2", 10, 10 },
        { "VOLUME_B", 29, 86 },
        { "VOLUME_T", 25, 13 },
        { "MIXERVOL_B", 36, 73 },
        { "MIXERVOL_T", 21, 11 },
        { "MIXERBAL_B", 47, 16 },
        { "MIXERBAL_T", 9, 14 },
        { "HINTLOGO", 13, 15 },
        { "MENU_LOGO", 22, 180 },
        { "SP_GLOBE", 330, 15 },
        { "IL_DATABASE", 224, 16 },
        { "IL_CDDB", 80, 16 },
        { "IL_INFO", 16, 16 },
        { "IL_MIXER", 128, 16 },
        { "TRAYICON", 32, 32 },
        { "HANDCURSOR1", 32, 32 },
        { "HANDCURSOR2", 32, 32 },
        { "ZOOMCURSOR", 32, 32 },
        { "MAINICON16", 16, 16 },
        { "MAINICON22", 22, 22 },
        { "MAINICON24", 24, 24 },
        { "MAINICON32", 32, 32 },
        { "MAINICON48", 48, 48 },
        { "MAINICON64", 64, 64 },
        { "MAINICON128", 128, 128 },
        { "MAINICON256", 256, 256 },
        { "DEFAULT", 71, 87 },
        { "LINEN", 64, 64 },
        { "WALL", 96, 170 },
        { "PAPER", 128, 128 },
        { "WATER1", 120, 120 },
        { "WATER2", 120, 120 },
        { "WOOD1", 100, 100 },
        { "WOOD2", 96, 96 },
        { "HEARTS", 75, 75 },
    };
    QStringList expected;
    for (const Named &n : named) {
        const QImage img = LoadArtwork(QString::fromLatin1(n.name));
        // A name that does not load gives a null image of size 0 x 0, which fails here under its
        // own name.
        EXPECT_EQ(img.size(), QSize(n.w, n.h)) << n.name;
        expected << QString::fromLatin1(n.name);
    }
    QStringList names = ArtworkNames();
    // Both lists are sorted because their order does not matter; a missing, extra or repeated name
    // still makes them differ.
    names.sort();
    expected.sort();
    EXPECT_EQ(names, expected) << "the gallery writes exactly the named pictures";
    EXPECT_EQ(LoadArtwork(QStringLiteral("navbutton3")).size(), QSize(44, 31)) << "names ignore case";
    EXPECT_TRUE(LoadArtwork(QStringLiteral("NAVBUTTON9")).isNull());
}

TEST(Artwork, DisplayPicturesUseOnlyTemplateColours)
{
    for (const char *name : { "DIGITSET0", "DIGITSET1", "DIGITSET2", "DIGITSET3", "DIGITALIMG", "VSSPNL2",
             "VSSSTATUSFLAG", "VSSH1_B", "VSSH2_B", "VSSH_T", "VSSV1_B", "VSSV_T" }) {
        const QSet<QRgb> c = coloursOf(LoadArtwork(QString::fromLatin1(name)));
        EXPECT_TRUE(c.contains(kBlack) && c.contains(kLit)) << name;
        // The set difference leaves the colours outside the template, so it must be empty. Unlit
        // green is allowed here but not required, while black and lit green are both demanded
        // above.
        EXPECT_TRUE((c - QSet<QRgb> { kBlack, kLit, kUnlit }).isEmpty()) << name;
    }
    // Equality is stricter than the check above: these pictures must have both colours and no
    // unlit green.
    for (const char *name : { "SHUFFLE", "PLAYLIST", "REPEAT", "INTROSC", "CD", "LEFTSP", "RIGHTSP" })
        EXPECT_EQ(coloursOf(LoadArtwork(QString::fromLatin1(name))), (QSet<QRgb> { kBlack, kLit })) << name;
}

TEST(Artwork, DigitGlyphsFollowTheSevenSegments)
{
    for (int set = 0; set < 4; ++set) {
        const QImage img = LoadArtwork(QStringLiteral("DIGITSET%1").arg(set));
        // A set holds 12 glyphs of equal width side by side, the digits 0 to 9 followed by glyphs
        // 10 and 11. DIGITSET0 is 60 wide, so its glyphs are 5 wide; DIGITSET3 is 156 wide, which
        // gives 13.
        const int w = img.width() / 12;
        auto lit = [&](int glyph) { return coloursOf(img, QRect(glyph * w, 0, w, img.height())).contains(kLit); };
        EXPECT_FALSE(lit(10)) << "glyph 10 is blank, set " << set;
        EXPECT_TRUE(lit(11)) << set;
        // The dash lights only the middle row band; the eight lights more than any other digit.
        int litCount[12] = {};
        for (int g = 0; g < 12; ++g)
            for (int y = 0; y < img.height(); ++y)
                for (int x = g * w; x < (g + 1) * w; ++x)
                    litCount[g] += PixelColor(img, x, y) == kLit;
        // Glyph 8 is compared with itself too, so the test has to allow equality.
        for (int g = 0; g < 12; ++g)
            EXPECT_LE(litCount[g], litCount[8]) << set << " glyph " << g;
        // Lit and unlit segments of each digit together cover the same shape as the eight.
        for (int g = 0; g < 10; ++g) {
            int covered = 0;
            // Anything but black counts as covered, lit or unlit. For the 8 itself this means that
            // it has no unlit pixel, as its covered count must equal its lit count. The loop ends
            // before glyphs 10 and 11, which need not fill that shape.
            for (int y = 0; y < img.height(); ++y)
                for (int x = g * w; x < (g + 1) * w; ++x)
                    covered += PixelColor(img, x, y) != kBlack;
            EXPECT_EQ(covered, litCount[8]) << set << " glyph " << g;
        }
    }
}

TEST(Artwork, PlacesTheColourCodeReads)
{
    const QImage digital = LoadArtwork(QStringLiteral("DIGITALIMG"));
    // Colon squares and the three mode marks.
    for (QPoint p : { QPoint(45, 21), QPoint(46, 22), QPoint(45, 28), QPoint(46, 29) })
        EXPECT_EQ(PixelColor(digital, p.x(), p.y()), kLit);
    // A QRect made from two points includes both corners, so this area is 7 x 7 pixels. The first
    // and third marks need some lit pixel in their area, while the middle one must be lit
    // throughout.
    EXPECT_TRUE(coloursOf(digital, QRect(QPoint(4, 13), QPoint(10, 19))).contains(kLit));
    EXPECT_EQ(coloursOf(digital, QRect(QPoint(4, 24), QPoint(11, 25))), QSet<QRgb> { kLit });
    EXPECT_TRUE(coloursOf(digital, QRect(QPoint(4, 29), QPoint(10, 35))).contains(kLit));
    // Labels stay inside their recoloured areas: no lit pixel above the digits outside them.
    for (int y = 0; y < 13; ++y)
        for (int x = 0; x < 181; ++x) {
            // The two label areas, edges included: x 17-66, y 3-9 and x 90-162, y 6-12. A lit
            // pixel outside them in the top 13 rows fails with its position.
            const bool inArea = (x >= 17 && x <= 66 && y >= 3 && y <= 9) || (x >= 90 && x <= 162 && y >= 6 && y <= 12);
            if (!inArea) {
                EXPECT_NE(PixelColor(digital, x, y), kLit) << x << "," << y;
            }
        }
    EXPECT_TRUE(coloursOf(digital, QRect(QPoint(128, 23), QPoint(135, 29))).contains(kLit)) << "\"of\"";
    // Between the track digits (to column 125) and the count digits (from 139) only "of" is lit,
    // inside its area x 128-135, y 23-29.
    for (int y = 0; y < 42; ++y)
        for (int x = 126; x <= 138; ++x)
            if (x < 128 || x > 135 || y < 23 || y > 29) {
                EXPECT_NE(PixelColor(digital, x, y), kLit) << x << "," << y;
            }

    // The repeat lamp's "1".
    EXPECT_EQ(coloursOf(LoadArtwork(QStringLiteral("REPEAT")), QRect(QPoint(4, 2), QPoint(5, 4))).contains(kLit), true);
    // The drive icon's colour is its top-left pixel.
    EXPECT_EQ(PixelColor(LoadArtwork(QStringLiteral("CD")), 0, 0), kLit);
    // Fader track: (3, 3) the ground, (7, 8) the scale, two different colours.
    const QImage track = LoadArtwork(QStringLiteral("VOLUME_B"));
    // The exact colours matter beyond being different: the ground must be black and the scale pure
    // green.
    EXPECT_EQ(PixelColor(track, 3, 3), kBlack);
    EXPECT_EQ(PixelColor(track, 7, 8), kLit);
    // Navigation lamps: pure blue at (20, 15) of button 1, and only inside x 5-35, y 5-23.
    for (int tag = 1; tag <= 8; ++tag) {
        const QImage nav = LoadArtwork(QStringLiteral("NAVBUTTON%1").arg(tag));
        EXPECT_EQ(PixelColor(nav, 20, 15), qRgb(0, 0, 255)) << tag;
        // The lamp area is 31 x 19 pixels of the 44 x 31 button. Equality demands that both blue
        // and black occur in it and nothing else does.
        const QSet<QRgb> lamp = coloursOf(nav, QRect(QPoint(5, 5), QPoint(35, 23)));
        EXPECT_EQ(lamp, (QSet<QRgb> { qRgb(0, 0, 255), kBlack })) << tag;
        for (int y = 0; y < 31; ++y)
            for (int x = 0; x < 44; ++x)
                if (x < 5 || x > 35 || y < 5 || y > 23) {
                    // ASSERT_NE leaves the test at the first stray blue pixel, where EXPECT_NE
                    // could report up to 775 of them for one button. Checks placed after this loop
                    // do not run then.
                    ASSERT_NE(PixelColor(nav, x, y), qRgb(0, 0, 255)) << tag;
                }
    }
    // Caption glyphs stand on silver, which the caption button turns into the button face.
    for (const char *name : { "TRAYBTN", "MINIMIZEBTN", "NEXT1", "NEXT2", "PREV1", "PREV2" }) {
        const QImage g = LoadArtwork(QString::fromLatin1(name));
        // The top-left pixel stands for the silver ground, so a glyph must not reach into that
        // corner.
        EXPECT_EQ(PixelColor(g, 0, 0), qRgb(192, 192, 192)) << name;
        EXPECT_LE(g.width(), 13) << name << " fits a caption button";
    }
}

// The mixer window fills the grooves of its slider tracks, keys the silver around them out and
// recolours its line icons from black and pure green.
TEST(Artwork, MixerPicturesHaveWhatTheMixerWindowRecolours)
{
    const QRgb silver = qRgb(192, 192, 192);
    struct Track
    {
        const char *name;
        // Given as x, y, width and height: QRect(17, 6, 2, 61) covers columns 17-18 and rows 6-66.
        QRect groove; // right and bottom edges left out
    };
    for (const Track &t : { Track { "MIXERVOL_B", QRect(17, 6, 2, 61) }, Track { "MIXERBAL_B", QRect(6, 7, 35, 2) } }) {
        const QImage img = LoadArtwork(QString::fromLatin1(t.name));
        EXPECT_EQ(PixelColor(img, 0, 0), silver) << t.name << ": the transparent key";
        EXPECT_EQ(coloursOf(img, t.groove), QSet<QRgb> { kBlack }) << t.name;
        // Grown by one pixel on each side, the area takes in the ring around the groove. Silver
        // there would be keyed out right up to the groove's edge.
        EXPECT_FALSE(coloursOf(img, t.groove.adjusted(-1, -1, 1, 1)).contains(silver))
            << t.name << ": the groove sits in a well of its own";
        // Painting the groove silver on a copy leaves just the surroundings to search, so any
        // black still found lies outside the groove. Together with the check that the groove is
        // wholly black, this fixes its exact extent.
        QImage outside = img;
        for (int y = t.groove.top(); y <= t.groove.bottom(); ++y)
            for (int x = t.groove.left(); x <= t.groove.right(); ++x)
                outside.setPixel(x, y, silver);
        EXPECT_FALSE(coloursOf(outside).contains(kBlack)) << t.name << ": no groove pixel outside the groove";
    }
    for (const char *name : { "MIXERVOL_T", "MIXERBAL_T" }) {
        const QImage img = LoadArtwork(QString::fromLatin1(name));
        EXPECT_EQ(PixelColor(img, 0, 0), silver) << name << ": rounded corners";
        // Shrinking the area by one pixel on each side drops the outermost ring, where silver is
        // allowed for the corners. Silver further in would become a hole in the slider's thumb.
        EXPECT_FALSE(coloursOf(img, img.rect().adjusted(1, 1, -1, -1)).contains(silver)) << name;
    }
    const QImage icons = LoadArtwork(QStringLiteral("IL_MIXER"));
    // The strip is 128 pixels wide and holds eight icons of 16 x 16. Each is checked by itself, so
    // an icon lacking one of the two colours cannot hide behind its neighbours.
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(coloursOf(icons, QRect(i * 16, 0, 16, 16)), (QSet<QRgb> { kBlack, kLit })) << "icon " << i;
    // One pixel near the left edge, at half height, is compared with the same pixel of CLOSEBTN
    // rather than with a fixed colour, so the strip buttons can change their face together without
    // a change here.
    for (const char *name : { "VOLUME", "RECORD", "DOWNARROW" })
        EXPECT_EQ(PixelColor(LoadArtwork(QString::fromLatin1(name)), 2, 7),
            PixelColor(LoadArtwork(QStringLiteral("CLOSEBTN")), 2, 7))
            << name << " is a key of the strip buttons' kind";
}

TEST(Artwork, CursorsHaveHotSpotsInside)
{
    for (const char *name : { "HANDCURSOR1", "HANDCURSOR2", "ZOOMCURSOR" }) {
        const QImage img = LoadArtwork(QString::fromLatin1(name));
        const QPoint hot = ArtworkHotSpot(QString::fromLatin1(name));
        // contains() rejects a point on or beyond the picture's width or height: in a 32 x 32
        // cursor the coordinates run from 0 to 31.
        EXPECT_TRUE(img.rect().contains(hot)) << name;
        // Without an alpha channel the cursor would show as a full square instead of its outline.
        EXPECT_TRUE(img.hasAlphaChannel()) << name;
    }
}

// The window icon fills each size a desktop asks for: drawn at that size, not a small picture in a
// corner of a big one.
TEST(Artwork, ProgramIconFillsEverySizeADesktopAsksFor)
{
    const QIcon icon = ProgramIcon();
    for (int size : { 16, 22, 24, 32, 48, 64, 128, 256 }) {
        // pixmap() can scale a larger picture down, so the size of its result does not prove that
        // the icon has a picture of that size. The list of available sizes does.
        EXPECT_TRUE(icon.availableSizes().contains(QSize(size, size))) << size;
        const QImage img = icon.pixmap(QSize(size, size)).toImage().convertToFormat(QImage::Format_ARGB32);
        // ASSERT_EQ, because the pixel reads below go up to size - 1 and would fall outside a
        // smaller image.
        ASSERT_EQ(img.size(), QSize(size, size)) << size;
        // Two opposite corners must be fully transparent, as the icon is a disc and not a filled
        // square.
        EXPECT_EQ(qAlpha(img.pixel(0, 0)), 0) << "corner, size " << size;
        EXPECT_EQ(qAlpha(img.pixel(size - 1, size - 1)), 0) << "corner, size " << size;
        // Points near the right and upper edges, scaled with the size: (12, 8) and (8, 3) at size
        // 16, (204, 128) and (128, 51) at 256. A small picture in one corner of a large image
        // would leave at least one of them transparent.
        for (QPoint face : { QPoint(size * 4 / 5, size / 2), QPoint(size / 2, size / 5) })
            EXPECT_EQ(qAlpha(img.pixel(face)), 255)
                << "disc face at " << face.x() << "," << face.y() << ", size " << size;
    }
}
