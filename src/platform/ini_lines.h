// The line rules of the INI format, shared by the engine and the read-only scan so that both read
// every file alike: where a line ends, which line is a section header and which a key.
#pragma once

#include <QtGlobal>
#include <cstring>

inline bool isIniBlank(char c)
{
    return c == ' ' || c == '\t';
}

// The size of the line end at `pos` (the first CR or LF of a line): 2 for CR LF, else 1; 0 at
// `end`.
inline qsizetype iniEolSize(const char *p, qsizetype pos, qsizetype end)
{
    if (pos >= end)
        return 0;
    if (p[pos] == '\r' && pos + 1 < end && p[pos + 1] == '\n')
        return 2;
    return 1;
}

// Line ends are the first CR or LF. Each of the two is searched for once per occurrence, so that
// a file whose lines end in only one of them still splits in linear time.
class IniLineEnds
{
public:
    IniLineEnds(const char *p, qsizetype end)
        : m_p(p)
        , m_end(end)
    { }

    // The end of the line starting at `pos`: the first CR or LF at or after it, or the end. The
    // positions asked for must not decrease.
    qsizetype lineEnd(qsizetype pos)
    {
        if (m_nextLf < pos)
            m_nextLf = find('\n', pos);
        if (m_nextCr < pos)
            m_nextCr = find('\r', pos);
        return m_nextLf < m_nextCr ? m_nextLf : m_nextCr;
    }

private:
    qsizetype find(char c, qsizetype pos) const
    {
        const void *hit = std::memchr(m_p + pos, c, size_t(m_end - pos));
        return hit ? static_cast<const char *>(hit) - m_p : m_end;
    }

    const char *m_p;
    qsizetype m_end;
    qsizetype m_nextLf = -1, m_nextCr = -1;
};

struct IniKeyLine
{
    qsizetype keyBegin = 0, keySize = 0, valueBegin = 0, valueSize = 0; // within the line
};

// key = value, blanks around both trimmed; comments (";", "#"), lines without "=", lines without
// a name before it and lines that start with "[" are no keys.
inline bool parseIniKeyLine(const char *c, qsizetype n, IniKeyLine &line)
{
    qsizetype i = 0;
    while (i < n && isIniBlank(c[i]))
        ++i;
    if (i == n || c[i] == ';' || c[i] == '#' || c[i] == '[')
        return false;
    const void *eq = std::memchr(c + i, '=', size_t(n - i));
    if (!eq)
        return false;
    const qsizetype eqPos = static_cast<const char *>(eq) - c;
    qsizetype ke = eqPos;
    while (ke > i && isIniBlank(c[ke - 1]))
        --ke;
    if (ke == i)
        return false;
    qsizetype vb = eqPos + 1, ve = n;
    while (vb < ve && isIniBlank(c[vb]))
        ++vb;
    while (ve > vb && isIniBlank(c[ve - 1]))
        --ve;
    line.keyBegin = i;
    line.keySize = ke - i;
    line.valueBegin = vb;
    line.valueSize = ve - vb;
    return true;
}

// A header is a "[" at the start of a line (blanks before it allowed) with a "]" on the same
// line; the name is what stands between them, blanks around it trimmed. `open` is the "[" of a
// line that starts with blanks and "[", `lineEnd` that line's end.
inline bool parseIniHeader(const char *p, qsizetype open, qsizetype lineEnd, qsizetype &nameBegin, qsizetype &nameSize)
{
    const void *close = std::memchr(p + open + 1, ']', size_t(lineEnd - open - 1));
    if (!close)
        return false;
    qsizetype nb = open + 1, ne = static_cast<const char *>(close) - p;
    while (nb < ne && isIniBlank(p[nb]))
        ++nb;
    while (ne > nb && isIniBlank(p[ne - 1]))
        --ne;
    nameBegin = nb;
    nameSize = ne - nb;
    return true;
}
