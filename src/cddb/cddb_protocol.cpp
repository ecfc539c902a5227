// The CDDB protocol over HTTP: hello tail, word reader, reply text and classification.
#include "cddb/cddb_protocol.h"

#include <QStringDecoder>
#include <algorithm>
#include <iterator>

namespace {

// Turns texts into request parts and server replies into reactions, keeping no state between
// calls. Outgoing text is percent-encoded by EncodeCommandText, and BuildHello and CommandTarget
// join the pieces into a GET target. A completed request goes to ClassifyReply, which decodes the
// body, reads the reply code with NextWord and returns the CDDBReaction for the job. Server texts
// in a job's result pass through resultText, which bounds their length and blanks control
// characters.
bool isTrimmed(QChar c)
{
    return c.unicode() <= 32;
}

// Windows-1252 characters of the bytes 0x80..0x9F; 0 where the code page defines none.
constexpr char16_t kWindows1252High[32] = { 0x20AC, 0, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030,
    0x0160, 0x2039, 0x0152, 0, 0x017D, 0, 0, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014, 0x02DC, 0x2122,
    0x0161, 0x203A, 0x0153, 0, 0x017E, 0x0178 };

// A job's result text, server texts and all, is at most kMaxMessageLength characters: a longer one
// is cut, never inside a character, and ends in "...".
QString resultText(QString text)
{
    if (text.size() > kMaxMessageLength) {
        static const QString ellipsis = QStringLiteral("...");
        // With the limit of 300 the cut falls at 297. If the unit at 296 is the first half of a
        // surrogate pair, the cut moves to 296 and the result has 299 units.
        qsizetype cut = kMaxMessageLength - ellipsis.size();
        if (text[cut - 1].isHighSurrogate())
            --cut;
        text.truncate(cut);
        text += ellipsis;
    }
    // Cleaning replaces characters one for one, so the length bound still holds afterwards.
    return SanitizeServerText(text);
}

QString cddbErrorText(const QString &code, const QString &message)
{
    return resultText(QStringLiteral("Failed (CDDB error %1): %2").arg(code, message));
}

} // namespace

QString TrimControls(const QString &text)
{
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && isTrimmed(text[begin]))
        ++begin;
    while (end > begin && isTrimmed(text[end - 1]))
        --end;
    if (begin == 0 && end == text.size())
        return text;
    return text.mid(begin, end - begin);
}

QString NextWord(QString &text, bool plusSeparates)
{
    text = TrimControls(text);
    qsizetype end = 0;
    while (end < text.size()) {
        const QChar c = text[end];
        if (c == QLatin1Char(' ') || c == QLatin1Char('=') || (plusSeparates && c == QLatin1Char('+')))
            break;
        ++end;
    }
    QString word = text.left(end);
    text.remove(0, end);
    // One "=" (or "+") is turned into a blank for the trim below to remove; a second one stays.
    // "a==b" gives "a" and leaves "=b", so the next call returns an empty word and leaves "b".
    if (!text.isEmpty() && (text[0] == QLatin1Char('=') || (plusSeparates && text[0] == QLatin1Char('+'))))
        text[0] = QLatin1Char(' ');
    text = TrimControls(text);
    return word;
}

QByteArray EncodeCommandText(const QString &text)
{
    const QByteArray utf8 = text.toUtf8();
    QByteArray out;
    out.reserve(utf8.size());
    for (const char c : utf8) {
        // The unsigned value matters: bytes from 0x80 up could be negative as plain char, and the
        // shifted value would then index outside the hex table. "é" is C3 A9 in UTF-8 and becomes
        // "%C3%A9".
        const auto u = static_cast<unsigned char>(c);
        if (u <= 32 || u >= 127 || c == '%' || c == '&' || c == '#') {
            static const char hex[] = "0123456789ABCDEF";
            out += '%';
            out += hex[u >> 4];
            out += hex[u & 15];
        } else {
            out += c;
        }
    }
    return out;
}

QString BuildHello(const QString &email, int level)
{
    // Without an "@" the whole text counts as the host and the user stays empty. Only the first
    // "@" splits: "me@x@y" gives "me" and "x@y".
    const qsizetype at = email.indexOf(QLatin1Char('@'));
    const QString user = at < 0 ? QString() : email.left(at);
    const QString host = at < 0 ? email : email.mid(at + 1);
    return QStringLiteral("&hello=") + QString::fromLatin1(EncodeCommandText(user)) + QLatin1Char('+')
        + QString::fromLatin1(EncodeCommandText(host)) + QLatin1Char('+') + ClientName + QLatin1Char('+')
        + ClientVersion + QStringLiteral("&proto=") + QString::number(level);
}

QByteArray CommandTarget(const QString &command, const QString &hello)
{
    // The hello tail is already encoded; only its own fixed separators remain.
    return kCDDBCommandPath + EncodeCommandText(command) + hello.toLatin1();
}

QString DecodeWindows1252(const QByteArray &bytes)
{
    // Each byte yields exactly one character, so the loop fills the whole uninitialized buffer.
    QString text(bytes.size(), Qt::Uninitialized);
    QChar *out = text.data();
    for (const char c : bytes) {
        const auto u = static_cast<unsigned char>(c);
        if (u >= 0x80 && u <= 0x9F) {
            // Byte 0x85 reads index 5, which is 0x2026; byte 0x81 reads a 0 and becomes a blank.
            const char16_t mapped = kWindows1252High[u - 0x80];
            *out++ = QChar(mapped ? mapped : u' ');
        } else {
            *out++ = QChar(u);
        }
    }
    return text;
}

bool EncodeWindows1252(const QString &text, QByteArray &bytes)
{
    bytes.clear();
    bytes.reserve(text.size());
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        if (u < 0x80 || (u >= 0xA0 && u <= 0xFF)) {
            bytes += char(u);
            continue;
        }
        // Character 0 was taken by the branch above, so the search cannot match the table's zero
        // entries. 0x20AC is found at index 0 and gives byte 0x80.
        const auto found = std::find(std::begin(kWindows1252High), std::end(kWindows1252High), u);
        // On failure `bytes` keeps the part encoded so far, so callers must look at the result
        // before using it.
        if (found == std::end(kWindows1252High))
            return false;
        bytes += char(0x80 + (found - std::begin(kWindows1252High)));
    }
    return true;
}

QString DecodeReplyText(const QByteArray &body, int protocolLevel)
{
    // A body that is not valid UTF-8 falls through to Windows-1252 instead of failing the reply.
    if (protocolLevel >= 6) {
        QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
        QString text = utf8.decode(body);
        if (!utf8.hasError())
            return text;
    }
    return DecodeWindows1252(body);
}

QStringList SplitReplyLines(const QString &text)
{
    QStringList lines;
    qsizetype start = 0;
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = text[i];
        if (c != QLatin1Char('\r') && c != QLatin1Char('\n'))
            continue;
        // The excess of an overlong line is dropped, not carried into the next line.
        lines.append(text.mid(start, std::min(i - start, kMaxReplyLineLength)));
        // CR LF counts as one line end, while a further LF ends an empty line: "a\r\n\nb" gives
        // "a", "" and "b".
        if (c == QLatin1Char('\r') && i + 1 < n && text[i + 1] == QLatin1Char('\n'))
            ++i;
        start = i + 1;
    }
    if (start < n)
        lines.append(text.mid(start, std::min(n - start, kMaxReplyLineLength)));
    return lines;
}

QString CDDBReplyCode(const QStringList &lines)
{
    if (lines.isEmpty())
        return {};
    // NextWord shortens its argument, so it works on a copy and the caller's lines stay whole.
    QString first = lines.first();
    return NextWord(first);
}

QString SanitizeServerText(const QString &text)
{
    QString out = text;
    for (QChar &c : out) {
        const char16_t u = c.unicode();
        if (u < 32 || u == 127 || (u >= 0x80 && u <= 0x9F) || u == 0x2028 || u == 0x2029)
            c = QLatin1Char(' ');
    }
    return out;
}

QString LowerLevelText(int oldLevel, int newLevel)
{
    return QStringLiteral("Unsupported protocol level (%1). Trying level %2...").arg(oldLevel).arg(newLevel);
}

CDDBReaction ClassifyReply(const HttpResult &result, CDDBRequest request, int level)
{
    CDDBReaction reaction;
    if (result.kind != HttpRequestKind::Get && result.kind != HttpRequestKind::Post)
        return reaction; // Ignore
    if (request == CDDBRequest::None)
        return reaction;

    // From here on failure is the default: a path that sets only the text fails the job.
    reaction.kind = CDDBReaction::Fail;
    if (result.error != HttpNoError) {
        reaction.text
            = resultText(QStringLiteral("Failed (TCP/IP error %1): %2").arg(result.error).arg(result.reasonPhrase));
        return reaction;
    }
    if (result.statusCode < 200 || result.statusCode > 299) {
        reaction.text
            = resultText(QStringLiteral("Failed (Code %1): %2").arg(result.statusCode).arg(result.reasonPhrase));
        return reaction;
    }

    const QString text = DecodeReplyText(result.body, level);
    if (request == CDDBRequest::Submission) {
        // A submission reply is one text: the code, then the server's message.
        QString message = text;
        const QString code = NextWord(message);
        if (code == QLatin1String("200")) {
            reaction.kind = CDDBReaction::Submitted;
            reaction.text = resultText(message);
        } else {
            reaction.text = cddbErrorText(code, message);
        }
        return reaction;
    }

    // Control characters inside a line become blanks before anything reads the words.
    QStringList lines = SplitReplyLines(text);
    // This has to follow the split, since cleaning the whole text first would blank the line ends
    // too.
    for (QString &line : lines)
        line = SanitizeServerText(line);
    // value(0) gives an empty string for an empty body, so the code is empty too and the job ends
    // in the CDDB error text.
    QString rest = lines.value(0);
    const QString code = NextWord(rest);

    if (code == QLatin1String("501")) {
        // Each 501 lowers the level by one; at level 1 there is nothing left to try, and the job
        // fails.
        if (level > 1) {
            reaction.kind = CDDBReaction::LowerLevel;
            reaction.text = LowerLevelText(level, level - 1);
        } else {
            reaction.text = kServerErrorText;
        }
        return reaction;
    }

    if (request == CDDBRequest::Query) {
        if (code == QLatin1String("200")) {
            reaction.kind = CDDBReaction::SendRead;
            // NextWord has already taken the code from `rest`: "200 rock 940a0b0c Some Title" now
            // yields "rock", then "940a0b0c".
            reaction.category = NextWord(rest);
            reaction.discId = NextWord(rest);
            return reaction;
        }
        if (code == QLatin1String("210") || code == QLatin1String("211")) {
            reaction.kind = CDDBReaction::ChooseMatch;
            lines.removeFirst();
            // A list beyond any real use is cut; the cut list keeps its end line.
            if (lines.size() > kMaxMatches + 1) {
                // 1000 matches and their end line make 1001 lines and stay untouched. Of 1500
                // lines the first 1000 remain, and the added "." makes 1001.
                lines.erase(lines.begin() + kMaxMatches, lines.end());
                lines.append(QStringLiteral("."));
            }
            reaction.lines = std::move(lines);
            return reaction;
        }
        reaction.text = cddbErrorText(code, rest);
        return reaction;
    }

    // Read reply.
    if (code == QLatin1String("210")) {
        reaction.kind = CDDBReaction::StoreEntry;
        // Unlike the match list, these lines still begin with the status line.
        reaction.lines = std::move(lines);
        return reaction;
    }
    reaction.text = cddbErrorText(code, rest);
    return reaction;
}
