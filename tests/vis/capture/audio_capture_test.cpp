// The capture chain: each block goes on one block late, through the equaliser, to a window that
// wants it; a busy window misses blocks; a notice from before a restart is never acted on.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QSignalSpy>
#include <vector>

#include "platform/testing/fake_wave_input.h"
#include "vis/audio_capture.h"

namespace {

struct CaptureRig
{
    FakeWaveInput input;
    TEqualizer equalizer;
    TAudioCapture capture { input, equalizer };
    QSignalSpy ready { &capture, &TAudioCapture::blockReady };

    // A block of 22050 Hz 8-bit stereo (896 frames) filled with one byte.
    static std::vector<uint8_t> block(uint8_t fill) { return std::vector<uint8_t>(896 * 2, fill); }
    uint8_t visByte() const { return capture.VisBlock()[0]; }
};

} // namespace

TEST(AudioCapture, OpensWithTheBlockSizesOfTheRateAndRefusesOthers)
{
    CaptureRig rig;
    struct Case
    {
        const char *name;
        int rate, bits, channels;
        bool opens;
        size_t blockBytes;
    };
    const Case cases[] = {
        { "44100 stereo 16", 44100, 16, 2, true, 7168 },
        { "8000 mono 8", 8000, 8, 1, true, 448 },
        { "22050 stereo 8", 22050, 8, 2, true, 1792 },
        { "an unknown rate", 44000, 16, 2, false, 0 },
        { "12 bits", 22050, 12, 2, false, 0 },
        { "three channels", 22050, 8, 3, false, 0 },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(rig.capture.OpenWaveIn(c.rate, c.bits, c.channels), c.opens);
        EXPECT_EQ(rig.capture.WaveInActive(), c.opens);
        if (c.opens) {
            EXPECT_EQ(rig.input.blockBytes, c.blockBytes);
        }
    }
    rig.input.refuseOpen = true;
    EXPECT_FALSE(rig.capture.OpenWaveIn(22050, 8, 2));
    EXPECT_FALSE(rig.capture.WaveInActive());
}

TEST(AudioCapture, EachBlockGoesOnOneBlockLateToAWindowThatWantsIt)
{
    CaptureRig rig;
    ASSERT_TRUE(rig.capture.OpenWaveIn(22050, 8, 2));
    rig.input.feed(CaptureRig::block(10));
    QCoreApplication::processEvents();
    EXPECT_EQ(rig.ready.count(), 0) << "the first block is only kept";

    rig.input.feed(CaptureRig::block(20));
    QCoreApplication::processEvents();
    ASSERT_EQ(rig.ready.count(), 1);
    EXPECT_EQ(rig.visByte(), 10) << "the block before";
    EXPECT_FALSE(rig.capture.BlockWanted.load());

    // The window is still busy with it: the next block goes by.
    rig.input.feed(CaptureRig::block(30));
    QCoreApplication::processEvents();
    EXPECT_EQ(rig.ready.count(), 1);
    EXPECT_EQ(rig.visByte(), 10);

    rig.capture.BlockWanted = true;
    rig.input.feed(CaptureRig::block(40));
    QCoreApplication::processEvents();
    EXPECT_EQ(rig.ready.count(), 2);
    EXPECT_EQ(rig.visByte(), 30);
}

TEST(AudioCapture, TheEqualizerRunsOnTheBlockWhenOn)
{
    CaptureRig rig;
    std::array<int32_t, TEqualizer::kBands> levels {};
    levels[0] = 50; // the preamplifier at −20 dB: a tenth
    rig.equalizer.UpdateEqGains(levels, 22050, 896, 128);
    rig.capture.EqEnabled = true;
    ASSERT_TRUE(rig.capture.OpenWaveIn(22050, 8, 2));
    for (int i = 0; i < 3; ++i) {
        rig.capture.BlockWanted = true;
        rig.input.feed(CaptureRig::block(228)); // 100 above silence
    }
    QCoreApplication::processEvents();
    // After the crossfade's first block: 128 + 100 / 10.
    EXPECT_EQ(rig.capture.VisBlock()[rig.capture.BlockBytes() - 1], 138);
}

TEST(AudioCapture, ANoticeFromBeforeARestartIsNeverActedOn)
{
    CaptureRig rig;
    ASSERT_TRUE(rig.capture.OpenWaveIn(22050, 8, 2));
    rig.input.feed(CaptureRig::block(10));
    rig.input.feed(CaptureRig::block(20)); // a notice is on its way
    ASSERT_TRUE(rig.capture.OpenWaveIn(8000, 8, 1)); // a new format before it arrives
    QCoreApplication::processEvents();
    EXPECT_EQ(rig.ready.count(), 0);
    EXPECT_TRUE(rig.capture.BlockWanted.load()) << "the new opening wants its first block";

    rig.input.feed(std::vector<uint8_t>(448, 50));
    rig.input.feed(std::vector<uint8_t>(448, 60));
    QCoreApplication::processEvents();
    EXPECT_EQ(rig.ready.count(), 1);
    EXPECT_EQ(rig.visByte(), 50);

    rig.capture.CloseWaveIn();
    EXPECT_FALSE(rig.capture.WaveInActive());
    EXPECT_FALSE(rig.input.active());
}
