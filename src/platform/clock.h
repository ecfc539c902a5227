// Time for the CD device: a monotonic clock whose waits a test can drive. The system clock is the
// real one; testing/virtual_clock.h holds a clock that moves only when a test advances it.
#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>

class Clock
{
public:
    virtual ~Clock() = default;

    // Microseconds on a monotonic time line with an arbitrary origin.
    virtual int64_t nowUs() const = 0;

    // Blocks until nowUs() reaches deadlineUs, `cancel` is set (seen after wakeWaiters()), or
    // maxWait of real time has passed, whichever comes first.
    virtual void waitUntil(int64_t deadlineUs, std::chrono::milliseconds maxWait, const std::atomic<bool> &cancel) = 0;

    // Makes every waiter look at its cancel flag again; call it after setting the flag.
    virtual void wakeWaiters() = 0;
};

class SystemClock : public Clock
{
public:
    int64_t nowUs() const override;
    void waitUntil(int64_t deadlineUs, std::chrono::milliseconds maxWait, const std::atomic<bool> &cancel) override;
    void wakeWaiters() override;

private:
    std::mutex m_mutex;
    std::condition_variable m_wake;
};
