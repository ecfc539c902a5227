// The single-instance lock and the socket that carries later launches' commands.
#include "platform/single_instance.h"

#include <QDeadlineTimer>
#include <QLocalServer>
#include <QLocalSocket>
#include <QThread>
#include <QTimer>
#include <QtEndian>

#include "platform/runtime_dir.h"

namespace {

// A command on the wire: magic, code, argument, each 32-bit little-endian.
constexpr quint32 kMagic = 0x4C524456; // "VDRL"
constexpr int kMessageSize = 12;

// Makes a name fit for one path component: "my player/1" becomes "my_player_1". Different names
// can meet in one result, as "a b" and "a_b" do, and would then share lock and socket.
QString fileNameFor(const QString &name)
{
    QString safe;
    for (const QChar c : name)
        safe += (c.isLetterOrNumber() || c == QLatin1Char('-')) ? c : QLatin1Char('_');
    return safe;
}

} // namespace

SingleInstance::SingleInstance(const QString &name, QObject *parent)
    : QObject(parent)
    , m_name(name)
{ }

SingleInstance::~SingleInstance()
{
    release();
}

QString SingleInstance::lockPath(const QString &name)
{
    const QString dir = chooseRuntimeDir().path;
    return dir.isEmpty() ? QString() : dir + QLatin1Char('/') + fileNameFor(name) + QStringLiteral(".lock");
}

// Must give the same path as the one listen() builds, or later launches will not find the running
// instance. Choosing the folder may also create it.
QString SingleInstance::socketPath(const QString &name)
{
    const QString dir = chooseRuntimeDir().path;
    return dir.isEmpty() ? QString() : dir + QLatin1Char('/') + fileNameFor(name) + QStringLiteral(".socket");
}

// False with an empty m_error means that another instance holds the lock; with a text, that the
// folder or the lock file could not be had.
bool SingleInstance::acquire()
{
    m_error.clear();
    const RuntimeDirChoice dir = chooseRuntimeDir();
    m_passedOver = dir.passedOver;
    if (dir.path.isEmpty()) {
        m_error = dir.error;
        return false;
    }
    // Kept so that listen() puts the socket beside this lock without choosing a folder again.
    m_dir = dir.path;
    m_lock = std::make_unique<QLockFile>(m_dir + QLatin1Char('/') + fileNameFor(m_name) + QStringLiteral(".lock"));
    // A lock left by a crashed instance is taken over: QLockFile checks whether its owner lives.
    m_lock->setStaleLockTime(0);
    // Does not wait. With a stale time of 0 the lock never expires by age, so a player may hold it
    // for days.
    if (m_lock->tryLock(0))
        return true;
    if (m_lock->error() != QLockFile::LockFailedError)
        m_error = QStringLiteral("The lock file in %1 could not be made.").arg(dir.path);
    m_lock.reset();
    return false;
}

bool SingleInstance::listen()
{
    // Without the lock no server is started, since listen() removes an existing socket file. A
    // second call while listening just returns true.
    if (!m_lock || m_server)
        return m_server != nullptr;
    m_server = new QLocalServer(this);
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
    // Holding the lock, any socket file left behind belongs to a dead instance.
    const QString path = m_dir + QLatin1Char('/') + fileNameFor(m_name) + QStringLiteral(".socket");
    QLocalServer::removeServer(path);
    if (!m_server->listen(path)) {
        delete m_server;
        m_server = nullptr;
        return false;
    }
    connect(m_server, &QLocalServer::newConnection, this, [this] {
        // Several launches may be waiting by the time this runs, so the queue is emptied.
        while (QLocalSocket *socket = m_server->nextPendingConnection()) {
            connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
            connect(socket, &QLocalSocket::readyRead, this, [this, socket] { readCommand(socket); });
            // A peer that never sends its command is dropped.
            QTimer::singleShot(2000, socket, [socket] { socket->abort(); });
            // The command may have arrived before readyRead was connected, and then no signal
            // would announce it.
            readCommand(socket);
        }
    });
    return true;
}

void SingleInstance::readCommand(QLocalSocket *socket)
{
    // A partial message stays in the socket's buffer: after 5 bytes this returns, and the next
    // readyRead tries again.
    if (socket->bytesAvailable() < kMessageSize)
        return;
    const QByteArray message = socket->read(kMessageSize);
    // One command per connection; the bytes are already copied into message. The socket's deletion
    // is deferred, so it outlives this call.
    socket->disconnectFromServer();
    const auto *bytes = reinterpret_cast<const uchar *>(message.constData());
    if (qFromLittleEndian<quint32>(bytes) != kMagic)
        return;
    const int code = int(qFromLittleEndian<qint32>(bytes + 4));
    const int argument = int(qFromLittleEndian<qint32>(bytes + 8));
    // Code and argument go on as received; which values have a meaning is for the receiver to
    // decide.
    Q_EMIT commandReceived(code, argument);
}

// The server goes before the lock. In the other order a new instance could take the lock and
// create its socket, and closing this server would then remove that file. May be called again when
// nothing is held.
void SingleInstance::release()
{
    if (m_server) {
        m_server->close();
        delete m_server;
        m_server = nullptr;
    }
    if (m_lock) {
        m_lock->unlock();
        m_lock.reset();
    }
}

// Blocks the caller. True means that the bytes were handed over, not that the command was carried
// out. The timeout applies to connecting, writing and disconnecting separately, so the whole call
// can last longer than timeoutMs.
bool SingleInstance::sendCommand(const QString &name, int code, int argument, int timeoutMs)
{
    QByteArray message(kMessageSize, '\0');
    auto *bytes = reinterpret_cast<uchar *>(message.data());
    qToLittleEndian<quint32>(kMagic, bytes);
    qToLittleEndian<qint32>(qint32(code), bytes + 4);
    qToLittleEndian<qint32>(qint32(argument), bytes + 8);

    const QString path = socketPath(name);
    if (path.isEmpty())
        return false;
    // The running instance may still be starting and not listen yet: try again for a while.
    QLocalSocket socket;
    QDeadlineTimer deadline(timeoutMs);
    // Each try waits 500 ms at most, or whatever is left if that is less: with 200 ms left, 200.
    // The deadline is tested after a try, so a timeout of 0 still makes one.
    for (;;) {
        socket.connectToServer(path);
        if (socket.waitForConnected(int(std::min<qint64>(deadline.remainingTime(), 500))))
            break;
        // Brings the socket back to unconnected, which the next connectToServer needs.
        socket.abort();
        if (deadline.hasExpired())
            return false;
        QThread::msleep(50);
    }
    socket.write(message);
    if (!socket.waitForBytesWritten(timeoutMs))
        return false;
    socket.disconnectFromServer();
    // The disconnection may already be complete, and waiting on an unconnected socket would only
    // fail.
    if (socket.state() != QLocalSocket::UnconnectedState)
        socket.waitForDisconnected(timeoutMs);
    return true;
}
