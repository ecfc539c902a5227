// The file's text encoding: UTF-8, or Windows-1252 for a file that is not valid UTF-8 (made on
// Windows); names and values decoded from it, new text encoded into it, and the whole file
// converted to UTF-8 once it must hold a character that Windows-1252 lacks.
#include "platform/ini_file_data.h"

#include "platform/ini_text.h"

#include <QStringDecoder>
#include <cstring>

QString decodeText(const char *p, qsizetype n, IniEncoding encoding)
{
    if (encoding == IniEncoding::Windows1252)
        return decodeWindows1252(QByteArrayView(p, n));
    // fromUtf8 would drop a leading U+FEFF; inside a value it is text.
    if (n >= 3 && std::memcmp(p, "\xEF\xBB\xBF", 3) == 0) {
        QStringDecoder decoder(QStringConverter::Utf8, QStringConverter::Flag::ConvertInitialBom);
        return decoder.decode(QByteArrayView(p, n));
    }
    return QString::fromUtf8(p, n);
}

IniEncoding IniFile::Data::detectEncoding(QByteArrayView bytes)
{
    return bytes.isValidUtf8() ? IniEncoding::Utf8 : IniEncoding::Windows1252;
}

// False when the file's encoding cannot hold the text (then the file must become UTF-8).
bool IniFile::Data::encode(const QString &text, QByteArray &out) const
{
    if (encoding == IniEncoding::Utf8) {
        out = text.toUtf8();
        return true;
    }
    return encodeWindows1252(text, out);
}

void IniFile::Data::convertToUtf8()
{
    setData(windows1252ToUtf8(data));
}

// A Windows-1252 file whose changes removed every byte that is not valid UTF-8 would read back as
// UTF-8, and its other text would change meaning.
bool IniFile::Data::readsBackAsWritten(QByteArrayView bytes) const
{
    return encoding == IniEncoding::Utf8 || isAscii(bytes.data(), bytes.size()) || !bytes.isValidUtf8();
}
