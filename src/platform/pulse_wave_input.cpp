// The sound server's capture.
#include "platform/pulse_wave_input.h"

#include "platform/pulse_context.h"

#include <algorithm>
#include <cstring>
#include <pulse/pulseaudio.h>
#include <sys/resource.h>
#include <unistd.h>

namespace {

// Opening waits this long at most for the server's answer.
constexpr int kOpenWaitMs = 3000;

} // namespace

std::unique_ptr<WaveInput> createSoundServerInput()
{
    return std::make_unique<PulseWaveInput>();
}

PulseWaveInput::~PulseWaveInput()
{
    PulseWaveInput::close();
}

QString PulseWaveInput::sourceName() const
{
    if (!m_loop)
        return {};
    pa_threaded_mainloop_lock(m_loop);
    QString name = m_sourceName;
    pa_threaded_mainloop_unlock(m_loop);
    return name;
}

bool PulseWaveInput::open(
    const WaveFormat &format, size_t blockBytes, const QString &source, BlockHandler handler, LossHandler lost)
{
    close();
    if (!format.usable() || blockBytes == 0 || !handler)
        return false;
    m_loop = pa_threaded_mainloop_new();
    if (!m_loop || pa_threaded_mainloop_start(m_loop) < 0) {
        close();
        return false;
    }
    pa_threaded_mainloop_lock(m_loop);
    m_format = format;
    m_wantedSource = source.toUtf8();
    m_handler = std::move(handler);
    m_lost = std::move(lost);
    m_threadId = 0;
    m_block.assign(blockBytes, 0); // allocated once per open, never per block
    m_filled = 0;
    m_stage = Stage::Connecting;
    m_context = connectPlayerContext(m_loop, &PulseWaveInput::onContextState, this);
    if (!m_context)
        failLocked();
    waitOnLoop(
        m_loop, [this] { return m_stage == Stage::Connecting; }, kOpenWaitMs);
    const bool ready = m_stage == Stage::Ready;
    // Under the lock, so that a failure right after this is told as a loss.
    m_active = ready;
    pa_threaded_mainloop_unlock(m_loop);
    if (!ready) {
        close();
        return false;
    }
    return true;
}

void PulseWaveInput::close()
{
    m_active = false;
    if (!m_loop)
        return;
    pa_threaded_mainloop_lock(m_loop);
    dropStreamLocked();
    dropPlayerContext(m_context);
    m_handler = {};
    m_lost = {};
    pa_threaded_mainloop_unlock(m_loop);
    pa_threaded_mainloop_stop(m_loop);
    pa_threaded_mainloop_free(m_loop);
    m_loop = nullptr;
}

bool PulseWaveInput::setPriority(int level)
{
    static constexpr int kNiceOfLevel[] = { 0, -5, -10 };
    if (level < 0 || level > 2 || !m_active.load())
        return false;
    const int thread = m_threadId.load();
    // On Linux a thread id given as a process sets that thread alone.
    return thread > 0 && setpriority(PRIO_PROCESS, id_t(thread), kNiceOfLevel[level]) == 0;
}

void PulseWaveInput::failLocked()
{
    m_stage = Stage::Failed;
    // Only a capture that was open is lost; a failing open just returns false.
    if (m_active.exchange(false) && m_lost)
        m_lost();
}

void PulseWaveInput::onContextState(pa_context *context, void *self)
{
    auto *input = static_cast<PulseWaveInput *>(self);
    input->m_threadId = int(gettid());
    switch (pa_context_get_state(context)) {
    case PA_CONTEXT_READY:
        if (!input->m_wantedSource.isEmpty()) {
            input->startStreamLocked(input->m_wantedSource);
            break;
        }
        // Following the default output: its changes come as server events.
        pa_context_set_subscribe_callback(context, &PulseWaveInput::onServerEvent, self);
        if (pa_operation *op = pa_context_subscribe(context, PA_SUBSCRIPTION_MASK_SERVER, nullptr, nullptr))
            pa_operation_unref(op);
        if (pa_operation *op = pa_context_get_server_info(context, &PulseWaveInput::onServerInfo, self))
            pa_operation_unref(op);
        else
            input->failLocked();
        break;
    case PA_CONTEXT_FAILED:
    case PA_CONTEXT_TERMINATED:
        input->failLocked();
        break;
    default:
        break;
    }
}

void PulseWaveInput::onServerInfo(pa_context *, const pa_server_info *info, void *self)
{
    auto *input = static_cast<PulseWaveInput *>(self);
    if (!info || !info->default_sink_name) {
        input->failLocked();
        return;
    }
    // What is playing: the monitor of the default output, found by the output's name.
    const QByteArray monitor = QByteArray(info->default_sink_name) + ".monitor";
    if (input->m_stream && input->m_sourceName == QString::fromUtf8(monitor))
        return;
    input->dropStreamLocked();
    input->startStreamLocked(monitor);
}

void PulseWaveInput::onServerEvent(pa_context *context, pa_subscription_event_type_t, uint32_t, void *self)
{
    if (pa_operation *op = pa_context_get_server_info(context, &PulseWaveInput::onServerInfo, self))
        pa_operation_unref(op);
}

void PulseWaveInput::dropStreamLocked()
{
    if (!m_stream)
        return;
    pa_stream_set_state_callback(m_stream, nullptr, nullptr);
    pa_stream_set_read_callback(m_stream, nullptr, nullptr);
    pa_stream_disconnect(m_stream);
    pa_stream_unref(m_stream);
    m_stream = nullptr;
    m_filled = 0; // a block never mixes two sources
}

void PulseWaveInput::startStreamLocked(const QByteArray &source)
{
    const pa_sample_spec spec = pulseSampleSpec(m_format);
    const pa_channel_map map = pulseChannelMap(spec);
    m_stream = pa_stream_new(m_context, "Visualisation", &spec, &map);
    if (!m_stream) {
        failLocked();
        return;
    }
    m_sourceName = QString::fromUtf8(source);
    pa_stream_set_state_callback(m_stream, &PulseWaveInput::onStreamState, this);
    pa_stream_set_read_callback(m_stream, &PulseWaveInput::onRead, this);
    // One block per fragment, with the latency adjusted to it: blocks then come one at a time.
    pa_buffer_attr attr;
    attr.maxlength = uint32_t(-1);
    attr.tlength = attr.prebuf = attr.minreq = uint32_t(-1);
    attr.fragsize = uint32_t(m_block.size());
    // A chosen input is kept to: when it goes, the capture ends (and is reopened) rather than
    // showing whatever input the server moves it to. The default output's monitor is followed
    // by the server events instead.
    const pa_stream_flags_t flags = pa_stream_flags_t(
        PA_STREAM_ADJUST_LATENCY | (m_wantedSource.isEmpty() ? PA_STREAM_NOFLAGS : PA_STREAM_DONT_MOVE));
    if (pa_stream_connect_record(m_stream, source.constData(), &attr, flags) < 0)
        failLocked();
}

void PulseWaveInput::onStreamState(pa_stream *stream, void *self)
{
    auto *input = static_cast<PulseWaveInput *>(self);
    switch (pa_stream_get_state(stream)) {
    case PA_STREAM_READY:
        input->m_stage = Stage::Ready;
        break;
    case PA_STREAM_FAILED:
    case PA_STREAM_TERMINATED:
        input->failLocked();
        break;
    default:
        break;
    }
}

void PulseWaveInput::onRead(pa_stream *stream, size_t, void *self)
{
    auto *input = static_cast<PulseWaveInput *>(self);
    const void *data = nullptr;
    size_t bytes = 0;
    while (pa_stream_readable_size(stream) > 0 && pa_stream_peek(stream, &data, &bytes) == 0) {
        if (bytes == 0)
            break; // nothing buffered
        input->takeBytes(static_cast<const uint8_t *>(data), bytes);
        pa_stream_drop(stream);
    }
}

void PulseWaveInput::takeBytes(const uint8_t *data, size_t bytes)
{
    const uint8_t silence = m_format.bits == 8 ? 128 : 0;
    while (bytes > 0) {
        const size_t n = std::min(bytes, m_block.size() - m_filled);
        // A hole in the stream (no data) plays as silence.
        if (data)
            std::memcpy(m_block.data() + m_filled, data, n);
        else
            std::memset(m_block.data() + m_filled, silence, n);
        m_filled += n;
        bytes -= n;
        if (data)
            data += n;
        if (m_filled == m_block.size()) {
            m_filled = 0;
            if (m_handler && m_active.load())
                m_handler(m_block.data(), m_block.size());
        }
    }
}
