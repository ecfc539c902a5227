// Where the CD device sends its sound: a stream of 44.1 kHz, 16-bit, stereo frames. One output
// belongs to one open device and stays open (paused) while the disc is stopped. The output also
// keeps the time of what has been heard, so the device's position is what is audible now.
//
// Threads: start(), halt(), playedFrames(), open(), close() and takeNotice() run on the
// user-interface thread; waitForRoom(), write() and endOfData() on the device's reader thread;
// interrupt() from either. Neither waitForRoom() nor write() blocks longer than a few seconds,
// and interrupt() ends their wait at once.
#pragma once

#include <QString>
#include <atomic>
#include <cstdint>

inline constexpr int kCdSampleRate = 44100;
inline constexpr int kCdFrameBytes = 4; // one stereo frame of two 16-bit samples

class AudioOutput
{
public:
    virtual ~AudioOutput() = default;

    // Prepares the stream, paused. False when no sound output is reachable; the output then plays
    // nothing but still keeps time, so that the disc's position advances as if it played.
    virtual bool open() = 0;
    virtual void close() = 0;
    // True while the sound of the current run actually reaches a sound server.
    virtual bool audible() const = 0;
    // True while a sound server is connected: a run that is silent because it began without one,
    // or lost it, would be heard if it began again.
    virtual bool reachable() const = 0;

    // Drops whatever is queued and begins a new run: playedFrames() counts from 0 again.
    virtual void start() = 0;
    // Silences at once: pauses the stream and drops what is queued.
    virtual void halt() = 0;

    // The frames that write() takes now without waiting, once they are at least `atLeast`. Until
    // then waits, bounded and until `cancel` is set and interrupt() called, and returns the room
    // there is after the wait, possibly less. A writer that fills the room it is given wakes once
    // per request of the sound server.
    virtual long waitForRoom(long atLeast, const std::atomic<bool> &cancel) = 0;
    // Queues up to `frames` frames of interleaved samples. Waits, bounded and until `cancel` is
    // set and interrupt() called, when there is no room; returns the number of frames taken,
    // possibly 0 after such a wait.
    virtual long write(const int16_t *samples, long frames, const std::atomic<bool> &cancel) = 0;
    // No more data follows in this run: play out what is queued, however little.
    virtual void endOfData() = 0;
    // Wakes a write() that waits, so that it looks at its cancel flag.
    virtual void interrupt() = 0;

    // Frames of the current run that have been heard (or, without a server, whose time has come).
    virtual int64_t playedFrames() = 0;

    // Why there is no sound (empty while sound works).
    virtual QString problem() const = 0;
    // A one-time message for the user about a change of the output (the server went away, came
    // back); empty when there is none. Each message is returned once.
    virtual QString takeNotice() = 0;
};
