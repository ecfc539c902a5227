// The database window's logic at 100,000 discs (about 20,000 artists, each name seen in several
// letter cases): building the index, grouping each view, the right list with every group selected,
// sorting each column both ways, and select all / invert over a scattered selection. The goals are
// those of the window (a view switch and a sort within 0.1 s, select all and invert within 0.2 s);
// a plain pass over the same records, folding each artist once, is the reference of the grouping.
// Run it in a real locale (LANG=en_US.UTF-8): the C locale collates by code points, which is faster.
#include "database/disc_grouping.h"
#include "database/disc_index.h"
#include "database/disc_list_models.h"
#include "database/queue_list_model.h"
#include "database/row_selection.h"

#include <QCollator>
#include <QCoreApplication>
#include <QItemSelectionModel>
#include <QLocale>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <cmath>
#include <cstdio>
#include <map>
#include <numeric>
#include <random>

namespace {

// Must be at least kArtists for every artist to occur, and at least 10,000 because BM_SortQueue
// takes that many records by index.
constexpr int kDiscs = 100000;
constexpr int kArtists = 20000;

// Filled once by generateRecords(), which main() calls before any benchmark runs.
std::vector<TDiscSectionRecord> g_records;
// The key is the full run name with its arguments, such as BM_ViewSwitch/3, which is why slowest()
// looks names up by prefix.
std::map<std::string, double> g_seconds; // per iteration, by benchmark name

// The accented and Greek words make folding and collation work beyond ASCII. They are UTF-8 bytes,
// so words() has to decode them with fromUtf8().
const char *const kWords[] = { "Blue", "Night", "River", "Golden", "Silent", "Electric", "Summer", "Stone", "Velvet",
    "Echo", "Northern", "Paper", "Glass", "Wild", "Midnight", "Orchestra", "Quartet", "Brothers", "Sisters", "Trio",
    "Señor", "Åsa", "Zoë", "Ørsted", "Ελένη", "Dvořák", "Émile", "Sound", "Machine", "Garden" };
const char *const kCategories[]
    = { "blues", "classical", "country", "data", "folk", "jazz", "misc", "newage", "reggae", "rock", "soundtrack" };

// Draws with replacement, so a word can occur twice in one result. Each call advances the caller's
// generator, so adding or moving a call changes everything generated after it.
QString words(std::mt19937 &random, int count)
{
    QStringList parts;
    // Both bounds are inclusive, hence the - 1.
    std::uniform_int_distribution<size_t> pick(0, std::size(kWords) - 1);
    for (int i = 0; i < count; ++i)
        parts << QString::fromUtf8(kWords[pick(random)]);
    return parts.join(' ');
}

// Artists repeat with a long tail (a few with hundreds of discs, most with a handful); one disc in
// ten spells its artist in capitals, as files merged from several sources do.
void generateRecords()
{
    // The fixed seed gives the same records on each run with the same standard library, which
    // keeps timings comparable.
    std::mt19937 random(19);
    std::vector<QString> artists;
    // One to three words and then the index, which makes each name unique: artist 4 gets two words
    // followed by " 4".
    for (int a = 0; a < kArtists; ++a)
        artists.push_back(words(random, 1 + a % 3) + QStringLiteral(" %1").arg(a));
    std::vector<QString> labels;
    // No number is added here, so labels repeat: two words out of 30 allow at most 900 different
    // labels for the 2,000 draws.
    for (int l = 0; l < 2000; ++l)
        labels.push_back(words(random, 2) + QStringLiteral(" Records"));
    // The upper bound is excluded, so the artist index computed from a draw stays below kArtists.
    std::uniform_real_distribution<double> unit(0, 1);
    std::uniform_int_distribution<int> tracks(1, 30);
    std::uniform_int_distribution<int> year(1950, 2024);
    g_records.reserve(kDiscs);
    for (int i = 0; i < kDiscs; ++i) {
        TDiscSectionRecord r;
        // The product wraps in 32 bits and the remainder is taken before the addition, so the
        // value lies between 0x10000000 and 0x7FFFFFFE and always prints as eight hex digits. Disc
        // 1 gives 0x9E3779B9 % 0x6FFFFFFF = 0x2E3779BA, and so the section "3e3779ba".
        r.section = QString::number(0x10000000u + uint32_t(i) * 2654435761u % 0x6FFFFFFFu, 16);
        r.numTracks = QString::number(tracks(random));
        // Titles carry no number either. A quarter of the discs have a one-word title out of only
        // 30 words, so a sort by title meets long runs of equal keys.
        r.title = words(random, 1 + i % 4);
        // Every artist appears at least once; the rest follow a power law.
        const int a = i < kArtists ? i : int(std::pow(unit(random), 3.0) * kArtists);
        // A draw of 0.5 gives 0.125 * 20,000 = artist 2,500, so about half of the discs after the
        // first 20,000 fall to the first 2,500 artists.
        QString artist = artists[size_t(a)];
        // The capitals fold back to the same text as the normal spelling, so both belong to one
        // artist once case is ignored.
        r.artist = unit(random) < 0.1 ? artist.toUpper() : artist;
        // About a tenth of the discs get no category, a fifth no date and two fifths no label, so
        // the views also have to deal with absent values.
        if (unit(random) < 0.9)
            r.category = QString::fromLatin1(kCategories[i % std::size(kCategories)]);
        if (unit(random) < 0.8)
            r.date = QString::number(year(random));
        // The largest product, 99,999 * 7919 = 791,892,081, fits an int; it would overflow with
        // kDiscs above about 271,000.
        if (unit(random) < 0.6)
            r.recordLabel = labels[size_t(i * 7919 % int(labels.size()))];
        g_records.push_back(std::move(r));
    }
}

// Adding up the folded lengths and handing the sum to DoNotOptimize keeps the compiler from
// dropping the folding, whose result is not needed otherwise.
void BM_PlainPassFoldingArtists(benchmark::State &state)
{
    for (auto _ : state) {
        size_t sum = 0;
        for (const TDiscSectionRecord &r : g_records)
            sum += size_t(r.artist.value_or(QString()).toCaseFolded().size());
        benchmark::DoNotOptimize(sum);
    }
}
BENCHMARK(BM_PlainPassFoldingArtists)->Unit(benchmark::kMillisecond);

// The index lives inside the loop, so the time includes destroying it as well as building it.
void BM_BuildIndex(benchmark::State &state)
{
    for (auto _ : state) {
        TDiscIndex index(g_records);
        benchmark::DoNotOptimize(index.count());
    }
}
BENCHMARK(BM_BuildIndex)->Unit(benchmark::kMillisecond);

// The argument is the view number handed to GroupDiscs(). The index is built before the loop and
// stays out of the time; the counter shows the groups of the last pass.
void BM_GroupView(benchmark::State &state)
{
    TDiscIndex index(g_records);
    int groups = 0;
    for (auto _ : state)
        groups = GroupDiscs(index, int(state.range(0))).count();
    state.counters["groups"] = groups;
}
// DenseRange includes both ends, so this makes five runs, BM_GroupView/0 to BM_GroupView/4.
BENCHMARK(BM_GroupView)->DenseRange(0, 4)->Unit(benchmark::kMillisecond);

// A view switch as the window does it: group, then fill the left list sorted by caption.
void BM_ViewSwitch(benchmark::State &state)
{
    TDiscIndex index(g_records);
    // One model is refilled throughout, so from the second pass on the time includes replacing the
    // groups of the pass before, as in a real switch.
    TGroupListModel left;
    for (auto _ : state)
        left.setGroups(GroupDiscs(index, int(state.range(0))));
}
BENCHMARK(BM_ViewSwitch)->DenseRange(0, 4)->Unit(benchmark::kMillisecond);

// The selection that covers every group: three groups give 0, 1, 2, and no groups give an empty
// vector.
std::vector<int> allGroups(const TDiscGroups &groups)
{
    std::vector<int> all(size_t(groups.count()));
    std::iota(all.begin(), all.end(), 0);
    return all;
}

// DiscsOfGroups() is called inside the loop, so the time covers collecting the discs of the groups
// as well as filling the model.
void BM_RightListAllArtists(benchmark::State &state)
{
    TDiscIndex index(g_records);
    const TDiscGroups groups = GroupDiscs(index, 1);
    const std::vector<int> selected = allGroups(groups);
    // The model is handed the address of the index, so it is declared after it and destroyed
    // first. The other benchmarks with a right list keep the same order.
    TDiscListModel right;
    for (auto _ : state)
        right.setDiscs(&index, DiscsOfGroups(groups, selected));
    state.counters["rows"] = right.rowCount();
}
BENCHMARK(BM_RightListAllArtists)->Unit(benchmark::kMillisecond);

// The first sort by title (0) or artist (1) after a load: the collation ranks of every disc,
// which later sorts of the right list reuse.
void BM_FirstTextSortAfterLoad(benchmark::State &state)
{
    // Each pass needs a fresh index: the ranks are kept once computed, and a second call on the
    // same index would not measure computing them. Building the index is kept off the clock.
    for (auto _ : state) {
        state.PauseTiming();
        TDiscIndex index(g_records);
        state.ResumeTiming();
        benchmark::DoNotOptimize(index.textRanks(int(state.range(0))).data());
        state.PauseTiming();
        // Empties the index while the clock is stopped. Otherwise its data would be freed at the
        // end of the scope, with the timing running again.
        index = TDiscIndex();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_FirstTextSortAfterLoad)->DenseRange(0, 1)->Unit(benchmark::kMillisecond);

// Later sorts. Arguments: column, 1 for ascending.
void BM_SortRightList(benchmark::State &state)
{
    TDiscIndex index(g_records);
    const TDiscGroups groups = GroupDiscs(index, 1);
    TDiscListModel right;
    right.setDiscs(&index, DiscsOfGroups(groups, allGroups(groups)));
    for (auto _ : state)
        right.sort(int(state.range(0)), state.range(1) ? Qt::AscendingOrder : Qt::DescendingOrder);
}
// Three columns times two directions make six runs; BM_SortRightList/2/0 sorts column 2 in
// descending order.
BENCHMARK(BM_SortRightList)->ArgsProduct({ { 0, 1, 2 }, { 1, 0 } })->Unit(benchmark::kMillisecond);

void BM_SortLeftArtists(benchmark::State &state)
{
    TDiscIndex index(g_records);
    TGroupListModel left;
    left.setGroups(GroupDiscs(index, 1));
    for (auto _ : state)
        left.sort(int(state.range(0)), state.range(1) ? Qt::AscendingOrder : Qt::DescendingOrder);
}
BENCHMARK(BM_SortLeftArtists)->ArgsProduct({ { 0, 1 }, { 1, 0 } })->Unit(benchmark::kMillisecond);

void BM_SortQueue(benchmark::State &state)
{
    // The members are set by position, so the list has to follow the order of TQueueRecord. The
    // values of i % 2 and i % 7 give keys shared by thousands of jobs or by about 1,430, so
    // sorting by them is mostly ties.
    std::vector<TQueueRecord> jobs;
    for (int i = 0; i < 10000; ++i) {
        const TDiscSectionRecord &r = g_records[size_t(i)];
        jobs.push_back({ r.section, QString::number(i % 2), QStringLiteral("cddb query %1 12").arg(r.section),
            r.numTracks, r.artist, r.title, r.category, QString::number(i % 7) });
    }
    TQueueListModel queue;
    queue.setRecords(jobs);
    for (auto _ : state)
        queue.sort(int(state.range(0)), state.range(1) ? Qt::AscendingOrder : Qt::DescendingOrder);
}
BENCHMARK(BM_SortQueue)->ArgsProduct({ { 0, 3, 4, 7 }, { 1, 0 } })->Unit(benchmark::kMillisecond);

// The reference for the sort keys: comparing with the collator at every step of the sort.
void BM_SortTitlesComparingWithCollator(benchmark::State &state)
{
    QCollator collator { QLocale() };
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    std::vector<QString> titles;
    // Folding happens once, before the loop, so only the sort with its collator calls is timed.
    // Reading the title through -> relies on generateRecords() setting one on every record.
    for (const TDiscSectionRecord &r : g_records)
        titles.push_back(r.title->toCaseFolded());
    for (auto _ : state) {
        // The order starts again from the record order on each pass; sorting the previous result
        // would time input that is already sorted.
        std::vector<int> order(titles.size());
        std::iota(order.begin(), order.end(), 0);
        std::stable_sort(order.begin(), order.end(),
            [&](int a, int b) { return collator.compare(titles[size_t(a)], titles[size_t(b)]) < 0; });
        benchmark::DoNotOptimize(order.data());
    }
}
BENCHMARK(BM_SortTitlesComparingWithCollator)->Unit(benchmark::kMillisecond);

// 50,000 rows chosen at random out of 100,000: about 25,000 ranges.
QItemSelection scatteredSelection(const QAbstractItemModel &model)
{
    std::vector<int> rows(size_t(model.rowCount()));
    std::iota(rows.begin(), rows.end(), 0);
    // With the fixed seed, the same row count gives the same selection on each call, so all the
    // benchmarks with a scattered selection start alike.
    std::shuffle(rows.begin(), rows.end(), std::mt19937(7));
    // The first half of a shuffle is a random sample without duplicates. A range starts where a
    // row is selected and the one above it is not, which has a chance of 1/2 * 1/2, hence 25,000
    // ranges in 100,000 rows.
    rows.resize(rows.size() / 2);
    return RowRanges(model, rows);
}

void BM_InvertScatteredSelection(benchmark::State &state)
{
    TDiscIndex index(g_records);
    const TDiscGroups groups = GroupDiscs(index, 1);
    TDiscListModel right;
    right.setDiscs(&index, DiscsOfGroups(groups, allGroups(groups)));
    const std::vector<int> scattered = SelectedRows(scatteredSelection(right), right.rowCount());
    QItemSelectionModel selection(&right);
    for (auto _ : state) {
        state.PauseTiming();
        // Restores the scattered selection off the clock. Without it every second pass would
        // invert the result of the pass before instead of the scattered rows.
        SelectRows(selection, scattered);
        state.ResumeTiming();
        InvertRowSelection(selection);
    }
    // Counted after the loop, so these are the ranges that the last inversion left.
    state.counters["ranges"] = double(selection.selection().size());
}
BENCHMARK(BM_InvertScatteredSelection)->Unit(benchmark::kMillisecond);

void BM_SelectAll(benchmark::State &state)
{
    TDiscIndex index(g_records);
    const TDiscGroups groups = GroupDiscs(index, 1);
    TDiscListModel right;
    right.setDiscs(&index, DiscsOfGroups(groups, allGroups(groups)));
    const std::vector<int> scattered = SelectedRows(scatteredSelection(right), right.rowCount());
    QItemSelectionModel selection(&right);
    for (auto _ : state) {
        state.PauseTiming();
        // Without this reset, each pass after the first would find all rows selected already.
        SelectRows(selection, scattered);
        state.ResumeTiming();
        SelectAllRows(selection);
    }
}
BENCHMARK(BM_SelectAll)->Unit(benchmark::kMillisecond);

// A sort while half the rows are selected, the selection taken along as ranges.
void BM_SortKeepingScatteredSelection(benchmark::State &state)
{
    TDiscIndex index(g_records);
    const TDiscGroups groups = GroupDiscs(index, 1);
    TDiscListModel right;
    right.setDiscs(&index, DiscsOfGroups(groups, allGroups(groups)));
    QItemSelectionModel selection(&right);
    SelectRows(selection, SelectedRows(scatteredSelection(right), right.rowCount()));
    // The direction flips on each pass so that each sort has rows to move; repeating one direction
    // would sort a list already in order.
    bool ascending = false;
    for (auto _ : state) {
        SortKeepingSelection(right, selection, 1, ascending ? Qt::AscendingOrder : Qt::DescendingOrder);
        ascending = !ascending;
    }
    // Half of 100,000 rows were selected, so this shows 50,000 if the sorts lost none of them.
    state.counters["selected"] = double(SelectedRows(selection.selection(), right.rowCount()).size());
}
BENCHMARK(BM_SortKeepingScatteredSelection)->Unit(benchmark::kMillisecond);

// The reference: the same sort with Qt following every selected row through it.
void BM_SortWithScatteredSelection(benchmark::State &state)
{
    TDiscIndex index(g_records);
    const TDiscGroups groups = GroupDiscs(index, 1);
    TDiscListModel right;
    right.setDiscs(&index, DiscsOfGroups(groups, allGroups(groups)));
    QItemSelectionModel selection(&right);
    // The same rows, column and alternating direction as in BM_SortKeepingScatteredSelection, so
    // the two times differ only in how the selection is carried along.
    selection.select(scatteredSelection(right), QItemSelectionModel::ClearAndSelect);
    bool ascending = false;
    for (auto _ : state) {
        right.sort(1, ascending ? Qt::AscendingOrder : Qt::DescendingOrder);
        ascending = !ascending;
    }
    state.counters["selected"] = double(SelectedRows(selection.selection(), right.rowCount()).size());
}
BENCHMARK(BM_SortWithScatteredSelection)->Unit(benchmark::kMillisecond);

class RecordingReporter : public benchmark::ConsoleReporter
{
public:
    void ReportRuns(const std::vector<Run> &runs) override
    {
        // The accumulated time is the total in seconds whatever unit the benchmark displays: 0.5 s
        // over 20 iterations stores 0.025. The check on the iterations guards the division, and a
        // later run of the same name replaces the earlier value.
        for (const Run &run : runs)
            if (run.iterations > 0)
                g_seconds[run.benchmark_name()] = run.real_accumulated_time / double(run.iterations);
        ConsoleReporter::ReportRuns(runs);
    }
};

// The slowest of the benchmarks whose names start with `prefix`.
double slowest(const std::string &prefix)
{
    // A result of 0 means that no benchmark with this prefix ran, which main() uses to leave out
    // goals. Searching backwards from position 0 can match only at the start of the name.
    double worst = 0;
    for (const auto &[name, seconds] : g_seconds)
        if (name.rfind(prefix, 0) == 0)
            worst = std::max(worst, seconds);
    return worst;
}

// The value and the goal are in the same unit, and a value equal to the goal is met. The unit
// string brings its own leading space where one is wanted.
void printGoal(const char *what, double value, const char *unit, double goal)
{
    std::printf(
        "%-52s %8.2f%s  (goal <= %.2f%s)  %s\n", what, value, unit, goal, unit, value <= goal ? "met" : "MISSED");
}

} // namespace

int main(int argc, char **argv)
{
    // On Unix this constructor adopts the locale of the environment, on which collation depends,
    // so it comes before any sorting.
    QCoreApplication app(argc, argv);
    generateRecords();
    std::printf("generated %d discs, %d artists\n", kDiscs, kArtists);

    // Takes the benchmark flags out of the arguments. A filter among them can leave benchmarks
    // out, so the goals below first check that a time was recorded.
    benchmark::Initialize(&argc, argv);
    RecordingReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();

    std::printf("\n");
    if (slowest("BM_ViewSwitch") > 0)
        printGoal("slowest view switch (group + left list)", slowest("BM_ViewSwitch") * 1000.0, " ms", 100.0);
    // The three prefixes in the maximum are spelled out because BM_Sort alone would also match the
    // collator reference and the two sorts with a selection, which are not held to this goal.
    if (slowest("BM_Sort") > 0) {
        printGoal("slowest later sort of a list",
            std::max({ slowest("BM_SortRightList"), slowest("BM_SortLeftArtists"), slowest("BM_SortQueue") }) * 1000.0,
            " ms", 100.0);
        printGoal("sort of 100,000 rows, half of them selected", slowest("BM_SortKeepingScatteredSelection") * 1000.0,
            " ms", 100.0);
        std::printf("%-52s %8.2f ms\n", "  the same, Qt following each selected row",
            slowest("BM_SortWithScatteredSelection") * 1000.0);
    }
    if (slowest("BM_FirstTextSortAfterLoad") > 0)
        printGoal(
            "first sort by title or artist after a load", slowest("BM_FirstTextSortAfterLoad") * 1000.0, " ms", 100.0);
    if (slowest("BM_InvertScatteredSelection") > 0)
        printGoal("invert a scattered selection of 50,000 rows", slowest("BM_InvertScatteredSelection") * 1000.0, " ms",
            200.0);
    if (slowest("BM_SelectAll") > 0)
        printGoal("select all 100,000 rows", slowest("BM_SelectAll") * 1000.0, " ms", 200.0);
    if (slowest("BM_RightListAllArtists") > 0)
        printGoal("right list with every artist selected", slowest("BM_RightListAllArtists") * 1000.0, " ms", 100.0);
    // Both times are needed, since the plain pass is the divisor. A ratio without a goal is
    // printed, and a missed goal above does not change the exit code either.
    if (slowest("BM_GroupView") > 0 && slowest("BM_PlainPassFoldingArtists") > 0)
        std::printf("%-52s %8.2fx\n", "slowest grouping / plain pass folding the artists",
            slowest("BM_GroupView") / slowest("BM_PlainPassFoldingArtists"));
    return 0;
}
