// The sound server's live output.
#include "platform/pulse_wave_output.h"

#include "platform/pulse_context.h"

#include <pulse/pulseaudio.h>

namespace {

// Opening waits this long at most for the server's answers.
constexpr int kOpenWaitMs = 3000;

} // namespace

// Nothing is connected yet; the server is contacted only in open().
std::unique_ptr<WaveOutput> createSoundServerOutput()
{
    return std::make_unique<PulseWaveOutput>();
}

// The class name is spelled out because a virtual call from a destructor stops at this class
// anyway.
PulseWaveOutput::~PulseWaveOutput()
{
    PulseWaveOutput::close();
}

// Blocks the caller while the loop thread goes through the stages: the context becomes ready, the
// stream is made, its sink is looked up, and the stage ends as Ready, Refused or Failed. A timeout
// leaves it at Connecting or Checking, which counts as failure too. The loss handler is not called
// for a failed open, since m_active is still false then; the caller learns of it from the return
// value.
bool PulseWaveOutput::open(const WaveFormat &format, size_t queueBytes, const QString &capturedSource, LossHandler lost)
{
    close();
    if (!format.usable() || queueBytes == 0)
        return false;
    m_loop = pa_threaded_mainloop_new();
    if (!m_loop || pa_threaded_mainloop_start(m_loop) < 0) {
        close();
        return false;
    }
    // The loop thread already runs, and callbacks need this lock, so onContextState cannot start
    // the stream before the fields below, m_context included, are set.
    pa_threaded_mainloop_lock(m_loop);
    m_format = format;
    m_queueBytes = queueBytes;
    m_capturedSource = capturedSource.toUtf8();
    m_lost = std::move(lost);
    m_stage = Stage::Connecting;
    m_context = connectPlayerContext(m_loop, &PulseWaveOutput::onContextState, this);
    if (!m_context)
        failLocked(Stage::Failed);
    waitOnLoop(
        m_loop, [this] { return m_stage == Stage::Connecting || m_stage == Stage::Checking; }, kOpenWaitMs);
    // Read and published under one hold of the lock, so a failure on the loop thread cannot slip
    // in between and be overwritten by a stale true.
    const bool ready = m_stage == Stage::Ready;
    m_active = ready;
    pa_threaded_mainloop_unlock(m_loop);
    if (!ready) {
        close();
        return false;
    }
    return true;
}

bool PulseWaveOutput::close()
{
    // Cleared before the teardown, so that a failLocked() reached from it finds false and reports
    // no loss.
    m_active = false;
    if (!m_loop)
        return true;
    pa_threaded_mainloop_lock(m_loop);
    if (m_stream) {
        // Without its callbacks the stream cannot report its own disconnection as a failure.
        pa_stream_set_state_callback(m_stream, nullptr, nullptr);
        pa_stream_set_moved_callback(m_stream, nullptr, nullptr);
        pa_stream_disconnect(m_stream);
        pa_stream_unref(m_stream);
        m_stream = nullptr;
    }
    dropPlayerContext(m_context);
    m_lost = {};
    pa_threaded_mainloop_unlock(m_loop);
    // Stopping waits for the loop thread to end, and that thread may need the lock to get there,
    // so the lock is given up first. For the same reason close() must not be called from a loop
    // callback, the loss handler included.
    pa_threaded_mainloop_stop(m_loop);
    pa_threaded_mainloop_free(m_loop);
    m_loop = nullptr;
    return true;
}

void PulseWaveOutput::write(const uint8_t *data, size_t bytes)
{
    if (!m_active.load() || !m_loop)
        return;
    pa_threaded_mainloop_lock(m_loop);
    if (m_stream && m_stage == Stage::Ready) {
        // Never waits: the capture thread must not stall on a full queue.
        const size_t room = pa_stream_writable_size(m_stream);
        // size_t(-1) is libpulse's error value, not a size. What does not fit is dropped: with
        // room for 4000 bytes, a block of 10000 loses its last 6000. Without a free callback
        // libpulse copies the data, so the caller may reuse its buffer at once.
        if (room != size_t(-1) && room > 0)
            pa_stream_write(m_stream, data, std::min(room, bytes), nullptr, 0, PA_SEEK_RELATIVE);
    }
    pa_threaded_mainloop_unlock(m_loop);
}

// Needs the loop's lock. The loss handler runs inside that lock too, usually on the loop thread.
void PulseWaveOutput::failLocked(Stage stage)
{
    m_stage = stage;
    // Silent at once: what is queued is not played into the captured source.
    if (stage == Stage::Refused && m_stream) {
        // Dropping the reference does not cancel the request; nobody waits for its answer.
        if (pa_operation *op = pa_stream_cork(m_stream, 1, nullptr, nullptr))
            pa_operation_unref(op);
        if (pa_operation *op = pa_stream_flush(m_stream, nullptr, nullptr))
            pa_operation_unref(op);
    }
    // The exchange lets one open stream report one loss, even when the stream and then the context
    // fail.
    if (m_active.exchange(false) && m_lost)
        m_lost();
}

void PulseWaveOutput::onContextState(pa_context *context, void *self)
{
    auto *output = static_cast<PulseWaveOutput *>(self);
    switch (pa_context_get_state(context)) {
    case PA_CONTEXT_READY:
        output->startStreamLocked();
        break;
    case PA_CONTEXT_FAILED:
    case PA_CONTEXT_TERMINATED:
        output->failLocked(Stage::Failed);
        break;
    default:
        break;
    }
}

void PulseWaveOutput::startStreamLocked()
{
    const pa_sample_spec spec = pulseSampleSpec(m_format);
    const pa_channel_map map = pulseChannelMap(spec);
    m_stream = pa_stream_new(m_context, "Live output", &spec, &map);
    if (!m_stream) {
        failLocked(Stage::Failed);
        return;
    }
    pa_stream_set_state_callback(m_stream, &PulseWaveOutput::onStreamState, this);
    pa_stream_set_moved_callback(m_stream, &PulseWaveOutput::onMoved, this);
    // The queue holds what the capture hands on in its large blocks; playing starts once a third
    // of it (one large block) is there.
    pa_buffer_attr attr;
    attr.maxlength = uint32_t(m_queueBytes);
    attr.tlength = uint32_t(m_queueBytes);
    // For a queue of 30000 bytes, playing starts at 10000.
    attr.prebuf = uint32_t(m_queueBytes / 3);
    // The value -1 leaves the choice to the server; fragsize matters only for recording.
    attr.minreq = uint32_t(-1);
    attr.fragsize = uint32_t(-1);
    // A null device lets the server choose the sink, which is why the sink is asked for once the
    // stream is ready.
    if (pa_stream_connect_playback(m_stream, nullptr, &attr, PA_STREAM_NOFLAGS, nullptr, nullptr) < 0)
        failLocked(Stage::Failed);
}

void PulseWaveOutput::onStreamState(pa_stream *stream, void *self)
{
    auto *output = static_cast<PulseWaveOutput *>(self);
    switch (pa_stream_get_state(stream)) {
    case PA_STREAM_READY:
        // Ready has to wait for the sink's answer; until then open() keeps waiting and write()
        // drops its data.
        output->m_stage = Stage::Checking;
        output->checkSinkLocked();
        break;
    case PA_STREAM_FAILED:
    case PA_STREAM_TERMINATED:
        output->failLocked(Stage::Failed);
        break;
    default:
        break;
    }
}

void PulseWaveOutput::onMoved(pa_stream *, void *self)
{
    static_cast<PulseWaveOutput *>(self)->checkSinkLocked();
}

void PulseWaveOutput::checkSinkLocked()
{
    // Where the stream really plays (the server may have put it elsewhere than the default).
    const char *sink = pa_stream_get_device_name(m_stream);
    // The answer comes later, in onSinkInfo. A null operation means that no answer will come, so
    // the check counts as failed.
    pa_operation *op
        = sink ? pa_context_get_sink_info_by_name(m_context, sink, &PulseWaveOutput::onSinkInfo, this) : nullptr;
    if (op)
        pa_operation_unref(op);
    else
        failLocked(Stage::Failed);
}

void PulseWaveOutput::onSinkInfo(pa_context *, const pa_sink_info *info, int eol, void *self)
{
    auto *output = static_cast<PulseWaveOutput *>(self);
    // The answer is one call per sink with eol 0, then a closing call with a positive eol and no
    // info; a negative eol is an error. So info may be read only after this test.
    if (eol != 0) {
        if (eol < 0)
            output->failLocked(Stage::Failed);
        return;
    }
    // Only Checking leads to Ready. A stream moved while Ready just stays so if the new sink
    // passes, and one that was refused stays refused wherever it is moved next, until open() is
    // called again.
    if (info->monitor_source_name && output->m_capturedSource == info->monitor_source_name)
        output->failLocked(Stage::Refused); // it would hear itself
    else if (output->m_stage == Stage::Checking)
        output->m_stage = Stage::Ready;
}
