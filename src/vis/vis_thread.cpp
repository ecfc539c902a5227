// The pacing thread of the built-in effects.
#include "vis/vis_thread.h"

#include "vis/vis_frame_pacer.h"

#include <QMetaObject>
#include <chrono>

namespace {

// Each wait for the frame is cut into slices, so that a missed wake-up costs at most one slice.
constexpr auto kWaitSlice = std::chrono::milliseconds(100);

double nowMs()
{
    using namespace std::chrono;
    return duration<double, std::milli>(steady_clock::now().time_since_epoch()).count();
}

} // namespace

TVisThread::TVisThread(std::function<void()> frame, const std::atomic<bool> &paused, QObject *parent)
    : QThread(parent)
    , m_frame(std::move(frame))
    , m_paused(paused)
{ }

TVisThread::~TVisThread()
{
    Stop();
}

void TVisThread::Stop()
{
    {
        std::lock_guard lock(m_mutex);
        m_stop = true;
    }
    m_wake.notify_all();
    // Every wait of the loop ends on the stop, so this is short.
    wait();
}

bool TVisThread::stopping()
{
    std::lock_guard lock(m_mutex);
    return m_stop;
}

bool TVisThread::sleepFor(double ms)
{
    std::unique_lock lock(m_mutex);
    if (ms > 0) {
        const auto until = std::chrono::steady_clock::now() + std::chrono::duration<double, std::milli>(ms);
        m_wake.wait_until(lock, until, [this] { return m_stop; });
    }
    return !m_stop;
}

bool TVisThread::runFrame()
{
    uint64_t ticket;
    {
        std::lock_guard lock(m_mutex);
        if (m_stop)
            return false;
        ticket = ++m_asked;
    }
    // Queued on this object, which lives on the owner's thread; if the object goes first, Qt
    // drops the call with it.
    QMetaObject::invokeMethod(
        this, [this, ticket] { serveFrame(ticket); }, Qt::QueuedConnection);
    std::unique_lock lock(m_mutex);
    while (!m_stop && m_served < ticket)
        m_wake.wait_for(lock, kWaitSlice);
    return !m_stop;
}

void TVisThread::serveFrame(uint64_t ticket)
{
    {
        std::lock_guard lock(m_mutex);
        if (m_stop || ticket != m_asked)
            return;
    }
    m_frame();
    {
        std::lock_guard lock(m_mutex);
        m_served = ticket;
    }
    m_wake.notify_all();
}

void TVisThread::run()
{
    TVisFramePacer pacer(nowMs());
    while (!stopping()) {
        const TVisFramePacer::TStep step = pacer.NextStep(m_paused, m_maintainFps, m_refreshHz, nowMs());
        if (!sleepFor(step.sleepMs))
            break;
        if (step.paused) {
            m_measuredFps = pacer.MeasuredFps();
            continue;
        }
        pacer.FrameStarted(nowMs());
        if (!runFrame())
            break;
        if (pacer.FrameDone(m_maintainFps, nowMs())) {
            m_measuredFps = pacer.MeasuredFps();
            m_frameDelay = pacer.FrameDelay();
        }
    }
}
