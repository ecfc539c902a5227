// The change list: every change is applied to the copy in memory at once and kept, so that it can
// be applied again to a fresh copy of the file (re-read after someone else wrote it, or converted
// to UTF-8).
#include "platform/ini_file_data.h"

// The change joins the list before it is applied. If a text in it cannot be encoded, apply only
// sets needConversion, and applyAll then replays the whole list, this change included, on the
// converted data.
void IniFile::Data::record(Change change)
{
    changes.push_back(std::move(change));
    apply(changes.back());
    if (needConversion)
        applyAll();
}

// The file as read (data), then every pending change again; converted to UTF-8 when a change
// needs it.
void IniFile::Data::applyAll()
{
    for (;;) {
        parse();
        needConversion = false;
        replaying = true;
        for (const Change &change : changes) {
            // Stopping halfway is harmless: the next round parses the converted data afresh and
            // starts again from the first change.
            apply(change);
            if (needConversion)
                break;
        }
        replaying = false;
        if (!needConversion)
            return;
        convertToUtf8();
    }
}

void IniFile::Data::apply(const Change &change)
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

void IniFile::Data::applyWrite(const QString &sectionName, const QString &keyName, const QString &value)
{
    QByteArray encodedValue;
    // The value is encoded before any section is looked up or created, so a failure here leaves
    // the sections untouched.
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
        // Without this entry the next write to the same new section would not find it and would
        // append a second one.
        indexInsert(index);
        modified = true;
    }
    Body &body = bodyOf(sections[size_t(index)]);
    const int ref = findKeyRef(body, keyName);
    if (ref >= 0) {
        LineRec &line = body.at(ref);
        const char *c = content(line);
        // Writing the value that is already there marks nothing dirty, so the section's bytes can
        // still be copied as they were.
        if (QByteArrayView(c + line.valueBegin, line.valueSize) == QByteArrayView(encodedValue))
            return;
        // Keep the key as it is spelled in the file; only the value changes.
        QByteArray text = QByteArray(c + line.keyBegin, line.keySize) + '=' + encodedValue;
        // The new text is complete before it replaces the old one, because c may point into
        // line.text itself.
        line.text = std::move(text);
        if (!line.added)
            line.replaced = true;
        // The key and value offsets must describe the new text, not the one it replaced.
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
        // References to added lines continue after those of the file's lines: with 10 lines read
        // and 2 added, the new key gets 12. The number has to be taken before the push_back below.
        body.keys.insert(line.folded, int(body.lines.size() + body.added.size()));
        body.added.push_back(std::move(line));
    }
    body.dirty = true;
    modified = true;
}

void IniFile::Data::applyDeleteKey(const QString &section, const QString &key)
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
    // Every line with this name goes, so that no later duplicate is left to be written. Lines are
    // only flagged, since removing them would shift the references held in body.keys.
    for (auto *list : { &body.lines, &body.added })
        for (LineRec &line : *list)
            if (line.isKey && !line.deleted && line.folded == folded)
                line.deleted = true;
    body.dirty = true;
    modified = true;
}

void IniFile::Data::applyErase(const QString &section)
{
    const int first = findSection(section);
    if (first < 0)
        return;
    const std::vector<int> hits = sectionsNamedAs(first);
    for (int i : hits)
        sections[size_t(i)].erased = true;
    if (!hits.empty())
        modified = true;
}

void IniFile::writeString(const QString &section, const QString &key, const QString &value)
{
    d->record({ Data::Change::Write, section, key, value });
}

void IniFile::writeInteger(const QString &section, const QString &key, int value)
{
    writeString(section, key, QString::number(value));
}

void IniFile::deleteKey(const QString &section, const QString &key)
{
    d->record({ Data::Change::DeleteKey, section, key, {} });
}

void IniFile::eraseSection(const QString &section)
{
    // The erasure is kept even when no such section exists now, as a re-read file may contain it.
    d->record({ Data::Change::EraseSection, section, {}, {} });
}

bool IniFile::isModified() const
{
    return d->modified;
}

void IniFile::discardChanges()
{
    // The list is emptied first, otherwise the replay would bring the changes back.
    d->changes.clear();
    if (d->path.isEmpty())
        d->applyAll();
    else
        d->reloadFromDisk();
}

// CR LF counts as one break, as does a lone CR or LF, and tabs stay: "a", CR, LF, "b" becomes the
// four characters a\nb.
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
