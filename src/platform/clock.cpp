// The system's monotonic clock with cancellable waits.
#include "platform/clock.h"

int64_t SystemClock::nowUs() const
{
    using namespace std::chrono;
    return duration_cast<microseconds>(steady_clock::now().time_since_epoch()).count();
}

void SystemClock::waitUntil(int64_t deadlineUs, std::chrono::milliseconds maxWait, const std::atomic<bool> &cancel)
{
    using namespace std::chrono;
    const auto realLimit = steady_clock::now() + maxWait;
    const auto deadline = steady_clock::time_point(microseconds(deadlineUs));
    std::unique_lock lock(m_mutex);
    m_wake.wait_until(lock, std::min(realLimit, deadline), [&] { return cancel.load(); });
}

void SystemClock::wakeWaiters()
{
    // Taking the mutex orders the caller's flag store before any waiter's predicate check.
    std::lock_guard lock(m_mutex);
    m_wake.notify_all();
}
