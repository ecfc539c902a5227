// The disc sections of cdplayer.ini, read in one pass.
#include "database/disc_sections.h"

#include "platform/ini_scan.h"

namespace {

// The keys a disc list needs, in the order of the record's fields.
const QStringList kKeys = { QStringLiteral("NUMTRACKS"), QStringLiteral("TITLE"), QStringLiteral("ARTIST"),
    QStringLiteral("CATEGORY"), QStringLiteral("DATE"), QStringLiteral("RECORDLABEL") };

// `key` is a position in `kKeys`, so 0 asks for NUMTRACKS. A key missing from the section gives
// nullopt, which keeps it distinct from a key that is there with a value.
std::optional<QString> valueOf(const IniScanSection &section, int key)
{
    if (!section.contains(key))
        return std::nullopt;
    return section.value(key, QString());
}

TDiscSectionRecord recordOf(const IniScanSection &section)
{
    TDiscSectionRecord record;
    record.section = section.name();
    // The numbers here follow the order of `kKeys`; a change of that order has to be made here
    // too, or values land in the wrong fields.
    record.numTracks = valueOf(section, 0);
    record.title = valueOf(section, 1);
    record.artist = valueOf(section, 2);
    record.category = valueOf(section, 3);
    record.date = valueOf(section, 4);
    record.recordLabel = valueOf(section, 5);
    return record;
}

} // namespace

TDiscSectionsRead ReadDiscSections(const QString &path, const std::function<bool(double progress)> &keepGoing)
{
    TDiscSectionsRead read;
    IniScan scan(kKeys);
    const bool ok = scan.scanFile(path, [&](const IniScanSection &section) {
        read.sections.push_back(recordOf(section));
        // The section is already stored when progress is asked, so a stop keeps the one just read.
        // The size check avoids a division by zero; offset 500 of 2000 bytes reports 0.25.
        if (keepGoing && section.fileSize() > 0 && !keepGoing(double(section.offset()) / double(section.fileSize()))) {
            read.complete = false;
            return false;
        }
        return true;
    });
    if (!ok)
        read.error = scan.errorText();
    return read;
}

TDiscSectionsRead ReadDiscSectionsFromBytes(const QByteArray &bytes)
{
    TDiscSectionsRead read;
    IniScan scan(kKeys);
    // There is no stop condition here, so `complete` keeps its default of true.
    scan.scanBytes(bytes, [&](const IniScanSection &section) {
        read.sections.push_back(recordOf(section));
        return true;
    });
    return read;
}
