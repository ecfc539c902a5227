// Download and submission jobs against a loopback server that plays the CDDB server: the exact
// request bytes, every reply case, the stored entry, and hostile replies.
#include <QPointer>
#include <gtest/gtest.h>

#include "../../platform/http/loopback_http_server.h"
#include "cddb/cddb_client.h"
#include "cddb/cddb_transaction.h"
#include "core/audio_cd.h"
#include "core/message_dlg.h"
#include "database/entry_store.h"
#include "settings/settings_record.h"
#include "temp_home.h"
#include "test_files.h"

namespace {

// The one query the download tests send, with plus signs between its words: disc ID, track count,
// each track's start in frames, and the length in seconds. The ID fits the rest at 75 frames a
// second. The tracks start at 2 s and 228 s, whose digits add up to 2 + 2+2+8 = 14 = 0e. From the
// first track to the end is 709 - 2 = 707 s = 02c3, and 02 is the track count.
const QString kQuery = QStringLiteral("cddb+query+0e02c302+2+150+17100+709");
// Names the entry's section in the database, so a stored disc shows up there as [2C4F1]. It is
// separate from the disc ID that goes to the server.
const QString kKey = QStringLiteral("2C4F1");

// Wires a real CDDBClient to a loopback server and to a transaction the test can inspect. A test
// queues the replies, adds jobs with download() or AddCDDBJob, lets waitForRun() drive the event
// loop, and then compares the recorded requests, the job rows and the database bytes. Replies have
// to be queued before the wait, since they are handed out in order as requests come in.
class CDDBJobsTest : public ::testing::Test
{
protected:
    // Settings and CD are globals, so each test starts from defaults with no disc in the drive.
    // The defaults are loaded first because the server address and e-mail are then set on top of
    // them. The client is created last, when the store, the messages and the server it is pointed
    // at exist.
    CDDBJobsTest()
    {
        Settings = defaultSettings();
        Settings.CDDBServer = server.address();
        Settings.EMail = "tester@example.org";
        CD = nullptr;
        CreateCdplayerIni();
        client = std::make_unique<CDDBClient>(store, messages,
            CDDBClient::Services { [this](CDDBClient &owner) {
                                      // Runs when the client needs a new transaction. Later jobs
                                      // join the same run as long as it lives, which is why tests
                                      // can address them by row index.
                                      run = new CDDBTransaction(owner);
                                      // Stands in for the dialog that lets a user pick a match.
                                      // With choice = 1 and the line "rock 0e02c302 Nordlys
                                      // Ensemble / Winter Songs", it sets the category to "rock"
                                      // and returns "cddb+read+rock+0e02c302".
                                      run->setMatchChooser([this](const QStringList &lines, QString &category) {
                                          chooserLines = lines;
                                          // A null command means that the user picked nothing; the
                                          // job then ends as "Skipped by user".
                                          if (choice < 0)
                                              return QString();
                                          QString line = lines.value(choice);
                                          category = line.section(QLatin1Char(' '), 0, 0);
                                          return QStringLiteral("cddb+read+") + category + QLatin1Char('+')
                                              + line.section(QLatin1Char(' '), 1, 1);
                                      });
                                      return run.data();
                                  },
                [this](const QString &text) { statuses.append(text); }, [this] { ++queueChanges; },
                [this] { ++driveDiscChanges; } });
    }
    ~CDDBJobsTest() override
    {
        // The run holds a reference to the client, so it goes first, in the destructor body, while
        // the members are still alive. It may already have deleted itself, in which case the
        // QPointer is null.
        if (run)
            delete run.data();
        // A test may have pointed CD at a local disc, which is gone by the time the fixture is
        // torn down.
        CD = nullptr;
    }

    // Queues a download; the empty arguments are the entry's texts, which only a submission fills
    // in. Nothing is waited for here, so a test can queue several jobs or connect to the run's
    // signals before any reply is handled.
    void download(uint16_t tracks = 2, const QString &key = kKey)
    {
        client->AddCDDBJob(tracks, key, kQuery, false, CDDBDownload, {}, {}, {}, {}, 0, {}, {});
    }

    // Idle alone is not enough: after a second download() the run could still look idle from the
    // job before. Requiring the current job to be the last one ties the wait to the newest job.
    // With two jobs, currentJob() has to reach 1.
    bool waitForRun()
    {
        return waitUntil([this] { return run && !run->busy() && run->currentJob() == run->jobCount() - 1; }, 10000);
    }

    // Builds the complete GET request expected for a command, byte for byte. The hello words come
    // from the e-mail set in the constructor, split at the @, so a test that changes
    // Settings.EMail cannot use it. The level is a parameter because the client lowers it when the
    // server refuses one.
    QByteArray get(const QByteArray &command, int level = 4) const
    {
        return "GET /~cddb/cddb.cgi?cmd=" + command
            + "&hello=tester+example.org+Vadrel_Studio+1.2&proto=" + QByteArray::number(level)
            + " HTTP/1.0\r\n"
              "Accept: image/gif, image/x-xbitmap, image/jpeg, image/pjpeg, */*\r\n"
              "User-Agent: Mozilla/3.0 (compatible)\r\n"
              "Host: 127.0.0.1:"
            + QByteArray::number(server.serverPort()) + "\r\n\r\n";
    }

    // Without a run this gives a null string, so a comparison fails with a message instead of
    // crashing the test program.
    QString result(int index = 0) const { return run ? run->row(index).result : QString(); }
    QByteArray database() const { return readFile(CdplayerIniPath()); }

    // Declared first, so it is set up before the other members and torn down after them.
    TempHome home;
    MessageDialogs messages;
    // Needs messages, and the client needs both, so these three have to stay in this order.
    EntryStore store { messages };
    std::unique_ptr<CDDBClient> client;
    LoopbackHttpServer server;
    // A QPointer because a run can delete itself after closing or finishing; it turns null then,
    // and tests wait for that.
    QPointer<CDDBTransaction> run;
    QStringList statuses;
    QStringList chooserLines;
    int choice = 0;
    int queueChanges = 0;
    int driveDiscChanges = 0;
};

// The plain path: the query finds one match, whose category and ID form the read command, and the
// entry read is stored. The status line is reported once although two requests go out.
TEST_F(CDDBJobsTest, DownloadStoresTheEntry)
{
    server.enqueue("200 rock 0e02c302 Nordlys Ensemble / Winter Songs\r\n");
    server.enqueue(readTestData(QStringLiteral("cddb/download/rock_2tracks/read_reply.txt")));
    download();
    ASSERT_TRUE(waitForRun());

    ASSERT_EQ(server.requests().size(), 2);
    EXPECT_EQ(server.requests()[0], get("cddb+query+0e02c302+2+150+17100+709"));
    EXPECT_EQ(server.requests()[1], get("cddb+read+rock+0e02c302"));
    EXPECT_EQ(run->row(0).caption, QStringLiteral("1.  CD Downloading"));
    EXPECT_EQ(result(), QStringLiteral("Success"));
    EXPECT_EQ(run->row(0).image, CDDBTransaction::ImageSucceeded);
    EXPECT_EQ(run->status(), QStringLiteral("All jobs finished OK"));
    EXPECT_EQ(run->job(0).Category, QStringLiteral("rock"));
    EXPECT_EQ(statuses, QStringList { QStringLiteral("Accessing the CDDB server...") });
    expectGolden(database(), QStringLiteral("cddb/download/rock_2tracks/cdplayer.ini"));
}

TEST_F(CDDBJobsTest, DownloadOfTheDiscInTheDriveUpdatesIt)
{
    TAudioCD drive;
    drive.DiscKey = kKey;
    drive.Described = true;
    // One track more than the downloaded entry describes, to show what happens to a track the
    // entry does not cover.
    drive.AddTrack().Name = QStringLiteral("Track 1");
    drive.AddTrack().Name = QStringLiteral("Track 2");
    drive.AddTrack().Name = QStringLiteral("Track 3");
    // The disc has the same key as the job, which is how the download is recognised as belonging
    // to the drive.
    CD = &drive;
    server.enqueue("200 rock 0e02c302 x\r\n");
    server.enqueue(readTestData(QStringLiteral("cddb/download/rock_2tracks/read_reply.txt")));
    download();
    ASSERT_TRUE(waitForRun());
    EXPECT_EQ(drive.Artist, QStringLiteral("Nordlys Ensemble"));
    EXPECT_EQ(drive.Category, QStringLiteral("rock"));
    EXPECT_EQ(drive.Revision, 3);
    EXPECT_EQ(drive.Tracks(1).Ext, QStringLiteral("Encore"));
    // The third track keeps its old name, as the entry has only two tracks.
    EXPECT_EQ(drive.Tracks(2).Name, QStringLiteral("Track 3"));
    EXPECT_EQ(driveDiscChanges, 1);
}

// The connection goes to the loopback port as proxy, so the server name is never reached directly.
// Through a proxy the request line carries the full URL, Host still names the CDDB server, and the
// user name and password go along as a Basic credential. A 202 ends the job after the query, so
// one request is enough to compare.
TEST_F(CDDBJobsTest, DownloadThroughAProxy)
{
    Settings.CDDBServer = "cddb.example.org";
    Settings.ProxyServer = "127.0.0.1";
    Settings.ProxyPort = QString::number(server.serverPort());
    Settings.ProxyUserName = "user";
    Settings.ProxyUserPass = "secret";
    server.enqueue("202 No match for disc ID 0e02c302.\r\n");
    download();
    ASSERT_TRUE(waitForRun());
    EXPECT_EQ(server.requests().value(0),
        "GET http://cddb.example.org/~cddb/cddb.cgi?cmd=cddb+query+0e02c302+2+150+17100+709"
        "&hello=tester+example.org+Vadrel_Studio+1.2&proto=4 HTTP/1.0\r\n"
        "Accept: image/gif, image/x-xbitmap, image/jpeg, image/pjpeg, */*\r\n"
        "User-Agent: Mozilla/3.0 (compatible)\r\n"
        "Host: cddb.example.org\r\n"
        "Proxy-Authorization: Basic dXNlcjpzZWNyZXQ=\r\n"
        "\r\n");
}

// All cases go through one run: a failed run stays open and takes the next job, so the row to
// check is always the current one. The cases cover a refusal by the CDDB server, an HTTP error, a
// missing reply code, a failed read after a good query, and a dropped connection.
TEST_F(CDDBJobsTest, FailedQueriesAndReads)
{
    struct Case
    {
        const char *name;
        QList<ScriptedReply> replies;
        QString result;
    };
    // In "HTTP 404" the body alone would count as a match, yet the HTTP status decides. In "empty
    // body" there is no code to quote, which leaves a gap in the text.
    const QList<Case> cases = {
        { "202", { ScriptedReply::http("202 No match for disc ID 0e02c302.\r\n") },
            QStringLiteral("Failed (CDDB error 202): No match for disc ID 0e02c302.") },
        { "403", { ScriptedReply::http("403 Database entry is corrupt.\r\n") },
            QStringLiteral("Failed (CDDB error 403): Database entry is corrupt.") },
        { "409", { ScriptedReply::http("409 No handshake.\r\n") },
            QStringLiteral("Failed (CDDB error 409): No handshake.") },
        { "HTTP 404", { ScriptedReply::http("200 rock 0e02c302 x\r\n", 404, "Not Found") },
            QStringLiteral("Failed (Code 404): Not Found") },
        { "empty body", { ScriptedReply::http({}) }, QStringLiteral("Failed (CDDB error ): ") },
        { "read 401",
            { ScriptedReply::http("200 rock 0e02c302 x\r\n"),
                ScriptedReply::http("401 rock 0e02c302 No such CD entry in database.\r\n") },
            QStringLiteral("Failed (CDDB error 401): rock 0e02c302 No such CD entry in database.") },
        { "transport", { ScriptedReply { {}, ScriptedReply::Close } },
            QStringLiteral("Failed (TCP/IP error 4): The server closed the connection without a reply") },
    };
    for (const Case &c : cases) {
        for (const ScriptedReply &r : c.replies)
            server.script(r);
        download();
        ASSERT_TRUE(waitForRun()) << c.name;
        EXPECT_EQ(result(run->currentJob()), c.result) << c.name;
        EXPECT_EQ(run->row(run->currentJob()).image, CDDBTransaction::ImageFailed) << c.name;
    }
    // The failures add up over the whole run, and no job left a section in the database.
    EXPECT_FALSE(run->allOK());
    EXPECT_EQ(run->status(), QStringLiteral("CDDB transaction error(s) !"));
    EXPECT_FALSE(database().contains("[2C4F1]"));
}

TEST_F(CDDBJobsTest, RefusedConnection)
{
    // Port 0 makes the system pick a free port. Once the socket is closed again nothing listens
    // there, so connecting to it is refused at once instead of timing out.
    QTcpServer closed;
    closed.listen(QHostAddress::LocalHost, 0);
    Settings.CDDBServer = QStringLiteral("127.0.0.1:%1").arg(closed.serverPort());
    closed.close();
    download();
    ASSERT_TRUE(waitForRun());
    EXPECT_TRUE(result().startsWith(QStringLiteral("Failed (TCP/IP error 2): Connection refused")))
        << result().toStdString();
}

TEST_F(CDDBJobsTest, MultipleMatchesChosenOrSkipped)
{
    const QByteArray matches = "211 Found inexact matches, list follows (until terminating `.')\r\n"
                               "misc 0e02c301 Someone / Else\r\n"
                               "rock 0e02c302 Nordlys Ensemble / Winter Songs\r\n"
                               ".\r\n";
    // Counts from 0, so this picks the second match, "rock", and the read has to ask for that one.
    choice = 1;
    server.enqueue(matches);
    server.enqueue(readTestData(QStringLiteral("cddb/download/rock_2tracks/read_reply.txt")));
    download();
    ASSERT_TRUE(waitForRun());
    // Two matches and the closing "." line, which the chooser receives as well.
    EXPECT_EQ(chooserLines.size(), 3);
    EXPECT_EQ(server.requests().value(1), get("cddb+read+rock+0e02c302"));
    EXPECT_EQ(result(), QStringLiteral("Success"));
    EXPECT_EQ(run->job(0).Category, QStringLiteral("rock"));

    // The second job joins the same run as row 1. Skipping sends no read, so the server sees three
    // requests in all: query, read, query.
    choice = -1;
    server.enqueue(matches);
    download();
    ASSERT_TRUE(waitForRun());
    EXPECT_EQ(result(1), QStringLiteral("Skipped by user"));
    EXPECT_EQ(server.requests().size(), 3);
}

// Each 501 lowers the level by one and starts again from the query, even when the read was
// refused. Five requests result: query at 4, query at 3, read at 3, query at 2, query at 1. At
// level 1 there is nothing lower to try and the job fails.
TEST_F(CDDBJobsTest, ProtocolLevelFallsBackToOne)
{
    const QByteArray unsupported = "501 Illegal CDDB protocol level.\r\n";
    server.enqueue(unsupported); // query at 4
    server.enqueue("200 rock 0e02c302 x\r\n"); // query at 3
    server.enqueue(unsupported); // read at 3: the query is sent again
    server.enqueue(unsupported); // query at 2
    server.enqueue(unsupported); // query at 1
    QStringList running;
    download();
    // The run exists only after download(), so the signal is connected here, before waitForRun()
    // lets replies be handled. Only changes made while the job is running are kept; the final
    // failure text is checked separately.
    QObject::connect(run, &CDDBTransaction::rowChanged, run, [&](int i) {
        if (run->row(i).stateImage == CDDBTransaction::ImageRunning)
            running.append(run->row(i).result);
    });
    ASSERT_TRUE(waitForRun());
    const QByteArray query = "cddb+query+0e02c302+2+150+17100+709";
    ASSERT_EQ(server.requests().size(), 5);
    EXPECT_EQ(server.requests()[0], get(query, 4));
    EXPECT_EQ(server.requests()[1], get(query, 3));
    EXPECT_EQ(server.requests()[2], get("cddb+read+rock+0e02c302", 3));
    EXPECT_EQ(server.requests()[3], get(query, 2));
    EXPECT_EQ(server.requests()[4], get(query, 1));
    EXPECT_EQ(running,
        (QStringList { QStringLiteral("Unsupported protocol level (4). Trying level 3..."),
            QStringLiteral("Unsupported protocol level (3). Trying level 2..."),
            QStringLiteral("Unsupported protocol level (2). Trying level 1...") }));
    EXPECT_EQ(result(), QStringLiteral("Failed (CDDB server error)"));
    // The level stays lowered for the rest of the run.
    EXPECT_EQ(run->protocolLevel(), 1);
    // Sent without another try at 4, 3 or 2.
    server.enqueue("202 none\r\n");
    download();
    ASSERT_TRUE(waitForRun());
    EXPECT_EQ(server.requests().last(), get(query, 1));
}

TEST_F(CDDBJobsTest, ClosingDropsTheRunningRequest)
{
    // The server takes the request and never answers, so the job is still waiting when the run is
    // closed.
    server.script({ {}, ScriptedReply::Stall });
    download();
    ASSERT_TRUE(waitUntil([this] { return server.requests().size() == 1; }));
    // A plain pointer for the calls below, while run itself is left to show when the object is
    // gone.
    CDDBTransaction *closing = run;
    QList<int> changes;
    QObject::connect(closing, &CDDBTransaction::rowChanged, closing, [&](int i) { changes.append(i); });
    closing->close();
    // The client lets go of the run at once, so a later job would get a new one; the object itself
    // is deleted a little later, which is why the last check waits.
    EXPECT_EQ(client->currentRun(), nullptr);
    EXPECT_TRUE(changes.isEmpty()); // no result text for an aborted request
    EXPECT_TRUE(waitUntil([this] { return run.isNull(); }));
}

// Both jobs are queued before any reply is handled. The first fails at the query, the second takes
// the next two replies and succeeds. The finish signal comes once, after the last job, and reports
// failure because one of the jobs failed.
TEST_F(CDDBJobsTest, AFailureDoesNotStopTheNextJobs)
{
    server.enqueue("202 No match\r\n");
    server.enqueue("200 rock 0e02c302 x\r\n");
    server.enqueue(readTestData(QStringLiteral("cddb/download/rock_2tracks/read_reply.txt")));
    bool finishedOK = true;
    int finishes = 0;
    download();
    QObject::connect(run, &CDDBTransaction::allJobsFinished, run, [&](bool ok) {
        finishedOK = ok;
        ++finishes;
    });
    download();
    ASSERT_TRUE(waitForRun());
    EXPECT_EQ(result(0), QStringLiteral("Failed (CDDB error 202): No match"));
    EXPECT_EQ(result(1), QStringLiteral("Success"));
    EXPECT_EQ(run->row(1).caption, QStringLiteral("2.  CD Downloading"));
    EXPECT_EQ(finishes, 1);
    EXPECT_FALSE(finishedOK);
    // A run with a failure stays open so that its result can still be read.
    EXPECT_FALSE(run->isClosed());
}

TEST_F(CDDBJobsTest, RunWithoutAWindowFreesItselfAfterSuccess)
{
    // Replaces the fixture's client by one without services. The factory is not called, so run
    // stays null and waitForRun() cannot be used; the run is taken from the client instead.
    client = std::make_unique<CDDBClient>(store, messages);
    server.enqueue("200 rock 0e02c302 x\r\n");
    server.enqueue(readTestData(QStringLiteral("cddb/download/rock_2tracks/read_reply.txt")));
    download();
    QPointer<CDDBTransaction> alone = client->currentRun();
    ASSERT_TRUE(alone);
    EXPECT_TRUE(waitUntil([&] { return alone.isNull(); }, 10000));
    EXPECT_TRUE(database().contains("[2C4F1]"));

    // After a failure it stays, collecting later jobs.
    server.enqueue("202 none\r\n");
    download();
    alone = client->currentRun();
    ASSERT_TRUE(waitUntil([&] { return alone && !alone->busy(); }));
    // Gives events that are still queued a chance to run, so a late deletion would show in the
    // next check.
    QCoreApplication::processEvents();
    EXPECT_FALSE(alone.isNull());
    // The fixture's destructor knows only run, which is null here, so this run has to be closed by
    // the test.
    alone->close();
}

// The body is built from the job's own data: the disc ID, the offsets 150 and 17100 and the 709
// seconds come out of the query string, and the revision goes up by one, from 2 to 3. An empty
// track text still gets its EXTT line.
TEST_F(CDDBJobsTest, SubmissionSendsTheExactRequest)
{
    server.enqueue("200 CDDB submission accepted.\r\n");
    client->AddCDDBJob(2, kKey, kQuery, false, CDDBSubmission, QStringLiteral("Title"), QStringLiteral("Artist"),
        QStringLiteral("rock"), QStringLiteral("Notes"), 2, { QStringLiteral("One"), QStringLiteral("Two") },
        { QString(), QStringLiteral("Ext") });
    ASSERT_TRUE(waitForRun());
    const QByteArray body = "# xmcd CD database file\r\n"
                            "# Copyright (C) 1993-1999 the CDDB disc database service\r\n"
                            "#\r\n"
                            "# Track frame offsets:\r\n"
                            "#\t150\r\n"
                            "#\t17100\r\n"
                            "#\r\n"
                            "# Disc length: 709 seconds\r\n"
                            "#\r\n"
                            "# Revision: 3\r\n"
                            "# Submitted via: Vadrel_Studio 1.2\r\n"
                            "#\r\n"
                            "DISCID=0e02c302\r\n"
                            "DTITLE=Artist / Title\r\n"
                            "TTITLE0=One\r\n"
                            "TTITLE1=Two\r\n"
                            "EXTD=Notes\r\n"
                            "EXTT0=\r\n"
                            "EXTT1=Ext\r\n"
                            "PLAYORDER=\r\n"
                            ".";
    // Content-Length counts the body up to the final ".", which has no line end after it.
    EXPECT_EQ(server.requests().value(0),
        "POST /~cddb/submit.cgi HTTP/1.0\r\n"
        "Accept: image/gif, image/x-xbitmap, image/jpeg, image/pjpeg, */*\r\n"
        "Content-Type: \r\n"
        "Category: rock\r\n"
        "Discid: 0e02c302\r\n"
        "User-Email: tester@example.org\r\n"
        "Submit-Mode: submit\r\n"
        "X-Cddbd-Note: Vadrel Studio web site: https://vadrel.example.org/\r\n"
        "User-Agent: Mozilla/3.0 (compatible)\r\n"
        "Host: 127.0.0.1:"
            + QByteArray::number(server.serverPort())
            + "\r\n"
              "Content-Length: "
            + QByteArray::number(body.size()) + "\r\n\r\n" + body);
    EXPECT_EQ(run->row(0).caption, QStringLiteral("1.  CD Submission"));
    EXPECT_EQ(run->row(0).image, CDDBTransaction::ImageSucceeded);
    EXPECT_EQ(result(), QStringLiteral("CDDB submission accepted."));
}

TEST_F(CDDBJobsTest, SubmissionRefusals)
{
    server.enqueue("500 Invalid header.\r\n");
    client->AddCDDBJob(1, kKey, QStringLiteral("cddb+query+0e02c302+1+150+709"), false, CDDBSubmission,
        QStringLiteral("T"), QStringLiteral("A"), QStringLiteral("rock"), {}, 0, { QString() }, { QString() });
    ASSERT_TRUE(waitForRun());
    EXPECT_EQ(result(), QStringLiteral("Failed (CDDB error 500): Invalid header."));

    // A category or address that would start a new header line is never sent.
    Settings.EMail = "me@example.org\r\nX-Evil: 1";
    // The same submission as before, so the address is the only thing that can make it fail.
    client->AddCDDBJob(1, kKey, QStringLiteral("cddb+query+0e02c302+1+150+709"), false, CDDBSubmission,
        QStringLiteral("T"), QStringLiteral("A"), QStringLiteral("rock"), {}, 0, { QString() }, { QString() });
    ASSERT_TRUE(waitForRun());
    EXPECT_TRUE(result(1).startsWith(QStringLiteral("Failed"))) << result(1).toStdString();
    // Still only the first submission: the second failed before anything was sent.
    EXPECT_EQ(server.requests().size(), 1);
}

TEST_F(CDDBJobsTest, HostileReplies)
{
    // A reply beyond the size bound fails the job instead of filling memory.
    server.enqueue(QByteArray(5 * 1024 * 1024, 'x'));
    download();
    ASSERT_TRUE(waitForRun());
    EXPECT_TRUE(result(0).startsWith(QStringLiteral("Failed (TCP/IP error 6)"))) << result(0).toStdString();

    // A category that carries a line break or an encoded one cannot add a header or a request.
    server.enqueue("200 ro\rX-Injected: 1 0e02c302 t\r\n");
    server.enqueue("401 no\r\n");
    server.enqueue("200 r%0d%0aX-Evil:&proto=9 0e02c302 t\r\n");
    server.enqueue("401 no\r\n");
    download();
    download();
    ASSERT_TRUE(waitForRun());
    ASSERT_EQ(server.requests().size(), 5);
    // The carriage return ends the reply line, which leaves "200 ro": the category is "ro" and the
    // disc ID is empty. The text after it is not used.
    EXPECT_EQ(server.requests()[2], get("cddb+read+ro+"));
    // Words end at a space or an equals sign, so the category is "r%0d%0aX-Evil:&proto" and the
    // disc ID is "9". Encoding turns % into %25 and & into %26, so the server gets them as plain
    // text.
    EXPECT_EQ(server.requests()[4], get("cddb+read+r%250d%250aX-Evil:%26proto+9"));

    // Ten thousand matches reach the chooser cut to a bounded list.
    QByteArray many = "211 close\r\n";
    for (int i = 0; i < 10000; ++i)
        many += "rock " + QByteArray::number(i) + " A / B\r\n";
    server.enqueue(many + ".\r\n");
    choice = -1;
    download();
    ASSERT_TRUE(waitForRun());
    // The limit leaves room for the closing "." line besides the matches.
    EXPECT_LE(chooserLines.size(), 1001);

    // No line ends at all, binary bytes: a failure with a short readable text.
    QByteArray junk(200000, '\0');
    // 251 is prime, so the pattern passes through each value from 0 to 250 before it repeats,
    // control bytes and bytes above 127 among them.
    for (int i = 0; i < junk.size(); ++i)
        junk[i] = char((i * 131) % 251);
    server.enqueue(junk);
    download();
    ASSERT_TRUE(waitForRun());
    EXPECT_TRUE(result(4).startsWith(QStringLiteral("Failed (CDDB error "))) << result(4).toStdString();
    EXPECT_LT(result(4).size(), 700);
}

// The entry is accepted, but its texts must stay within their own lines. Control characters become
// spaces, and one at the end of a value is dropped. The carriage return ends the first track's
// name at "[Evil]", so "ARTIST=Injected" is a reply line of its own with a key that is not stored.
TEST_F(CDDBJobsTest, ReadReplyCannotBreakTheDatabase)
{
    server.enqueue("200 rock 0e02c302 x\r\n");
    server.enqueue("210 rock 0e02c302 entry\r\n"
                   "DTITLE=A\x01rtist / T\x0bitle\x0c\r\n"
                   "TTITLE0=[Evil]\rARTIST=Injected\r\n"
                   "TTITLE1=Two\x85Three\r\n"
                   ".\r\n");
    download();
    ASSERT_TRUE(waitForRun());
    EXPECT_EQ(result(), QStringLiteral("Success"));
    const QByteArray db = database();
    EXPECT_FALSE(db.contains("\nARTIST=Injected"));
    EXPECT_FALSE(db.contains("\n[Evil]"));
    // Reads the entry back into a fresh disc that has only the key, so the names below come from
    // the file.
    TAudioCD disc;
    disc.DiscKey = kKey;
    ASSERT_TRUE(store.ReadEntry(disc));
    EXPECT_EQ(disc.Artist, QStringLiteral("A rtist"));
    EXPECT_EQ(disc.Title, QStringLiteral("T itle"));
    EXPECT_EQ(disc.Tracks(0).Name, QStringLiteral("[Evil]"));
    // Byte 0x85 is the ellipsis in Windows-1252.
    EXPECT_EQ(disc.Tracks(1).Name, QStringLiteral("Two…Three"));
    // One line too many in the file would mean that a value had brought its own line break.
    EXPECT_EQ(db.count('\n'), 11);
}

// The key would become a section name, and a bracket or line break in it would end that name
// early. Both requests succeed, so the failure comes from storing, and not even part of an entry
// is written.
TEST_F(CDDBJobsTest, AKeyThatCannotNameAnEntryStoresNothing)
{
    server.enqueue("200 rock 0e02c302 x\r\n");
    server.enqueue(readTestData(QStringLiteral("cddb/download/rock_2tracks/read_reply.txt")));
    download(2, QStringLiteral("AB]\nC"));
    ASSERT_TRUE(waitForRun());
    EXPECT_TRUE(result().startsWith(QStringLiteral("Failed (not stored)"))) << result().toStdString();
    EXPECT_TRUE(database().isEmpty());
}

} // namespace
