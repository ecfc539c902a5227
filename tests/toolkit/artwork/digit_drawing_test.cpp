// Seven-segment numbers: the glyph of each place and where it is drawn.
#include <gtest/gtest.h>

#include <QPainter>

#include "case_names.h"
#include "toolkit/digit_drawing.h"

namespace {

struct GlyphCase
{
    const char *what;
    int value, places;
    bool blanks;
    QList<int> glyphs;
};

constexpr int B = kDigitBlank;
constexpr int D = kDigitDash;

class NumberGlyphsTest : public ::testing::TestWithParam<GlyphCase>
{ };

TEST_P(NumberGlyphsTest, PlacesFromTheLeft)
{
    const GlyphCase &c = GetParam();
    EXPECT_EQ(NumberGlyphs(c.value, c.places, c.blanks), c.glyphs) << c.what;
}

// Track 7 of 12 at 3:05 in mode 0, an empty drive (-2), the blink's dark phase (-1), zero and overflow.
INSTANTIATE_TEST_SUITE_P(Display, NumberGlyphsTest,
    ::testing::Values(GlyphCase { "minutes 3", 3, 2, true, { B, 3 } }, GlyphCase { "seconds 5", 5, 2, false, { 0, 5 } },
        GlyphCase { "track 7", 7, 3, true, { B, B, 7 } }, GlyphCase { "count 12", 12, 3, true, { B, 1, 2 } },
        GlyphCase { "mini track 7", 7, 3, false, { 0, 0, 7 } }, GlyphCase { "no disc", -2, 3, true, { D, D, D } },
        GlyphCase { "any other negative", -7, 2, false, { D, D } }, GlyphCase { "blink", -1, 2, false, { B, B } },
        GlyphCase { "zero with blanks", 0, 2, true, { B, 0 } },
        GlyphCase { "zero with zeros", 0, 3, false, { 0, 0, 0 } },
        GlyphCase { "wider than the places", 1234, 3, true, { 2, 3, 4 } },
        GlyphCase { "percent 100", 100, 3, true, { 1, 0, 0 } }),
    CaseNameFromWhat());

// A digit set whose glyph g is filled with the grey level g, so the drawn glyph can be read back.
QImage numberedSet(int w, int h)
{
    QImage set(w * kDigitGlyphCount, h, QImage::Format_RGB32);
    for (int g = 0; g < kDigitGlyphCount; ++g)
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                set.setPixel(g * w + x, y, qRgb(g, g, g));
    return set;
}

TEST(DrawNumber, GlyphAtPlaceCoversItsColumns)
{
    const QImage set = numberedSet(13, 24); // the size of digit set 3
    QImage canvas(181, 42, QImage::Format_RGB32);
    canvas.fill(qRgb(200, 0, 0));
    DrawNumber(canvas, set, 3, 43, 13, 2, 2, true);
    // Place 0 (the 3) covers 43 - 13 .. 42, place 1 (a blank) 43 - 13 - 15 .. 27, with a 2-pixel gap.
    EXPECT_EQ(qRed(canvas.pixel(30, 13)), 3);
    EXPECT_EQ(qRed(canvas.pixel(42, 36)), 3);
    EXPECT_EQ(qRed(canvas.pixel(15, 13)), kDigitBlank);
    EXPECT_EQ(qRed(canvas.pixel(27, 20)), kDigitBlank);
    EXPECT_EQ(canvas.pixel(28, 20), qRgb(200, 0, 0)); // the gap is left alone
    EXPECT_EQ(canvas.pixel(43, 20), qRgb(200, 0, 0)); // the right edge is exclusive
    EXPECT_EQ(canvas.pixel(14, 20), qRgb(200, 0, 0));
    EXPECT_EQ(canvas.pixel(30, 12), qRgb(200, 0, 0));
    EXPECT_EQ(canvas.pixel(30, 37), qRgb(200, 0, 0));
}

} // namespace
