// Test doubles for the CD reader: a sound output that plays only when the test says so, and
// samples that tell every frame of every track apart.
#pragma once

#include "platform/audio_output.h"
#include "platform/cd_toc.h"
#include "platform/testing/disc_image_writer.h"

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <vector>

inline constexpr long kSecond = kCdSampleRate;

// A sound server in the test's hands: a queue of fixed size that plays only when told to.
class ScriptedOutput : public AudioOutput
{
public:
    explicit ScriptedOutput(long capacity)
        : m_capacity(capacity)
    { }

    bool open() override { return true; }
    void close() override { }
    bool audible() const override { return true; }
    bool reachable() const override { return true; }
    void start() override
    {
        std::lock_guard lock(m_mutex);
        m_queued = 0;
        m_played = 0;
        m_samples.clear();
        m_writes.clear();
        m_ended = false;
    }
    void halt() override
    {
        std::lock_guard lock(m_mutex);
        m_queued = 0;
    }
    long waitForRoom(long atLeast, const std::atomic<bool> &cancel) override
    {
        std::unique_lock lock(m_mutex);
        m_cv.wait_for(lock, std::chrono::seconds(1), [&] { return roomLocked() >= atLeast || cancel.load(); });
        return roomLocked();
    }
    long write(const int16_t *samples, long frames, const std::atomic<bool> &cancel) override
    {
        std::unique_lock lock(m_mutex);
        const long taken = std::min(frames, roomLocked());
        if (taken <= 0) {
            m_cv.wait_for(lock, std::chrono::seconds(1), [&] { return roomLocked() > 0 || cancel.load(); });
            return 0;
        }
        m_samples.insert(m_samples.end(), samples, samples + 2 * taken);
        m_writes.push_back(taken);
        m_queued += taken;
        m_cv.notify_all();
        return taken;
    }
    void endOfData() override
    {
        std::lock_guard lock(m_mutex);
        m_ended = true;
        m_cv.notify_all();
    }
    void interrupt() override { m_cv.notify_all(); }
    int64_t playedFrames() override
    {
        std::lock_guard lock(m_mutex);
        return m_played;
    }
    QString problem() const override { return {}; }
    QString takeNotice() override { return {}; }

    // The server plays `frames` of the queue, which makes room for as many.
    void play(long frames)
    {
        std::lock_guard lock(m_mutex);
        const long played = std::min(frames, m_queued);
        m_queued -= played;
        m_played += played;
        m_cv.notify_all();
    }
    // Plays up to `frames` of what is queued, once something is (waiting a little for it);
    // returns the frames played.
    long playQueued(long frames)
    {
        std::unique_lock lock(m_mutex);
        m_cv.wait_for(lock, std::chrono::milliseconds(300), [&] { return m_queued > 0; });
        const long played = std::min(frames, m_queued);
        m_queued -= played;
        m_played += played;
        m_cv.notify_all();
        return played;
    }
    // Waits until the writer has filled the queue (no room for a whole sector) or has ended.
    bool waitUntilFullOrEnded()
    {
        std::unique_lock lock(m_mutex);
        return m_cv.wait_for(lock, std::chrono::seconds(5), [&] { return m_ended || roomLocked() < kFramesPerSector; });
    }
    bool ended()
    {
        std::lock_guard lock(m_mutex);
        return m_ended;
    }
    std::vector<int16_t> samples()
    {
        std::lock_guard lock(m_mutex);
        return m_samples;
    }
    std::vector<long> writes()
    {
        std::lock_guard lock(m_mutex);
        return m_writes;
    }

private:
    long roomLocked() const { return m_capacity - m_queued; }

    const long m_capacity;
    std::mutex m_mutex;
    std::condition_variable m_cv;
    long m_queued = 0;
    int64_t m_played = 0;
    bool m_ended = false;
    std::vector<int16_t> m_samples;
    std::vector<long> m_writes;
};

// Samples that tell every frame of every track apart.
inline void trackSamples(int track, int64_t firstFrame, int16_t *samples, int count)
{
    for (int i = 0; i < count; ++i) {
        const int64_t frame = firstFrame + i;
        samples[2 * i] = int16_t((frame * 7 + track * 3001) & 0x7FFF);
        samples[2 * i + 1] = int16_t(((frame >> 3) ^ (track * 977)) & 0x7FFF);
    }
}

inline ImageTrack audioTrack(int track, int sectors)
{
    return ImageTrack::samples(0, [track](int64_t first, int16_t *samples, int count) {
        trackSamples(track, first, samples, count);
    }).withSectors(sectors);
}
