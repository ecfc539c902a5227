// The xmcd disc record: reading a read reply into a disc, writing the submission text of a job,
// and the escape conversion of the multi-line extended texts.
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

class TAudioCD;
struct TCDDBJob;

// One key with its value as xmcd lines: the value in pieces of 60 characters from the front, each
// as key "=" piece CR LF; an empty value gives key "=" CR LF.
QString XmcdField(const QString &key, const QString &value);

// Artist and title of "artist / title": split at the first "/", both trimmed; without "/" both
// are the whole text, trimmed.
void SplitDiscTitle(const QString &text, QString &artist, QString &title);

// Replaces `from` by `to` until no `from` is left, searching again from the front after each
// replacement (a `to` that contains `from` is replaced in one pass, which ends).
void ReplaceAll(QString &text, const QString &from, const QString &to);

// Stored form ("\n", "\t", "\\") to edit form (CR LF, TAB, "/") when `decode`, else back.
QString ConvertEscapes(const QString &text, bool decode);

// Fills the texts of `disc` (which has its tracks already) from the lines of a read reply; the
// first line is the status line. Values are joined per key and bounded in length; control
// characters become blanks.
void ReadXmcdLines(TAudioCD &disc, const QStringList &lines);

// The xmcd text of a submission (CR LF after every line but the final ".").
QString SubmissionText(const TCDDBJob &job);

// The bytes sent: Windows-1252 when it can hold every character of the text, otherwise UTF-8.
QByteArray SubmissionBody(const QString &text);

// True when `key` can name a disc entry section (not empty, at most 20 characters, no brackets
// and no control characters).
bool IsValidDiscKey(const QString &key);
