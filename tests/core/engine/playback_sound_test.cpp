// Real time through the test sound server: track 1 ends and track 2's tone follows.
#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QThread>
#include <pulse/error.h>

#include "core/cd_operations.h"
#include "engine_rig.h"
#include "settings/settings_record.h"
#include "sound_monitor.h"

// Plays two tones through the engine and listens on the sound server's monitor source. Each pass
// reads one block, compares its power at 440 and 1000 Hz, then ticks the engine. The second tone
// counts only once the first has been heard, so the order is checked as well.
TEST(PlaybackSound, TrackTwosToneFollowsTrackOne)
{
    if (qEnvironmentVariableIsEmpty("VADREL_TEST_PULSE"))
        GTEST_SKIP() << "no private sound server";

    int error = 0;
    pa_simple *monitor = openMonitor(nullptr, "vadrel_test.monitor", error);
    ASSERT_NE(monitor, nullptr) << pa_strerror(error);

    // Real time: the system clock and the real sound output.
    EngineRig rig({ ImageTrack::tone(2, 440), ImageTrack::tone(3, 1000) }, EngineRig::Time::RealWithSound);
    rig.engine->cd().SeekToTrack(1);
    rig.engine->Play();

    std::vector<int16_t> block(2 * 4410); // 100 ms
    QElapsedTimer clock;
    clock.start();
    bool heardFirst = false;
    bool heardSecond = false;
    while (clock.elapsed() < 8000 && !heardSecond) {
        // The read blocks until the buffer is full, which paces the loop and the ticks; the size
        // is in bytes, two per sample.
        ASSERT_EQ(pa_simple_read(monitor, block.data(), block.size() * 2, &error), 0) << pa_strerror(error);
        const double low = tonePower(block, 440);
        const double high = tonePower(block, 1000);
        // The floor of 1.0 rules out silence, where the ratio of two near-zero powers means
        // nothing.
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
