// The error report entry's lines, in the order a reader of older reports knows them. After the
// stack of addresses the entry says which file, function and source line each one is in: under
// address-space randomisation the addresses alone mean nothing once the process is gone.
#include "report/report_entry.h"

#include <QRegularExpression>

#include "core/audio_cd.h"

namespace {

// Turns values gathered beforehand into the UTF-8 bytes of an error report entry; nothing here
// writes to a file. ReportEntryText sets the order: head, date, system lines, exception, sender,
// the two stack sections, player state. Helpers that give a QString leave off the final line
// break, which EntryWriter::item adds, while those that give a QByteArray are finished blocks and
// pass through EntryWriter::items unchanged. The player state arrives already rendered, so
// PlayerStateText has to run before ReportEntryText if the entry is to show it.
const char *const kLineEnd = "\r\n";

// Zeros on the left bring the address to two digits per pointer byte, so that a column lines up:
// on a 64-bit system 0x4005d0 becomes 00000000004005d0.
QString hexAddress(quintptr address, bool upper)
{
    const QString digits = QString::number(qulonglong(address), 16).rightJustified(kAddressDigits, QLatin1Char('0'));
    return upper ? digits.toUpper() : digits;
}

QString boolText(bool value)
{
    return value ? QStringLiteral("TRUE") : QStringLiteral("FALSE");
}

// A text taken from outside (a message, a name) keeps the entry's CR LF line ends.
QString withCrLf(QString text)
{
    // The pair stands first so that CR LF is matched as one break; with the lone CR tried first,
    // each pair would turn into two breaks.
    static const QRegularExpression breaks(QStringLiteral("\r\n|\r|\n"));
    return text.replace(breaks, QString::fromLatin1(kLineEnd));
}

// Collects the entry as bytes. A text given to item that already ends in CR LF therefore leaves an
// empty line after it, which is how the blocks are set apart.
class EntryWriter
{
public:
    // One item of the entry: its text and a line break.
    void item(const QString &text) { m_text += text.toUtf8() + kLineEnd; }
    void item(const QByteArray &text) { m_text += text + kLineEnd; }
    // Items that carry their own line breaks.
    void items(const QByteArray &text) { m_text += text; }
    // Moves the buffer out, so this has to be the last call on a writer.
    QByteArray take() { return std::move(m_text); }

private:
    QByteArray m_text;
};

} // namespace

// Each address has its line break in front, so the text ends without one; an empty trace gives
// just the heading with 0. The count must not exceed the size of the trace's address array.
QString StackDumpText(const StackTrace &trace)
{
    QString text = QStringLiteral("Stack Dump (%1):").arg(trace.count);
    for (int i = 0; i < trace.count; ++i)
        text += QLatin1String(kLineEnd) + hexAddress(quintptr(trace.addresses[size_t(i)]), false);
    return text;
}

QString StackSymbolText(const StackTrace &trace, const QList<StackFrameSymbol> &symbols)
{
    QString text = QStringLiteral("Stack Symbols (%1):").arg(trace.count);
    for (int i = 0; i < trace.count; ++i) {
        text += QLatin1String(kLineEnd) + hexAddress(quintptr(trace.addresses[size_t(i)]), false);
        // The list may be shorter than the trace, or empty; such an address gets a default-made
        // symbol instead of an index past the end.
        const StackFrameSymbol symbol = i < symbols.size() ? symbols[i] : StackFrameSymbol();
        // Without a file the line ends at the question mark, even if a function or source line
        // were filled in.
        if (symbol.file.isEmpty()) {
            text += QStringLiteral("  ?");
            continue;
        }
        // Offsets are hexadecimal: 4660 is written as +0x1234. Giving both texts to one arg call
        // keeps a percent sign and digit within a file name from being taken for a place to fill.
        text += QStringLiteral("  %1+0x%2").arg(symbol.file, QString::number(symbol.fileOffset, 16));
        if (!symbol.function.isEmpty())
            text += QStringLiteral("  %1+0x%2").arg(symbol.function, QString::number(symbol.functionOffset, 16));
        if (!symbol.sourceFile.isEmpty())
            text += QStringLiteral("  (%1:%2)").arg(symbol.sourceFile).arg(symbol.sourceLine);
    }
    return text;
}

QString OsVersionText(const SystemVersion &system)
{
    // Each arg call fills the lowest place still open, so the calls must keep this order. Only the
    // low 16 bits of the build are shown: 65537 appears as 1.
    return QStringLiteral("%1 %2.%3 (Build %4: %5)")
        .arg(system.platform)
        .arg(system.major)
        .arg(system.minor)
        .arg(system.build & 0xFFFF)
        .arg(system.description);
}

QString ProgramVersionText(const QString &version)
{
    QStringList numbers;
    for (const QString &part : version.split(QLatin1Char('.')).mid(0, 4))
        numbers << QString::number(part.toInt());
    while (numbers.size() < 4)
        numbers << QStringLiteral("0");
    return numbers.join(QLatin1Char('.'));
}

QByteArray PlayerStateText(const TAudioCD *cd, int currentTrack, bool deviceUsable)
{
    EntryWriter out;
    out.item(QStringLiteral("\r\n=== Vadrel state ==="));
    out.item(QStringLiteral("Current Track: %1").arg(currentTrack));
    out.item(QStringLiteral("MCI good: ") + boolText(deviceUsable));
    // The null test comes first because everything in the block below reads through cd; a null or
    // undescribed disc ends the text after this flag.
    const bool described = cd && cd->Described;
    out.item(QStringLiteral("CD.Described: ") + boolText(described));
    if (described) {
        out.item(QStringLiteral("CD.Length: %1").arg(cd->Length));
        out.item(QStringLiteral("CD.HasAudio: ") + boolText(cd->HasAudio));
        out.item(QStringLiteral("CD.PlaylistLength: %1").arg(cd->PlaylistLength()));
        out.item(QStringLiteral("CD.Current: ") + boolText(cd->Current()));
        out.item(QStringLiteral("CD.Tracks: %1").arg(cd->TrackCount()));
        out.item(QStringLiteral("Tracks: Start Length IsAudio"));
        for (int i = 0; i < cd->TrackCount(); ++i) {
            const TTrack &track = cd->Tracks(i);
            // Fixed widths keep the columns under each other while the values fit. The index
            // counts from 0 and the printed track number from 1.
            out.item(QStringLiteral("%1:%2%3%4")
                         .arg(i + 1, 3)
                         .arg(track.Start, 9)
                         .arg(track.Length, 7)
                         .arg(boolText(track.IsAudio), 8));
        }
    }
    return out.take();
}

QByteArray ReportHeadText(const QString &bugReportAddress)
{
    EntryWriter out;
    out.item(QStringLiteral("Please send this report file to ") + bugReportAddress + QStringLiteral(" !!!\r\n"));
    out.item(QStringLiteral("Vadrel Studio 1.2 error report file"));
    out.item(QString(58, QLatin1Char('=')) + QLatin1String(kLineEnd));
    return out.take();
}

QByteArray ReportSystemText(const TReportEnvironment &environment)
{
    EntryWriter out;
    out.item(QStringLiteral("Vadrel version:    ") + environment.programVersion);
    out.item(QStringLiteral("OS version:        ") + OsVersionText(environment.system));
    out.item(QStringLiteral("Video:             %1 x %2 x %3")
                 .arg(environment.screenWidth)
                 .arg(environment.screenHeight)
                 .arg(environment.screenDepth)
        + QLatin1String(kLineEnd));
    return out.take();
}

QByteArray ReportEntryText(const TReportEntry &entry)
{
    EntryWriter out;
    out.items(ReportHeadText(entry.bugReportAddress));
    const QString date = entry.locale.toString(entry.time.date(), QLocale::ShortFormat);
    // The whole date and time is passed, not the time alone, because a long time format can name
    // the time zone.
    const QString time = entry.locale.toString(entry.time, entry.locale.timeFormat(QLocale::LongFormat));
    out.item(QStringLiteral("Date: ") + date + QStringLiteral("     Time: ") + time + QLatin1String(kLineEnd));
    out.items(ReportSystemText(entry.environment));
    out.item(QStringLiteral("Exception number:  %1").arg(entry.number));
    out.item(QStringLiteral("Exception class:   ") + withCrLf(entry.exception.className));
    const StackTrace &trace = entry.exception.trace;
    // The first address of the trace stands for the place of the throw; an empty trace prints as
    // zeros.
    const quintptr thrownAt = trace.count > 0 ? quintptr(trace.addresses[0]) : 0;
    out.item(QStringLiteral("Exception address: ") + hexAddress(thrownAt, true));
    out.item(QStringLiteral("Exception message: ") + withCrLf(entry.exception.message) + QLatin1String(kLineEnd));
    if (entry.sender) {
        out.item(QStringLiteral("Object class:      ") + entry.sender->className);
        if (entry.sender->isComponent)
            out.item(QStringLiteral("Component name:    ") + withCrLf(entry.sender->componentName));
    }
    // Without a sender the class line is left out, but this line stays, with an address of zeros.
    const quintptr senderAddress = entry.sender ? entry.sender->address : 0;
    out.item(QStringLiteral("Object address:    ") + hexAddress(senderAddress, true) + QLatin1String(kLineEnd));
    out.item(StackDumpText(trace));
    out.item(StackSymbolText(trace, entry.symbols));
    out.items(entry.playerState);
    // With the break that item adds, four CR LF pairs separate this entry from one appended later.
    out.item(QStringLiteral("\r\n\r\n\r\n"));
    return out.take();
}
