// The thread that paces the built-in effects: it only waits and counts. Each frame runs on the
// thread the object lives in (the user-interface thread), which the pacing thread waits for; a
// stop ends that wait at once, so stopping never waits on a frame the user-interface thread
// cannot serve while it stops.
#pragma once

#include <QThread>
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>

class TVisThread : public QThread
{
    Q_OBJECT
public:
    // `frame` draws one frame; `paused` is read before each one.
    TVisThread(std::function<void()> frame, const std::atomic<bool> &paused, QObject *parent = nullptr);
    ~TVisThread() override;

    // Ends the loop and waits for the thread; a frame it asked for and did not get is dropped.
    void Stop();

    // The frame-rate setting as the user-interface thread last saw it.
    void SetMaintainFps(int visMaintainFps) { m_maintainFps = visMaintainFps; }
    void SetScreenRefreshRate(double hz) { m_refreshHz = hz; }

    double MeasuredFps() const { return m_measuredFps; }
    double FrameDelay() const { return m_frameDelay; }

protected:
    void run() override;

private:
    bool stopping();
    // Waits `ms` unless stopped first; false when stopped.
    bool sleepFor(double ms);
    // Has the frame drawn on the owner's thread and waits for it; false when stopped first.
    bool runFrame();
    void serveFrame(uint64_t ticket); // the owner's thread

    std::function<void()> m_frame;
    const std::atomic<bool> &m_paused;
    std::atomic<int> m_maintainFps { 0 };
    std::atomic<double> m_refreshHz { 60 };
    std::atomic<double> m_measuredFps { -2.0 };
    std::atomic<double> m_frameDelay { 10.0 };

    std::mutex m_mutex;
    std::condition_variable m_wake;
    bool m_stop = false;
    uint64_t m_asked = 0; // the frame call last posted
    uint64_t m_served = 0; // the frame call last drawn
};
