// The sound server's capture with a watch on the raw blocks as they come, on the capture thread
// and before the chain sees them: when the first block came whose spectrum (as the window
// computes it) shows a given column risen, in the frames the window analyses (the first 512) and
// in the block's last 512 frames. It tells where the chain's delay comes from.
#pragma once

#include "platform/wave_input.h"
#include "vis/spectrum.h"

#include <atomic>
#include <memory>

class WatchedInput : public WaveInput
{
public:
    // Watches spectrum column `column` rising to `threshold` or more.
    WatchedInput(std::unique_ptr<WaveInput> input, int column, int threshold);

    bool open(const WaveFormat &format, size_t blockBytes, const QString &source, BlockHandler handler,
        LossHandler lost) override;
    void close() override { m_input->close(); }
    bool active() const override { return m_input->active(); }
    QString sourceName() const override { return m_input->sourceName(); }
    bool setPriority(int level) override { return m_input->setPriority(level); }

    // Forgets what was seen so far; the watch starts again with the next block.
    void arm();
    // CLOCK_MONOTONIC microseconds of the first block since arm() whose first 512 frames, or
    // last 512 frames, show the column risen; 0 while none has.
    int64_t risenInFirstFramesUs() const { return m_firstFramesUs.load(); }
    int64_t risenInLastFramesUs() const { return m_lastFramesUs.load(); }

private:
    void watch(const uint8_t *block, size_t bytes); // the capture thread
    bool risen(const uint8_t *frames, size_t bytes, int blockFrames);

    std::unique_ptr<WaveInput> m_input;
    int m_column;
    int m_threshold;
    WaveFormat m_format;
    std::atomic<bool> m_armed { false };
    std::atomic<int64_t> m_firstFramesUs { 0 };
    std::atomic<int64_t> m_lastFramesUs { 0 };
    // The capture thread's own.
    TWaveBytes m_wave {};
    TSpectrumBytes m_spectrum {};
};
