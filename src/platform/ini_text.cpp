/*
 * Converts INI bytes between Windows-1252 and Unicode and reads integer values. One 32-entry table
 * serves both directions: fromByte indexes it for decoding and for the UTF-8 conversion, while
 * encoding searches it for the character and takes the position as the byte. The functions share
 * no changing state.
 */
#include "platform/ini_text.h"

#include <cstdint>

namespace {

// Bytes 0x80 to 0x9F; the rest of the upper half is Latin-1.
constexpr char16_t kHighBlock[32] = {
    0x20AC,
    0x0081,
    0x201A,
    0x0192,
    0x201E,
    0x2026,
    0x2020,
    0x2021,
    0x02C6,
    0x2030,
    0x0160,
    0x2039,
    0x0152,
    0x008D,
    0x017D,
    0x008F,
    0x0090,
    0x2018,
    0x2019,
    0x201C,
    0x201D,
    0x2022,
    0x2013,
    0x2014,
    0x02DC,
    0x2122,
    0x0161,
    0x203A,
    0x0153,
    0x009D,
    0x017E,
    0x0178,
};

// Byte 0x93 reads entry 19, U+201C; 0xE9 lies outside the block and keeps its number.
inline char16_t fromByte(uchar b)
{
    return (b >= 0x80 && b < 0xA0) ? kHighBlock[b - 0x80] : char16_t(b);
}

} // namespace

QString decodeWindows1252(QByteArrayView bytes)
{
    // The buffer starts uninitialized, so the loop must set every character.
    QString out(bytes.size(), Qt::Uninitialized);
    QChar *d = out.data();
    for (qsizetype i = 0; i < bytes.size(); ++i)
        d[i] = QChar(fromByte(uchar(bytes[i])));
    return out;
}

bool encodeWindows1252(const QString &text, QByteArray &out)
{
    out.resize(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t u = text[i].unicode();
        // U+0080 to U+009F go to the search too: only the five that the table maps to themselves
        // can be encoded.
        if (u < 0x80 || (u >= 0xA0 && u <= 0xFF)) {
            out[i] = char(u);
            continue;
        }
        int found = -1;
        for (int k = 0; k < 32; ++k)
            if (kHighBlock[k] == u) {
                found = k;
                break;
            }
        if (found < 0)
            return false;
        out[i] = char(0x80 + found);
    }
    return true;
}

QByteArray windows1252ToUtf8(QByteArrayView bytes)
{
    QByteArray out;
    out.reserve(bytes.size() + bytes.size() / 8);
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        const uchar b = uchar(bytes[i]);
        if (b < 0x80) {
            out += char(b);
            continue;
        }
        const char16_t u = fromByte(b);
        if (u < 0x800) {
            out += char(0xC0 | (u >> 6));
            out += char(0x80 | (u & 0x3F));
        } else {
            // Byte 0x80 becomes U+20AC and is written here as E2 82 AC.
            out += char(0xE0 | (u >> 12));
            out += char(0x80 | ((u >> 6) & 0x3F));
            out += char(0x80 | (u & 0x3F));
        }
    }
    return out;
}

bool parseIniInteger(QByteArrayView text, int &value)
{
    const qsizetype n = text.size();
    if (n >= 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
        if (n == 2)
            return false;
        uint64_t v = 0;
        for (qsizetype i = 2; i < n; ++i) {
            const char c = text[i];
            int digit;
            if (c >= '0' && c <= '9')
                digit = c - '0';
            else if (c >= 'a' && c <= 'f')
                digit = c - 'a' + 10;
            else if (c >= 'A' && c <= 'F')
                digit = c - 'A' + 10;
            else
                return false;
            v = v * 16 + uint64_t(digit);
            // Checked after each digit, so v cannot overflow however long the text is.
            if (v > 0xFFFFFFFFu)
                return false;
        }
        // The 32 bits are taken as they stand: 0xFFFFFFFF gives -1.
        value = int(int32_t(uint32_t(v)));
        return true;
    }
    qsizetype i = 0;
    bool negative = false;
    if (i < n && (text[i] == '+' || text[i] == '-')) {
        negative = text[i] == '-';
        ++i;
    }
    // Empty text and a lone sign have no digits and fail.
    if (i == n)
        return false;
    int64_t v = 0;
    for (; i < n; ++i) {
        const char c = text[i];
        if (c < '0' || c > '9')
            return false;
        v = v * 10 + (c - '0');
        // One more than INT32_MAX must pass here because the sign is applied later: -2147483648 is
        // valid, while 2147483648 fails the range check below.
        if (v > int64_t(INT32_MAX) + 1)
            return false;
    }
    if (negative)
        v = -v;
    if (v > INT32_MAX || v < INT32_MIN)
        return false;
    value = int(v);
    return true;
}
