// A small asynchronous HTTP/1.0 client: one request at a time, GET and POST with the exact request
// and header lines its owner asks for, an optional proxy with Basic authorization, and completion
// reported through signals on the thread that owns the client (the user-interface thread).
#pragma once

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QString>
#include <memory>

enum class HttpRequestKind {
    None,
    Get,
    Post,
    Abort, // the completion of a request that Abort ended
};

// Transport error codes of a completion (0: the exchange completed, whatever the HTTP status).
enum HttpError : int {
    HttpNoError = 0,
    HttpHostNotFound = 1,
    HttpConnectionRefused = 2,
    HttpAborted = 3,
    HttpConnectionClosed = 4, // the peer closed before a complete reply
    HttpTimedOut = 5,
    HttpReplyTooLarge = 6,
    HttpMalformedReply = 7,
    HttpInvalidRequest = 8, // a target, header or address that cannot be sent safely
    HttpNetworkError = 9, // any other socket failure
    HttpBusy = 10, // a request was started while another one ran
};

struct HttpProxy
{
    QString server; // empty: no proxy
    QString port; // empty: 80
    QString userName; // empty: no Proxy-Authorization line
    QString password;
};

struct HttpResult
{
    HttpRequestKind kind = HttpRequestKind::None;
    int error = HttpNoError;
    int statusCode = 0;
    QString reasonPhrase; // the HTTP reason phrase, or the transport failure's reason text
    QByteArray body;
};

// Time and size bounds of one request. A slow server that keeps sending is never cut; one that
// stops sending for `idleTimeoutMs`, or takes longer than `totalTimeoutMs` in all, is.
struct HttpLimits
{
    int idleTimeoutMs = 90 * 1000;
    int totalTimeoutMs = 10 * 60 * 1000;
    qsizetype maxHeaderBytes = 64 * 1024;
    qsizetype maxBodyBytes = 4 * 1024 * 1024;
};

inline const QByteArray kHttpAbortReason = QByteArrayLiteral("Connection aborted on request");

class HttpClient : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;
    ~HttpClient() override = default;

    // The server as "host" or "host:port" (port 80 when none is given).
    virtual void setServer(const QString &server) = 0;
    virtual void setProxy(const HttpProxy &proxy) = 0;
    virtual void setAccept(const QByteArray &accept) = 0;
    virtual void setUserAgent(const QByteArray &userAgent) = 0;
    virtual void setContentType(const QByteArray &contentType) = 0; // of posts; may be empty
    virtual void setLimits(const HttpLimits &limits) = 0;

    // Start a request and return at once; exactly one requestDone follows (unless the client is
    // destroyed first). `target` is the origin-form path and query ("/x/y?a=b"); through a proxy
    // the client writes it in absolute form. While a request runs, a new one is not started and
    // is reported at once with kind None and error HttpBusy.
    virtual void Get(const QByteArray &target) = 0;
    // `headerLines` ("Name: value", without line ends) go between Content-Type and User-Agent.
    virtual void Post(const QByteArray &target, const QList<QByteArray> &headerLines, const QByteArray &body) = 0;
    // Ends the running request; its requestDone is emitted before Abort returns, with kind Abort,
    // error HttpAborted, status 404 and the reason "Connection aborted on request".
    virtual void Abort() = 0;
    virtual bool isBusy() const = 0;

    // The exact bytes of the last request sent (or about to be sent); for diagnostics and tests.
    virtual QByteArray lastRequest() const = 0;

Q_SIGNALS:
    void connected();
    void requestDone(const HttpResult &result);
};

// The client on QTcpSocket.
std::unique_ptr<HttpClient> createHttpClient(QObject *parent = nullptr);

// True when `bytes` may stand in a request line or header value: no control characters (CR, LF,
// NUL and the rest below 32, and DEL).
bool isSafeHttpText(const QByteArray &bytes);

// "host[:port]" split; false when the port is not a number from 1 to 65535 or the host is empty
// or holds characters that do not belong in a host name.
bool splitHostPort(const QString &server, QString &host, quint16 &port, quint16 defaultPort = 80);
