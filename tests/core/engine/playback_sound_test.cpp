// Real time through the test sound server: track 1 ends and track 2's tone follows.
#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QThread>
#include <cmath>
#include <pulse/error.h>

#include "core/cd_operations.h"
#include "engine_rig.h"
#include "settings/settings_record.h"
#include "sound_monitor.h"

namespace {

// The strongest of the candidate frequencies in a block of the sink's monitor (Goertzel).
double power(const std::vector<int16_t> &stereo, double frequency)
{
    const double w = 2 * M_PI * frequency / 44100.0;
    const double c = 2 * std::cos(w);
    double s1 = 0, s2 = 0;
    for (size_t i = 0; i < stereo.size(); i += 2) {
        const double s = stereo[i] / 32768.0 + c * s1 - s2;
        s2 = s1;
        s1 = s;
    }
    return s1 * s1 + s2 * s2 - c * s1 * s2;
}

} // namespace

TEST(PlaybackSound, TrackTwosToneFollowsTrackOne)
{
    if (qEnvironmentVariableIsEmpty("VADREL_TEST_PULSE"))
        GTEST_SKIP() << "no private sound server";

    int error = 0;
    pa_simple *monitor = openMonitor(nullptr, "vadrel_test.monitor", error);
    ASSERT_NE(monitor, nullptr) << pa_strerror(error);

    // Real time: the system clock and the real sound output.
    EngineRig rig({ ImageTrack::tone(2, 440), ImageTrack::tone(3, 1000) }, EngineRig::Time::RealWithSound);
    SeekToTrack(1);
    rig.engine->Play();

    std::vector<int16_t> block(2 * 4410); // 100 ms
    QElapsedTimer clock;
    clock.start();
    bool heardFirst = false;
    bool heardSecond = false;
    while (clock.elapsed() < 8000 && !heardSecond) {
        ASSERT_EQ(pa_simple_read(monitor, block.data(), block.size() * 2, &error), 0) << pa_strerror(error);
        const double low = power(block, 440);
        const double high = power(block, 1000);
        if (low > 10 * high && low > 1.0)
            heardFirst = true;
        if (heardFirst && high > 10 * low && high > 1.0)
            heardSecond = true;
        rig.engine->MainTick();
    }
    pa_simple_free(monitor);
    EXPECT_TRUE(heardFirst);
    EXPECT_TRUE(heardSecond);
}
