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
    m_frozen = playedLocked();
    m_running = false;
}

int64_t NullAudioOutput::playedLocked() const
{
    if (!m_running)
        return m_frozen;
    const int64_t elapsed = std::max<int64_t>(0, m_clock->nowUs() - m_startUs);
    return elapsed * kCdSampleRate / 1'000'000;
}

int64_t NullAudioOutput::playedFrames()
{
    std::lock_guard lock(m_mutex);
    return playedLocked();
}

long NullAudioOutput::write(const int16_t *, long frames, const std::atomic<bool> &cancel)
{
    int64_t room;
    int64_t deadline;
    {
        std::lock_guard lock(m_mutex);
        room = playedLocked() + kBufferFrames - m_written;
        if (room > 0) {
            const long taken = long(std::min<int64_t>(room, frames));
            m_written += taken;
            return taken;
        }
        // Wait until there is room for a good part of the block, not for the next frame: waking
        // for every frame that the clock plays would keep the reader busy all the time.
        const int64_t wanted = std::clamp<int64_t>(frames, 1, kBufferFrames / 4);
        deadline = m_startUs + (m_written - kBufferFrames + wanted) * 1'000'000 / kCdSampleRate + 1;
    }
    m_clock->waitUntil(deadline, std::chrono::seconds(1), cancel);
    return 0;
}
