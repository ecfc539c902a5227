// Parsing: the section headers of the whole file found in one pass at memchr speed, and the lines
// of a section split only when the section is first used.
#include "platform/ini_file_data.h"

#include <cstring>

namespace {

inline bool isBlank(char c)
{
    return c == ' ' || c == '\t';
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

} // namespace

void IniFile::Data::parse()
{
    sections.clear();
    modified = false;
    const char *p = data.constData();
    const qsizetype n = data.size();
    const qsizetype start = (n >= 3 && std::memcmp(p, "\xEF\xBB\xBF", 3) == 0) ? 3 : 0;
    contentStart = start;
    encoding = detectEncoding(data);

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

IniFile::Data::Body &IniFile::Data::bodyOf(SectionRec &s)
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

void IniFile::Data::parseKeyLine(const char *c, qsizetype n, LineRec &line)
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
