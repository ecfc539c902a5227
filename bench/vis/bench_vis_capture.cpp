// Processor time of the visualisation's capture chain while sound plays, against parec (the sound
// server's own recording client) reading the same monitor, in the same format and with fragments
// of one block, side by side over the same time: 30 s by default, VADREL_BENCH_SECONDS to change
// it. Both are measured from a second after they started, so that neither's start counts (parec's
// from /proc while it runs; its whole run, by getrusage, is printed beside).
//
// The chain counted is the capture's libpulse thread (reading the monitor of the default output,
// the one-block hand-on, the equaliser when it is on) and the window's thread (its wake-up for
// each block, then the waveform, the spectrum and the peaks, and the next block asked for). A tone
// plays into the default output the whole time from a stream of this program whose own libpulse
// thread is not counted; the threads are told apart by their kernel ids, the capture's being the
// one that opening the capture starts.
//
// Goals, in the default capture format (22050 Hz, 8 bits, stereo): at most 5 times parec's
// processor time and at most 1 % of one core; with the equaliser on (a curve that is not flat), at
// most 2.5 % of one core. 44100 Hz 16-bit stereo is measured beside, against the same goals.
#include "clocks.h"
#include "tone_stream.h"
#include "window_analysis.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QTimer>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <csignal>
#include <cstdio>
#include <fcntl.h>
#include <map>
#include <memory>
#include <optional>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <tuple>

extern char **environ;

namespace {

constexpr double kRatioGoal = 5.0;
constexpr double kCorePercentGoal = 1.0;
constexpr double kCorePercentWithEqGoal = 2.5;

// A curve that is far from flat: every band moves the block.
constexpr std::array<int32_t, TEqualizer::kBands> kEqCurve = { 5, -30, -20, -10, 0, 10, 20, 30, 15, -15, -40 };

struct Figures
{
    double seconds = 0; // wall time measured over
    long blocks = 0; // blocks the window took
    double captureCpu = 0; // the capture's libpulse thread
    double windowCpu = 0; // the window's thread, wake-ups included
    double analysisCpu = 0; // of which the analysis itself
    long captureWakeups = 0;
    long windowWakeups = 0;
    double parecCpu = 0; // over the same time
    long parecWakeups = 0;
    double parecWholeRunCpu = 0; // its start and end included (getrusage)
    int toneUnderflows = 0; // the tone stream ran empty while measured

    double chainCpu() const { return captureCpu + windowCpu; }
    double corePercent() const { return seconds > 0 ? 100.0 * chainCpu() / seconds : 0; }
    double ratio() const { return parecCpu > 0 ? chainCpu() / parecCpu : 0; }
};

using Case = std::tuple<int, int, bool>; // rate, bits, equaliser
std::map<Case, Figures> g_figures;

double seconds(const timeval &tv)
{
    return double(tv.tv_sec) + double(tv.tv_usec) / 1e6;
}

double threadCpuNow()
{
    timespec ts {};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return double(ts.tv_sec) + double(ts.tv_nsec) / 1e9;
}

void runEvents(int ms)
{
    QEventLoop loop;
    QTimer::singleShot(ms, Qt::PreciseTimer, &loop, &QEventLoop::quit);
    loop.exec();
}

int benchSeconds()
{
    const int s = qEnvironmentVariableIntValue("VADREL_BENCH_SECONDS");
    return s > 0 ? s : 30;
}

// parec recording the default output's monitor into nothing, with fragments of `blockBytes`.
class Parec
{
public:
    Parec(int rate, int bits, size_t blockBytes)
    {
        const std::string format = bits == 8 ? "--format=u8" : "--format=s16le";
        const std::string rateArg = "--rate=" + std::to_string(rate);
        const std::string latency = "--latency=" + std::to_string(blockBytes);
        std::vector<std::string> args
            = { "parec", "--raw", format, rateArg, "--channels=2", latency, "--device=@DEFAULT_MONITOR@" };
        std::vector<char *> argv;
        for (std::string &a : args)
            argv.push_back(a.data());
        argv.push_back(nullptr);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
        if (posix_spawnp(&m_pid, "parec", &actions, nullptr, argv.data(), environ) != 0)
            m_pid = 0;
        posix_spawn_file_actions_destroy(&actions);
    }
    ~Parec() { stop(); }
    Parec(const Parec &) = delete;
    Parec &operator=(const Parec &) = delete;

    bool started() const { return m_pid > 0; }
    pid_t pid() const { return m_pid; }

    // Stops it and gives its processor time and wake-ups over its whole run, start included;
    // nothing when it had failed before it was stopped.
    std::optional<std::pair<double, long>> stop()
    {
        if (m_pid <= 0)
            return std::nullopt;
        siginfo_t info {};
        const bool runningBefore
            = waitid(P_PID, id_t(m_pid), &info, WEXITED | WNOHANG | WNOWAIT) == 0 && info.si_pid == 0;
        kill(m_pid, SIGINT);
        int status = 0;
        rusage usage {};
        const pid_t got = wait4(m_pid, &status, 0, &usage);
        m_pid = 0;
        if (got <= 0 || !runningBefore)
            return std::nullopt;
        return std::make_pair(seconds(usage.ru_utime) + seconds(usage.ru_stime), long(usage.ru_nvcsw));
    }

private:
    pid_t m_pid = 0;
};

struct ThreadMarks
{
    double cpu = 0;
    long wakeups = 0;
};

ThreadMarks marksOf(const std::vector<pid_t> &threads)
{
    ThreadMarks marks;
    for (pid_t tid : threads) {
        marks.cpu += std::max(0.0, threadCpuSeconds(tid));
        marks.wakeups += std::max(0L, threadSwitches(tid).voluntary);
    }
    return marks;
}

ToneStream *g_tone = nullptr;

std::optional<Figures> measureChain(int rate, int bits, bool equalizerOn, int length, std::string &error)
{
    std::unique_ptr<WaveInput> input = createSoundServerInput();
    std::unique_ptr<WaveOutput> live = createSoundServerOutput(); // stays off, as by default
    TEqualizer equalizer;
    TAudioCapture capture(*input, *live, equalizer);
    const std::vector<pid_t> before = threadIds();
    if (!capture.OpenWaveIn(rate, bits, 2)) {
        error = "the capture did not open";
        return std::nullopt;
    }
    std::vector<pid_t> captureThreads;
    for (pid_t tid : threadIds())
        if (std::find(before.begin(), before.end(), tid) == before.end())
            captureThreads.push_back(tid);
    if (captureThreads.empty()) {
        error = "no capture thread found";
        return std::nullopt;
    }
    if (equalizerOn) {
        equalizer.UpdateEqGains(kEqCurve, rate, capture.BlockFrames(), capture.OverlapFrames());
        capture.EqEnabled = true;
    }
    WindowAnalysis window(capture, 2, bits);
    Parec parec(rate, bits, capture.BlockBytes());
    if (!parec.started()) {
        error = "parec did not start";
        return std::nullopt;
    }
    // Both are measured once they run: the first blocks come a little after a stream starts, and
    // parec's start (loading, connecting) is not what it costs while it records.
    runEvents(1000);
    const std::optional<ProcessUse> parec0 = processUse(parec.pid());
    if (window.blocks() == 0 || !parec0) {
        error = window.blocks() == 0 ? "no block came from the capture" : "parec ended early";
        return std::nullopt;
    }
    const pid_t self = currentThreadId();
    const ThreadMarks capture0 = marksOf(captureThreads);
    const ThreadMarks window0 = marksOf({ self });
    const double windowCpu0 = threadCpuNow();
    const double analysis0 = window.analysisSeconds();
    const long blocks0 = window.blocks();
    const int underflows0 = g_tone->underflows();
    const int64_t start = monotonicUs();

    runEvents(length * 1000);

    Figures f;
    f.seconds = double(monotonicUs() - start) / 1e6;
    f.windowCpu = threadCpuNow() - windowCpu0;
    const ThreadMarks capture1 = marksOf(captureThreads);
    const ThreadMarks window1 = marksOf({ self });
    f.captureCpu = capture1.cpu - capture0.cpu;
    f.captureWakeups = capture1.wakeups - capture0.wakeups;
    f.windowWakeups = window1.wakeups - window0.wakeups;
    f.analysisCpu = window.analysisSeconds() - analysis0;
    f.blocks = window.blocks() - blocks0;
    f.toneUnderflows = g_tone->underflows() - underflows0;
    const std::optional<ProcessUse> parec1 = processUse(parec.pid());
    const auto wholeRun = parec.stop();
    capture.CloseWaveIn();
    if (!parec1 || !wholeRun) {
        error = "parec failed";
        return std::nullopt;
    }
    f.parecCpu = parec1->cpu - parec0->cpu;
    f.parecWakeups = parec1->wakeups - parec0->wakeups;
    f.parecWholeRunCpu = wholeRun->first;
    return f;
}

void BM_CaptureChainAgainstParec(benchmark::State &state)
{
    if (!g_tone) {
        state.SkipWithError("needs a sound server (run under scripts/with-pulse.sh)");
        return;
    }
    const int rate = int(state.range(0));
    const int bits = int(state.range(1));
    const bool equalizerOn = state.range(2) != 0;
    const int length = benchSeconds();
    for (auto _ : state) {
        std::string error;
        const std::optional<Figures> f = measureChain(rate, bits, equalizerOn, length, error);
        if (!f) {
            state.SkipWithError(error.c_str());
            return;
        }
        g_figures[{ rate, bits, equalizerOn }] = *f;
        state.SetIterationTime(f->chainCpu());
        state.counters["chain_cpu_s"] = f->chainCpu();
        state.counters["capture_cpu_s"] = f->captureCpu;
        state.counters["window_cpu_s"] = f->windowCpu;
        state.counters["analysis_cpu_s"] = f->analysisCpu;
        state.counters["parec_cpu_s"] = f->parecCpu;
        state.counters["parec_whole_run_cpu_s"] = f->parecWholeRunCpu;
        state.counters["ratio"] = f->ratio();
        state.counters["core_pct"] = f->corePercent();
        state.counters["blocks"] = double(f->blocks);
        state.counters["capture_wakeups_per_block"] = f->blocks ? double(f->captureWakeups) / double(f->blocks) : 0;
        state.counters["window_wakeups_per_block"] = f->blocks ? double(f->windowWakeups) / double(f->blocks) : 0;
        state.counters["parec_wakeups_per_s"] = double(f->parecWakeups) / f->seconds;
        std::printf(
            "%d Hz %d-bit stereo, equaliser %s, %.1f s, %ld blocks: chain %.3f s (capture thread %.3f s, "
            "window %.3f s of which analysis %.3f s) = %.2f %% of a core; parec %.3f s (%.3f s with its start); ratio "
            "%.2f; "
            "wake-ups per block: capture %.2f, window %.2f; parec %.1f per s (the chain's blocks: %.1f per s)\n",
            rate, bits, equalizerOn ? "on" : "off", f->seconds, f->blocks, f->chainCpu(), f->captureCpu, f->windowCpu,
            f->analysisCpu, f->corePercent(), f->parecCpu, f->parecWholeRunCpu, f->ratio(),
            f->blocks ? double(f->captureWakeups) / double(f->blocks) : 0,
            f->blocks ? double(f->windowWakeups) / double(f->blocks) : 0, double(f->parecWakeups) / f->seconds,
            double(f->blocks) / f->seconds);
        if (f->toneUnderflows > 0)
            std::printf("  (the tone stream ran empty %d times meanwhile)\n", f->toneUnderflows);
        std::fflush(stdout);
    }
}
BENCHMARK(BM_CaptureChainAgainstParec)
    ->ArgNames({ "rate", "bits", "eq" })
    ->Args({ 22050, 8, 0 })
    ->Args({ 22050, 8, 1 })
    ->Args({ 44100, 16, 0 })
    ->Args({ 44100, 16, 1 })
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

void printGoal(const std::string &what, double value, const char *unit, double goal)
{
    std::printf("%-62s %7.2f%s  (goal <= %.2f%s)  %s\n", what.c_str(), value, unit, goal, unit,
        value <= goal ? "met" : "NOT MET");
}

void printGoals(int rate, int bits)
{
    const std::string format = std::to_string(rate) + " Hz " + std::to_string(bits) + "-bit stereo";
    const auto plain = g_figures.find({ rate, bits, false });
    const auto withEq = g_figures.find({ rate, bits, true });
    if (plain != g_figures.end()) {
        printGoal(format + ": chain / parec", plain->second.ratio(), "x", kRatioGoal);
        printGoal(format + ": chain, % of one core", plain->second.corePercent(), " %", kCorePercentGoal);
    }
    if (withEq != g_figures.end())
        printGoal(format + ": chain with the equaliser, % of one core", withEq->second.corePercent(), " %",
            kCorePercentWithEqGoal);
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    std::unique_ptr<ToneStream> tone;
    if (!qEnvironmentVariableIsEmpty("PULSE_SERVER")) {
        tone = std::make_unique<ToneStream>(ToneStreamFormat { 44100, 1000, 12000 });
        QString error;
        if (tone->start(error)) {
            tone->playTone(-1);
            g_tone = tone.get();
        } else {
            std::printf("the tone stream did not start: %s\n", qPrintable(error));
        }
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::printf("\n");
    printGoals(22050, 8);
    printGoals(44100, 16);
    return 0;
}
