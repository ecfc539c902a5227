// Live output to a PulseAudio (or pipewire-pulse) server: one playback stream on libpulse's
// threaded main loop. Where the stream plays is checked against the captured source when it
// opens and whenever the desktop moves it: a stream on the output whose monitor is captured
// would feed the sound into itself.
#pragma once

#include "platform/wave_output.h"

#include <QByteArray>
#include <atomic>

struct pa_context;
struct pa_stream;
struct pa_threaded_mainloop;
struct pa_sink_info;

class PulseWaveOutput : public WaveOutput
{
public:
    PulseWaveOutput() = default;
    ~PulseWaveOutput() override;
    PulseWaveOutput(const PulseWaveOutput &) = delete;
    PulseWaveOutput &operator=(const PulseWaveOutput &) = delete;

    bool open(const WaveFormat &format, size_t queueBytes, const QString &capturedSource, LossHandler lost) override;
    bool close() override;
    bool active() const override { return m_active.load(); }
    void write(const uint8_t *data, size_t bytes) override;

private:
    enum class Stage { Connecting, Checking, Ready, Refused, Failed };

    static void onContextState(pa_context *context, void *self);
    static void onStreamState(pa_stream *stream, void *self);
    static void onMoved(pa_stream *stream, void *self);
    static void onSinkInfo(pa_context *context, const pa_sink_info *info, int eol, void *self);
    void startStreamLocked();
    void checkSinkLocked();
    void failLocked(Stage stage);

    pa_threaded_mainloop *m_loop = nullptr;
    // Guarded by the loop's lock.
    pa_context *m_context = nullptr;
    pa_stream *m_stream = nullptr;
    Stage m_stage = Stage::Connecting;
    WaveFormat m_format;
    size_t m_queueBytes = 0;
    QByteArray m_capturedSource;
    LossHandler m_lost;
    std::atomic<bool> m_active { false };
};
