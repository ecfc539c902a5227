// Saving: the file written back with only the sections that changed written line by line and every
// other byte range copied as it was read, into a buffer of the exact size, then safely to disk.
#include "platform/ini_file_data.h"

#include <cstring>
#include <new>

// Appends lines, adding a line end before anything that follows a last line that had none.
// Without a destination it only counts, so that the output can be allocated at its exact size.
struct IniFile::Data::Writer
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

void IniFile::Data::serialize(Writer &w) const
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

qsizetype IniFile::Data::serializedSize() const
{
    Writer counter { nullptr, newline };
    serialize(counter);
    return counter.size;
}

// The bytes to write. A Windows-1252 file whose output would not read back as written is converted
// to UTF-8 as a whole first.
void IniFile::Data::output(FileBuffer &buffer, qsizetype &size)
{
    for (;;) {
        size = serializedSize();
        buffer = FileBuffer(size);
        Writer w { buffer.data(), newline };
        serialize(w);
        if (!modified || readsBackAsWritten(QByteArrayView(buffer.data(), size)))
            return;
        convertToUtf8();
        applyAll();
    }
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
