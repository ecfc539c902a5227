// The capture chain of the visualisation: blocks from the sound server's capture, each handed on
// one block late (so that the equaliser has the next block's start as its look-ahead), through
// the equaliser, to the window that analyses them. The window takes a block when it is ready for
// one (`BlockWanted`); blocks that come while it is busy go by. Every block the window is told
// of belongs to one opening of the capture: a notice from before a restart is never acted on.
#pragma once

#include "platform/wave_input.h"
#include "vis/block_sizes.h"
#include "vis/equalizer.h"

#include <QObject>
#include <array>
#include <atomic>
#include <cstdint>

class TAudioCapture : public QObject
{
    Q_OBJECT
public:
    // The largest block: 1792 frames of 16-bit stereo.
    static constexpr size_t kMaxBlockBytes = 7168;

    TAudioCapture(WaveInput &input, TEqualizer &equalizer, QObject *parent = nullptr);
    ~TAudioCapture() override;

    // Opens the capture of `source` (empty: what the default output plays) in the format; a rate,
    // width or channel count the capture does not take is refused (false, nothing open).
    bool OpenWaveIn(int sampleRate, int bits, int channels, const QString &source = {});
    void CloseWaveIn();
    bool WaveInActive() const { return m_active; }

    int BlockFrames() const { return m_sizes.blockFrames; }
    int OverlapFrames() const { return m_sizes.overlapFrames; }
    size_t BlockBytes() const { return m_blockBytes; }

    // The equaliser runs while this is on (read on the capture thread).
    std::atomic<bool> EqEnabled { false };
    // The window's side of the hand-off: set it when ready for a block; the capture clears it
    // before it writes VisBlock and tells of the block.
    std::atomic<bool> BlockWanted { false };
    // Valid from a blockReady() until BlockWanted is set again.
    const std::array<uint8_t, kMaxBlockBytes> &VisBlock() const { return m_visBlock; }

Q_SIGNALS:
    // On the user-interface thread: VisBlock holds a new block.
    void blockReady();

private:
    void takeBlock(const uint8_t *block, size_t bytes); // the capture thread
    void deliver(uint64_t generation);

    WaveInput &m_input;
    TEqualizer &m_equalizer;
    bool m_active = false;
    TBlockSizes m_sizes { 896, 128 };
    TEqFormat m_format;
    size_t m_blockBytes = 0;
    std::atomic<uint64_t> m_generation { 0 };
    // The capture thread's blocks.
    std::array<uint8_t, kMaxBlockBytes> m_currentBlock {};
    std::array<uint8_t, kMaxBlockBytes> m_previousBlock {};
    std::array<uint8_t, kMaxBlockBytes> m_visBlock {};
    bool m_havePrevious = false;
};
