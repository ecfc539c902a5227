// The pace of the effect frames, without a clock of its own: told the time at each step, it says
// how long to wait before the next frame, counts the frames, measures the frame rate once a
// second and, when a rate is to be kept, moves the pause before each frame by half the error.
// Frames never come faster than the screen shows them.
#pragma once

class TVisFramePacer
{
public:
    static constexpr double kPauseMs = 100;
    static constexpr double kFrameDelayStartMs = 10;
    // The longest pause ever needed: one frame at the lowest rate that can be kept (10 a second).
    static constexpr double kFrameDelayMaxMs = 100;
    static constexpr double kMeasureIntervalMs = 1000;
    static constexpr double kDefaultRefreshHz = 60;

    struct TStep
    {
        bool paused = false; // no frame: wait, then ask again
        double sleepMs = 0; // before the frame (or the next question)
    };

    // The first measuring interval starts at `nowMs`.
    explicit TVisFramePacer(double nowMs, double frameDelay = kFrameDelayStartMs);

    // What comes next at `nowMs`. `visMaintainFps` is the setting as it stands (positive: keep
    // that rate), `refreshHz` the screen's rate. While paused the measured rate reads 0, but the
    // frame count and its interval go on, so the first measurement after the pause spans it.
    TStep NextStep(bool paused, int visMaintainFps, double refreshHz, double nowMs);
    void FrameStarted(double nowMs);
    // Counts a finished frame; true when this one closed a measuring interval.
    bool FrameDone(int visMaintainFps, double nowMs);

    // -2 until the first measurement, 0 while paused.
    double MeasuredFps() const { return m_measuredFps; }
    double FrameDelay() const { return m_frameDelay; }

    // The screen rate frames are held to: 60 when the screen says nothing usable.
    static double ScreenRate(double refreshHz);

private:
    double m_frameDelay;
    double m_measuredFps = -2.0;
    double m_measureStart;
    int m_frames = 0;
    bool m_haveFrame = false;
    double m_lastFrameStart = 0;
};
