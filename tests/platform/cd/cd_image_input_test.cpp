// Disc images that are missing, malformed or change while in use: clear errors, no crash, no
// hang, and polling goes on.
#include "cd_test_images.h"

#include "platform/cd_device.h"
#include "platform/testing/image_cd_device.h"
#include "platform/testing/virtual_clock.h"

#include <QFile>
#include <gtest/gtest.h>

namespace {

// Opens CD devices on images that are unusable, missing or changed underfoot, and checks the error
// code, the message and the mode that result. Tests that need an image write it into the fixture's
// folder, which the device then reads by path. Playing time comes from the virtual clock that
// fixture and device share, so a test advances it instead of sleeping. After a change on disk the
// tests poll mode() first and look at position, notice or track count afterwards.
class CdImageInputTest : public ::testing::Test
{
protected:
    // Returns the device configured but not opened, so that a test can check open() itself,
    // including its failure.
    std::unique_ptr<CdDevice> deviceFor(const QString &image)
    {
        auto device = createImageCdDevice({ image }, m_clock);
        device->configure(QStringLiteral("D:"));
        return device;
    }

    TestImages m_images;
    std::shared_ptr<VirtualClock> m_clock = std::make_shared<VirtualClock>();
};

TEST_F(CdImageInputTest, UnusableImagesFailToOpenWithTheirReason)
{
    const QString good = m_images.write(QStringLiteral("good"), { ImageTrack::tone(2, 440) });
    // The cut is made on a copy, because good.bin must stay whole for the check after the loop.
    QFile::copy(m_images.path(QStringLiteral("good.bin")), m_images.path(QStringLiteral("short.bin")));
    // Ten raw sectors of 2352 bytes remain, while short.cue starts track 2 at 00:01:00, which is
    // sector 75 and lies past the end of the file.
    QFile(m_images.path(QStringLiteral("short.bin"))).resize(2352 * 10);
    const struct
    {
        const char *name;
        QString path;
        const char *says;
    } cases[] = {
        { "missing file", m_images.path(QStringLiteral("nothing.cue")), "does not exist" },
        { "garbage cue sheet", m_images.writeText(QStringLiteral("garbage.cue"), "\x01\x02 this is no cue sheet\n"),
            "" },
        { "empty cue sheet", m_images.writeText(QStringLiteral("empty.cue"), ""), "" },
        { "cue naming a missing bin",
            m_images.writeText(
                QStringLiteral("nobin.cue"), "FILE \"absent.bin\" BINARY\n  TRACK 01 AUDIO\n    INDEX 01 00:00:00\n"),
            "" },
        { "bin shorter than the cue sheet",
            m_images.writeText(QStringLiteral("short.cue"),
                "FILE \"short.bin\" BINARY\n  TRACK 01 AUDIO\n    INDEX 01 00:00:00\n"
                "  TRACK 02 AUDIO\n    INDEX 01 00:01:00\n"),
            "" },
        { "a folder", m_images.path(QString()), "cannot be read" },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        auto device = deviceFor(c.path);
        EXPECT_FALSE(device->open());
        EXPECT_EQ(device->lastError(), cdeBadImage);
        const QString text = device->errorText(device->lastError());
        // The message must name the image, so that the user can tell which file is meant.
        EXPECT_TRUE(text.contains(c.path)) << text.toStdString();
        EXPECT_TRUE(text.contains(QLatin1String(c.says))) << text.toStdString();
        EXPECT_EQ(device->mode(), CdMode::NotReady);
    }
    // The counter-check: the same fixture opens a sound image, so the failures above come from the
    // images.
    EXPECT_TRUE(deviceFor(good)->open());
}

TEST_F(CdImageInputTest, NoDriveForTheLetter)
{
    auto device = createImageCdDevice({}, m_clock);
    device->configure(QStringLiteral(" :"));
    EXPECT_FALSE(device->open());
    EXPECT_EQ(device->lastError(), cdeNoDrive);
    // The same device is configured again without being rebuilt; its message must name the new
    // letter.
    device->configure(QStringLiteral("Q:"));
    EXPECT_FALSE(device->open());
    EXPECT_TRUE(device->errorText(cdeNoDrive).contains(QLatin1String("Q:")));
}

TEST_F(CdImageInputTest, ImageVanishingWhilePlayingTakesTheMediumOut)
{
    const QString cue = m_images.write(QStringLiteral("disc"), { ImageTrack::tone(3, 440), ImageTrack::tone(3, 880) });
    auto device = deviceFor(cue);
    ASSERT_TRUE(device->open());
    ASSERT_TRUE(device->play());
    m_clock->advanceMs(500);

    // Both files go while track 1 plays, half a second in; the next mode() call has to find that
    // out by itself.
    QFile::remove(m_images.path(QStringLiteral("disc.bin")));
    QFile::remove(cue);
    EXPECT_EQ(device->mode(), CdMode::Open);
    EXPECT_EQ(device->mediaPresent(), std::optional<bool>(false));
    EXPECT_TRUE(device->takeNotice().contains(QLatin1String("no longer there")));
    uint32_t p;
    EXPECT_FALSE(device->position(p));
    EXPECT_EQ(device->lastError(), cdeNoMedia);
    EXPECT_TRUE(device->errorText(cdeNoMedia).contains(cue));
    // Further polls must keep reporting the missing medium rather than fail or fall back to
    // another mode.
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(device->mode(), CdMode::Open);

    // The image comes back: the medium is in again.
    m_images.write(QStringLiteral("disc"), { ImageTrack::tone(2, 440) });
    // No second open() is needed, and playback does not resume by itself. The new image has one
    // track where the old had two, so the count below shows that its contents were read afresh.
    EXPECT_EQ(device->mode(), CdMode::Stopped);
    int count = 0;
    ASSERT_TRUE(device->trackCount(count));
    EXPECT_EQ(count, 1);
}

TEST_F(CdImageInputTest, TruncatedDataWhilePlayingEndsInSilenceNotAHang)
{
    const QString cue = m_images.write(QStringLiteral("disc"), { ImageTrack::tone(20, 440) });
    auto device = deviceFor(cue);
    ASSERT_TRUE(device->open());
    // Cut the data after 5 seconds: the cue sheet stays as it was, the signature of the cue
    // file does not change.
    QFile(m_images.path(QStringLiteral("disc.bin"))).resize(qint64(2352) * 75 * 5);
    ASSERT_TRUE(device->play());
    // Forty steps of one second are twice the length of the 20-second track, so a device that
    // never stops fails the check below instead of looping forever.
    for (int i = 0; i < 40 && device->mode() == CdMode::Playing; ++i)
        m_clock->advanceMs(1000);
    EXPECT_EQ(device->mode(), CdMode::Stopped);
    uint32_t p = 0;
    ASSERT_TRUE(device->position(p));
    EXPECT_EQ(tmsfTrack(p), 1u);
}

TEST_F(CdImageInputTest, CdrdaoTableOfContents)
{
    m_images.write(QStringLiteral("data"), { ImageTrack::tone(6, 440) });
    const QString toc = m_images.writeText(QStringLiteral("disc.toc"),
        "CD_DA\n"
        "TRACK AUDIO\nFILE \"data.bin\" 0 00:02:00\n"
        "TRACK AUDIO\nFILE \"data.bin\" 00:02:00 00:04:00\n");
    auto device = deviceFor(toc);
    ASSERT_TRUE(device->open()) << device->errorText(device->lastError()).toStdString();
    int count = 0;
    ASSERT_TRUE(device->trackCount(count));
    EXPECT_EQ(count, 2);
    device->setTimeFormat(CdTimeFormat::MSF);
    uint32_t start = 0;
    ASSERT_TRUE(device->trackPosition(2, start));
    // Track 2 begins 2 seconds into the audio, and MSF addresses count the 2-second lead-in before
    // track 1 as well: 2 + 2 = 4 seconds.
    EXPECT_EQ(start, packMSF(0, 4, 0));
}

} // namespace
