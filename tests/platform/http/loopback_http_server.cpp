// The scripted loopback HTTP server of the tests.
#include "loopback_http_server.h"

#include <QTcpSocket>

ScriptedReply ScriptedReply::http(const QByteArray &body, int status, const QByteArray &reason)
{
    ScriptedReply reply;
    reply.bytes
        = "HTTP/1.0 " + QByteArray::number(status) + ' ' + reason + "\r\nContent-Type: text/plain\r\n\r\n" + body;
    return reply;
}

LoopbackHttpServer::LoopbackHttpServer(QObject *parent)
    : QTcpServer(parent)
{
    listen(QHostAddress::LocalHost, 0);
    connect(this, &QTcpServer::newConnection, this, [this] {
        while (QTcpSocket *socket = nextPendingConnection()) {
            ++m_connections;
            connect(socket, &QTcpSocket::readyRead, this, [this, socket] { serve(socket); });
            connect(socket, &QTcpSocket::disconnected, this, [this, socket] {
                m_open.remove(socket);
                socket->deleteLater();
            });
        }
    });
}

QString LoopbackHttpServer::address() const
{
    return QStringLiteral("127.0.0.1:%1").arg(serverPort());
}

void LoopbackHttpServer::serve(QTcpSocket *socket)
{
    Connection &c = m_open[socket];
    if (c.answered) {
        socket->readAll();
        return;
    }
    QByteArray &buffer = c.received;
    buffer += socket->readAll();
    const qsizetype end = buffer.indexOf("\r\n\r\n");
    if (end < 0)
        return;
    qsizetype length = 0;
    for (const QByteArray &line : buffer.left(end).split('\n')) {
        const QByteArray l = line.trimmed();
        if (l.toLower().startsWith("content-length:"))
            length = l.mid(15).trimmed().toLongLong();
    }
    if (buffer.size() < end + 4 + length)
        return;
    m_requests.append(buffer.left(end + 4 + length));
    c.answered = true;

    ScriptedReply reply;
    if (m_script.empty()) {
        reply = ScriptedReply::http("no reply scripted", 500, "Internal Server Error");
    } else {
        reply = std::move(m_script.front());
        m_script.pop_front();
    }
    switch (reply.mode) {
    case ScriptedReply::Send:
        socket->write(reply.bytes);
        socket->disconnectFromHost();
        break;
    case ScriptedReply::SendKeepOpen:
        socket->write(reply.bytes);
        break;
    case ScriptedReply::Stall:
        break;
    case ScriptedReply::Close:
        socket->abort();
        break;
    }
    Q_EMIT requestReceived();
}

void PrintTo(const QByteArray &bytes, std::ostream *os)
{
    *os << '"';
    for (const char c : bytes.left(2000)) {
        if (c == '\r')
            *os << "\\r";
        else if (c == '\n')
            *os << "\\n\n";
        else if (static_cast<unsigned char>(c) < 32)
            *os << "\\x" << std::hex << int(static_cast<unsigned char>(c)) << std::dec;
        else
            *os << c;
    }
    *os << (bytes.size() > 2000 ? "\"..." : "\"");
}

void PrintTo(const QString &text, std::ostream *os)
{
    PrintTo(text.toUtf8(), os);
}
