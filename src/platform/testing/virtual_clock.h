// A clock for tests that moves only when the test advances it, so that a disc image "plays" a
// whole track in milliseconds. Waiters wake at every advance; a wait never blocks longer than its
// real-time bound, so a test that forgets to advance the clock is slow, never stuck.
#pragma once

#include "platform/clock.h"

class VirtualClock : public Clock
{
public:
    explicit VirtualClock(int64_t startUs = 1'000'000)
        : m_now(startUs)
    { }

    int64_t nowUs() const override { return m_now.load(); }
    void waitUntil(int64_t deadlineUs, std::chrono::milliseconds maxWait, const std::atomic<bool> &cancel) override;
    void wakeWaiters() override;

    // Moves the time forward and wakes the waiters whose deadline has come.
    void advance(std::chrono::microseconds step);
    void advanceMs(int64_t ms) { advance(std::chrono::milliseconds(ms)); }

private:
    std::atomic<int64_t> m_now;
    std::mutex m_mutex;
    std::condition_variable m_wake;
};
