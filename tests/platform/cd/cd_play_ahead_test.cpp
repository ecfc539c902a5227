// Playing ahead: what the device queues on the sound output when it is told, while a track
// plays, where the track ends and what follows it. Every sample is checked, so a moment of a
// track that was not chosen cannot hide.
#include "cd_test_images.h"
#include "scripted_output.h"

#include "platform/cd_device.h"
#include "platform/testing/image_cd_device.h"
#include "platform/testing/virtual_clock.h"

#include <gtest/gtest.h>

namespace {

constexpr int kTrackSectors = 3 * 75 + 11; // shorter than the output's queue

class CdPlayAheadTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        const QString cue = m_images.write(QStringLiteral("disc"),
            { audioTrack(1, kTrackSectors), audioTrack(2, kTrackSectors), audioTrack(3, kTrackSectors) });
        auto output = std::make_unique<ScriptedOutput>(4 * kSecond);
        server = output.get();
        device = createImageCdDevice({ cue }, std::make_shared<VirtualClock>(), std::move(output));
        device->configure(QStringLiteral("D:"));
        ASSERT_TRUE(device->open()) << device->errorText(device->lastError()).toStdString();
    }
    void TearDown() override { device->close(); }

    // The samples of tracks from a frame offset, one stretch after the other.
    struct Piece
    {
        int track;
        int64_t fromFrame = 0;
        int64_t frames = int64_t(kTrackSectors) * kFramesPerSector;
    };
    static std::vector<int16_t> samplesOf(const QList<Piece> &pieces)
    {
        std::vector<int16_t> samples;
        for (const Piece &piece : pieces) {
            const size_t at = samples.size();
            samples.resize(at + size_t(2 * piece.frames));
            trackSamples(piece.track, piece.fromFrame, samples.data() + at, int(piece.frames));
        }
        return samples;
    }
    // The server plays `frames` frames as the reader queues them, or until the reader has
    // nothing more to queue.
    void hear(int64_t frames)
    {
        while (frames > 0) {
            const long played = server->playQueued(long(std::min<int64_t>(frames, kSecond / 2)));
            if (played == 0)
                return;
            frames -= played;
        }
    }
    static constexpr int64_t kTrackFrames = int64_t(kTrackSectors) * kFramesPerSector;

    CdPlayAhead ahead(int track, std::optional<CdStretch> next, int32_t end = -1)
    {
        return CdPlayAhead { device->heardStretch().serial, track, end, next };
    }

    TestImages m_images;
    ScriptedOutput *server = nullptr;
    std::unique_ptr<CdDevice> device;
};

TEST_F(CdPlayAheadTest, TheChosenTrackFollowsWithoutAGapAndTheRunStopsWhereTold)
{
    const struct
    {
        const char *name;
        std::optional<CdStretch> next;
        QList<Piece> heard;
    } cases[] = {
        { "another track", CdStretch { 3, 0, -1 }, { { 1 }, { 3 } } },
        { "the same track again", CdStretch { 1, 0, -1 }, { { 1 }, { 1 } } },
        { "a sample of a track", CdStretch { 2, 0, 75 }, { { 1 }, { 2, 0, 75 * kFramesPerSector } } },
        { "nothing", std::nullopt, { { 1 } } },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(device->playFrom(packTMSF(1, 0, 0, 0)));
        const CdHeardStretch first = device->heardStretch();
        ASSERT_NE(first.serial, 0u);
        ASSERT_TRUE(device->setPlayAhead(ahead(1, c.next)));
        hear(kTrackFrames + 1);
        if (c.next) {
            // The follow-up is heard; it is told in turn that the run stops at its end.
            const CdHeardStretch followUp = device->heardStretch();
            EXPECT_EQ(followUp.follows, first.serial);
            EXPECT_FALSE(followUp.finished);
            EXPECT_TRUE(device->setPlayAhead(ahead(c.next->track, std::nullopt, c.next->to)));
        }
        hear(10 * kSecond);
        EXPECT_TRUE(server->ended());
        EXPECT_TRUE(server->samples() == samplesOf(c.heard)) << "the queued sound is not the chosen tracks'";
        EXPECT_EQ(device->mode(), CdMode::Stopped);
        EXPECT_TRUE(device->heardStretch().finished);
    }
}

TEST_F(CdPlayAheadTest, AChangeAfterTheReaderReadOnPlaysOnFromWhatIsHeard)
{
    ASSERT_TRUE(device->playFrom(packTMSF(1, 0, 0, 0)));
    // The queue holds all of track 1 and the start of track 2; one second has been heard.
    ASSERT_TRUE(server->waitUntilFullOrEnded());
    ASSERT_GT(server->samples().size(), size_t(2) * kTrackSectors * kFramesPerSector);
    server->play(kSecond);
    uint32_t before = 0;
    ASSERT_TRUE(device->position(before));

    ASSERT_TRUE(device->setPlayAhead(ahead(1, CdStretch { 3, 0, -1 })));
    uint32_t after = 0;
    ASSERT_TRUE(device->position(after));
    EXPECT_EQ(after, before) << "the position moved when the queue was dropped";
    ASSERT_TRUE(device->setPlayAhead(ahead(1, CdStretch { 3, 0, -1 }))); // the same again changes nothing
    hear(10 * kSecond);
    // Track 1 from the sector heard, then track 3: nothing of track 2 is queued.
    const int64_t heardFrames = int64_t(kSecond / kFramesPerSector) * kFramesPerSector;
    const std::vector<int16_t> expected
        = samplesOf({ { 1, heardFrames, int64_t(kTrackSectors) * kFramesPerSector - heardFrames }, { 3 } });
    const std::vector<int16_t> queued = server->samples();
    ASSERT_EQ(queued.size(), expected.size());
    EXPECT_TRUE(queued == expected);
}

TEST_F(CdPlayAheadTest, APlayAheadForAnotherStretchOrTrackIsRefused)
{
    EXPECT_FALSE(device->setPlayAhead(CdPlayAhead { 1, 1, -1, std::nullopt })) << "nothing plays";
    ASSERT_TRUE(device->playFrom(packTMSF(2, 0, 0, 0)));
    const uint64_t serial = device->heardStretch().serial;
    EXPECT_FALSE(device->setPlayAhead(CdPlayAhead { serial + 1, 2, -1, std::nullopt })) << "another stretch";
    EXPECT_FALSE(device->setPlayAhead(CdPlayAhead { serial, 1, -1, std::nullopt })) << "another track";
    EXPECT_FALSE(device->setPlayAhead(CdPlayAhead { serial, 2, -1, CdStretch { 9, 0, -1 } })) << "no such track";
    // A seek ends the chain: the old serial is no longer heard.
    ASSERT_TRUE(device->playFrom(packTMSF(3, 0, 0, 0)));
    EXPECT_NE(device->heardStretch().serial, serial);
    EXPECT_FALSE(device->setPlayAhead(CdPlayAhead { serial, 2, -1, std::nullopt }));
}

} // namespace
