// The CD device's PulseAudio playback stream.
#include "platform/pulse_audio_output.h"

#include "platform/pulse_context.h"

#include <QCoreApplication>
#include <algorithm>
#include <pulse/pulseaudio.h>

namespace {

// Retries after the server went away or could not be reached: a few, spaced.
constexpr int kRetryDelaysMs[] = { 1000, 3000, 10000 };
constexpr int kRetryCount = int(std::size(kRetryDelaysMs));
// A new attempt after the retries ran out, at most this often (when a run starts).
constexpr int64_t kReattemptUs = 15'000'000;

const pa_sample_spec kSampleSpec = { PA_SAMPLE_S16LE, kCdSampleRate, 2 };

QString noServerText(const QString &detail)
{
    return QStringLiteral("There is no audio output: the sound server cannot be reached (%1).").arg(detail);
}

class LoopLock
{
public:
    explicit LoopLock(pa_threaded_mainloop *loop)
        : m_loop(loop)
    {
        pa_threaded_mainloop_lock(m_loop);
    }
    ~LoopLock() { pa_threaded_mainloop_unlock(m_loop); }
    LoopLock(const LoopLock &) = delete;
    LoopLock &operator=(const LoopLock &) = delete;

private:
    pa_threaded_mainloop *m_loop;
};

} // namespace

PulseAudioOutput::PulseAudioOutput(std::shared_ptr<Clock> clock)
    : m_clock(clock)
    , m_fallback(std::move(clock))
{
    m_loop = pa_threaded_mainloop_new();
    if (m_loop && pa_threaded_mainloop_start(m_loop) < 0) {
        pa_threaded_mainloop_free(m_loop);
        m_loop = nullptr;
    }
    m_problem = m_loop ? noServerText(QStringLiteral("not connected yet"))
                       : noServerText(QStringLiteral("the sound library could not start"));
}

PulseAudioOutput::~PulseAudioOutput()
{
    if (!m_loop)
        return;
    {
        LoopLock lock(m_loop);
        if (m_retryEvent) {
            pa_threaded_mainloop_get_api(m_loop)->time_free(m_retryEvent);
            m_retryEvent = nullptr;
        }
        dropLocked();
    }
    pa_threaded_mainloop_stop(m_loop);
    pa_threaded_mainloop_free(m_loop);
}

void PulseAudioOutput::signalWaiters()
{
    {
        std::lock_guard lock(m_waitMutex);
        ++m_signals;
    }
    m_waitCv.notify_all();
}

bool PulseAudioOutput::streamUsableLocked() const
{
    return m_stream && m_link.load() == Link::Ready && pa_stream_get_state(m_stream) == PA_STREAM_READY;
}

void PulseAudioOutput::connectLocked()
{
    dropLocked();
    m_lastAttemptUs = m_clock->nowUs();
    m_context = newPlayerContext(m_loop);
    if (!m_context) {
        linkLostLocked(QStringLiteral("the sound library could not start"));
        return;
    }
    m_link = Link::Connecting;
    pa_context_set_state_callback(m_context, &PulseAudioOutput::onContextState, this);
    // Never start a server of our own: the desktop's server is the one to use.
    if (pa_context_connect(m_context, nullptr, PA_CONTEXT_NOAUTOSPAWN, nullptr) < 0)
        linkLostLocked(QString::fromUtf8(pa_strerror(pa_context_errno(m_context))));
}

void PulseAudioOutput::createStreamLocked()
{
    pa_proplist *props = pa_proplist_new();
    pa_proplist_sets(props, PA_PROP_MEDIA_NAME, kMediaName);
    pa_proplist_sets(props, PA_PROP_MEDIA_ROLE, "music");
    pa_proplist_sets(props, PA_PROP_MEDIA_ICON_NAME, kIconName);
    // Who the stream is: the mixer knows it as the CD line by this mark, and the server's
    // stream-restore keeps its volume and mute under this name across streams and runs.
    pa_proplist_sets(props, kLineProperty, kCompactDiscLine);
    pa_proplist_sets(props, "module-stream-restore.id", "sink-input-by-application-id:vadrel-audio-cd");
    pa_channel_map map;
    pa_channel_map_init_stereo(&map);
    m_stream = pa_stream_new_with_proplist(m_context, kMediaName, &kSampleSpec, &map, props);
    pa_proplist_free(props);
    if (!m_stream) {
        linkLostLocked(QString::fromUtf8(pa_strerror(pa_context_errno(m_context))));
        return;
    }
    pa_stream_set_state_callback(m_stream, &PulseAudioOutput::onStreamState, this);
    pa_stream_set_write_callback(m_stream, &PulseAudioOutput::onStreamRequest, this);

    // One second of queue (pause, seek and channel changes flush it) and requests of at least a
    // quarter of a second: the sink then runs at about half a second of latency and asks for
    // more a few times a second, which costs little. A longer queue let the sink run seconds
    // ahead, and after the flush of a restart (pause, next track, play) the server did not always
    // take back what it had rendered: the new run began seconds late, or was not heard at all.
    pa_buffer_attr attr;
    attr.maxlength = uint32_t(-1);
    attr.tlength = uint32_t(pa_usec_to_bytes(1'000'000, &kSampleSpec));
    // The server may grant less room than the target length; a short prebuffer makes sure
    // playback starts as soon as the first read is queued.
    attr.prebuf = uint32_t(pa_usec_to_bytes(100'000, &kSampleSpec));
    attr.minreq = uint32_t(pa_usec_to_bytes(250'000, &kSampleSpec));
    attr.fragsize = uint32_t(-1);
    const auto flags = pa_stream_flags_t(PA_STREAM_START_CORKED | PA_STREAM_INTERPOLATE_TIMING);
    if (pa_stream_connect_playback(m_stream, nullptr, &attr, flags, nullptr, nullptr) < 0)
        linkLostLocked(QString::fromUtf8(pa_strerror(pa_context_errno(m_context))));
}

void PulseAudioOutput::dropLocked()
{
    cancelDrainLocked();
    if (m_stream) {
        pa_stream_set_state_callback(m_stream, nullptr, nullptr);
        pa_stream_set_write_callback(m_stream, nullptr, nullptr);
        pa_stream_disconnect(m_stream);
        pa_stream_unref(m_stream);
        m_stream = nullptr;
    }
    dropPlayerContext(m_context);
}

void PulseAudioOutput::linkLostLocked(const QString &why)
{
    if (m_link.load() == Link::Ready || m_wasReady) {
        if (m_wasReady)
            m_notice = QStringLiteral("The sound server went away; the CD goes on without sound.");
        m_wasReady = false;
        m_retriesLeft = kRetryCount;
    }
    m_link = Link::Down;
    m_problem = noServerText(why);
    if (!m_inFallback)
        enterFallbackLocked();
    // The context is released from a timer, never inside its own callback.
    scheduleRetryLocked(m_retriesLeft > 0 ? kRetryDelaysMs[kRetryCount - m_retriesLeft] : 0);
    signalWaiters();
}

void PulseAudioOutput::scheduleRetryLocked(int delayMs)
{
    pa_mainloop_api *api = pa_threaded_mainloop_get_api(m_loop);
    if (m_retryEvent)
        api->time_free(m_retryEvent);
    timeval when;
    pa_gettimeofday(&when);
    pa_timeval_add(&when, pa_usec_t(delayMs) * 1000);
    m_retryEvent = api->time_new(api, &when, &PulseAudioOutput::onRetryTimer, this);
}

void PulseAudioOutput::onRetryTimer(pa_mainloop_api *api, pa_time_event *event, const timeval *, void *userdata)
{
    auto *self = static_cast<PulseAudioOutput *>(userdata);
    api->time_free(event);
    self->m_retryEvent = nullptr;
    self->dropLocked();
    if (self->m_retriesLeft > 0) {
        --self->m_retriesLeft;
        self->connectLocked();
    }
}

void PulseAudioOutput::onContextState(pa_context *context, void *userdata)
{
    auto *self = static_cast<PulseAudioOutput *>(userdata);
    switch (pa_context_get_state(context)) {
    case PA_CONTEXT_READY:
        self->createStreamLocked();
        break;
    case PA_CONTEXT_FAILED:
    case PA_CONTEXT_TERMINATED:
        self->linkLostLocked(QString::fromUtf8(pa_strerror(pa_context_errno(context))));
        break;
    default:
        break;
    }
}

void PulseAudioOutput::onStreamState(pa_stream *stream, void *userdata)
{
    auto *self = static_cast<PulseAudioOutput *>(userdata);
    switch (pa_stream_get_state(stream)) {
    case PA_STREAM_READY:
        self->m_link = Link::Ready;
        self->m_wasReady = true;
        self->m_retriesLeft = kRetryCount;
        self->m_problem.clear();
        self->signalWaiters();
        break;
    case PA_STREAM_FAILED:
    case PA_STREAM_TERMINATED:
        self->linkLostLocked(QString::fromUtf8(pa_strerror(pa_context_errno(pa_stream_get_context(stream)))));
        break;
    default:
        break;
    }
}

void PulseAudioOutput::onStreamRequest(pa_stream *, size_t, void *userdata)
{
    static_cast<PulseAudioOutput *>(userdata)->signalWaiters();
}

void PulseAudioOutput::onDrained(pa_stream *, int success, void *userdata)
{
    auto *self = static_cast<PulseAudioOutput *>(userdata);
    if (self->m_drain) {
        pa_operation_unref(self->m_drain);
        self->m_drain = nullptr;
    }
    if (success)
        self->m_drained = true;
}

void PulseAudioOutput::cancelDrainLocked()
{
    if (!m_drain)
        return;
    pa_operation_cancel(m_drain);
    pa_operation_unref(m_drain);
    m_drain = nullptr;
}

void PulseAudioOutput::onTimingUpdate(pa_stream *, int success, void *userdata)
{
    auto *self = static_cast<PulseAudioOutput *>(userdata);
    const pa_timing_info *timing = self->m_stream ? pa_stream_get_timing_info(self->m_stream) : nullptr;
    if (success && timing && !self->m_timingValid) {
        self->m_runBase = timing->read_index / kCdFrameBytes;
        self->m_timingValid = true;
    }
}

bool PulseAudioOutput::open()
{
    if (!m_loop)
        return false;
    uint64_t seen;
    {
        LoopLock lock(m_loop);
        if (m_link.load() == Link::Ready)
            return true;
        if (m_link.load() == Link::Down && !m_retryEvent) {
            m_retriesLeft = kRetryCount;
            connectLocked();
        }
    }
    // A local server answers within milliseconds; an unreachable one fails as fast.
    std::unique_lock lock(m_waitMutex);
    seen = m_signals;
    const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(2);
    while (m_link.load() == Link::Connecting) {
        if (m_waitCv.wait_until(lock, limit, [&] { return m_signals != seen; }))
            seen = m_signals;
        else
            break;
    }
    return m_link.load() == Link::Ready;
}

void PulseAudioOutput::close()
{
    halt();
}

bool PulseAudioOutput::audible() const
{
    return m_link.load() == Link::Ready && !m_inFallback.load();
}

bool PulseAudioOutput::reachable() const
{
    return m_link.load() == Link::Ready;
}

void PulseAudioOutput::enterFallbackLocked()
{
    m_inFallback = true;
    m_fallbackBase = m_lastPlayed;
    m_fallback.start();
}

void PulseAudioOutput::start()
{
    if (!m_loop) {
        m_fallback.start();
        m_fallbackBase = 0;
        m_lastPlayed = 0;
        return;
    }
    m_estimateValid = false;
    m_lastReported = 0;
    LoopLock lock(m_loop);
    m_written = 0;
    m_lastPlayed = 0;
    m_fallbackBase = 0;
    m_drained = false;
    cancelDrainLocked();
    m_fallback.halt();
    if (streamUsableLocked()) {
        m_inFallback = false;
        m_timingValid = false;
        // halt() left the stream corked and empty.
        if (pa_operation *op = pa_stream_cork(m_stream, 0, nullptr, nullptr))
            pa_operation_unref(op);
        // Position is computed from fresh timing only; until it arrives the run counts as unheard.
        m_lastTimingRequestUs = m_clock->nowUs();
        if (pa_operation *op = pa_stream_update_timing_info(m_stream, &PulseAudioOutput::onTimingUpdate, this))
            pa_operation_unref(op);
        return;
    }
    enterFallbackLocked();
    if (m_link.load() == Link::Down && !m_retryEvent && m_clock->nowUs() - m_lastAttemptUs > kReattemptUs) {
        m_retriesLeft = 0;
        connectLocked();
    }
}

void PulseAudioOutput::halt()
{
    if (!m_loop) {
        m_fallback.halt();
        return;
    }
    m_estimateValid = false;
    LoopLock lock(m_loop);
    m_fallback.halt();
    m_drained = false;
    cancelDrainLocked();
    if (streamUsableLocked()) {
        if (pa_operation *op = pa_stream_cork(m_stream, 1, nullptr, nullptr))
            pa_operation_unref(op);
        if (pa_operation *op = pa_stream_flush(m_stream, nullptr, nullptr))
            pa_operation_unref(op);
    }
}

long PulseAudioOutput::roomLocked(uint64_t &seen)
{
    if (!m_inFallback && !streamUsableLocked())
        enterFallbackLocked();
    if (m_inFallback)
        return -1;
    const size_t room = pa_stream_writable_size(m_stream);
    if (room == size_t(-1)) {
        enterFallbackLocked();
        return -1;
    }
    if (room < size_t(kCdFrameBytes)) {
        std::lock_guard wait(m_waitMutex);
        seen = m_signals;
        return 0;
    }
    return long(room / kCdFrameBytes);
}

void PulseAudioOutput::waitForRequest(uint64_t seen, const std::atomic<bool> &cancel)
{
    // The server asks for more several times a second; the bound only keeps a lost request from
    // stalling the reader for good.
    std::unique_lock lock(m_waitMutex);
    m_waitCv.wait_for(lock, std::chrono::seconds(5), [&] { return m_signals != seen || cancel.load(); });
}

long PulseAudioOutput::waitForRoom(long atLeast, const std::atomic<bool> &cancel)
{
    if (!m_loop)
        return m_fallback.waitForRoom(atLeast, cancel);
    uint64_t seen = 0;
    long room;
    {
        LoopLock lock(m_loop);
        room = roomLocked(seen);
        if (room > 0 && room < atLeast) {
            std::lock_guard wait(m_waitMutex);
            seen = m_signals;
        }
    }
    if (room < 0)
        return m_fallback.waitForRoom(atLeast, cancel);
    if (room > 0 && room >= atLeast)
        return room;
    waitForRequest(seen, cancel);
    LoopLock lock(m_loop);
    return std::max(0L, roomLocked(seen));
}

long PulseAudioOutput::write(const int16_t *samples, long frames, const std::atomic<bool> &cancel)
{
    if (!m_loop)
        return m_fallback.write(samples, frames, cancel);
    uint64_t seen = 0;
    long room;
    {
        LoopLock lock(m_loop);
        room = roomLocked(seen);
        if (room > 0) {
            const size_t bytes = size_t(std::min(room, frames)) * kCdFrameBytes;
            if (pa_stream_write(m_stream, samples, bytes, nullptr, 0, PA_SEEK_RELATIVE) == 0) {
                m_written += int64_t(bytes / kCdFrameBytes);
                // Sent in the same wake-up of libpulse's thread as the sound.
                const int64_t nowUs = m_clock->nowUs();
                if (m_timingValid && nowUs - m_lastTimingRequestUs >= kTimingRefreshUs)
                    requestTimingLocked(nowUs);
                return long(bytes / kCdFrameBytes);
            }
            enterFallbackLocked();
            room = -1;
        }
    }
    if (room < 0)
        return m_fallback.write(samples, frames, cancel);
    // No room: wait for the server's request, bounded.
    waitForRequest(seen, cancel);
    return 0;
}

void PulseAudioOutput::requestTimingLocked(int64_t nowUs)
{
    m_lastTimingRequestUs = nowUs;
    if (pa_operation *op = pa_stream_update_timing_info(m_stream, nullptr, nullptr))
        pa_operation_unref(op);
}

void PulseAudioOutput::endOfData()
{
    if (!m_loop)
        return;
    LoopLock lock(m_loop);
    if (!m_inFallback && streamUsableLocked()) {
        // Plays out a remainder shorter than the prebuffer, and tells when all has been heard:
        // the latency never quite reaches zero after the last sample.
        cancelDrainLocked();
        m_drain = pa_stream_drain(m_stream, &PulseAudioOutput::onDrained, this);
    }
}

void PulseAudioOutput::interrupt()
{
    signalWaiters();
    m_fallback.interrupt();
}

int64_t PulseAudioOutput::playedFrames()
{
    if (!m_loop)
        return m_fallback.playedFrames();
    // Between reads of the stream's time the position runs on with our clock: each read wakes
    // the stream's thread, and the position is asked for several times a second.
    const int64_t nowUs = m_clock->nowUs();
    if (m_estimateValid && nowUs - m_estimateUs < kEstimateUs) {
        const int64_t estimate = m_estimateFrames + (nowUs - m_estimateUs) * kCdSampleRate / 1'000'000;
        m_lastReported = std::max(m_lastReported, std::min(estimate, m_written.load()));
        return m_lastReported;
    }
    const int64_t played = readPlayedFrames();
    m_estimateFrames = played;
    m_estimateUs = nowUs;
    m_lastReported = std::max(m_lastReported, played);
    return m_lastReported;
}

int64_t PulseAudioOutput::readPlayedFrames()
{
    LoopLock lock(m_loop);
    m_estimateValid = false;
    int64_t played = m_lastPlayed;
    if (m_inFallback) {
        played = m_fallbackBase + m_fallback.playedFrames();
    } else if (m_drained) {
        played = m_written;
    } else if (m_timingValid && streamUsableLocked()) {
        // Fresh timing now and then keeps the interpolated time on the server's clock.
        const int64_t nowUs = m_clock->nowUs();
        if (nowUs - m_lastTimingRequestUs >= kTimingStaleUs)
            requestTimingLocked(nowUs);
        // The stream's playback time is the time of the sample being heard (the sink's latency
        // taken off); the run began at the read index of the first timing update after start().
        pa_usec_t now = 0;
        if (pa_stream_get_time(m_stream, &now) == 0) {
            const int64_t frames = int64_t(now) * kCdSampleRate / 1'000'000;
            played = std::clamp<int64_t>(frames - m_runBase, 0, m_written.load());
            m_estimateValid = true;
        }
    }
    // Interpolated timing may wobble; what was heard never shrinks within a run.
    m_lastPlayed = std::max(played, m_lastPlayed);
    return m_lastPlayed;
}

QString PulseAudioOutput::problem() const
{
    if (!m_loop)
        return m_problem;
    LoopLock lock(m_loop);
    return m_problem;
}

QString PulseAudioOutput::takeNotice()
{
    if (!m_loop)
        return {};
    LoopLock lock(m_loop);
    return std::exchange(m_notice, QString());
}
