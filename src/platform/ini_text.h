// Text conversions of the INI engine: Windows-1252 (the code page of files made on Windows) to and
// from Unicode, and the integer syntax of INI values.
#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

// Every byte maps to one character; the five bytes that Windows-1252 leaves undefined map to the
// control characters of the same number, as Windows does, so that they survive a round trip.
QString decodeWindows1252(QByteArrayView bytes);
// False (and `out` unspecified) when the text has a character that Windows-1252 cannot hold.
bool encodeWindows1252(const QString &text, QByteArray &out);
QByteArray windows1252ToUtf8(QByteArrayView bytes);

// A decimal 32-bit integer with an optional sign, or "0x" and up to 32 bits of hexadecimal.
bool parseIniInteger(QByteArrayView text, int &value);
