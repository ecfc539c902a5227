// Capture of what plays: a tone played into the server's output is captured from its monitor in
// blocks that come one at a time, and its spectrum shows the tone where it belongs.
#include <gtest/gtest.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <cmath>
#include <mutex>
#include <pulse/simple.h>
#include <sys/resource.h>
#include <thread>
#include <vector>

#include "platform/wave_input.h"
#include "private_sound_server.h"
#include "sound_monitor.h"
#include "tone_player.h"
#include "vis/spectrum.h"

TEST(WaveInput, CapturesWhatPlaysBlockByBlockAndItsSpectrumShowsTheTone)
{
    if (qEnvironmentVariableIsEmpty("VADREL_TEST_PULSE") || !PrivateSoundServer::available())
        GTEST_SKIP() << "needs pulseaudio";
    PrivateSoundServer server(QStringLiteral("capture_test"));
    ASSERT_TRUE(server.start());
    const PulseServerOverride useIt(server.address());
    // Near bin 40 of the 512-point spectrum at 22050 Hz, and off it, so that the tone's phase moves
    // from block to block (the spectrum shows the real part of each bin, which is small at some
    // phases).
    const double frequency = 40.3 * 22050 / 512;
    TonePlayer tone(server.address(), frequency);
    ASSERT_TRUE(tone.playing());

    const WaveFormat format { 22050, 2, 8 };
    const size_t blockBytes = 896 * 2;
    std::mutex mutex;
    std::vector<std::vector<uint8_t>> blocks;
    std::vector<std::chrono::steady_clock::time_point> arrivals;
    std::unique_ptr<WaveInput> input = createSoundServerInput();
    ASSERT_TRUE(input->open(format, blockBytes, QString(),
        [&](const uint8_t *block, size_t bytes) {
            std::lock_guard lock(mutex);
            blocks.emplace_back(block, block + bytes);
            arrivals.push_back(std::chrono::steady_clock::now());
        },
        {}));
    EXPECT_TRUE(input->active());
    EXPECT_EQ(input->sourceName(), QStringLiteral("capture_test.monitor"));
    // The null sink of a test server takes up to two seconds to render its first sound; from then
    // on, what plays is captured as it is played.
    QElapsedTimer waited;
    waited.start();
    while (waited.elapsed() < 5000) {
        {
            std::lock_guard lock(mutex);
            if (!blocks.empty())
                break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(1500));
    input->close();
    EXPECT_FALSE(input->active());

    std::lock_guard lock(mutex);
    const size_t count = blocks.size();
    std::string gaps;
    for (size_t i = 1; i < count; ++i)
        gaps += std::to_string(
                    std::chrono::duration_cast<std::chrono::milliseconds>(arrivals[i] - arrivals[i - 1]).count())
            + " ";
    ASSERT_GE(count, 30U) << "about 24 blocks a second; gaps " << gaps;
    // One at a time: no gap of a burst (without small fragments they come two seconds apart).
    std::chrono::milliseconds longestGap {};
    for (size_t i = 0; i + 1 < count; ++i)
        longestGap = std::max(
            longestGap, std::chrono::duration_cast<std::chrono::milliseconds>(arrivals[i + 1] - arrivals[i]));
    EXPECT_LT(longestGap.count(), 300);

    // Over the last ten blocks, the loudest column is the tone's.
    std::array<int, kSpectrumColumns> loudest {};
    const TVisFormat visFormat { 2, 8, 896 };
    for (size_t b = count - 10; b < count; ++b) {
        TWaveBytes wave {};
        TSpectrumBytes spectrum {};
        ConvertBlockToWave(blocks[b].data(), blocks[b].size(), visFormat, wave);
        ComputeSpectrum(wave, visFormat, spectrum);
        for (int c = 0; c < kSpectrumColumns; ++c)
            loudest[size_t(c)] = std::max<int>(loudest[size_t(c)], spectrum[0][size_t(c)]);
    }
    // Off its bin the tone leaks into the bins around it, and with the real parts only the loudest
    // of them may be a few columns away.
    const auto peak = std::max_element(loudest.begin() + 2, loudest.end());
    EXPECT_NEAR(double(peak - loudest.begin()), SpectrumColumnOfBin(40), 6.0);
    EXPECT_GT(*peak, 20);
    EXPECT_LT(*std::max_element(loudest.begin() + 100, loudest.end()), *peak / 4) << "far from the tone";

    const size_t after = blocks.size();
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    EXPECT_EQ(blocks.size(), after) << "nothing comes after close";
}

TEST(WaveInput, FollowsTheDefaultOutputWhenItMoves)
{
    if (qEnvironmentVariableIsEmpty("VADREL_TEST_PULSE") || !PrivateSoundServer::available())
        GTEST_SKIP() << "needs pulseaudio";
    PrivateSoundServer server(QStringLiteral("capture_test"));
    ASSERT_TRUE(server.start());
    const PulseServerOverride useIt(server.address());
    std::unique_ptr<WaveInput> input = createSoundServerInput();
    std::atomic<int> blocks { 0 };
    ASSERT_TRUE(input->open({ 22050, 2, 8 }, 1792, QString(), [&](const uint8_t *, size_t) { ++blocks; }, {}));
    EXPECT_EQ(input->sourceName(), QStringLiteral("capture_test.monitor"));
    ASSERT_FALSE(server
                     .pactl({ QStringLiteral("load-module"), QStringLiteral("module-null-sink"),
                         QStringLiteral("sink_name=headphones") })
                     .isNull());
    ASSERT_FALSE(server.pactl({ QStringLiteral("set-default-sink"), QStringLiteral("headphones") }).isNull());
    QElapsedTimer waited;
    waited.start();
    while (input->sourceName() != QStringLiteral("headphones.monitor") && waited.elapsed() < 5000)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_EQ(input->sourceName(), QStringLiteral("headphones.monitor"));
    const int before = blocks.load();
    waited.restart();
    while (blocks.load() < before + 5 && waited.elapsed() < 6000)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_GE(blocks.load(), before + 5) << "the capture goes on from the new output";
    input->close();
}

TEST(WaveInput, NoServerOrAnUnknownSourceCannotOpen)
{
    if (qEnvironmentVariableIsEmpty("VADREL_TEST_PULSE") || !PrivateSoundServer::available())
        GTEST_SKIP() << "needs pulseaudio";
    PrivateSoundServer server(QStringLiteral("capture_test"));
    ASSERT_TRUE(server.start());
    const PulseServerOverride useIt(server.address());
    std::unique_ptr<WaveInput> input = createSoundServerInput();
    const auto ignore = [](const uint8_t *, size_t) {};
    EXPECT_FALSE(input->open({ 22050, 2, 8 }, 1792, QStringLiteral("no_such_source"), ignore, {}));
    EXPECT_FALSE(input->open({ 22050, 3, 8 }, 1792, QString(), ignore, {})) << "three channels";
    EXPECT_FALSE(input->active());
    server.stop();
    EXPECT_FALSE(input->open({ 22050, 2, 8 }, 1792, QString(), ignore, {})) << "no server";
}

namespace {

// The nice value of the process's thread named `name` that has it lowest (-100: none found).
int lowestNiceOfThreads(const QByteArray &name)
{
    int lowest = 100;
    for (const QString &task : QDir(QStringLiteral("/proc/self/task")).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QFile comm(QStringLiteral("/proc/self/task/%1/comm").arg(task));
        if (!comm.open(QIODevice::ReadOnly) || comm.readAll().trimmed() != name)
            continue;
        lowest = std::min(lowest, getpriority(PRIO_PROCESS, id_t(task.toInt())));
    }
    return lowest == 100 ? -100 : lowest;
}

} // namespace

TEST(WaveInput, TheServerGoingAwayIsToldOnceAndNoBlockFollows)
{
    if (qEnvironmentVariableIsEmpty("VADREL_TEST_PULSE") || !PrivateSoundServer::available())
        GTEST_SKIP() << "needs pulseaudio";
    PrivateSoundServer server(QStringLiteral("capture_test"));
    ASSERT_TRUE(server.start());
    const PulseServerOverride useIt(server.address());
    std::unique_ptr<WaveInput> input = createSoundServerInput();
    std::atomic<int> losses { 0 };
    std::atomic<int> blocks { 0 };
    std::atomic<int> blocksAfterLoss { 0 };
    ASSERT_TRUE(input->open(
        { 22050, 2, 8 }, 1792, QString(),
        [&](const uint8_t *, size_t) {
            ++blocks;
            if (losses.load())
                ++blocksAfterLoss;
        },
        [&] { ++losses; }));
    server.stop();
    QElapsedTimer waited;
    waited.start();
    while (losses.load() == 0 && waited.elapsed() < 5000)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    EXPECT_EQ(losses.load(), 1);
    EXPECT_FALSE(input->active());
    EXPECT_EQ(blocksAfterLoss.load(), 0);
    input->close();
    EXPECT_EQ(losses.load(), 1) << "closing a lost capture is no second loss";
}

TEST(WaveInput, ThePriorityIsThatOfTheThreadTheBlocksArriveOn)
{
    if (qEnvironmentVariableIsEmpty("VADREL_TEST_PULSE") || !PrivateSoundServer::available())
        GTEST_SKIP() << "needs pulseaudio";
    PrivateSoundServer server(QStringLiteral("capture_test"));
    ASSERT_TRUE(server.start());
    const PulseServerOverride useIt(server.address());
    std::unique_ptr<WaveInput> input = createSoundServerInput();
    EXPECT_FALSE(input->setPriority(1)) << "nothing open";
    ASSERT_TRUE(input->open({ 22050, 2, 8 }, 1792, QString(), [](const uint8_t *, size_t) {}, {}));
    const int before = lowestNiceOfThreads("threaded-ml");
    ASSERT_NE(before, -100) << "libpulse's loop thread not found";
    // Raising needs the system's leave; either way the answer tells what happened.
    if (input->setPriority(2))
        EXPECT_EQ(lowestNiceOfThreads("threaded-ml"), -10);
    else
        EXPECT_EQ(lowestNiceOfThreads("threaded-ml"), before);
    EXPECT_TRUE(input->setPriority(0));
    EXPECT_EQ(lowestNiceOfThreads("threaded-ml"), 0);
    EXPECT_FALSE(input->setPriority(3)) << "no such level";
    input->close();
}
