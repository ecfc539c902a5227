// Processor time of playing a disc image through the CD device (its reader thread, libpulse's
// thread, and the position queries of the main tick) against paplay streaming the same PCM to the
// same server, in one run. Both play in real time, so the run takes twice the length played: one
// minute by default, VADREL_BENCH_SECONDS to change it. The goal: at most 1.5 times paplay's
// processor time.
//
// The tick's own timer is not counted, only the queries it makes: the program wakes for its tick
// whether a disc plays or not, and a wake-up of a thread costs up to about 0.1 ms on a virtual
// machine, which over a minute is more than all that paplay spends. The tick's whole cost is
// printed beside.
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

double cpuClock(clockid_t clock)
{
    timespec ts {};
    clock_gettime(clock, &ts);
    return double(ts.tv_sec) + double(ts.tv_nsec) / 1e9;
}

struct DeviceCpu
{
    double playing = -1; // the device's threads and the position queries
    double tick = 0; // the whole polling thread, its timer's wake-ups included
};

DeviceCpu playThroughDevice(const QString &cue)
{
    CdDeviceParts parts;
    parts.drives = [cue] { return CdDriveTable({}, { cue }); };
    auto device = createCdDevice(std::move(parts));
    device->configure(QStringLiteral("D:"));
    if (!device->open() || !device->play() || device->lastError() != cdeNone)
        return {};
    const double processBefore = cpuClock(CLOCK_PROCESS_CPUTIME_ID);
    const double tickBefore = cpuClock(CLOCK_THREAD_CPUTIME_ID);
    double queries = 0;
    // Poll as the main tick does while the application is active.
    uint32_t position = 0;
    for (;;) {
        const double queryStart = cpuClock(CLOCK_THREAD_CPUTIME_ID);
        const bool playing = device->mode() == CdMode::Playing;
        if (playing)
            device->position(position);
        queries += cpuClock(CLOCK_THREAD_CPUTIME_ID) - queryStart;
        if (!playing)
            break;
        QThread::msleep(450);
    }
    DeviceCpu used;
    used.tick = cpuClock(CLOCK_THREAD_CPUTIME_ID) - tickBefore;
    used.playing = cpuClock(CLOCK_PROCESS_CPUTIME_ID) - processBefore - used.tick + queries;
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
        const DeviceCpu ours = playThroughDevice(image->cuePath);
        // The BIN file of an audio image is raw 16-bit little-endian stereo PCM.
        const double reference = playThroughPaplay(image->binPath);
        if (ours.playing < 0 || reference < 0) {
            state.SkipWithError("playback failed");
            return;
        }
        const double ratio = reference > 0 ? ours.playing / reference : 0;
        state.SetIterationTime(ours.playing);
        state.counters["device_cpu_s"] = ours.playing;
        state.counters["tick_cpu_s"] = ours.tick;
        state.counters["paplay_cpu_s"] = reference;
        state.counters["ratio"] = ratio;
        std::printf("CPU for %d s of audio: device %.3f s, paplay %.3f s, ratio %.2f (goal <= 1.5); "
                    "the polling thread besides: %.3f s\n",
            length, ours.playing, reference, ratio, ours.tick);
    }
}
BENCHMARK(BM_PlaybackCpuAgainstPaplay)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
