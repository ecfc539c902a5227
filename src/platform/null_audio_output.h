// An audio output that plays nothing and keeps time by a Clock: frames are "heard" as the clock
// moves on. Used when no sound server is reachable and, with a virtual clock, by tests.
#pragma once

#include "platform/audio_output.h"
#include "platform/clock.h"

#include <memory>
#include <mutex>

class NullAudioOutput : public AudioOutput
{
public:
    // `problem` is the text problem() answers (empty for a deliberate silent output).
    explicit NullAudioOutput(std::shared_ptr<Clock> clock, QString problem = {});

    bool open() override { return true; }
    void close() override { halt(); }
    bool audible() const override { return false; }
    bool reachable() const override { return false; }
    void start() override;
    void halt() override;
    long waitForRoom(long atLeast, const std::atomic<bool> &cancel) override;
    long write(const int16_t *samples, long frames, const std::atomic<bool> &cancel) override;
    void endOfData() override { }
    void interrupt() override { m_clock->wakeWaiters(); }
    int64_t playedFrames() override;
    QString problem() const override { return m_problem; }
    QString takeNotice() override { return {}; }

    void setProblem(const QString &problem) { m_problem = problem; }

    // How far ahead of the clock a writer may queue; like a sound card's buffer.
    static constexpr int64_t kBufferFrames = kCdSampleRate / 2;

private:
    int64_t playedLocked() const;
    int64_t roomLocked() const { return playedLocked() + kBufferFrames - m_written; }
    // Waits until a good part of the buffer is free, not the next frame: waking for every frame
    // that the clock plays would keep the reader busy all the time.
    void waitForSpace(long frames, const std::atomic<bool> &cancel);

    std::shared_ptr<Clock> m_clock;
    QString m_problem;
    mutable std::mutex m_mutex;
    bool m_running = false;
    int64_t m_startUs = 0;
    int64_t m_frozen = 0; // played frames of a halted run
    int64_t m_written = 0;
};
