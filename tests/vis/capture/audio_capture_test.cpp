// The capture chain: each block goes on one block late, through the equaliser, to a window that
// wants it; a busy window misses blocks; a notice from before a restart is never acted on.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QSignalSpy>
#include <vector>

#include "event_wait.h"
#include "platform/testing/fake_wave_input.h"
#include "platform/testing/fake_wave_output.h"
#include "vis/audio_capture.h"

namespace {

// Declaration order matters: capture is built from the three members above it, and ready from
// capture. Destruction runs in reverse, so the spy goes first and the fakes and the equaliser
// outlive the capture that was given them.
struct CaptureRig
{
    FakeWaveInput input;
    FakeWaveOutput output;
    TEqualizer equalizer;
    TAudioCapture capture { input, output, equalizer };
    QSignalSpy ready { &capture, &TAudioCapture::blockReady };

    // A block of 22050 Hz 8-bit stereo (896 frames) filled with one byte.
    static std::vector<uint8_t> block(uint8_t fill) { return std::vector<uint8_t>(896 * 2, fill); }
    // One byte is enough to tell which feed reached the window, since block() fills a whole block
    // with the same value.
    uint8_t visByte() const { return capture.VisBlock()[0]; }
};

} // namespace

// All cases share one rig and nothing is closed between them, so each opening also replaces the
// one before. The unknown rate comes right after a format that opened, which shows that a refused
// opening leaves the capture off instead of keeping the old one running.
TEST(AudioCapture, OpensWithTheBlockSizesOfTheRateAndRefusesOthers)
{
    CaptureRig rig;
    struct Case
    {
        const char *name;
        int rate, bits, channels;
        bool opens;
        // Frames times channels times bytes per sample: 1792 * 2 * 2 = 7168, 448 * 1 * 1 = 448 and
        // 896 * 2 * 1 = 1792. The 0 of a refused format is not compared.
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
    // This format opened in the loop above, so the false can only come from the input itself
    // refusing.
    rig.input.refuseOpen = true;
    EXPECT_FALSE(rig.capture.OpenWaveIn(22050, 8, 2));
    EXPECT_FALSE(rig.capture.WaveInActive());
}

TEST(AudioCapture, EachBlockGoesOnOneBlockLateToAWindowThatWantsIt)
{
    CaptureRig rig;
    ASSERT_TRUE(rig.capture.OpenWaveIn(22050, 8, 2));
    rig.input.feed(CaptureRig::block(10));
    // The notice to the window travels through the event loop, so a count means something only
    // after events have run. Without this call the zero would prove nothing.
    QCoreApplication::processEvents();
    EXPECT_EQ(rig.ready.count(), 0) << "the first block is only kept";

    rig.input.feed(CaptureRig::block(20));
    QCoreApplication::processEvents();
    ASSERT_EQ(rig.ready.count(), 1);
    EXPECT_EQ(rig.visByte(), 10) << "the block before";
    // Handing a block on clears the flag, and it stays cleared until the window sets it again.
    // That is what keeps a block from being replaced while the window still works on it.
    EXPECT_FALSE(rig.capture.BlockWanted.load());

    // The window is still busy with it: the next block goes by.
    rig.input.feed(CaptureRig::block(30));
    QCoreApplication::processEvents();
    EXPECT_EQ(rig.ready.count(), 1);
    EXPECT_EQ(rig.visByte(), 10);

    // The window asks again, and the feed of 40 hands on 30, the block just before it. Block 20,
    // which went by while the window was busy, is not queued or made up for.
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
    // The gains are made for the same rate and the same 896 frames per block as the opening below;
    // the curve depends on the block size.
    rig.equalizer.UpdateEqGains(levels, 22050, 896, 128);
    rig.capture.EqEnabled = true;
    ASSERT_TRUE(rig.capture.OpenWaveIn(22050, 8, 2));
    // Three feeds hand on two blocks, since the first is only kept. The first of the two still
    // holds the crossfade, so the check needs the second. The flag is set again before each feed
    // because the window is not there to do it, and a cleared flag would let the second block go
    // by.
    for (int i = 0; i < 3; ++i) {
        rig.capture.BlockWanted = true;
        rig.input.feed(CaptureRig::block(228)); // 100 above silence
    }
    // The last byte of the block is the one looked at. With the preamplifier at a tenth, 228 lies
    // 100 above 128 and comes out 10 above it.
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
    // The reopening falls between the posting of the notice and its delivery. The notice speaks of
    // a block of 1792 bytes, while blocks are now 448 bytes long, so acting on it would show the
    // window a block of an opening that is gone.
    ASSERT_TRUE(rig.capture.OpenWaveIn(8000, 8, 1)); // a new format before it arrives
    QCoreApplication::processEvents();
    EXPECT_EQ(rig.ready.count(), 0);
    EXPECT_TRUE(rig.capture.BlockWanted.load()) << "the new opening wants its first block";

    // The new opening starts its own delay: 50 is kept and 60 sends it on. Neither 10 nor 20 from
    // the old opening may turn up here.
    rig.input.feed(std::vector<uint8_t>(448, 50));
    rig.input.feed(std::vector<uint8_t>(448, 60));
    QCoreApplication::processEvents();
    EXPECT_EQ(rig.ready.count(), 1);
    EXPECT_EQ(rig.visByte(), 50);

    // Closing has to reach the input as well as the capture's own state, so both are asked.
    rig.capture.CloseWaveIn();
    EXPECT_FALSE(rig.capture.WaveInActive());
    EXPECT_FALSE(rig.input.active());
}

TEST(AudioCapture, LiveOutputPlaysEveryFiveBlocksInTurnAndNeedsTheCapture)
{
    CaptureRig rig;
    EXPECT_FALSE(rig.capture.OpenWaveOut(22050, 8, 2)) << "the capture is not open";
    ASSERT_TRUE(rig.capture.OpenWaveIn(22050, 8, 2, QStringLiteral("line_in")));
    // The first feed is only kept and the second hands on block 1 while there is no output yet.
    // The first block the output can get is therefore 2.
    rig.input.feed(CaptureRig::block(1));
    rig.input.feed(CaptureRig::block(2)); // block 1 goes on before the output opens
    ASSERT_TRUE(rig.capture.OpenWaveOut(22050, 8, 2));
    EXPECT_TRUE(rig.capture.WaveOutActive());
    EXPECT_EQ(rig.output.capturedSource, QStringLiteral("line_in")) << "what it must not play into";
    // Room for three buffers of five blocks each: 3 * 5 * 1792 = 26880 bytes.
    EXPECT_EQ(rig.output.queueBytes, 3U * 5 * 1792);
    // Blocks 2..11 are handed on one block late: two buffers of five, each in order from offset 0.
    for (uint8_t b = 3; b <= 12; ++b)
        rig.input.feed(CaptureRig::block(b));
    // No events are run in this test: the writes happen during the feed, without the event loop
    // that carries the window's notices. Ten blocks handed on make exactly two full buffers.
    ASSERT_EQ(rig.output.writes.size(), 2U);
    for (size_t w = 0; w < 2; ++w) {
        SCOPED_TRACE(testing::Message() << "write " << w);
        ASSERT_EQ(rig.output.writes[w].size(), 5U * 1792);
        // The first byte of each block names it. In write 1 the block at k = 4 must be 2 + 5 + 4 =
        // 11, the last one handed on so far.
        for (size_t k = 0; k < 5; ++k)
            EXPECT_EQ(rig.output.writes[w][k * 1792], 2 + 5 * w + k);
    }
    // The window is busy all along: the live output still got every block.
    rig.input.feed(CaptureRig::block(13));
    // Feeding 13 hands on 12, which is only the first of the five blocks the next write waits for.
    EXPECT_EQ(rig.output.writes.size(), 2U) << "the third buffer is not full yet";

    // The state has to follow the output and not the request: while the output refuses to close,
    // the capture must go on reporting it as active, so that a later close can still succeed.
    rig.output.refuseClose = true;
    EXPECT_FALSE(rig.capture.CloseWaveOut());
    EXPECT_TRUE(rig.capture.WaveOutActive()) << "an output that does not close stays on";
    rig.output.refuseClose = false;
    EXPECT_TRUE(rig.capture.CloseWaveOut());
    EXPECT_FALSE(rig.capture.WaveOutActive());
    EXPECT_FALSE(rig.capture.CloseWaveOut()) << "nothing to close";

    rig.output.refuseOpen = true; // as on the monitor of the output it would play to
    EXPECT_FALSE(rig.capture.OpenWaveOut(22050, 8, 2));
    EXPECT_FALSE(rig.capture.WaveOutActive());
    // Earlier writes are dropped so that anything found afterwards comes from the failed opening.
    // The ten feeds hand on ten blocks, enough for two writes if the output were wrongly taken as
    // open.
    rig.output.writes.clear();
    for (uint8_t b = 20; b < 30; ++b)
        rig.input.feed(CaptureRig::block(b));
    EXPECT_TRUE(rig.output.writes.empty());
}

TEST(AudioCapture, AnOutputThatStopsByItselfIsTurnedOffAndTold)
{
    CaptureRig rig;
    QSignalSpy stopped(&rig.capture, &TAudioCapture::liveOutputStopped);
    ASSERT_TRUE(rig.capture.OpenWaveIn(22050, 8, 2));
    ASSERT_TRUE(rig.capture.OpenWaveOut(22050, 8, 2));
    // The output ends without CloseWaveOut being called, so the capture has to notice it, switch
    // its own state off and tell its listeners once.
    rig.output.lose();
    QCoreApplication::processEvents();
    EXPECT_EQ(stopped.count(), 1);
    EXPECT_FALSE(rig.capture.WaveOutActive());
    // Twelve feeds hand on eleven blocks, which would fill two buffers if the lost output were
    // still being served.
    for (uint8_t b = 0; b < 12; ++b)
        rig.input.feed(CaptureRig::block(b));
    EXPECT_TRUE(rig.output.writes.empty());
}

TEST(AudioCapture, ALostCaptureIsToldOnceAndReopenedInTheSameFormat)
{
    CaptureRig rig;
    // Each entry is the delay before one try. The longer second one leaves the test time to see
    // the failed try and lift the refusal; with 0 there the next try could come first, fail too,
    // and carry the count past the 2 waited for below.
    rig.capture.setRetryDelays({ 0, 300, 0 });
    QSignalSpy notices(&rig.capture, &TAudioCapture::captureNotice);
    QSignalSpy states(&rig.capture, &TAudioCapture::captureStateChanged);
    ASSERT_TRUE(rig.capture.OpenWaveIn(44100, 16, 1, QStringLiteral("microphone")));
    ASSERT_TRUE(rig.capture.OpenWaveOut(44100, 16, 1));

    rig.input.refuseOpen = true; // the first try fails too
    rig.input.lose();
    QCoreApplication::processEvents();
    EXPECT_FALSE(rig.capture.WaveInActive());
    EXPECT_FALSE(rig.capture.WaveOutActive()) << "the live output goes with the capture";
    ASSERT_EQ(notices.count(), 1);
    // The count takes in refused openings too: the first opening and the failed try make 2.
    ASSERT_TRUE(waitUntil([&] { return rig.input.opens == 2; }, 2000));
    EXPECT_EQ(notices.count(), 1) << "a failed try says nothing more";
    rig.input.refuseOpen = false;
    ASSERT_TRUE(waitUntil([&] { return rig.capture.WaveInActive(); }, 2000));
    EXPECT_EQ(rig.input.opens, 3) << "the opening, one failed try, one that worked";
    // Source, rate and channels must come from the opening that was lost, as nobody passes them
    // again. The block size follows from them: 1792 frames of one channel at two bytes, 3584.
    EXPECT_EQ(rig.input.wantedSource, QStringLiteral("microphone"));
    EXPECT_EQ(rig.input.format.sampleRate, 44100);
    EXPECT_EQ(rig.input.format.channels, 1);
    EXPECT_EQ(rig.input.blockBytes, 1792U * 2);
    ASSERT_EQ(notices.count(), 2) << "lost once, back once";
    // One change to off and one to on. The failed try in between changed nothing and so reports
    // nothing.
    ASSERT_EQ(states.count(), 2);
    EXPECT_FALSE(states[0][0].toBool());
    EXPECT_TRUE(states[1][0].toBool());

    // Blocks of the new opening go on as before.
    rig.input.feed(std::vector<uint8_t>(3584, 7));
    rig.input.feed(std::vector<uint8_t>(3584, 8));
    QCoreApplication::processEvents();
    EXPECT_EQ(rig.ready.count(), 1);
}

TEST(AudioCapture, ACaptureThatCannotComeBackStaysOffAfterTheLastTry)
{
    CaptureRig rig;
    // Two delays mean two tries, after which the capture gives up.
    rig.capture.setRetryDelays({ 0, 0 });
    QSignalSpy notices(&rig.capture, &TAudioCapture::captureNotice);
    ASSERT_TRUE(rig.capture.OpenWaveIn(22050, 8, 2));
    rig.input.refuseOpen = true;
    rig.input.lose();
    ASSERT_TRUE(waitUntil([&] { return notices.count() == 2; }, 2000));
    // A try or notice beyond the last would get its chance to run here, before the counts are
    // checked.
    QCoreApplication::processEvents();
    EXPECT_EQ(rig.input.opens, 3) << "the opening and two tries";
    EXPECT_EQ(notices.count(), 2) << "lost, then off for good";
    // The two texts must differ, or a user could not tell a capture that may come back from one
    // that stays off.
    EXPECT_NE(notices[0][0].toString(), notices[1][0].toString());
    EXPECT_FALSE(rig.capture.WaveInActive());

    // Opening it anew starts afresh.
    rig.input.refuseOpen = false;
    EXPECT_TRUE(rig.capture.OpenWaveIn(22050, 8, 2));
}

TEST(AudioCapture, ThePriorityHoldsForEveryOpeningAndUnknownValuesAreNormal)
{
    CaptureRig rig;
    // False says that no open input took the value, not that it was rejected: the opening below
    // uses it.
    EXPECT_FALSE(rig.capture.SetCapturePriority(5)) << "kept for later, nothing open";
    ASSERT_TRUE(rig.capture.OpenWaveIn(22050, 8, 2));
    EXPECT_EQ(rig.input.priority, 2) << "highest";
    // The setting's 3, 4 and 5 reach the input as 0, 1 and 2. Here 4 is applied at once to the
    // input that is already open.
    EXPECT_TRUE(rig.capture.SetCapturePriority(4));
    EXPECT_EQ(rig.input.priority, 1);
    ASSERT_TRUE(rig.capture.OpenWaveIn(8000, 8, 1));
    EXPECT_EQ(rig.input.priority, 1) << "a new thread gets it too";
    // The 2 in the list shows that the accepted values start at 3, and the 6 that they end at 5.
    // Each of the others is stored as 3 and still counts as applied, so the call returns true.
    for (int bad : { 0, 2, 6, -1, 255 }) {
        SCOPED_TRACE(bad);
        EXPECT_TRUE(rig.capture.SetCapturePriority(bad));
        EXPECT_EQ(rig.capture.CapturePriority(), 3);
        EXPECT_EQ(rig.input.priority, 0);
    }
    // The value is a good one this time; false now reports that the open input would not take it.
    rig.input.refusePriority = true;
    EXPECT_FALSE(rig.capture.SetCapturePriority(5));
}

TEST(AudioCapture, ARestartKeepsTheLiveOutputAndMakesTheCurveForTheNewBlocks)
{
    CaptureRig rig;
    std::array<int32_t, TEqualizer::kBands> levels {};
    levels[3] = -20;
    ASSERT_TRUE(rig.capture.OpenWaveIn(22050, 8, 2, QStringLiteral("line_in")));
    ASSERT_TRUE(rig.capture.OpenWaveOut(22050, 8, 2));
    // Cleared by hand so that the restart setting it again can be seen.
    rig.capture.BlockWanted = false; // the window is busy
    const auto curveBefore = rig.equalizer.EqGains();

    // The fourth value is the priority, and 4 shows up at the input as 1. The blocks become 1792 *
    // 2 * 2 = 7168 bytes, and the output queue grows with them to 3 * 5 * 7168 = 107520.
    ASSERT_TRUE(rig.capture.RestartCapture({ 44100, 16, 2, 4 }, QStringLiteral("line_in"), levels));
    EXPECT_EQ(rig.input.blockBytes, 7168U);
    EXPECT_EQ(rig.input.priority, 1);
    EXPECT_TRUE(rig.capture.WaveOutActive()) << "live output was on, so it is again";
    EXPECT_EQ(rig.output.format.sampleRate, 44100);
    EXPECT_EQ(rig.output.format.bits, 16);
    EXPECT_EQ(rig.output.queueBytes, 3U * 5 * 7168);
    EXPECT_NE(rig.equalizer.EqGains(), curveBefore) << "a curve for 1792-frame blocks";
    EXPECT_TRUE(rig.capture.BlockWanted.load());

    // Live output off: it stays off.
    ASSERT_TRUE(rig.capture.CloseWaveOut());
    // The restart brings back only what was running when it began, so an output closed beforehand
    // must not open by itself.
    ASSERT_TRUE(rig.capture.RestartCapture({ 8000, 8, 1, 3 }, QStringLiteral("line_in"), levels));
    EXPECT_FALSE(rig.capture.WaveOutActive());

    rig.input.refuseOpen = true;
    // Even a restart that fails has to set the flag again. If it stayed cleared, the blocks of a
    // later opening would all go by the window.
    rig.capture.BlockWanted = false;
    EXPECT_FALSE(rig.capture.RestartCapture({ 8000, 8, 1, 3 }, QString(), levels));
    EXPECT_FALSE(rig.capture.WaveInActive());
    EXPECT_TRUE(rig.capture.BlockWanted.load()) << "wanted again whatever happened";
}

TEST(AudioCapture, AChosenInputThatCannotBeCapturedGivesWayToWhatPlays)
{
    CaptureRig rig;
    QSignalSpy notices(&rig.capture, &TAudioCapture::captureNotice);
    rig.input.refuseSource = QStringLiteral("unplugged_microphone");
    // The restart still succeeds, because after the named source is refused the capture opens
    // without one. The notice is then the only sign that the user's choice was not followed, which
    // is why it has to name it.
    ASSERT_TRUE(rig.capture.RestartCapture({}, QStringLiteral("unplugged_microphone"), {}));
    EXPECT_TRUE(rig.input.wantedSource.isEmpty()) << "what plays";
    ASSERT_EQ(notices.count(), 1);
    EXPECT_TRUE(notices[0][0].toString().contains(QStringLiteral("unplugged_microphone")));
}
