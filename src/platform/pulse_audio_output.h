// The CD device's sound on a PulseAudio (or pipewire-pulse) server: one playback stream, kept
// open and corked while the disc is stopped, following the default output. libpulse runs its own
// threaded main loop. When the server cannot be reached or goes away, the output keeps time with
// a clock instead (the disc position advances, nothing is heard) and reconnects with a few spaced
// retries.
#pragma once

#include "platform/audio_output.h"
#include "platform/null_audio_output.h"

#include <condition_variable>
#include <memory>
#include <mutex>

struct pa_context;
struct pa_operation;
struct pa_stream;
struct pa_threaded_mainloop;
struct pa_time_event;

class PulseAudioOutput : public AudioOutput
{
public:
    explicit PulseAudioOutput(std::shared_ptr<Clock> clock);
    ~PulseAudioOutput() override;
    PulseAudioOutput(const PulseAudioOutput &) = delete;
    PulseAudioOutput &operator=(const PulseAudioOutput &) = delete;

    bool open() override;
    void close() override;
    bool audible() const override;
    bool reachable() const override;
    void start() override;
    void halt() override;
    long waitForRoom(long atLeast, const std::atomic<bool> &cancel) override;
    long write(const int16_t *samples, long frames, const std::atomic<bool> &cancel) override;
    void endOfData() override;
    void interrupt() override;
    int64_t playedFrames() override;
    QString problem() const override;
    QString takeNotice() override;

    // The names the desktop's mixers show for the stream.
    static constexpr const char *kApplicationName = "Vadrel Studio";
    static constexpr const char *kMediaName = "Audio CD";
    static constexpr const char *kIconName = "media-optical-cd-audio";
    // The stream's mark as the player's CD line (a property of the stream, with this value).
    static constexpr const char *kLineProperty = "vadrel.line";
    static constexpr const char *kCompactDiscLine = "compact-disc";

private:
    enum class Link { Down, Connecting, Ready };

    // These run on libpulse's thread (or with its lock held).
    static void onContextState(pa_context *context, void *self);
    static void onStreamState(pa_stream *stream, void *self);
    static void onStreamRequest(pa_stream *stream, size_t bytes, void *self);
    static void onDrained(pa_stream *stream, int success, void *self);
    void cancelDrainLocked();
    static void onTimingUpdate(pa_stream *stream, int success, void *self);
    static void onRetryTimer(struct pa_mainloop_api *api, pa_time_event *event, const struct timeval *tv, void *self);
    void connectLocked();
    void createStreamLocked();
    int64_t readPlayedFrames();
    void requestTimingLocked(int64_t nowUs);
    // The stream's room in frames, 0 when full; -1 when the stream cannot take sound (the output
    // then keeps time with the fallback clock).
    long roomLocked(uint64_t &seen);
    void waitForRequest(uint64_t seen, const std::atomic<bool> &cancel);
    void dropLocked();
    void linkLostLocked(const QString &why);
    void scheduleRetryLocked(int delayMs);
    void enterFallbackLocked();
    void signalWaiters();
    bool streamUsableLocked() const;

    std::shared_ptr<Clock> m_clock;
    NullAudioOutput m_fallback;
    pa_threaded_mainloop *m_loop = nullptr;

    // Guarded by the main loop's lock.
    pa_context *m_context = nullptr;
    pa_stream *m_stream = nullptr;
    pa_time_event *m_retryEvent = nullptr;
    int m_retriesLeft = 0;
    int64_t m_lastAttemptUs = 0;
    bool m_wasReady = false;
    std::atomic<bool> m_inFallback { true }; // written with the loop's lock held
    bool m_timingValid = false;
    int64_t m_lastTimingRequestUs = 0;
    // Fresh timing rides along with a write every few seconds (between updates libpulse's
    // interpolated time is exact enough); the position's reader asks for it itself only when no
    // write has brought any for longer (the queue playing out at the end of the disc).
    static constexpr int64_t kTimingRefreshUs = 6'000'000;
    static constexpr int64_t kTimingStaleUs = 10'000'000;
    // The user-interface thread's estimate of the position between reads of the stream's time.
    bool m_estimateValid = false;
    int64_t m_estimateUs = 0;
    int64_t m_estimateFrames = 0;
    int64_t m_lastReported = 0;
    static constexpr int64_t kEstimateUs = 1'000'000;
    bool m_drained = false; // everything written in this run has been played
    // The drain of this run, until it answers. A run that ends (halt, start) cancels it: a drain
    // that answered after the next run began would mark that run as all heard.
    pa_operation *m_drain = nullptr;
    std::atomic<int64_t> m_written = 0;
    int64_t m_runBase = 0; // stream frames played before this run
    int64_t m_lastPlayed = 0;
    int64_t m_fallbackBase = 0;
    QString m_problem;
    QString m_notice;
    std::atomic<Link> m_link { Link::Down };

    // Wakes writers and open() when libpulse reports progress.
    std::mutex m_waitMutex;
    std::condition_variable m_waitCv;
    uint64_t m_signals = 0;
};
