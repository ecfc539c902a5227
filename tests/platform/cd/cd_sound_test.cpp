// Digital playback heard on the private sound server: the tone of the right track reaches the
// null sink's monitor, pause silences it, a muted channel is silent; and without a server the
// device keeps time and says why nothing is heard.
#include "cd_test_images.h"

#include "platform/cd_device.h"
#include "platform/pulse_audio_output.h"
#include "sound_monitor.h"

#include <QElapsedTimer>
#include <QProcess>
#include <QThread>
#include <cmath>
#include <functional>
#include <gtest/gtest.h>
#include <pulse/error.h>
#include <vector>

namespace {

struct Channel
{
    double rms = 0;
    double frequency = 0; // from the zero crossings
};

struct Heard
{
    Channel left, right;
};

Channel analyse(const std::vector<int16_t> &samples, int offset, double seconds)
{
    Channel c;
    double sum = 0;
    int crossings = 0;
    const size_t frames = samples.size() / 2;
    for (size_t i = 0; i < frames; ++i) {
        const double v = samples[2 * i + offset];
        sum += v * v;
        if (i > 0 && (samples[2 * (i - 1) + offset] < 0) != (v < 0))
            ++crossings;
    }
    c.rms = std::sqrt(sum / double(frames));
    c.frequency = crossings / (2 * seconds);
    return c;
}

// Records from the null sink's monitor: what the server plays from now on.
Heard listen(double seconds)
{
    int error = 0;
    pa_simple *rec = openMonitor(nullptr, "vadrel_test.monitor", error);
    EXPECT_NE(rec, nullptr) << pa_strerror(error);
    if (!rec)
        return {};
    std::vector<int16_t> skip(44100 / 10 * 2); // the first fragments may be older
    pa_simple_read(rec, skip.data(), skip.size() * 2, &error);
    std::vector<int16_t> samples(size_t(seconds * 44100) * 2);
    EXPECT_EQ(pa_simple_read(rec, samples.data(), samples.size() * 2, &error), 0) << pa_strerror(error);
    pa_simple_free(rec);
    return { analyse(samples, 0, seconds), analyse(samples, 1, seconds) };
}

constexpr double kToneRms = 0.5 * 32767 / M_SQRT2;

// Listens in short windows until `heard` holds (a sound server may take a moment to start a new
// stream, or to play out what it had queued); false after three seconds.
bool waitUntil(const std::function<bool(const Heard &)> &heard)
{
    for (int i = 0; i < 30; ++i) {
        if (heard(listen(0.1)))
            return true;
    }
    return false;
}

class CdSoundTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (qEnvironmentVariableIsEmpty("VADREL_TEST_PULSE"))
            GTEST_SKIP() << "needs the private sound server (VADREL_TEST_PULSE)";
        const QString cue = m_images.write(QStringLiteral("disc"),
            { ImageTrack::tone(6, 440), ImageTrack::tone(12, 1000), ImageTrack::tone(6, 2000) });
        m_device = createDeviceForImage(cue);
        ASSERT_TRUE(m_device->open()) << m_device->errorText(m_device->lastError()).toStdString();
    }

    TestImages m_images;
    std::unique_ptr<CdDevice> m_device;
};

// Track 2 is long: the null sink's monitor hears what the sink renders, up to its latency ahead
// of what the stream reports as played, and the steps below take several seconds on a busy
// machine. The resume after the pause is heard at once, every time.
TEST_F(CdSoundTest, PlaysTheTrackPausesAndMutesOneSide)
{
    ASSERT_TRUE(m_device->playFrom(packTMSF(2, 0, 0, 0)));
    EXPECT_EQ(m_device->lastError(), cdeNone);
    // Nothing is audible yet: the position does not run ahead by what is queued.
    uint32_t p = 0;
    ASSERT_TRUE(m_device->position(p));
    EXPECT_EQ(tmsfTrack(p), 2u);
    EXPECT_EQ(tmsfSeconds(p), 0u);
    EXPECT_LT(tmsfFrames(p), 20u);

    ASSERT_TRUE(waitUntil([](const Heard &h) { return h.left.rms > 0.8 * kToneRms; }));
    Heard heard = listen(0.5);
    EXPECT_NEAR(heard.left.frequency, 1000, 30);
    EXPECT_NEAR(heard.right.frequency, 1000, 30);
    EXPECT_GT(heard.left.rms, 0.8 * kToneRms);
    ASSERT_TRUE(m_device->position(p));
    EXPECT_EQ(tmsfTrack(p), 2u);
    EXPECT_EQ(m_device->mode(), CdMode::Playing);

    ASSERT_TRUE(m_device->setChannelEnabled(CdChannel::Left, false));
    EXPECT_TRUE(waitUntil([](const Heard &h) { return h.left.rms < 50; }));
    heard = listen(0.4);
    EXPECT_LT(heard.left.rms, 50);
    EXPECT_GT(heard.right.rms, 0.8 * kToneRms);
    EXPECT_NEAR(heard.right.frequency, 1000, 30);
    ASSERT_TRUE(m_device->setChannelEnabled(CdChannel::Left, true));

    ASSERT_TRUE(m_device->pause());
    ASSERT_TRUE(m_device->position(p));
    // Silent within moments, long before the track would have ended.
    EXPECT_TRUE(waitUntil([](const Heard &h) { return h.left.rms < 50 && h.right.rms < 50; }));
    heard = listen(0.5);
    EXPECT_LT(heard.left.rms, 50);
    EXPECT_LT(heard.right.rms, 50);
    EXPECT_EQ(m_device->mode(), CdMode::Stopped);
    uint32_t later = 0;
    ASSERT_TRUE(m_device->position(later));
    EXPECT_EQ(later, p);

    // Resumed on the next track: its tone.
    ASSERT_TRUE(m_device->playFrom(packTMSF(3, 0, 1, 0)));
    ASSERT_TRUE(waitUntil([](const Heard &h) { return h.left.rms > 0.8 * kToneRms; }));
    heard = listen(0.4);
    EXPECT_NEAR(heard.left.frequency, 2000, 50);
}

// Pause, another track, play, again and again: each new run is heard within moments. With a
// queue of seconds the sink ran that far ahead, and a run begun after a flush was now and then
// heard only seconds later, or not at all.
TEST_F(CdSoundTest, EveryRunAfterAPauseIsHeardAtOnce)
{
    const struct
    {
        uint32_t start;
        double frequency;
    } runs[] = { { packTMSF(1, 0, 1, 0), 440 }, { packTMSF(2, 0, 1, 0), 1000 }, { packTMSF(3, 0, 1, 0), 2000 },
        { packTMSF(2, 0, 4, 0), 1000 }, { packTMSF(1, 0, 2, 0), 440 }, { packTMSF(3, 0, 2, 0), 2000 },
        { packTMSF(2, 0, 7, 0), 1000 }, { packTMSF(1, 0, 3, 0), 440 } };
    for (const auto &run : runs) {
        SCOPED_TRACE(QStringLiteral("run from track %1 at %2 s")
                         .arg(tmsfTrack(run.start))
                         .arg(tmsfSeconds(run.start))
                         .toStdString());
        ASSERT_TRUE(m_device->playFrom(run.start));
        QElapsedTimer waited;
        waited.start();
        Heard heard;
        do
            heard = listen(0.1);
        while (heard.left.rms < 0.8 * kToneRms && waited.elapsed() < 1500);
        EXPECT_GT(heard.left.rms, 0.8 * kToneRms) << "nothing heard for " << waited.elapsed() << " ms";
        EXPECT_NEAR(heard.left.frequency, run.frequency, run.frequency * 0.05);
        ASSERT_TRUE(m_device->pause());
    }
}

// A run that reached the end of the disc asks the server to play out its last samples; when the
// next run begins before the server answers, the answer belongs to the old run: the new one is
// heard, and its position runs with what is heard instead of jumping to what was written.
TEST_F(CdSoundTest, ARunBegunWhileTheLastOneDrainsIsHeard)
{
    for (int attempt = 0; attempt < 5; ++attempt) {
        SCOPED_TRACE(attempt);
        ASSERT_TRUE(m_device->playFrom(packTMSF(3, 0, 5, 60)));
        QThread::msleep(20 * attempt);
        ASSERT_TRUE(m_device->playFrom(packTMSF(2, 0, 0, 0)));
        ASSERT_TRUE(waitUntil([](const Heard &h) { return h.left.rms > 0.8 * kToneRms; }));
        const Heard heard = listen(0.5);
        EXPECT_NEAR(heard.left.frequency, 1000, 30);
        uint32_t p = 0;
        ASSERT_TRUE(m_device->position(p));
        EXPECT_EQ(tmsfTrack(p), 2u);
        EXPECT_LT(tmsfSeconds(p), 5u) << "the position ran ahead of what was heard";
        EXPECT_EQ(m_device->mode(), CdMode::Playing);
    }
}

TEST_F(CdSoundTest, MixersSeeTheStreamByName)
{
    QProcess pactl;
    pactl.start(QStringLiteral("pactl"), { QStringLiteral("list"), QStringLiteral("sink-inputs") });
    ASSERT_TRUE(pactl.waitForFinished(10'000));
    const QString listing = QString::fromUtf8(pactl.readAllStandardOutput());
    EXPECT_TRUE(listing.contains(QLatin1String("application.name = \"Vadrel Studio\""))) << listing.toStdString();
    EXPECT_TRUE(listing.contains(QLatin1String("media.name = \"Audio CD\"")));
    EXPECT_TRUE(listing.contains(QLatin1String("application.icon_name = \"media-optical-cd-audio\"")));
    // Stopped, the stream stays, corked.
    EXPECT_TRUE(listing.contains(QLatin1String("Corked: yes")));
}

TEST(CdWithoutSoundServer, KeepsTimeAndSaysThereIsNoOutput)
{
    const PulseServerOverride noServer(QStringLiteral("unix:/nonexistent/vadrel-no-server"));
    TestImages images;
    const QString cue = images.write(QStringLiteral("disc"), { ImageTrack::tone(10, 440) });
    auto device = createDeviceForImage(cue);
    ASSERT_TRUE(device->open());
    QElapsedTimer elapsed;
    elapsed.start();
    ASSERT_TRUE(device->play());
    EXPECT_EQ(device->lastError(), cdeNoAudioOutput);
    EXPECT_TRUE(device->errorText(cdeNoAudioOutput).contains(QLatin1String("no audio output")));
    QThread::msleep(700);
    // The position follows the time that passed, however long a busy machine took for it.
    const int64_t before = elapsed.elapsed();
    uint32_t p = 0;
    ASSERT_TRUE(device->position(p));
    const int64_t after = elapsed.elapsed();
    const int64_t frames = tmsfMinutes(p) * 60 * 75 + tmsfSeconds(p) * 75 + tmsfFrames(p);
    EXPECT_GE(frames, before * 75 / 1000 - 8);
    EXPECT_LE(frames, after * 75 / 1000 + 1);
    EXPECT_EQ(device->mode(), CdMode::Playing);
    device->close();
}

} // namespace
