// Names and the section index: sections found by name ignoring letter case through an
// open-addressing hash table over the section table, keys through a hash per section.
#include "platform/ini_file_data.h"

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

std::pair<const char *, qsizetype> IniFile::Data::matchName(const SectionRec &s) const
{
    if (s.asciiName && !s.created)
        return { data.constData() + s.nameBegin, s.nameSize };
    return { s.folded.constData(), s.folded.size() };
}

void IniFile::Data::indexInsert(int index)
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

void IniFile::Data::rebuildIndex()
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
template<typename F> void IniFile::Data::forEachMatch(const char *name, qsizetype size, uint32_t hash, F f) const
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

std::vector<int> IniFile::Data::sectionsNamedAs(int index) const
{
    const auto [name, size] = matchName(sections[size_t(index)]);
    const QByteArray folded(name, size);
    std::vector<int> hits;
    forEachMatch(folded.constData(), folded.size(), foldHash(folded.constData(), folded.size()), [&](int i) {
        hits.push_back(i);
        return true;
    });
    return hits;
}

int IniFile::Data::findSection(const QByteArray &folded) const
{
    int found = -1;
    forEachMatch(folded.constData(), folded.size(), foldHash(folded.constData(), folded.size()), [&](int i) {
        found = i;
        return false;
    });
    return found;
}

// A name as given (names in the file may hold any byte), else as we would have written it.
int IniFile::Data::findSection(const QString &name) const
{
    const int index = findSection(foldName(name));
    if (index >= 0)
        return index;
    const QString clean = cleanName(name, false);
    return clean == name ? -1 : findSection(foldName(clean));
}

int IniFile::Data::findKeyRef(const Body &body, const QString &key)
{
    auto it = body.keys.constFind(foldName(key));
    if (it == body.keys.cend()) {
        const QString clean = cleanName(key, true);
        if (clean != key)
            it = body.keys.constFind(foldName(clean));
    }
    return it == body.keys.cend() ? -1 : it.value();
}

bool IniFile::Data::isFirstOfName(int index) const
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

QString IniFile::Data::sectionName(const SectionRec &s) const
{
    if (s.created)
        return decodeText(s.body->newName.constData(), s.body->newName.size(), encoding);
    return decodeText(data.constData() + s.nameBegin, s.nameSize, encoding);
}

// The line of a key, or null.
IniFile::Data::LineRec *IniFile::Data::findKey(const QString &section, const QString &key)
{
    const int index = findSection(section);
    if (index < 0)
        return nullptr;
    Body &body = bodyOf(sections[size_t(index)]);
    const int ref = findKeyRef(body, key);
    return ref < 0 ? nullptr : &body.at(ref);
}
