// The live output of the visualisation: the captured sound played back to the default output as
// it comes, in large blocks. Playing the monitor of an output back into that same output would
// feed the sound into itself, so an output that would play into the source being captured is
// refused, and one that the desktop moves onto it stops.
#pragma once

#include "platform/wave_input.h"

#include <QString>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>

class WaveOutput
{
public:
    // Called once on the output's thread when an open output stops by itself (the server went
    // away, or the output was moved onto the captured source). It must not block.
    using LossHandler = std::function<void()>;

    virtual ~WaveOutput() = default;

    // Opens a stream to the default output in `format`, queueing up to `queueBytes`. False, with
    // nothing open, when no output can be opened or when it would play into `capturedSource`
    // (the sound server's name of the source being captured).
    virtual bool open(const WaveFormat &format, size_t queueBytes, const QString &capturedSource, LossHandler lost) = 0;
    // Stops and drops what is queued; true when it is closed.
    virtual bool close() = 0;
    virtual bool active() const = 0;
    // Queues the bytes without waiting (from the capture thread); what does not fit is dropped.
    virtual void write(const uint8_t *data, size_t bytes) = 0;
};

// Live output to the sound server (PulseAudio, or PipeWire through its PulseAudio service).
std::unique_ptr<WaveOutput> createSoundServerOutput();
