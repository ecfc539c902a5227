// The xmcd record in both directions against golden files, and its text helpers.
#include <gtest/gtest.h>

#include "cddb/cddb_job.h"
#include "cddb/cddb_protocol.h"
#include "cddb/xmcd_record.h"
#include "core/audio_cd.h"
#include "database/entry_store.h"
#include "platform/ini_file.h"
#include "test_files.h"

namespace {

// XmcdField repeats the key for every 60 characters of the value. 61 characters give lines of 60
// and 1, exactly 60 give no empty second line, and an empty value still gives one line. The last
// case has 60 characters before the "z" but 61 UTF-16 units, so counting units would split the
// surrogate pair.
TEST(XmcdField, SixtyCharacterPieces)
{
    struct Case
    {
        QString value;
        QString lines;
    };
    const QString sixty(60, QLatin1Char('a'));
    const Case cases[] = {
        { QString(), QStringLiteral("K=\r\n") },
        { QStringLiteral("x"), QStringLiteral("K=x\r\n") },
        { sixty, QStringLiteral("K=") + sixty + QStringLiteral("\r\n") },
        { sixty + QStringLiteral("b"), QStringLiteral("K=") + sixty + QStringLiteral("\r\nK=b\r\n") },
        { sixty + sixty, QStringLiteral("K=") + sixty + QStringLiteral("\r\nK=") + sixty + QStringLiteral("\r\n") },
        // A character beyond 16 bits counts once and is never cut in half.
        { QString(59, QLatin1Char('a')) + QStringLiteral("\U0001F3B5z"),
            QStringLiteral("K=") + QString(59, QLatin1Char('a')) + QStringLiteral("\U0001F3B5\r\nK=z\r\n") },
    };
    for (const Case &c : cases)
        EXPECT_EQ(XmcdField(QStringLiteral("K"), c.value), c.lines);
}

// The cut is at the first slash, with or without blanks around it, so an artist name holding a
// slash is cut too. Both halves are trimmed. Text without a slash fills both fields, while a lone
// "/" does have one and leaves both empty.
TEST(XmcdDiscTitle, SplitAtFirstSlash)
{
    struct Case
    {
        QString text;
        QString artist;
        QString title;
    };
    const Case cases[] = {
        { QStringLiteral("Artist / Title"), QStringLiteral("Artist"), QStringLiteral("Title") },
        { QStringLiteral("AC/DC / Back in Black"), QStringLiteral("AC"), QStringLiteral("DC / Back in Black") },
        { QStringLiteral("  Only a title "), QStringLiteral("Only a title"), QStringLiteral("Only a title") },
        { QStringLiteral("/"), QString(), QString() },
        { QString(), QString(), QString() },
    };
    for (const Case &c : cases) {
        QString artist;
        QString title;
        SplitDiscTitle(c.text, artist, title);
        EXPECT_EQ(artist, c.artist) << c.text.toStdString();
        EXPECT_EQ(title, c.title) << c.text.toStdString();
    }
}

// The flag true turns the stored form into the edited one, and false turns it back. In the stored
// form a line break is a backslash and "n", a tab is a backslash and "t", and two backslashes
// stand for a slash. These cases survive both directions; the two checks after the loop show input
// that does not, or that is left alone.
TEST(XmcdEscapes, BothDirections)
{
    struct Case
    {
        QString stored;
        QString edited;
    };
    const Case cases[] = {
        { QStringLiteral("one\\ntwo"), QStringLiteral("one\r\ntwo") },
        { QStringLiteral("a\\tb"), QStringLiteral("a\tb") },
        { QStringLiteral("AC\\\\DC"), QStringLiteral("AC/DC") },
        { QStringLiteral("\\n\\n"), QStringLiteral("\r\n\r\n") },
    };
    for (const Case &c : cases) {
        EXPECT_EQ(ConvertEscapes(c.stored, true), c.edited) << c.stored.toStdString();
        EXPECT_EQ(ConvertEscapes(c.edited, false), c.stored) << c.stored.toStdString();
    }
    // A backslash and "n" typed as two characters read as a line break next time.
    EXPECT_EQ(ConvertEscapes(ConvertEscapes(QStringLiteral("C:\\new"), false), true), QStringLiteral("C:\r\new"));
    // A lone CR or LF is not a line break of the edit form.
    EXPECT_EQ(ConvertEscapes(QStringLiteral("a\nb"), false), QStringLiteral("a\nb"));
}

// After each replacement the search begins again at the front, so text formed by a replacement can
// match once more: "aab" becomes "ab" and then "b", and "xxxx" shrinks to "x". A single pass would
// stop at "ab" and "xx". An empty search text changes nothing.
TEST(XmcdReplaceAll, RestartsFromTheFront)
{
    struct Case
    {
        QString text, from, to, result;
    };
    const Case cases[] = {
        { QStringLiteral("aab"), QStringLiteral("ab"), QStringLiteral("b"), QStringLiteral("b") },
        { QStringLiteral("xxxx"), QStringLiteral("xx"), QStringLiteral("x"), QStringLiteral("x") },
        { QStringLiteral("abc"), QStringLiteral("z"), QStringLiteral("y"), QStringLiteral("abc") },
        // A replacement holding what it replaces ends after one pass.
        { QStringLiteral("a-a"), QStringLiteral("a"), QStringLiteral("aa"), QStringLiteral("aa-aa") },
        { QStringLiteral("abc"), QString(), QStringLiteral("y"), QStringLiteral("abc") },
    };
    for (const Case &c : cases) {
        QString text = c.text;
        ReplaceAll(text, c.from, c.to);
        EXPECT_EQ(text, c.result) << c.text.toStdString() << " " << c.from.toStdString();
    }
}

TEST(XmcdRead, ContinuationLinesIntoAnEntry)
{
    TAudioCD disc;
    disc.DiscKey = QStringLiteral("8A0AD40A");
    disc.Category = QStringLiteral("rock");
    // The entry gets its tracks before the read, so that the reply's track titles have somewhere
    // to go.
    for (int i = 0; i < 10; ++i)
        disc.AddTrack();
    // The raw bytes are decoded to text first and then split into lines, which is the form
    // ReadXmcdLines takes.
    ReadXmcdLines(disc,
        SplitReplyLines(DecodeReplyText(readTestData(QStringLiteral("cddb/xmcd/read_continuations/reply.txt")), 4)));

    // The missing blank in "NorthernLights" is expected: the pieces of a continued field are
    // joined as they stand.
    EXPECT_EQ(disc.Artist, QStringLiteral("The Long Named Orchestra of the NorthernLights"));
    EXPECT_EQ(disc.Title, QStringLiteral("Music for Quiet Rooms"));
    EXPECT_EQ(disc.Revision, 7);
    EXPECT_EQ(disc.Tracks(3).Name, QStringLiteral("Lower Case Key"));

    IniFile ini;
    // Starts from an empty ini, so the golden file holds just what the two writers below produce.
    ini.loadFromBytes({});
    WriteEntryTo(ini, disc);
    WriteOrderTo(ini, disc);
    expectGolden(ini.toBytes(), QStringLiteral("cddb/xmcd/read_continuations/cdplayer.ini"));
}

// Without a usable comment the revision is 1, but a comment whose value is not a number gives 0.
// Case does not matter, yet the blank after "#" does. A track index takes at most three digits, so
// "0011" is read as 001 and names track 1; a sign is not accepted.
TEST(XmcdRead, RevisionAndIndexEdges)
{
    struct Case
    {
        const char *name;
        QStringList lines;
        int revision;
        QString track1;
    };
    const Case cases[] = {
        { "no revision comment", { QStringLiteral("210 x"), QStringLiteral("TTITLE1=a") }, 1, QStringLiteral("a") },
        { "revision not a number", { QStringLiteral("210 x"), QStringLiteral("# Revision: 7b") }, 0, QString() },
        { "revision in lower case", { QStringLiteral("210 x"), QStringLiteral("#  revision: 12") }, 12, QString() },
        { "revision without blank", { QStringLiteral("210 x"), QStringLiteral("#Revision: 12") }, 1, QString() },
        { "three index digits", { QStringLiteral("210 x"), QStringLiteral("TTITLE0011=a") }, 1, QStringLiteral("a") },
        { "signed index", { QStringLiteral("210 x"), QStringLiteral("TTITLE+1=a") }, 1, QString() },
        { "status line is skipped", { QStringLiteral("TTITLE1=a") }, 1, QString() },
    };
    for (const Case &c : cases) {
        TAudioCD disc;
        // Indexes start at 0, so TTITLE1 needs a second track to land in.
        disc.AddTrack();
        disc.AddTrack();
        ReadXmcdLines(disc, c.lines);
        EXPECT_EQ(disc.Revision, c.revision) << c.name;
        EXPECT_EQ(disc.Tracks(1).Name, c.track1) << c.name;
    }
}

TEST(XmcdRead, JoinedFieldsAreBounded)
{
    QStringList lines { QStringLiteral("210 x") };
    const QString piece(1000, QLatin1Char('n'));
    // The pieces add up to 200000 characters. The expected size is exactly the limit, so an
    // overlong field is cut there and not thrown away.
    for (int i = 0; i < 200; ++i)
        lines.append(QStringLiteral("EXTD=") + piece);
    TAudioCD disc;
    ReadXmcdLines(disc, lines);
    EXPECT_EQ(disc.Notes.size(), kMaxFieldLength);
}

TEST(XmcdSubmission, GoldenText)
{
    TCDDBJob job;
    job.Kind = CDDBSubmission;
    job.TrackCount = 3;
    job.DiscKey = QStringLiteral("7A1B2C");
    job.Query = QStringLiteral("cddb+query+2a03a203+3+150+18000+35000+932");
    job.Category = QStringLiteral("classical");
    job.Artist = QStringLiteral("Quartet");
    // 61 characters, one more than XmcdField puts on a line, so as a track title it has to
    // continue on a second one.
    job.Title = QStringLiteral("A Title That Is Exactly Sixty-One Characters Long, Believe It");
    job.ExtData = QStringLiteral("Liner notes.\\nRecorded in one take; the piano was slightly out of tune, which the "
                                 "band liked so much that they kept it.");
    job.Revision = 4;
    // Copies the title, so it must come after job.Title is set. The accented letter and the dash
    // both exist in Windows-1252; the empty third title covers a track without a name.
    job.TrackTitles = { job.Title, QStringLiteral("Café – Second"), QString() };
    job.TrackExt = { QString(), QStringLiteral("Tab\\there"), QString() };

    expectGolden(SubmissionBody(SubmissionText(job)), QStringLiteral("cddb/xmcd/submission_long_fields/expected.xmcd"));
    // A character outside Windows-1252 sends the whole text as UTF-8.
    EXPECT_EQ(SubmissionBody(QStringLiteral("Ωmega é")), QStringLiteral("Ωmega é").toUtf8());
}

// Writing and reading must undo each other. The 150 characters of ExtData are split into 60, 60
// and 30 and the first track title into 60 and 10, and the reader has to join them without loss.
TEST(XmcdSubmission, DownloadOfASubmittedTextGivesItBack)
{
    TCDDBJob job;
    job.Query = QStringLiteral("cddb+query+0e02c302+2+150+17100+709");
    job.Artist = QStringLiteral("Artist");
    job.Title = QStringLiteral("Title");
    job.ExtData = QString(150, QLatin1Char('e'));
    job.Revision = 2;
    job.TrackTitles = { QString(70, QLatin1Char('t')), QStringLiteral("Two") };
    job.TrackExt = { QStringLiteral("x"), QString() };

    TAudioCD disc;
    disc.AddTrack();
    disc.AddTrack();
    // ReadXmcdLines skips its first line as the server's status, so one is put in front of the
    // submitted text.
    ReadXmcdLines(disc, QStringList { QStringLiteral("210 rock 0e02c302") } + SplitReplyLines(SubmissionText(job)));
    EXPECT_EQ(disc.Artist, job.Artist);
    EXPECT_EQ(disc.Title, job.Title);
    EXPECT_EQ(disc.Notes, job.ExtData);
    EXPECT_EQ(disc.Revision, 2);
    EXPECT_EQ(disc.Tracks(0).Name, job.TrackTitles[0]);
    EXPECT_EQ(disc.Tracks(0).Ext, QStringLiteral("x"));
    EXPECT_EQ(disc.Tracks(1).Name, QStringLiteral("Two"));
}

// The single EXTD line stands directly before PLAYORDER, with no empty continuation between them.
// The text ends with the dot itself, without a line break after it.
TEST(XmcdSubmission, EmptyExtendedTextIsOneLine)
{
    TCDDBJob job;
    job.Query = QStringLiteral("cddb+query+0e02c302+2+150+17100+709");
    EXPECT_TRUE(SubmissionText(job).contains(QStringLiteral("\r\nEXTD=\r\nPLAYORDER=\r\n.")));
    EXPECT_TRUE(SubmissionText(job).endsWith(QStringLiteral("\r\n.")));
}

} // namespace
