// The sound server goes away while a disc plays, and comes back: the disc plays on silently with
// its time running and says so once, and the sound returns by itself with the server. The test
// runs a sound server of its own, since stopping the shared one would disturb other tests.
#include "cd_test_images.h"

#include "platform/cd_device.h"
#include "private_sound_server.h"
#include "sound_monitor.h"

#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>
#include <cmath>
#include <gtest/gtest.h>
#include <vector>

namespace {

uint32_t positionOf(CdDevice &device)
{
    uint32_t p = 0;
    EXPECT_TRUE(device.position(p));
    return p;
}

int64_t framesOf(uint32_t tmsf)
{
    return (int64_t(tmsfMinutes(tmsf)) * 60 + tmsfSeconds(tmsf)) * 75 + tmsfFrames(tmsf);
}

constexpr double kAudible = 1000; // the tone's level is about 11600

TEST(CdSoundServerLoss, PlaysOnSilentlyAndTheSoundReturnsWithTheServer)
{
    if (qEnvironmentVariableIsEmpty("VADREL_TEST_PULSE"))
        GTEST_SKIP() << "needs the private sound server (VADREL_TEST_PULSE)";
    if (QStandardPaths::findExecutable(QStringLiteral("pulseaudio")).isEmpty())
        GTEST_SKIP() << "needs the pulseaudio program";
    PrivateSoundServer server;
    ASSERT_TRUE(server.start());
    const PulseServerOverride useIt(server.address());

    TestImages images;
    const QString cue = images.write(QStringLiteral("disc"), { ImageTrack::tone(60, 440) });
    auto device = createDeviceForImage(cue);
    ASSERT_TRUE(device->open());
    ASSERT_TRUE(device->play());
    ASSERT_EQ(device->lastError(), cdeNone);
    EXPECT_GT(server.level(0.3), kAudible);

    server.stop();
    QString notice;
    QElapsedTimer waited;
    waited.start();
    while (notice.isEmpty() && waited.elapsed() < 3000) {
        EXPECT_EQ(device->mode(), CdMode::Playing);
        notice = device->takeNotice();
        QThread::msleep(50);
    }
    EXPECT_EQ(notice, QStringLiteral("The sound server went away; the CD goes on without sound."));
    EXPECT_TRUE(device->takeNotice().isEmpty()) << "the notice comes once";
    const int64_t before = framesOf(positionOf(*device));
    QThread::msleep(400);
    EXPECT_GT(framesOf(positionOf(*device)), before + 15) << "the time runs on without sound";

    // Back within the first retry: the polls find the server there and the sound returns.
    ASSERT_TRUE(server.start());
    bool heard = false;
    waited.restart();
    while (!heard && waited.elapsed() < 8000) {
        EXPECT_EQ(device->mode(), CdMode::Playing);
        heard = server.level(0.2) > kAudible;
    }
    EXPECT_TRUE(heard) << "the sound did not come back with the server";
    device->close();
}

} // namespace
