// The INI engine. The file stays one buffer as read; the section table holds offsets into it and
// is indexed by an open-addressing hash table built in the same pass that finds the section
// headers. A section's lines are split only when the section is first used, and only the
// sections that changed are written line by line: every other byte range is copied as it was.
#include "platform/ini_file.h"

#include "platform/file_stamp.h"
#include "platform/ini_text.h"

#include <QFile>
#include <QHash>
#include <QStringDecoder>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <new>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

// Far beyond any real disc database; guards against reading a device or a runaway file whole.
constexpr qsizetype kMaxFileSize = qsizetype(1) << 30;

// The memory of a whole file. Large buffers are aligned to 2 MB and ask for transparent huge
// pages: filling 60 MB of fresh 4 KB pages costs more page faults than the reading itself.
class FileBuffer
{
public:
    FileBuffer() = default;
    explicit FileBuffer(qsizetype capacity)
    {
        constexpr size_t kHuge = size_t(2) << 20;
        if (capacity >= 2 * qsizetype(kHuge)) {
            const size_t rounded = (size_t(capacity) + kHuge - 1) / kHuge * kHuge;
            m_data = static_cast<char *>(std::aligned_alloc(kHuge, rounded));
            if (m_data)
                ::madvise(m_data, rounded, MADV_HUGEPAGE);
        } else {
            m_data = static_cast<char *>(std::malloc(size_t(std::max<qsizetype>(capacity, 1))));
        }
        if (!m_data)
            throw std::bad_alloc();
        m_capacity = capacity;
    }
    ~FileBuffer() { std::free(m_data); }
    FileBuffer(FileBuffer &&other) noexcept
        : m_data(std::exchange(other.m_data, nullptr))
        , m_capacity(std::exchange(other.m_capacity, 0))
    { }
    FileBuffer &operator=(FileBuffer &&other) noexcept
    {
        std::swap(m_data, other.m_data);
        std::swap(m_capacity, other.m_capacity);
        return *this;
    }

    char *data() const { return m_data; }
    qsizetype capacity() const { return m_capacity; }

private:
    char *m_data = nullptr;
    qsizetype m_capacity = 0;
};

QString systemError(const QString &what, const QString &path, int error)
{
    return QStringLiteral("%1 \"%2\": %3").arg(what, path, QString::fromLocal8Bit(std::strerror(error)));
}

// Reads the whole file. A missing file is no error: it reads as empty.
bool readWholeFile(const QString &path, FileBuffer &buffer, qsizetype &size, FileStamp &stamp, QString &error)
{
    size = 0;
    stamp = {};
    const QByteArray name = QFile::encodeName(path);
    const int fd = ::open(name.constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        if (errno == ENOENT)
            return true;
        error = systemError(QStringLiteral("Cannot open"), path, errno);
        return false;
    }
    auto fail = [&](const QString &text) {
        error = text;
        ::close(fd);
        size = 0;
        return false;
    };
    struct stat st
    { };
    if (::fstat(fd, &st) != 0)
        return fail(systemError(QStringLiteral("Cannot read"), path, errno));
    if (!S_ISREG(st.st_mode))
        return fail(QStringLiteral("Cannot read \"%1\": not a regular file").arg(path));
    const QString tooLarge = QStringLiteral("Cannot read \"%1\": the file is too large").arg(path);
    if (st.st_size > kMaxFileSize)
        return fail(tooLarge);
    try {
        // The size may change while we read; read to the end of whatever is there.
        buffer = FileBuffer(qsizetype(st.st_size) + 1);
        for (;;) {
            if (size == buffer.capacity()) {
                if (size >= kMaxFileSize)
                    return fail(tooLarge);
                FileBuffer bigger(std::min(size * 2, kMaxFileSize));
                std::memcpy(bigger.data(), buffer.data(), size_t(size));
                buffer = std::move(bigger);
            }
            const ssize_t n = ::read(fd, buffer.data() + size, size_t(buffer.capacity() - size));
            if (n < 0) {
                if (errno == EINTR)
                    continue;
                return fail(systemError(QStringLiteral("Cannot read"), path, errno));
            }
            if (n == 0)
                break;
            size += n;
        }
    } catch (const std::bad_alloc &) {
        return fail(QStringLiteral("Cannot read \"%1\": not enough memory").arg(path));
    }
    stamp = fileStampOf(st);
    ::close(fd);
    return true;
}

inline char asciiLower(char c)
{
    return (c >= 'A' && c <= 'Z') ? char(c + ('a' - 'A')) : c;
}
inline bool isBlank(char c)
{
    return c == ' ' || c == '\t';
}

bool isAscii(const char *p, qsizetype n)
{
    for (qsizetype i = 0; i < n; ++i)
        if (uchar(p[i]) >= 0x80)
            return false;
    return true;
}

// FNV-1a over the bytes with ASCII letters lower-cased. Folded names are already lower case, so
// the same function hashes raw ASCII names and folded ones alike.
uint32_t foldHash(const char *p, qsizetype n)
{
    uint32_t h = 2166136261u;
    for (qsizetype i = 0; i < n; ++i) {
        h ^= uchar(asciiLower(p[i]));
        h *= 16777619u;
    }
    return h;
}

bool foldEqual(const char *a, qsizetype an, const char *b, qsizetype bn)
{
    if (an != bn)
        return false;
    for (qsizetype i = 0; i < an; ++i)
        if (asciiLower(a[i]) != asciiLower(b[i]))
            return false;
    return true;
}

// The form in which names are compared: ASCII lower-cased, other text Unicode case-folded, UTF-8.
QByteArray foldName(const QString &name)
{
    bool ascii = true;
    for (QChar c : name)
        if (c.unicode() >= 0x80) {
            ascii = false;
            break;
        }
    if (!ascii)
        return name.toCaseFolded().toUtf8();
    QByteArray out(name.size(), Qt::Uninitialized);
    for (qsizetype i = 0; i < name.size(); ++i)
        out[i] = asciiLower(char(name[i].unicode()));
    return out;
}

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

QByteArray foldRaw(const char *p, qsizetype n, IniEncoding encoding)
{
    if (isAscii(p, n)) {
        QByteArray out(n, Qt::Uninitialized);
        for (qsizetype i = 0; i < n; ++i)
            out[i] = asciiLower(p[i]);
        return out;
    }
    return foldName(decodeText(p, n, encoding));
}

// The end of the line starting at `pos`: the first CR or LF, or `end`.
qsizetype lineEnd(const char *p, qsizetype pos, qsizetype end)
{
    const void *lf = std::memchr(p + pos, '\n', size_t(end - pos));
    const qsizetype lfPos = lf ? static_cast<const char *>(lf) - p : end;
    const void *cr = std::memchr(p + pos, '\r', size_t(lfPos - pos));
    return cr ? static_cast<const char *>(cr) - p : lfPos;
}

qsizetype eolSize(const char *p, qsizetype pos, qsizetype end)
{
    if (pos >= end)
        return 0;
    if (p[pos] == '\r' && pos + 1 < end && p[pos + 1] == '\n')
        return 2;
    return 1;
}

// Blank-trimmed text without control characters, as names are stored and looked up.
QString cleanName(const QString &name, bool isKey)
{
    QString s = name;
    for (QChar &c : s) {
        const char16_t u = c.unicode();
        if (u < 0x20 || u == 0x7F)
            c = QLatin1Char(' ');
        else if (isKey ? u == '=' : u == ']')
            c = QLatin1Char('_');
    }
    qsizetype b = 0, e = s.size();
    while (b < e && (s[b] == QLatin1Char(' ') || s[b] == QLatin1Char('\t')))
        ++b;
    while (e > b && (s[e - 1] == QLatin1Char(' ') || s[e - 1] == QLatin1Char('\t')))
        --e;
    s = s.mid(b, e - b);
    // A key line must not read as a section header or a comment.
    if (isKey && !s.isEmpty() && (s[0] == QLatin1Char('[') || s[0] == QLatin1Char(';') || s[0] == QLatin1Char('#')))
        s[0] = QLatin1Char('_');
    return s;
}

struct LineRec
{
    qsizetype begin = 0; // content in the file buffer (original lines)
    qsizetype size = 0; // content without the line end
    qsizetype eolSize = 0; // 0 for a last line without line end
    QByteArray text; // content of a replaced or added line
    QByteArray folded; // key name, folded
    qsizetype keyBegin = 0, keySize = 0, valueBegin = 0, valueSize = 0; // within the content
    bool isKey = false;
    bool replaced = false;
    bool added = false;
    bool deleted = false;
};

// key = value, blanks around both trimmed; comments (";", "#"), lines without "=" and lines that
// start with "[" are no keys.
void parseKeyLine(const char *c, qsizetype n, LineRec &line)
{
    line.isKey = false;
    qsizetype i = 0;
    while (i < n && isBlank(c[i]))
        ++i;
    if (i == n || c[i] == ';' || c[i] == '#' || c[i] == '[')
        return;
    const void *eq = std::memchr(c + i, '=', size_t(n - i));
    if (!eq)
        return;
    const qsizetype eqPos = static_cast<const char *>(eq) - c;
    qsizetype ke = eqPos;
    while (ke > i && isBlank(c[ke - 1]))
        --ke;
    if (ke == i)
        return;
    qsizetype vb = eqPos + 1, ve = n;
    while (vb < ve && isBlank(c[vb]))
        ++vb;
    while (ve > vb && isBlank(c[ve - 1]))
        --ve;
    line.isKey = true;
    line.keyBegin = i;
    line.keySize = ke - i;
    line.valueBegin = vb;
    line.valueSize = ve - vb;
}

struct Body
{
    std::vector<LineRec> lines; // the section's lines as read
    std::vector<LineRec> added; // new keys, written after line `insertAfter`
    int insertAfter = -1; // the last key line as read; -1 = right after the header
    QHash<QByteArray, int> keys; // folded name -> first line; refs >= lines.size() are in `added`
    QByteArray newName; // encoded name of a section created in memory
    bool dirty = false;

    LineRec &at(int ref) { return ref < int(lines.size()) ? lines[size_t(ref)] : added[size_t(ref) - lines.size()]; }
};

struct SectionRec
{
    qsizetype begin = 0; // start of the header line
    qsizetype bodyBegin = 0; // after the header line's end
    qsizetype end = 0; // start of the next header, or the end of the file
    qsizetype nameBegin = 0, nameSize = 0;
    uint32_t hash = 0;
    bool asciiName = true; // compare the name bytes in the buffer; else `folded`
    bool created = false;
    bool erased = false;
    QByteArray folded;
    std::unique_ptr<Body> body;
};

struct Change
{
    enum Kind { Write, DeleteKey, EraseSection } kind;
    QString section, key, value;
};

// Appends lines, adding a line end before anything that follows a last line that had none.
// Without a destination it only counts, so that the output can be allocated at its exact size.
struct Writer
{
    char *dst;
    const QByteArray &newline;
    qsizetype size = 0;
    bool needEol = false;

    void put(const char *p, qsizetype n)
    {
        if (dst && n > 0)
            std::memcpy(dst + size, p, size_t(n));
        size += n;
    }
    void put(const QByteArray &bytes) { put(bytes.constData(), bytes.size()); }
    void breakLine()
    {
        if (needEol) {
            put(newline);
            needEol = false;
        }
    }
    void raw(const char *p, qsizetype n)
    {
        if (n == 0)
            return;
        breakLine();
        put(p, n);
        needEol = p[n - 1] != '\n' && p[n - 1] != '\r';
    }
    void line(const QByteArray &content, const char *eol, qsizetype eolBytes)
    {
        breakLine();
        put(content);
        if (eolBytes > 0)
            put(eol, eolBytes);
        else
            needEol = true;
    }
    void newLine(const QByteArray &content)
    {
        breakLine();
        put(content);
        put(newline);
    }
    void header(const QByteArray &name)
    {
        breakLine();
        put("[", 1);
        put(name);
        put("]", 1);
        put(newline);
    }
};

} // namespace

struct IniFile::Data
{
    QString path;
    QString error;
    bool loadFailed = false;
    FileStamp stamp;

    FileBuffer storage; // behind `data` when it was read from a file or saved
    QByteArray data; // the file as read: never changed in place
    qsizetype contentStart = 0; // after a UTF-8 byte order mark
    IniEncoding encoding = IniEncoding::Utf8;
    QByteArray newline = "\n";
    std::vector<SectionRec> sections;
    std::vector<int32_t> table; // section indices, -1 = empty; size a power of two
    bool modified = false;

    std::vector<Change> changes;
    bool replaying = false;
    bool needConversion = false;

    void setData(FileBuffer buffer, qsizetype size)
    {
        data = QByteArray();
        storage = std::move(buffer);
        data = QByteArray::fromRawData(storage.data(), size);
    }
    void setData(QByteArray bytes)
    {
        data = std::move(bytes);
        storage = FileBuffer();
    }

    // --- names and the section index ---------------------------------------------------------

    std::pair<const char *, qsizetype> matchName(const SectionRec &s) const
    {
        if (s.asciiName && !s.created)
            return { data.constData() + s.nameBegin, s.nameSize };
        return { s.folded.constData(), s.folded.size() };
    }

    void indexInsert(int index)
    {
        if (size_t(sections.size()) * 2 > table.size()) {
            rebuildIndex();
            return;
        }
        const uint32_t mask = uint32_t(table.size() - 1);
        uint32_t slot = sections[size_t(index)].hash & mask;
        while (table[slot] >= 0)
            slot = (slot + 1) & mask;
        table[slot] = index;
    }

    void rebuildIndex()
    {
        size_t size = 16;
        while (size < sections.size() * 2 + 2)
            size *= 2;
        table.assign(size, -1);
        const uint32_t mask = uint32_t(size - 1);
        // In section order, so that of equal names the first in the file comes first in its probe run.
        for (size_t i = 0; i < sections.size(); ++i) {
            uint32_t slot = sections[i].hash & mask;
            while (table[slot] >= 0)
                slot = (slot + 1) & mask;
            table[slot] = int32_t(i);
        }
    }

    // Calls f(index) for each live section with this name, first in the file first, until f
    // returns false.
    template<typename F> void forEachMatch(const char *name, qsizetype size, uint32_t hash, F f) const
    {
        if (table.empty())
            return;
        const uint32_t mask = uint32_t(table.size() - 1);
        for (uint32_t slot = hash & mask; table[slot] >= 0; slot = (slot + 1) & mask) {
            const SectionRec &s = sections[size_t(table[slot])];
            if (s.hash != hash || s.erased)
                continue;
            const auto [p, n] = matchName(s);
            if (foldEqual(p, n, name, size) && !f(table[slot]))
                return;
        }
    }

    int findSection(const QByteArray &folded) const
    {
        int found = -1;
        forEachMatch(folded.constData(), folded.size(), foldHash(folded.constData(), folded.size()), [&](int i) {
            found = i;
            return false;
        });
        return found;
    }

    // A name as given (names in the file may hold any byte), else as we would have written it.
    int findSection(const QString &name) const
    {
        const int index = findSection(foldName(name));
        if (index >= 0)
            return index;
        const QString clean = cleanName(name, false);
        return clean == name ? -1 : findSection(foldName(clean));
    }

    static int findKeyRef(const Body &body, const QString &key)
    {
        auto it = body.keys.constFind(foldName(key));
        if (it == body.keys.cend()) {
            const QString clean = cleanName(key, true);
            if (clean != key)
                it = body.keys.constFind(foldName(clean));
        }
        return it == body.keys.cend() ? -1 : it.value();
    }

    bool isFirstOfName(int index) const
    {
        const SectionRec &s = sections[size_t(index)];
        const auto [p, n] = matchName(s);
        int first = -1;
        forEachMatch(p, n, s.hash, [&](int i) {
            first = i;
            return false;
        });
        return first == index;
    }

    QString sectionName(const SectionRec &s) const
    {
        if (s.created)
            return decodeText(s.body->newName.constData(), s.body->newName.size(), encoding);
        return decodeText(data.constData() + s.nameBegin, s.nameSize, encoding);
    }

    // --- parsing -------------------------------------------------------------------------------

    void parse()
    {
        sections.clear();
        modified = false;
        const char *p = data.constData();
        const qsizetype n = data.size();
        const qsizetype start = (n >= 3 && std::memcmp(p, "\xEF\xBB\xBF", 3) == 0) ? 3 : 0;
        contentStart = start;
        encoding = QByteArrayView(data).isValidUtf8() ? IniEncoding::Utf8 : IniEncoding::Windows1252;

        const qsizetype firstEnd = lineEnd(p, 0, n);
        if (firstEnd < n)
            newline = eolSize(p, firstEnd, n) == 2 ? QByteArray("\r\n") : QByteArray(1, p[firstEnd]);
        else
            newline = "\n";

        // A header is a "[" at the start of a line (blanks before it allowed) with a "]" on the
        // same line. Only the "[" characters are visited, so the scan runs at memchr speed.
        qsizetype pos = start;
        while (pos < n) {
            const void *hit = std::memchr(p + pos, '[', size_t(n - pos));
            if (!hit)
                break;
            const qsizetype open = static_cast<const char *>(hit) - p;
            qsizetype lineStart = open;
            while (lineStart > start && isBlank(p[lineStart - 1]))
                --lineStart;
            if (lineStart != start && p[lineStart - 1] != '\n' && p[lineStart - 1] != '\r') {
                pos = open + 1;
                continue;
            }
            const qsizetype end = lineEnd(p, open, n);
            const void *close = std::memchr(p + open + 1, ']', size_t(end - open - 1));
            pos = end + eolSize(p, end, n);
            if (!close)
                continue;
            qsizetype nb = open + 1, ne = static_cast<const char *>(close) - p;
            while (nb < ne && isBlank(p[nb]))
                ++nb;
            while (ne > nb && isBlank(p[ne - 1]))
                --ne;
            if (!sections.empty())
                sections.back().end = lineStart;
            SectionRec &s = sections.emplace_back();
            s.begin = lineStart;
            s.bodyBegin = pos;
            s.end = n;
            s.nameBegin = nb;
            s.nameSize = ne - nb;
            s.asciiName = isAscii(p + nb, ne - nb);
            if (s.asciiName) {
                s.hash = foldHash(p + nb, ne - nb);
            } else {
                s.folded = foldRaw(p + nb, ne - nb, encoding);
                s.hash = foldHash(s.folded.constData(), s.folded.size());
            }
        }
        rebuildIndex();
    }

    Body &bodyOf(SectionRec &s)
    {
        if (s.body)
            return *s.body;
        auto body = std::make_unique<Body>();
        const char *p = data.constData();
        qsizetype pos = s.bodyBegin;
        while (pos < s.end) {
            const qsizetype e = lineEnd(p, pos, s.end);
            LineRec &line = body->lines.emplace_back();
            line.begin = pos;
            line.size = e - pos;
            line.eolSize = eolSize(p, e, s.end);
            parseKeyLine(p + pos, line.size, line);
            if (line.isKey) {
                const int ref = int(body->lines.size()) - 1;
                line.folded = foldRaw(p + pos + line.keyBegin, line.keySize, encoding);
                if (!body->keys.contains(line.folded))
                    body->keys.insert(line.folded, ref);
                body->insertAfter = ref;
            }
            pos = e + line.eolSize;
        }
        s.body = std::move(body);
        return *s.body;
    }

    const char *content(const LineRec &line) const
    {
        return (line.replaced || line.added) ? line.text.constData() : data.constData() + line.begin;
    }

    // The line of a key, or null.
    LineRec *findKey(const QString &section, const QString &key)
    {
        const int index = findSection(section);
        if (index < 0)
            return nullptr;
        Body &body = bodyOf(sections[size_t(index)]);
        const int ref = findKeyRef(body, key);
        return ref < 0 ? nullptr : &body.at(ref);
    }

    // --- encoding ------------------------------------------------------------------------------

    // False when the file's encoding cannot hold the text (then the file must become UTF-8).
    bool encode(const QString &text, QByteArray &out) const
    {
        if (encoding == IniEncoding::Utf8) {
            out = text.toUtf8();
            return true;
        }
        return encodeWindows1252(text, out);
    }

    // --- changes -------------------------------------------------------------------------------

    void record(Change change)
    {
        changes.push_back(std::move(change));
        apply(changes.back());
        if (needConversion)
            applyAll();
    }

    // The file as read (data), then every pending change again; converted to UTF-8 when a change
    // needs it.
    void applyAll()
    {
        for (;;) {
            parse();
            needConversion = false;
            replaying = true;
            for (const Change &change : changes) {
                apply(change);
                if (needConversion)
                    break;
            }
            replaying = false;
            if (!needConversion)
                return;
            setData(windows1252ToUtf8(data));
        }
    }

    void apply(const Change &change)
    {
        switch (change.kind) {
        case Change::Write:
            applyWrite(change.section, change.key, change.value);
            break;
        case Change::DeleteKey:
            applyDeleteKey(change.section, change.key);
            break;
        case Change::EraseSection:
            applyErase(change.section);
            break;
        }
    }

    void applyWrite(const QString &sectionName, const QString &keyName, const QString &value)
    {
        QByteArray encodedValue;
        if (!encode(IniFile::storedValue(value), encodedValue)) {
            needConversion = true;
            return;
        }
        int index = findSection(sectionName);
        if (index < 0) {
            const QString section = cleanName(sectionName, false);
            QByteArray encodedSection;
            if (!encode(section, encodedSection)) {
                needConversion = true;
                return;
            }
            SectionRec &s = sections.emplace_back();
            s.created = true;
            s.asciiName = false;
            s.folded = foldName(section);
            s.hash = foldHash(s.folded.constData(), s.folded.size());
            s.body = std::make_unique<Body>();
            s.body->newName = encodedSection;
            s.body->dirty = true;
            index = int(sections.size()) - 1;
            indexInsert(index);
            modified = true;
        }
        Body &body = bodyOf(sections[size_t(index)]);
        const int ref = findKeyRef(body, keyName);
        if (ref >= 0) {
            LineRec &line = body.at(ref);
            const char *c = content(line);
            if (QByteArrayView(c + line.valueBegin, line.valueSize) == QByteArrayView(encodedValue))
                return;
            // Keep the key as it is spelled in the file; only the value changes.
            QByteArray text = QByteArray(c + line.keyBegin, line.keySize) + '=' + encodedValue;
            line.text = std::move(text);
            if (!line.added)
                line.replaced = true;
            parseKeyLine(line.text.constData(), line.text.size(), line);
        } else {
            const QString key = cleanName(keyName, true);
            QByteArray encodedKey;
            if (key.isEmpty())
                return;
            if (!encode(key, encodedKey)) {
                needConversion = true;
                return;
            }
            LineRec line;
            line.added = true;
            line.text = encodedKey + '=' + encodedValue;
            parseKeyLine(line.text.constData(), line.text.size(), line);
            line.folded = foldName(key);
            body.keys.insert(line.folded, int(body.lines.size() + body.added.size()));
            body.added.push_back(std::move(line));
        }
        body.dirty = true;
        modified = true;
    }

    void applyDeleteKey(const QString &section, const QString &key)
    {
        const int index = findSection(section);
        if (index < 0)
            return;
        Body &body = bodyOf(sections[size_t(index)]);
        const int ref = findKeyRef(body, key);
        if (ref < 0)
            return;
        const QByteArray folded = body.at(ref).folded;
        body.keys.remove(folded);
        for (auto *list : { &body.lines, &body.added })
            for (LineRec &line : *list)
                if (line.isKey && !line.deleted && line.folded == folded)
                    line.deleted = true;
        body.dirty = true;
        modified = true;
    }

    void applyErase(const QString &section)
    {
        const int first = findSection(section);
        if (first < 0)
            return;
        const auto [name, size] = matchName(sections[size_t(first)]);
        const QByteArray folded(name, size);
        std::vector<int> hits;
        forEachMatch(folded.constData(), folded.size(), foldHash(folded.constData(), folded.size()), [&](int i) {
            hits.push_back(i);
            return true;
        });
        for (int i : hits)
            sections[size_t(i)].erased = true;
        if (!hits.empty())
            modified = true;
    }

    // --- files ---------------------------------------------------------------------------------

    bool reloadFromDisk()
    {
        FileBuffer buffer;
        qsizetype size = 0;
        FileStamp newStamp;
        QString readError;
        if (!readWholeFile(path, buffer, size, newStamp, readError)) {
            error = readError;
            loadFailed = true;
            setData(QByteArray());
            applyAll();
            return false;
        }
        loadFailed = false;
        setData(std::move(buffer), size);
        stamp = newStamp;
        applyAll();
        return true;
    }

    bool changedOnDisk() const
    {
        if (path.isEmpty())
            return false;
        const std::optional<FileStamp> now = currentFileStamp(path);
        return !now || *now != stamp;
    }

    void serialize(Writer &w) const
    {
        const char *p = data.constData();
        qsizetype preambleEnd = data.size();
        for (const SectionRec &s : sections)
            if (!s.created) {
                preambleEnd = s.begin;
                break;
            }
        w.raw(p, preambleEnd);
        if (preambleEnd == contentStart)
            w.needEol = false; // only a byte order mark: the first line goes on right after it
        for (const SectionRec &s : sections) {
            if (s.erased)
                continue;
            if (s.created) {
                w.header(s.body->newName);
            } else if (!s.body || !s.body->dirty) {
                w.raw(p + s.begin, s.end - s.begin);
                continue;
            } else {
                w.raw(p + s.begin, s.bodyBegin - s.begin);
            }
            const Body &body = *s.body;
            auto writeAdded = [&] {
                for (const LineRec &line : body.added)
                    if (!line.deleted)
                        w.newLine(line.text);
            };
            if (body.insertAfter < 0)
                writeAdded();
            for (size_t i = 0; i < body.lines.size(); ++i) {
                const LineRec &line = body.lines[i];
                if (!line.deleted) {
                    if (line.replaced)
                        w.line(line.text, p + line.begin + line.size, line.eolSize);
                    else
                        w.raw(p + line.begin, line.size + line.eolSize);
                }
                if (int(i) == body.insertAfter)
                    writeAdded();
            }
        }
    }

    qsizetype serializedSize() const
    {
        Writer counter { nullptr, newline };
        serialize(counter);
        return counter.size;
    }

    // The bytes to write. A Windows-1252 file whose changes removed every byte that is not valid
    // UTF-8 would read back as UTF-8 and its other text would change meaning; such a file is
    // converted to UTF-8 as a whole first.
    void output(FileBuffer &buffer, qsizetype &size)
    {
        for (;;) {
            size = serializedSize();
            buffer = FileBuffer(size);
            Writer w { buffer.data(), newline };
            serialize(w);
            if (encoding == IniEncoding::Utf8 || !modified)
                return;
            const QByteArrayView bytes(buffer.data(), size);
            if (isAscii(bytes.data(), bytes.size()) || !bytes.isValidUtf8())
                return;
            setData(windows1252ToUtf8(data));
            applyAll();
        }
    }
};

IniFile::IniFile()
    : d(std::make_unique<Data>())
{
    d->rebuildIndex();
}

IniFile::IniFile(const QString &path)
    : IniFile()
{
    load(path);
}

IniFile::~IniFile() = default;
IniFile::IniFile(IniFile &&) noexcept = default;
IniFile &IniFile::operator=(IniFile &&) noexcept = default;

bool IniFile::load(const QString &path)
{
    d->path = path;
    d->error.clear();
    d->changes.clear();
    return d->reloadFromDisk();
}

void IniFile::loadFromBytes(QByteArray bytes)
{
    d->path.clear();
    d->error.clear();
    d->loadFailed = false;
    d->stamp = {};
    d->changes.clear();
    d->data = std::move(bytes);
    d->applyAll();
}

QString IniFile::path() const
{
    return d->path;
}
QString IniFile::errorText() const
{
    return d->error;
}
IniEncoding IniFile::encoding() const
{
    return d->encoding;
}
bool IniFile::changedOnDisk() const
{
    return d->loadFailed || d->changedOnDisk();
}

bool IniFile::refresh()
{
    if (d->path.isEmpty() || !changedOnDisk())
        return true;
    return d->reloadFromDisk();
}

int IniFile::sectionCount() const
{
    int count = 0;
    for (size_t i = 0; i < d->sections.size(); ++i)
        if (!d->sections[i].erased && d->isFirstOfName(int(i)))
            ++count;
    return count;
}

QStringList IniFile::sectionNames() const
{
    QStringList names;
    for (size_t i = 0; i < d->sections.size(); ++i)
        if (!d->sections[i].erased && d->isFirstOfName(int(i)))
            names.append(d->sectionName(d->sections[i]));
    return names;
}

bool IniFile::sectionExists(const QString &section) const
{
    return d->findSection(section) >= 0;
}

QStringList IniFile::keyNames(const QString &section) const
{
    QStringList names;
    const int index = d->findSection(section);
    if (index < 0)
        return names;
    Body &body = d->bodyOf(d->sections[size_t(index)]);
    auto take = [&](const LineRec &line, int ref) {
        if (line.isKey && !line.deleted && body.keys.value(line.folded, -1) == ref)
            names.append(decodeText(d->content(line) + line.keyBegin, line.keySize, d->encoding));
    };
    auto takeAdded = [&] {
        for (size_t i = 0; i < body.added.size(); ++i)
            take(body.added[i], int(body.lines.size() + i));
    };
    if (body.insertAfter < 0)
        takeAdded();
    for (size_t i = 0; i < body.lines.size(); ++i) {
        take(body.lines[i], int(i));
        if (int(i) == body.insertAfter)
            takeAdded();
    }
    return names;
}

bool IniFile::keyExists(const QString &section, const QString &key) const
{
    return d->findKey(section, key) != nullptr;
}

QString IniFile::readString(const QString &section, const QString &key, const QString &defaultValue) const
{
    const LineRec *line = d->findKey(section, key);
    if (!line)
        return defaultValue;
    return decodeText(d->content(*line) + line->valueBegin, line->valueSize, d->encoding);
}

int IniFile::readInteger(const QString &section, const QString &key, int defaultValue) const
{
    const LineRec *line = d->findKey(section, key);
    if (!line)
        return defaultValue;
    int value = 0;
    if (!parseIniInteger(QByteArrayView(d->content(*line) + line->valueBegin, line->valueSize), value))
        return defaultValue;
    return value;
}

void IniFile::writeString(const QString &section, const QString &key, const QString &value)
{
    d->record({ Change::Write, section, key, value });
}

void IniFile::writeInteger(const QString &section, const QString &key, int value)
{
    writeString(section, key, QString::number(value));
}

void IniFile::deleteKey(const QString &section, const QString &key)
{
    d->record({ Change::DeleteKey, section, key, {} });
}

void IniFile::eraseSection(const QString &section)
{
    d->record({ Change::EraseSection, section, {}, {} });
}

bool IniFile::isModified() const
{
    return d->modified;
}

void IniFile::discardChanges()
{
    d->changes.clear();
    if (d->path.isEmpty())
        d->applyAll();
    else
        d->reloadFromDisk();
}

QByteArray IniFile::toBytes() const
{
    FileBuffer buffer;
    qsizetype size = 0;
    d->output(buffer, size);
    return QByteArray(buffer.data(), size);
}

SaveResult IniFile::save()
{
    if (d->path.isEmpty())
        return { false, QStringLiteral("Cannot save: the INI file has no file name") };
    FileLock lock(d->path);
    if (!lock.isLocked()) {
        d->error = QStringLiteral("Cannot save \"%1\": %2").arg(d->path, lock.errorText());
        return { false, d->error };
    }
    // Someone else wrote the file since we read it: apply our changes to their version.
    if (changedOnDisk() && !d->reloadFromDisk())
        return { false, d->error };
    if (!d->modified) {
        d->changes.clear();
        return { true, {} };
    }
    qsizetype size = 0;
    FileBuffer bytes;
    try {
        d->output(bytes, size);
    } catch (const std::bad_alloc &) {
        d->error = QStringLiteral("Cannot save \"%1\": not enough memory").arg(d->path);
        return { false, d->error };
    }
    SaveResult result = writeFileAtomically(d->path, QByteArrayView(bytes.data(), size));
    if (!result) {
        d->error = result.error;
        return result;
    }
    // What was written is the file as read from now on.
    d->changes.clear();
    d->setData(std::move(bytes), size);
    d->applyAll();
    d->stamp = currentFileStamp(d->path).value_or(FileStamp());
    return result;
}

QString IniFile::storedValue(const QString &value)
{
    QString out;
    out.reserve(value.size());
    for (qsizetype i = 0; i < value.size(); ++i) {
        const char16_t u = value[i].unicode();
        if (u == '\r' || u == '\n') {
            if (u == '\r' && i + 1 < value.size() && value[i + 1] == QLatin1Char('\n'))
                ++i;
            out += QLatin1String("\\n");
        } else if ((u < 0x20 && u != '\t') || u == 0x7F) {
            out += QLatin1Char(' ');
        } else {
            out += value[i];
        }
    }
    return out;
}
