// libFuzzer target for the INI parser: any bytes must parse and read, write back unchanged when
// untouched, read the same through the read-only scan, and keep a value written into them
// readable, also after a fresh parse.
#include "platform/ini_file.h"

#include "../../platform/ini/ini_scan_agreement.h"
#include "../fuzz_check.h"

namespace {

// Values are read without the blanks and tabs around them.
QString trimBlanks(const QString &s)
{
    qsizetype b = 0, e = s.size();
    while (b < e && (s[b] == QLatin1Char(' ') || s[b] == QLatin1Char('\t')))
        ++b;
    while (e > b && (s[e - 1] == QLatin1Char(' ') || s[e - 1] == QLatin1Char('\t')))
        --e;
    return s.mid(b, e - b);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray input(reinterpret_cast<const char *>(data), qsizetype(size));
    IniFile ini;
    ini.loadFromBytes(input);
    check(ini.toBytes() == input);
    check(iniScanDisagreement(input, 32).isEmpty());

    const QStringList sections = ini.sectionNames();
    check(ini.sectionCount() == sections.size());
    for (qsizetype i = 0; i < sections.size() && i < 8; ++i) {
        check(ini.sectionExists(sections[i]));
        for (const QString &key : ini.keyNames(sections[i])) {
            check(ini.keyExists(sections[i], key));
            ini.readInteger(sections[i], key, 0);
        }
    }

    // Changes named after the input's own text, so that odd names and values get written too.
    const QString name = sections.isEmpty() ? QStringLiteral("S") : sections.first();
    const QString value = QString::fromUtf8(input.left(64));
    if (sections.size() > 1) {
        ini.deleteKey(sections[1], QStringLiteral("KEY"));
        ini.eraseSection(sections.last());
    }
    ini.writeString(name, QStringLiteral("KEY"), value);
    ini.writeString(QStringLiteral("NEW") + name, name.isEmpty() ? QStringLiteral("K") : name, value);

    const QString expected = trimBlanks(IniFile::storedValue(value));
    check(ini.readString(name, QStringLiteral("KEY"), QString()) == expected);
    const QByteArray written = ini.toBytes();
    IniFile again;
    again.loadFromBytes(written);
    check(again.toBytes() == written);
    check(again.readString(name, QStringLiteral("KEY"), QString()) == expected);
    return 0;
}
