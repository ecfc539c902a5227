// The read-only scan: the file split into lines once, headers and key lines told apart by the
// engine's rules (ini_lines.h), and of each key line only the name compared until it is one that
// was asked for. Past the rest of a section whose keys are all found, and past a section whose
// keys do not count, only the "[" characters are visited. The only memory that grows with the file is the file itself
// and one small record per section name, needed to pass over a later section of a name seen before.
#include "platform/ini_scan.h"

#include "platform/file_stamp.h"
#include "platform/ini_file_buffer.h"
#include "platform/ini_file_data.h"
#include "platform/ini_lines.h"

#include <cstdint>

namespace {

// The section names seen so far, compared as the engine's section index compares them: ASCII
// names by their bytes in the file ignoring letter case, others by their folded form.
class SeenNames
{
public:
    SeenNames(const char *data, IniEncoding encoding)
        : m_data(data)
        , m_encoding(encoding)
    {
        m_table.assign(1024, -1);
    }

    // True when the name was not seen before (it is then remembered).
    bool insert(const char *name, qsizetype size)
    {
        Entry entry;
        entry.begin = name - m_data;
        entry.size = size;
        if (isAscii(name, size)) {
            entry.hash = foldHash(name, size);
        } else {
            const QByteArray folded = foldRaw(name, size, m_encoding);
            entry.hash = foldHash(folded.constData(), folded.size());
            entry.inFolded = true;
            entry.begin = m_folded.size();
            entry.size = folded.size();
            m_folded += folded;
        }
        const auto [p, n] = bytesOf(entry);
        const uint32_t mask = uint32_t(m_table.size() - 1);
        uint32_t slot = entry.hash & mask;
        for (; m_table[slot] >= 0; slot = (slot + 1) & mask) {
            const Entry &seen = m_entries[size_t(m_table[slot])];
            if (seen.hash != entry.hash)
                continue;
            const auto [q, m] = bytesOf(seen);
            if (foldEqual(p, n, q, m)) {
                if (entry.inFolded)
                    m_folded.chop(entry.size);
                return false;
            }
        }
        m_table[slot] = int32_t(m_entries.size());
        m_entries.push_back(entry);
        if (m_entries.size() * 2 > m_table.size())
            grow();
        return true;
    }

private:
    struct Entry
    {
        qsizetype begin = 0, size = 0; // in the file, or in m_folded
        uint32_t hash = 0;
        bool inFolded = false;
    };

    std::pair<const char *, qsizetype> bytesOf(const Entry &e) const
    {
        return { (e.inFolded ? m_folded.constData() : m_data) + e.begin, e.size };
    }

    void grow()
    {
        m_table.assign(m_table.size() * 2, -1);
        const uint32_t mask = uint32_t(m_table.size() - 1);
        for (size_t i = 0; i < m_entries.size(); ++i) {
            uint32_t slot = m_entries[i].hash & mask;
            while (m_table[slot] >= 0)
                slot = (slot + 1) & mask;
            m_table[slot] = int32_t(i);
        }
    }

    const char *m_data;
    IniEncoding m_encoding;
    std::vector<Entry> m_entries;
    std::vector<int32_t> m_table; // indices into m_entries, -1 = empty; size a power of two
    QByteArray m_folded; // the folded forms of names that are not ASCII
};

// The first line at or after `pos` (the start of a line) that starts with blanks and "[", or `n`.
// Only the "[" characters are visited: the way past lines whose keys are not wanted.
qsizetype nextBracketLine(const char *p, qsizetype pos, qsizetype n)
{
    qsizetype at = pos;
    while (at < n) {
        const void *hit = std::memchr(p + at, '[', size_t(n - at));
        if (!hit)
            return n;
        const qsizetype open = static_cast<const char *>(hit) - p;
        qsizetype lineStart = open;
        while (lineStart > pos && isIniBlank(p[lineStart - 1]))
            --lineStart;
        if (lineStart == pos || p[lineStart - 1] == '\n' || p[lineStart - 1] == '\r')
            return lineStart;
        at = open + 1;
    }
    return n;
}

} // namespace

// --- a section ----------------------------------------------------------------------------------

const IniScanSection::Span *IniScanSection::spanOf(int key) const
{
    if (key < 0 || key >= m_scan->m_keyCount)
        return nullptr;
    // The name as given counts before its cleaned form, as in IniFile's look-up.
    const Span &first = m_found[size_t(m_scan->m_first[size_t(key)])];
    if (first.begin >= 0)
        return &first;
    const int second = m_scan->m_second[size_t(key)];
    if (second >= 0 && m_found[size_t(second)].begin >= 0)
        return &m_found[size_t(second)];
    return nullptr;
}

QString IniScanSection::name() const
{
    return decodeText(m_data + m_nameBegin, m_nameSize, m_scan->m_encoding);
}

bool IniScanSection::contains(int key) const
{
    return spanOf(key) != nullptr;
}

QString IniScanSection::value(int key, const QString &defaultValue) const
{
    const Span *span = spanOf(key);
    return span ? decodeText(m_data + span->begin, span->size, m_scan->m_encoding) : defaultValue;
}

QByteArrayView IniScanSection::rawValue(int key) const
{
    const Span *span = spanOf(key);
    return span ? QByteArrayView(m_data + span->begin, span->size) : QByteArrayView();
}

// --- the scan -----------------------------------------------------------------------------------

IniScan::IniScan(const QStringList &keys)
    : m_keyCount(int(keys.size()))
{
    for (int k = 0; k < m_keyCount; ++k) {
        m_first.push_back(int(m_names.size()));
        m_names.push_back({ foldName(keys[k]), true });
        // A name as given, else as IniFile would have written it (see IniFile::readString).
        const QString clean = cleanName(keys[k], true);
        if (clean != keys[k]) {
            m_second.push_back(int(m_names.size()));
            m_names.push_back({ foldName(clean), false });
        } else {
            m_second.push_back(-1);
        }
    }
    for (const Name &name : m_names)
        if (!name.folded.isEmpty() && uchar(name.folded[0]) < 0x80)
            m_firstBytes[uchar(name.folded[0])] = true;
}

bool IniScan::scanFile(const QString &path, const Visitor &visit)
{
    m_error.clear();
    FileBuffer buffer;
    qsizetype size = 0;
    FileStamp stamp;
    if (!readWholeFile(path, buffer, size, stamp, m_error))
        return false;
    scan(buffer.data(), size, visit);
    return true;
}

void IniScan::scanBytes(QByteArrayView bytes, const Visitor &visit)
{
    m_error.clear();
    scan(bytes.data(), bytes.size(), visit);
}

int IniScan::takeKeyLine(const char *line, qsizetype size, qsizetype offset, IniScanSection &section) const
{
    IniKeyLine key;
    if (!parseIniKeyLine(line, size, key))
        return 0;
    const char *name = line + key.keyBegin;
    QByteArray folded;
    const bool ascii = isAscii(name, key.keySize);
    if (!ascii)
        folded = foldRaw(name, key.keySize, m_encoding);
    int found = 0;
    for (size_t i = 0; i < m_names.size(); ++i) {
        IniScanSection::Span &span = section.m_found[i];
        if (span.begin >= 0)
            continue; // of keys that stand twice, the first counts
        const QByteArray &wanted = m_names[i].folded;
        const bool match = ascii ? foldEqual(name, key.keySize, wanted.constData(), wanted.size()) : folded == wanted;
        if (match) {
            span.begin = offset + key.valueBegin;
            span.size = key.valueSize;
            found += m_names[i].asGiven ? 1 : 0;
        }
    }
    return found;
}

void IniScan::scan(const char *p, qsizetype n, const Visitor &visit)
{
    const qsizetype start = (n >= 3 && std::memcmp(p, "\xEF\xBB\xBF", 3) == 0) ? 3 : 0;
    m_encoding = QByteArrayView(p, n).isValidUtf8() ? IniEncoding::Utf8 : IniEncoding::Windows1252;
    SeenNames seen(p, m_encoding);
    IniLineEnds ends(p, n);

    IniScanSection section;
    section.m_scan = this;
    section.m_data = p;
    section.m_found.resize(m_names.size());
    section.m_fileSize = n;
    bool inSection = false; // in the first section of its name, whose keys count
    int pending = 0; // keys of the section not found as given yet
    qsizetype pos = start;
    while (pos < n) {
        if (!inSection || pending == 0) {
            pos = nextBracketLine(p, pos, n);
            if (pos == n)
                break;
        }
        const qsizetype end = ends.lineEnd(pos);
        qsizetype i = pos;
        while (i < end && isIniBlank(p[i]))
            ++i;
        if (i < end && p[i] == '[') {
            qsizetype nameBegin = 0, nameSize = 0;
            if (parseIniHeader(p, i, end, nameBegin, nameSize)) {
                if (inSection && !visit(section))
                    return;
                inSection = seen.insert(p + nameBegin, nameSize);
                section.m_nameBegin = nameBegin;
                section.m_nameSize = nameSize;
                section.m_offset = pos;
                section.m_found.assign(m_names.size(), {});
                pending = m_keyCount;
            }
        } else if (inSection && i < end && (uchar(p[i]) >= 0x80 || m_firstBytes[uchar(asciiLower(p[i]))])) {
            // A name that starts with another ASCII letter folds to one that starts with it too.
            pending -= takeKeyLine(p + pos, end - pos, pos, section);
        }
        pos = end + iniEolSize(p, end, n);
    }
    if (inSection)
        visit(section);
}
