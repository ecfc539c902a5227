// A playback stream of the benchmarks: silence, with a tone switched in at the next write, into
// the sound server's default output, on a libpulse thread of its own. Its queue is the player's
// (a second of target length, requests of a quarter of a second), so that the server runs the
// output as it does while a disc plays. The stream keeps running between tones: a fresh stream
// on a null sink may be rendered late, one that runs is rendered on time.
#pragma once

#include <QString>
#include <cstdint>
#include <optional>

struct pa_context;
struct pa_stream;
struct pa_threaded_mainloop;
struct pa_timing_info;

// 16-bit stereo frames of the stream.
struct ToneStreamFormat
{
    int sampleRate = 22050;
    double frequency = 1000;
    double amplitude = 16000; // of full scale 32767
};

// Where a frame of the stream was, as the server told: when the sink takes it from the stream's
// queue (rendered) and when the sink plays it (rendered plus the sink's own latency). Times are
// CLOCK_MONOTONIC microseconds.
struct StreamFrameTimes
{
    int64_t renderedUs = 0;
    int64_t playedUs = 0;
    int64_t sinkLatencyUs = 0;
};

class ToneStream
{
public:
    explicit ToneStream(const ToneStreamFormat &format);
    ~ToneStream();
    ToneStream(const ToneStream &) = delete;
    ToneStream &operator=(const ToneStream &) = delete;

    // Connects and starts playing silence; false with `error` set when the server refuses.
    bool start(QString &error);

    // The tone plays for `frames` frames (-1: until switched off), from phase 0, starting
    // `delayFrames` into the next write; returns the stream's index of the tone's first frame,
    // once that write is queued.
    std::optional<int64_t> playTone(int64_t frames, int64_t delayFrames = 0);
    // From the next write on, silence.
    void stopTone();

    // When frame `frame` of the stream is rendered and played, from a fresh timing report of the
    // server; nothing when the server gives none.
    std::optional<StreamFrameTimes> timesOfFrame(int64_t frame);

    // Times the server found the stream's queue empty (the output then played silence of its own).
    int underflows() const;

private:
    static void onContextState(pa_context *context, void *self);
    static void onStreamState(pa_stream *stream, void *self);
    static void onWrite(pa_stream *stream, size_t bytes, void *self);
    static void onUnderflow(pa_stream *stream, void *self);
    static void onTimingUpdate(pa_stream *stream, int success, void *self);
    void writeLocked(size_t bytes);
    void close();

    ToneStreamFormat m_format;
    pa_threaded_mainloop *m_loop = nullptr;
    // Guarded by the loop's lock.
    pa_context *m_context = nullptr;
    pa_stream *m_stream = nullptr;
    bool m_failed = false;
    bool m_ready = false;
    int64_t m_written = 0; // frames queued so far
    int64_t m_toneStart = -1; // the tone's frames: [start, end)
    int64_t m_toneEnd = -1;
    int64_t m_pendingTone = 0; // 0: no switch asked for; -1 endless; > 0 frames
    int64_t m_pendingDelay = 0;
    bool m_pendingSilence = false;
    int m_underflows = 0;
    int m_timingUpdates = 0;
    int m_timingFailures = 0;
    int64_t m_timingAt = 0; // when the latest timing report came in
};
