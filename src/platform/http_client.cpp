// The HTTP/1.0 client on QTcpSocket. The request is written once the connection stands; the reply
// is read until the server closes the connection (or until Content-Length bytes have come), within
// the size and time bounds of HttpLimits, so that no server can exhaust memory or hang a request.
#include "platform/http_client.h"

#include <QPointer>
#include <QTcpSocket>
#include <QTimer>

// Checks and builds one HTTP/1.0 request, sends it over a socket of its own and collects the
// reply. start() builds the whole request before it opens the socket; readReply gathers bytes
// until takeHeader finds the blank line and then fills the body. A started request ends in
// finish(), by way of complete(), fail() or Abort(), and finish() clears the state and emits
// requestDone. The socket and timer callbacks run on the event loop and share the client's fields
// without a lock.
bool isSafeHttpText(const QByteArray &bytes)
{
    for (const char c : bytes) {
        // A plain char may be signed; without the cast, bytes from 128 up would be negative and
        // pass for control characters.
        const auto u = static_cast<unsigned char>(c);
        if (u < 32 || u == 127)
            return false;
    }
    return true;
}

namespace {

bool isHostCharacter(QChar c)
{
    return (c >= QLatin1Char('a') && c <= QLatin1Char('z')) || (c >= QLatin1Char('A') && c <= QLatin1Char('Z'))
        || (c >= QLatin1Char('0') && c <= QLatin1Char('9')) || c == QLatin1Char('-') || c == QLatin1Char('.')
        || c == QLatin1Char('_');
}

// The host ends up in the request's header, so only letters, digits, '-', '.' and '_' pass, or an
// IPv6 literal in brackets, of which "[::]" is the shortest.
bool isValidHost(const QString &host)
{
    if (host.isEmpty() || host.size() > 253)
        return false;
    if (host.startsWith(QLatin1Char('['))) {
        // An IPv6 literal: hex digits, colons and dots inside the brackets.
        if (!host.endsWith(QLatin1Char(']')) || host.size() < 4)
            return false;
        for (const QChar c : QStringView(host).mid(1, host.size() - 2)) {
            if (!(c.isDigit() || (c.toLower() >= QLatin1Char('a') && c.toLower() <= QLatin1Char('f'))
                    || c == QLatin1Char(':') || c == QLatin1Char('.')))
                return false;
        }
        return true;
    }
    for (const QChar c : host) {
        if (!isHostCharacter(c))
            return false;
    }
    return true;
}

// Takes 1 to 65535 and leaves `port` alone on failure. The plus sign is refused separately because
// toUInt accepts it.
bool parsePort(const QString &text, quint16 &port)
{
    bool ok = false;
    const uint value = text.toUInt(&ok, 10);
    if (!ok || value == 0 || value > 65535 || text.startsWith(QLatin1Char('+')))
        return false;
    port = quint16(value);
    return true;
}

} // namespace

bool splitHostPort(const QString &server, QString &host, quint16 &port, quint16 defaultPort)
{
    const QString text = server.trimmed();
    const qsizetype bracket = text.lastIndexOf(QLatin1Char(']'));
    const qsizetype colon = text.lastIndexOf(QLatin1Char(':'));
    // The last colon starts a port only if it comes after any bracket and, without brackets, is
    // the only colon. "[::1]:8080" splits at the colon after the bracket, "[::1]" gets the default
    // port, and a bare "::1" stays whole and is then refused as a host. "host:" fails because its
    // port is empty.
    if (colon > bracket && !(bracket < 0 && text.indexOf(QLatin1Char(':')) != colon)) {
        host = text.left(colon);
        if (!parsePort(text.mid(colon + 1), port))
            return false;
    } else {
        host = text;
        port = defaultPort;
    }
    return isValidHost(host);
}

namespace {

// Runs one request at a time. m_busy is set from start() until finish(), also while a failure
// found early waits to be reported.
class TcpHttpClient final : public HttpClient
{
public:
    explicit TcpHttpClient(QObject *parent)
        : HttpClient(parent)
    {
        m_idleTimer.setSingleShot(true);
        m_totalTimer.setSingleShot(true);
        // The idle timer starts anew with each sign of progress; the total timer runs through, so
        // a server that sends a byte now and then is still cut off.
        connect(&m_idleTimer, &QTimer::timeout, this, [this] { fail(HttpTimedOut, timeoutReason()); });
        connect(&m_totalTimer, &QTimer::timeout, this, [this] { fail(HttpTimedOut, timeoutReason()); });
    }

    // A request still running ends without requestDone; its socket must not call back into an
    // object that is being destroyed.
    ~TcpHttpClient() override { dropSocket(); }

    // Server, proxy and header texts are read when a request is built, so a change reaches the
    // next request only. The limits are also read while a request runs.
    void setServer(const QString &server) override { m_server = server; }
    void setProxy(const HttpProxy &proxy) override { m_proxy = proxy; }
    void setAccept(const QByteArray &accept) override { m_accept = accept; }
    void setUserAgent(const QByteArray &userAgent) override { m_userAgent = userAgent; }
    void setContentType(const QByteArray &contentType) override { m_contentType = contentType; }
    void setLimits(const HttpLimits &limits) override { m_limits = limits; }

    void Get(const QByteArray &target) override { start(HttpRequestKind::Get, target, {}, {}); }
    void Post(const QByteArray &target, const QList<QByteArray> &headerLines, const QByteArray &body) override
    {
        start(HttpRequestKind::Post, target, headerLines, body);
    }

    // Reports the end under the kind Abort, not the kind of the request it stops, and emits
    // requestDone before it returns. Nothing is reported when no request runs.
    void Abort() override
    {
        if (!m_busy)
            return;
        HttpResult result;
        result.kind = HttpRequestKind::Abort;
        result.error = HttpAborted;
        result.statusCode = 404;
        result.reasonPhrase = QString::fromLatin1(kHttpAbortReason);
        finish(result);
    }

    bool isBusy() const override { return m_busy; }
    QByteArray lastRequest() const override { return m_request; }

private:
    void start(
        HttpRequestKind kind, const QByteArray &target, const QList<QByteArray> &headerLines, const QByteArray &body)
    {
        if (m_busy) {
            // The running request goes on; the caller hears at once that this one did not start.
            // Its kind is None, so that no owner takes it for the running request's completion.
            HttpResult result;
            result.error = HttpBusy;
            result.reasonPhrase = QStringLiteral("Another request is still running");
            QTimer::singleShot(0, this, [this, result] { Q_EMIT requestDone(result); });
            return;
        }
        m_busy = true;
        m_kind = kind;
        ++m_serial;
        resetReply();
        m_request.clear();

        QString error;
        // The request stays busy until failLater reports the error, so the receiver is not called
        // from inside Get() or Post(), and Abort() can still end it.
        if (!buildRequest(kind, target, headerLines, body, error)) {
            failLater(HttpInvalidRequest, error);
            return;
        }

        m_socket = new QTcpSocket(this);
        // Each callback keeps the socket it was made for and compares it with m_socket, so that a
        // late signal of a dropped socket does not touch a newer request.
        QTcpSocket *socket = m_socket;
        connect(socket, &QTcpSocket::connected, this, [this, socket] {
            if (socket != m_socket)
                return;
            m_idleTimer.start(m_limits.idleTimeoutMs);
            socket->write(m_request);
            Q_EMIT connected();
        });
        // Sending counts as progress, so a large body may take longer than the idle timeout as
        // long as bytes leave.
        connect(socket, &QTcpSocket::bytesWritten, this, [this] { m_idleTimer.start(m_limits.idleTimeoutMs); });
        connect(socket, &QTcpSocket::readyRead, this, [this, socket] {
            if (socket == m_socket)
                readReply();
        });
        connect(socket, &QTcpSocket::errorOccurred, this, [this, socket](QAbstractSocket::SocketError e) {
            if (socket == m_socket)
                socketError(e);
        });
        connect(socket, &QTcpSocket::disconnected, this, [this, socket] {
            if (socket == m_socket)
                peerClosed();
        });
        // Both timers start before the connection does, so looking up the host and connecting are
        // bounded too.
        m_idleTimer.start(m_limits.idleTimeoutMs);
        m_totalTimer.start(m_limits.totalTimeoutMs);
        socket->connectToHost(m_connectHost, m_connectPort);
    }

    // Sets m_connectHost and m_connectPort on the way, but m_request only when every check has
    // passed; on false, `error` holds the reason.
    bool buildRequest(HttpRequestKind kind, const QByteArray &target, const QList<QByteArray> &headerLines,
        const QByteArray &body, QString &error)
    {
        QString host;
        quint16 port = 80;
        if (!splitHostPort(m_server, host, port)) {
            error = QStringLiteral("Invalid server address \"%1\"").arg(m_server);
            return false;
        }
        // The Host line names the port only when it is not the default one.
        QByteArray hostHeader = host.toLatin1();
        if (port != 80)
            hostHeader += ':' + QByteArray::number(port);

        const bool viaProxy = !m_proxy.server.trimmed().isEmpty();
        if (viaProxy) {
            QString proxyHost;
            quint16 proxyPort = 80;
            const QString proxyPortText = m_proxy.port.trimmed();
            bool ok = splitHostPort(m_proxy.server, proxyHost, proxyPort);
            // A port given in its own field wins over one in the address: "proxy:3128" with port
            // "8080" connects to 8080.
            if (ok && !proxyPortText.isEmpty())
                ok = parsePort(proxyPortText, proxyPort);
            if (!ok) {
                error = QStringLiteral("Invalid proxy address \"%1\" port \"%2\"").arg(m_proxy.server, m_proxy.port);
                return false;
            }
            m_connectHost = proxyHost;
            m_connectPort = proxyPort;
        } else {
            m_connectHost = host;
            m_connectPort = port;
        }
        // The socket wants the bare address, "::1" for "[::1]"; the Host line keeps the brackets.
        if (m_connectHost.startsWith(QLatin1Char('[')))
            m_connectHost = m_connectHost.mid(1, m_connectHost.size() - 2);

        // A space in the target would end the request line early; control characters could start
        // a header or a second request. Neither is ever sent.
        if (!target.startsWith('/') || !isSafeHttpText(target) || target.contains(' ')) {
            error = QStringLiteral("The request holds characters that cannot be sent");
            return false;
        }
        for (const QByteArray &line : headerLines) {
            if (!isSafeHttpText(line)) {
                error = QStringLiteral("A header line holds characters that cannot be sent");
                return false;
            }
        }
        if (!isSafeHttpText(m_accept) || !isSafeHttpText(m_userAgent) || !isSafeHttpText(m_contentType)) {
            error = QStringLiteral("A header line holds characters that cannot be sent");
            return false;
        }

        const QByteArray requestTarget = viaProxy ? "http://" + hostHeader + target : target;
        QByteArray r;
        r += kind == HttpRequestKind::Post ? "POST " : "GET ";
        r += requestTarget + " HTTP/1.0\r\n";
        r += "Accept: " + m_accept + "\r\n";
        if (kind == HttpRequestKind::Post) {
            r += "Content-Type: " + m_contentType + "\r\n";
            for (const QByteArray &line : headerLines)
                r += line + "\r\n";
        }
        r += "User-Agent: " + m_userAgent + "\r\n";
        r += "Host: " + hostHeader + "\r\n";
        if (kind == HttpRequestKind::Post)
            r += "Content-Length: " + QByteArray::number(body.size()) + "\r\n";
        // The credentials go out only when a proxy is used. Base64 leaves no control characters in
        // the line, whatever the name and password hold.
        if (viaProxy && !m_proxy.userName.isEmpty()) {
            const QByteArray credentials = m_proxy.userName.toUtf8() + ':' + m_proxy.password.toUtf8();
            r += "Proxy-Authorization: Basic " + credentials.toBase64() + "\r\n";
        }
        r += "\r\n";
        if (kind == HttpRequestKind::Post)
            r += body;
        m_request = r;
        return true;
    }

    // A content length of -1 means that none was announced; the body then lasts until the server
    // closes the connection.
    void resetReply()
    {
        m_head.clear();
        m_body.clear();
        m_headerDone = false;
        m_statusCode = 0;
        m_reason.clear();
        m_contentLength = -1;
    }

    // After fail() or complete() the loop has to return at once: finish() has dropped the socket,
    // and the receiver of requestDone may already have started the next request in the same
    // fields.
    void readReply()
    {
        m_idleTimer.start(m_limits.idleTimeoutMs);
        while (m_socket && m_socket->bytesAvailable() > 0) {
            // Reading in portions lets the size limits be checked before the next portion is
            // taken.
            const QByteArray chunk = m_socket->read(64 * 1024);
            if (chunk.isEmpty())
                break;
            if (!m_headerDone) {
                m_head += chunk;
                if (!takeHeader())
                    return;
            } else if (!appendBody(chunk)) {
                return;
            }
            // With a length of 10 and 12 bytes received, the body is cut to 10 and the request
            // completes without waiting for the close. A length of 0 completes as soon as the
            // header is in.
            if (m_headerDone && m_contentLength >= 0 && m_body.size() >= m_contentLength) {
                m_body.truncate(m_contentLength);
                complete();
                return;
            }
        }
    }

    // Moves a complete header out of m_head; false when the request ended because of it.
    bool takeHeader()
    {
        qsizetype end = -1;
        qsizetype bodyStart = -1;
        // The search covers all bytes so far because the blank line may be split over two
        // portions. Bare line feeds are accepted too, and whichever form comes first ends the
        // header.
        const qsizetype crlf = m_head.indexOf("\r\n\r\n");
        const qsizetype lf = m_head.indexOf("\n\n");
        if (crlf >= 0 && (lf < 0 || crlf < lf)) {
            end = crlf;
            bodyStart = crlf + 4;
        } else if (lf >= 0) {
            end = lf;
            bodyStart = lf + 2;
        }
        if (end < 0) {
            // Without a blank line yet, true means that more bytes are awaited, but only up to the
            // limit.
            if (m_head.size() > m_limits.maxHeaderBytes) {
                fail(HttpMalformedReply, QStringLiteral("The server's reply header is too long"));
                return false;
            }
            return true;
        }
        // A single portion can bring a header that is complete and yet over the limit, which the
        // check above does not see.
        if (end > m_limits.maxHeaderBytes) {
            fail(HttpMalformedReply, QStringLiteral("The server's reply header is too long"));
            return false;
        }
        const QByteArray header = m_head.left(end);
        const QByteArray rest = m_head.mid(bodyStart);
        m_head.clear();
        if (!parseHeader(header)) {
            fail(HttpMalformedReply, QStringLiteral("The server's reply is not an HTTP reply"));
            return false;
        }
        m_headerDone = true;
        // An announced length over the limit ends the request before its body is read.
        if (m_contentLength > m_limits.maxBodyBytes) {
            fail(HttpReplyTooLarge, tooLargeReason());
            return false;
        }
        // Bytes after the blank line came in the same portion and already belong to the body.
        return appendBody(rest);
    }

    // Checks before it appends, so m_body never grows past the limit. False means that the request
    // has ended.
    bool appendBody(const QByteArray &bytes)
    {
        if (m_body.size() + bytes.size() > m_limits.maxBodyBytes) {
            fail(HttpReplyTooLarge, tooLargeReason());
            return false;
        }
        m_body += bytes;
        return true;
    }

    // Only a bad status line makes this fail; header lines that cannot be read are skipped.
    // "HTTP/1.1 404 Not Found" gives 404 and "Not Found", and "HTTP/1.0 200" gives 200 with an
    // empty reason.
    bool parseHeader(const QByteArray &header)
    {
        const QList<QByteArray> lines = header.split('\n');
        QByteArray status = lines.value(0);
        if (status.endsWith('\r'))
            status.chop(1);
        // "HTTP/1.x 200 Reason phrase"
        if (!status.startsWith("HTTP/"))
            return false;
        const qsizetype firstSpace = status.indexOf(' ');
        if (firstSpace < 0)
            return false;
        QByteArray rest = status.mid(firstSpace + 1).trimmed();
        const qsizetype secondSpace = rest.indexOf(' ');
        const QByteArray code = secondSpace < 0 ? rest : rest.left(secondSpace);
        if (code.size() != 3 || !std::all_of(code.begin(), code.end(), [](char c) { return c >= '0' && c <= '9'; }))
            return false;
        m_statusCode = code.toInt();
        QByteArray reason = secondSpace < 0 ? QByteArray() : rest.mid(secondSpace + 1).trimmed();
        // The reason comes from the server and is passed on as text, so control characters become
        // spaces and its length is bounded.
        for (char &c : reason) {
            if (static_cast<unsigned char>(c) < 32 || c == 127)
                c = ' ';
        }
        m_reason = QString::fromLatin1(reason.left(512));

        for (qsizetype i = 1; i < lines.size(); ++i) {
            const QByteArray line = lines[i].trimmed();
            const qsizetype colon = line.indexOf(':');
            if (colon <= 0)
                continue;
            if (line.left(colon).trimmed().compare("content-length", Qt::CaseInsensitive) == 0) {
                bool ok = false;
                const qint64 length = line.mid(colon + 1).trimmed().toLongLong(&ok);
                // A negative or unreadable length counts as none, and of several valid ones the
                // last holds.
                if (ok && length >= 0)
                    m_contentLength = length;
            }
        }
        return true;
    }

    void peerClosed()
    {
        if (!m_busy)
            return;
        // Bytes may still wait in the socket when the server closes, so they are read before the
        // reply is judged.
        readReply();
        if (!m_busy)
            return;
        if (!m_headerDone) {
            if (m_head.isEmpty())
                fail(HttpConnectionClosed, QStringLiteral("The server closed the connection without a reply"));
            else
                fail(HttpMalformedReply, QStringLiteral("The server's reply is not an HTTP reply"));
            return;
        }
        // Closing too early is an error only when a length was announced; without one, the close
        // is the regular end of the body.
        if (m_contentLength >= 0 && m_body.size() < m_contentLength) {
            fail(HttpConnectionClosed, QStringLiteral("The connection closed before the whole reply arrived"));
            return;
        }
        complete();
    }

    void socketError(QAbstractSocket::SocketError e)
    {
        if (!m_busy)
            return;
        switch (e) {
        // Qt reports the server's closing as an error, though in HTTP/1.0 it is how a reply
        // normally ends.
        case QAbstractSocket::RemoteHostClosedError:
            peerClosed();
            return;
        case QAbstractSocket::HostNotFoundError:
            fail(HttpHostNotFound, QStringLiteral("Host not found: %1").arg(m_connectHost));
            return;
        case QAbstractSocket::ConnectionRefusedError:
            fail(HttpConnectionRefused, QStringLiteral("Connection refused by %1").arg(m_connectHost));
            return;
        case QAbstractSocket::SocketTimeoutError:
            fail(HttpTimedOut, timeoutReason());
            return;
        default:
            fail(HttpNetworkError, m_socket ? m_socket->errorString() : QStringLiteral("Network error"));
            return;
        }
    }

    // HttpNoError means that a whole reply arrived, whatever its status: a 404 from the server
    // comes through here too, and the receiver has to look at statusCode.
    void complete()
    {
        HttpResult result;
        result.kind = m_kind;
        result.error = HttpNoError;
        result.statusCode = m_statusCode;
        result.reasonPhrase = m_reason;
        result.body = std::move(m_body);
        finish(result);
    }

    // Does nothing when no request runs. The part of a reply that had arrived is not passed on.
    void fail(int error, const QString &reason)
    {
        if (!m_busy)
            return;
        HttpResult result;
        result.kind = m_kind;
        result.error = error;
        result.reasonPhrase = reason;
        finish(result);
    }

    // Reports a failure found before anything was sent, once the caller has returned.
    void failLater(int error, const QString &reason)
    {
        // If request 5 is aborted before the timer fires, finish() moves the serial to 6 and the
        // next start to 7, so the old failure does not hit the new request.
        const quint64 serial = m_serial;
        QTimer::singleShot(0, this, [this, serial, error, reason] {
            if (m_busy && m_serial == serial)
                fail(error, reason);
        });
    }

    // Ends the request and reports it; the client is idle again before the signal goes out, so
    // that its receiver may start the next request at once.
    void finish(const HttpResult &result)
    {
        ++m_serial;
        m_busy = false;
        m_idleTimer.stop();
        m_totalTimer.stop();
        dropSocket();
        // Clearing must come before the signal; afterwards it would wipe the state of a request
        // started by the receiver.
        resetReply();
        Q_EMIT requestDone(result);
    }

    void dropSocket()
    {
        if (!m_socket)
            return;
        QTcpSocket *socket = m_socket;
        // The pointer is cleared and the signals are cut before abort(), which can emit signals
        // itself. Deletion waits for the event loop because this may run inside one of the
        // socket's own signals.
        m_socket = nullptr;
        socket->disconnect(this);
        socket->abort();
        socket->deleteLater();
    }

    QString timeoutReason() const { return QStringLiteral("The server did not answer in time"); }
    QString tooLargeReason() const
    {
        return QStringLiteral("The server's reply is larger than %1 KiB").arg(m_limits.maxBodyBytes / 1024);
    }

    QString m_server;
    HttpProxy m_proxy;
    QByteArray m_accept;
    QByteArray m_userAgent;
    QByteArray m_contentType;
    HttpLimits m_limits;

    // Null while idle, and also while a request that failed its checks waits to be reported.
    QTcpSocket *m_socket = nullptr;
    QTimer m_idleTimer;
    QTimer m_totalTimer;
    // The proxy when one is set, otherwise the server itself.
    QString m_connectHost;
    quint16 m_connectPort = 80;
    bool m_busy = false;
    // Changes at each start and each end of a request, so that a delayed report can tell whether
    // its request still runs.
    quint64 m_serial = 0;
    HttpRequestKind m_kind = HttpRequestKind::None;
    // Kept after the request has ended, for lastRequest(), and cleared by the next start.
    QByteArray m_request;

    // Holds raw bytes only until the blank line is found; the body is kept apart from it.
    QByteArray m_head;
    QByteArray m_body;
    bool m_headerDone = false;
    int m_statusCode = 0;
    QString m_reason;
    qint64 m_contentLength = -1;
};

} // namespace

std::unique_ptr<HttpClient> createHttpClient(QObject *parent)
{
    return std::make_unique<TcpHttpClient>(parent);
}
