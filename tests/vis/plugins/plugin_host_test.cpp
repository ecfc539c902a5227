// Runs of plug-ins in the helper process: a good run gets its record filled and every request in
// order; each bad plug-in ends its run, is told once when it stopped by itself, and leaves the
// host able to start the next one.
#include <gtest/gtest.h>

#include <QFile>
#include <QSignalSpy>
#include <csignal>

#include "case_names.h"
#include "event_wait.h"
#include "plugin_test_folder.h"
#include "vis/plugin_feed.h"
#include "vis/plugin_host.h"

namespace {

// Blocks whose rows differ from block to block and from channel to channel.
struct FedBlock
{
    TWaveBytes wave {};
    TSpectrumBytes spectrum {};
};

// Both channels hold ramps that move on with n, by different steps, so a block mixed up with its
// neighbour or a swapped channel fails a byte comparison. For n = 1 and i = 0 the wave values are
// 1 and -3 and the spectrum values 1 and 5. The remainders keep the wave within -119 to 119 and
// the spectrum within 0 to 249, so no cast changes a value.
FedBlock makeBlock(int n)
{
    FedBlock block;
    for (size_t i = 0; i < size_t(kVisRowLength); ++i) {
        block.wave[0][i] = int8_t((int(i) + n) % 120);
        block.wave[1][i] = int8_t(-((int(i) + 3 * n) % 120));
        block.spectrum[0][i] = uint8_t((int(i) * 2 + n) % 250);
        block.spectrum[1][i] = uint8_t((int(i) + 5 * n) % 250);
    }
    return block;
}

// The sizes come from the record's arrays, so one comparison covers both channels, including the
// zeros after the last sample carried.
bool sameData(const TestPluginRecord &record, const TPluginBlock &block)
{
    return std::memcmp(record.spectrum, block.spectrum.data(), sizeof record.spectrum) == 0
        && std::memcmp(record.waveform, block.waveform.data(), sizeof record.waveform) == 0;
}

// Signal 0 delivers nothing and just asks whether the process exists. A child that has ended but
// was not waited for still exists for this call, so true also means that the helper was reaped. A
// pid of 0 would address the test's own process group, hence the check for a positive one.
bool processGone(qint64 pid)
{
    return pid > 0 && kill(pid_t(pid), 0) != 0 && errno == ESRCH;
}

// Names the record file in the environment, where the plug-in in the helper process finds it. A
// child gets its environment when it starts, so the tests create this object before they start a
// plug-in. The variable belongs to the whole process, so two of these objects must not live at the
// same time.
class RecordFile
{
public:
    RecordFile()
        : m_path(m_dir.filePath(QStringLiteral("record")))
    {
        qputenv(TEST_PLUGIN_RECORD_VARIABLE, QFile::encodeName(m_path));
    }
    ~RecordFile() { qunsetenv(TEST_PLUGIN_RECORD_VARIABLE); }
    std::vector<TestPluginRecord> records() const { return readPluginRecords(m_path); }

private:
    // Declared before m_path, whose initialiser asks it for a path: members are initialised in the
    // order of declaration.
    QTemporaryDir m_dir;
    QString m_path;
};

// With the names alone, one comparison checks the number and the order of the requests, and a
// failure prints both lists.
std::vector<std::string> events(const std::vector<TestPluginRecord> &records)
{
    std::vector<std::string> names;
    names.reserve(records.size());
    for (const TestPluginRecord &record : records)
        names.emplace_back(record.event);
    return names;
}

TEST(PluginHost, ARunGetsItsRecordFilledAndEveryRequestInOrder)
{
    const RecordFile file;
    TestPluginFolder folder({ "recorder" });
    TVisPluginHost host(visHostPath());
    QSignalSpy ended(&host, &TVisPluginHost::ended);
    QSignalSpy stopped(&host, &TVisPluginHost::stoppedAbnormally);
    // Module 1, one channel and window 4242 come back in the records, which shows that the
    // arguments reach the plug-in.
    ASSERT_TRUE(host.StartPlugin(WM_VIS_INIT, folder.path(), QStringLiteral("recorder.so"), 1, 1, 4242));
    EXPECT_TRUE(host.PluginThreadExists());
    EXPECT_TRUE(host.PluginRunning());

    std::vector<TPluginBlock> fed;
    for (int n = 0; n < 3; ++n) {
        const FedBlock block = makeBlock(n);
        host.FeedPlugin(block.wave, block.spectrum, 896, 1);
        TPluginBlock expected;
        // The expectation is built with the same 896 frames and one channel as the feed, so it has
        // the same cut and the same zeros in the second channel.
        FillPluginBlock(block.wave, block.spectrum, 896, 1, expected);
        fed.push_back(expected);
        // The render is awaited before the next block is fed, because a block that comes while the
        // plug-in is busy may be skipped. Without the wait the three renders below could not be
        // relied on.
        ASSERT_TRUE(waitUntil([&] { return host.RenderedBlocks() == uint32_t(n + 1); })) << "block " << n;
    }
    // Read while the helper still runs, so that its end can be checked after the stop.
    const qint64 pid = host.HelperProcessId();
    host.StopPlugin();
    EXPECT_FALSE(host.PluginThreadExists());
    EXPECT_TRUE(processGone(pid));

    const std::vector<TestPluginRecord> records = file.records();
    ASSERT_EQ(events(records), (std::vector<std::string> { "init", "render", "render", "render", "quit" }));
    for (const TestPluginRecord &record : records) {
        EXPECT_EQ(record.module, 1);
        EXPECT_EQ(record.sampleRate, 100);
        EXPECT_EQ(record.channelCount, 1);
        EXPECT_EQ(record.parentWindow, 4242u);
        EXPECT_TRUE(record.instanceSet);
    }
    // Record 0 is the init, so render n is record n + 1. The assertion on the five events keeps
    // these indexes in range.
    for (size_t n = 0; n < fed.size(); ++n)
        EXPECT_TRUE(sameData(records[n + 1], fed[n])) << "render " << n;
    EXPECT_EQ(ended.count(), 0) << "stopped by the window";
    EXPECT_EQ(stopped.count(), 0);
}

// Nothing here calls StopPlugin: the run is over when the configuration request returns, which is
// reported through ended and is no failure. No init or quit is recorded around it.
TEST(PluginHost, AConfigureOnlyRunEndsByItselfAfterTheDialog)
{
    const RecordFile file;
    TestPluginFolder folder({ "recorder" });
    TVisPluginHost host(visHostPath());
    QSignalSpy ended(&host, &TVisPluginHost::ended);
    QSignalSpy stopped(&host, &TVisPluginHost::stoppedAbnormally);
    ASSERT_TRUE(host.StartPlugin(WM_VIS_CONFIG, folder.path(), QStringLiteral("recorder.so"), 0, 2, 0));
    ASSERT_TRUE(waitUntil([&] { return ended.count() == 1; }));
    EXPECT_FALSE(host.PluginThreadExists());
    EXPECT_EQ(stopped.count(), 0);
    EXPECT_TRUE(host.LastFailure().isEmpty()) << host.LastFailure().toStdString();
    EXPECT_EQ(events(file.records()), std::vector<std::string> { "config" });
}

// The limit of one second that ends a plug-in hanging in render must not apply to a configuration
// request, where a user may take any time. If it did, stoppedAbnormally would be counted here.
TEST(PluginHost, AConfigurationDialogMayStayOpenLongerThanASecond)
{
    TestPluginFolder folder({ "slow_config" });
    TVisPluginHost host(visHostPath());
    QSignalSpy ended(&host, &TVisPluginHost::ended);
    QSignalSpy stopped(&host, &TVisPluginHost::stoppedAbnormally);
    ASSERT_TRUE(host.StartPlugin(WM_VIS_CONFIG, folder.path(), QStringLiteral("slow_config.so"), 0, 2, 0));
    ASSERT_TRUE(waitUntil([&] { return ended.count() == 1; }));
    EXPECT_EQ(stopped.count(), 0) << host.LastFailure().toStdString();
}

TEST(PluginHost, StartingAgainStopsTheRunningPluginFirst)
{
    const RecordFile file;
    TestPluginFolder folder({ "recorder" });
    TVisPluginHost host(visHostPath());
    ASSERT_TRUE(host.StartPlugin(WM_VIS_INIT, folder.path(), QStringLiteral("recorder.so"), 0, 2, 0));
    const qint64 first = host.HelperProcessId();
    ASSERT_TRUE(host.StartPlugin(WM_VIS_INIT, folder.path(), QStringLiteral("recorder.so"), 2, 2, 0));
    // Checked directly after the second start: by the time that call returns, the first helper has
    // ended and been reaped.
    EXPECT_TRUE(processGone(first));
    host.StopPlugin();
    const std::vector<TestPluginRecord> records = file.records();
    // The quit between the two inits shows that the first plug-in was asked to finish in the
    // normal way and not just killed. Record 2 is the init of the second run, so it carries module
    // 2.
    ASSERT_EQ(events(records), (std::vector<std::string> { "init", "quit", "init", "quit" }));
    EXPECT_EQ(records[2].module, 2);
}

// One way for a run to go wrong. `starts` and `told` are separate: a crash at load makes
// StartPlugin return false and is still told, while a library that is refused returns false and
// leaves its reason in LastFailure() without the signal.
struct BadCase
{
    const char *what;
    const char *plugin; // copied into the folder as bad.so; null: the folder holds `file` itself
    int module;
    TVisMessage first;
    bool starts; // StartPlugin comes back with the plug-in running
    bool told; // stoppedAbnormally once; otherwise never
    const char *failure; // in LastFailure()
};

class BadPlugin : public ::testing::TestWithParam<BadCase>
{ };

TEST_P(BadPlugin, EndsItsRunIsToldAtMostOnceAndTheHostStartsTheNextOne)
{
    const BadCase &c = GetParam();
    TestPluginFolder folder({ "recorder" });
    // Holds the target of the link that leads out of the folder, so it has to live as long as the
    // run.
    TestPluginFolder outside({ "recorder" });
    // A row without a plug-in gets its bad.so according to the failure it expects: a text with
    // "outside" gives a link to the other folder, any other text a file that is no library. A new
    // row without a plug-in has to fit one of the two.
    if (c.plugin)
        folder.add(QString::fromUtf8(c.plugin), QStringLiteral("bad.so"));
    else if (QString::fromUtf8(c.failure).contains(QStringLiteral("outside")))
        QFile::link(outside.filePath(QStringLiteral("recorder.so")), folder.filePath(QStringLiteral("bad.so")));
    else
        folder.write(QStringLiteral("bad.so"), "not a library");
    TVisPluginHost host(visHostPath());
    QSignalSpy ended(&host, &TVisPluginHost::ended);
    QSignalSpy stopped(&host, &TVisPluginHost::stoppedAbnormally);

    EXPECT_EQ(host.StartPlugin(c.first, folder.path(), QStringLiteral("bad.so"), c.module, 2, 0), c.starts);
    // May be 0 when the start failed and no helper is left, so the check further down that the
    // process is gone depends on it.
    const qint64 pid = host.HelperProcessId();
    const FedBlock block = makeBlock(1);
    // Fed as the window feeds it, until the run is over.
    EXPECT_TRUE(waitUntil([&] {
        // Feeding is part of the condition, so blocks keep coming while the event loop runs: the
        // render cases go wrong only once a block has arrived. In the cases that failed at the
        // start, the call meets a host without a running plug-in and must change nothing.
        host.FeedPlugin(block.wave, block.spectrum, 512, 2);
        return ended.count() > 0;
    }));
    // The condition is never true, so this just runs the event loop for 300 ms. A second ended or
    // a late stoppedAbnormally would arrive now and spoil the counts below.
    waitUntil([] { return false; }, 300); // anything more that would come
    EXPECT_EQ(ended.count(), 1);
    EXPECT_EQ(stopped.count(), c.told ? 1 : 0);
    EXPECT_FALSE(host.PluginThreadExists());
    EXPECT_FALSE(host.PluginRunning());
    EXPECT_TRUE(host.LastFailure().contains(QString::fromUtf8(c.failure))) << host.LastFailure().toStdString();
    if (c.told) {
        // The first argument of the signal is the reason, the same text that LastFailure() keeps.
        EXPECT_EQ(stopped.front().front().toString(), host.LastFailure());
    }
    if (pid) {
        EXPECT_TRUE(processGone(pid));
    }

    // The same host object is used again, so anything the bad run left behind would make this
    // start fail.
    ASSERT_TRUE(host.StartPlugin(WM_VIS_INIT, folder.path(), QStringLiteral("recorder.so"), 0, 2, 0));
    host.StopPlugin();
}

// The rows form three groups. In the first four the plug-in gets going and then fails, so the
// start succeeds and the end is told. In the next two it crashes or hangs while loading: the start
// fails, and that is told too. The last six are refused with a reason, which is not told by
// signal.
INSTANTIATE_TEST_SUITE_P(Plugins, BadPlugin,
    ::testing::Values(
        BadCase { "crash in render", "crash_render", 0, WM_VIS_INIT, true, true, "it crashed (Segmentation fault)" },
        BadCase {
            "hang in render", "hang_render", 0, WM_VIS_INIT, true, true, "did not answer for more than a second" },
        BadCase { "exit in render", "exit_render", 0, WM_VIS_INIT, true, true, "exit code 3" },
        BadCase { "crash in configuration", "crash_config", 0, WM_VIS_CONFIG, true, true, "it crashed" },
        BadCase { "crash at load", "crash_load", 0, WM_VIS_INIT, false, true, "it crashed (Segmentation fault)" },
        BadCase { "hang at load", "hang_load", 0, WM_VIS_INIT, false, true, "did not get ready within a second" },
        BadCase { "no header function", "no_export", 0, WM_VIS_INIT, false, false, "no winampVisGetHeader function" },
        BadCase { "null header", "null_header", 0, WM_VIS_INIT, false, false, "gives no plug-in header" },
        BadCase { "unreadable description", "wild_text", 0, WM_VIS_INIT, false, false, "header cannot be read" },
        BadCase { "no module at the index", "recorder", 3, WM_VIS_INIT, false, false, "no module with that number" },
        BadCase { "not a library", nullptr, 0, WM_VIS_INIT, false, false, "not a program library" },
        BadCase { "a link out of the folder", nullptr, 0, WM_VIS_INIT, false, false, "outside the plug-ins folder" }),
    CaseNameFromWhat());

// A missing helper counts as an abnormal stop although no plug-in code ran: unlike a refused
// library, it is told through stoppedAbnormally as well as by the false result.
TEST(PluginHost, WithoutItsHelperProgramTheRunEndsAndIsTold)
{
    TestPluginFolder folder({ "recorder" });
    TVisPluginHost host(QStringLiteral("/nonexistent/vadrel-vis-host"));
    QSignalSpy ended(&host, &TVisPluginHost::ended);
    QSignalSpy stopped(&host, &TVisPluginHost::stoppedAbnormally);
    EXPECT_FALSE(host.StartPlugin(WM_VIS_INIT, folder.path(), QStringLiteral("recorder.so"), 0, 2, 0));
    ASSERT_TRUE(waitUntil([&] { return ended.count() == 1; }));
    ASSERT_EQ(stopped.count(), 1);
    EXPECT_TRUE(stopped.front().front().toString().contains(QStringLiteral("could not be started")));
}

TEST(PluginHost, StopEndsAPluginThatHangsInQuitWithoutTellingTheWindow)
{
    TestPluginFolder folder({ "hang_quit" });
    TVisPluginHost host(visHostPath());
    QSignalSpy ended(&host, &TVisPluginHost::ended);
    QSignalSpy stopped(&host, &TVisPluginHost::stoppedAbnormally);
    ASSERT_TRUE(host.StartPlugin(WM_VIS_INIT, folder.path(), QStringLiteral("hang_quit.so"), 0, 2, 0));
    const qint64 pid = host.HelperProcessId();
    // The plug-in does not come back from its quit request, so this call has to end the helper
    // itself and return with the process gone. Since the caller asked for the stop, neither signal
    // may follow, even in the 300 ms of event loop below.
    host.StopPlugin();
    EXPECT_FALSE(host.PluginThreadExists());
    EXPECT_TRUE(processGone(pid));
    waitUntil([] { return false; }, 300);
    EXPECT_EQ(ended.count(), 0);
    EXPECT_EQ(stopped.count(), 0);
}

} // namespace
