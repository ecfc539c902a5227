// The INI file of the disc database, the CDDB queue and the import and export files: the whole
// file in memory, sections and keys in file order, names matched ignoring letter case through
// hash indexes, and every byte that no change touches written back exactly as it was read.
//
// Changes are applied to the copy in memory at once and also kept in a change list, so that a
// save that finds the file changed on disk by someone else can re-read it and apply the same
// changes to the fresh copy instead of overwriting the other program's work.
#pragma once

#include "platform/safe_file.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <memory>

enum class IniEncoding {
    Utf8,
    Windows1252, // files made on Windows; kept in it until a value needs a character it lacks
};

class IniFile
{
public:
    IniFile();
    // Same as load(path); check errorText() for a file that exists but could not be read.
    explicit IniFile(const QString &path);
    ~IniFile();
    IniFile(IniFile &&) noexcept;
    IniFile &operator=(IniFile &&) noexcept;
    IniFile(const IniFile &) = delete;
    IniFile &operator=(const IniFile &) = delete;

    // Reads `path` whole. A missing file reads as empty (and is created by save). False when the
    // file exists but cannot be read; the object is then empty and refuses to save over it.
    bool load(const QString &path);
    // Takes the content from memory (no file behind it; save() fails).
    void loadFromBytes(QByteArray bytes);

    QString path() const;
    QString errorText() const; // the reason of the last failed load, refresh or save
    IniEncoding encoding() const;

    // True when the file on disk is not the one read (device, inode, size, modification time).
    bool changedOnDisk() const;
    // Re-reads the file if it changed on disk and applies the pending changes to the fresh copy.
    // False when it had to be re-read and could not be.
    bool refresh();

    // Reading; section and key names are matched ignoring letter case. Of sections or keys that
    // stand twice, the first counts.
    int sectionCount() const;
    QStringList sectionNames() const; // file order, each name once
    bool sectionExists(const QString &section) const;
    QStringList keyNames(const QString &section) const; // file order, each name once
    bool keyExists(const QString &section, const QString &key) const;
    QString readString(const QString &section, const QString &key, const QString &defaultValue) const;
    // Decimal, or hexadecimal after "0x"; anything else (or a number beyond 32 bits) gives the
    // default.
    int readInteger(const QString &section, const QString &key, int defaultValue) const;

    // Changes. A missing section is appended at the end of the file, a missing key after the last
    // key of its section. Line breaks in a value are stored as "\n" and other control characters
    // as blanks, so that a value always stays on its line.
    void writeString(const QString &section, const QString &key, const QString &value);
    void writeInteger(const QString &section, const QString &key, int value);
    void deleteKey(const QString &section, const QString &key); // every occurrence
    void eraseSection(const QString &section); // every occurrence

    // True when the content in memory differs from the file as read.
    bool isModified() const;
    // Forgets the pending changes and re-reads the file.
    void discardChanges();

    // The whole file as save() would write it.
    QByteArray toBytes() const;

    // Writes the changes safely: lock beside the file, re-read and re-apply when the file changed
    // meanwhile, complete temporary copy flushed to disk, rename, folder flush. On failure the
    // file on disk is left as it was, the changes stay pending and the reason is returned.
    // Succeeds without writing when there is nothing to change.
    SaveResult save();

    // Value text as it is stored: line breaks as "\n", other control characters as blanks.
    static QString storedValue(const QString &value);

private:
    struct Data;
    std::unique_ptr<Data> d;
};
