// The test clock: time moves by advance() only.
#include "platform/testing/virtual_clock.h"

void VirtualClock::waitUntil(int64_t deadlineUs, std::chrono::milliseconds maxWait, const std::atomic<bool> &cancel)
{
    std::unique_lock lock(m_mutex);
    m_wake.wait_for(lock, maxWait, [&] { return cancel.load() || m_now.load() >= deadlineUs; });
}

void VirtualClock::wakeWaiters()
{
    std::lock_guard lock(m_mutex);
    m_wake.notify_all();
}

void VirtualClock::advance(std::chrono::microseconds step)
{
    {
        // The time changes under the mutex so that a waiter cannot test the old time and fall
        // asleep just after the notification, which would cost it the whole `maxWait`.
        std::lock_guard lock(m_mutex);
        m_now += step.count();
    }
    m_wake.notify_all();
}
