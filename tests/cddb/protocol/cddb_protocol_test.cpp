// The protocol pieces without a network: hello tail, word reader, reply lines and the
// classification of completions into reactions.
#include <gtest/gtest.h>

#include "cddb/cddb_protocol.h"

namespace {

// Builds a completed HTTP exchange with no transport error and status 200. Tests that need a
// failure change error, statusCode or reasonPhrase afterwards.
HttpResult reply(const QByteArray &body, HttpRequestKind kind = HttpRequestKind::Get, int status = 200)
{
    HttpResult r;
    r.kind = kind;
    r.statusCode = status;
    r.reasonPhrase = QStringLiteral("OK");
    r.body = body;
    return r;
}

// The address is split at the first @: "a@b@c" gives "a" and "b@c". Without an @ the whole text
// takes the host's place and the user stays empty, hence the two plus signs around "nobody". An
// empty address still yields both separators, so the program name stays in its position.
TEST(CDDBHello, FromEMail)
{
    struct Case
    {
        QString email;
        int level;
        QString hello;
    };
    const Case cases[] = {
        { QStringLiteral("jo@example.org"), 4, QStringLiteral("&hello=jo+example.org+Vadrel_Studio+1.2&proto=4") },
        { QStringLiteral("nobody"), 3, QStringLiteral("&hello=+nobody+Vadrel_Studio+1.2&proto=3") },
        { QStringLiteral("a@b@c"), 1, QStringLiteral("&hello=a+b@c+Vadrel_Studio+1.2&proto=1") },
        { QString(), 4, QStringLiteral("&hello=++Vadrel_Studio+1.2&proto=4") },
        // Nothing that could end the request line, start a header or add a parameter gets through.
        { QStringLiteral("x\r\nHost: evil@h st&proto=9#"), 4,
            QStringLiteral("&hello=x%0D%0AHost:%20evil+h%20st%26proto=9%23+Vadrel_Studio+1.2&proto=4") },
        { QStringLiteral("jörg@例え.jp"), 4,
            QStringLiteral("&hello=j%C3%B6rg+%E4%BE%8B%E3%81%88.jp+Vadrel_Studio+1.2&proto=4") },
    };
    for (const Case &c : cases)
        EXPECT_EQ(BuildHello(c.email, c.level), c.hello) << c.email.toStdString();
}

// NextWord returns the first word and leaves the rest in the string it was given, so repeated
// calls walk through a line. Space and equals sign end a word, and a plus sign does so only on
// request. A tab is skipped before a word but does not end one.
TEST(CDDBNextWord, ReadsWordsAndShortensText)
{
    struct Case
    {
        QString text;
        // Whether a plus sign separates words: true for commands such as "cddb+query", false for
        // reply text, where a plus belongs to the word.
        bool plus;
        QString word;
        QString rest;
    };
    // One separator is used up per call: "KEY==" leaves "=" as the value. Blanks around the rest
    // are trimmed, so "KEY= value  " gives "value".
    const Case cases[] = {
        { QStringLiteral("200 rock 0e02c302 Artist / Title"), false, QStringLiteral("200"),
            QStringLiteral("rock 0e02c302 Artist / Title") },
        { QStringLiteral("TTITLE3=Intro"), false, QStringLiteral("TTITLE3"), QStringLiteral("Intro") },
        { QStringLiteral("KEY= value  "), false, QStringLiteral("KEY"), QStringLiteral("value") },
        { QStringLiteral("KEY=="), false, QStringLiteral("KEY"), QStringLiteral("=") },
        { QStringLiteral("  \t word"), false, QStringLiteral("word"), QString() },
        { QStringLiteral("cddb+query+0e02c302+2"), true, QStringLiteral("cddb"), QStringLiteral("query+0e02c302+2") },
        { QStringLiteral("cddb+query"), false, QStringLiteral("cddb+query"), QString() },
        { QStringLiteral("a\tb c"), false, QStringLiteral("a\tb"), QStringLiteral("c") },
        { QString(), false, QString(), QString() },
        { QStringLiteral("=x"), false, QString(), QStringLiteral("x") },
    };
    for (const Case &c : cases) {
        // A copy, because the call changes its argument.
        QString text = c.text;
        EXPECT_EQ(NextWord(text, c.plus), c.word) << c.text.toStdString();
        EXPECT_EQ(text, c.rest) << c.text.toStdString();
    }
}

// A CR LF pair counts as one line end, and a lone CR or LF counts as one too.
TEST(CDDBReplyLines, SplitAtEveryLineEnd)
{
    EXPECT_EQ(SplitReplyLines(QStringLiteral("a\r\nb\rc\nd")),
        (QStringList { QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c"), QStringLiteral("d") }));
    // An empty line in between is kept, while the line end at the very end adds no empty line.
    EXPECT_EQ(SplitReplyLines(QStringLiteral("a\r\n\r\nb\r\n")),
        (QStringList { QStringLiteral("a"), QString(), QStringLiteral("b") }));
    EXPECT_TRUE(SplitReplyLines(QString()).isEmpty());
    // No lines at all is a normal input, the result of an empty body, and gives an empty code.
    EXPECT_EQ(CDDBReplyCode({}), QString());
    EXPECT_EQ(CDDBReplyCode({ QStringLiteral("  210 Found") }), QStringLiteral("210"));
    // One endless line is cut, not kept whole.
    const QStringList huge = SplitReplyLines(QString(kMaxReplyLineLength * 3, QLatin1Char('x')));
    ASSERT_EQ(huge.size(), 1);
    // The excess is dropped and does not turn into further lines: three times the limit still
    // makes a single line.
    EXPECT_EQ(huge[0].size(), kMaxReplyLineLength);
}

// Below level 6 the bytes are read as Windows-1252, where 0x96 is a dash and the UTF-8 pair C3 A9
// comes out as two letters. From level 6 on they are read as UTF-8, with a return to the older
// reading when they are not valid UTF-8.
TEST(CDDBReplyText, DecodedAsLatinBelowLevelSix)
{
    EXPECT_EQ(DecodeReplyText("Bj\xF6rk \x96 Hom\xE9genic", 4), QStringLiteral("Björk – Homégenic"));
    EXPECT_EQ(DecodeReplyText("caf\xC3\xA9", 4), QStringLiteral("cafÃ©"));
    EXPECT_EQ(DecodeReplyText("caf\xC3\xA9", 6), QStringLiteral("café"));
    EXPECT_EQ(DecodeReplyText("caf\xE9", 6), QStringLiteral("café")); // not UTF-8 after all
    // Byte 0x81 has no character in Windows-1252 and ends up as a space.
    EXPECT_EQ(DecodeReplyText("\x81", 1), QStringLiteral(" "));
    // Tab, escape and the Unicode line separator become one space each. The literal is split after
    // \x1b because the "c" that follows would otherwise be read as another hex digit.
    EXPECT_EQ(SanitizeServerText(QStringLiteral("a\tb\x1b"
                                                "c\u2028d")),
        QStringLiteral("a b c d"));
}

// A plus sign separates the words of a command, so it has to stay; anything that would end the
// request line or begin another parameter is percent-encoded. The hello tail is appended as
// BuildHello made it, already encoded.
TEST(CDDBCommandTarget, KeepsPlusAndEncodesTheRest)
{
    EXPECT_EQ(CommandTarget(QStringLiteral("cddb+read+rock+0e02c302"), BuildHello(QStringLiteral("a@b"), 4)),
        "/~cddb/cddb.cgi?cmd=cddb+read+rock+0e02c302&hello=a+b+Vadrel_Studio+1.2&proto=4");
    // The percent sign itself is encoded too, as %25, so an escape sequence in the text reaches
    // the server as text.
    EXPECT_EQ(EncodeCommandText(QStringLiteral("cddb+read+ro ck\r\n+id&x#%")), "cddb+read+ro%20ck%0D%0A+id%26x%23%25");
}

// One row of the classification table: an HTTP result, the request it answers and the level in
// use, with the reaction expected. The level matters only for the 501 replies to a query or a
// read.
struct ClassifyCase
{
    const char *name;
    HttpResult result;
    CDDBRequest request;
    int level;
    CDDBReaction::Kind kind;
    // Empty for the reactions that go on with another step and have nothing to show.
    QString text;
};

TEST(CDDBClassify, EveryReplyOfTheTable)
{
    // The status is still 200 here, so this row also shows that a transport error is looked at
    // before the status.
    HttpResult transport = reply({});
    transport.error = HttpConnectionRefused;
    transport.reasonPhrase = QStringLiteral("Connection refused by x");
    // The body is a perfectly good match, to show that it is not read once the HTTP status is an
    // error.
    HttpResult notFound = reply("200 rock 0e02c302 A / B", HttpRequestKind::Get, 404);
    notFound.reasonPhrase = QStringLiteral("Not Found");
    // Carries both an error and a status of 404 and must still be ignored, so an abort has to be
    // recognised before either is turned into a failure.
    HttpResult aborted = reply({}, HttpRequestKind::Abort, 404);
    aborted.error = HttpAborted;

    // The same code means different things for each request. 200 leads a query on to the read, is
    // a failure for a read, and accepts a submission; 210 offers matches to a query but delivers
    // the entry to a read. 501 lowers the level for a query or read above level 1, and is an
    // ordinary failure for a submission. Codes are compared as whole words, so "200a" is not 200.
    // A submission's message is the whole body, with CR and LF each turned into a space, hence the
    // two spaces in "Missing header  more".
    const ClassifyCase cases[] = {
        { "transport", transport, CDDBRequest::Query, 4, CDDBReaction::Fail,
            QStringLiteral("Failed (TCP/IP error 2): Connection refused by x") },
        { "HTTP 404 whatever the body", notFound, CDDBRequest::Query, 4, CDDBReaction::Fail,
            QStringLiteral("Failed (Code 404): Not Found") },
        { "abort", aborted, CDDBRequest::Query, 4, CDDBReaction::Ignore, {} },
        { "query 200", reply("200 rock 0e02c302 Artist / Title\r\n"), CDDBRequest::Query, 4, CDDBReaction::SendRead,
            {} },
        { "query 202", reply("202 No match for disc ID 0e02c302.\r\n"), CDDBRequest::Query, 4, CDDBReaction::Fail,
            QStringLiteral("Failed (CDDB error 202): No match for disc ID 0e02c302.") },
        { "query 403", reply("403 Database entry is corrupt.\r\n"), CDDBRequest::Query, 4, CDDBReaction::Fail,
            QStringLiteral("Failed (CDDB error 403): Database entry is corrupt.") },
        { "query 409", reply("409 No handshake.\r\n"), CDDBRequest::Query, 4, CDDBReaction::Fail,
            QStringLiteral("Failed (CDDB error 409): No handshake.") },
        { "query 200a", reply("200a rock id x\r\n"), CDDBRequest::Query, 4, CDDBReaction::Fail,
            QStringLiteral("Failed (CDDB error 200a): rock id x") },
        { "query 210", reply("210 Found exact matches\r\nrock 1 A / B\r\n.\r\n"), CDDBRequest::Query, 4,
            CDDBReaction::ChooseMatch, {} },
        { "query 211", reply("211 Found inexact matches\r\nrock 1 A / B\r\n.\r\n"), CDDBRequest::Query, 4,
            CDDBReaction::ChooseMatch, {} },
        { "empty body", reply({}), CDDBRequest::Query, 4, CDDBReaction::Fail,
            QStringLiteral("Failed (CDDB error ): ") },
        { "query 501 at 4", reply("501 Illegal CDDB protocol level.\r\n"), CDDBRequest::Query, 4,
            CDDBReaction::LowerLevel, QStringLiteral("Unsupported protocol level (4). Trying level 3...") },
        { "read 501 at 2", reply("501 Illegal CDDB protocol level.\r\n"), CDDBRequest::Read, 2,
            CDDBReaction::LowerLevel, QStringLiteral("Unsupported protocol level (2). Trying level 1...") },
        { "query 501 at 1", reply("501 Illegal CDDB protocol level.\r\n"), CDDBRequest::Query, 1, CDDBReaction::Fail,
            QStringLiteral("Failed (CDDB server error)") },
        { "read 210", reply("210 rock 0e02c302 CD database entry follows\r\nDTITLE=A / B\r\n.\r\n"), CDDBRequest::Read,
            4, CDDBReaction::StoreEntry, {} },
        { "read 401", reply("401 rock 0e02c302 No such CD entry in database.\r\n"), CDDBRequest::Read, 4,
            CDDBReaction::Fail,
            QStringLiteral("Failed (CDDB error 401): rock 0e02c302 No such CD entry in database.") },
        { "read 200", reply("200 rock 0e02c302 A / B\r\n"), CDDBRequest::Read, 4, CDDBReaction::Fail,
            QStringLiteral("Failed (CDDB error 200): rock 0e02c302 A / B") },
        { "submission 200", reply("200 CDDB submission accepted.\r\n", HttpRequestKind::Post), CDDBRequest::Submission,
            4, CDDBReaction::Submitted, QStringLiteral("CDDB submission accepted.") },
        { "submission 501", reply("501 Entry rejected: bad revision.", HttpRequestKind::Post), CDDBRequest::Submission,
            4, CDDBReaction::Fail, QStringLiteral("Failed (CDDB error 501): Entry rejected: bad revision.") },
        { "submission 500", reply("500 Missing header\r\nmore", HttpRequestKind::Post), CDDBRequest::Submission, 4,
            CDDBReaction::Fail, QStringLiteral("Failed (CDDB error 500): Missing header  more") },
    };
    for (const ClassifyCase &c : cases) {
        const CDDBReaction r = ClassifyReply(c.result, c.request, c.level);
        EXPECT_EQ(r.kind, c.kind) << c.name;
        EXPECT_EQ(r.text, c.text) << c.name;
    }
}

// The second and third words of a 200 reply are what the read command is built from; the title
// after them is not needed.
TEST(CDDBClassify, QueryReplyParts)
{
    CDDBReaction r = ClassifyReply(reply("200 rock 0e02c302 Artist / Title\r\n"), CDDBRequest::Query, 4);
    EXPECT_EQ(r.category, QStringLiteral("rock"));
    EXPECT_EQ(r.discId, QStringLiteral("0e02c302"));

    r = ClassifyReply(reply("211 close\r\nrock 1 A / B\r\njazz 2 C / D\r\n.\r\n"), CDDBRequest::Query, 4);
    // The status line is gone, but the closing "." is still in the list, so code that counts
    // matches has to allow for it.
    EXPECT_EQ(
        r.lines, (QStringList { QStringLiteral("rock 1 A / B"), QStringLiteral("jazz 2 C / D"), QStringLiteral(".") }));
}

// The limit applies to the finished text, with its "Failed (...)" prefix and the three dots, and
// not to the parts. Cutting each part by itself would let a long code and a long message add up to
// more than the limit.
TEST(CDDBClassify, OverlongResultTextsAreCutAsAWhole)
{
    const QByteArray longWord(400, 'x');
    // Starts with a short word, so the expected beginnings can show that the cut takes off the end
    // and keeps the start.
    const QByteArray longText = "a " + QByteArray(1000, 'm');
    HttpResult transport = reply({});
    transport.error = HttpConnectionRefused;
    transport.reasonPhrase = QString::fromLatin1(longText);
    HttpResult status = reply({}, HttpRequestKind::Get, 500);
    status.reasonPhrase = QString::fromLatin1(longText);
    struct Case
    {
        const char *name;
        HttpResult result;
        CDDBRequest request;
        QString start;
    };
    const Case cases[] = {
        // A reply code and a message that are each long, but not each too long.
        { "query: long code and long message", reply(longWord + " " + longWord + "\r\n"), CDDBRequest::Query,
            QStringLiteral("Failed (CDDB error xxx") },
        { "read: long code and long message", reply(longWord + " " + longWord + "\r\n"), CDDBRequest::Read,
            QStringLiteral("Failed (CDDB error xxx") },
        { "submission failed: long code and long message", reply(longWord + " " + longWord, HttpRequestKind::Post),
            CDDBRequest::Submission, QStringLiteral("Failed (CDDB error xxx") },
        { "submission accepted: long message", reply("200 " + longText, HttpRequestKind::Post), CDDBRequest::Submission,
            QStringLiteral("a mmm") },
        { "transport: long reason", transport, CDDBRequest::Query, QStringLiteral("Failed (TCP/IP error 2): a mmm") },
        { "HTTP status: long reason", status, CDDBRequest::Query, QStringLiteral("Failed (Code 500): a mmm") },
    };
    for (const Case &c : cases) {
        const CDDBReaction r = ClassifyReply(c.result, c.request, 4);
        // Exactly the limit: the three dots are counted in it and replace text, they do not come
        // on top.
        EXPECT_EQ(r.text.size(), kMaxMessageLength) << c.name;
        EXPECT_TRUE(r.text.startsWith(c.start)) << c.name << ": " << r.text.left(40).toStdString();
        EXPECT_TRUE(r.text.endsWith(QStringLiteral("..."))) << c.name;
    }

    // The cut never splits a character made of two UTF-16 units.
    const QByteArray emoji = "\xF0\x9F\x8E\xB5";
    // The single "x" shifts the pairs by one unit, and 200 of them make 400 units, enough to need
    // cutting.
    QByteArray body = "202 x";
    for (int i = 0; i < 200; ++i)
        body += emoji;
    // Level 6, because only there are the four bytes read as UTF-8 and become one character of two
    // units.
    const CDDBReaction r = ClassifyReply(reply(body), CDDBRequest::Query, 6);
    ASSERT_TRUE(r.text.endsWith(QStringLiteral("...")));
    // Without the three dots, the last thing kept has to be a whole character. A lone high
    // surrogate here would mean that the cut went through a pair.
    const QString kept = r.text.chopped(3);
    EXPECT_FALSE(kept.back().isHighSurrogate());
    EXPECT_TRUE(kept.endsWith(QString::fromUtf8(emoji)));
    // At most the limit, not exactly: leaving out half a pair can make the text one unit shorter.
    EXPECT_LE(r.text.size(), kMaxMessageLength);
}

TEST(CDDBClassify, HostileReplies)
{
    // Ten thousand matches: the list is cut and keeps its end line.
    QByteArray many = "211 close\r\n";
    for (int i = 0; i < 10000; ++i)
        many += "rock " + QByteArray::number(i) + " A / B\r\n";
    many += ".\r\n";
    CDDBReaction r = ClassifyReply(reply(many), CDDBRequest::Query, 4);
    ASSERT_EQ(r.kind, CDDBReaction::ChooseMatch);
    // The matches up to the limit, plus the end line.
    EXPECT_EQ(r.lines.size(), kMaxMatches + 1);
    // The real end line lies far behind the cut, so it has to be there although the matches before
    // it were dropped.
    EXPECT_EQ(r.lines.last(), QStringLiteral("."));

    // A category with control characters never reaches a request or a file as such.
    r = ClassifyReply(reply("200 ro\x01"
                            "ck\x1b 0e02c302 A\r\n"),
        CDDBRequest::Query, 4);
    // The control character becomes a space and so ends the word: "ro\x01ck" reads as "ro" and
    // "ck", and "ck" moves into the place of the disc ID.
    EXPECT_EQ(r.category, QStringLiteral("ro"));
    EXPECT_EQ(r.discId, QStringLiteral("ck"));

    // A huge message is shown shortened.
    r = ClassifyReply(reply("202 " + QByteArray(1 << 20, 'x')), CDDBRequest::Query, 4);
    // A message of one mebibyte is still an ordinary 202 failure; only the text shown is
    // shortened.
    EXPECT_EQ(r.kind, CDDBReaction::Fail);
    EXPECT_LT(r.text.size(), 400);

    // Binary junk is a failure with a readable text.
    QByteArray junk(4096, '\0');
    // Steps of 7 pass through all 256 byte values before repeating, as 7 and 256 share no factor:
    // 3, 10, 17 and so on, 16 rounds in 4096 bytes.
    for (int i = 0; i < junk.size(); ++i)
        junk[i] = char(i * 7 + 3);
    r = ClassifyReply(reply(junk), CDDBRequest::Query, 4);
    EXPECT_EQ(r.kind, CDDBReaction::Fail);
    // Below 32 are the control characters, which would break up a one-line result text.
    for (const QChar c : r.text)
        EXPECT_GE(c.unicode(), 32);
}

} // namespace
