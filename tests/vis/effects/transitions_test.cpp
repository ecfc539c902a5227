// The transitions on known and random pictures: the cases where a transition must leave the
// picture as it was or reduce to a simple rule, the blur against its formula byte by byte, and
// that nothing is written outside the working area.
#include <gtest/gtest.h>

#include "effects_test_support.h"
#include "vis/vis_transitions.h"

#include <cmath>
#include <functional>

namespace {

// Runs each transition on small set-ups and checks the result against a formula written out here,
// most often on pictures of random bytes at all three working sizes. A picture that a transition
// changes is made again from the same seed when its old contents are needed. Targets are often
// filled with one known byte first, so that pixels which must stay untouched can be told from
// written ones. Inside the working area a border one pixel wide gets separate treatment: fade and
// enlarge leave it alone, and blur blackens it in the source.
const TWorkSize kSizes[] = { WorkSizeForResolution(1), WorkSizeForResolution(2), WorkSizeForResolution(4) };

std::string sizeName(const TWorkSize &size)
{
    return "resolution " + std::to_string(size.resolution);
}

// The blur of one byte, straight from its definition.
uint8_t blurredByte(int centre, int left, int right, int up, int down, int level)
{
    // The centre counts 1/2 + 1/4 + ... over `level` terms, and the four neighbours share what is
    // left. Level 2 with a centre of 201 and neighbours of 160 gives 100 + 50 + 4 * (160 / 16) =
    // 190. The weights add up to 1 and every division rounds down, so the sum cannot pass 255.
    int sum = 0;
    int part = centre;
    for (int k = 1; k <= level; ++k) {
        part /= 2;
        sum += part;
    }
    // Each neighbour is divided by itself, and the order matters: at level 0 four neighbours of 3
    // give 0, while dividing their sum would give 3.
    const int divisor = 1 << (level + 2);
    return uint8_t(sum + left / divisor + right / divisor + up / divisor + down / divisor);
}

TEST(VisTransitions, WorkingSizeFollowsTheResolution)
{
    struct Case
    {
        int resolution, width, height;
    };
    // The shown 332 x 132 pixels divided by the resolution, plus a border of one pixel on each
    // side: 332 / 4 + 2 = 85 and 132 / 4 + 2 = 35. A resolution of 3 counts as full.
    for (const Case c : { Case { 1, 334, 134 }, Case { 2, 168, 68 }, Case { 4, 85, 35 }, Case { 3, 334, 134 } }) {
        const TWorkSize size = WorkSizeForResolution(c.resolution);
        EXPECT_EQ(size.WorkWidth, c.width) << c.resolution;
        EXPECT_EQ(size.WorkHeight, c.height) << c.resolution;
    }
}

TEST(VisTransitions, RotationByZeroLeavesTheShownPixels)
{
    for (const TWorkSize &size : kSizes) {
        SCOPED_TRACE(sizeName(size));
        TVisPicture from, to;
        fillRandom(from, 7);
        const QPoint centre = RotationCentre(size.resolution);
        rotatePicture(from, to, size, 0.0, centre.x(), centre.y());
        // The border is left out because the turn wraps with a period of WorkWidth - 2: at full
        // size column 333 lies past 332 and reads column 1.
        EXPECT_EQ(firstDifference(from, to, 1, 1, size.WorkWidth - 1, size.WorkHeight - 1), "");
    }
}

TEST(VisTransitions, RotationTurnsAboutTheCentreAndWrapsRound)
{
    // A quarter turn of a full frame: the target's column comes from the source's row. cos 90
    // is a hair above 0, so sources land a hair beside whole pixels and blend to them.
    const TWorkSize size = WorkSizeForResolution(1);
    TVisPicture from, to;
    fillRandom(from, 11);
    rotatePicture(from, to, size, 90.0, 166, 66);
    // With a cosine of 0 and a sine of 1, the pixel (x, y) comes from (166 - (y - 66), (x - 166) +
    // 66), so (170, 66) reads (166, 70) and (166, 0) reads (232, 66).
    EXPECT_EQ(pixelColor(to, 170, 66), pixelColor(from, 166, 70));
    EXPECT_EQ(pixelColor(to, 166, 0), pixelColor(from, 232, 66));
    EXPECT_EQ(pixelColor(to, 100, 120), pixelColor(from, 112, 0));
    // Source y = -166 + 66 = -100, moved up by 132.
    EXPECT_EQ(pixelColor(to, 0, 0), pixelColor(from, 232, 32));
}

TEST(VisTransitions, RotationIsTheBilinearFormulaOnEveryByte)
{
    for (const TWorkSize &size : kSizes)
        for (const double degrees : { 3.0, -7.0, 0.35 }) {
            SCOPED_TRACE(sizeName(size) + ", " + std::to_string(degrees) + " degrees");
            TVisPicture from, to;
            fillRandom(from, 13);
            const QPoint centre = RotationCentre(size.resolution);
            const double cx = centre.x();
            const double cy = centre.y();
            rotatePicture(from, to, size, degrees, centre.x(), centre.y());
            const double theta = degrees * 2 * M_PI / 360;
            const double s = std::sin(theta);
            const double c = std::cos(theta);
            // The wrap period is the inner size without the border, 332 x 132 at full resolution.
            const double spanX = size.WorkWidth - 2;
            const double spanY = size.WorkHeight - 2;
            for (int y = 0; y < size.WorkHeight; ++y)
                for (int x = 0; x < size.WorkWidth; ++x) {
                    // Works backwards, from each target pixel to the place in the source it shows,
                    // so no target pixel is left without a value.
                    double sx = (x - cx) * c - (y - cy) * s + cx;
                    double sy = (x - cx) * s + (y - cy) * c + cy;
                    // One period is added or taken off, at most once, which is enough for these
                    // small angles: -2.5 becomes 329.5 at full size. The result lies between 0 and
                    // spanX, so the right neighbour ix + 1 is at most WorkWidth - 1 and still
                    // inside the working area.
                    sx += sx < 0 ? spanX : sx > spanX ? -spanX : 0;
                    sy += sy < 0 ? spanY : sy > spanY ? -spanY : 0;
                    const int ix = int(std::floor(sx));
                    const int iy = int(std::floor(sy));
                    const double fx = sx - ix;
                    const double fy = sy - iy;
                    for (int b = 0; b < 3; ++b) {
                        const double v = (1 - fx) * (1 - fy) * from.pixel(ix, iy)[b]
                            + fx * (1 - fy) * from.pixel(ix + 1, iy)[b] + (1 - fx) * fy * from.pixel(ix, iy + 1)[b]
                            + fx * fy * from.pixel(ix + 1, iy + 1)[b];
                        // nearbyint rounds halves to the even number in the default rounding mode,
                        // so 2.5 becomes 2 and 3.5 becomes 4. An implementation that rounds halves
                        // up would fail here.
                        ASSERT_EQ(to.pixel(x, y)[b], int(std::nearbyint(v))) << x << ", " << y << " byte " << b;
                    }
                }
        }
}

TEST(VisTransitions, ZoomByZeroIsAPlainCopy)
{
    for (const TWorkSize &size : kSizes) {
        SCOPED_TRACE(sizeName(size));
        TVisPicture from, to;
        fillRandom(from, 3);
        zoomPicture(from, to, size, 0, 0);
        // Here the border is compared too: unlike the turn, a zoom by zero copies the whole
        // working area.
        EXPECT_EQ(firstDifference(from, to, 0, 0, size.WorkWidth, size.WorkHeight), "");
    }
}

TEST(VisTransitions, ZoomStretchesOntoTheRectangleOfTheLevels)
{
    struct Case
    {
        const char *what;
        int resolution, dx, dy;
    };
    const Case cases[] = {
        { "zoom in", 1, 5, 2 },
        { "shrink", 1, -5, -3 },
        { "wider, lower", 2, 4, -6 },
        { "quarter frame shrunk to nothing", 4, 0, -20 },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const TWorkSize size = WorkSizeForResolution(c.resolution);
        const int w = size.WorkWidth;
        const int h = size.WorkHeight;
        TVisPicture from, to;
        fillRandom(from, 5);
        fillBytes(to, 0x5A);
        zoomPicture(from, to, size, c.dx, c.dy);
        // The whole source is stretched onto a rectangle that reaches dx columns and dy rows
        // beyond the working area on each side, or stays that far inside it when they are
        // negative. At quarter size 35 - 40 = -5 rows are left, so nothing of the source shows and
        // all is black.
        const int targetW = w + 2 * c.dx;
        const int targetH = h + 2 * c.dy;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                // The position inside the stretched rectangle. The source is read at the middle of
                // the target pixel, hence 2 * u + 1: with dx = 5 at full size, x = 0 gives u = 5
                // and column 11 * 334 / 688 = 5, while x = 333 gives column 328.
                const int u = x + c.dx;
                const int v = y + c.dy;
                // Black is what a shrink must put around the smaller picture: with dx = -5 the
                // columns 0 to 4 have a negative u.
                QRgb expected = qRgb(0, 0, 0);
                if (u >= 0 && u < targetW && v >= 0 && v < targetH && targetH > 0)
                    expected = pixelColor(from, (2 * u + 1) * w / (2 * targetW), (2 * v + 1) * h / (2 * targetH));
                else if (c.dx >= 0 && c.dy >= 0)
                    expected = pixelColor(to, x, y); // zooming in covers the whole area
                ASSERT_EQ(pixelColor(to, x, y), expected) << x << ", " << y;
            }
        EXPECT_EQ(firstChangeOutside(to, size, 0x5A), "");
    }
}

TEST(VisTransitions, FadeTakesTheAmountOffEveryByteDownToZero)
{
    const TWorkSize size = WorkSizeForResolution(1);
    TVisPicture picture, before;
    fillRandom(picture, 9);
    // The same seed gives the same bytes, so this is the picture as it was before the fade.
    fillRandom(before, 9);
    fadePicture(picture, size, 20);
    for (int y = 0; y < kVisPictureHeight; ++y)
        for (int i = 0; i < kVisPictureWidth * 3; ++i) {
            // Only the shown pixels fade, columns 1 to 332 and rows 1 to 132. A pixel has three
            // bytes, so these are the bytes 3 to 998 of a row.
            const bool inside = y >= 1 && y <= 132 && i >= 3 && i < 333 * 3;
            const int expected = inside ? std::max(before.row(y)[i] - 20, 0) : before.row(y)[i];
            ASSERT_EQ(picture.row(y)[i], expected) << "row " << y << " byte " << i;
        }
}

TEST(VisTransitions, BlurLevelZeroAveragesTheFourNeighbours)
{
    const TWorkSize size = WorkSizeForResolution(1);
    TVisPicture from, to;
    fillBytes(from, 0);
    // One lone byte shows both directions: each of its four neighbours gets 200 / 4 = 50, and the
    // pixel itself, whose neighbours are 0, becomes 0.
    from.pixel(10, 10)[2] = 200;
    from.pixel(30, 30)[0] = 40; // four neighbours of 40 / 4 = 10 each around (31, 30) ...
    from.pixel(32, 30)[0] = 40;
    from.pixel(31, 29)[0] = 40;
    from.pixel(31, 31)[0] = 40;
    blurPicture(from, to, size, 0);
    EXPECT_EQ(to.pixel(10, 10)[2], 0) << "the centre does not count";
    for (const QPoint p : { QPoint(9, 10), QPoint(11, 10), QPoint(10, 9), QPoint(10, 11) })
        EXPECT_EQ(to.pixel(p.x(), p.y())[2], 50) << p.x() << ", " << p.y();
    EXPECT_EQ(to.pixel(31, 30)[0], 40) << "... add up to their average";
    EXPECT_EQ(to.pixel(11, 11)[2], 0) << "diagonals do not count";
}

TEST(VisTransitions, BlurIsItsFormulaOnEveryByte)
{
    for (const TWorkSize &size : kSizes) {
        for (int level = 0; level <= 5; ++level) {
            SCOPED_TRACE(sizeName(size) + ", level " + std::to_string(level));
            TVisPicture from, to, source;
            fillRandom(from, uint32_t(100 + level));
            fillBytes(to, 0x5A);
            blurPicture(from, to, size, level);
            // The frame it drew first is black, so the border pixels blend in as 0.
            fillRandom(source, uint32_t(100 + level));
            const int w = size.WorkWidth;
            const int h = size.WorkHeight;
            // Reads the source as the blur sees it, with 0 on the border. Without that the
            // outermost blurred pixels would be expected to take in random border bytes.
            auto at = [&](int x, int y, int b) {
                return x == 0 || y == 0 || x == w - 1 || y == h - 1 ? 0 : int(source.pixel(x, y)[b]);
            };
            for (int y = 1; y < h - 1; ++y)
                for (int x = 1; x < w - 1; ++x)
                    for (int b = 0; b < 3; ++b) {
                        // At level 5 the divisor is 128, so a neighbour adds 1 at most, and a
                        // white area comes out as 127 + 63 + 31 + 15 + 7 + 4 = 247.
                        const uint8_t expected = blurredByte(
                            at(x, y, b), at(x - 1, y, b), at(x + 1, y, b), at(x, y - 1, b), at(x, y + 1, b), level);
                        ASSERT_EQ(to.pixel(x, y)[b], expected) << x << ", " << y << " byte " << b;
                    }
            EXPECT_EQ(pixelColor(from, 0, 5), qRgb(0, 0, 0)) << "the frame is drawn into the source";
            EXPECT_EQ(pixelColor(from, w - 1, h - 1), qRgb(0, 0, 0));
            EXPECT_EQ(pixelColor(to, 0, 5), qRgb(0x5A, 0x5A, 0x5A)) << "the target's frame is left";
            EXPECT_EQ(firstChangeOutside(to, size, 0x5A), "");
        }
    }
}

TEST(VisTransitions, EnlargingMakesEachPixelABlock)
{
    for (const int r : { 2, 4 }) {
        SCOPED_TRACE("factor " + std::to_string(r));
        const TWorkSize size = WorkSizeForResolution(r);
        TVisPicture from, to;
        fillRandom(from, 21);
        fillBytes(to, 0x5A);
        enlargePicture(from, to, size);
        // The border of the small picture is not shown: at factor 4 column 332 reads 1 + 331 / 4 =
        // 83, the last column before the border at 84. Columns 1 to 4 all read column 1.
        for (int y = 1; y <= 132; ++y)
            for (int x = 1; x <= 332; ++x)
                ASSERT_EQ(pixelColor(to, x, y), pixelColor(from, 1 + (x - 1) / r, 1 + (y - 1) / r)) << x << ", " << y;
        EXPECT_EQ(pixelColor(to, 0, 0), qRgb(0x5A, 0x5A, 0x5A)) << "the hidden border is left";
        EXPECT_EQ(pixelColor(to, 333, 133), qRgb(0x5A, 0x5A, 0x5A));
    }
}

TEST(VisTransitions, EachStaysInsideTheWorkingArea)
{
    using Transition = std::function<void(TVisPicture &, TVisPicture &, const TWorkSize &)>;
    struct Case
    {
        const char *what;
        Transition run;
    };
    // The amounts are large so that there is much to write: the fade takes 80 off bytes of 0x5A,
    // and the shrink leaves black margins 20 pixels wide.
    const Case cases[] = {
        { "zoom in", [](TVisPicture &a, TVisPicture &b, const TWorkSize &s) { zoomPicture(a, b, s, 20, 20); } },
        { "shrink", [](TVisPicture &a, TVisPicture &b, const TWorkSize &s) { zoomPicture(a, b, s, -20, -20); } },
        { "fade", [](TVisPicture &a, TVisPicture &, const TWorkSize &s) { fadePicture(a, s, 80); } },
        { "rotation",
            [](TVisPicture &a, TVisPicture &b, const TWorkSize &s) {
                const QPoint centre = RotationCentre(s.resolution);
                rotatePicture(a, b, s, -7.0, centre.x(), centre.y());
            } },
        { "blur", [](TVisPicture &a, TVisPicture &b, const TWorkSize &s) { blurPicture(a, b, s, 5); } },
    };
    for (const Case &c : cases)
        for (const int r : { 2, 4 }) {
            SCOPED_TRACE(std::string(c.what) + " at resolution " + std::to_string(r));
            const TWorkSize size = WorkSizeForResolution(r);
            TVisPicture a, b;
            fillBytes(a, 0x5A);
            fillBytes(b, 0x5A);
            c.run(a, b, size);
            // The source is checked as well as the target, because a transition may write to it,
            // as the blur does with its border.
            EXPECT_EQ(firstChangeOutside(a, size, 0x5A), "");
            EXPECT_EQ(firstChangeOutside(b, size, 0x5A), "");
        }
}

TEST(VisTransitions, SwapFramesExchangesThePictures)
{
    TVisFrames frames;
    TVisPicture *first = &frames.Current();
    TVisPicture *second = &frames.Spare();
    EXPECT_EQ(frames.CurrentIndex(), 0);
    frames.SwapFrames();
    // The roles change and the pictures stay where they are in memory, so a reference taken before
    // the swap still means the same picture, now in the other role.
    EXPECT_EQ(&frames.Current(), second);
    EXPECT_EQ(&frames.Spare(), first);
    EXPECT_EQ(frames.Current().row(5), second->row(5)) << "the row table goes with its picture";
}

} // namespace
