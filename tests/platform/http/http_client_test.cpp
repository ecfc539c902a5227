// The HTTP/1.0 client against a scripted loopback server: exact request bytes, proxy form,
// reply reading, failures, abort, bounds and refusal of unsafe requests.
#include <QSignalSpy>
#include <QTcpServer>
#include <gtest/gtest.h>

#include "loopback_http_server.h"
#include "platform/http_client.h"

namespace {

class HttpClientTest : public ::testing::Test
{
protected:
    HttpClientTest()
    {
        client = createHttpClient();
        client->setAccept("text/*");
        client->setUserAgent("Tester/1.0");
        client->setServer(server.address());
        QObject::connect(
            client.get(), &HttpClient::requestDone, client.get(), [this](const HttpResult &r) { results.append(r); });
        QObject::connect(client.get(), &HttpClient::connected, client.get(), [this] { ++connects; });
    }

    HttpResult waitForResult()
    {
        EXPECT_TRUE(waitUntil([this] { return !results.isEmpty(); }, 10000));
        return results.value(0);
    }

    QByteArray hostLine() const { return "Host: 127.0.0.1:" + QByteArray::number(server.serverPort()) + "\r\n"; }

    LoopbackHttpServer server;
    std::unique_ptr<HttpClient> client;
    QList<HttpResult> results;
    int connects = 0;
};

TEST_F(HttpClientTest, GetSendsExactRequestAndReadsReply)
{
    server.enqueue("210 OK\r\nline\r\n.\r\n", 200, "Fine Thanks");
    client->Get("/~cddb/cddb.cgi?cmd=ver&hello=a+b+c+d&proto=4");
    EXPECT_FALSE(results.size()); // never reported before Get returns
    const HttpResult r = waitForResult();

    ASSERT_EQ(server.requests().size(), 1);
    EXPECT_EQ(server.requests()[0],
        "GET /~cddb/cddb.cgi?cmd=ver&hello=a+b+c+d&proto=4 HTTP/1.0\r\n"
        "Accept: text/*\r\n"
        "User-Agent: Tester/1.0\r\n"
            + hostLine() + "\r\n");
    EXPECT_EQ(r.kind, HttpRequestKind::Get);
    EXPECT_EQ(r.error, HttpNoError);
    EXPECT_EQ(r.statusCode, 200);
    EXPECT_EQ(r.reasonPhrase, QStringLiteral("Fine Thanks"));
    EXPECT_EQ(r.body, "210 OK\r\nline\r\n.\r\n");
    EXPECT_EQ(connects, 1);
    EXPECT_FALSE(client->isBusy());
}

TEST_F(HttpClientTest, PostPutsHeaderLinesInOrder)
{
    server.enqueue("200 Thanks");
    client->setContentType({});
    client->Post("/~cddb/submit.cgi", { "Category: rock", "Discid: 0e02c302" }, "body\r\n.");
    const HttpResult r = waitForResult();
    EXPECT_EQ(r.kind, HttpRequestKind::Post);
    EXPECT_EQ(r.body, "200 Thanks");
    ASSERT_EQ(server.requests().size(), 1);
    EXPECT_EQ(server.requests()[0],
        "POST /~cddb/submit.cgi HTTP/1.0\r\n"
        "Accept: text/*\r\n"
        "Content-Type: \r\n"
        "Category: rock\r\n"
        "Discid: 0e02c302\r\n"
        "User-Agent: Tester/1.0\r\n"
            + hostLine()
            + "Content-Length: 7\r\n"
              "\r\n"
              "body\r\n.");
}

TEST_F(HttpClientTest, ProxyGetsAbsoluteTargetAndBasicAuthorization)
{
    struct Case
    {
        QString user;
        QString password;
        QByteArray authLine;
    };
    const Case cases[] = {
        { QStringLiteral("Aladdin"), QStringLiteral("open sesame"),
            "Proxy-Authorization: Basic QWxhZGRpbjpvcGVuIHNlc2FtZQ==\r\n" },
        { QString(), QStringLiteral("ignored"), "" },
    };
    for (const Case &c : cases) {
        results.clear();
        server.enqueue("200 x");
        client->setServer(QStringLiteral("cddb.example.org"));
        client->setProxy({ QStringLiteral("127.0.0.1"), QString::number(server.serverPort()), c.user, c.password });
        client->Get("/path?cmd=x");
        const HttpResult r = waitForResult();
        EXPECT_EQ(r.error, HttpNoError) << r.reasonPhrase.toStdString();
        EXPECT_EQ(server.requests().last(),
            "GET http://cddb.example.org/path?cmd=x HTTP/1.0\r\n"
            "Accept: text/*\r\n"
            "User-Agent: Tester/1.0\r\n"
            "Host: cddb.example.org\r\n"
                + c.authLine + "\r\n");
    }
}

TEST_F(HttpClientTest, HttpErrorStatusIsACompletedExchange)
{
    server.enqueue("gone", 404, "Not Found");
    client->Get("/x");
    const HttpResult r = waitForResult();
    EXPECT_EQ(r.error, HttpNoError);
    EXPECT_EQ(r.statusCode, 404);
    EXPECT_EQ(r.reasonPhrase, QStringLiteral("Not Found"));
}

TEST_F(HttpClientTest, ContentLengthEndsTheReplyWithoutWaitingForClose)
{
    server.script({ "HTTP/1.0 200 OK\r\nContent-Length: 5\r\n\r\nhello", ScriptedReply::SendKeepOpen });
    client->Get("/x");
    const HttpResult r = waitForResult();
    EXPECT_EQ(r.error, HttpNoError);
    EXPECT_EQ(r.body, "hello");
}

TEST_F(HttpClientTest, TransportFailuresCarryCodeAndReason)
{
    struct Case
    {
        const char *name;
        ScriptedReply reply;
        int error;
    };
    const Case cases[] = {
        { "closed without reply", { {}, ScriptedReply::Close }, HttpConnectionClosed },
        { "not HTTP", { "hello there\r\n\r\nbody", ScriptedReply::Send }, HttpMalformedReply },
        { "no header end", { "HTTP/1.0 200 OK\r\nX: y", ScriptedReply::Send }, HttpMalformedReply },
        { "short body", { "HTTP/1.0 200 OK\r\nContent-Length: 50\r\n\r\nabc", ScriptedReply::Send },
            HttpConnectionClosed },
    };
    for (const Case &c : cases) {
        results.clear();
        server.script(c.reply);
        client->Get("/x");
        const HttpResult r = waitForResult();
        EXPECT_EQ(r.error, c.error) << c.name;
        EXPECT_FALSE(r.reasonPhrase.isEmpty()) << c.name;
        EXPECT_EQ(r.kind, HttpRequestKind::Get) << c.name;
    }
}

TEST_F(HttpClientTest, RefusedConnection)
{
    QTcpServer closed;
    closed.listen(QHostAddress::LocalHost, 0);
    const quint16 port = closed.serverPort();
    closed.close();
    client->setServer(QStringLiteral("127.0.0.1:%1").arg(port));
    client->Get("/x");
    const HttpResult r = waitForResult();
    EXPECT_EQ(r.error, HttpConnectionRefused);
    EXPECT_TRUE(r.reasonPhrase.contains(QStringLiteral("refused"))) << r.reasonPhrase.toStdString();
    EXPECT_EQ(connects, 0);
}

TEST_F(HttpClientTest, AbortReportsAtOnce)
{
    server.script({ {}, ScriptedReply::Stall });
    client->Get("/x");
    ASSERT_TRUE(waitUntil([this] { return server.requests().size() == 1; }));
    client->Abort();
    ASSERT_EQ(results.size(), 1);
    EXPECT_EQ(results[0].kind, HttpRequestKind::Abort);
    EXPECT_NE(results[0].error, 0);
    EXPECT_EQ(results[0].statusCode, 404);
    EXPECT_EQ(results[0].reasonPhrase, QStringLiteral("Connection aborted on request"));
    EXPECT_FALSE(client->isBusy());
    client->Abort(); // nothing runs: nothing is reported
    QCoreApplication::processEvents();
    EXPECT_EQ(results.size(), 1);
}

TEST_F(HttpClientTest, StalledServerTimesOut)
{
    HttpLimits limits;
    limits.idleTimeoutMs = 200;
    client->setLimits(limits);
    server.script({ "HTTP/1.0 200 OK\r\n\r\npartial", ScriptedReply::SendKeepOpen });
    client->Get("/x");
    const HttpResult r = waitForResult();
    EXPECT_EQ(r.error, HttpTimedOut);
}

TEST_F(HttpClientTest, OversizedReplyIsCut)
{
    HttpLimits limits;
    limits.maxBodyBytes = 64 * 1024;
    client->setLimits(limits);
    server.enqueue(QByteArray(1024 * 1024, 'x'));
    client->Get("/x");
    HttpResult r = waitForResult();
    EXPECT_EQ(r.error, HttpReplyTooLarge);
    EXPECT_TRUE(r.body.isEmpty());

    results.clear();
    server.script({ "HTTP/1.0 200 OK\r\nContent-Length: 999999999\r\n\r\n", ScriptedReply::SendKeepOpen });
    client->Get("/x");
    r = waitForResult();
    EXPECT_EQ(r.error, HttpReplyTooLarge);
}

TEST_F(HttpClientTest, UnsafeRequestsAreNeverSent)
{
    struct Case
    {
        const char *name;
        QString server;
        QByteArray target;
        QList<QByteArray> headers;
    };
    const Case cases[] = {
        { "CR LF in target", server.address(), "/x?cmd=a\r\nX-Evil: 1", {} },
        { "space in target", server.address(), "/x?cmd=a b", {} },
        { "NUL in target", server.address(), QByteArray("/x\0y", 4), {} },
        { "CR LF in header", server.address(), "/x", { "Category: rock\r\n\r\nGET / HTTP/1.0" } },
        { "bad port", QStringLiteral("127.0.0.1:99999"), "/x", {} },
        { "bad host", QStringLiteral("evil host"), "/x", {} },
        { "no host", QString(), "/x", {} },
    };
    for (const Case &c : cases) {
        results.clear();
        client->setServer(c.server);
        if (c.headers.isEmpty())
            client->Get(c.target);
        else
            client->Post(c.target, c.headers, "b");
        const HttpResult r = waitForResult();
        EXPECT_EQ(r.error, HttpInvalidRequest) << c.name;
    }
    QCoreApplication::processEvents();
    EXPECT_EQ(server.connectionCount(), 0);
}

TEST_F(HttpClientTest, OneRequestAtATime)
{
    server.enqueue("first");
    server.enqueue("second");
    client->Get("/1");
    client->Get("/2"); // refused: the first one goes on
    ASSERT_TRUE(waitUntil([this] { return results.size() == 2; }));
    EXPECT_EQ(results[0].error, HttpBusy);
    EXPECT_EQ(results[0].kind, HttpRequestKind::None);
    EXPECT_EQ(results[1].body, "first");

    // The receiver of a completion may start the next request at once.
    results.clear();
    bool chained = false;
    QObject::connect(client.get(), &HttpClient::requestDone, client.get(), [&](const HttpResult &) {
        if (!chained) {
            chained = true;
            client->Get("/3");
        }
    });
    server.enqueue("third");
    client->Get("/2");
    ASSERT_TRUE(waitUntil([this] { return results.size() == 2; }));
    EXPECT_EQ(results[0].body, "second");
    EXPECT_EQ(results[1].body, "third");
    EXPECT_TRUE(server.requests().last().startsWith("GET /3 "));
}

TEST(HttpAddress, SplitHostPort)
{
    struct Case
    {
        QString text;
        bool ok;
        QString host;
        quint16 port;
    };
    const Case cases[] = {
        { QStringLiteral("gnudb.gnudb.org"), true, QStringLiteral("gnudb.gnudb.org"), 80 },
        { QStringLiteral("cddb.example.org:8880"), true, QStringLiteral("cddb.example.org"), 8880 },
        { QStringLiteral("[::1]:81"), true, QStringLiteral("[::1]"), 81 },
        { QStringLiteral("host:"), false, {}, 0 },
        { QStringLiteral("host:0"), false, {}, 0 },
        { QStringLiteral("host:+80"), false, {}, 0 },
        { QStringLiteral("a:b:c"), false, {}, 0 },
        { QStringLiteral("ho\rst"), false, {}, 0 },
    };
    for (const Case &c : cases) {
        QString host;
        quint16 port = 0;
        EXPECT_EQ(splitHostPort(c.text, host, port), c.ok) << c.text.toStdString();
        if (c.ok) {
            EXPECT_EQ(host, c.host);
            EXPECT_EQ(port, c.port);
        }
    }
}

} // namespace
