// One player per user: later launches hand their command to the running player and exit with 1;
// the running player ends in order on SIGTERM and leaves its settings file.
#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSignalSpy>
#include <csignal>

#include "app/command_line.h"
#include "platform/single_instance.h"
#include "settings/settings_layout.h"
#include "temp_home.h"

namespace {

QProcess *startPlayer(QObject *parent, const QStringList &arguments)
{
    auto *p = new QProcess(parent);
    p->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    p->start(QStringLiteral(VADREL_EXECUTABLE), arguments);
    return p;
}

} // namespace

TEST(SingleInstance, ALaterLaunchForwardsItsCommandAndExitsWithOne)
{
    TempHome home;
    // This test plays the running player: it holds the instance and listens.
    SingleInstance running(InstanceMutexName);
    ASSERT_TRUE(running.acquire());
    ASSERT_TRUE(running.listen());
    QSignalSpy received(&running, &SingleInstance::commandReceived);

    const struct
    {
        QStringList arguments;
        int code;
        int argument;
    } launches[] = {
        { { QStringLiteral("/play"), QStringLiteral("C:\\Music\\Track12.cda") }, rcPlayTrack, 12 },
        { { QStringLiteral("/STOP") }, rcStop, 0 },
        { {}, rcBringForward, 0 },
        { { QStringLiteral("/AUTOPLAY") }, rcNone, 0 },
    };
    for (const auto &launch : launches) {
        received.clear();
        QProcess *later = startPlayer(nullptr, launch.arguments);
        while (received.isEmpty() && later->state() != QProcess::NotRunning)
            received.wait(100);
        // The spy's event loop may already have seen the process end.
        ASSERT_TRUE(later->state() == QProcess::NotRunning || later->waitForFinished(30000));
        EXPECT_EQ(later->exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(later->exitCode(), 1);
        if (received.isEmpty())
            received.wait(1000);
        ASSERT_EQ(received.size(), 1) << qPrintable(launch.arguments.join(QLatin1Char(' ')));
        EXPECT_EQ(received.at(0).at(0).toInt(), launch.code);
        EXPECT_EQ(received.at(0).at(1).toInt(), launch.argument);
        delete later;
    }
}

TEST(SingleInstance, RunningPlayerCarriesOnAndEndsInOrderOnSigterm)
{
    TempHome home;
    QProcess player;
    player.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    // The demo disc stands in for a drive, so that no "cannot open the drive" dialog waits.
    player.start(QStringLiteral(VADREL_EXECUTABLE),
        { QStringLiteral("--disc-image"), QStringLiteral(VADREL_BINARY_DIR "/demo/demo.cue") });
    ASSERT_TRUE(player.waitForStarted());

    // Wait until the player answers on its socket, then send it a command from a second launch.
    QElapsedTimer clock;
    clock.start();
    while (!QFile::exists(SingleInstance::socketPath(InstanceMutexName)) && clock.elapsed() < 10000)
        QThread::msleep(20);
    QProcess stop;
    stop.start(QStringLiteral(VADREL_EXECUTABLE), { QStringLiteral("/STOP") });
    ASSERT_TRUE(stop.waitForFinished(30000));
    EXPECT_EQ(stop.exitCode(), 1);
    EXPECT_LT(clock.elapsed(), 10000);
    EXPECT_EQ(player.state(), QProcess::Running);

    ::kill(pid_t(player.processId()), SIGTERM);
    ASSERT_TRUE(player.waitForFinished(10000));
    EXPECT_EQ(player.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(player.exitCode(), 0);

    QFile cfg(home.configDir() + QStringLiteral("/vadrel/vadrel.cfg"));
    ASSERT_TRUE(cfg.open(QIODevice::ReadOnly));
    const QByteArray saved = cfg.readAll();
    ASSERT_EQ(saved.size(), 3060);
    const TSettings back = overlaySettings(TSettings {}, saved);
    EXPECT_EQ(back.VisPluginsDir.text(), home.dataDir() + QStringLiteral("/vadrel/plugins"));
    // A first run saves the defaults, and what the run itself settled: the drive it found (the
    // demo disc's letter D) and where the CDDB window, which looked the unknown disc up, stood.
    EXPECT_EQ(back.DriveLetter, 'D');
    TSettings settled = back;
    settled.DriveLetter = TSettings {}.DriveLetter;
    settled.VisPluginsDir = TSettings {}.VisPluginsDir;
    settled.CDDBWindowPos = TSettings {}.CDDBWindowPos;
    settled.CDDBWindowWidth = TSettings {}.CDDBWindowWidth;
    EXPECT_TRUE(settled == TSettings {});

    // The instance is free again.
    SingleInstance next(InstanceMutexName);
    EXPECT_TRUE(next.acquire());
}

TEST(SingleInstance, NoDriveShowsItsDialogAndStillEndsOnSigterm)
{
    TempHome home;
    QProcess player;
    player.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    // No drive and no image: the start-up reports that the drive cannot be opened, in a dialog.
    player.start(QStringLiteral(VADREL_EXECUTABLE), QStringList());
    ASSERT_TRUE(player.waitForStarted());
    QElapsedTimer clock;
    clock.start();
    while (!QFile::exists(SingleInstance::socketPath(InstanceMutexName)) && clock.elapsed() < 10000)
        QThread::msleep(20);
    QThread::msleep(300);
    EXPECT_EQ(player.state(), QProcess::Running);

    ::kill(pid_t(player.processId()), SIGTERM);
    ASSERT_TRUE(player.waitForFinished(10000));
    EXPECT_EQ(player.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(player.exitCode(), 0);
    EXPECT_EQ(QFileInfo(home.configDir() + QStringLiteral("/vadrel/vadrel.cfg")).size(), 3060);
}
