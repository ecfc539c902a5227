// Sound capture for the visualisation: PCM in blocks of a fixed size from one source of the sound
// server, by default the monitor of the default output (what is playing). Blocks arrive on the
// capture's own thread, one at a time, a few tens of milliseconds after the sound was played.
#pragma once

#include <QString>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>

struct WaveFormat
{
    int sampleRate = 22050;
    int channels = 2; // 1 or 2
    int bits = 8; // 8 (unsigned, 128 is silence) or 16 (signed little-endian)

    // A format the capture and the live output take.
    bool usable() const { return (channels == 1 || channels == 2) && (bits == 8 || bits == 16) && sampleRate > 0; }
};

class WaveInput
{
public:
    // Called on the capture thread with each full block; it must not block for long.
    using BlockHandler = std::function<void(const uint8_t *block, size_t bytes)>;
    // Called once on the capture thread when a capture that was open stops by itself (the sound
    // server went away, the stream failed); no block follows it. It must not block.
    using LossHandler = std::function<void()>;

    virtual ~WaveInput() = default;

    // Starts capturing `source` (a source name of the sound server; empty: the monitor of the
    // default output) in blocks of `blockBytes`. False, with nothing running, when it cannot start.
    virtual bool open(
        const WaveFormat &format, size_t blockBytes, const QString &source, BlockHandler handler, LossHandler lost)
        = 0;
    // Stops the capture; no block is handed on once it has returned.
    virtual void close() = 0;
    virtual bool active() const = 0;
    // The source being captured (the monitor's name when following the default output).
    virtual QString sourceName() const = 0;
    // The scheduling priority of the thread the blocks arrive on, while open: 0 normal, 1 above
    // normal, 2 highest. False when the system refuses it; the thread then keeps its priority.
    virtual bool setPriority(int level) = 0;
};

// Capture from the sound server (PulseAudio, or PipeWire through its PulseAudio service).
std::unique_ptr<WaveInput> createSoundServerInput();
