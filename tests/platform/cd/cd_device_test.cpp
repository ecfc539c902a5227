// The CD device over generated disc images with a virtual clock: table of contents, media
// identity, modes, seeking and playing through to the end.
#include "cd_test_images.h"

#include "platform/cd_device.h"
#include "platform/null_audio_output.h"
#include "platform/testing/image_cd_device.h"
#include "platform/testing/virtual_clock.h"

#include <gtest/gtest.h>

namespace {

struct Tmsf
{
    unsigned track, minutes, seconds, frames;
    bool operator==(const Tmsf &) const = default;
};

std::ostream &operator<<(std::ostream &out, const Tmsf &p)
{
    return out << p.track << ' ' << p.minutes << ':' << p.seconds << '.' << p.frames;
}

Tmsf unpack(uint32_t p)
{
    return { tmsfTrack(p), tmsfMinutes(p), tmsfSeconds(p), tmsfFrames(p) };
}

class CdDeviceTest : public ::testing::Test
{
protected:
    // Opens a device on one image as drive D.
    void openImage(const QList<ImageTrack> &tracks)
    {
        const QString cue = m_images.write(QStringLiteral("disc"), tracks);
        m_device = createImageCdDevice({ cue }, m_clock);
        m_device->configure(QStringLiteral("D:"));
        ASSERT_TRUE(m_device->open()) << m_device->errorText(m_device->lastError()).toStdString();
    }

    Tmsf position()
    {
        uint32_t p = 0;
        EXPECT_TRUE(m_device->position(p)) << m_device->errorText(m_device->lastError()).toStdString();
        return unpack(p);
    }

    TestImages m_images;
    std::shared_ptr<VirtualClock> m_clock = std::make_shared<VirtualClock>();
    std::unique_ptr<CdDevice> m_device;
};

// Three audio tracks of 3, 4 and 5 seconds.
QList<ImageTrack> threeTracks()
{
    return { ImageTrack::tone(3, 440), ImageTrack::tone(4, 660), ImageTrack::tone(5, 880) };
}

TEST_F(CdDeviceTest, TableOfContentsInBothTimeFormats)
{
    openImage(threeTracks());
    int count = 0;
    ASSERT_TRUE(m_device->trackCount(count));
    EXPECT_EQ(count, 3);

    m_device->setTimeFormat(CdTimeFormat::MSF);
    const uint32_t starts[] = { packMSF(0, 2, 0), packMSF(0, 5, 0), packMSF(0, 9, 0) };
    // The last track is reported one frame short of the lead-out.
    const uint32_t lengths[] = { packMSF(0, 3, 0), packMSF(0, 4, 0), packMSF(0, 4, 74) };
    for (int t = 1; t <= 3; ++t) {
        uint32_t start = 0, length = 0;
        ASSERT_TRUE(m_device->trackPosition(t, start));
        ASSERT_TRUE(m_device->trackLength(t, length));
        EXPECT_EQ(start, starts[t - 1]) << "track " << t;
        EXPECT_EQ(length, lengths[t - 1]) << "track " << t;
        EXPECT_EQ(m_device->trackIsAudio(t), std::optional<bool>(true));
    }
    uint32_t p = 0;
    ASSERT_TRUE(m_device->position(p));
    EXPECT_EQ(p, packMSF(0, 2, 0));

    m_device->setTimeFormat(CdTimeFormat::TMSF);
    uint32_t start = 0, length = 0;
    ASSERT_TRUE(m_device->trackPosition(2, start));
    EXPECT_EQ(start, packTMSF(2, 0, 0, 0));
    ASSERT_TRUE(m_device->trackLength(3, length));
    EXPECT_EQ(length, packMSF(0, 4, 74)); // lengths stay MSF
    EXPECT_EQ(position(), (Tmsf { 1, 0, 0, 0 }));

    EXPECT_FALSE(m_device->trackPosition(4, start));
    EXPECT_EQ(m_device->lastError(), cdeBadTrack);
    EXPECT_FALSE(m_device->errorText(cdeBadTrack).isEmpty());
    EXPECT_EQ(m_device->trackIsAudio(0), std::nullopt);
}

// Identity: sum of minutes << 16 | seconds << 8 | frames of each track's absolute address; with
// fewer than three tracks plus track 1's frames and the disc's length in frames.
TEST_F(CdDeviceTest, MediaIdentity)
{
    const struct
    {
        const char *name;
        QList<ImageTrack> tracks;
        const char *identity;
    } cases[] = {
        // 00:02:00 + 00:05:00 + 00:09:00 = 0x200 + 0x500 + 0x900
        { "three tracks", threeTracks(), "4096" },
        // 0x200 + 0 + 225 frames
        { "one track", { ImageTrack::tone(3, 440) }, "737" },
        // 0x200 + 0x500 + 0 + 525 frames
        { "two tracks", { ImageTrack::tone(3, 440), ImageTrack::silence(4) }, "2317" },
        // frames count too: 0x200 + 0x30A (00:03:10) + 0x414 (00:04:20)
        { "odd frames",
            { ImageTrack::tone(1, 440).withSectors(85), ImageTrack::tone(1, 440).withSectors(85),
                ImageTrack::silence(1) },
            "2334" },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        openImage(c.tracks);
        QString identity;
        ASSERT_TRUE(m_device->mediaIdentity(identity));
        EXPECT_EQ(identity.toStdString(), c.identity);
    }
}

TEST_F(CdDeviceTest, DataAndHybridDiscs)
{
    openImage({ ImageTrack::data(4), ImageTrack::tone(3, 440), ImageTrack::tone(3, 880) });
    EXPECT_EQ(m_device->trackIsAudio(1), std::optional<bool>(false));
    EXPECT_EQ(m_device->trackIsAudio(2), std::optional<bool>(true));
    // Playing from the data track skips to the first audio track.
    ASSERT_TRUE(m_device->play());
    m_clock->advanceMs(500);
    EXPECT_EQ(position(), (Tmsf { 2, 0, 0, 37 }));
    ASSERT_TRUE(m_device->stop());

    openImage({ ImageTrack::data(4) });
    EXPECT_EQ(m_device->trackIsAudio(1), std::optional<bool>(false));
    EXPECT_EQ(m_device->mode(), CdMode::Stopped);
    EXPECT_FALSE(m_device->play());
    EXPECT_EQ(m_device->lastError(), cdeNoAudio);
    EXPECT_EQ(m_device->mode(), CdMode::Stopped);
}

TEST_F(CdDeviceTest, PlayPauseResumeAndEndOfDisc)
{
    openImage(threeTracks());
    EXPECT_EQ(m_device->mode(), CdMode::Stopped);
    EXPECT_EQ(m_device->mediaPresent(), std::optional<bool>(true));

    ASSERT_TRUE(m_device->play());
    EXPECT_EQ(m_device->mode(), CdMode::Playing);
    m_clock->advanceMs(1000);
    EXPECT_EQ(position(), (Tmsf { 1, 0, 1, 0 }));

    // A paused disc is stopped with its position inside the track.
    ASSERT_TRUE(m_device->pause());
    EXPECT_EQ(m_device->mode(), CdMode::Stopped);
    m_clock->advanceMs(5000);
    EXPECT_EQ(position(), (Tmsf { 1, 0, 1, 0 }));

    ASSERT_TRUE(m_device->play());
    m_clock->advanceMs(2500); // 3.5 s in: track 2, 0.5 s
    EXPECT_EQ(position(), (Tmsf { 2, 0, 0, 37 }));
    EXPECT_EQ(m_device->mode(), CdMode::Playing);

    // Past the lead-out: stopped at the last track's reported length.
    m_clock->advanceMs(20'000);
    EXPECT_EQ(m_device->mode(), CdMode::Stopped);
    EXPECT_EQ(position(), (Tmsf { 3, 0, 4, 74 }));
}

TEST_F(CdDeviceTest, Seeking)
{
    openImage(threeTracks());
    // Seeking stands still at the target, also when given past the end of a track.
    const struct
    {
        uint32_t target;
        Tmsf expected;
    } tmsfCases[] = {
        { packTMSF(2, 0, 1, 20), { 2, 0, 1, 20 } },
        { packTMSF(1, 0, 5, 0), { 2, 0, 2, 0 } }, // 5 s into a 3-second track
        { packTMSF(3, 9, 0, 0), { 3, 0, 4, 74 } }, // beyond the disc: its last frame
        { packTMSF(1, 0, 0, 20), { 1, 0, 0, 20 } },
    };
    for (const auto &c : tmsfCases) {
        ASSERT_TRUE(m_device->seek(c.target));
        EXPECT_EQ(m_device->mode(), CdMode::Stopped);
        EXPECT_EQ(position(), c.expected);
    }
    EXPECT_FALSE(m_device->seek(packTMSF(0, 0, 0, 0)));
    EXPECT_EQ(m_device->lastError(), cdeBadTrack);
    EXPECT_FALSE(m_device->seek(packTMSF(4, 0, 0, 0)));

    // MSF targets are absolute, the lead-in included.
    m_device->setTimeFormat(CdTimeFormat::MSF);
    ASSERT_TRUE(m_device->seek(packMSF(0, 6, 0)));
    m_device->setTimeFormat(CdTimeFormat::TMSF);
    EXPECT_EQ(position(), (Tmsf { 2, 0, 1, 0 }));

    // Seek while playing stops; play from goes on playing.
    ASSERT_TRUE(m_device->play());
    m_clock->advanceMs(500);
    ASSERT_TRUE(m_device->seekAndWait(packTMSF(3, 0, 1, 0)));
    EXPECT_EQ(m_device->mode(), CdMode::Stopped);
    ASSERT_TRUE(m_device->playFrom(packTMSF(1, 0, 2, 0)));
    m_clock->advanceMs(1000);
    EXPECT_EQ(m_device->mode(), CdMode::Playing);
    EXPECT_EQ(position(), (Tmsf { 2, 0, 0, 0 }));
    ASSERT_TRUE(m_device->rewind());
    EXPECT_EQ(m_device->mode(), CdMode::Stopped);
    EXPECT_EQ(position(), (Tmsf { 1, 0, 0, 0 }));
}

TEST_F(CdDeviceTest, ImageDoorTakesTheMediumOut)
{
    openImage(threeTracks());
    ASSERT_TRUE(m_device->play());
    ASSERT_TRUE(m_device->setDoorOpen(true));
    EXPECT_EQ(m_device->mode(), CdMode::Open);
    EXPECT_EQ(m_device->mediaPresent(), std::optional<bool>(false));
    int count = 0;
    EXPECT_FALSE(m_device->trackCount(count));
    EXPECT_EQ(m_device->lastError(), cdeNoMedia);
    EXPECT_FALSE(m_device->play());

    ASSERT_TRUE(m_device->setDoorOpen(false));
    EXPECT_EQ(m_device->mode(), CdMode::Stopped);
    EXPECT_EQ(position(), (Tmsf { 1, 0, 0, 0 }));
}

TEST_F(CdDeviceTest, BigSparseDiscOf99Tracks)
{
    // 99 tracks over 79 minutes, all silence: the BIN file is a hole of about 800 MB.
    QList<ImageTrack> tracks;
    for (int i = 0; i < 99; ++i)
        tracks << ImageTrack::silence(1).withSectors(4 * 60 * 75 * 79 / 99 / 4);
    openImage(tracks);
    int count = 0;
    ASSERT_TRUE(m_device->trackCount(count));
    EXPECT_EQ(count, 99);
    ASSERT_TRUE(m_device->seek(packTMSF(99, 0, 30, 0)));
    EXPECT_EQ(position(), (Tmsf { 99, 0, 30, 0 }));
    ASSERT_TRUE(m_device->play());
    m_clock->advanceMs(10'000);
    EXPECT_EQ(position(), (Tmsf { 99, 0, 40, 0 }));
}

TEST_F(CdDeviceTest, WithoutSoundTheDisplayStillRuns)
{
    const QString cue = m_images.write(QStringLiteral("disc"), threeTracks());
    m_device = createImageCdDevice(
        { cue }, m_clock, std::make_unique<NullAudioOutput>(m_clock, QStringLiteral("There is no audio output.")));
    m_device->configure(QStringLiteral("D:"));
    ASSERT_TRUE(m_device->open());
    ASSERT_TRUE(m_device->play());
    EXPECT_EQ(m_device->lastError(), cdeNoAudioOutput);
    EXPECT_TRUE(m_device->errorText(cdeNoAudioOutput).contains(QLatin1String("no audio output")));
    m_clock->advanceMs(2000);
    EXPECT_EQ(position(), (Tmsf { 1, 0, 2, 0 }));
}

TEST_F(CdDeviceTest, ChannelsAndClose)
{
    openImage(threeTracks());
    EXPECT_TRUE(m_device->setChannelEnabled(CdChannel::Left, false));
    EXPECT_TRUE(m_device->setChannelEnabled(CdChannel::Left, true));
    ASSERT_TRUE(m_device->play());
    m_device->close();
    EXPECT_FALSE(m_device->isOpen());
    EXPECT_EQ(m_device->mode(), CdMode::NotReady);
    uint32_t p;
    EXPECT_FALSE(m_device->position(p));
    EXPECT_EQ(m_device->lastError(), cdeNotOpen);
}

} // namespace
