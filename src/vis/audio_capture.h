// The capture chain of the visualisation: blocks from the sound server's capture, each handed on
// one block late (so that the equaliser has the next block's start as its look-ahead), through
// the equaliser, to the live output and to the window that analyses them. The window takes a
// block when it is ready for one (`BlockWanted`); blocks that come while it is busy go by. Every
// block the window is told of belongs to one opening of the capture: a notice from before a
// restart is never acted on.
//
// A capture that stops by itself (the sound server went away, the chosen input was unplugged) is
// told once and reopened after a few spaced tries; after the last one it stays off, told once
// more.
#pragma once

#include "platform/wave_input.h"
#include "platform/wave_output.h"
#include "vis/block_sizes.h"
#include "vis/capture_settings.h"
#include "vis/equalizer.h"

#include <QObject>
#include <QString>
#include <QTimer>
#include <array>
#include <atomic>
#include <cstdint>
#include <mutex>
#include <vector>

class TAudioCapture : public QObject
{
    Q_OBJECT
public:
    // The largest block: 1792 frames of 16-bit stereo.
    static constexpr size_t kMaxBlockBytes = 7168;
    // The live output is written in buffers of this many blocks, of which this many are kept.
    static constexpr int kLiveBlocksPerBuffer = 5;
    static constexpr int kLiveBuffers = 3;
    // The capture thread's priorities, as the settings store them.
    static constexpr int kPriorityNormal = 3;
    static constexpr int kPriorityHighest = 5;

    TAudioCapture(WaveInput &input, WaveOutput &output, TEqualizer &equalizer, QObject *parent = nullptr);
    ~TAudioCapture() override;

    // Opens the capture of `source` (empty: what the default output plays) in the format; a rate,
    // width or channel count the capture does not take is refused (false, nothing open).
    bool OpenWaveIn(int sampleRate, int bits, int channels, const QString &source = {});
    void CloseWaveIn();
    bool WaveInActive() const { return m_active; }
    // The sound server's name of what is captured (the monitor's, when following what plays).
    QString SourceName() const { return m_active ? m_input.sourceName() : QString(); }

    // Opens the capture anew in `settings` with the live output as it was: the output and the
    // capture close, the capture opens, the equaliser's curve is made for the new block size and
    // rate, and the live output opens again if it was on. A chosen input that cannot be captured
    // gives way to what is playing, told once. The window wants a block afterwards whatever
    // happened. False when nothing could be opened.
    bool RestartCapture(const TCaptureSettings &settings, const QString &source,
        const std::array<int32_t, TEqualizer::kBands> &equalizerLevels);

    // Plays the capture back to the default output, in the capture's format (open the capture
    // first). Refused when the capture is off or when the output would play into the captured
    // source: the default output's monitor is never played back into that output.
    bool OpenWaveOut(int sampleRate, int bits, int channels);
    // False when the output does not close; it then stays on.
    bool CloseWaveOut();
    bool WaveOutActive() const { return m_liveActive.load(); }

    // 3 normal, 4 above normal, 5 highest; anything else is normal. Kept for every later opening.
    // False when the system refuses it for the open capture.
    bool SetCapturePriority(int priority);
    int CapturePriority() const { return m_priority; }

    int BlockFrames() const { return m_sizes.blockFrames; }
    int OverlapFrames() const { return m_sizes.overlapFrames; }
    size_t BlockBytes() const { return m_blockBytes; }

    // The spacing of the tries to reopen a lost capture (tests make it short).
    void setRetryDelays(std::vector<int> milliseconds) { m_retryDelays = std::move(milliseconds); }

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
    // The capture stopped, came back or stays off: a message for the user, once per change.
    void captureNotice(const QString &message);
    // WaveInActive() changed without a call of Open/CloseWaveIn (lost, or reopened).
    void captureStateChanged(bool active);
    // The live output stopped by itself (the server went, or it was moved onto the capture).
    void liveOutputStopped();

private:
    bool openInput();
    void takeBlock(const uint8_t *block, size_t bytes); // the capture thread
    void playLive(); // the capture thread
    void deliver(uint64_t generation);
    void inputLost(uint64_t generation);
    void outputLost();
    void retryOpen();

    WaveInput &m_input;
    WaveOutput &m_output;
    TEqualizer &m_equalizer;
    bool m_active = false;
    WaveFormat m_waveFormat;
    QString m_source;
    int m_priority = kPriorityNormal;
    TBlockSizes m_sizes { 896, 128 };
    TEqFormat m_format;
    size_t m_blockBytes = 0;
    std::atomic<uint64_t> m_generation { 0 };
    // The capture thread's blocks.
    std::array<uint8_t, kMaxBlockBytes> m_currentBlock {};
    std::array<uint8_t, kMaxBlockBytes> m_previousBlock {};
    std::array<uint8_t, kMaxBlockBytes> m_visBlock {};
    bool m_havePrevious = false;

    // The live output's buffers, filled on the capture thread; the lock keeps an opening or a
    // closing from changing them under a block being copied in.
    std::mutex m_liveLock;
    std::atomic<bool> m_liveActive { false };
    std::vector<uint8_t> m_liveBuffers; // kLiveBuffers buffers of kLiveBlocksPerBuffer blocks
    int m_liveFill = 0; // 0..4
    int m_liveIndex = 1; // 1..3

    // Reopening a lost capture.
    QTimer m_retryTimer;
    std::vector<int> m_retryDelays { 1000, 3000, 10000 };
    size_t m_retriesDone = 0;
};
