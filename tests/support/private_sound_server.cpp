// A private sound server for one test.
#include "private_sound_server.h"

#include "sound_monitor.h"

#include <QElapsedTimer>
#include <QFile>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QThread>
#include <cmath>
#include <vector>

// m_socket is built from m_dir, which works because the header declares m_dir first and members
// are initialised in declaration order. Moving m_dir below m_socket there would use a folder that
// does not exist yet.
PrivateSoundServer::PrivateSoundServer(QString sinkName)
    : m_socket(m_dir.filePath(QStringLiteral("native")))
    , m_sinkName(std::move(sinkName))
{ }

// start() runs pulseaudio and pactl() runs the client of that name, so a machine with just one of
// the two counts as not available.
bool PrivateSoundServer::available()
{
    return !QStandardPaths::findExecutable(QStringLiteral("pulseaudio")).isEmpty()
        && !QStandardPaths::findExecutable(QStringLiteral("pactl")).isEmpty();
}

QByteArray PrivateSoundServer::pactl(const QStringList &arguments) const
{
    QProcess client;
    client.start(QStringLiteral("pactl"), QStringList { QStringLiteral("--server=") + address() } + arguments);
    // A client that cannot start, takes longer than 10 seconds, crashes or exits with a non-zero
    // code ends here with a null array.
    if (!client.waitForFinished(10000) || client.exitStatus() != QProcess::NormalExit || client.exitCode() != 0)
        return {};
    QByteArray out = client.readAllStandardOutput();
    // A command that succeeds without printing may leave a null array, which a caller would take
    // for failure; "" makes it empty but not null.
    if (out.isNull())
        out = "";
    return out;
}

bool PrivateSoundServer::start()
{
    // stop() kills the server, which may leave its socket file behind. The wait below would take
    // that old file for the new server's socket and return too early.
    QFile::remove(m_socket);
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // Runtime and state folders of its own keep this server apart from the files of the user's
    // server.
    environment.insert(QStringLiteral("PULSE_RUNTIME_PATH"), m_dir.filePath(QStringLiteral("runtime")));
    environment.insert(QStringLiteral("PULSE_STATE_PATH"), m_dir.filePath(QStringLiteral("state")));
    m_process.setProcessEnvironment(environment);
    // -n skips the default startup script, so the modules loaded at startup are those named by -L.
    // Without daemonizing, the server stays the direct child that stop() can kill, and an idle
    // time of -1 keeps it up while no client is connected.
    m_process.start(QStringLiteral("pulseaudio"),
        { QStringLiteral("-n"), QStringLiteral("--daemonize=no"), QStringLiteral("--exit-idle-time=-1"),
            QStringLiteral("--use-pid-file=no"),
            QStringLiteral("--log-target=file:%1").arg(m_dir.filePath(QStringLiteral("pulse.log"))),
            QStringLiteral("-L"),
            QStringLiteral("module-native-protocol-unix socket=%1 auth-anonymous=1").arg(m_socket),
            QStringLiteral("-L"), QStringLiteral("module-null-sink sink_name=%1").arg(m_sinkName) });
    if (!m_process.waitForStarted(5000))
        return false;
    // A started process has not necessarily loaded its modules yet, so the socket is polled every
    // 20 ms for up to 5 seconds. After a false result the process may still run until stop() or
    // the destructor ends it.
    QElapsedTimer waited;
    waited.start();
    while (!QFile::exists(m_socket) && waited.elapsed() < 5000)
        QThread::msleep(20);
    return QFile::exists(m_socket);
}

void PrivateSoundServer::stop()
{
    // Makes a second call harmless, such as the destructor's after a test has stopped the server
    // itself.
    if (m_process.state() == QProcess::NotRunning)
        return;
    m_process.kill();
    // Waiting lets the process object reach NotRunning, so that start() can use it again.
    m_process.waitForFinished(5000);
}

double PrivateSoundServer::level(double seconds) const
{
    int error = 0;
    const QByteArray server = address().toUtf8();
    pa_simple *rec
        = openMonitor(server.constData(), (m_sinkName + QStringLiteral(".monitor")).toUtf8().constData(), error);
    if (!rec)
        return -1;
    // Two samples per frame: 0.5 seconds gives 22050 frames, 44100 samples and a read of 88200
    // bytes. The read blocks until that much has been recorded.
    std::vector<int16_t> samples(size_t(seconds * 44100) * 2);
    const bool read = pa_simple_read(rec, samples.data(), samples.size() * 2, &error) == 0;
    pa_simple_free(rec);
    if (!read)
        return -1;
    double sum = 0;
    for (int16_t v : samples)
        sum += double(v) * v;
    // The mean runs over both channels together, in sample units: a sine of amplitude 16000 on
    // both gives about 11314.
    return std::sqrt(sum / double(samples.size()));
}

int PrivateSoundServer::playbackStreamNamed(const QByteArray &mediaName) const
{
    int index = -1;
    for (const QByteArray &line : pactl({ QStringLiteral("list"), QStringLiteral("sink-inputs") }).split('\n')) {
        const QByteArray text = line.trimmed();
        // The header line comes before the properties of its stream, so index holds the stream
        // that a later media.name line belongs to. The prefix is 12 characters long: "Sink Input
        // #7" gives 7.
        if (text.startsWith("Sink Input #"))
            index = text.mid(12).toInt();
        else if (text == "media.name = \"" + mediaName + "\"")
            return index;
    }
    return -1;
}

QList<PlaybackStream> PrivateSoundServer::playbackStreams() const
{
    QList<PlaybackStream> streams;
    const QString text = QString::fromUtf8(pactl({ QStringLiteral("list"), QStringLiteral("sink-inputs") }));
    // Captures the raw number before the first slash: "front-left: 65536 / 100%" gives 65536.
    static const QRegularExpression volume(QStringLiteral("(?:front-left|front-right|mono): (\\d+) /"));
    static const QRegularExpression application(QStringLiteral("application.name = \"([^\"]*)\""));
    for (const QString &block : text.split(QStringLiteral("Sink Input #"), Qt::SkipEmptyParts)) {
        // A piece that does not begin with the stream's number is not a stream. Empty pieces were
        // skipped by the split, so at(0) exists.
        if (!block.at(0).isDigit())
            continue;
        PlaybackStream stream;
        stream.index = block.section(QLatin1Char('\n'), 0, 0).toInt();
        // Cut to the one line after "Volume:", so that numbers further down the block cannot match
        // as channels.
        const QString volumeLine = block.section(QStringLiteral("Volume:"), 1, 1).section(QLatin1Char('\n'), 0, 0);
        for (auto it = volume.globalMatch(volumeLine); it.hasNext();)
            stream.volumes << it.next().captured(1).toInt();
        stream.muted = block.contains(QStringLiteral("Mute: yes"));
        stream.application = application.match(block).captured(1);
        stream.playerCdLine = block.contains(QStringLiteral("vadrel.line = \"compact-disc\""));
        streams << stream;
    }
    return streams;
}

PlaybackStream PrivateSoundServer::playerStream() const
{
    for (const PlaybackStream &stream : playbackStreams())
        if (stream.playerCdLine)
            return stream;
    return {};
}
