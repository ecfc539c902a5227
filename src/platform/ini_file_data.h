// The inside of IniFile, shared by its source files: the records of the file as read (sections,
// their lines, the pending changes), the state they make up, and the text helpers that more than
// one of those files uses. Data's functions are grouped by the file that holds them.
#pragma once

#include "platform/file_stamp.h"
#include "platform/ini_file.h"
#include "platform/ini_file_buffer.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QHash>
#include <QString>
#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

// --- bytes and names ----------------------------------------------------------------------------

inline char asciiLower(char c)
{
    return (c >= 'A' && c <= 'Z') ? char(c + ('a' - 'A')) : c;
}

// The same names ignoring ASCII letter case.
inline bool foldEqual(const char *a, qsizetype an, const char *b, qsizetype bn)
{
    if (an != bn)
        return false;
    for (qsizetype i = 0; i < an; ++i)
        if (asciiLower(a[i]) != asciiLower(b[i]))
            return false;
    return true;
}

inline bool isAscii(const char *p, qsizetype n)
{
    for (qsizetype i = 0; i < n; ++i)
        if (uchar(p[i]) >= 0x80)
            return false;
    return true;
}

// FNV-1a over the bytes with ASCII letters lower-cased. Folded names are already lower case, so
// the same function hashes raw ASCII names and folded ones alike.
inline uint32_t foldHash(const char *p, qsizetype n)
{
    uint32_t h = 2166136261u;
    for (qsizetype i = 0; i < n; ++i) {
        h ^= uchar(asciiLower(p[i]));
        h *= 16777619u;
    }
    return h;
}

// The form in which names are compared: ASCII lower-cased, other text Unicode case-folded, UTF-8
// (ini_file_index.cpp, as the two below).
QByteArray foldName(const QString &name);
// The same of a name as the file holds it.
QByteArray foldRaw(const char *p, qsizetype n, IniEncoding encoding);
// Blank-trimmed text without control characters, as names are stored and looked up.
QString cleanName(const QString &name, bool isKey);

// Reads the whole file at `path` into `buffer` (ini_file_load.cpp). A missing file is no error: it
// reads as empty. False with the reason in `error` when it exists but cannot be read.
bool readWholeFile(const QString &path, FileBuffer &buffer, qsizetype &size, FileStamp &stamp, QString &error);

// Text of the file in its encoding (ini_file_encoding.cpp).
QString decodeText(const char *p, qsizetype n, IniEncoding encoding);

struct IniFile::Data
{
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

    struct Body
    {
        std::vector<LineRec> lines; // the section's lines as read
        std::vector<LineRec> added; // new keys, written after line `insertAfter`
        int insertAfter = -1; // the last key line as read; -1 = right after the header
        QHash<QByteArray, int> keys; // folded name -> first line; refs >= lines.size() are in `added`
        QByteArray newName; // encoded name of a section created in memory
        bool dirty = false;

        LineRec &at(int ref)
        {
            return ref < int(lines.size()) ? lines[size_t(ref)] : added[size_t(ref) - lines.size()];
        }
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

    struct Writer; // ini_file_save.cpp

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

    // --- the file on disk (ini_file_load.cpp) ---------------------------------------------------

    void setData(FileBuffer buffer, qsizetype size);
    void setData(QByteArray bytes);
    bool reloadFromDisk();
    bool changedOnDisk() const;

    // --- parsing (ini_file_parse.cpp) -----------------------------------------------------------

    void parse();
    Body &bodyOf(SectionRec &s);
    // The parts of a key line by the rules of ini_lines.h; isKey false for any other line.
    static void parseKeyLine(const char *c, qsizetype n, LineRec &line);

    const char *content(const LineRec &line) const
    {
        return (line.replaced || line.added) ? line.text.constData() : data.constData() + line.begin;
    }

    // --- names and the section index (ini_file_index.cpp) ---------------------------------------

    std::pair<const char *, qsizetype> matchName(const SectionRec &s) const;
    void indexInsert(int index);
    void rebuildIndex();
    // Used inside ini_file_index.cpp only, where it is defined.
    template<typename F> void forEachMatch(const char *name, qsizetype size, uint32_t hash, F f) const;
    std::vector<int> sectionsNamedAs(int index) const;
    int findSection(const QByteArray &folded) const;
    int findSection(const QString &name) const;
    static int findKeyRef(const Body &body, const QString &key);
    bool isFirstOfName(int index) const;
    QString sectionName(const SectionRec &s) const;
    LineRec *findKey(const QString &section, const QString &key);

    // --- encoding (ini_file_encoding.cpp) -------------------------------------------------------

    static IniEncoding detectEncoding(QByteArrayView bytes);
    bool encode(const QString &text, QByteArray &out) const;
    void convertToUtf8();
    bool readsBackAsWritten(QByteArrayView bytes) const;

    // --- changes (ini_file_changes.cpp) ---------------------------------------------------------

    void record(Change change);
    void applyAll();
    void apply(const Change &change);
    void applyWrite(const QString &sectionName, const QString &keyName, const QString &value);
    void applyDeleteKey(const QString &section, const QString &key);
    void applyErase(const QString &section);

    // --- output (ini_file_save.cpp) -------------------------------------------------------------

    void serialize(Writer &w) const;
    qsizetype serializedSize() const;
    void output(FileBuffer &buffer, qsizetype &size);
};
