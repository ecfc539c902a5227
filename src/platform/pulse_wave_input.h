// Capture from a PulseAudio (or pipewire-pulse) server: one record stream on libpulse's threaded
// main loop, asking for fragments of one block (adjusted latency), so that blocks come one at a
// time instead of in bursts of seconds. Holes in the captured data become silence. Capturing the
// default output's monitor follows the default output when the desktop moves it.
#pragma once

#include "platform/wave_input.h"

#include <atomic>
#include <pulse/def.h>
#include <vector>

struct pa_context;
struct pa_stream;
struct pa_threaded_mainloop;
struct pa_server_info;

class PulseWaveInput : public WaveInput
{
public:
    PulseWaveInput() = default;
    ~PulseWaveInput() override;
    PulseWaveInput(const PulseWaveInput &) = delete;
    PulseWaveInput &operator=(const PulseWaveInput &) = delete;

    bool open(const WaveFormat &format, size_t blockBytes, const QString &source, BlockHandler handler,
        LossHandler lost) override;
    void close() override;
    bool active() const override { return m_active.load(); }
    QString sourceName() const override;
    // Through the thread's nice value; raising it needs the system's leave (CAP_SYS_NICE or
    // RLIMIT_NICE), lowering it back never does.
    bool setPriority(int level) override;

private:
    enum class Stage { Connecting, Ready, Failed };

    static void onContextState(pa_context *context, void *self);
    static void onServerInfo(pa_context *context, const pa_server_info *info, void *self);
    static void onStreamState(pa_stream *stream, void *self);
    static void onRead(pa_stream *stream, size_t bytes, void *self);
    static void onServerEvent(pa_context *context, pa_subscription_event_type_t event, uint32_t index, void *self);
    void dropStreamLocked();
    void startStreamLocked(const QByteArray &source);
    void failLocked();
    void takeBytes(const uint8_t *data, size_t bytes);

    pa_threaded_mainloop *m_loop = nullptr;
    // Guarded by the loop's lock.
    pa_context *m_context = nullptr;
    pa_stream *m_stream = nullptr;
    Stage m_stage = Stage::Connecting;
    WaveFormat m_format;
    QByteArray m_wantedSource;
    QString m_sourceName;
    BlockHandler m_handler;
    LossHandler m_lost;
    std::vector<uint8_t> m_block; // the block being filled
    size_t m_filled = 0;
    std::atomic<bool> m_active { false };
    std::atomic<int> m_threadId { 0 }; // libpulse's loop thread, the one the blocks arrive on
};
