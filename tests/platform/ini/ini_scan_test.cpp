// The read-only scan: the reading rules case by case, agreement with the engine on the fuzz corpus
// and on hostile files, and files too odd or too large for the engine's own tests.
#include "platform/ini_scan.h"

#include <QDir>
#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>
#include <random>

#include "case_names.h"
#include "ini_scan_agreement.h"
#include "test_files.h"

namespace {

// Every section as "name: value|value" with "-" for a missing key, sections joined by "; ".
QString scanned(const QByteArray &bytes, const QStringList &keys)
{
    // A section that is dropped, repeated or out of order changes the joined text, so one string
    // comparison covers names, order and values together.
    QStringList out;
    IniScan scan(keys);
    scan.scanBytes(bytes, [&](const IniScanSection &section) {
        QStringList values;
        for (int k = 0; k < keys.size(); ++k)
            values.append(section.value(k, QStringLiteral("-")));
        // An empty value and a missing key stay apart: with keys k and j, two empty values give
        // "A: |" and two missing keys give "A: -|-". A stored value of "-" would look like a
        // missing key, so no case uses one.
        out.append(section.name() + QStringLiteral(": ") + values.join(QLatin1Char('|')));
        return true;
    });
    return out.join(QStringLiteral("; "));
}

// One small file and the text that scanned() must make of it. The content is a QByteArray because
// a plain literal would end at its first zero byte; the zero byte case passes its length, 10, for
// that reason.
struct ScanCase
{
    const char *what;
    QByteArray content;
    // The order matters: it is the order of the values between the bars in the expected text.
    QStringList keys;
    QString expected;
};

class IniScanRead : public ::testing::TestWithParam<ScanCase>
{ };

// Each case is checked twice: against the text written by hand for its own keys, then against the
// engine for the file's keys and the odd names. A rule that the scan and the engine both got wrong
// would still fail the first check.
TEST_P(IniScanRead, HandsOverSectionsAndValues)
{
    const ScanCase &c = GetParam();
    EXPECT_EQ(scanned(c.content, c.keys), c.expected) << c.what;
    EXPECT_EQ(iniScanDisagreement(c.content), QString()) << c.what;
}

// The key lists that most cases share; with kKJ the value of k stands before the bar and that of j
// after it.
const QStringList kK { "k" };
const QStringList kKJ { "k", "j" };

// Some results need a second look. In the duplicate sections case [a] is [A] again, so its j=3 is
// not merged in and j stays missing. The bytes E2 84 AA are the Kelvin sign, whose lower case is a
// plain k. In the Windows-1252 case E9 does not form valid UTF-8, so the file is read in the older
// encoding, where 80 is the euro sign. Asking for " k " finds k, and asking for "=k" finds _k,
// which gives "w|v".
INSTANTIATE_TEST_SUITE_P(Cases, IniScanRead,
    ::testing::Values(ScanCase { "plain", "[A]\nk=v\n", kK, "A: v" },
        ScanCase { "sections in file order", "[B]\nk=1\n[A]\nk=2\n[C]\n", kK, "B: 1; A: 2; C: -" },
        ScanCase { "names ignore case", "[Abc]\nKeY=v\n", { "kEy" }, "Abc: v" },
        ScanCase { "blanks around key and value", "[A]\n \tk \t= \t v w \t\n", kK, "A: v w" },
        ScanCase { "CRLF", "[A]\r\nk=v\r\nj=w\r\n", kKJ, "A: v|w" },
        ScanCase { "CR only", "[A]\rk=v\rj=w\r[B]\rk=x", kKJ, "A: v|w; B: x|-" },
        ScanCase { "mixed line ends", "[A]\n\rk=v\r\r\nj=w\n[B]\r\nk=x", kKJ, "A: v|w; B: x|-" },
        ScanCase { "no final line end", "[A]\nk=v", kK, "A: v" },
        ScanCase { "UTF-8 byte order mark", "\xEF\xBB\xBF[A]\nk=v\n", kK, "A: v" },
        ScanCase { "comments are no keys", "[A]\n;k=v\n#j=w\n \t;k=x\n", kKJ, "A: -|-" },
        ScanCase { "value with an equals sign", "[A]\nk=a=b\n", kK, "A: a=b" },
        ScanCase { "empty value", "[A]\nk=\nj= \t\n", kKJ, "A: |" },
        ScanCase { "line without equals sign is no key", "[A]\nk\nj=w\n", kKJ, "A: -|w" },
        ScanCase { "empty key name is no key", "[A]\n=v\n \t= w\n", { "" }, "A: -" },
        ScanCase { "header with blanks and trailing text", "  [ A ] trailing\nk=v\n", kK, "A: v" },
        ScanCase { "header name ends at the first bracket", "[a]b]\nk=v\n", kK, "a: v" },
        ScanCase { "open bracket without a close is neither header nor key", "[A]\n[B\n[k=v\nk=w\n", kK, "A: w" },
        ScanCase { "bracket inside a value", "[A]\nk=[x]\n[B]\nk=y\n", kK, "A: [x]; B: y" },
        ScanCase { "keys before any section are no section's", "k=v\n[A]\nj=w\n", kKJ, "A: -|w" },
        ScanCase { "first of duplicate sections counts", "[A]\nk=1\n[B]\n[a]\nk=2\nj=3\n", kKJ, "A: 1|-; B: -|-" },
        ScanCase { "first of duplicate keys counts", "[A]\nk=1\nK=2\n", kK, "A: 1" },
        ScanCase { "empty section name", "[]\nk=v\n[ ]\nk=w\n", kK, ": v" },
        ScanCase { "stored line breaks stay as stored", "[A]\nk=one\\ntwo\n", kK, "A: one\\ntwo" },
        ScanCase { "zero byte in a value", QByteArray("[A]\nk=a\0b\n", 10), kK, "A: " + QString::fromUtf8("a\0b", 3) },
        ScanCase { "non-ASCII names ignore case", "[\xC3\x84rger]\n\xC3\x9C=v\n[\xC3\xA4RGER]\n", { "\u00fc" },
            "\u00c4rger: v" },
        ScanCase { "non-ASCII key that folds to ASCII", "[A]\n\xE2\x84\xAA=v\n", kK, "A: v" },
        ScanCase { "Windows-1252 file", "[Caf\xE9]\nk=Caf\xE9 \x80\n", kK, "Caf\u00e9: Caf\u00e9 \u20ac" },
        ScanCase { "a key asked for twice", "[A]\nTITLE=t\n", { "title", "Title" }, "A: t|t" },
        ScanCase { "a key asked for as it would be written", "[A]\n_k=v\nk=w\n", { " k ", "=k" }, "A: w|v" },
        ScanCase { "lines after the last key asked for", "[A]\nk=1\nx=[B]\n\t[C\n  [D]\nk=2\n", kK, "A: 1; D: 2" },
        ScanCase { "no key asked for", "[A]\nk=1\n[B]\n", {}, "A: ; B: " },
        ScanCase { "key line of garbage", "[A]\n\x01\x02\xFF\xFE\nk=v\n", kK, "A: v" }),
    CaseNameFromWhat());

// Index 0 is ARTIST and 1 is TITLE whatever the file holds. NUMTRACKS is in the file but was not
// asked for, so it gets no index and 2 stays out of range.
TEST(IniScan, KeysAreIndexedAsGiven)
{
    IniScan scan({ "ARTIST", "TITLE" });
    int sections = 0;
    scan.scanBytes("[D]\nTITLE=t\nNUMTRACKS=3\n", [&](const IniScanSection &section) {
        ++sections;
        EXPECT_FALSE(section.contains(0));
        EXPECT_TRUE(section.contains(1));
        EXPECT_EQ(section.rawValue(1), "t");
        EXPECT_TRUE(section.rawValue(0).isEmpty());
        EXPECT_FALSE(section.contains(2)) << "an index beyond the list";
        EXPECT_EQ(section.value(-1, QStringLiteral("none")), QStringLiteral("none"));
        return true;
    });
    // The checks above sit inside the visitor and would pass unseen if it were never called; the
    // count rules that out.
    EXPECT_EQ(sections, 1);
}

TEST(IniScan, StopsWhenTheVisitorSaysSo)
{
    IniScan scan({ "k" });
    QStringList names;
    scan.scanBytes("[A]\n[B]\n[C]\n", [&](const IniScanSection &section) {
        names.append(section.name());
        // After [A] the list has one name and the scan goes on; after [B] it has two, the visitor
        // returns false, and [C] must not arrive.
        return names.size() < 2;
    });
    EXPECT_EQ(names, (QStringList { "A", "B" }));
}

TEST(IniScan, TellsWhereEachSectionStarts)
{
    const QByteArray bytes = "\xEF\xBB\xBF[A]\nk=v\n  [B]\r\n[a]\n[C]";
    IniScan scan({ "k" });
    QList<qsizetype> offsets;
    scan.scanBytes(bytes, [&](const IniScanSection &section) {
        offsets.append(section.offset());
        EXPECT_EQ(section.fileSize(), bytes.size());
        return true;
    });
    EXPECT_EQ(offsets, (QList<qsizetype> { 3, 11, 22 }));
}

// --- agreement with the engine ------------------------------------------------------------------

TEST(IniScan, AgreesWithTheEngineOnTheFuzzCorpus)
{
    const QDir corpus(QStringLiteral(VADREL_INI_CORPUS_DIR));
    const QStringList files = corpus.entryList(QDir::Files);
    // With an empty list the loop below would check nothing and the test would still pass.
    ASSERT_FALSE(files.isEmpty()) << "no corpus in " << VADREL_INI_CORPUS_DIR;
    for (const QString &file : files)
        EXPECT_EQ(iniScanDisagreement(readFile(corpus.filePath(file))), QString()) << file.toStdString();
}

// Random files of the pieces that the reading rules turn on.
QByteArray hostileFile(std::mt19937 &random)
{
    // C3 and 84 are separate pieces as well as a pair: side by side they make one letter, and
    // apart they make the file invalid as UTF-8. The zero byte needs its length of 1, since from
    // the literal alone the array would be empty.
    static const QByteArray pieces[] = { "[", "]", "[A]", "[a]", "[\xC3\x84]", "[\xC3\xA4]", "\n", "\r", "\r\n", "=",
        " ", "\t", ";", "#", "k", "K", "j", "\xE2\x84\xAA", "\xC3", "\x84", "\xFF", "\x80", QByteArray("\0", 1), "\x01",
        "\xEF\xBB\xBF", "v", "\\n" };
    const int count = std::uniform_int_distribution<int>(0, 300)(random);
    // Both ends of this distribution are included, hence the minus one. The count above may be 0,
    // so an empty file is among the inputs.
    std::uniform_int_distribution<size_t> pick(0, std::size(pieces) - 1);
    QByteArray out;
    for (int i = 0; i < count; ++i)
        out += pieces[pick(random)];
    return out;
}

TEST(IniScan, AgreesWithTheEngineOnRandomFiles)
{
    // The fixed seed gives the same files on each run with the same standard library, so the
    // number in a failure message finds the file again. The content is printed percent-encoded
    // because it may hold control and zero bytes.
    std::mt19937 random(19);
    for (int i = 0; i < 3000; ++i) {
        const QByteArray file = hostileFile(random);
        const QString difference = iniScanDisagreement(file);
        ASSERT_EQ(difference, QString()) << "file " << i << ": " << file.toPercentEncoding().toStdString();
    }
}

TEST(IniScan, AgreesWithTheEngineOnRandomBytes)
{
    std::mt19937 random(7);
    for (int i = 0; i < 300; ++i) {
        // The size is drawn first and the bytes start out unset; the loop below fills each with
        // the low eight bits of a random number before the array is read.
        QByteArray file(std::uniform_int_distribution<int>(0, 4000)(random), Qt::Uninitialized);
        for (char &c : file)
            c = char(random());
        const QString difference = iniScanDisagreement(file);
        ASSERT_EQ(difference, QString()) << "file " << i << ": " << file.toPercentEncoding().toStdString();
    }
}

// The file comes from a function, so it is built when its test runs and freed afterwards, and the
// large files are not all held in memory from registration on.
struct LargeCase
{
    const char *what;
    std::function<QByteArray()> make;
};

class IniScanLarge : public ::testing::TestWithParam<LargeCase>
{ };

TEST_P(IniScanLarge, AgreesWithTheEngine)
{
    // At most 20 of the file's keys are compared, not the default 200, because each key is looked
    // up again in each section.
    EXPECT_EQ(iniScanDisagreement(GetParam().make(), 20), QString()) << GetParam().what;
}

QByteArray repeated(const QByteArray &piece, int times)
{
    QByteArray out;
    // Reserving the whole size first avoids growing the array step by step; half a million pieces
    // of 4 bytes come to 2,000,000 bytes.
    out.reserve(piece.size() * times);
    for (int i = 0; i < times; ++i)
        out += piece;
    return out;
}

// Line ends of one kind only once cost a search to the end of the file per line; long runs of one
// byte cost a search per byte when a rule looks back or ahead from each.
INSTANTIATE_TEST_SUITE_P(Cases, IniScanLarge,
    ::testing::Values(LargeCase { "many sections with CR line ends",
                          [] {
                              QByteArray out;
                              for (int i = 0; i < 100000; ++i)
                                  out += "[S" + QByteArray::number(i) + "]\rk=" + QByteArray::number(i) + "\r";
                              return out;
                          } },
        LargeCase { "many lines with CR line ends", [] { return "[A]\r" + repeated("x=1\r", 500000) + "k=v\r"; } },
        LargeCase { "many lines with LF line ends", [] { return "[A]\n" + repeated("x=1\n", 500000) + "k=v\n"; } },
        LargeCase { "an 8 MB value", [] { return "[A]\nk=" + QByteArray(8 << 20, 'v') + "\nj=w\n"; } },
        LargeCase { "an 8 MB line of brackets", [] { return "[A]\n" + QByteArray(8 << 20, '[') + "\nk=v\n"; } },
        LargeCase { "an 8 MB line of blanks before a header", [] { return QByteArray(8 << 20, ' ') + "[A]\nk=v"; } },
        LargeCase { "8 MB of zero bytes", [] { return "[A]\nk=v\n" + QByteArray(8 << 20, '\0'); } }),
    CaseNameFromWhat());

TEST(IniScan, ReadsA100MegabyteLine)
{
    // This is 104,857,600 bytes. Only the scan runs here, not the engine, and the long value is
    // checked by its raw size, which makes no QString of twice as many bytes. The key j after it
    // shows that the scan goes on past the long line.
    const qsizetype size = qsizetype(100) << 20;
    QByteArray file = "[A]\nk=";
    file.append(size, 'v');
    file += "\nj=w\n";
    IniScan scan({ "k", "j" });
    int sections = 0;
    scan.scanBytes(file, [&](const IniScanSection &section) {
        ++sections;
        EXPECT_EQ(section.rawValue(0).size(), size);
        EXPECT_EQ(section.value(1, QString()), QStringLiteral("w"));
        return true;
    });
    EXPECT_EQ(sections, 1);
}

// --- files --------------------------------------------------------------------------------------

TEST(IniScan, ReadsAFileAsItsBytes)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("cdplayer.ini"));
    const QByteArray bytes = "[D1]\r\nTITLE=One\r\n[D2]\r\nTITLE=Two\r\n";
    ASSERT_TRUE(writeFile(path, bytes));
    IniScan scan({ "title" });
    QString fromFile, fromBytes;
    EXPECT_TRUE(scan.scanFile(path, [&](const IniScanSection &s) {
        fromFile += s.name() + s.value(0, {});
        return true;
    }));
    EXPECT_EQ(scan.errorText(), QString());
    // The same scan object is used a second time, so nothing from reading the file may leak into
    // this result.
    scan.scanBytes(bytes, [&](const IniScanSection &s) {
        fromBytes += s.name() + s.value(0, {});
        return true;
    });
    // Comparing with the fixed text first matters: two empty results would also equal each other.
    EXPECT_EQ(fromFile, QStringLiteral("D1OneD2Two"));
    EXPECT_EQ(fromFile, fromBytes);
}

TEST(IniScan, AMissingFileHasNoSections)
{
    QTemporaryDir dir;
    IniScan scan({ "title" });
    int sections = 0;
    // A missing file counts as success with nothing in it: true, no visit and no error text. The
    // next test has the opposite case.
    EXPECT_TRUE(scan.scanFile(dir.filePath(QStringLiteral("none.ini")), [&](const IniScanSection &) {
        ++sections;
        return true;
    }));
    EXPECT_EQ(sections, 0);
    EXPECT_EQ(scan.errorText(), QString());
}

TEST(IniScan, AFileThatCannotBeReadIsAnError)
{
    QTemporaryDir dir;
    IniScan scan({ "title" });
    int sections = 0;
    // A directory exists but cannot be read as a file. Unlike a file with its permissions removed,
    // it also fails for a test run as root.
    EXPECT_FALSE(scan.scanFile(dir.path(), [&](const IniScanSection &) {
        ++sections;
        return true;
    }));
    EXPECT_EQ(sections, 0);
    EXPECT_TRUE(scan.errorText().contains(dir.path())) << scan.errorText().toStdString();
}

} // namespace
