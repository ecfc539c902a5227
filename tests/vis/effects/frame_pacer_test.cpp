// The pace of the frames on a clock the test moves: the waits before frames, the measurement
// once a second and the correction of the pause before each frame.
#include <gtest/gtest.h>

#include "vis/vis_frame_pacer.h"

#include <cmath>
#include <limits>

namespace {

// Drives a TVisFramePacer with made-up times in milliseconds, so nothing sleeps and the results
// can be worked out by hand. A frame is one FrameStarted and one FrameDone; FrameDone returns true
// when it has just measured the rate, and then corrects the pause if a rate is kept. NextStep
// turns that pause, the screen rate and the start of the last frame into a time to sleep. Each
// case builds its own pacer, so no state passes between them.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInfinity = std::numeric_limits<double>::infinity();

// Frames of `frameMs` each, with no pause between them, from `now` on; returns the time after.
double runFrames(TVisFramePacer &pacer, int count, double frameMs, int maintainFps, double now)
{
    // The next frame starts the moment this one is done, so `count` frames take count * frameMs.
    for (int i = 0; i < count; ++i) {
        pacer.FrameStarted(now);
        now += frameMs;
        pacer.FrameDone(maintainFps, now);
    }
    return now;
}

TEST(VisFramePacer, MeasuresOnceMoreThanASecondHasPassed)
{
    TVisFramePacer pacer(0);
    EXPECT_EQ(pacer.MeasuredFps(), -2.0) << "not measured yet";
    const double now = runFrames(pacer, 50, 20, -40, 0); // 50 frames end at exactly 1000 ms
    EXPECT_EQ(pacer.MeasuredFps(), -2.0) << "a second is not more than a second";
    pacer.FrameStarted(now);
    // The 51st frame ends at 1025 ms, the first end past 1000, and is itself counted: 51 frames in
    // 1025 ms, about 49.76.
    EXPECT_TRUE(pacer.FrameDone(-40, now + 25));
    EXPECT_DOUBLE_EQ(pacer.MeasuredFps(), 51 * 1000.0 / 1025);
    EXPECT_EQ(pacer.FrameDelay(), 10.0) << "no rate kept, the pause stays";
    // Nine frames make 909 ms and the tenth 1010, so only the last one measures.
    runFrames(pacer, 10, 101, -40, now + 25);
    EXPECT_DOUBLE_EQ(pacer.MeasuredFps(), 10 * 1000.0 / 1010) << "the count started again";
}

TEST(VisFramePacer, AKeptRateMovesThePauseByHalfTheError)
{
    struct Case
    {
        const char *what;
        int maintainFps;
        int frames; // in the 1001 ms of the measurement
        double delayBefore, delayAfter;
    };
    // About 49.95. With 40 to keep, the pause becomes 10 + 9.95 / 2, about 14.98; with 60 it
    // becomes about 4.98. Ten frames measure 9.99, and 10 - 25 is held at 0.
    const double measured50 = 50 * 1000.0 / 1001;
    const Case cases[] = {
        { "too fast: a longer pause", 40, 50, 10, 10 + (measured50 - 40) / 2 },
        { "too slow: a shorter pause", 60, 50, 10, 10 + (measured50 - 60) / 2 },
        { "never below 0", 60, 10, 10, 0 },
        { "a rate above 60 is kept at 60", 100, 50, 10, 10 + (measured50 - 60) / 2 },
        { "a rate below 10 is kept at 10", 3, 50, 10, std::min(10 + (measured50 - 10) / 2, 100.0) },
    };
    for (const Case &c : cases) {
        TVisFramePacer pacer(0, c.delayBefore);
        // Leaves the last frame to be run by hand: 49 frames of 20 ms end at 980, then one from
        // 1000 to 1001 passes the second and measures.
        runFrames(pacer, c.frames - 1, 1000.0 / c.frames, c.maintainFps, 0);
        pacer.FrameStarted(1000);
        EXPECT_TRUE(pacer.FrameDone(c.maintainFps, 1001)) << c.what;
        EXPECT_NEAR(pacer.FrameDelay(), c.delayAfter, 1e-9) << c.what;
    }
}

TEST(VisFramePacer, APauseKeepsTheIntervalSoTheNextMeasurementReadsLow)
{
    TVisFramePacer pacer(0);
    double now = runFrames(pacer, 20, 20, 40, 0); // 400 ms of 50 frames a second
    // The 20 frames counted and the interval begun at 0 must survive this call; only the reading
    // goes to 0.
    const TVisFramePacer::TStep paused = pacer.NextStep(true, 40, 60, now);
    EXPECT_TRUE(paused.paused);
    EXPECT_EQ(paused.sleepMs, 100.0);
    EXPECT_EQ(pacer.MeasuredFps(), 0.0) << "paused reads 0";
    now += 1000; // ten pauses
    EXPECT_FALSE(pacer.NextStep(false, 40, 60, now).paused);
    pacer.FrameStarted(now);
    ASSERT_TRUE(pacer.FrameDone(40, now + 20));
    // 21 frames over the whole 1420 ms, the pause included.
    const double measured = 21 * 1000.0 / 1420;
    // About 14.79, so half the error, -12.6, would take the pause of 10 below zero and it ends at
    // 0.
    EXPECT_DOUBLE_EQ(pacer.MeasuredFps(), measured);
    EXPECT_DOUBLE_EQ(pacer.FrameDelay(), std::max(10 + (measured - 40) / 2, 0.0));
}

TEST(VisFramePacer, FramesNeverComeFasterThanTheScreenShowsThem)
{
    struct Case
    {
        const char *what;
        int maintainFps;
        double refreshHz;
        double frameDelay;
        double sleepMs; // 5 ms after a frame started
    };
    // The sleep is the larger of two times: the pause, if a rate is kept, and what is left of one
    // screen period since the last start. At 144 Hz that rest is 6.94 - 5 = 1.94 ms, and it wins
    // over a pause of 10 because a rate of 0 keeps none. With 20 to keep, 40.4 beats 11.67 and
    // comes out as 40.
    const Case cases[] = {
        { "back to back on a 60 Hz screen", -40, 60, 10, 1000.0 / 60 - 5 },
        { "back to back on a 144 Hz screen", 0, 144, 10, 1000.0 / 144 - 5 },
        { "a screen rate of 0 counts as 60", -40, 0, 10, 1000.0 / 60 - 5 },
        { "a screen rate that is no number counts as 60", -40, kNaN, 10, 1000.0 / 60 - 5 },
        { "an infinite screen rate counts as 60", -40, kInfinity, 10, 1000.0 / 60 - 5 },
        { "a long kept pause wins", 20, 60, 40.4, 40 },
        { "the screen wins over a short kept pause", 60, 60, 3, 1000.0 / 60 - 5 },
        { "a pause that is no number starts again at 10 ms", 30, 200, kNaN, 10 },
        { "a huge pause is held to 100 ms", 30, 60, 1e300, 100 },
        { "a negative pause is none", 30, 30, -50, 1000.0 / 30 - 5 },
    };
    for (const Case &c : cases) {
        TVisFramePacer pacer(0, c.frameDelay);
        pacer.FrameStarted(100);
        // Three milliseconds are too few for a measurement, so the pause given to the constructor
        // reaches NextStep uncorrected.
        pacer.FrameDone(c.maintainFps, 103);
        const TVisFramePacer::TStep step = pacer.NextStep(false, c.maintainFps, c.refreshHz, 105);
        EXPECT_FALSE(step.paused) << c.what;
        EXPECT_NEAR(step.sleepMs, c.sleepMs, 1e-9) << c.what;
    }
    TVisFramePacer first(0);
    EXPECT_EQ(first.NextStep(false, -40, 60, 0).sleepMs, 0.0) << "the first frame comes at once";
    TVisFramePacer late(0);
    // The 30 ms of the frame already exceed the 16.67 ms period, and the negative rest counts as
    // no sleep.
    late.FrameStarted(0);
    late.FrameDone(-40, 30);
    EXPECT_EQ(late.NextStep(false, -40, 60, 30).sleepMs, 0.0) << "a slow frame is not waited after";
}

} // namespace
