// The scan against the engine on the same bytes: the same sections in the same order, and for
// every key of the file and a few odd names, the same value or the same absence. Shared by the
// scan's tests and the INI fuzz target.
#pragma once

#include "platform/ini_file.h"
#include "platform/ini_scan.h"

#include <QString>
#include <QStringList>

// Names that are rarely in a file but must be looked up the engine's way: forms the engine
// cleans before looking again, letter case beyond ASCII, the empty name.
inline QStringList iniScanOddKeys()
{
    return { QStringLiteral("NUMTRACKS"), QStringLiteral("title"), QStringLiteral("k"), QStringLiteral("K"),
        QStringLiteral(" k\t"), QStringLiteral("k\x01"), QStringLiteral("=k"), QStringLiteral("[k"),
        QStringLiteral(";k"), QString(), QStringLiteral("\u212A"), QStringLiteral("\u00e4"), QStringLiteral("\u00c4") };
}

// The first difference between the scan for `keys` and the engine's reading, or an empty text.
inline QString iniScanDisagreement(const QByteArray &bytes, const IniFile &ini, const QStringList &keys)
{
    const QStringList sections = ini.sectionNames();
    const QString missing = QStringLiteral("\x01(missing)");
    IniScan scan(keys);
    QString difference;
    qsizetype index = 0;
    scan.scanBytes(bytes, [&](const IniScanSection &section) {
        if (index >= sections.size()) {
            difference = QStringLiteral("extra section \"%1\"").arg(section.name());
            return false;
        }
        const QString &name = sections[index++];
        if (section.name() != name) {
            difference = QStringLiteral("section %1 is \"%2\", not \"%3\"").arg(index).arg(section.name(), name);
            return false;
        }
        for (int k = 0; k < keys.size() && difference.isEmpty(); ++k) {
            const QString expected = ini.readString(name, keys[k], missing);
            const QString got = section.value(k, missing);
            if (got != expected || section.contains(k) != ini.keyExists(name, keys[k]))
                difference = QStringLiteral("[%1] \"%2\" is \"%3\", not \"%4\"").arg(name, keys[k], got, expected);
        }
        return difference.isEmpty();
    });
    if (difference.isEmpty() && index != sections.size())
        difference = QStringLiteral("%1 sections, not %2").arg(index).arg(sections.size());
    if (difference.isEmpty() && scan.encoding() != ini.encoding())
        difference = QStringLiteral("another encoding");
    return difference;
}

// The first difference found, or an empty text when the scan reads as the engine does: once for
// the file's keys and the odd names, and once for a few of the file's keys alone, which sections
// often hold all of (the scan then passes over the rest of the section).
inline QString iniScanDisagreement(const QByteArray &bytes, int maxKeys = 200)
{
    IniFile ini;
    ini.loadFromBytes(bytes);
    const QStringList sections = ini.sectionNames();
    QStringList fileKeys;
    for (qsizetype s = 0; s < sections.size() && fileKeys.size() < maxKeys; ++s)
        for (const QString &key : ini.keyNames(sections[s]))
            if (fileKeys.size() < maxKeys && !fileKeys.contains(key))
                fileKeys.append(key);
    QString difference = iniScanDisagreement(bytes, ini, iniScanOddKeys() + fileKeys);
    if (!difference.isEmpty())
        return difference;
    return iniScanDisagreement(bytes, ini, fileKeys.mid(0, 2));
}
