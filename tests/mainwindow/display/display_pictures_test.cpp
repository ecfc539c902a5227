// The display pictures: what each value draws where, the blink, the lamps, the marks, the clock,
// the gauge and the drive icon, in the colours of the settings.
#include <gtest/gtest.h>

#include "mainwindow/display_pictures.h"
#include "settings/color_schemes_image.h"
#include "settings/settings_record.h"

namespace {

// Draws display values into images and checks the pixels that come out. The fixture fills the
// shared Settings record with three distinct colours and loads the pictures, so a test can tell
// lit, unlit and background pixels apart. A test then calls a drawing method and compares glyph
// cells with the digit sets, counts the pixels of one colour in a rectangle or probes single
// pixels. The recolouring test at the end bypasses the pictures and calls the template functions
// on plain filled images.
class DisplayPicturesTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Settings is global, so the whole record is reset first; otherwise a value left by
        // another test could change what is drawn.
        Settings = TSettings {};
        // Three colours far apart, none of them a template colour.
        Settings.DisplayBackgroundColor = 0x00101010;
        Settings.ActiveElementColor = 0x0000F0F0;
        Settings.InactiveElementColor = 0x00800000;
        // Has to come after the colours are set: loading already paints with them, as
        // ColoursFollowTheSettings shows by reading coloured pixels without any drawing call.
        pictures.LoadPictures();
    }
    // Without the reset, the test colours would stay in force for later tests in the same process.
    void TearDown() override { Settings = TSettings {}; }

    // The alpha byte is forced to 255 because pixels are compared as whole QRgb values, and those
    // read back from the pictures are opaque.
    QRgb bg() const { return rgbOfColor(Settings.DisplayBackgroundColor) | 0xFF000000u; }
    QRgb on() const { return rgbOfColor(Settings.ActiveElementColor) | 0xFF000000u; }
    QRgb off() const { return rgbOfColor(Settings.InactiveElementColor) | 0xFF000000u; }

    // True when the glyph drawn at the place equals glyph g of the digit set.
    bool glyphAt(const QImage &canvas, int set, int right, int top, int gap, int place, int g) const
    {
        // A digit set is one strip of twelve equally wide glyphs: 0 to 9 are the digits, 10 is the
        // blank and 11 the dash.
        const QImage &digits = pictures.DigitSet(set);
        const int w = digits.width() / 12;
        // Places count from the right, 0 being the units, and right is the column just past the
        // last glyph. For a glyph 10 pixels wide with right 43 and gap 2, place 0 covers x 33 to
        // 42 and place 1 covers x 21 to 30.
        const int left = right - w - place * (w + gap);
        return canvas.copy(left, top, w, digits.height()) == digits.copy(g * w, 0, w, digits.height());
    }

    int countColor(const QImage &img, const QRect &r, QRgb c) const
    {
        // QRect's right() and bottom() are the last column and row inside the rectangle, hence the
        // inclusive loop bounds.
        int n = 0;
        for (int y = r.top(); y <= r.bottom(); ++y)
            for (int x = r.left(); x <= r.right(); ++x)
                n += PixelColor(img, x, y) == c;
        return n;
    }

    // GoogleTest builds a new fixture object for each test, so the blink phase and the remembered
    // values never carry over from one test to the next.
    TDisplayPictures pictures;
};

TEST_F(DisplayPicturesTest, TrackSevenOfTwelveAtThreeFive)
{
    // The values are minutes, seconds, track and total. On the digital display they end before x
    // 43, 77, 125 and 176. Minutes, track and total pad with the blank glyph, while seconds keep
    // their leading zero, so 3:05 reads " 3" and "05".
    pictures.RedrawDisplay({ 3, 5, 7, 12 }, false, false);
    const QImage &d = pictures.Digital();
    EXPECT_TRUE(glyphAt(d, 3, 43, 13, 2, 1, 10));
    EXPECT_TRUE(glyphAt(d, 3, 43, 13, 2, 0, 3));
    EXPECT_TRUE(glyphAt(d, 3, 77, 13, 2, 1, 0));
    EXPECT_TRUE(glyphAt(d, 3, 77, 13, 2, 0, 5));
    // Track and total have three places each: 7 leaves places 2 and 1 blank, 12 leaves only place
    // 2 blank.
    for (int p : { 2, 1 })
        EXPECT_TRUE(glyphAt(d, 2, 125, 17, 2, p, 10));
    EXPECT_TRUE(glyphAt(d, 2, 125, 17, 2, 0, 7));
    EXPECT_TRUE(glyphAt(d, 2, 176, 17, 2, 2, 10));
    EXPECT_TRUE(glyphAt(d, 2, 176, 17, 2, 1, 1));
    EXPECT_TRUE(glyphAt(d, 2, 176, 17, 2, 0, 2));
    // The mini display: set 1 for the time, set 0 with leading zeros for the track.
    const QImage &m = pictures.Mini();
    EXPECT_TRUE(glyphAt(m, 1, 19, 3, 1, 1, 10));
    EXPECT_TRUE(glyphAt(m, 1, 19, 3, 1, 0, 3));
    EXPECT_TRUE(glyphAt(m, 1, 42, 3, 1, 1, 0));
    EXPECT_TRUE(glyphAt(m, 0, 64, 7, 1, 2, 0));
    EXPECT_TRUE(glyphAt(m, 0, 64, 7, 1, 0, 7));
}

TEST_F(DisplayPicturesTest, EmptyDriveShowsDashesEverywhere)
{
    // Default-constructed values stand for "nothing to show" and give dashes in all places, not
    // zeros or blanks.
    pictures.RedrawDisplay(TDisplayValues {}, false, false);
    const QImage &d = pictures.Digital();
    for (int p : { 0, 1 }) {
        EXPECT_TRUE(glyphAt(d, 3, 43, 13, 2, p, 11));
        EXPECT_TRUE(glyphAt(d, 3, 77, 13, 2, p, 11));
    }
    for (int p : { 0, 1, 2 }) {
        EXPECT_TRUE(glyphAt(d, 2, 125, 17, 2, p, 11));
        EXPECT_TRUE(glyphAt(d, 2, 176, 17, 2, p, 11));
    }
    // The second argument asks for dashes instead of a percentage; with false, as in
    // GaugeFillsToItsFraction, the digits of the fraction are drawn.
    pictures.SetGauge(0, true);
    for (int p : { 0, 1, 2 })
        EXPECT_TRUE(glyphAt(pictures.Info(), 1, 170, 25, 1, p, 11));
}

TEST_F(DisplayPicturesTest, OnlyChangedValuesAreDrawn)
{
    // The result is a mask of the pictures that were redrawn, so a caller can repaint only those.
    // Repeating the same values gives 0. Changing the total from 12 to 13 gives the digital
    // picture alone, since the mini display has no total.
    EXPECT_EQ(
        pictures.RedrawDisplay({ 3, 5, 7, 12 }, false, false), TDisplayPictures::pDigital | TDisplayPictures::pMini);
    EXPECT_EQ(pictures.RedrawDisplay({ 3, 5, 7, 12 }, false, false), 0);
    EXPECT_EQ(pictures.RedrawDisplay({ 3, 5, 7, 13 }, false, false), TDisplayPictures::pDigital);
    EXPECT_EQ(pictures.DrawnValues(), (TDisplayValues { 3, 5, 7, 13 }));
}

TEST_F(DisplayPicturesTest, BlinkAlternatesTheTimeAndStopsWhileSeeking)
{
    // Thirty seconds puts a 0 in the units place, so a blank glyph there can only mean the dark
    // phase.
    const TDisplayValues v { 1, 30, 2, 9 };
    pictures.RedrawDisplay(v, false, false);
    QList<bool> blank;
    for (int i = 0; i < 4; ++i) {
        // The values stay the same in each call, so the blink has to redraw even when nothing else
        // has changed.
        pictures.RedrawDisplay(v, true, false);
        blank << glyphAt(pictures.Digital(), 3, 77, 13, 2, 0, 10);
        // The track stays on during the dark phase.
        EXPECT_TRUE(glyphAt(pictures.Digital(), 2, 125, 17, 2, 0, 2));
    }
    // The test does not fix which phase comes first, only that dark and lit take turns.
    EXPECT_EQ(blank.count(true), 2);
    for (int i = 0; i + 1 < 4; ++i)
        EXPECT_NE(blank[i], blank[i + 1]);
    // Seeking overrides the blink. Three calls in a row are enough to prove it: if the phases
    // still alternated, at least one of them would be dark.
    for (int i = 0; i < 3; ++i) {
        pictures.RedrawDisplay(v, true, true);
        EXPECT_TRUE(glyphAt(pictures.Digital(), 3, 77, 13, 2, 0, 0));
        EXPECT_TRUE(glyphAt(pictures.Mini(), 1, 42, 3, 1, 1, 3));
    }
}

TEST_F(DisplayPicturesTest, RepeatLampReadsRepeatInModeOneAndRepeatOneInModeTwo)
{
    // The lamp at (4, 22) of the information picture; its "1" at x 4-5, y 2-4 of the lamp.
    const QRect one(QPoint(4 + 4, 22 + 2), QPoint(4 + 5, 22 + 4));
    // Built from two corner points, both inside the rectangle: this one covers x 14 to 48 and y 22
    // to 29, clear of the "1" at x 8 to 9.
    const QRect body(QPoint(4 + 10, 22), QPoint(4 + 44, 22 + 7));
    pictures.UpdateModeLamps(false, false, 1, false);
    EXPECT_GT(countColor(pictures.Info(), body, on()), 0);
    EXPECT_EQ(countColor(pictures.Info(), one, on()), 0);
    // In mode 1 the "1" is not left out but painted in the unlit colour, so both colours must be
    // checked.
    EXPECT_GT(countColor(pictures.Info(), one, off()), 0);
    pictures.UpdateModeLamps(false, false, 2, false);
    EXPECT_GT(countColor(pictures.Info(), one, on()), 0);
    EXPECT_EQ(countColor(pictures.Info(), one, off()), 0);
    pictures.UpdateModeLamps(false, false, 0, false);
    EXPECT_EQ(countColor(pictures.Info(), body.united(one), on()), 0);
}

TEST_F(DisplayPicturesTest, LampsAreCopiedOntoTheMiniDisplay)
{
    // The arguments are shuffle, playlist, repeat mode and introscan, in the order in which the
    // lamps stand from left to right.
    pictures.UpdateModeLamps(true, false, 0, true);
    const QImage &m = pictures.Mini();
    EXPECT_GT(countColor(m, QRect(4, 22, 11, 8), on()), 0); // shuffle lit
    EXPECT_EQ(countColor(m, QRect(22, 22, 11, 8), on()), 0); // playlist unlit
    EXPECT_EQ(countColor(m, QRect(38, 22, 11, 8), on()), 0); // repeat unlit
    EXPECT_GT(countColor(m, QRect(54, 22, 11, 8), on()), 0); // introscan lit
}

TEST_F(DisplayPicturesTest, TimeModeMarks)
{
    const QRect total(QPoint(4, 13), QPoint(10, 19)), bar(QPoint(4, 24), QPoint(11, 25)),
        disc(QPoint(4, 29), QPoint(10, 35));
    const struct
    {
        // The mode splits into two parts: modes 3 to 5 repeat modes 0 to 2 with the disc mark
        // added. Within each group the first lights neither of the other marks, the second the bar
        // and the third the total mark. Mode 4, for instance, lights bar and disc.
        int mode;
        bool total, bar, disc;
    } cases[] = { { 0, false, false, false }, { 1, false, true, false }, { 2, true, false, false },
        { 3, false, false, true }, { 4, false, true, true }, { 5, true, false, true } };
    for (const auto &c : cases) {
        pictures.SetTimeModeMarks(c.mode);
        const QImage &d = pictures.Digital();
        EXPECT_EQ(countColor(d, total, on()) > 0, c.total) << c.mode;
        EXPECT_EQ(countColor(d, bar, on()) > 0, c.bar) << c.mode;
        EXPECT_EQ(countColor(d, disc, on()) > 0, c.disc) << c.mode;
        // An unlit mark must be repainted in the unlit colour and a lit one must hold no trace of
        // it, also when the previous mode left it the other way round.
        EXPECT_EQ(countColor(d, total, off()) > 0, !c.total) << c.mode;
    }
}

TEST_F(DisplayPicturesTest, GaugeFillsToItsFraction)
{
    pictures.SetGauge(0.5, false);
    const int x = 62 + 42; // round(0.5 * 83 + 62) = 103.5 -> 104 (half to even)
    // GaugeX is the first column not filled: at one half, columns 62 to 103 are lit and 104 is
    // background.
    EXPECT_EQ(pictures.GaugeX(), x);
    const QImage &i = pictures.Info();
    EXPECT_EQ(PixelColor(i, 62, 27), on());
    EXPECT_EQ(PixelColor(i, x - 1, 35), on());
    EXPECT_EQ(PixelColor(i, x, 27), bg());
    EXPECT_TRUE(glyphAt(i, 1, 170, 25, 1, 1, 5));
    EXPECT_TRUE(glyphAt(i, 1, 170, 25, 1, 0, 0));
    // A full gauge ends at 83 + 62 = 145, so 144 is the last filled column and the frame begins
    // right after it.
    pictures.SetGauge(1, false);
    EXPECT_EQ(PixelColor(i, 144, 30), on());
    EXPECT_EQ(PixelColor(i, 145, 30), on()); // the frame
    // Going back to a smaller fraction must clear the columns filled before; 0.2 ends at
    // round(16.6 + 62) = 79, far left of 144.
    pictures.SetGauge(0.2, false);
    EXPECT_EQ(PixelColor(i, 144, 30), bg());
}

TEST_F(DisplayPicturesTest, ClockColonBlinksUpperThenLowerSquare)
{
    const QImage &i = pictures.Info();
    // Hours pad with a blank and minutes with a zero, so this reads " 9" and "05".
    pictures.UpdateClock(QTime(9, 5, 10));
    EXPECT_TRUE(glyphAt(i, 1, 75, 3, 1, 1, 10));
    EXPECT_TRUE(glyphAt(i, 1, 75, 3, 1, 0, 9));
    EXPECT_TRUE(glyphAt(i, 1, 99, 3, 1, 1, 0));
    EXPECT_TRUE(glyphAt(i, 1, 99, 3, 1, 0, 5));
    // Only a change from one second to the next is asserted, not whether even or odd seconds are
    // lit.
    const QRgb upper1 = PixelColor(i, 79, 6);
    EXPECT_EQ(PixelColor(i, 80, 12), on());
    pictures.UpdateClock(QTime(9, 5, 11));
    EXPECT_NE(PixelColor(i, 79, 6), upper1);
    EXPECT_EQ(PixelColor(i, 80, 12), on());
    // The same second again draws nothing and reports no picture as touched.
    EXPECT_EQ(pictures.UpdateClock(QTime(9, 5, 11)), 0);
    // Second half of the minute: the lower square blinks, the upper one stays lit.
    pictures.UpdateClock(QTime(9, 5, 40));
    const QRgb lower1 = PixelColor(i, 79, 11);
    EXPECT_EQ(PixelColor(i, 79, 6), on());
    pictures.UpdateClock(QTime(9, 5, 41));
    EXPECT_NE(PixelColor(i, 79, 11), lower1);
}

TEST_F(DisplayPicturesTest, DriveIconTakesItsColour)
{
    pictures.SetDriveIconColor(qRgb(1, 2, 3));
    const QImage &i = pictures.Info();
    EXPECT_EQ(
        PixelColor(i, TDisplayPictures::kDriveIconPlace.x(), TDisplayPictures::kDriveIconPlace.y()), qRgb(1, 2, 3));
    pictures.SetDriveIconColor(qRgb(9, 9, 9));
    // The icon must be repainted as a whole: no pixel of its 15 by 15 area may keep the former
    // colour.
    EXPECT_EQ(countColor(i, QRect(TDisplayPictures::kDriveIconPlace, QSize(15, 15)), qRgb(1, 2, 3)), 0);
}

TEST_F(DisplayPicturesTest, ColoursFollowTheSettings)
{
    const QImage &i = pictures.Info();
    // No drawing method has run yet, so these pixels show what loading alone produces.
    EXPECT_EQ(PixelColor(i, 0, 0), bg());
    EXPECT_EQ(PixelColor(i, 60, 25), on()); // gauge frame
    EXPECT_EQ(PixelColor(i, 172, 37), on()); // the percent sign's stroke
    EXPECT_EQ(PixelColor(i, 174, 27), bg()); // centre of the disc mark
    EXPECT_EQ(PixelColor(i, 172, 27), off()); // disc mark unlit while the gauge shows the track
    EXPECT_EQ(PixelColor(pictures.Digital(), 45, 21), on()); // colon
    EXPECT_EQ(PixelColor(pictures.Mini(), 23, 12), on());
    pictures.SetGaugeDiscMark(true);
    EXPECT_EQ(PixelColor(i, 172, 27), on());
}

// Every lit pixel of the digital display's picture lies in an area that takes a display colour:
// none keeps the template's pure green.
TEST_F(DisplayPicturesTest, NoTemplateGreenIsLeftInTheDigitalDisplay)
{
    const QImage &d = pictures.Digital();
    EXPECT_EQ(countColor(d, d.rect(), qRgb(0, 255, 0)), 0);
    // The darker green must be gone as well, since a half-bright pixel left over would stand out
    // just like a bright one.
    EXPECT_EQ(countColor(d, d.rect(), qRgb(0, 128, 0)), 0);
}

// The recolouring areas hold exactly their pixel ranges: a pixel next to an area, past its last
// column or row, keeps its template colour.
TEST_F(DisplayPicturesTest, RecolouringAreasEndAtTheirLastPixel)
{
    const QRgb green = qRgb(0, 255, 0);
    QImage digital(181, 42, QImage::Format_RGB32);
    // With every pixel in the template colour, a pixel changes exactly when it lies in a
    // recoloured area, which makes the borders visible.
    digital.fill(green);
    RecolorDigitalTemplate(digital, TDisplayColors::fromSettings());
    const QRgb lamp = qRgb(0, 0, 255);
    QImage button(44, 31, QImage::Format_RGB32);
    button.fill(lamp);
    // Replaces the second argument's colour by the third's, but only inside the lamp area, x 5 to
    // 35 and y 5 to 23.
    RecolorNavLamp(button, lamp, on());
    struct Case
    {
        const char *where;
        // Held by reference, so both images must be recoloured before the loop and outlive the
        // table.
        const QImage &picture;
        QPoint at;
        QRgb color;
    };
    // Each border is probed on both sides. The mode marks' area, x 4 to 11 and y 13 to 36, takes
    // the unlit colour and encloses the three marks tested in TimeModeMarks.
    const Case cases[] = {
        { "first pixel of the Min/Sec labels", digital, { 17, 3 }, on() },
        { "last pixel of the Min/Sec labels", digital, { 66, 9 }, on() },
        { "right of the Min/Sec labels", digital, { 67, 9 }, green },
        { "below the Min/Sec labels", digital, { 66, 10 }, green },
        { "last pixel of the Track/Total labels", digital, { 162, 12 }, on() },
        { "right of the Track/Total labels", digital, { 163, 12 }, green },
        { "below the Track/Total labels", digital, { 162, 13 }, green },
        { "left of the Track/Total labels", digital, { 89, 6 }, green },
        { "above the Track/Total labels", digital, { 90, 5 }, green },
        { "last pixel of the of label", digital, { 135, 29 }, on() },
        { "right of the of label", digital, { 136, 29 }, green },
        { "below the of label", digital, { 135, 30 }, green },
        { "first pixel of the mode marks", digital, { 4, 13 }, off() },
        { "last pixel of the mode marks", digital, { 11, 36 }, off() },
        { "right of the mode marks", digital, { 12, 36 }, green },
        { "below the mode marks", digital, { 11, 37 }, green },
        { "first pixel of the lamp", button, { 5, 5 }, on() },
        { "last pixel of the lamp", button, { 35, 23 }, on() },
        { "right of the lamp", button, { 36, 23 }, lamp },
        { "below the lamp", button, { 35, 24 }, lamp },
        { "left of the lamp", button, { 4, 5 }, lamp },
        { "above the lamp", button, { 5, 4 }, lamp },
    };
    for (const Case &c : cases)
        EXPECT_EQ(PixelColor(c.picture, c.at.x(), c.at.y()), c.color | 0xFF000000u) << c.where;
}

} // namespace
