// queue.cd: queueing, running and removing parked jobs, and the refusal of incomplete
// submissions.
#include <QDir>
#include <QFile>
#include <QPointer>
#include <gtest/gtest.h>

#include "../../platform/http/loopback_http_server.h"
#include "cddb/cddb_client.h"
#include "cddb/cddb_messages.h"
#include "cddb/cddb_transaction.h"
#include "core/audio_cd.h"
#include "core/message_dlg.h"
#include "database/entry_store.h"
#include "settings/settings_record.h"
#include "temp_home.h"
#include "test_files.h"

namespace {

// Drives a CDDBClient against a loopback server and a temporary home, so the queue file and the
// requests sent can both be compared as bytes. Tests park jobs with QueueCDDBJob, script the
// replies, call RunQueuedJobs and then wait for the run, whose transaction the fixture captures as
// the client creates it.
class CDDBQueueTest : public ::testing::Test
{
protected:
    CDDBQueueTest()
    {
        Settings = defaultSettings();
        Settings.CDDBServer = server.address();
        Settings.EMail = "q@example.org";
        CD = nullptr;
        CreateCdplayerIni();
        // The first callback hands the client a new transaction and keeps a pointer to it, which
        // is how tests reach rows and jobs. The third one counts queue notifications.
        client = std::make_unique<CDDBClient>(store, messages,
            CDDBClient::Services { [this](CDDBClient &owner) {
                                      run = new CDDBTransaction(owner);
                                      return run.data();
                                  },
                {}, [this] { ++queueChanges; }, {} });
        disc.DiscKey = QStringLiteral("A1B2C3");
        for (int i = 0; i < 12; ++i)
            disc.AddTrack().Name = QStringLiteral("Song %1").arg(i + 1);
        disc.Title = QStringLiteral("Twelve");
        disc.Artist = QStringLiteral("Band");
        disc.Category = QStringLiteral("folk");
        // The literal holds a backslash and the letter n, not a line feed, so the notes stay on
        // one line in the queue file and in the EXTD field.
        disc.Notes = QStringLiteral("Line\\nbreak");
        disc.Revision = 3;
        disc.Tracks(2).Ext = QStringLiteral("third");
    }
    // Runs before the members are destroyed, so the transaction goes while the client, store and
    // server it works with still exist.
    ~CDDBQueueTest() override
    {
        if (run)
            delete run.data();
    }

    // Not being busy is not enough: the current job must also be the last one, or a pause between
    // two jobs would pass for the end. Before a transaction exists the condition is false.
    bool waitForRun()
    {
        return waitUntil([this] { return run && !run->busy() && run->currentJob() == run->jobCount() - 1; }, 10000);
    }

    // Declared first, so it is set up before the other members and removed after them.
    TempHome home;
    MessageDialogs messages;
    EntryStore store { messages };
    std::unique_ptr<CDDBClient> client;
    LoopbackHttpServer server;
    // Turns null when the transaction is deleted elsewhere, which keeps the destructor from
    // deleting it twice.
    QPointer<CDDBTransaction> run;
    TAudioCD disc;
    int queueChanges = 0;
    // Disc ID, track count, twelve start offsets and the length in seconds, joined by plus signs.
    // The ID's last byte, 0c, is the 12 tracks.
    const QString query = QStringLiteral("cddb+query+b30b9c0c+12+150+1000+2000+3000+4000+5000+6000+7000+8000+9000+"
                                         "10000+11000+2972");
};

TEST_F(CDDBQueueTest, QueuedDownloadWritesThreeKeys)
{
    ASSERT_TRUE(client->QueueCDDBJob(disc, query, CDDBDownload));
    // Comparing the whole file also fixes the key order and shows that a download stores no
    // titles.
    EXPECT_EQ(readFile(QueueFilePath()), "[A1B2C3]\nJobKind=0\nTracks=12\nCDDBQuery=" + query.toUtf8() + "\n");
    EXPECT_EQ(queueChanges, 1);
}

// Both jobs share one DiscKey, which names the section, so the second call must overwrite the
// first instead of adding a section.
TEST_F(CDDBQueueTest, QueuedSubmissionReplacesTheDownload)
{
    ASSERT_TRUE(client->QueueCDDBJob(disc, query, CDDBDownload));
    ASSERT_TRUE(client->QueueCDDBJob(disc, query, CDDBSubmission));
    QByteArray expected = "[A1B2C3]\nJobKind=1\nTracks=12\nCDDBQuery=" + query.toUtf8()
        + "\nTitle=Twelve\nArtist=Band\nCategory=folk\nExtData=Line\\nbreak\nRevision=3\n";
    // Keys count from 0 and the titles from 1: the first line is 0=Song 1, the last 11=Song 12.
    for (int i = 0; i < 12; ++i)
        expected += QByteArray::number(i) + "=Song " + QByteArray::number(i + 1) + "\n";
    // Empty extended texts are written too, as in Ext0=, and i == 2 gives Ext2=third.
    for (int i = 0; i < 12; ++i)
        expected += "Ext" + QByteArray::number(i) + "=" + (i == 2 ? "third" : "") + "\n";
    EXPECT_EQ(readFile(QueueFilePath()), expected);
}

TEST_F(CDDBQueueTest, QueuedSubmissionRunsWithTheNextRevisionAndLeavesTheQueue)
{
    ASSERT_TRUE(client->QueueCDDBJob(disc, query, CDDBSubmission));
    server.enqueue("200 Submission received.\r\n");
    client->RunQueuedJobs();
    ASSERT_TRUE(waitForRun());
    ASSERT_EQ(server.requests().size(), 1);
    const QByteArray request = server.requests()[0];
    // The ID sent is the one inside the query, not the DiscKey A1B2C3 that names the section.
    EXPECT_TRUE(request.contains("\r\nCategory: folk\r\nDiscid: b30b9c0c\r\n"));
    // The disc was queued with revision 3, and the submission carries 3 + 1.
    EXPECT_TRUE(request.contains("\r\n# Revision: 4\r\n"));
    EXPECT_TRUE(request.contains("\r\nEXTD=Line\\nbreak\r\n"));
    EXPECT_TRUE(request.contains("\r\nTTITLE11=Song 12\r\n"));
    EXPECT_TRUE(request.contains("\r\nEXTT2=third\r\n"));
    EXPECT_EQ(run->row(0).result, QStringLiteral("Submission received."));
    EXPECT_TRUE(run->job(0).FromQueue);
    EXPECT_FALSE(readFile(QueueFilePath()).contains("[A1B2C3]"));
    // One change for parking the job and one for its removal after success.
    EXPECT_EQ(queueChanges, 2);
}

TEST_F(CDDBQueueTest, StartingAllTwiceAddsEveryJobTwice)
{
    TAudioCD other;
    other.DiscKey = QStringLiteral("FF");
    other.AddTrack();
    ASSERT_TRUE(client->QueueCDDBJob(disc, query, CDDBDownload));
    ASSERT_TRUE(client->QueueCDDBJob(other, QStringLiteral("cddb+query+02000201+1+150+2"), CDDBDownload));
    const QByteArray read = "210 folk b30b9c0c entry\r\nDTITLE=Band / Twelve\r\n.\r\n";
    // Replies are used in order. A successful download takes two, the match and the entry, and the
    // failing one takes a single 202, so four jobs need six replies.
    server.enqueue("200 folk b30b9c0c x\r\n");
    server.enqueue(read);
    server.enqueue("202 none\r\n");
    server.enqueue("200 folk b30b9c0c x\r\n");
    server.enqueue(read);
    server.enqueue("202 none\r\n");
    client->RunQueuedJobs();
    // Called before any job has finished, so both sections are still parked and are added again to
    // the same run, as jobs 3 and 4.
    client->RunQueuedJobs();
    ASSERT_TRUE(waitForRun());
    ASSERT_EQ(run->jobCount(), 4);
    EXPECT_EQ(run->job(0).DiscKey, QStringLiteral("A1B2C3"));
    EXPECT_EQ(run->job(1).DiscKey, QStringLiteral("FF"));
    EXPECT_EQ(run->row(3).caption, QStringLiteral("4.  CD Downloading"));
    EXPECT_EQ(run->row(0).result, QStringLiteral("Success"));
    EXPECT_EQ(run->row(2).result, QStringLiteral("Success"));
    // The failed job stays queued; the succeeded one left with its first success.
    EXPECT_EQ(readFile(QueueFilePath()), "[FF]\nJobKind=0\nTracks=1\nCDDBQuery=cddb+query+02000201+1+150+2\n");
    // Two for queueing and one for the first success; the second success finds its section already
    // gone and adds no change.
    EXPECT_EQ(queueChanges, 3);
}

TEST_F(CDDBQueueTest, DamagedSectionsTakeDefaults)
{
    // The first section lacks a query, the second has an absurd track count and a revision that is
    // no number, and the third has no keys.
    ASSERT_TRUE(writeFile(QueueFilePath(),
        "[NOQUERY]\nJobKind=0\nTracks=2\n"
        "[HUGE]\nJobKind=1\nTracks=4000000\nCDDBQuery=cddb+query+00000000+1+150+2\nRevision=x\n"
        "[EMPTY]\n"));
    server.enqueue("500 Command syntax error\r\n");
    server.enqueue("200 ok\r\n");
    server.enqueue("500 Command syntax error\r\n");
    client->RunQueuedJobs();
    ASSERT_TRUE(waitForRun());
    ASSERT_EQ(run->jobCount(), 3);
    EXPECT_EQ(run->job(0).Query, QString());
    EXPECT_EQ(run->job(0).Kind, CDDBDownload);
    EXPECT_EQ(run->job(1).Kind, CDDBSubmission);
    // The count is cut from 4000000 to 99, the highest track number on an audio CD, before the
    // title list is sized from it.
    EXPECT_EQ(run->job(1).TrackCount, 99);
    EXPECT_EQ(run->job(1).TrackTitles.size(), 99);
    EXPECT_EQ(run->job(1).Revision, 1);
    EXPECT_EQ(run->job(2).TrackCount, 0);
    // A missing query still leads to a request, with an empty cmd. value(0) gives an empty array
    // if nothing arrived, so the check fails without reading out of range.
    EXPECT_TRUE(server.requests().value(0).startsWith("GET /~cddb/cddb.cgi?cmd=&hello="));
}

TEST_F(CDDBQueueTest, OneSectionOrNone)
{
    ASSERT_TRUE(client->QueueCDDBJob(disc, query, CDDBDownload));
    // A failure keeps the section parked, which the removal further down relies on.
    server.enqueue("202 none\r\n");
    // The lower-case key finds section A1B2C3, so the lookup ignores case.
    client->RunQueuedJobs(QStringLiteral("a1b2c3"));
    ASSERT_TRUE(waitForRun());
    EXPECT_EQ(run->jobCount(), 1);
    client->RunQueuedJobs(QStringLiteral("MISSING"));
    EXPECT_EQ(run->jobCount(), 1);
    // Removing a section that does not exist counts as success.
    EXPECT_TRUE(client->RemoveQueuedJob(QStringLiteral("MISSING")));
    EXPECT_TRUE(client->RemoveQueuedJob(QStringLiteral("A1B2C3")));
    EXPECT_EQ(readFile(QueueFilePath()), "");
}

TEST_F(CDDBQueueTest, AFailedSaveKeepsTheOldFile)
{
    ASSERT_TRUE(client->QueueCDDBJob(disc, query, CDDBDownload));
    const QByteArray before = readFile(QueueFilePath());
    const QString folder = QFileInfo(QueueFilePath()).path();
    // Takes write access from the folder, not from the file, so the save cannot create or replace
    // a file there.
    QFile::setPermissions(folder, QFile::ReadOwner | QFile::ExeOwner);
    // A new key, so a save that went through would show up as an extra section.
    disc.DiscKey = QStringLiteral("B0");
    const SaveResult saved = client->QueueCDDBJob(disc, query, CDDBDownload);
    // Restored before any check can leave the test, so the temporary home can be cleaned up in
    // every outcome.
    QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    if (::geteuid() == 0)
        GTEST_SKIP() << "permissions do not hold back the superuser";
    EXPECT_FALSE(saved);
    EXPECT_FALSE(saved.error.isEmpty());
    EXPECT_EQ(readFile(QueueFilePath()), before);
}

TEST(CDDBSubmissionRefusal, NamesTheFirstEmptyField)
{
    struct Case
    {
        QString title, artist, category, field;
    };
    // The last case has only the title empty; the first leaves all three empty and still names the
    // title, which fixes the order title, artist, category.
    const Case cases[] = {
        { {}, {}, {}, QStringLiteral("Disc Title") },
        { QStringLiteral("T"), {}, {}, QStringLiteral("Artist") },
        { QStringLiteral("T"), QStringLiteral("A"), {}, QStringLiteral("Category") },
        { {}, QStringLiteral("A"), QStringLiteral("c"), QStringLiteral("Disc Title") },
    };
    for (const Case &c : cases) {
        TAudioCD d;
        d.Title = c.title;
        d.Artist = c.artist;
        d.Category = c.category;
        EXPECT_EQ(SubmissionRefusalText(d),
            QStringLiteral("Couldn't complete your request because of the \"") + c.field
                + QStringLiteral("\" field of the current CD is empty.\rUse the Disc Properties window do define it."));
    }
    TAudioCD complete;
    complete.Title = QStringLiteral("T");
    complete.Artist = QStringLiteral("A");
    complete.Category = QStringLiteral("c");
    // An empty text means that nothing stands in the way of submitting.
    EXPECT_EQ(SubmissionRefusalText(complete), QString());

    // The command shows the refusal as an error with an OK button and goes no further.
    QList<TMessageRequest> shown;
    // Records the request and answers OK at once, so the test does not wait for a user.
    MessageDialogs messages([&](const TMessageRequest &r) {
        shown.append(r);
        return TMessageAnswer { mrOk, false };
    });
    TempHome home;
    EntryStore store(messages);
    CDDBClient client(store, messages);
    EXPECT_TRUE(client.CheckSubmissionFields(complete));
    complete.Category.clear();
    EXPECT_FALSE(client.CheckSubmissionFields(complete));
    // The complete disc was checked first, so a count of one shows that it raised no message.
    ASSERT_EQ(shown.size(), 1);
    EXPECT_EQ(shown[0].type, mtError);
    EXPECT_EQ(shown[0].buttons, (TMsgDlgButtons { mbOK }));
    EXPECT_EQ(shown[0].message, SubmissionRefusalText(complete));
}

} // namespace
