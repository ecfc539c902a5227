// Parsing: the section headers of the whole file found in one pass at memchr speed, and the lines
// of a section split only when the section is first used.
#include "platform/ini_file_data.h"
#include "platform/ini_lines.h"

#include <cstring>

// Records only offsets into `data`. Clearing the sections also drops their bodies, with the edits
// made in them.
void IniFile::Data::parse()
{
    sections.clear();
    modified = false;
    const char *p = data.constData();
    const qsizetype n = data.size();
    const qsizetype start = (n >= 3 && std::memcmp(p, "\xEF\xBB\xBF", 3) == 0) ? 3 : 0;
    contentStart = start;
    encoding = detectEncoding(data);
    IniLineEnds ends(p, n);

    // Asked first because `ends` takes only positions that do not decrease. The first line end
    // found becomes the one used for new lines; a file without one gets LF.
    const qsizetype firstEnd = ends.lineEnd(0);
    if (firstEnd < n)
        newline = iniEolSize(p, firstEnd, n) == 2 ? QByteArray("\r\n") : QByteArray(1, p[firstEnd]);
    else
        newline = "\n";

    // Only the "[" characters are visited, so the scan runs at memchr speed.
    qsizetype pos = start;
    while (pos < n) {
        const void *hit = std::memchr(p + pos, '[', size_t(n - pos));
        if (!hit)
            break;
        const qsizetype open = static_cast<const char *>(hit) - p;
        // Steps back over blanks to see whether the bracket opens its line: "  [a]" passes, while
        // "k=[x]" stops at "=" and the search resumes after that bracket.
        qsizetype lineStart = open;
        while (lineStart > start && isIniBlank(p[lineStart - 1]))
            --lineStart;
        if (lineStart != start && p[lineStart - 1] != '\n' && p[lineStart - 1] != '\r') {
            pos = open + 1;
            continue;
        }
        const qsizetype end = ends.lineEnd(open);
        qsizetype nameBegin = 0, nameSize = 0;
        const bool header = parseIniHeader(p, open, end, nameBegin, nameSize);
        // The whole line is passed, header or not, so a second "[" on it is not looked at.
        pos = end + iniEolSize(p, end, n);
        if (!header)
            continue;
        // Blanks before a header belong to the new section. Until another header follows, a
        // section runs to the end of the file.
        if (!sections.empty())
            sections.back().end = lineStart;
        SectionRec &s = sections.emplace_back();
        s.begin = lineStart;
        s.bodyBegin = pos;
        s.end = n;
        s.nameBegin = nameBegin;
        s.nameSize = nameSize;
        s.asciiName = isAscii(p + nameBegin, nameSize);
        // An ASCII name needs no folded copy, as foldHash gives the same hash for its raw and
        // folded bytes.
        if (s.asciiName) {
            s.hash = foldHash(p + nameBegin, nameSize);
        } else {
            s.folded = foldRaw(p + nameBegin, nameSize, encoding);
            s.hash = foldHash(s.folded.constData(), s.folded.size());
        }
    }
    rebuildIndex();
}

// The body is on the heap, so the returned reference survives growth of `sections`, but not the
// next parse.
IniFile::Data::Body &IniFile::Data::bodyOf(SectionRec &s)
{
    if (s.body)
        return *s.body;
    auto body = std::make_unique<Body>();
    const char *p = data.constData();
    IniLineEnds ends(p, s.end);
    qsizetype pos = s.bodyBegin;
    while (pos < s.end) {
        const qsizetype e = ends.lineEnd(pos);
        LineRec &line = body->lines.emplace_back();
        line.begin = pos;
        line.size = e - pos;
        line.eolSize = iniEolSize(p, e, s.end);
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

// Offsets count from `c`, not from the file: "a = 1" gives key 0, size 1 and value 4, size 1.
void IniFile::Data::parseKeyLine(const char *c, qsizetype n, LineRec &line)
{
    IniKeyLine key;
    line.isKey = parseIniKeyLine(c, n, key);
    if (!line.isKey)
        return;
    line.keyBegin = key.keyBegin;
    line.keySize = key.keySize;
    line.valueBegin = key.valueBegin;
    line.valueSize = key.valueSize;
}
