// A plug-in fed by the whole capture chain on a sound server of the test's own: what the recording
// plug-in rendered is what the window analysed, block by block, and it carries the tone played.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <numeric>

#include "event_wait.h"
#include "plugin_test_folder.h"
#include "private_sound_server.h"
#include "sound_monitor.h"
#include "tone_player.h"
#include "vis/audio_capture.h"
#include "vis/plugin_feed.h"
#include "vis/plugin_host.h"
#include "vis/spectrum.h"

namespace {

TEST(PluginCaptureSound, ThePluginRendersTheAnalysedBlocksOfWhatPlays)
{
    if (qEnvironmentVariableIsEmpty("VADREL_TEST_PULSE") || !PrivateSoundServer::available())
        GTEST_SKIP() << "needs pulseaudio";
    PrivateSoundServer server(QStringLiteral("plugin_test"));
    ASSERT_TRUE(server.start());
    const PulseServerOverride useIt(server.address());
    TonePlayer tone(server.address(), 1500, 8000);
    ASSERT_TRUE(tone.playing());
    std::unique_ptr<WaveInput> input = createSoundServerInput();
    std::unique_ptr<WaveOutput> output = createSoundServerOutput();
    TEqualizer equalizer;
    TAudioCapture capture(*input, *output, equalizer);
    ASSERT_TRUE(capture.OpenWaveIn(22050, 16, 2));

    QTemporaryDir recordDir;
    const QString recordPath = recordDir.filePath(QStringLiteral("record"));
    qputenv(TEST_PLUGIN_RECORD_VARIABLE, QFile::encodeName(recordPath));
    TestPluginFolder folder({ "recorder" });
    TVisPluginHost host(visHostPath());
    ASSERT_TRUE(host.StartPlugin(WM_VIS_INIT, folder.path(), QStringLiteral("recorder.so"), 0, 2, 0));

    // The window's part: analyse each block, then feed it.
    std::vector<TPluginBlock> fed;
    const TVisFormat format { 2, 16, capture.BlockFrames() };
    QObject::connect(&capture, &TAudioCapture::blockReady, &capture, [&] {
        TWaveBytes wave {};
        TSpectrumBytes spectrum {};
        ConvertBlockToWave(capture.VisBlock().data(), capture.BlockBytes(), format, wave);
        ComputeSpectrum(wave, format, spectrum);
        host.FeedPlugin(wave, spectrum, format.blockFrames, format.channels);
        TPluginBlock block;
        FillPluginBlock(wave, spectrum, format.blockFrames, format.channels, block);
        fed.push_back(block);
        capture.BlockWanted = true;
    });
    capture.BlockWanted = true;
    // The null sink renders a new stream's first sound up to two seconds late: wait for the tone.
    ASSERT_TRUE(waitUntil(
        [&] {
            return !fed.empty() && *std::max_element(fed.back().waveform[0].begin(), fed.back().waveform[0].end()) > 20;
        },
        8000));
    const size_t first = fed.size();
    ASSERT_TRUE(waitUntil([&] { return fed.size() >= first + 24; }, 5000));
    const uint32_t rendered = host.RenderedBlocks();
    host.StopPlugin();
    capture.CloseWaveIn();
    qunsetenv(TEST_PLUGIN_RECORD_VARIABLE);

    std::vector<TestPluginRecord> renders;
    for (const TestPluginRecord &record : readPluginRecords(recordPath)) {
        if (std::string(record.event) == "render")
            renders.push_back(record);
    }
    ASSERT_GE(renders.size(), size_t(rendered)) << "one more may have come before the stop";
    EXPECT_GE(rendered, 12u) << "most of about 24 blocks a second; a late one may be skipped";
    // Every render is a block the window fed, in the order fed.
    size_t next = 0;
    for (size_t r = 0; r < renders.size(); ++r) {
        while (next < fed.size()
            && (std::memcmp(renders[r].spectrum, fed[next].spectrum.data(), sizeof renders[r].spectrum) != 0
                || std::memcmp(renders[r].waveform, fed[next].waveform.data(), sizeof renders[r].waveform) != 0))
            ++next;
        ASSERT_LT(next, fed.size()) << "render " << r << " is no block fed after the previous render's";
        ++next;
    }
    // The last render carries the tone: 8000 of 32767 is about 31 in the high byte, and 1500 Hz is
    // about column 45 of the spectrum at 22050 Hz, in both channels.
    const TestPluginRecord &last = renders.back();
    for (int c = 0; c < 2; ++c) {
        const int8_t *wave = last.waveform[c];
        const int loudest = std::accumulate(wave, wave + 512, 0, [](int m, int8_t v) { return std::max(m, int(v)); });
        EXPECT_NEAR(loudest, 31, 3) << "channel " << c;
        EXPECT_TRUE(std::all_of(wave + 512, wave + 576, [](int8_t v) { return v == 0; })) << "channel " << c;
        const uint8_t *spectrum = last.spectrum[c];
        const auto peak = std::max_element(spectrum + 2, spectrum + kSpectrumColumns) - spectrum;
        EXPECT_NEAR(double(peak), 45, 6) << "channel " << c;
    }
}

} // namespace
