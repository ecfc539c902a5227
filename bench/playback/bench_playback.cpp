// Processor time of playing a disc image through the CD device (reader thread, libpulse stream,
// the polling of the main tick) against paplay streaming the same PCM to the same server, in one
// run. Both play in real time, so the run takes twice the length played: one minute by default,
// VADREL_BENCH_SECONDS to change it. The goal: at most 1.5 times paplay's processor time.
#include "platform/cd_device_factory.h"
#include "platform/testing/disc_image_writer.h"

#include <QTemporaryDir>
#include <QThread>
#include <benchmark/benchmark.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>

extern char **environ;

namespace {

double seconds(const timeval &tv)
{
    return double(tv.tv_sec) + double(tv.tv_usec) / 1e6;
}

double processCpu()
{
    rusage usage {};
    getrusage(RUSAGE_SELF, &usage);
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

double playThroughDevice(const QString &cue)
{
    CdDeviceParts parts;
    parts.drives = [cue] { return CdDriveTable({}, { cue }); };
    auto device = createCdDevice(std::move(parts));
    device->configure(QStringLiteral("D:"));
    if (!device->open() || !device->play() || device->lastError() != cdeNone)
        return -1;
    const double before = processCpu();
    // Poll as the main tick does while the application is active.
    uint32_t position = 0;
    while (device->mode() == CdMode::Playing) {
        device->position(position);
        QThread::msleep(450);
    }
    const double used = processCpu() - before;
    device->close();
    return used;
}

double playThroughPaplay(const QString &raw)
{
    const QByteArray path = raw.toLocal8Bit();
    char *const args[] = { const_cast<char *>("paplay"), const_cast<char *>("--raw"),
        const_cast<char *>("--format=s16le"), const_cast<char *>("--rate=44100"), const_cast<char *>("--channels=2"),
        const_cast<char *>(path.constData()), nullptr };
    pid_t pid = 0;
    if (posix_spawnp(&pid, "paplay", nullptr, nullptr, args, environ) != 0)
        return -1;
    int status = 0;
    rusage usage {};
    if (wait4(pid, &status, 0, &usage) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return -1;
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

void BM_PlaybackCpuAgainstPaplay(benchmark::State &state)
{
    if (qEnvironmentVariableIsEmpty("PULSE_SERVER")) {
        state.SkipWithError("needs a sound server (run under scripts/with-pulse.sh)");
        return;
    }
    const int length = qEnvironmentVariableIntValue("VADREL_BENCH_SECONDS") > 0
        ? qEnvironmentVariableIntValue("VADREL_BENCH_SECONDS")
        : 60;
    QTemporaryDir dir;
    const auto image = writeCueBinImage(dir.filePath("bench.cue"), { ImageTrack::tone(length, 440) });
    if (!image) {
        state.SkipWithError("cannot write the disc image");
        return;
    }
    for (auto _ : state) {
        const double ours = playThroughDevice(image->cuePath);
        // The BIN file of an audio image is raw 16-bit little-endian stereo PCM.
        const double reference = playThroughPaplay(image->binPath);
        if (ours < 0 || reference < 0) {
            state.SkipWithError("playback failed");
            return;
        }
        state.SetIterationTime(ours);
        state.counters["device_cpu_s"] = ours;
        state.counters["paplay_cpu_s"] = reference;
        state.counters["ratio"] = reference > 0 ? ours / reference : 0;
        std::printf("CPU for %d s of audio: device %.3f s, paplay %.3f s, ratio %.2f (goal <= 1.5)\n", length, ours,
            reference, reference > 0 ? ours / reference : 0.0);
    }
}
BENCHMARK(BM_PlaybackCpuAgainstPaplay)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
