// A scripted HTTP server on the loopback interface for tests: it records every request it
// receives byte for byte and answers each with the next reply of its script.
#pragma once

#include "event_wait.h" // waitUntil, which the HTTP tests use

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QTcpServer>
#include <deque>
#include <ostream>

class QTcpSocket;

struct ScriptedReply
{
    enum Mode {
        Send, // send `bytes`, then close the connection
        SendKeepOpen, // send `bytes` and leave the connection open
        Stall, // send nothing and leave the connection open
        Close, // close at once without a byte
    };
    QByteArray bytes;
    Mode mode = Send;

    // "HTTP/1.0 <status> <reason>", a Content-Type line, an empty line and `body`.
    static ScriptedReply http(const QByteArray &body, int status = 200, const QByteArray &reason = "OK");
};

class LoopbackHttpServer : public QTcpServer
{
    Q_OBJECT
public:
    explicit LoopbackHttpServer(QObject *parent = nullptr);

    quint16 serverPort() const { return QTcpServer::serverPort(); }
    // "127.0.0.1:<port>"
    QString address() const;

    void script(ScriptedReply reply) { m_script.push_back(std::move(reply)); }
    void enqueue(const QByteArray &body, int status = 200, const QByteArray &reason = "OK")
    {
        script(ScriptedReply::http(body, status, reason));
    }

    const QList<QByteArray> &requests() const { return m_requests; }
    int connectionCount() const { return m_connections; }
    int pendingReplies() const { return int(m_script.size()); }

Q_SIGNALS:
    void requestReceived();

private:
    void serve(QTcpSocket *socket);

    struct Connection
    {
        QByteArray received;
        bool answered = false;
    };
    QHash<QTcpSocket *, Connection> m_open;
    std::deque<ScriptedReply> m_script;
    QList<QByteArray> m_requests;
    int m_connections = 0;
};

// Test failures show byte strings as readable text, with CR and LF spelled out.
void PrintTo(const QByteArray &bytes, std::ostream *os);
void PrintTo(const QString &text, std::ostream *os);
