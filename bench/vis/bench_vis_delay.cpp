// The delay of the visualisation's capture chain: from a tone being played by the sound server's
// default output to the window having a block whose spectrum shows it. The goal: at most 50 ms.
//
// How the moment of playing is known: one playback stream of this program plays silence for the
// whole run, with the player's queue (a second long), so the output runs as it does while a disc
// plays and is never a fresh stream that a null sink renders late. For each measure the tone is
// switched in at a random frame of the stream's next write, from phase 0, so its first frame has
// a known index in the stream. A fresh timing report of the server for the stream (pa_stream_update_timing_info)
// gives the index the sink has read up to and the sink's own latency at that moment; from them
// come the moments the tone's first frame is rendered by the sink (when the sink's monitor, which
// the capture records, has it) and played (rendered plus the sink's latency: what a listener
// hears), on CLOCK_MONOTONIC. The report is taken while the tone is still in the stream's queue,
// so it is extrapolated at the stream's rate over less than a second.
//
// The chain sees the tone when the window, analysing every block it is handed as it does
// (waveform, spectrum, peaks), first finds the tone's spectrum column (SpectrumColumnOfBin of the
// tone's bin) at kRisen or more; silence gives 0 there. The delay is that moment less the moment
// the tone was played. Between measures the stream goes back to silence for a while of random
// length; the random start in a write puts the tone anywhere in a block of the capture. The first
// measure only warms the output up.
//
// Beside the delay, the raw blocks the capture gets from the server are watched before the chain
// sees them (the same spectrum test on their first 512 frames, the ones the window analyses, and
// on their last 512): they tell how much of the delay is the server's, how much the block's own
// length, and how much the hand-on one block late. VADREL_BENCH_REPEATS sets the number of
// measures (30 by default).
#include "clocks.h"
#include "tone_stream.h"
#include "watched_input.h"
#include "window_analysis.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QRandomGenerator>
#include <QTimer>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <map>
#include <memory>
#include <optional>
#include <vector>

namespace {

constexpr double kGoalMs = 50;
// A quarter of the spectrum's full scale, in a column that silence leaves at 0.
constexpr int kRisen = 32;
// The tone: a quarter bin above bin 40 of the 512-point spectrum, so that its phase at the start
// of a block moves from block to block (the spectrum takes the real part of a bin only: a tone on
// a bin's centre, in a fixed phase, could stay hidden in every block), at half of full scale.
constexpr double kToneBin = 40.25;
constexpr double kToneAmplitude = 16000;
constexpr int kToneMs = 300;

int repeats()
{
    const int n = qEnvironmentVariableIntValue("VADREL_BENCH_REPEATS");
    return n > 0 ? n : 30;
}

// Runs the event loop until `done` or the time is up; whether it was done.
template<typename Done> bool waitFor(Done done, int ms)
{
    if (done())
        return true;
    QEventLoop loop;
    QTimer poll;
    poll.setTimerType(Qt::PreciseTimer);
    QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
        if (done())
            loop.quit();
    });
    poll.start(2);
    QTimer::singleShot(ms, Qt::PreciseTimer, &loop, &QEventLoop::quit);
    loop.exec();
    return done();
}

void runEvents(int ms)
{
    QEventLoop loop;
    QTimer::singleShot(ms, Qt::PreciseTimer, &loop, &QEventLoop::quit);
    loop.exec();
}

// What the window sees in the tone's column.
struct WindowWatch
{
    int column = 0;
    bool armed = false;
    int64_t risenUs = 0; // first block since armed with the column risen
    int quietBlocks = 0; // blocks in a row with the column below kRisen

    void see(const TSpectrumBytes &spectrum, int channels)
    {
        int level = 0;
        for (int c = 0; c < channels; ++c)
            level = std::max<int>(level, spectrum[size_t(c)][size_t(column)]);
        if (level >= kRisen) {
            quietBlocks = 0;
            if (armed && risenUs == 0)
                risenUs = monotonicUs();
        } else {
            ++quietBlocks;
        }
    }
};

// One measure, in milliseconds after the tone's first frame was played.
struct Measure
{
    double windowMs = 0; // the window has it
    double firstFramesMs = 0; // a raw block shows it in its first 512 frames
    double lastFramesMs = 0; // a raw block shows it in its last 512 frames
    double renderedMs = 0; // the sink rendered it (minus its latency: before it was played)
};

double median(std::vector<double> v)
{
    if (v.empty())
        return 0;
    std::sort(v.begin(), v.end());
    const size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

double worst(const std::vector<double> &v)
{
    return v.empty() ? 0 : *std::max_element(v.begin(), v.end());
}

struct Summary
{
    int measures = 0;
    int discarded = 0;
    double blockMs = 0;
    double windowMedian = 0, windowWorst = 0, windowBest = 0;
    double firstFramesMedian = 0, firstFramesWorst = 0;
    double lastFramesMedian = 0, lastFramesWorst = 0;
    double renderedMedian = 0;
    double earliestAfterRendering = 0; // a raw block showing the tone, after the sink rendered it
};

std::map<std::pair<int, int>, Summary> g_summaries;

class DelayRun
{
public:
    DelayRun(int rate, int bits)
        : m_rate(rate)
        , m_bits(bits)
        , m_column(SpectrumColumnOfBin(int(kToneBin)))
        , m_tone({ rate, kToneBin * rate / 512.0, kToneAmplitude })
    { }

    bool start(std::string &error)
    {
        QString why;
        if (!m_tone.start(why)) {
            error = "the tone stream did not start: " + why.toStdString();
            return false;
        }
        m_input = std::make_unique<WatchedInput>(createSoundServerInput(), m_column, kRisen);
        m_capture = std::make_unique<TAudioCapture>(*m_input, *m_live, m_equalizer);
        if (!m_capture->OpenWaveIn(m_rate, m_bits, 2)) {
            error = "the capture did not open";
            return false;
        }
        m_window = std::make_unique<WindowAnalysis>(*m_capture, 2, m_bits);
        m_watch.column = m_column;
        m_window->onSpectrum = [this](const TSpectrumBytes &spectrum) { m_watch.see(spectrum, 2); };
        if (!waitFor([this] { return m_window->blocks() > 0; }, 5000)) {
            error = "no block came from the capture";
            return false;
        }
        return true;
    }

    double blockMs() const { return 1000.0 * m_capture->BlockFrames() / m_rate; }

    // One measure; nothing, with the reason, when it cannot be counted.
    std::optional<Measure> measure(int timeoutMs, std::string &why)
    {
        // Silence first, long enough for the chain to show it, then a while of random length.
        m_tone.stopTone();
        if (!waitFor([this] { return m_watch.quietBlocks >= 4; }, 3000)) {
            why = "the column did not fall back in silence";
            return std::nullopt;
        }
        runEvents(int(QRandomGenerator::global()->bounded(100, 400)));
        const int underflows = m_tone.underflows();
        m_input->arm();
        m_watch.risenUs = 0;
        m_watch.armed = true;
        // The stream's writes are whole chunks of what the sink rendered, so the tone starts at a
        // random frame after the next write's first: anywhere in a block of the capture.
        const auto delay = int64_t(QRandomGenerator::global()->bounded(2 * m_capture->BlockFrames()));
        const std::optional<int64_t> first = m_tone.playTone(int64_t(m_rate) * kToneMs / 1000, delay);
        const std::optional<StreamFrameTimes> timing = first ? m_tone.timesOfFrame(*first) : std::nullopt;
        const int64_t askedUs = monotonicUs();
        const bool seen = waitFor([this] { return m_watch.risenUs != 0; }, timeoutMs);
        m_watch.armed = false;
        if (!first || !timing) {
            why = "the tone stream gave no timing";
            return std::nullopt;
        }
        const StreamFrameTimes times = timing.value_or(StreamFrameTimes {});
        if (times.playedUs <= askedUs) {
            why = "the tone was played before its timing came";
            return std::nullopt;
        }
        if (!seen) {
            why = "the tone did not show";
            return std::nullopt;
        }
        if (m_tone.underflows() != underflows) {
            why = "the tone stream ran empty";
            return std::nullopt;
        }
        if (m_input->risenInFirstFramesUs() == 0 || m_input->risenInLastFramesUs() == 0) {
            why = "the raw blocks did not show the tone";
            return std::nullopt;
        }
        auto after = [&](int64_t us) { return double(us - times.playedUs) / 1000.0; };
        Measure m;
        m.windowMs = after(m_watch.risenUs);
        m.firstFramesMs = after(m_input->risenInFirstFramesUs());
        m.lastFramesMs = after(m_input->risenInLastFramesUs());
        m.renderedMs = after(times.renderedUs);
        return m;
    }

    void close() { m_capture->CloseWaveIn(); }

private:
    int m_rate;
    int m_bits;
    int m_column;
    ToneStream m_tone;
    std::unique_ptr<WatchedInput> m_input;
    std::unique_ptr<WaveOutput> m_live = createSoundServerOutput(); // stays off, as by default
    TEqualizer m_equalizer;
    std::unique_ptr<TAudioCapture> m_capture;
    std::unique_ptr<WindowAnalysis> m_window;
    WindowWatch m_watch;
};

void BM_ToneToSpectrumDelay(benchmark::State &state)
{
    if (qEnvironmentVariableIsEmpty("PULSE_SERVER")) {
        state.SkipWithError("needs a sound server (run under scripts/with-pulse.sh)");
        return;
    }
    const int rate = int(state.range(0));
    const int bits = int(state.range(1));
    for (auto _ : state) {
        DelayRun run(rate, bits);
        std::string error;
        if (!run.start(error)) {
            state.SkipWithError(error.c_str());
            return;
        }
        // A null sink may render a new stream's first sound late: the first measure only warms up.
        std::string why;
        run.measure(5000, why);
        std::vector<double> window, firstFrames, lastFrames, rendered;
        int discarded = 0;
        for (int i = 0; i < repeats() && discarded <= repeats(); ++i) {
            const std::optional<Measure> m = run.measure(2000, why);
            if (!m) {
                std::printf("  measure %d not counted: %s\n", i + 1, why.c_str());
                ++discarded;
                --i;
                continue;
            }
            window.push_back(m->windowMs);
            firstFrames.push_back(m->firstFramesMs);
            lastFrames.push_back(m->lastFramesMs);
            rendered.push_back(m->renderedMs);
        }
        run.close();
        if (window.empty()) {
            state.SkipWithError("no measure could be counted");
            return;
        }
        Summary s;
        s.measures = int(window.size());
        s.discarded = discarded;
        s.blockMs = run.blockMs();
        s.windowMedian = median(window);
        s.windowWorst = worst(window);
        s.windowBest = *std::min_element(window.begin(), window.end());
        s.firstFramesMedian = median(firstFrames);
        s.firstFramesWorst = worst(firstFrames);
        s.lastFramesMedian = median(lastFrames);
        s.lastFramesWorst = worst(lastFrames);
        s.renderedMedian = median(rendered);
        s.earliestAfterRendering = 1e9;
        for (size_t i = 0; i < window.size(); ++i)
            s.earliestAfterRendering
                = std::min(s.earliestAfterRendering, std::min(firstFrames[i], lastFrames[i]) - rendered[i]);
        g_summaries[{ rate, bits }] = s;
        state.SetIterationTime(s.windowMedian / 1000.0);
        state.counters["median_ms"] = s.windowMedian;
        state.counters["worst_ms"] = s.windowWorst;
        state.counters["best_ms"] = s.windowBest;
        state.counters["raw_first512_median_ms"] = s.firstFramesMedian;
        state.counters["raw_last512_median_ms"] = s.lastFramesMedian;
        state.counters["rendered_median_ms"] = s.renderedMedian;
        state.counters["measures"] = s.measures;
        std::printf("%d Hz %d-bit stereo, blocks of %.1f ms, %d measures (%d not counted), in ms after the tone "
                    "was played:\n"
                    "  the window has it             median %6.1f  worst %6.1f  best %6.1f\n"
                    "  raw block, first 512 frames   median %6.1f  worst %6.1f\n"
                    "  raw block, last 512 frames    median %6.1f  worst %6.1f\n"
                    "  the sink rendered it          median %6.1f\n"
                    "  (the earliest raw block showing it came %.1f ms after the sink rendered it; below 0 "
                    "the timing would be wrong)\n",
            rate, bits, s.blockMs, s.measures, s.discarded, s.windowMedian, s.windowWorst, s.windowBest,
            s.firstFramesMedian, s.firstFramesWorst, s.lastFramesMedian, s.lastFramesWorst, s.renderedMedian,
            s.earliestAfterRendering);
        std::fflush(stdout);
    }
}
BENCHMARK(BM_ToneToSpectrumDelay)
    ->ArgNames({ "rate", "bits" })
    ->Args({ 22050, 8 })
    ->Args({ 44100, 16 })
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

void printGoal(const std::string &what, double value)
{
    std::printf(
        "%-52s %7.1f ms  (goal <= %.0f ms)  %s\n", what.c_str(), value, kGoalMs, value <= kGoalMs ? "met" : "NOT MET");
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::printf("\n");
    for (const auto &[format, s] : g_summaries) {
        const std::string name = std::to_string(format.first) + " Hz " + std::to_string(format.second) + "-bit";
        printGoal(name + ": tone played to spectrum, median", s.windowMedian);
        printGoal(name + ": tone played to spectrum, worst", s.windowWorst);
    }
    return 0;
}
