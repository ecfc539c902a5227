// The xmcd disc record in both directions, and the escape conversion of extended texts.
#include "cddb/xmcd_record.h"

#include "cddb/cddb_job.h"
#include "cddb/cddb_protocol.h"
#include "core/audio_cd.h"

namespace {

const QString kCrLf = QStringLiteral("\r\n");

// Appends `piece` to `field` within the field bound.
void appendBounded(QString &field, const QString &piece)
{
    // This test is needed because QString::left returns the whole string for a negative length,
    // which would let a full field grow.
    if (field.size() >= kMaxFieldLength)
        return;
    field += piece.left(kMaxFieldLength - field.size());
}

// The track index of "TTITLE12" / "EXTT3": the at most three characters after the prefix as a
// decimal number; -1 when they are not one.
int trackIndexOf(const QString &key, qsizetype prefixLength)
{
    // Three digits at most keep the number below 1000, so toInt cannot overflow; further
    // characters are ignored, and "TTITLE1234" gives 123.
    const QString digits = key.mid(prefixLength, 3);
    if (digits.isEmpty())
        return -1;
    for (const QChar c : digits) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return -1;
    }
    return digits.toInt();
}

// The characters are checked by hand because toInt also accepts surrounding white space. toInt
// then rejects numbers beyond 32 bits, such as 2147483648. `value` is written only on success.
bool isDecimalInteger(const QString &text, int32_t &value)
{
    QStringView digits(text);
    if (digits.startsWith(QLatin1Char('-')) || digits.startsWith(QLatin1Char('+')))
        digits = digits.mid(1);
    if (digits.isEmpty())
        return false;
    for (const QChar c : digits) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
    }
    bool ok = false;
    const int parsed = text.toInt(&ok, 10);
    if (ok)
        value = parsed;
    return ok;
}

} // namespace

QString XmcdField(const QString &key, const QString &value)
{
    // The loop below would write nothing for an empty value, and the key would be missing from the
    // record.
    if (value.isEmpty())
        return key + QLatin1Char('=') + kCrLf;
    QString out;
    qsizetype start = 0;
    while (start < value.size()) {
        // 60 characters, never parting the two halves of a character beyond the 16-bit range.
        qsizetype end = start;
        // `count` counts characters while `end` moves by one or two QChars, so a piece can be
        // longer than 60 QChars. 130 plain characters give pieces of 60, 60 and 10.
        for (int count = 0; count < 60 && end < value.size(); ++count) {
            end += value[end].isHighSurrogate() && end + 1 < value.size() && value[end + 1].isLowSurrogate() ? 2 : 1;
        }
        out += key + QLatin1Char('=') + value.mid(start, end - start) + kCrLf;
        start = end;
    }
    return out;
}

void SplitDiscTitle(const QString &text, QString &artist, QString &title)
{
    // Only the first slash parts the text: "A / B / C" gives artist "A" and title "B / C".
    const qsizetype slash = text.indexOf(QLatin1Char('/'));
    if (slash < 0) {
        artist = TrimControls(text);
        title = artist;
        return;
    }
    artist = TrimControls(text.left(slash));
    title = TrimControls(text.mid(slash + 1));
}

void ReplaceAll(QString &text, const QString &from, const QString &to)
{
    // An empty `from` is found at every position, so the loop would not end.
    if (from.isEmpty())
        return;
    if (to.contains(from)) {
        text.replace(from, to);
        return;
    }
    // A new occurrence can only overlap the replaced text, so the search from the front may
    // resume just before it.
    qsizetype start = 0;
    while (true) {
        const qsizetype at = text.indexOf(from, start);
        if (at < 0)
            return;
        text.replace(at, from.size(), to);
        // Stepping back from.size() - 1 characters catches a match formed by the replacement.
        // Removing "ab" from "aabb" finds it at 1, leaves "ab", resumes at 0 and ends with an
        // empty text.
        start = std::max<qsizetype>(0, at - from.size() + 1);
    }
}

// Only the pair CR LF is encoded; a lone CR or LF passes through unchanged.
QString ConvertEscapes(const QString &text, bool decode)
{
    QString out = text;
    if (decode) {
        ReplaceAll(out, QStringLiteral("\\n"), kCrLf);
        ReplaceAll(out, QStringLiteral("\\t"), QStringLiteral("\t"));
        ReplaceAll(out, QStringLiteral("\\\\"), QStringLiteral("/"));
    } else {
        ReplaceAll(out, kCrLf, QStringLiteral("\\n"));
        ReplaceAll(out, QStringLiteral("\t"), QStringLiteral("\\t"));
        ReplaceAll(out, QStringLiteral("/"), QStringLiteral("\\\\"));
    }
    return out;
}

// Notes, track names and track texts are appended to what the disc already holds, so they should
// be empty beforehand; a second read into the same disc would add to them. Artist and Title are
// replaced.
void ReadXmcdLines(TAudioCD &disc, const QStringList &lines)
{
    // The disc title is collected over all its lines and split only after the loop, because the
    // slash may stand in a later piece than the first.
    QString discText;
    for (qsizetype i = 1; i < lines.size(); ++i) {
        QString value = lines[i];
        if (TrimControls(value).isEmpty())
            continue;
        const QString key = NextWord(value).toUpper();
        value = SanitizeServerText(value);
        if (key == QLatin1String("#")) {
            const QString key2 = NextWord(value).toUpper();
            if (key2 == QLatin1String("REVISION:")) {
                int32_t revision = 0;
                // A revision that is not a number becomes 0; without a revision line the disc
                // keeps the value it had.
                disc.Revision = isDecimalInteger(value, revision) ? revision : 0;
            }
        } else if (key == QLatin1String("DTITLE")) {
            appendBounded(discText, value);
        } else if (key == QLatin1String("EXTD")) {
            appendBounded(disc.Notes, value);
        } else if (key.startsWith(QLatin1String("TTITLE"))) {
            const int index = trackIndexOf(key, 6);
            // The index comes from the reply, and Tracks() does no range check of its own, so
            // entries for tracks the disc does not have are dropped here.
            if (index >= 0 && index < disc.TrackCount())
                appendBounded(disc.Tracks(index).Name, value);
        } else if (key.startsWith(QLatin1String("EXTT"))) {
            const int index = trackIndexOf(key, 4);
            if (index >= 0 && index < disc.TrackCount())
                appendBounded(disc.Tracks(index).Ext, value);
        }
    }
    // Runs even when no DTITLE line came, so the earlier artist and title do not survive a read.
    SplitDiscTitle(discText, disc.Artist, disc.Title);
}

bool IsValidDiscKey(const QString &key)
{
    if (key.isEmpty() || key.size() > 20)
        return false;
    for (const QChar c : key) {
        // A blank is code 32 and so is allowed; only the codes below it, 127 and the brackets are
        // refused.
        if (c.unicode() < 32 || c.unicode() == 127 || c == QLatin1Char('[') || c == QLatin1Char(']'))
            return false;
    }
    return true;
}

QString SubmissionText(const TCDDBJob &job)
{
    QString rest = job.Query;
    // The job keeps no separate offsets or length, so they are taken out of its query. These calls
    // must stay in this order, as each removes one word from the front of rest.
    NextWord(rest, true); // "cddb"
    NextWord(rest, true); // "query"
    const QString discId = NextWord(rest, true);
    NextWord(rest, true); // the track count
    // What remains is the offsets followed by the length: "150+20000+2400" gives length 2400 and
    // offsets "150+20000". Without a "+" the whole rest is the length and there are no offsets.
    const qsizetype lastPlus = rest.lastIndexOf(QLatin1Char('+'));
    const QString discLength = lastPlus < 0 ? rest : rest.mid(lastPlus + 1);
    const QString offsets = lastPlus < 0 ? QString() : rest.left(lastPlus);

    QString out;
    out += QStringLiteral("# xmcd CD database file") + kCrLf;
    out += QStringLiteral("# Copyright (C) 1993-1999 the CDDB disc database service") + kCrLf;
    out += QStringLiteral("#") + kCrLf;
    out += QStringLiteral("# Track frame offsets:") + kCrLf;
    // Skipping empty parts matters when there are no offsets: splitting an empty string would
    // otherwise give one empty part and a stray offset line.
    for (const QString &offset : offsets.split(QLatin1Char('+'), Qt::SkipEmptyParts))
        out += QStringLiteral("#\t") + offset + kCrLf;
    out += QStringLiteral("#") + kCrLf;
    out += QStringLiteral("# Disc length: ") + discLength + QStringLiteral(" seconds") + kCrLf;
    out += QStringLiteral("#") + kCrLf;
    out += QStringLiteral("# Revision: ") + QString::number(job.Revision) + kCrLf;
    out += QStringLiteral("# Submitted via: ") + ClientName + QLatin1Char(' ') + ClientVersion + kCrLf;
    out += QStringLiteral("#") + kCrLf;
    out += QStringLiteral("DISCID=") + discId + kCrLf;
    // The " / " is what SplitDiscTitle looks for when the record is read back, so an artist
    // containing a slash would be split there instead.
    out += XmcdField(QStringLiteral("DTITLE"), job.Artist + QStringLiteral(" / ") + job.Title);
    // Keys count from 0, matching ReadXmcdLines, which uses the number directly as the track
    // index.
    for (qsizetype n = 0; n < job.TrackTitles.size(); ++n)
        out += XmcdField(QStringLiteral("TTITLE") + QString::number(n), job.TrackTitles[n]);
    out += XmcdField(QStringLiteral("EXTD"), job.ExtData);
    for (qsizetype n = 0; n < job.TrackExt.size(); ++n)
        out += XmcdField(QStringLiteral("EXTT") + QString::number(n), job.TrackExt[n]);
    out += QStringLiteral("PLAYORDER=") + kCrLf;
    out += QLatin1Char('.');
    return out;
}

QByteArray SubmissionBody(const QString &text)
{
    QByteArray bytes;
    if (EncodeWindows1252(text, bytes))
        return bytes;
    return text.toUtf8();
}
