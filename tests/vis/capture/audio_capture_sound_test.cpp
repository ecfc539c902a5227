// The capture chain on a sound server of the test's own: what plays reaches the window block by
// block with its spectrum, and the equaliser changes what is captured.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <cmath>
#include <vector>

#include "event_wait.h"
#include "private_sound_server.h"
#include "sound_monitor.h"
#include "tone_player.h"
#include "vis/audio_capture.h"
#include "vis/spectrum.h"

namespace {

// The RMS of the left channel of 16-bit stereo blocks the window took over `ms` after the first
// one came (the window takes every block it can).
struct Taken
{
    int blocks = 0;
    double rms = 0;
    std::array<int, kSpectrumColumns> loudest {};
};

Taken takeBlocks(TAudioCapture &capture, int ms)
{
    Taken taken;
    double sum = 0;
    long samples = 0;
    QObject::connect(&capture, &TAudioCapture::blockReady, &capture, [&] {
        const auto &block = capture.VisBlock();
        const size_t frames = capture.BlockBytes() / 4;
        for (size_t i = 0; i < frames; ++i) {
            const auto left = int16_t(block[4 * i] | (block[4 * i + 1] << 8));
            sum += double(left) * left;
            ++samples;
        }
        TWaveBytes wave {};
        TSpectrumBytes spectrum {};
        const TVisFormat format { 2, 16, capture.BlockFrames() };
        ConvertBlockToWave(block.data(), capture.BlockBytes(), format, wave);
        ComputeSpectrum(wave, format, spectrum);
        for (int c = 0; c < kSpectrumColumns; ++c)
            taken.loudest[size_t(c)] = std::max<int>(taken.loudest[size_t(c)], spectrum[0][size_t(c)]);
        ++taken.blocks;
        capture.BlockWanted = true;
    });
    QElapsedTimer waited;
    waited.start();
    // A test server's null sink renders its first sound up to two seconds after a stream starts.
    while (taken.blocks == 0 && waited.elapsed() < 5000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    const int first = taken.blocks;
    sum = 0;
    samples = 0;
    waited.restart();
    while (waited.elapsed() < ms)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    QObject::disconnect(&capture, &TAudioCapture::blockReady, &capture, nullptr);
    taken.blocks -= first;
    taken.rms = samples ? std::sqrt(sum / double(samples)) : 0;
    return taken;
}

} // namespace

TEST(AudioCaptureSound, WhatPlaysReachesTheWindowAndTheEqualizerCutsItsBand)
{
    if (qEnvironmentVariableIsEmpty("VADREL_TEST_PULSE") || !PrivateSoundServer::available())
        GTEST_SKIP() << "needs pulseaudio";
    PrivateSoundServer server(QStringLiteral("chain_test"));
    ASSERT_TRUE(server.start());
    const PulseServerOverride useIt(server.address());
    // 1500 Hz, the centre of band 6, at a rate the server need not convert.
    TonePlayer tone(server.address(), 1500, 8000);
    ASSERT_TRUE(tone.playing());

    std::unique_ptr<WaveInput> input = createSoundServerInput();
    std::unique_ptr<WaveOutput> output = createSoundServerOutput();
    TEqualizer equalizer;
    TAudioCapture capture(*input, *output, equalizer);
    ASSERT_TRUE(capture.OpenWaveIn(22050, 16, 2));
    std::array<int32_t, TEqualizer::kBands> levels {};
    levels[6] = 50;
    equalizer.UpdateEqGains(levels, 22050, capture.BlockFrames(), capture.OverlapFrames());

    const Taken plain = takeBlocks(capture, 1000);
    EXPECT_GE(plain.blocks, 15) << "about 24 blocks a second";
    EXPECT_NEAR(plain.rms, 8000 / std::sqrt(2.0), 600) << "the tone as played";
    // 1500 Hz is bin 34.8 of the 512-point spectrum at 22050 Hz: about column 45.
    const auto peak = std::max_element(plain.loudest.begin() + 2, plain.loudest.end());
    EXPECT_NEAR(double(peak - plain.loudest.begin()), 45, 6);

    capture.EqEnabled = true;
    const Taken cut = takeBlocks(capture, 1000);
    ASSERT_GT(cut.rms, 0);
    EXPECT_NEAR(20 * std::log10(cut.rms / plain.rms), -19.0, 2.0);
    capture.CloseWaveIn();
}

TEST(AudioCaptureSound, LiveOutputPlaysAnotherOutputsSoundAndIsRefusedOnItsOwnMonitor)
{
    if (qEnvironmentVariableIsEmpty("VADREL_TEST_PULSE") || !PrivateSoundServer::available())
        GTEST_SKIP() << "needs pulseaudio";
    PrivateSoundServer server(QStringLiteral("speakers"));
    ASSERT_TRUE(server.start());
    const PulseServerOverride useIt(server.address());
    ASSERT_FALSE(server
                     .pactl({ QStringLiteral("load-module"), QStringLiteral("module-null-sink"),
                         QStringLiteral("sink_name=headphones") })
                     .isNull());
    std::unique_ptr<WaveInput> input = createSoundServerInput();
    std::unique_ptr<WaveOutput> output = createSoundServerOutput();
    TEqualizer equalizer;
    TAudioCapture capture(*input, *output, equalizer);

    // Capturing what the default output plays: playing it back there would feed it into itself.
    ASSERT_TRUE(capture.OpenWaveIn(22050, 16, 2));
    EXPECT_FALSE(capture.OpenWaveOut(22050, 16, 2));
    EXPECT_FALSE(capture.WaveOutActive());
    EXPECT_EQ(server.playbackStreamNamed("Live output"), -1);

    // A tone on the headphones, captured from their monitor and played live to the speakers.
    TonePlayer tone(server.address(), 1000, 8000);
    ASSERT_TRUE(tone.playing());
    const int toneStream = server.playbackStreamNamed("tone");
    ASSERT_NE(toneStream, -1);
    ASSERT_FALSE(
        server.pactl({ QStringLiteral("move-sink-input"), QString::number(toneStream), QStringLiteral("headphones") })
            .isNull());
    const double silent = server.level(0.5);
    ASSERT_TRUE(capture.OpenWaveIn(22050, 16, 2, QStringLiteral("headphones.monitor")));
    ASSERT_TRUE(capture.OpenWaveOut(22050, 16, 2));
    EXPECT_NE(server.playbackStreamNamed("Live output"), -1);
    // The null sinks take up to two seconds to render a new stream's first sound.
    double heard = 0;
    QElapsedTimer waited;
    waited.start();
    while (heard < 1000 && waited.elapsed() < 8000)
        heard = server.level(0.5);
    EXPECT_LT(silent, 100) << "the speakers before the live output";
    EXPECT_GT(heard, 2000) << "the tone (RMS about 5660) on the speakers through the live output";
    EXPECT_TRUE(capture.CloseWaveOut());
    capture.CloseWaveIn();
}

TEST(AudioCaptureSound, ARestartedServerIsToldOnceAndTheCaptureComesBack)
{
    if (qEnvironmentVariableIsEmpty("VADREL_TEST_PULSE") || !PrivateSoundServer::available())
        GTEST_SKIP() << "needs pulseaudio";
    PrivateSoundServer server(QStringLiteral("speakers"));
    ASSERT_TRUE(server.start());
    const PulseServerOverride useIt(server.address());
    std::unique_ptr<WaveInput> input = createSoundServerInput();
    std::unique_ptr<WaveOutput> output = createSoundServerOutput();
    TEqualizer equalizer;
    TAudioCapture capture(*input, *output, equalizer);
    capture.setRetryDelays({ 300, 600, 1200 });
    QStringList notices;
    QObject::connect(&capture, &TAudioCapture::captureNotice, &capture, [&](const QString &text) { notices << text; });
    ASSERT_TRUE(capture.OpenWaveIn(22050, 8, 2));

    server.stop();
    ASSERT_TRUE(waitUntil([&] { return !capture.WaveInActive(); }, 5000));
    EXPECT_EQ(notices.size(), 1) << "lost, told once";
    ASSERT_TRUE(server.start());
    ASSERT_TRUE(waitUntil([&] { return capture.WaveInActive(); }, 8000))
        << notices.join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(notices.size(), 2) << "back, told once";
    EXPECT_EQ(input->sourceName(), QStringLiteral("speakers.monitor"));

    // Blocks come again.
    int blocks = 0;
    QObject::connect(&capture, &TAudioCapture::blockReady, &capture, [&] {
        ++blocks;
        capture.BlockWanted = true;
    });
    TonePlayer tone(server.address(), 1000, 8000);
    EXPECT_TRUE(waitUntil([&] { return blocks >= 5; }, 6000));
    capture.CloseWaveIn();
}
