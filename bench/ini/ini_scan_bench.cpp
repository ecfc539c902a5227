// The opening of the database window at 100,000 discs (a cdplayer.ini of about 65 MB, generated
// at start): the read-only scan of the keys the disc index needs against inih's bare parse of the
// same file, the same keys read disc by disc through IniFile for contrast, and the peak memory of
// the scan, the index it fills included, against the file size. The goals are printed at the end.
#include "platform/ini_file.h"
#include "platform/ini_scan.h"

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <fstream>
#include <ini.h>
#include <map>
#include <random>
#include <string>
#include <vector>

namespace {

constexpr int kDiscs = 100000;

QString g_path;
qint64 g_fileSize = 0;
std::map<std::string, double> g_seconds; // per iteration

const QStringList kIndexKeys { "NUMTRACKS", "TITLE", "ARTIST", "CATEGORY", "DATE", "RECORDLABEL" };

// What the database window keeps of a disc.
struct IndexEntry
{
    QString key, title, artist, group;
    int tracks = 0;
};

QByteArray words(std::mt19937 &random, int count)
{
    static const char *const kWords[] = { "Night", "Blue", "River", "Love", "Song", "Heart", "Light", "Dance", "Road",
        "Fire", "Dream", "Rain", "Summer", "Golden", "Stone", "Wild", "Moon", "Street", "Time", "Little" };
    std::uniform_int_distribution<int> pick(0, int(std::size(kWords)) - 1);
    QByteArray out;
    for (int i = 0; i < count; ++i) {
        if (i)
            out += ' ';
        out += kWords[pick(random)];
    }
    return out;
}

// Discs as the entry store writes them: its keys in its order, CRLF line ends, a few discs with
// extended track texts, notes or a CDDB revision.
void generateDatabase(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        qFatal("cannot create %s", qPrintable(path));
    std::mt19937 random(100000);
    std::uniform_int_distribution<int> trackCount(12, 15), wordCount(1, 4), year(1955, 2025), percent(0, 99);
    static const char *const kCategories[]
        = { "rock", "jazz", "blues", "classical", "folk", "country", "misc", "newage", "reggae", "soundtrack" };
    QByteArray chunk;
    for (int i = 0; i < kDiscs; ++i) {
        const int tracks = trackCount(random);
        const QByteArray key = QByteArray::number(0x10000000u + uint32_t(i) * 2654435761u % 0x6FFFFFFFu, 16).toUpper();
        chunk += "[" + key + "]\r\nENTRYTYPE=1\r\nARTIST=" + words(random, wordCount(random)) + " Band\r\nTITLE="
            + words(random, wordCount(random) + 1) + "\r\nNUMTRACKS=" + QByteArray::number(tracks) + "\r\n";
        for (int t = 0; t < tracks; ++t)
            chunk += QByteArray::number(t) + "=" + words(random, wordCount(random) + 2) + "\r\n";
        if (percent(random) < 5)
            chunk += "EXT0=Recorded live at the " + words(random, 2) + " Hall\r\n";
        chunk += "CATEGORY=" + QByteArray(kCategories[size_t(i) % std::size(kCategories)])
            + "\r\nDATE=" + QByteArray::number(year(random)) + "\r\n";
        if (percent(random) < 60)
            chunk += "RECORDLABEL=" + words(random, 1) + " Records\r\n";
        if (percent(random) < 3)
            chunk += "NOTES=" + words(random, 8) + "\r\n";
        if (percent(random) < 20)
            chunk += "REVISION=" + QByteArray::number(percent(random) % 7 + 1) + "\r\n";
        chunk += "NUMPLAY=" + QByteArray::number(tracks) + "\r\nORDER=";
        for (int t = 0; t < tracks; ++t)
            chunk += QByteArray::number(t) + ' ';
        chunk += "\r\n";
        if (chunk.size() > (1 << 20)) {
            f.write(chunk);
            chunk.clear();
        }
    }
    f.write(chunk);
    g_fileSize = f.size();
}

// The disc index as the window builds it, with the title view's group text.
std::vector<IndexEntry> scanIndex()
{
    std::vector<IndexEntry> index;
    IniScan scan(kIndexKeys);
    const bool ok = scan.scanFile(g_path, [&](const IniScanSection &s) {
        IndexEntry &e = index.emplace_back();
        e.key = s.name();
        e.tracks = s.value(0, QString()).toInt();
        e.title = s.value(1, QStringLiteral("<no title>"));
        e.artist = s.value(2, QStringLiteral("<no artist>"));
        e.group = e.title;
        return true;
    });
    if (!ok)
        qFatal("scan failed: %s", qPrintable(scan.errorText()));
    return index;
}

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

// The scan alone: every value found, none decoded.
void BM_ScanSixKeys(benchmark::State &state)
{
    IniScan scan(kIndexKeys);
    for (auto _ : state) {
        qsizetype bytes = 0;
        scan.scanFile(g_path, [&](const IniScanSection &s) {
            for (int k = 0; k < int(kIndexKeys.size()); ++k)
                bytes += s.rawValue(k).size();
            return true;
        });
        benchmark::DoNotOptimize(bytes);
    }
}
BENCHMARK(BM_ScanSixKeys)->Unit(benchmark::kMillisecond);

// The keys of the title and the artist view: once they are found, the rest of a section is
// passed over.
void BM_ScanThreeKeys(benchmark::State &state)
{
    IniScan scan(kIndexKeys.mid(0, 3));
    for (auto _ : state) {
        qsizetype bytes = 0;
        scan.scanFile(g_path, [&](const IniScanSection &s) {
            for (int k = 0; k < 3; ++k)
                bytes += s.rawValue(k).size();
            return true;
        });
        benchmark::DoNotOptimize(bytes);
    }
}
BENCHMARK(BM_ScanThreeKeys)->Unit(benchmark::kMillisecond);

// The scan with the disc index filled: what opening the window costs before the lists.
void BM_ScanIntoDiscIndex(benchmark::State &state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(scanIndex());
}
BENCHMARK(BM_ScanIntoDiscIndex)->Unit(benchmark::kMillisecond);

// The same index read section by section and key by key through the engine.
void BM_EngineKeyByKey(benchmark::State &state)
{
    for (auto _ : state) {
        IniFile ini(g_path);
        std::vector<IndexEntry> index;
        for (const QString &name : ini.sectionNames()) {
            IndexEntry &e = index.emplace_back();
            e.key = name;
            e.tracks = ini.readInteger(name, kIndexKeys[0], 0);
            e.title = ini.readString(name, kIndexKeys[1], QStringLiteral("<no title>"));
            e.artist = ini.readString(name, kIndexKeys[2], QStringLiteral("<no artist>"));
            e.group = e.title;
        }
        benchmark::DoNotOptimize(index);
    }
}
BENCHMARK(BM_EngineKeyByKey)->Unit(benchmark::kMillisecond)->Iterations(3);

// Kilobytes of /proc/self/status's `field` (VmRSS, VmHWM).
long statusKb(const char *field)
{
    std::ifstream status("/proc/self/status");
    std::string line;
    const std::string prefix = std::string(field) + ":";
    while (std::getline(status, line))
        if (line.rfind(prefix, 0) == 0)
            return std::stol(line.substr(prefix.size()));
    return -1;
}

// The growth of the peak resident size while `f` runs; the peak is reset first.
template<typename F> double peakGrowthBytes(F f)
{
    {
        std::ofstream clear("/proc/self/clear_refs");
        clear << "5";
    }
    const long before = statusKb("VmRSS");
    f();
    return double(statusKb("VmHWM") - before) * 1024.0;
}

// Keeps the console output and remembers each benchmark's time per iteration.
class RecordingReporter : public benchmark::ConsoleReporter
{
public:
    void ReportRuns(const std::vector<Run> &runs) override
    {
        for (const Run &run : runs)
            if (run.iterations > 0)
                g_seconds[run.run_name.function_name] = run.real_accumulated_time / double(run.iterations);
        ConsoleReporter::ReportRuns(runs);
    }
};

void printGoal(const char *what, double value, const char *unit, double goal)
{
    std::printf(
        "%-52s %8.2f%s  (goal <= %.2f%s)  %s\n", what, value, unit, goal, unit, value <= goal ? "met" : "MISSED");
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QTemporaryDir dir;
    g_path = dir.filePath(QStringLiteral("cdplayer.ini"));
    generateDatabase(g_path);
    std::printf("generated %d discs, %.1f MB\n", kDiscs, double(g_fileSize) / 1e6);

    // Before the timed runs, while the heap holds nothing of theirs.
    const double scanPeak = peakGrowthBytes([] {
        IniScan scan(kIndexKeys);
        scan.scanFile(g_path, [](const IniScanSection &) { return true; });
    });
    size_t discs = 0;
    const double peak = peakGrowthBytes([&] { discs = scanIndex().size(); });
    if (discs != size_t(kDiscs))
        qFatal("the scan found %zu discs", discs);

    benchmark::Initialize(&argc, argv);
    RecordingReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();

    auto t = [](const char *name) { return g_seconds.count(name) ? g_seconds[name] : 0.0; };
    std::printf("\n");
    if (t("BM_ScanSixKeys") > 0 && t("BM_InihParse") > 0)
        printGoal("scan of six keys / inih's bare parse", t("BM_ScanSixKeys") / t("BM_InihParse"), "x", 0.7);
    if (t("BM_ScanIntoDiscIndex") > 0 && t("BM_InihParse") > 0)
        printGoal(
            "scan into the disc index / inih's bare parse", t("BM_ScanIntoDiscIndex") / t("BM_InihParse"), "x", 1.0);
    if (t("BM_ScanIntoDiscIndex") > 0)
        printGoal("scan into the disc index", t("BM_ScanIntoDiscIndex") * 1000.0, " ms", 200.0);
    std::printf("%-52s %8.2fx\n", "peak memory of the scan alone / file size", scanPeak / double(g_fileSize));
    printGoal("peak memory of the scan and its index / file size", peak / double(g_fileSize), "x", 2.0);
    return 0;
}
