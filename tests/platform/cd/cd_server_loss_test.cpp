// The sound server goes away while a disc plays, and comes back: the disc plays on silently with
// its time running and says so once, and the sound returns by itself with the server. The test
// runs a sound server of its own, since stopping the shared one would disturb other tests.
#include "cd_test_images.h"

#include "platform/cd_device.h"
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

class PrivateSoundServer
{
public:
    PrivateSoundServer()
        : m_socket(m_dir.filePath(QStringLiteral("native")))
    { }
    ~PrivateSoundServer() { stop(); }

    QString address() const { return QStringLiteral("unix:") + m_socket; }

    bool start()
    {
        QFile::remove(m_socket);
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("PULSE_RUNTIME_PATH"), m_dir.filePath(QStringLiteral("runtime")));
        environment.insert(QStringLiteral("PULSE_STATE_PATH"), m_dir.filePath(QStringLiteral("state")));
        m_process.setProcessEnvironment(environment);
        m_process.start(QStringLiteral("pulseaudio"),
            { QStringLiteral("-n"), QStringLiteral("--daemonize=no"), QStringLiteral("--exit-idle-time=-1"),
                QStringLiteral("--use-pid-file=no"),
                QStringLiteral("--log-target=file:%1").arg(m_dir.filePath(QStringLiteral("pulse.log"))),
                QStringLiteral("-L"),
                QStringLiteral("module-native-protocol-unix socket=%1 auth-anonymous=1").arg(m_socket),
                QStringLiteral("-L"), QStringLiteral("module-null-sink sink_name=lost") });
        if (!m_process.waitForStarted(5000))
            return false;
        QElapsedTimer waited;
        waited.start();
        while (!QFile::exists(m_socket) && waited.elapsed() < 5000)
            QThread::msleep(20);
        return QFile::exists(m_socket);
    }

    void stop()
    {
        if (m_process.state() == QProcess::NotRunning)
            return;
        m_process.kill();
        m_process.waitForFinished(5000);
    }

    // The level of what the server's sink plays over the next `seconds`.
    double level(double seconds) const
    {
        int error = 0;
        const QByteArray server = address().toUtf8();
        pa_simple *rec = openMonitor(server.constData(), "lost.monitor", error);
        if (!rec)
            return -1;
        std::vector<int16_t> samples(size_t(seconds * 44100) * 2);
        const bool read = pa_simple_read(rec, samples.data(), samples.size() * 2, &error) == 0;
        pa_simple_free(rec);
        if (!read)
            return -1;
        double sum = 0;
        for (int16_t v : samples)
            sum += double(v) * v;
        return std::sqrt(sum / double(samples.size()));
    }

private:
    QTemporaryDir m_dir;
    QString m_socket;
    QProcess m_process;
};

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
