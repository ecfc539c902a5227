// A read-only pass over a whole INI file for readers that want a few keys of every section (the
// disc index of the database window): one pass over the bytes that keeps nothing per key, read
// by the same rules as IniFile: encoding, line ends, comments, blanks, names matched ignoring
// letter case, and of sections or keys that stand twice the first counts (the keys of a later
// section of the same name are not read, as IniFile does not read them).
#pragma once

#include "platform/ini_file.h"

#include <QByteArrayView>
#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

class IniScan;

// One section as the scan hands it over; valid only during the call.
class IniScanSection
{
public:
    QString name() const;
    // `key` is the index of the key in the scan's list.
    bool contains(int key) const;
    // The value as IniFile::readString gives it.
    QString value(int key, const QString &defaultValue) const;
    // The value's bytes in the file's encoding (empty when missing): for readers that decode
    // only some of them.
    QByteArrayView rawValue(int key) const;
    // Where the section's header starts, against the file's size: the progress of the scan.
    qsizetype offset() const { return m_offset; }
    qsizetype fileSize() const { return m_fileSize; }

private:
    friend class IniScan;
    struct Span
    {
        qsizetype begin = -1, size = 0; // in the file; begin -1 = not found
    };
    const Span *spanOf(int key) const;

    const IniScan *m_scan = nullptr;
    const char *m_data = nullptr;
    qsizetype m_nameBegin = 0, m_nameSize = 0;
    qsizetype m_offset = 0, m_fileSize = 0;
    std::vector<Span> m_found; // per name to look for (each key and maybe its cleaned form)
};

class IniScan
{
public:
    // Returns false to stop the scan (no further section is read).
    using Visitor = std::function<bool(const IniScanSection &)>;

    // The keys whose values each section hands over, by index in this list.
    explicit IniScan(const QStringList &keys);

    // Calls `visit` for each section in file order, each name once. A missing file has no
    // sections. False with errorText() when the file exists but cannot be read (nothing is
    // visited then).
    bool scanFile(const QString &path, const Visitor &visit);
    void scanBytes(QByteArrayView bytes, const Visitor &visit);

    QString errorText() const { return m_error; }
    IniEncoding encoding() const { return m_encoding; } // of the last file scanned

private:
    friend class IniScanSection;
    struct Name
    {
        QByteArray folded;
        bool asGiven = true; // else the cleaned form, which counts only when this one is missing
    };

    void scan(const char *p, qsizetype n, const Visitor &visit);
    // The number of keys found as given in this line.
    int takeKeyLine(const char *line, qsizetype size, qsizetype offset, IniScanSection &section) const;

    int m_keyCount = 0;
    std::vector<Name> m_names; // folded names to look for; a key's cleaned form follows it
    std::vector<int> m_first, m_second; // per key: its names in m_names (-1 = none)
    bool m_firstBytes[128] = {}; // the first bytes of the folded names, for ASCII lines
    QString m_error;
    IniEncoding m_encoding = IniEncoding::Utf8;
};
