// The CDDB protocol over HTTP: the fixed texts on the wire, the hello tail, the word reader shared
// by every CDDB reply reader, reply splitting and decoding, and the classification of a completed
// request into the reaction a download or submission job takes.
#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include "platform/http_client.h"

inline const QString ClientName = QStringLiteral("Vadrel_Studio");
inline const QString ClientVersion = QStringLiteral("1.2");

inline const QByteArray kCDDBCommandPath = QByteArrayLiteral("/~cddb/cddb.cgi?cmd=");
inline const QByteArray kCDDBSubmitPath = QByteArrayLiteral("/~cddb/submit.cgi");
inline const QByteArray kCDDBUserAgent = QByteArrayLiteral("Mozilla/3.0 (compatible)");
inline const QByteArray kCDDBAccept = QByteArrayLiteral("image/gif, image/x-xbitmap, image/jpeg, image/pjpeg, */*");
// The product's web page, named in the note header of every submission.
inline const QString kProductWebPage = QStringLiteral("https://vadrel.example.org/");

inline constexpr int kMaxProtocolLevel = 4;

// Bounds on what a reply may make the program hold or show.
inline constexpr qsizetype kMaxReplyLineLength = 64 * 1024;
inline constexpr qsizetype kMaxFieldLength = 64 * 1024; // a joined xmcd value
inline constexpr int kMaxMatches = 1000;
inline constexpr qsizetype kMaxMessageLength = 300; // a job's result text, server texts included

// The hello tail: "&hello=" user "+" host "+" ClientName "+" ClientVersion "&proto=" level, user
// and host from the e-mail address (before and after its first "@"). Characters that could change
// the request (blanks, control characters, "%", "&", "#", non-ASCII) are percent-encoded.
QString BuildHello(const QString &email, int level);

// Reads the first word of `text` and shortens `text` to what follows it: the word ends at a blank
// or "=" (or "+" when `plusSeparates`); the separator is dropped and the rest trimmed.
QString NextWord(QString &text, bool plusSeparates = false);

// Removes every character with a code of 32 or less from both ends.
QString TrimControls(const QString &text);

// Percent-encodes the characters of a command text that could break or change a request target
// (blanks, control characters, "%", "&", "#" and everything beyond ASCII); "+" stays as it is.
QByteArray EncodeCommandText(const QString &text);

// The GET target for a cddb.cgi command with the hello tail.
QByteArray CommandTarget(const QString &command, const QString &hello);

// Text of a reply body. Below protocol level 6 servers send ISO-8859-1 (in practice its Windows
// superset, whose printable characters are taken as such); from 6 on UTF-8.
QString DecodeReplyText(const QByteArray &body, int protocolLevel);

// Windows-1252 text in both directions; encoding fails when a character has no place in it.
QString DecodeWindows1252(const QByteArray &bytes);
bool EncodeWindows1252(const QString &text, QByteArray &bytes);

// Lines at CR LF, CR or LF; a line end at the very end does not add an empty line. Overlong lines
// are cut at kMaxReplyLineLength.
QStringList SplitReplyLines(const QString &text);

// The first word of the first line; empty for an empty body.
QString CDDBReplyCode(const QStringList &lines);

// Replaces control characters (and the Unicode line and paragraph separators) by blanks, so that a
// server's text can never start a new line in a file or a request.
QString SanitizeServerText(const QString &text);

// The request a job is waiting for.
enum class CDDBRequest {
    None = 0,
    Query = 1,
    Read = 2,
    Submission = 3,
};

// What a completed request means for the job that sent it.
struct CDDBReaction
{
    enum Kind {
        Ignore, // not a GET or POST completion (an abort): no result at all
        Fail, // the job fails with `text`
        LowerLevel, // the server does not speak this level: retry the query one level lower
        SendRead, // query reply 200: read `category` / `discId`
        ChooseMatch, // query reply 210 or 211: let the user choose among `lines`
        StoreEntry, // read reply 210: `lines` are the disc entry
        Submitted, // submission reply 200: success, `text` is the server's message
    };
    Kind kind = Ignore;
    QString text;
    QString category;
    QString discId;
    QStringList lines;
};

// Classifies a completion in this order: transport failure, HTTP status outside 200..299, then the
// CDDB reply code; `level` is the protocol level the request was sent with.
CDDBReaction ClassifyReply(const HttpResult &result, CDDBRequest request, int level);

// The result text of a protocol level fallback, and of a fallback that has nowhere to go.
QString LowerLevelText(int oldLevel, int newLevel);
inline const QString kServerErrorText = QStringLiteral("Failed (CDDB server error)");
