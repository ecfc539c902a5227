// Live output: playing the capture back is refused where it would feed the captured monitor into
// itself, works to the default output from another source, and stops when the desktop moves it
// onto the captured output.
#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <atomic>
#include <chrono>
#include <thread>

#include "platform/wave_output.h"
#include "private_sound_server.h"
#include "sound_monitor.h"

namespace {

bool loadModule(const PrivateSoundServer &server, const QString &module, const QString &argument)
{
    return !server.pactl({ QStringLiteral("load-module"), module, argument }).isNull();
}

} // namespace

TEST(WaveOutput, IsRefusedOnTheMonitorOfItsOwnOutputAndPlaysFromAnotherSource)
{
    if (qEnvironmentVariableIsEmpty("VADREL_TEST_PULSE") || !PrivateSoundServer::available())
        GTEST_SKIP() << "needs pulseaudio";
    PrivateSoundServer server(QStringLiteral("speakers"));
    ASSERT_TRUE(server.start());
    const PulseServerOverride useIt(server.address());
    ASSERT_TRUE(loadModule(server, QStringLiteral("module-null-sink"), QStringLiteral("sink_name=headphones")));
    std::unique_ptr<WaveOutput> output = createSoundServerOutput();
    const WaveFormat format { 22050, 2, 16 };
    const size_t queue = 3 * 5 * 3584;

    EXPECT_FALSE(output->open(format, queue, QStringLiteral("speakers.monitor"), {}))
        << "the default output's own monitor";
    EXPECT_FALSE(output->active());
    EXPECT_EQ(server.playbackStreamNamed("Live output"), -1) << "no stream is left behind";

    // Another output's monitor: nothing feeds back.
    std::atomic<int> losses { 0 };
    ASSERT_TRUE(output->open(format, queue, QStringLiteral("headphones.monitor"), [&] { ++losses; }));
    EXPECT_TRUE(output->active());
    const int stream = server.playbackStreamNamed("Live output");
    ASSERT_NE(stream, -1);
    std::vector<uint8_t> block(5 * 3584, 0);
    output->write(block.data(), block.size()); // never waits, whatever the queue holds
    output->write(block.data(), block.size());

    // The desktop moves it onto the captured output: it stops by itself, told once.
    ASSERT_FALSE(
        server.pactl({ QStringLiteral("move-sink-input"), QString::number(stream), QStringLiteral("headphones") })
            .isNull());
    QElapsedTimer waited;
    waited.start();
    while (losses.load() == 0 && waited.elapsed() < 5000)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_EQ(losses.load(), 1);
    EXPECT_FALSE(output->active());
    output->write(block.data(), block.size()); // ignored now
    EXPECT_TRUE(output->close());
    EXPECT_EQ(server.playbackStreamNamed("Live output"), -1);
}
