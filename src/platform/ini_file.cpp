// The INI engine. The file stays one buffer as read; the section table holds offsets into it and
// is indexed by an open-addressing hash table built in the same pass that finds the section
// headers. A section's lines are split only when the section is first used, and only the
// sections that changed are written line by line: every other byte range is copied as it was.
//
// This file holds the object's life and the reading of sections, keys and values; the engine's
// parts live beside it in ini_file_*.cpp, around the state in ini_file_data.h.
#include "platform/ini_file.h"

#include "platform/ini_file_data.h"
#include "platform/ini_text.h"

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
    Data::Body &body = d->bodyOf(d->sections[size_t(index)]);
    auto take = [&](const Data::LineRec &line, int ref) {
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
    const Data::LineRec *line = d->findKey(section, key);
    if (!line)
        return defaultValue;
    return decodeText(d->content(*line) + line->valueBegin, line->valueSize, d->encoding);
}

int IniFile::readInteger(const QString &section, const QString &key, int defaultValue) const
{
    const Data::LineRec *line = d->findKey(section, key);
    if (!line)
        return defaultValue;
    int value = 0;
    if (!parseIniInteger(QByteArrayView(d->content(*line) + line->valueBegin, line->valueSize), value))
        return defaultValue;
    return value;
}
