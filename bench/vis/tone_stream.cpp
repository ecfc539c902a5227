// The benchmarks' tone stream.
#include "tone_stream.h"

#include "clocks.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <pulse/pulseaudio.h>

namespace {

// Keeps one playback stream running on a libpulse thread and synthesises its samples whenever the
// server asks for more. The caller's thread never writes audio: it leaves a request in the pending
// fields under the loop's lock, and the next write callback turns it into a range of frame
// numbers. Frame numbers count from the stream's start, so the index playTone() returns can be
// handed to timesOfFrame(), which sets it against the server's read position. start() must succeed
// before the other calls have a stream to work on.
constexpr int kFrameBytes = 4; // 16-bit stereo
constexpr int kWaitMs = 3000; // the longest any answer of the server is waited for

// Waits with the loop's lock held, giving it up while sleeping, until `done` or the time is up.
template<typename Done> bool waitLocked(pa_threaded_mainloop *loop, Done done)
{
    const int64_t deadline = monotonicUs() + int64_t(kWaitMs) * 1000;
    while (!done()) {
        if (monotonicUs() > deadline)
            return false;
        // Callbacks run on the loop's thread with this lock held, so what `done` reads can change
        // only while it is released here. The lock is held again whenever `done` is evaluated and
        // on both returns.
        pa_threaded_mainloop_unlock(loop);
        pa_msleep(1);
        pa_threaded_mainloop_lock(loop);
    }
    return true;
}

} // namespace

ToneStream::ToneStream(const ToneStreamFormat &format)
    : m_format(format)
{ }

ToneStream::~ToneStream()
{
    close();
}

void ToneStream::close()
{
    if (!m_loop)
        return;
    pa_threaded_mainloop_lock(m_loop);
    if (m_stream) {
        // The callbacks go first, so that disconnecting cannot call back into an object that is
        // being torn down.
        pa_stream_set_state_callback(m_stream, nullptr, nullptr);
        pa_stream_set_write_callback(m_stream, nullptr, nullptr);
        pa_stream_set_underflow_callback(m_stream, nullptr, nullptr);
        pa_stream_disconnect(m_stream);
        pa_stream_unref(m_stream);
        m_stream = nullptr;
    }
    if (m_context) {
        pa_context_set_state_callback(m_context, nullptr, nullptr);
        pa_context_disconnect(m_context);
        pa_context_unref(m_context);
        m_context = nullptr;
    }
    pa_threaded_mainloop_unlock(m_loop);
    // Stopping waits for the loop's thread to end, and that thread may need the lock, so the lock
    // must be given up before this call.
    pa_threaded_mainloop_stop(m_loop);
    pa_threaded_mainloop_free(m_loop);
    m_loop = nullptr;
}

bool ToneStream::start(QString &error)
{
    m_loop = pa_threaded_mainloop_new();
    if (!m_loop || pa_threaded_mainloop_start(m_loop) < 0) {
        error = QStringLiteral("cannot start a libpulse thread");
        return false;
    }
    pa_threaded_mainloop_lock(m_loop);
    m_context = pa_context_new(pa_threaded_mainloop_get_api(m_loop), "Vadrel benchmark tone");
    bool ok = m_context != nullptr;
    if (ok) {
        pa_context_set_state_callback(m_context, &ToneStream::onContextState, this);
        ok = pa_context_connect(m_context, nullptr, PA_CONTEXT_NOAUTOSPAWN, nullptr) >= 0;
    }
    ok = ok && waitLocked(m_loop, [this] { return m_ready || m_failed; }) && !m_failed;
    if (ok) {
        // Both connections report through the same flag. Without this reset, made under the lock,
        // the wait for the stream would end at once on the context's answer.
        m_ready = false;
        const pa_sample_spec spec = { PA_SAMPLE_S16LE, uint32_t(m_format.sampleRate), 2 };
        m_stream = pa_stream_new(m_context, "Benchmark tone", &spec, nullptr);
        ok = m_stream != nullptr;
    }
    if (ok) {
        pa_stream_set_state_callback(m_stream, &ToneStream::onStreamState, this);
        pa_stream_set_write_callback(m_stream, &ToneStream::onWrite, this);
        pa_stream_set_underflow_callback(m_stream, &ToneStream::onUnderflow, this);
        // The player's queue: a second long, asked for a quarter of a second at a time.
        const int bytesPerSecond = m_format.sampleRate * kFrameBytes;
        pa_buffer_attr attr;
        attr.maxlength = uint32_t(-1);
        attr.tlength = uint32_t(bytesPerSecond);
        // Playback begins once a tenth of a second is queued: at 22050 Hz a second is 88200 bytes,
        // so this is 8820.
        attr.prebuf = uint32_t(bytesPerSecond / 10);
        attr.minreq = uint32_t(bytesPerSecond / 4);
        attr.fragsize = uint32_t(-1);
        ok = pa_stream_connect_playback(m_stream, nullptr, &attr, PA_STREAM_NOFLAGS, nullptr, nullptr) >= 0;
    }
    ok = ok && waitLocked(m_loop, [this] { return m_ready || m_failed; }) && !m_failed;
    // The error is read from the context, so this has to come before close() releases it.
    if (!ok)
        error = QString::fromUtf8(pa_strerror(m_context ? pa_context_errno(m_context) : PA_ERR_INTERNAL));
    pa_threaded_mainloop_unlock(m_loop);
    if (!ok)
        close();
    return ok;
}

// Hands the request to the write callback and waits until it is taken up, at most kWaitMs. Zero
// frames are refused because 0 in m_pendingTone means that nothing is asked for. The callback
// holds the lock throughout, so by the time this thread sees the field cleared, m_toneStart is set
// and the write is done.
std::optional<int64_t> ToneStream::playTone(int64_t frames, int64_t delayFrames)
{
    if (!m_loop || frames == 0)
        return std::nullopt;
    pa_threaded_mainloop_lock(m_loop);
    m_pendingTone = frames;
    m_pendingDelay = std::max<int64_t>(0, delayFrames);
    const bool taken = waitLocked(m_loop, [this] { return m_pendingTone == 0 || m_failed; }) && !m_failed;
    const int64_t start = m_toneStart;
    // A request that was not taken up is withdrawn, or a later write would start a tone the caller
    // was told had not started.
    if (!taken)
        m_pendingTone = 0;
    pa_threaded_mainloop_unlock(m_loop);
    return taken ? std::optional<int64_t>(start) : std::nullopt;
}

// Returns without waiting for the switch. Frames already queued still sound, which can be about a
// second of tone.
void ToneStream::stopTone()
{
    if (!m_loop)
        return;
    pa_threaded_mainloop_lock(m_loop);
    m_pendingTone = 0;
    m_pendingSilence = true;
    pa_threaded_mainloop_unlock(m_loop);
}

std::optional<StreamFrameTimes> ToneStream::timesOfFrame(int64_t frame)
{
    if (!m_loop)
        return std::nullopt;
    pa_threaded_mainloop_lock(m_loop);
    std::optional<StreamFrameTimes> times;
    // The answer is recognised by a change in these counts. They are copied before the request
    // while the lock is held, so the reply cannot slip in between, and counting failures too ends
    // the wait early when the server refuses.
    const int updates = m_timingUpdates;
    const int failures = m_timingFailures;
    pa_operation *op = m_stream ? pa_stream_update_timing_info(m_stream, &ToneStream::onTimingUpdate, this) : nullptr;
    if (op) {
        pa_operation_unref(op);
        const bool answered
            = waitLocked(m_loop, [&] { return m_timingUpdates != updates || m_timingFailures != failures; });
        const pa_timing_info *info = pa_stream_get_timing_info(m_stream);
        if (answered && m_timingUpdates != updates && info && !info->read_index_corrupt) {
            // The server took its figures about half the round trip before its answer came in.
            const double serverNowUs = double(m_timingAt) - double(info->transport_usec);
            const double readUs = double(info->read_index) / kFrameBytes * 1e6 / m_format.sampleRate;
            const double frameUs = double(frame) * 1e6 / m_format.sampleRate;
            StreamFrameTimes t;
            // The frame's distance from the read position is added to the server's time. At 22050
            // Hz, a read index of 88200 bytes is 1 s and frame 33075 is 1.5 s, so that frame is
            // rendered 0.5 s after serverNowUs.
            t.renderedUs = int64_t(std::llround(serverNowUs + frameUs - readUs));
            t.sinkLatencyUs = int64_t(info->sink_usec);
            t.playedUs = t.renderedUs + t.sinkLatencyUs;
            times = t;
        }
    }
    pa_threaded_mainloop_unlock(m_loop);
    return times;
}

int ToneStream::underflows() const
{
    if (!m_loop)
        return 0;
    pa_threaded_mainloop_lock(m_loop);
    const int n = m_underflows;
    pa_threaded_mainloop_unlock(m_loop);
    return n;
}

void ToneStream::onContextState(pa_context *context, void *self)
{
    auto *tone = static_cast<ToneStream *>(self);
    switch (pa_context_get_state(context)) {
    case PA_CONTEXT_READY:
        tone->m_ready = true;
        break;
    case PA_CONTEXT_FAILED:
    case PA_CONTEXT_TERMINATED:
        tone->m_failed = true;
        break;
    default:
        break;
    }
}

void ToneStream::onStreamState(pa_stream *stream, void *self)
{
    auto *tone = static_cast<ToneStream *>(self);
    switch (pa_stream_get_state(stream)) {
    case PA_STREAM_READY:
        tone->m_ready = true;
        break;
    case PA_STREAM_FAILED:
    case PA_STREAM_TERMINATED:
        tone->m_failed = true;
        break;
    default:
        break;
    }
}

void ToneStream::onWrite(pa_stream *, size_t bytes, void *self)
{
    static_cast<ToneStream *>(self)->writeLocked(bytes);
}

void ToneStream::onUnderflow(pa_stream *, void *self)
{
    ++static_cast<ToneStream *>(self)->m_underflows;
}

void ToneStream::onTimingUpdate(pa_stream *, int success, void *self)
{
    auto *tone = static_cast<ToneStream *>(self);
    // Stamped on arrival, because the caller wakes up to a millisecond or more later and its own
    // reading would shift the result.
    tone->m_timingAt = monotonicUs();
    if (success)
        ++tone->m_timingUpdates;
    else
        ++tone->m_timingFailures;
}

void ToneStream::writeLocked(size_t bytes)
{
    // A switch asked for takes effect at the first frame of this write.
    if (m_pendingTone != 0) {
        // With 22050 frames written, a delay of 100 and 4410 frames asked for, the tone covers
        // frames 22150 up to but not including 26560.
        m_toneStart = m_written + m_pendingDelay;
        m_toneEnd = m_pendingTone < 0 ? std::numeric_limits<int64_t>::max() : m_toneStart + m_pendingTone;
        m_pendingTone = 0;
    }
    if (m_pendingSilence) {
        m_toneEnd = std::min(m_toneEnd, m_written);
        m_pendingSilence = false;
    }
    void *data = nullptr;
    size_t room = bytes;
    if (pa_stream_begin_write(m_stream, &data, &room) < 0 || !data)
        return;
    // The buffer offered may be smaller than the request, and only whole frames are filled.
    const size_t frames = std::min(bytes, room) / kFrameBytes;
    auto *samples = static_cast<int16_t *>(data);
    const double step = 2 * M_PI * m_format.frequency / m_format.sampleRate;
    for (size_t i = 0; i < frames; ++i) {
        const int64_t n = m_written + int64_t(i);
        int16_t v = 0;
        // The phase counts from the tone's own first frame, so it starts at zero and runs on
        // smoothly across writes. At 1000 Hz and 22050 Hz the second frame is 4498.
        if (n >= m_toneStart && n < m_toneEnd)
            v = int16_t(std::lround(m_format.amplitude * std::sin(step * double(n - m_toneStart))));
        samples[2 * i] = samples[2 * i + 1] = v;
    }
    pa_stream_write(m_stream, data, frames * kFrameBytes, nullptr, 0, PA_SEEK_RELATIVE);
    m_written += int64_t(frames);
}
