// The channel colours: the slider position and the cycling phase pick an entry of the circle.
#include <gtest/gtest.h>

#include "vis/vis_colors.h"

#include <cmath>

namespace {

// The table has 91 entries, 0 to 90, and the last repeats the first. Indexes therefore wrap by 91,
// not by 90.
TEST(VisColors, TheCircleClosesOnTheSameRed)
{
    EXPECT_EQ(VisColorTable[0], qRgb(0xFE, 0, 0));
    EXPECT_EQ(VisColorTable[90], VisColorTable[0]);
    EXPECT_EQ(VisColorTable[45], qRgb(0x00, 0xFF, 0xF6));
}

TEST(VisColors, PositionPlusPhaseRoundsHalvesToEvenAndWrapsAtTheCircle)
{
    struct Case
    {
        double position;
        int index;
    };
    // Rounding comes before wrapping: 91.5 goes to the even 92 and then to 1, while wrapping first
    // would leave 0.5 and give 0. Likewise 135.6 goes to 136 and then 45. The huge position is far
    // beyond a 32-bit int, so it must be wrapped before it is converted.
    for (const Case c : { Case { 45.5, 46 }, Case { 44.5, 44 }, Case { 90.4, 90 }, Case { 90.5, 90 }, Case { 91.5, 1 },
             Case { 135.6, 45 }, Case { 1e17, int(std::fmod(1e17, 91.0)) } })
        EXPECT_EQ(VisColorIndex(c.position), c.index) << c.position;
}

TEST(VisColors, WithoutCyclingThePhaseIsZeroAndTheSlidersPick)
{
    TVisOptions options;
    options.VisChannelLevel = { 3, 88 };
    TVisColors colors;
    // A phase left over from earlier cycling. If it were not cleared, slider 3 would pick entry
    // 15.
    colors.CyclePhase = 12.3;
    UpdateVisColors(colors, options);
    EXPECT_EQ(colors.CyclePhase, 0.0);
    EXPECT_EQ(colors.ChannelColors[0], VisColorTable[3]);
    EXPECT_EQ(colors.ChannelColors[1], VisColorTable[88]);
}

TEST(VisColors, CyclingStepsThePhaseAfterEachChannel)
{
    TVisOptions options;
    options.VisColorsCycling = true;
    options.VisColorsCyclingSpeed = 0.5;
    options.VisChannelLevel = { 10, 10 };
    TVisColors colors;
    // Channel 0 is at 10 + 1.0 = 11. The phase then steps to 1.5, which puts channel 1 at 11.5,
    // and steps once more to 2.0.
    colors.CyclePhase = 1.0;
    UpdateVisColors(colors, options);
    EXPECT_EQ(colors.ChannelColors[0], VisColorTable[11]); // 11
    EXPECT_EQ(colors.ChannelColors[1], VisColorTable[12]); // 11.5 to the even 12
    EXPECT_EQ(colors.CyclePhase, 2.0);
}

TEST(VisColors, ANegativeSpeedWrapsThePhaseUpByTheCircle)
{
    TVisOptions options;
    options.VisColorsCycling = true;
    options.VisColorsCyclingSpeed = -0.5;
    options.VisChannelLevel = { 45, 77 };
    TVisColors colors;
    colors.CyclePhase = 0.25;
    UpdateVisColors(colors, options);
    // Channel 0 at 45.25; the phase goes to -0.25 and up to 90.75; channel 1 at 167.75 = 77 (+ 91).
    EXPECT_EQ(colors.ChannelColors[0], VisColorTable[45]);
    EXPECT_EQ(colors.ChannelColors[1], VisColorTable[77]);
    EXPECT_EQ(colors.CyclePhase, 90.25);
    // Two steps of -0.5 a frame take the phase down by 200 in all, so it has to wrap upwards twice
    // more on the way.
    for (int frame = 0; frame < 200; ++frame) {
        UpdateVisColors(colors, options);
        ASSERT_GE(colors.CyclePhase, 0.0) << frame;
    }
}

} // namespace
