// The scheme table and the recolouring operations on small pictures.
#include <gtest/gtest.h>

#include "settings/color_schemes.h"
#include "settings/color_schemes_image.h"

namespace {

// Checks the scheme table and the recolouring on pictures of a few pixels, whose results can be
// worked out by hand. Two colour forms meet here: settings and BlendColors use TColor32 with red
// in the low byte, pictures use QRgb, and ColorToRgb and RgbToColor lead from one to the other.
// The mapping, replacing and tinting functions change the picture they are given, while To24Bit
// and BlendColors return a new value. Each test builds its own settings or pictures.
QImage solid(int w, int h, QRgb c)
{
    QImage img(w, h, QImage::Format_RGB32);
    img.fill(c);
    return img;
}

} // namespace

TEST(ColorSchemes, SchemeZeroAndEightFillTheElements)
{
    TSettings s;
    // Scheme 8 comes first so that scheme 0 has something to change; on fresh settings an
    // operation that did nothing would pass too.
    ApplyColorScheme(s, 8);
    EXPECT_EQ(ColorToRgb(s.ActiveElementColor), qRgb(0, 0, 0));
    EXPECT_EQ(ColorToRgb(s.DisplayBackgroundColor), qRgb(0xF5, 0xF5, 0xF5));
    // A copy taken before the second scheme, to show that the texture is left alone.
    const Str255 texture = s.Texture;
    ApplyColorScheme(s, 0);
    EXPECT_EQ(ColorToRgb(s.ActiveElementColor), qRgb(0x00, 0xFF, 0x3D));
    EXPECT_EQ(ColorToRgb(s.HintColor), qRgb(0xDD, 0xFF, 0xDD));
    EXPECT_EQ(s.Texture, texture) << "the texture is not part of applying a scheme";
    // Scheme 0 is the record's own default.
    const TSettings defaults;
    for (int i = 0; i < kDisplayElementCount; ++i)
        EXPECT_EQ(ElementColor(s, i), ElementColor(defaults, i)) << i;
}

TEST(ColorSchemes, OutOfRangeSchemeChangesNothing)
{
    TSettings s;
    // Moves away from the defaults first, so that falling back to scheme 0 would also be noticed.
    ApplyColorScheme(s, 5);
    const TSettings before = s;
    // 9 lies just past the last scheme, 8, and -1 just below the first.
    ApplyColorScheme(s, 9);
    ApplyColorScheme(s, -1);
    EXPECT_EQ(s, before);
}

TEST(ColorSchemes, ElementTextsAndRecordColourOrder)
{
    EXPECT_EQ(DisplayElementText(5), QStringLiteral("\"Pure Audio CD\" icon"));
    EXPECT_EQ(DisplayElementText(8), QStringLiteral("Baloon help"));
    // An index without an element gives an empty text.
    EXPECT_TRUE(DisplayElementText(9).isEmpty());
    // The record keeps red in the low byte.
    EXPECT_EQ(RgbToColor(qRgb(0x12, 0x34, 0x56)), 0x00563412u);
    EXPECT_EQ(ColorToRgb(0x00563412u), qRgb(0x12, 0x34, 0x56));
    // Wrapping the literal in std::string makes this a comparison of text and not of pointers.
    EXPECT_EQ(ColorSchemes()[4].Name, std::string("LCD Style"));
    EXPECT_EQ(ColorSchemes()[4].Texture, std::string("*WATER1"));
}

TEST(Recolor, MapColorsTintsAndClamps)
{
    QImage img = solid(2, 1, qRgb(192, 192, 192));
    img.setPixel(1, 0, qRgb(255, 255, 255));
    // The factors are 212/192, 208/192 and 200/192. A pixel equal to the reference becomes the
    // target colour, while white would reach about 282, 276 and 266 and is held at 255.
    MapColors(img, qRgb(212, 208, 200), qRgb(192, 192, 192));
    EXPECT_EQ(PixelColor(img, 0, 0), qRgb(212, 208, 200));
    EXPECT_EQ(PixelColor(img, 1, 0), qRgb(255, 255, 255));

    QImage same = solid(1, 1, qRgb(17, 99, 250));
    // Target and reference are equal, so the factor is 1 and the pixel must come through
    // unchanged.
    MapColors(same, qRgb(192, 192, 192), qRgb(192, 192, 192));
    EXPECT_EQ(PixelColor(same, 0, 0), qRgb(17, 99, 250));
}

TEST(Recolor, MapColorsUsesTheReferenceRedForAllChannelsAndRoundsHalfToEven)
{
    // Factors 0.5: 5 * 0.5 = 2.5 -> 2, 7 * 0.5 = 3.5 -> 4.
    QImage img = solid(1, 1, qRgb(5, 7, 9));
    // 100/200 = 0.5 holds for all channels, and 9 * 0.5 = 4.5 -> 4. With green's own reference of
    // 10 the factor would be 10, and 7 would become 70.
    MapColors(img, qRgb(100, 100, 100), qRgb(200, 10, 10));
    EXPECT_EQ(PixelColor(img, 0, 0), qRgb(2, 4, 4));
    // A reference without red gives no factor: the picture stays.
    QImage black = solid(1, 1, qRgb(40, 50, 60));
    // A reference red of 0 would mean a division by zero, so the mapping has to be left out.
    MapColors(black, qRgb(100, 100, 100), qRgb(0, 10, 10));
    EXPECT_EQ(PixelColor(black, 0, 0), qRgb(40, 50, 60));
}

TEST(Recolor, ReplaceColorVariants)
{
    const QRgb a = qRgb(0, 255, 0), b = qRgb(1, 2, 3), c = qRgb(9, 9, 9);
    QImage img = solid(4, 2, a);
    // The one pixel of another colour, at column 3 of row 1, shows whether a function tells
    // matching pixels from the rest.
    img.setPixel(3, 1, c);
    QImage whole = img;
    ReplaceColor(whole, a, b);
    EXPECT_EQ(PixelColor(whole, 0, 0), b);
    EXPECT_EQ(PixelColor(whole, 3, 1), c);

    // QImage shares its data until one copy is written to, so each variant starts from an
    // unchanged img.
    QImage part = img;
    ReplaceColorInRect(part, a, b, QRect(1, 0, 2, 1)); // columns 1-2 of row 0 only
    EXPECT_EQ(PixelColor(part, 0, 0), a);
    EXPECT_EQ(PixelColor(part, 1, 0), b);
    EXPECT_EQ(PixelColor(part, 2, 0), b);
    EXPECT_EQ(PixelColor(part, 3, 0), a);
    EXPECT_EQ(PixelColor(part, 1, 1), a);
    // A rectangle reaching outside the picture is cut to it.
    ReplaceColorInRect(part, a, b, QRect(-5, -5, 100, 100));
    EXPECT_EQ(PixelColor(part, 0, 1), b);

    QImage other = img;
    // The opposite of ReplaceColor: what is not c becomes b, and c itself stays.
    ReplaceOtherColors(other, c, b);
    EXPECT_EQ(PixelColor(other, 0, 0), b);
    EXPECT_EQ(PixelColor(other, 3, 1), c);
}

TEST(Recolor, PicturesWithAlphaBecome24Bit)
{
    QImage argb(2, 1, QImage::Format_ARGB32);
    argb.setPixel(0, 0, qRgba(10, 20, 30, 255));
    // Fully transparent but with a light colour stored, which must not show: the pixel comes out
    // black.
    argb.setPixel(1, 0, qRgba(200, 200, 200, 0));
    const QImage rgb = To24Bit(argb);
    // RGB32 uses 32 bits per pixel but carries 24 bits of colour and no alpha.
    EXPECT_EQ(rgb.format(), QImage::Format_RGB32);
    EXPECT_EQ(PixelColor(rgb, 0, 0), qRgb(10, 20, 30));
    EXPECT_EQ(PixelColor(rgb, 1, 0), qRgb(0, 0, 0));
}

TEST(Recolor, BlendColors)
{
    struct Case
    {
        TColor32 c1, c2;
        // The share of c2: 0 gives c1 and 1 gives c2. Values outside are held to that range, so
        // 2.0 acts as 1 and -1.0 as 0.
        double t;
        TColor32 expected;
    };
    // In the last case green is 255 + (53 - 255) * 0.2 = 214.6 -> 215, and blue is 61 + (11 - 61)
    // * 0.2 = 51.
    const Case cases[] = {
        { RgbToColor(qRgb(0, 0, 0)), RgbToColor(qRgb(255, 255, 255)), 0.0, RgbToColor(qRgb(0, 0, 0)) },
        { RgbToColor(qRgb(0, 0, 0)), RgbToColor(qRgb(255, 255, 255)), 1.0, RgbToColor(qRgb(255, 255, 255)) },
        { RgbToColor(qRgb(0, 0, 0)), RgbToColor(qRgb(255, 255, 255)), 2.0, RgbToColor(qRgb(255, 255, 255)) },
        { RgbToColor(qRgb(0, 0, 0)), RgbToColor(qRgb(255, 255, 255)), -1.0, RgbToColor(qRgb(0, 0, 0)) },
        // 0 + 5 * 0.5 = 2.5 -> 2 (half to even); 0 + 7 * 0.5 = 3.5 -> 4.
        { RgbToColor(qRgb(0, 0, 0)), RgbToColor(qRgb(5, 7, 0)), 0.5, RgbToColor(qRgb(2, 4, 0)) },
        // The fading title of the main window: active #00FF3D to background #00350B, step 1 of 5.
        { RgbToColor(qRgb(0x00, 0xFF, 0x3D)), RgbToColor(qRgb(0x00, 0x35, 0x0B)), 0.2, RgbToColor(qRgb(0, 215, 51)) },
    };
    for (const Case &c : cases)
        EXPECT_EQ(BlendColors(c.c1, c.c2, c.t), c.expected) << c.t;
}

TEST(Recolor, TintGlyphTakesTheTopLeftPixelAsReference)
{
    QImage glyph = solid(2, 1, qRgb(100, 100, 100));
    glyph.setPixel(1, 0, qRgb(50, 0, 200));
    // The reference is 100 and the factors are 2, 1.5 and 1, so the second pixel goes from 50, 0,
    // 200 to 100, 0, 200.
    TintGlyph(glyph, qRgb(200, 150, 100));
    EXPECT_EQ(PixelColor(glyph, 0, 0), qRgb(200, 150, 100));
    EXPECT_EQ(PixelColor(glyph, 1, 0), qRgb(100, 0, 200));
}
