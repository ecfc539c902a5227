// The silent, clock-driven audio output.
#include "platform/null_audio_output.h"

#include <algorithm>

NullAudioOutput::NullAudioOutput(std::shared_ptr<Clock> clock, QString problem)
    : m_clock(std::move(clock))
    , m_problem(std::move(problem))
{ }

void NullAudioOutput::start()
{
    std::lock_guard lock(m_mutex);
    m_running = true;
    m_startUs = m_clock->nowUs();
    m_frozen = 0;
    m_written = 0;
}

void NullAudioOutput::halt()
{
    std::lock_guard lock(m_mutex);
    // The count must be taken before m_running is cleared, as playedLocked answers m_frozen
    // afterwards. A second halt keeps the same value.
    m_frozen = playedLocked();
    m_running = false;
}

int64_t NullAudioOutput::playedLocked() const
{
    if (!m_running)
        return m_frozen;
    // The count follows the clock alone and can pass m_written when the writer falls behind.
    const int64_t elapsed = std::max<int64_t>(0, m_clock->nowUs() - m_startUs);
    return elapsed * kCdSampleRate / 1'000'000;
}

int64_t NullAudioOutput::playedFrames()
{
    std::lock_guard lock(m_mutex);
    return playedLocked();
}

long NullAudioOutput::waitForRoom(long atLeast, const std::atomic<bool> &cancel)
{
    {
        std::lock_guard lock(m_mutex);
        if (const int64_t room = roomLocked(); room > 0 && room >= atLeast)
            return long(room);
    }
    // The lock is released before waiting, so playedFrames and halt are not blocked meanwhile. The
    // room returned afterwards can be less than atLeast, even 0.
    waitForSpace(std::max(atLeast, long(kBufferFrames / 4)), cancel);
    std::lock_guard lock(m_mutex);
    return long(std::max<int64_t>(0, roomLocked()));
}

long NullAudioOutput::write(const int16_t *, long frames, const std::atomic<bool> &cancel)
{
    {
        std::lock_guard lock(m_mutex);
        if (const int64_t room = roomLocked(); room > 0) {
            const long taken = long(std::min<int64_t>(room, frames));
            m_written += taken;
            return taken;
        }
    }
    waitForSpace(frames, cancel);
    // Nothing was taken, even if there is room by now; the caller has to offer the frames again.
    return 0;
}

void NullAudioOutput::waitForSpace(long frames, const std::atomic<bool> &cancel)
{
    int64_t deadline;
    {
        std::lock_guard lock(m_mutex);
        const int64_t wanted = std::clamp<int64_t>(frames, 1, kBufferFrames / 4);
        // The moment when the played count reaches m_written - kBufferFrames + wanted, which
        // leaves `wanted` frames free. The extra microsecond makes up for the division rounding
        // down.
        deadline = m_startUs + (m_written - kBufferFrames + wanted) * 1'000'000 / kCdSampleRate + 1;
    }
    m_clock->waitUntil(deadline, std::chrono::seconds(1), cancel);
}
