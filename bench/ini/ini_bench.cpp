// The INI engine on a disc database of 100,000 discs (about 65 MB), generated at start:
// load and index against inih's bare parse, memory against the file size, ReadEntry of a disc
// near the end, and a durable WriteEntry against a plain copy of the file with fsync. The goals
// are ratios measured in the same run, printed at the end.
#include "core/audio_cd.h"
#include "core/message_dlg.h"
#include "database/entry_store.h"
#include "platform/ini_file.h"

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <fcntl.h>
#include <ini.h>
#include <malloc.h>
#include <map>
#include <unistd.h>

namespace {

// The read and write benchmarks take the discs 10 and 20 before the end, so this has to stay at 20
// or more.
constexpr int kDiscs = 100000;

QString g_path;
qint64 g_fileSize = 0;
// Set on each pass of BM_IniLoadAndIndex, so main() prints the ratio of the last load.
double g_memoryRatio = 0;
std::map<std::string, double> g_seconds; // per iteration

// The generator and the benchmarks both derive keys here, which is how they name the same disc.
// The product wraps in 32 bits and the result is always eight hex digits in capitals; disc 1 is
// "3E3779BA".
QString keyOf(int i)
{
    return QString::number(0x10000000u + uint32_t(i) * 2654435761u % 0x6FFFFFFFu, 16).toUpper();
}

void generateDatabase(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        qFatal("cannot create %s", qPrintable(path));
    // Text is gathered and written whenever it passes 1 MiB, so the 65 MB are never held in memory
    // at once.
    QByteArray chunk;
    for (int i = 0; i < kDiscs; ++i) {
        const QByteArray n = QByteArray::number(i);
        chunk += "[" + keyOf(i).toLatin1() + "]\r\nENTRYTYPE=1\r\nARTIST=Generated Artist " + n
            + "\r\nTITLE=Generated Title Number " + n + "\r\nNUMTRACKS=14\r\n";
        // Track keys count from 0 and the titles from 1: "0=Song title 1 of disc 5". The 14 has to
        // agree with NUMTRACKS, NUMPLAY and the ORDER list.
        for (int t = 0; t < 14; ++t)
            chunk += QByteArray::number(t) + "=Song title " + QByteArray::number(t + 1) + " of disc " + n + "\r\n";
        chunk += "CATEGORY=rock\r\nDATE=1999\r\nNUMPLAY=14\r\nORDER=0 1 2 3 4 5 6 7 8 9 10 11 12 13 \r\n\r\n";
        if (chunk.size() > (1 << 20)) {
            f.write(chunk);
            chunk.clear();
        }
    }
    // The rest below 1 MiB has to be written before the size is taken, since that size is the
    // divisor of the memory ratio.
    f.write(chunk);
    g_fileSize = f.size();
}

// Large allocations are mapped separately by malloc and counted only in hblkhd; without it, big
// buffers would be missing from the sum.
size_t heapInUse()
{
    const struct mallinfo2 info = mallinfo2();
    return info.uordblks + info.hblkhd;
}

// inih takes a nonzero return as success and goes on. Storing nothing leaves the bare cost of
// parsing.
int inihHandler(void *, const char *, const char *, const char *)
{
    return 1;
}

void BM_InihParse(benchmark::State &state)
{
    const QByteArray name = QFile::encodeName(g_path);
    for (auto _ : state)
        benchmark::DoNotOptimize(ini_parse(name.constData(), inihHandler, nullptr));
}
BENCHMARK(BM_InihParse)->Unit(benchmark::kMillisecond);

void BM_IniLoadAndIndex(benchmark::State &state)
{
    for (auto _ : state) {
        const size_t before = heapInUse();
        IniFile ini(g_path);
        // Taken while the object is alive and right after its construction, so the difference is
        // what loading left allocated.
        g_memoryRatio = double(heapInUse() - before) / double(g_fileSize);
        benchmark::DoNotOptimize(ini.sectionExists(QStringLiteral("X")));
    }
    state.counters["memory_x_file"] = g_memoryRatio;
}
BENCHMARK(BM_IniLoadAndIndex)->Unit(benchmark::kMillisecond);

void BM_ReadEntryNearTheEnd(benchmark::State &state)
{
    MessageDialogs messages;
    EntryStore store(messages);
    TAudioCD disc;
    // Disc 99,990 of 100,000: a lookup that searched from the top would have to pass nearly the
    // whole file.
    disc.DiscKey = keyOf(kDiscs - 10);
    if (!store.ReadEntry(disc)) // warms the cache: the file is parsed once
        state.SkipWithError("disc not found");
    for (auto _ : state) {
        // Runs on the clock, so its cost is part of the reported time of a read.
        disc.ClearPlaylist();
        benchmark::DoNotOptimize(store.ReadEntry(disc));
    }
}
BENCHMARK(BM_ReadEntryNearTheEnd)->Unit(benchmark::kMicrosecond);

void BM_PlainCopyWithFsync(benchmark::State &state)
{
    const QByteArray from = QFile::encodeName(g_path);
    // The copy lies beside the source and so normally on the same file system, which makes its
    // fsync comparable to that of a save.
    const QByteArray to = from + ".copy";
    std::vector<char> buffer(1 << 20);
    for (auto _ : state) {
        const int in = ::open(from.constData(), O_RDONLY);
        const int out = ::open(to.constData(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        ssize_t n;
        // Read returns 0 at the end of the file, which ends the loop; a write shorter than the
        // block read counts as a failure.
        while ((n = ::read(in, buffer.data(), buffer.size())) > 0)
            if (::write(out, buffer.data(), size_t(n)) != n)
                state.SkipWithError("write failed");
        ::fsync(out);
        ::close(out);
        ::close(in);
    }
    ::unlink(to.constData());
}
BENCHMARK(BM_PlainCopyWithFsync)->Unit(benchmark::kMillisecond);

// Registered last and so run last by default, which lets the other benchmarks see the file as it
// was generated.
void BM_WriteEntryDurable(benchmark::State &state)
{
    MessageDialogs messages;
    EntryStore store(messages);
    TAudioCD disc;
    disc.DiscKey = keyOf(kDiscs - 20);
    // Loads the disc first, so that the saves carry its full entry with only the title changed.
    store.ReadEntry(disc);
    int round = 0;
    for (auto _ : state) {
        // The counter gives each pass of a run a new title, so no save repeats the content of the
        // one before.
        disc.Title = QStringLiteral("Changed title %1").arg(++round);
        if (!store.WriteEntry(disc).ok)
            state.SkipWithError("save failed");
    }
}
BENCHMARK(BM_WriteEntryDurable)->Unit(benchmark::kMillisecond);

// Keeps the console output and remembers each benchmark's time per iteration.
class RecordingReporter : public benchmark::ConsoleReporter
{
public:
    void ReportRuns(const std::vector<Run> &runs) override
    {
        // Stores seconds per iteration under the bare function name, without arguments or
        // suffixes, because main() looks the times up by exact name.
        for (const Run &run : runs)
            if (run.iterations > 0)
                g_seconds[run.run_name.function_name] = run.real_accumulated_time / double(run.iterations);
        ConsoleReporter::ReportRuns(runs);
    }
};

// With atLeast the value has to reach the goal, as for a speed-up; without it the goal is an upper
// limit. Equality meets both.
void printGoal(const char *what, double value, const char *unit, double goal, bool atLeast)
{
    const bool met = atLeast ? value >= goal : value <= goal;
    std::printf("%-52s %8.2f%s  (goal %s %.2f%s)  %s\n", what, value, unit, atLeast ? ">=" : "<=", goal, unit,
        met ? "met" : "MISSED");
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    // Removed with its contents when main() returns, so the generated database does not stay
    // behind.
    QTemporaryDir home;
    // Has to come before CdplayerIniPath() is called, so that the path is formed with the
    // temporary folder in place.
    qputenv("XDG_DATA_HOME", home.path().toLocal8Bit());
    g_path = CdplayerIniPath();
    // Has to precede generateDatabase(), because opening a file for writing does not create its
    // folder.
    if (!CreateCdplayerIni().ok)
        qFatal("cannot create the database folder");
    generateDatabase(g_path);
    std::printf("generated %d discs, %.1f MB\n", kDiscs, double(g_fileSize) / 1e6);

    benchmark::Initialize(&argc, argv);
    RecordingReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();

    // Gives 0 for a benchmark that did not run, and checks with count() first because [] would
    // insert an entry.
    auto t = [](const char *name) { return g_seconds.count(name) ? g_seconds[name] : 0.0; };
    std::printf("\n");
    // A speed-up, so the time of inih is on top: 600 ms against 100 ms gives 6x, which meets the
    // goal of 5.
    if (t("BM_IniLoadAndIndex") > 0 && t("BM_InihParse") > 0)
        printGoal("load + index speed-up over inih's bare parse", t("BM_InihParse") / t("BM_IniLoadAndIndex"), "x", 5.0,
            true);
    printGoal("memory of the loaded file / file size", g_memoryRatio, "x", 3.0, false);
    if (t("BM_ReadEntryNearTheEnd") > 0)
        printGoal("ReadEntry, file unchanged", t("BM_ReadEntryNearTheEnd") * 1000.0, " ms", 1.0, false);
    if (t("BM_WriteEntryDurable") > 0 && t("BM_PlainCopyWithFsync") > 0)
        printGoal("durable WriteEntry / plain copy with fsync", t("BM_WriteEntryDurable") / t("BM_PlainCopyWithFsync"),
            "x", 3.0, false);
    return 0;
}
