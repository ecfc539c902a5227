// The signal: where each channel's values land by capture, display and resolution, which
// channels are drawn, the three styles, and the drawing primitives' clipping.
#include <gtest/gtest.h>

#include "effects_test_support.h"
#include "vis/vis_draw_signal.h"
#include "vis/vis_raster.h"

#include <vector>

namespace {

// The colours are kept beside the picture because the tests find a channel by looking for its
// colour.
struct Drawn
{
    TVisPicture picture;
    TVisColors colors;
};

// Draws the rows with the options on a black picture.
void draw(Drawn &d, const TVisOptions &options, const TWaveBytes &wave, const TSpectrumBytes &spectrum)
{
    // Black first, so that a channel colour found later can only come from this drawing.
    d.picture.fillBlack();
    DrawSignal(d.picture, WorkSizeForResolution(options.VisResolution), options, d.colors, wave, spectrum);
}

// The rows of column x that have the colour.
std::vector<int> rowsOf(const TVisPicture &picture, int x, QRgb color)
{
    // Rows are gathered from top to bottom, so front() is the highest point on the screen and
    // back() the lowest. The colour is made opaque before comparing, because pixels are read back
    // with full alpha.
    std::vector<int> rows;
    for (int y = 0; y < kVisPictureHeight; ++y)
        if (pixelColor(picture, x, y) == (color | 0xFF000000u))
            rows.push_back(y);
    return rows;
}

// Searches the full picture and not just the working area, so a stray pixel outside it would be
// found too.
bool anywhere(const TVisPicture &picture, QRgb color)
{
    for (int x = 0; x < kVisPictureWidth; ++x)
        if (!rowsOf(picture, x, color).empty())
            return true;
    return false;
}

TEST(VisDrawSignal, ValuesLandOnTheBaselinesOfCaptureDisplayAndResolution)
{
    struct Case
    {
        const char *what;
        int channels;
        bool spectrum;
        int resolution;
        int value;
        int y0, y1; // the dots' rows; -1: the channel is not drawn
    };
    // At full resolution the divisor is 2 for a mono waveform, 1 for a mono spectrum, 4 for a
    // stereo waveform and 2 for a stereo spectrum; it is multiplied by the resolution. A stereo
    // waveform of -100 at quarter resolution moves 100 / 16 = 6 rows. Positive values go up,
    // towards smaller rows, except in the mirrored right spectrum. Division drops the fraction on
    // both sides of zero, so -41 moves 20 rows and not 21.
    const Case cases[] = {
        { "mono waveform", 1, false, 1, 40, 65 - 20, -1 },
        { "mono waveform truncates towards zero", 1, false, 1, -41, 65 + 20, -1 },
        { "mono spectrum", 1, true, 1, 100, 131 - 100, -1 },
        { "stereo waveform", 2, false, 1, -7, 33 + 1, 97 + 1 },
        { "stereo spectrum, the right channel mirrored", 2, true, 1, 50, 66 - 25, 68 + 25 },
        { "stereo spectrum at half resolution", 2, true, 2, 50, 33 - 12, 34 + 12 },
        { "mono waveform at quarter resolution", 1, false, 4, 100, 17 - 12, -1 },
        { "stereo waveform at quarter resolution", 2, false, 4, -100, 9 + 6, 25 + 6 },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        TVisOptions options;
        options.VisChannels = c.channels;
        options.VisSpectrumMode = c.spectrum;
        options.VisResolution = c.resolution;
        // Dots put a single pixel in each column, so the list of rows must hold exactly one entry.
        options.VisDrawStyle = 2;
        TWaveBytes wave {};
        TSpectrumBytes spectrum {};
        for (auto &row : wave)
            row.fill(int8_t(c.value));
        // The spectrum has no negative values; the waveform cases below zero would wrap to large
        // ones without the limit.
        for (auto &row : spectrum)
            row.fill(uint8_t(std::max(c.value, 0)));
        Drawn d;
        draw(d, options, wave, spectrum);
        const QRgb left = d.colors.ChannelColors[0];
        const QRgb right = d.colors.ChannelColors[1];
        // The rows hold one value throughout, so any column between the edges would do as well as
        // 10.
        EXPECT_EQ(rowsOf(d.picture, 10, left), std::vector<int> { c.y0 });
        if (c.y1 < 0) {
            EXPECT_FALSE(anywhere(d.picture, right)) << "mono draws channel 0 only, though channel 1 is on";
        } else {
            EXPECT_EQ(rowsOf(d.picture, 10, right), std::vector<int> { c.y1 });
        }
    }
}

TEST(VisDrawSignal, EachColumnReadsEveryRthEntry)
{
    // At quarter resolution column x shows entry 4 (x - 1): with entry k holding k / 4, the
    // stereo spectrum's left channel (baseline 16, divisor 8) rises by a pixel every 8 columns.
    TVisOptions options;
    options.VisSpectrumMode = true;
    options.VisResolution = 4;
    options.VisDrawStyle = 2;
    // Only the left channel is drawn, so the right one's mirrored dots play no part.
    options.VisChannelEnabled = { true, false };
    TWaveBytes wave {};
    TSpectrumBytes spectrum {};
    // The remainder keeps the values below 128 however long the row is.
    for (size_t k = 0; k < kVisRowLength; ++k)
        spectrum[0][k] = uint8_t(k / 4 % 128);
    Drawn d;
    draw(d, options, wave, spectrum);
    // Columns 8 and 9 stand on either side of a step: 7 / 8 = 0 leaves row 16 and 8 / 8 = 1 gives
    // row 15. Column 83 is at 16 - 82 / 8 = 6.
    for (const int x : { 1, 8, 9, 40, 83 })
        EXPECT_EQ(rowsOf(d.picture, x, d.colors.ChannelColors[0]), std::vector<int> { 16 - (x - 1) / 8 }) << x;
}

TEST(VisDrawSignal, AChannelSwitchedOffIsNotDrawn)
{
    TVisOptions options;
    options.VisChannelEnabled = { false, true };
    // The signal is all zeros, yet a silent channel still draws along its baseline. The missing
    // colour of channel 0 is thus due to its switch and not to the silence.
    TWaveBytes wave {};
    TSpectrumBytes spectrum {};
    Drawn d;
    draw(d, options, wave, spectrum);
    EXPECT_FALSE(anywhere(d.picture, d.colors.ChannelColors[0]));
    EXPECT_TRUE(anywhere(d.picture, d.colors.ChannelColors[1]));
}

TEST(VisDrawSignal, StylesOnASignalThatJumpsEveryColumn)
{
    // Mono waveform at full resolution, entries alternating 100 and -100: heights 15 and 115
    // about the baseline 65.
    TWaveBytes wave {};
    for (size_t i = 0; i < kVisRowLength; ++i)
        wave[0][i] = int8_t(i % 2 ? -100 : 100);
    const TSpectrumBytes spectrum {};
    // Column x shows entry x - 1, so odd columns hold 100, at row 65 - 50 = 15, and even ones
    // -100, at row 115.
    auto heightAt = [](int x) { return (x - 1) % 2 ? 115 : 15; };
    for (const int style : { 0, 1, 2 }) {
        SCOPED_TRACE("style " + std::to_string(style));
        TVisOptions options;
        options.VisChannels = 1;
        options.VisDrawStyle = style;
        Drawn d;
        draw(d, options, wave, spectrum);
        const QRgb color = d.colors.ChannelColors[0];
        EXPECT_TRUE(rowsOf(d.picture, 0, color).empty()) << "column 0 is left of the first point";
        for (int x = 1; x <= 332; ++x) {
            const std::vector<int> rows = rowsOf(d.picture, x, color);
            ASSERT_FALSE(rows.empty()) << x;
            const int y = heightAt(x);
            if (style == 2) {
                EXPECT_EQ(rows, std::vector<int> { y }) << x;
                continue;
            }
            // Lines join the point with both neighbours' points; the area reaches the baseline.
            const int low = style == 1 ? std::min(y, 65) : y;
            const int high = style == 1 ? std::max(y, 65) : y;
            EXPECT_LE(rows.front(), low) << x;
            EXPECT_GE(rows.back(), high) << x;
            EXPECT_TRUE(std::find(rows.begin(), rows.end(), y) != rows.end()) << x;
            if (x < 332) {
                // Between this column and the next one every row of the jump is covered.
                const std::vector<int> next = rowsOf(d.picture, x + 1, color);
                // Rows 16 to 114 lie strictly between the two heights. Each may be covered by
                // either column, because a steep line changes column somewhere along its way.
                for (int r = 16; r < 115; ++r)
                    ASSERT_TRUE(std::find(rows.begin(), rows.end(), r) != rows.end()
                        || std::find(next.begin(), next.end(), r) != next.end())
                        << "gap at " << x << ", " << r;
            }
        }
        // A line may still leave pixels in column 333 on its way to the last point, so for style 0
        // only the point's own row must be free.
        const std::vector<int> last = rowsOf(d.picture, 333, color);
        EXPECT_TRUE(std::find(last.begin(), last.end(), heightAt(333)) == last.end())
            << "the polyline leaves out its last point";
        if (style != 0) {
            EXPECT_TRUE(last.empty()) << "areas and dots end at column 332";
        }
    }
}

TEST(VisRaster, LinesLeaveOutTheirEndAndStayInsideTheWorkingArea)
{
    const TWorkSize quarter = WorkSizeForResolution(4);
    TVisPicture picture;
    // A known byte everywhere, unlike the red drawn below, makes any write outside the area
    // visible in the final comparison.
    fillBytes(picture, 0x5A);
    TVisCanvas canvas(picture, quarter, qRgb(255, 0, 0));
    canvas.drawLine(2, 2, 6, 2);
    for (int x = 2; x < 6; ++x)
        EXPECT_EQ(pixelColor(picture, x, 2), qRgb(255, 0, 0)) << x;
    EXPECT_EQ(pixelColor(picture, 6, 2), qRgb(0x5A, 0x5A, 0x5A)) << "the end point";
    // These lines start and end outside the area on opposite sides, so they have to be cut at its
    // edges. Skipping lines whose ends are outside would lose the visible part.
    canvas.drawLine(-50, 10, 400, 10);
    canvas.drawLine(40, -100, 45, 300);
    // The heights -40 and 200 lie above and below the area, so the fill has to be cut in both
    // directions.
    canvas.fillToBaseline(80, std::vector<int> { -40, 200, 20, 10, 5 }, 30);
    // Single pixels just past an edge, one to the right and one above, must be ignored.
    canvas.setPixel(85, 3);
    canvas.setPixel(3, -1);
    EXPECT_EQ(pixelColor(picture, 0, 10), qRgb(255, 0, 0)) << "clipped, not dropped";
    EXPECT_EQ(pixelColor(picture, 84, 10), qRgb(255, 0, 0));
    // Looks over the rest of the picture after all the calls, so one write past the area by any of
    // them fails here.
    EXPECT_EQ(firstChangeOutside(picture, quarter, 0x5A), "");
}

} // namespace
