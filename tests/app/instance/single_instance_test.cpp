// One player per user: later launches hand their command to the running player and exit with 1;
// the running player ends in order on SIGTERM and leaves its settings file.
#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <csignal>
#include <sys/stat.h>
#include <unistd.h>

#include "app/command_line.h"
#include "platform/runtime_dir.h"
#include "platform/single_instance.h"
#include "settings/settings_layout.h"
#include "temp_home.h"
#include "test_files.h"

namespace {

QProcess *startPlayer(QObject *parent, const QStringList &arguments)
{
    auto *p = new QProcess(parent);
    p->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    p->start(QStringLiteral(VADREL_EXECUTABLE), arguments);
    return p;
}

// Sets an environment variable (or unsets it, for a null value) and puts it back afterwards.
class ScopedEnv
{
public:
    ScopedEnv(const char *name, const QByteArray &value)
        : m_name(name)
        , m_saved(qgetenv(name))
        , m_wasSet(qEnvironmentVariableIsSet(name))
    {
        if (value.isNull())
            qunsetenv(name);
        else
            qputenv(name, value);
    }
    ~ScopedEnv()
    {
        if (m_wasSet)
            qputenv(m_name, m_saved);
        else
            qunsetenv(m_name);
    }

private:
    const char *m_name;
    QByteArray m_saved;
    bool m_wasSet;
};

struct FolderState
{
    bool exists = false;
    bool isLink = false;
    uid_t owner = 0;
    int mode = 0;
};

FolderState stateOf(const QString &path)
{
    struct stat st
    { };
    FolderState f;
    if (::lstat(QFile::encodeName(path).constData(), &st) != 0)
        return f;
    f.exists = true;
    f.isLink = S_ISLNK(st.st_mode);
    f.owner = st.st_uid;
    f.mode = int(st.st_mode & 07777);
    return f;
}

// The fallback folder names of this user in a temporary folder.
QString fallbackDir(const QTemporaryDir &tmp, int index = 1)
{
    const QString base = tmp.path() + QStringLiteral("/vadrel-runtime-%1").arg(::getuid());
    return index == 1 ? base : base + QStringLiteral("-%1").arg(index);
}

void makeFolder(const QString &path, mode_t mode)
{
    ASSERT_EQ(::mkdir(QFile::encodeName(path).constData(), 0700), 0) << qPrintable(path);
    ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), mode), 0) << qPrintable(path);
}

} // namespace

TEST(SingleInstanceFolder, WithoutXdgRuntimeDirAPrivateFolderIsMadeInTheTemporaryFolder)
{
    TempHome home;
    QTemporaryDir tmp;
    ScopedEnv tmpdir("TMPDIR", QFile::encodeName(tmp.path()));
    ScopedEnv runtime("XDG_RUNTIME_DIR", QByteArray());
    const RuntimeDirChoice choice = chooseRuntimeDir();
    EXPECT_EQ(choice.path, fallbackDir(tmp));
    EXPECT_TRUE(choice.passedOver.isEmpty());
    const FolderState made = stateOf(fallbackDir(tmp));
    EXPECT_TRUE(made.exists && !made.isLink);
    EXPECT_EQ(made.owner, ::getuid());
    EXPECT_EQ(made.mode, 0700);
    EXPECT_TRUE(SingleInstance::lockPath(InstanceMutexName).startsWith(fallbackDir(tmp) + QLatin1Char('/')));
    EXPECT_TRUE(SingleInstance::socketPath(InstanceMutexName).startsWith(fallbackDir(tmp) + QLatin1Char('/')));
    // The second time the same folder is found again.
    EXPECT_EQ(chooseRuntimeDir().path, fallbackDir(tmp));
}

// A folder of our name in the shared temporary folder that is not ours alone was perhaps put there
// by someone else: it is left as it is and never used; the next name is taken.
TEST(SingleInstanceFolder, AFolderOthersMayEnterIsNeverUsed)
{
    TempHome home;
    ScopedEnv runtime("XDG_RUNTIME_DIR", QByteArray());
    struct Case
    {
        const char *name;
        std::function<void(const QTemporaryDir &)> prepare;
        bool needsRoot;
    };
    const Case cases[] = {
        { "a folder anybody may write into (0777)", [](const QTemporaryDir &t) { makeFolder(fallbackDir(t), 0777); },
            false },
        { "a folder others may read (0755)", [](const QTemporaryDir &t) { makeFolder(fallbackDir(t), 0755); }, false },
        { "a link to a private folder",
            [](const QTemporaryDir &t) {
                makeFolder(t.filePath(QStringLiteral("elsewhere")), 0700);
                ASSERT_TRUE(QFile::link(t.filePath(QStringLiteral("elsewhere")), fallbackDir(t)));
            },
            false },
        { "a file",
            [](const QTemporaryDir &t) {
                QFile f(fallbackDir(t));
                ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            },
            false },
        { "a private folder of another user",
            [](const QTemporaryDir &t) {
                makeFolder(fallbackDir(t), 0700);
                ASSERT_EQ(::chown(QFile::encodeName(fallbackDir(t)).constData(), 65534, 65534), 0);
            },
            true },
    };
    for (const Case &c : cases) {
        if (c.needsRoot && ::geteuid() != 0)
            continue; // only the superuser can give a folder to another user
        QTemporaryDir tmp;
        ScopedEnv tmpdir("TMPDIR", QFile::encodeName(tmp.path()));
        c.prepare(tmp);
        const FolderState before = stateOf(fallbackDir(tmp));
        const RuntimeDirChoice choice = chooseRuntimeDir();
        EXPECT_EQ(choice.path, fallbackDir(tmp, 2)) << c.name;
        ASSERT_EQ(choice.passedOver.size(), 1) << c.name;
        EXPECT_TRUE(choice.passedOver[0].startsWith(fallbackDir(tmp) + QStringLiteral(": "))) << c.name;
        const FolderState after = stateOf(fallbackDir(tmp));
        EXPECT_EQ(after.mode, before.mode) << c.name << ": the folder is left as it was";
        EXPECT_EQ(after.owner, before.owner) << c.name;
        const FolderState used = stateOf(fallbackDir(tmp, 2));
        EXPECT_EQ(used.owner, ::getuid()) << c.name;
        EXPECT_EQ(used.mode, 0700) << c.name;
        SingleInstance instance(InstanceMutexName);
        ASSERT_TRUE(instance.acquire()) << c.name;
        EXPECT_EQ(instance.passedOver(), choice.passedOver) << c.name;
        EXPECT_TRUE(SingleInstance::lockPath(InstanceMutexName).startsWith(fallbackDir(tmp, 2) + QLatin1Char('/')))
            << c.name;
        EXPECT_FALSE(QFileInfo::exists(fallbackDir(tmp) + QStringLiteral("/Vadrel_Studio_by_Tramsel_Software.lock")))
            << c.name;
    }
}

// A later launch goes through the same names and reaches the player in the folder it took.
TEST(SingleInstanceFolder, ALaterLaunchFindsThePlayerPastAFolderOthersMayEnter)
{
    TempHome home;
    QTemporaryDir tmp;
    ScopedEnv tmpdir("TMPDIR", QFile::encodeName(tmp.path()));
    ScopedEnv runtime("XDG_RUNTIME_DIR", QByteArray());
    makeFolder(fallbackDir(tmp), 0777);
    SingleInstance running(InstanceMutexName);
    ASSERT_TRUE(running.acquire());
    ASSERT_TRUE(running.listen());
    QSignalSpy received(&running, &SingleInstance::commandReceived);
    QProcess later;
    later.setProcessChannelMode(QProcess::ForwardedOutputChannel);
    later.start(QStringLiteral(VADREL_EXECUTABLE), { QStringLiteral("/STOP") });
    while (received.isEmpty() && later.state() != QProcess::NotRunning)
        received.wait(100);
    ASSERT_TRUE(later.state() == QProcess::NotRunning || later.waitForFinished(30000));
    EXPECT_EQ(later.exitCode(), 1);
    if (received.isEmpty())
        received.wait(1000);
    ASSERT_EQ(received.size(), 1);
    EXPECT_EQ(received.at(0).at(0).toInt(), RemoteCommandStop);
    const QString said = QString::fromLocal8Bit(later.readAllStandardError());
    EXPECT_TRUE(said.contains(QStringLiteral("vadrel: not using ") + fallbackDir(tmp))) << qPrintable(said);
}

TEST(SingleInstanceFolder, XdgRuntimeDirIsUsedOnlyWhenItIsOursAlone)
{
    TempHome home;
    struct Case
    {
        const char *name;
        std::function<QString(const QTemporaryDir &)> runtimeDir; // made by the case
        bool used;
        bool needsRoot;
    };
    const Case cases[] = {
        { "ours, mode 0700",
            [](const QTemporaryDir &t) {
                QString d = t.filePath(QStringLiteral("run"));
                makeFolder(d, 0700);
                return d;
            },
            true, false },
        { "ours, mode 0755",
            [](const QTemporaryDir &t) {
                QString d = t.filePath(QStringLiteral("run"));
                makeFolder(d, 0755);
                return d;
            },
            false, false },
        { "missing", [](const QTemporaryDir &t) { return t.filePath(QStringLiteral("gone")); }, false, false },
        { "not an absolute path", [](const QTemporaryDir &) { return QStringLiteral("run"); }, false, false },
        { "another user's",
            [](const QTemporaryDir &t) {
                QString d = t.filePath(QStringLiteral("run"));
                makeFolder(d, 0700);
                EXPECT_EQ(::chown(QFile::encodeName(d).constData(), 65534, 65534), 0);
                return d;
            },
            false, true },
    };
    for (const Case &c : cases) {
        if (c.needsRoot && ::geteuid() != 0)
            continue;
        QTemporaryDir tmp;
        ScopedEnv tmpdir("TMPDIR", QFile::encodeName(tmp.path()));
        const QString dir = c.runtimeDir(tmp);
        ScopedEnv runtime("XDG_RUNTIME_DIR", QFile::encodeName(dir));
        const RuntimeDirChoice choice = chooseRuntimeDir();
        if (c.used) {
            EXPECT_EQ(choice.path, dir) << c.name;
            EXPECT_TRUE(choice.passedOver.isEmpty()) << c.name;
        } else {
            EXPECT_EQ(choice.path, fallbackDir(tmp)) << c.name;
            ASSERT_EQ(choice.passedOver.size(), 1) << c.name;
            EXPECT_TRUE(choice.passedOver[0].startsWith(QStringLiteral("XDG_RUNTIME_DIR ") + dir)) << c.name;
        }
    }
}

// With every name taken there is no lock to be had: that is an error of its own, not another
// player running.
TEST(SingleInstanceFolder, NoPrivateFolderAtAllIsAnError)
{
    TempHome home;
    QTemporaryDir tmp;
    ScopedEnv tmpdir("TMPDIR", QFile::encodeName(tmp.path()));
    ScopedEnv runtime("XDG_RUNTIME_DIR", QByteArray());
    for (int i = 1; i <= 9; ++i)
        makeFolder(fallbackDir(tmp, i), 0777);
    const RuntimeDirChoice choice = chooseRuntimeDir();
    EXPECT_TRUE(choice.path.isEmpty());
    EXPECT_EQ(choice.passedOver.size(), 9);
    EXPECT_FALSE(choice.error.isEmpty());
    SingleInstance instance(InstanceMutexName);
    EXPECT_FALSE(instance.acquire());
    EXPECT_EQ(instance.errorString(), choice.error);
    EXPECT_TRUE(SingleInstance::lockPath(InstanceMutexName).isEmpty());
    EXPECT_FALSE(SingleInstance::sendCommand(InstanceMutexName, RemoteCommandStop, 0, 100));
    // While another player holds the lock, there is no error.
    QTemporaryDir free;
    ScopedEnv freeTmp("TMPDIR", QFile::encodeName(free.path()));
    SingleInstance first(InstanceMutexName);
    ASSERT_TRUE(first.acquire());
    SingleInstance second(InstanceMutexName);
    EXPECT_FALSE(second.acquire());
    EXPECT_TRUE(second.errorString().isEmpty());
}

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
        { { QStringLiteral("/play"), QStringLiteral("C:\\Music\\Track12.cda") }, RemoteCommandPlayTrack, 12 },
        { { QStringLiteral("/STOP") }, RemoteCommandStop, 0 },
        { {}, RemoteCommandBringForward, 0 },
        { { QStringLiteral("/AUTOPLAY") }, RemoteCommandNone, 0 },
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

    const QByteArray saved = readFile(home.configDir() + QStringLiteral("/vadrel/vadrel.cfg"));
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
