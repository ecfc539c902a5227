// The pace of the effect frames.
#include "vis/vis_frame_pacer.h"

#include "vis/vis_options.h"

#include <algorithm>
#include <cmath>

namespace {

double boundedDelay(double delay)
{
    return std::isfinite(delay) ? std::clamp(delay, 0.0, TVisFramePacer::kFrameDelayMaxMs)
                                : TVisFramePacer::kFrameDelayStartMs;
}

} // namespace

TVisFramePacer::TVisFramePacer(double nowMs, double frameDelay)
    : m_frameDelay(boundedDelay(frameDelay))
    , m_measureStart(nowMs)
{ }

double TVisFramePacer::ScreenRate(double refreshHz)
{
    if (!std::isfinite(refreshHz) || refreshHz < 1)
        return kDefaultRefreshHz;
    return std::min(refreshHz, 1000.0);
}

TVisFramePacer::TStep TVisFramePacer::NextStep(bool paused, int visMaintainFps, double refreshHz, double nowMs)
{
    if (paused) {
        m_measuredFps = 0;
        return { true, kPauseMs };
    }
    // The pause of a kept rate is whole milliseconds; without one, frames would come back to back.
    double sleep = MaintainedFps(visMaintainFps) > 0 ? std::nearbyint(m_frameDelay) : 0.0;
    // A frame the screen cannot show is work for nothing.
    if (m_haveFrame)
        sleep = std::max(sleep, m_lastFrameStart + 1000.0 / ScreenRate(refreshHz) - nowMs);
    return { false, std::max(sleep, 0.0) };
}

void TVisFramePacer::FrameStarted(double nowMs)
{
    m_haveFrame = true;
    m_lastFrameStart = nowMs;
}

bool TVisFramePacer::FrameDone(int visMaintainFps, double nowMs)
{
    ++m_frames;
    const double elapsed = nowMs - m_measureStart;
    if (!(elapsed > kMeasureIntervalMs))
        return false;
    m_measuredFps = m_frames * 1000.0 / elapsed;
    m_frames = 0;
    m_measureStart = nowMs;
    const int target = MaintainedFps(visMaintainFps);
    if (target > 0)
        m_frameDelay = boundedDelay(std::max(m_frameDelay + (m_measuredFps - target) / 2, 0.0));
    return true;
}
