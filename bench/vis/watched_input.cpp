// The watch on raw captured blocks.
#include "watched_input.h"

#include "clocks.h"

#include <algorithm>

// Wraps another capture input and notes when a spectrum column first rises in the raw blocks.
// open() puts watch() in front of the caller's handler on each block, and arm() resets the two
// times it fills in, where 0 stands for not yet risen.
WatchedInput::WatchedInput(std::unique_ptr<WaveInput> input, int column, int threshold)
    : m_input(std::move(input))
    , m_column(column)
    , m_threshold(threshold)
{ }

bool WatchedInput::open(
    const WaveFormat &format, size_t blockBytes, const QString &source, BlockHandler handler, LossHandler lost)
{
    // Stored before the inner input opens, because blocks may arrive from then on and watch()
    // needs the format.
    m_format = format;
    return m_input->open(
        format, blockBytes, source,
        [this, handler](const uint8_t *block, size_t bytes) {
            watch(block, bytes);
            handler(block, bytes);
        },
        std::move(lost));
}

void WatchedInput::arm()
{
    m_armed = false;
    m_firstFramesUs = 0;
    m_lastFramesUs = 0;
    m_armed = true;
}

bool WatchedInput::risen(const uint8_t *frames, size_t bytes, int blockFrames)
{
    const TVisFormat format { m_format.channels, m_format.bits, blockFrames };
    ConvertBlockToWave(frames, bytes, format, m_wave);
    ComputeSpectrum(m_wave, format, m_spectrum);
    for (int c = 0; c < m_format.channels; ++c)
        if (m_spectrum[size_t(c)][size_t(m_column)] >= m_threshold)
            return true;
    return false;
}

void WatchedInput::watch(const uint8_t *block, size_t bytes)
{
    if (!m_armed.load())
        return;
    // Taken before the analysis, so that its cost does not delay the recorded time.
    const int64_t now = monotonicUs();
    const size_t frameBytes = size_t(m_format.channels * m_format.bits / 8);
    const int frames = int(bytes / frameBytes);
    if (m_firstFramesUs.load() == 0 && risen(block, bytes, frames))
        m_firstFramesUs = now;
    const int tail = std::min(frames, kWaveFrames);
    // An 896-frame block of 8-bit stereo skips 384 frames, or 768 bytes, to reach its last 512.
    const size_t skip = size_t(frames - tail) * frameBytes;
    if (m_lastFramesUs.load() == 0 && risen(block + skip, bytes - skip, tail))
        m_lastFramesUs = now;
}
