// The plug-in host: the start of a plug-in (the helper started, the library loaded, the first
// block rendered), with a goal of at most 50 ms; and the processor time of feeding a plug-in that
// does nothing for 30 s (VADREL_BENCH_SECONDS to change it) of real capture, the helper's time
// included, against the same capture and analysis without a plug-in, with a goal of at most 0.5 %
// of one core above the capture alone. The second needs a sound server (scripts/with-pulse.sh).
#include "vis/audio_capture.h"
#include "vis/plugin_host.h"
#include "vis/spectrum.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <sys/resource.h>
#include <thread>

namespace {

const QString kFolder = QStringLiteral(VADREL_BENCH_PLUGINS_DIR);
const QString kPlugin = QStringLiteral("idle.so");

double cpuSeconds(clockid_t clock)
{
    timespec ts {};
    clock_gettime(clock, &ts);
    return double(ts.tv_sec) + double(ts.tv_nsec) / 1e9;
}

double childrenCpuSeconds()
{
    rusage usage {};
    getrusage(RUSAGE_CHILDREN, &usage);
    return double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec)
        + double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

void BM_PluginStartToFirstRender(benchmark::State &state)
{
    TVisPluginHost host(QStringLiteral(VADREL_VIS_HOST));
    const TWaveBytes wave {};
    const TSpectrumBytes spectrum {};
    double startSum = 0;
    double worst = 0;
    for (auto _ : state) {
        const auto begin = std::chrono::steady_clock::now();
        if (!host.StartPlugin(WM_VIS_INIT, kFolder, kPlugin, 0, 2, 0)) {
            state.SkipWithError("the plug-in did not start");
            return;
        }
        const auto started = std::chrono::steady_clock::now();
        host.FeedPlugin(wave, spectrum, 896, 2);
        while (host.RenderedBlocks() == 0)
            std::this_thread::sleep_for(std::chrono::microseconds(20));
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
        state.SetIterationTime(seconds);
        startSum += std::chrono::duration<double>(started - begin).count();
        worst = std::max(worst, seconds);
        host.StopPlugin();
    }
    const double iterations = double(state.iterations());
    state.counters["start_returned_ms"] = 1000 * startSum / iterations;
    state.counters["worst_ms"] = 1000 * worst;
    std::printf("plug-in start to first render: worst %.2f ms (goal <= 50 ms); StartPlugin returned after "
                "%.2f ms on average\n",
        1000 * worst, 1000 * startSum / iterations);
}
BENCHMARK(BM_PluginStartToFirstRender)->Iterations(50)->UseManualTime()->Unit(benchmark::kMillisecond);

struct PhaseCpu
{
    double player = 0; // the whole player process: capture, analysis, feeding
    double helper = 0;
    double feeding = 0; // the calls of FeedPlugin alone
    int blocks = 0;
};

// `seconds` of capture with the window's analysis of every block, and with a plug-in fed when
// `host` is given.
PhaseCpu capturePhase(int seconds, TVisPluginHost *host)
{
    std::unique_ptr<WaveInput> input = createSoundServerInput();
    std::unique_ptr<WaveOutput> output = createSoundServerOutput();
    TEqualizer equalizer;
    TAudioCapture capture(*input, *output, equalizer);
    PhaseCpu used;
    if (!capture.OpenWaveIn(22050, 8, 2))
        return { -1, 0, 0, 0 };
    const TVisFormat format { 2, 8, capture.BlockFrames() };
    TWaveBytes wave {};
    TSpectrumBytes spectrum {};
    QObject::connect(&capture, &TAudioCapture::blockReady, &capture, [&] {
        ConvertBlockToWave(capture.VisBlock().data(), capture.BlockBytes(), format, wave);
        ComputeSpectrum(wave, format, spectrum);
        if (host) {
            const double before = cpuSeconds(CLOCK_THREAD_CPUTIME_ID);
            host->FeedPlugin(wave, spectrum, format.blockFrames, format.channels);
            used.feeding += cpuSeconds(CLOCK_THREAD_CPUTIME_ID) - before;
        }
        ++used.blocks;
        capture.BlockWanted = true;
    });
    capture.BlockWanted = true;
    // A new stream's first blocks come late: both phases count from the first one.
    QElapsedTimer waited;
    waited.start();
    while (used.blocks == 0 && waited.elapsed() < 5000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    used.blocks = 0;
    const double childrenBefore = childrenCpuSeconds();
    if (host && !host->StartPlugin(WM_VIS_INIT, kFolder, kPlugin, 0, 2, 0))
        return { -1, 0, 0, 0 };
    const double before = cpuSeconds(CLOCK_PROCESS_CPUTIME_ID);
    QEventLoop loop;
    QTimer::singleShot(seconds * 1000, &loop, &QEventLoop::quit);
    loop.exec();
    used.player = cpuSeconds(CLOCK_PROCESS_CPUTIME_ID) - before;
    if (host) {
        host->StopPlugin(); // reaps the helper: its time joins the children's
        used.helper = childrenCpuSeconds() - childrenBefore;
    }
    capture.CloseWaveIn();
    return used;
}

void BM_FeedingAnIdlePluginAgainstTheCaptureAlone(benchmark::State &state)
{
    if (qEnvironmentVariableIsEmpty("PULSE_SERVER")) {
        state.SkipWithError("needs a sound server (run under scripts/with-pulse.sh)");
        return;
    }
    const int seconds = qEnvironmentVariableIntValue("VADREL_BENCH_SECONDS") > 0
        ? qEnvironmentVariableIntValue("VADREL_BENCH_SECONDS")
        : 30;
    for (auto _ : state) {
        const PhaseCpu alone = capturePhase(seconds, nullptr);
        TVisPluginHost host(QStringLiteral(VADREL_VIS_HOST));
        const PhaseCpu fed = capturePhase(seconds, &host);
        if (alone.player < 0 || fed.player < 0) {
            state.SkipWithError("the capture or the plug-in did not start");
            return;
        }
        const double above = fed.player + fed.helper - alone.player;
        const double percent = 100 * above / seconds;
        state.SetIterationTime(fed.player + fed.helper);
        state.counters["alone_cpu_s"] = alone.player;
        state.counters["fed_cpu_s"] = fed.player;
        state.counters["helper_cpu_s"] = fed.helper;
        state.counters["above_percent"] = percent;
        std::printf("CPU over %d s (%d and %d blocks): capture alone %.3f s; with the idle plug-in %.3f s in the "
                    "player (FeedPlugin %.4f s) + %.3f s in the helper; above the capture alone: %.3f %% of one "
                    "core (goal <= 0.5 %%); the feeding itself: %.3f %%\n",
            seconds, alone.blocks, fed.blocks, alone.player, fed.player, fed.feeding, fed.helper, percent,
            100 * (fed.feeding + fed.helper) / seconds);
    }
}
BENCHMARK(BM_FeedingAnIdlePluginAgainstTheCaptureAlone)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
