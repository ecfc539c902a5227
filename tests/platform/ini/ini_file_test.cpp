// The INI engine: reading rules, byte-exact write-back, encodings, change detection and the
// safe save (including a save cut short by a file-size limit).
#include "platform/ini_file.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include "case_names.h"
#include "file_size_limit.h"
#include "test_files.h"

namespace {

IniFile fromBytes(const QByteArray &bytes)
{
    IniFile ini;
    ini.loadFromBytes(bytes);
    return ini;
}

QString goldenFile(const char *name, const char *file)
{
    return QStringLiteral("platform/ini/%1/%2").arg(QLatin1String(name), QLatin1String(file));
}

// --- reading ------------------------------------------------------------------------------------

struct ReadCase
{
    const char *what;
    QByteArray content;
    const char *section;
    const char *key;
    QString expected; // "<default>" when the key must not be found
};

class IniRead : public ::testing::TestWithParam<ReadCase>
{ };

TEST_P(IniRead, FindsValue)
{
    const ReadCase &c = GetParam();
    const IniFile ini = fromBytes(c.content);
    EXPECT_EQ(
        ini.readString(QString::fromUtf8(c.section), QString::fromUtf8(c.key), QStringLiteral("<default>")), c.expected)
        << c.what;
}

INSTANTIATE_TEST_SUITE_P(Cases, IniRead,
    ::testing::Values(ReadCase { "plain", "[A]\nk=v\n", "A", "k", "v" },
        ReadCase { "section and key ignore case", "[Abc]\nKeY=v\n", "aBC", "kEy", "v" },
        ReadCase { "blanks around key and value", "[A]\n \tk \t= \t v w \t\n", "A", "k", "v w" },
        ReadCase { "CRLF", "[A]\r\nk=v\r\nj=w\r\n", "A", "j", "w" },
        ReadCase { "CR only", "[A]\rk=v\rj=w\r", "A", "j", "w" },
        ReadCase { "no final line end", "[A]\nk=v", "A", "k", "v" },
        ReadCase { "UTF-8 byte order mark", "\xEF\xBB\xBF[A]\nk=v\n", "A", "k", "v" },
        ReadCase { "comment is no key", "[A]\n;k=v\n#j=w\n", "A", "k", "<default>" },
        ReadCase { "value with an equals sign", "[A]\nk=a=b\n", "A", "k", "a=b" },
        ReadCase { "empty value exists", "[A]\nk=\n", "A", "k", "" },
        ReadCase { "header with blanks", "  [ A ] trailing\nk=v\n", "A", "k", "v" },
        ReadCase { "open bracket without a close is no header", "[A]\n[B\nk=v\n", "A", "k", "v" },
        ReadCase { "bracket inside a value", "[A]\nk=[x]\n[B]\nk=y\n", "A", "k", "[x]" },
        ReadCase { "key before any section", "k=v\n[A]\nj=w\n", "A", "k", "<default>" },
        ReadCase { "first of duplicate sections", "[A]\nk=1\n[B]\n[a]\nk=2\nj=3\n", "A", "k", "1" },
        ReadCase { "duplicate section keys stay hidden", "[A]\nk=1\n[a]\nj=3\n", "A", "j", "<default>" },
        ReadCase { "first of duplicate keys", "[A]\nk=1\nK=2\n", "A", "k", "1" },
        ReadCase { "empty section name", "[]\nk=v\n", "", "k", "v" },
        ReadCase { "zero byte in a value", QByteArray("[A]\nk=a\0b\n", 10), "A", "k", QString::fromUtf8("a\0b", 3) },
        ReadCase { "non-ASCII names ignore case", "[\xC3\x84rger]\n\xC3\x9C=v\n", "\xC3\xA4RGER", "\xC3\xBC", "v" },
        ReadCase { "Windows-1252 file", "[A]\nk=Caf\xE9 \x80\n", "A", "k", QStringLiteral("Caf\u00e9 \u20ac") },
        ReadCase { "key line of garbage", "[A]\n\x01\x02\xFF\xFE\nk=v\n", "A", "k", "v" }),
    CaseNameFromWhat());

struct IntegerCase
{
    const char *what;
    const char *text;
    int expected; // with default -99
};

class IniInteger : public ::testing::TestWithParam<IntegerCase>
{ };

TEST_P(IniInteger, ParsesDecimalAndHex)
{
    const IniFile ini = fromBytes(QByteArray("[A]\nk=") + GetParam().text + '\n');
    EXPECT_EQ(ini.readInteger(QStringLiteral("A"), QStringLiteral("k"), -99), GetParam().expected) << GetParam().text;
}

INSTANTIATE_TEST_SUITE_P(Cases, IniInteger,
    ::testing::Values(IntegerCase { "decimal", "12", 12 }, IntegerCase { "negative", "-5", -5 },
        IntegerCase { "plus sign", "+7", 7 }, IntegerCase { "blanks around", "  42  ", 42 },
        IntegerCase { "hex", "0x1F", 31 }, IntegerCase { "hex with capital X and mixed digits", "0XfF", 255 },
        IntegerCase { "hex of 32 set bits is minus one", "0xFFFFFFFF", -1 },
        IntegerCase { "hex beyond 32 bits is no number", "0x100000000", -99 },
        IntegerCase { "hex prefix alone is no number", "0x", -99 }, IntegerCase { "letters are no number", "abc", -99 },
        IntegerCase { "empty is no number", "", -99 }, IntegerCase { "trailing letters make no number", "12abc", -99 },
        IntegerCase { "largest integer", "2147483647", 2147483647 },
        IntegerCase { "one beyond the largest is no number", "2147483648", -99 },
        IntegerCase { "smallest integer", "-2147483648", INT32_MIN },
        IntegerCase { "twenty digits are no number", "99999999999999999999", -99 },
        IntegerCase { "two numbers are no number", "1 2", -99 }),
    CaseNameFromWhat());

TEST(IniFile, ListsSectionsAndKeysInFileOrderOnce)
{
    IniFile ini = fromBytes("[B]\nz=1\ny=2\nZ=3\n[A]\n[b]\nx=1\n[C]\n");
    ini.writeString(QStringLiteral("D"), QStringLiteral("k"), QStringLiteral("v"));
    ini.writeString(QStringLiteral("B"), QStringLiteral("new"), QStringLiteral("v"));
    EXPECT_EQ(ini.sectionNames(), (QStringList { "B", "A", "C", "D" }));
    EXPECT_EQ(ini.sectionCount(), 4);
    EXPECT_EQ(ini.keyNames(QStringLiteral("b")), (QStringList { "z", "y", "new" }));
    ini.eraseSection(QStringLiteral("a"));
    EXPECT_EQ(ini.sectionNames(), (QStringList { "B", "C", "D" }));
    EXPECT_FALSE(ini.sectionExists(QStringLiteral("A")));
}

TEST(IniFile, ManySectionsAreFoundThroughTheIndex)
{
    QByteArray content;
    for (int i = 0; i < 5000; ++i)
        content += "[S" + QByteArray::number(i, 16) + "]\nTITLE=" + QByteArray::number(i) + "\n";
    IniFile ini = fromBytes(content);
    for (int i = 0; i < 5000; i += 97)
        EXPECT_EQ(ini.readInteger(QStringLiteral("s%1").arg(i, 0, 16).toUpper(), QStringLiteral("title"), -1), i);
    for (int i = 0; i < 300; ++i)
        ini.writeInteger(QStringLiteral("N%1").arg(i), QStringLiteral("k"), i);
    EXPECT_EQ(ini.readInteger(QStringLiteral("n299"), QStringLiteral("K"), -1), 299);
    EXPECT_EQ(ini.readInteger(QStringLiteral("S0"), QStringLiteral("TITLE"), -1), 0);
}

// --- writing keeps what it does not touch ---------------------------------------------------------

QByteArray withNewSection(const QByteArray &original)
{
    IniFile ini = fromBytes(original);
    EXPECT_EQ(ini.toBytes(), original);
    ini.writeString(QStringLiteral("NEWDISC"), QStringLiteral("TITLE"), QStringLiteral("t"));
    return ini.toBytes();
}

TEST(IniFile, BadInputIsWrittenBackUnchanged)
{
    QByteArray binary;
    for (int i = 0; i < 4096; ++i)
        binary += char((i * 131 + 7) & 0xFF);
    const QByteArray longValue = "[A]\nk=" + QByteArray(3 * 1024 * 1024, 'x') + "\n[B]\nk=y\n";
    const QList<QByteArray> inputs = {
        "garbage line\n=no key\n[broken\n]]\n[A]\nk=v\nline without equals\n",
        binary,
        QByteArray("[A]\0\nk=\0\0\n[B]\nj=\0", 17),
        "\xEF\xBB\xBF[A]\r\nk=v\r\n",
        "[A]\nk=v\n[A]\nk=w\n[a]\n",
        longValue,
        "[A]\nk=v",
        "[A]\rk=v\r[B]\rj=w",
        QByteArray(),
        "\n\n\r\r\n",
    };
    for (const QByteArray &input : inputs) {
        const QByteArray out = withNewSection(input);
        ASSERT_TRUE(out.startsWith(input)) << input.left(40).toHex().constData();
        QByteArray tail = out.mid(input.size());
        const bool endsInLine = input.isEmpty() || input.endsWith('\n') || input.endsWith('\r');
        if (!endsInLine) {
            ASSERT_FALSE(tail.isEmpty());
            tail.remove(0, tail.startsWith("\r\n") ? 2 : 1);
        }
        EXPECT_TRUE(
            tail == "[NEWDISC]\nTITLE=t\n" || tail == "[NEWDISC]\r\nTITLE=t\r\n" || tail == "[NEWDISC]\rTITLE=t\r")
            << tail.left(60).constData();
        IniFile again = fromBytes(out);
        EXPECT_EQ(again.readString(QStringLiteral("NEWDISC"), QStringLiteral("TITLE"), QString()), QStringLiteral("t"));
    }
}

TEST(IniFile, ChangingOneKeyRewritesOnlyItsLine)
{
    const QByteArray input = "[A]\r\nx = 1 \r\nk = old\r\n; note\r\n[B]\r\nk=old\r\n";
    IniFile ini = fromBytes(input);
    ini.writeString(QStringLiteral("a"), QStringLiteral("K"), QStringLiteral("new"));
    EXPECT_EQ(ini.toBytes(), QByteArray("[A]\r\nx = 1 \r\nk=new\r\n; note\r\n[B]\r\nk=old\r\n"));
    EXPECT_TRUE(ini.isModified());
}

TEST(IniFile, WritingTheSameValueChangesNothing)
{
    IniFile ini = fromBytes("[A]\nk = v \n");
    ini.writeString(QStringLiteral("A"), QStringLiteral("k"), QStringLiteral("v"));
    EXPECT_FALSE(ini.isModified());
    EXPECT_EQ(ini.toBytes(), QByteArray("[A]\nk = v \n"));
}

TEST(IniFile, DeleteAndEraseRemoveEveryOccurrence)
{
    IniFile ini = fromBytes("[A]\nk=1\nj=2\nK=3\n[B]\nk=x\n[a]\nk=4\n");
    ini.deleteKey(QStringLiteral("A"), QStringLiteral("k"));
    EXPECT_EQ(ini.toBytes(), QByteArray("[A]\nj=2\n[B]\nk=x\n[a]\nk=4\n"));
    ini.eraseSection(QStringLiteral("A"));
    EXPECT_EQ(ini.toBytes(), QByteArray("[B]\nk=x\n"));
    ini.writeString(QStringLiteral("A"), QStringLiteral("k"), QStringLiteral("5"));
    EXPECT_EQ(ini.toBytes(), QByteArray("[B]\nk=x\n[A]\nk=5\n"));
}

TEST(IniFile, ValuesAndNamesCannotBreakALine)
{
    IniFile ini;
    ini.writeString(QStringLiteral("A\nB]"), QStringLiteral("k\r\n=x"),
        QStringLiteral("a\r\nb\nc\rd\x01"
                       "e\tf"));
    ini.writeString(QStringLiteral("A"), QStringLiteral("[x"), QStringLiteral("1"));
    ini.writeString(QStringLiteral("A"), QStringLiteral(";y"), QStringLiteral("2"));
    const QByteArray bytes = ini.toBytes();
    EXPECT_EQ(bytes, QByteArray("[A B_]\nk  _x=a\\nb\\nc\\nd e\tf\n[A]\n_x=1\n_y=2\n"));
    // Read back through a fresh parse, the same names find the same values.
    IniFile again = fromBytes(bytes);
    EXPECT_EQ(again.readString(QStringLiteral("A\nB]"), QStringLiteral("k\r\n=x"), QString()),
        QStringLiteral("a\\nb\\nc\\nd e\tf"));
    EXPECT_EQ(again.readString(QStringLiteral("A"), QStringLiteral("[x"), QString()), QStringLiteral("1"));
}

TEST(IniFile, NamesWithControlCharactersInTheFileStayReachable)
{
    IniFile ini = fromBytes(QByteArray("[A\x01"
                                       "B]\nk\x02=v\n",
        11));
    const QStringList names = ini.sectionNames();
    ASSERT_EQ(names.size(), 1);
    EXPECT_EQ(names[0], QStringLiteral("A\u0001B"));
    EXPECT_EQ(ini.readString(names[0], QStringLiteral("k\u0002"), QString()), QStringLiteral("v"));
    ini.writeString(names[0], QStringLiteral("k\u0002"), QStringLiteral("w"));
    EXPECT_EQ(ini.toBytes(),
        QByteArray("[A\x01"
                   "B]\nk\x02=w\n",
            11));
    ini.eraseSection(names[0]);
    EXPECT_EQ(ini.sectionCount(), 0);
}

// --- encodings -------------------------------------------------------------------------------------

TEST(IniFile, Windows1252FileStaysWindows1252)
{
    IniFile ini = fromBytes("[A]\nk=Caf\xE9\n[B]\nj=\xF6\n");
    EXPECT_EQ(ini.encoding(), IniEncoding::Windows1252);
    ini.writeString(QStringLiteral("A"), QStringLiteral("k"), QStringLiteral("\u00e9t\u00e9 \u20ac"));
    EXPECT_EQ(ini.toBytes(), QByteArray("[A]\nk=\xE9t\xE9 \x80\n[B]\nj=\xF6\n"));
}

TEST(IniFile, Windows1252FileBecomesUtf8WhenAValueNeedsIt)
{
    IniFile ini = fromBytes("[A]\nk=Caf\xE9\n[B]\nj=\xF6\n");
    ini.writeString(QStringLiteral("A"), QStringLiteral("x"), QStringLiteral("\u03a9"));
    EXPECT_EQ(ini.encoding(), IniEncoding::Utf8);
    EXPECT_EQ(ini.toBytes(), QByteArray("[A]\nk=Caf\xC3\xA9\nx=\xCE\xA9\n[B]\nj=\xC3\xB6\n"));
    EXPECT_EQ(ini.readString(QStringLiteral("B"), QStringLiteral("j"), QString()), QStringLiteral("\u00f6"));
}

// Bytes that happen to form UTF-8 in a Windows-1252 file must keep their meaning when the change
// removes the only bytes that made the file invalid UTF-8.
TEST(IniFile, Windows1252FileThatWouldReadAsUtf8IsConverted)
{
    IniFile ini = fromBytes("[A]\nk=\xC3\x84\n[B]\nj=\xE9\n");
    EXPECT_EQ(ini.readString(QStringLiteral("A"), QStringLiteral("k"), QString()), QStringLiteral("\u00c3\u201e"));
    ini.eraseSection(QStringLiteral("B"));
    const QByteArray bytes = ini.toBytes();
    EXPECT_EQ(bytes, QByteArray("[A]\nk=\xC3\x83\xE2\x80\x9E\n"));
    EXPECT_EQ(fromBytes(bytes).readString(QStringLiteral("A"), QStringLiteral("k"), QString()),
        QStringLiteral("\u00c3\u201e"));
}

TEST(IniFile, ValueStartingWithByteOrderMarkCharactersKeepsThem)
{
    IniFile ini;
    ini.writeString(QStringLiteral("A"), QStringLiteral("k"), QStringLiteral("\ufeff\ufeffx"));
    EXPECT_EQ(fromBytes(ini.toBytes()).readString(QStringLiteral("A"), QStringLiteral("k"), QString()),
        QStringLiteral("\ufeff\ufeffx"));
}

TEST(IniFile, NewAndUtf8FilesAreWrittenAsUtf8)
{
    IniFile ini;
    ini.writeString(QStringLiteral("\u00c4"), QStringLiteral("k"), QStringLiteral("\u00e9\u03a9"));
    EXPECT_EQ(ini.toBytes(), QByteArray("[\xC3\x84]\nk=\xC3\xA9\xCE\xA9\n"));
    IniFile utf8 = fromBytes("[A]\nk=\xC3\xA9\n");
    EXPECT_EQ(utf8.encoding(), IniEncoding::Utf8);
    utf8.writeString(QStringLiteral("A"), QStringLiteral("j"), QStringLiteral("\u00f6"));
    EXPECT_EQ(utf8.toBytes(), QByteArray("[A]\nk=\xC3\xA9\nj=\xC3\xB6\n"));
}

// --- golden files ----------------------------------------------------------------------------------

struct GoldenCase
{
    const char *name;
    std::function<void(IniFile &)> edit;
};

class IniGolden : public ::testing::TestWithParam<GoldenCase>
{ };

TEST_P(IniGolden, SaveMatchesExpectedFile)
{
    const GoldenCase &c = GetParam();
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("cdplayer.ini"));
    const QByteArray input = readTestData(goldenFile(c.name, "input.ini"));
    ASSERT_FALSE(input.isEmpty());
    ASSERT_TRUE(writeFile(path, input));
    IniFile ini(path);
    c.edit(ini);
    ASSERT_TRUE(ini.save().ok) << ini.errorText().toStdString();
    expectGolden(readFile(path), goldenFile(c.name, "expected.ini"));
    // What was saved reads back the same through a fresh load.
    EXPECT_EQ(IniFile(path).toBytes(), readFile(path));
}

INSTANTIATE_TEST_SUITE_P(Files, IniGolden,
    ::testing::Values(GoldenCase { "edit_crlf",
                          [](IniFile &ini) {
                              ini.writeString("1a2b3c", "ARTIST", "Other Band");
                              ini.writeString("1A2B3C", "2", "Three");
                              ini.deleteKey("1A2B3C", "ENTRYTYPE");
                              ini.eraseSection("gone");
                              ini.writeString("4D5E", "NOTES", "new notes");
                              ini.deleteKey("4D5E", "CATEGORY");
                              ini.writeString("7F", "TITLE", "Added");
                              ini.writeInteger("7F", "NUMTRACKS", 0);
                          } },
        GoldenCase { "no_final_newline",
            [](IniFile &ini) {
                ini.writeString("B", "ARTIST", "x");
                ini.writeString("C", "TITLE", "c");
            } },
        GoldenCase { "cr_only",
            [](IniFile &ini) {
                ini.writeString("A", "ARTIST", "y");
                ini.writeString("B", "NUMTRACKS", "1");
            } },
        GoldenCase { "bom_duplicates",
            [](IniFile &ini) {
                ini.writeString("dup", "ORDER", "1 0 ");
                ini.deleteKey("DUP", "title");
                ini.writeString("other", "TITLE", "changed");
            } },
        GoldenCase { "windows1252", [](IniFile &ini) { ini.writeString("Plain", "ARTIST", "M\u00f6tley"); } },
        GoldenCase { "windows1252_to_utf8",
            [](IniFile &ini) { ini.writeString("Plain", "ARTIST", "\u041a\u0438\u043d\u043e"); } }),
    [](const ::testing::TestParamInfo<GoldenCase> &info) { return std::string(info.param.name); });

// --- files on disk -----------------------------------------------------------------------------------

class IniOnDisk : public ::testing::Test
{
protected:
    QTemporaryDir dir;
    QString path = dir.filePath(QStringLiteral("cdplayer.ini"));

    QStringList leftovers() const
    {
        QStringList names = QDir(dir.path()).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot);
        names.removeAll(QStringLiteral("cdplayer.ini"));
        return names;
    }
};

TEST_F(IniOnDisk, MissingFileReadsEmptyAndSaveCreatesIt)
{
    IniFile ini(path);
    EXPECT_TRUE(ini.errorText().isEmpty());
    EXPECT_EQ(ini.sectionCount(), 0);
    EXPECT_TRUE(ini.save().ok); // nothing to write
    EXPECT_FALSE(QFile::exists(path));
    ini.writeString(QStringLiteral("A"), QStringLiteral("k"), QStringLiteral("v"));
    ASSERT_TRUE(ini.save().ok);
    EXPECT_EQ(readFile(path), QByteArray("[A]\nk=v\n"));
    EXPECT_FALSE(ini.isModified());
    EXPECT_TRUE(leftovers().isEmpty()) << leftovers().join(' ').toStdString();
}

TEST_F(IniOnDisk, NoticesChangesOnDiskAndReReads)
{
    ASSERT_TRUE(writeFile(path, "[A]\nk=1\n"));
    IniFile ini(path);
    EXPECT_FALSE(ini.changedOnDisk());
    IniFile other(path);
    other.writeString(QStringLiteral("A"), QStringLiteral("k"), QStringLiteral("2"));
    ASSERT_TRUE(other.save().ok);
    EXPECT_TRUE(ini.changedOnDisk());
    EXPECT_TRUE(ini.refresh());
    EXPECT_EQ(ini.readString(QStringLiteral("A"), QStringLiteral("k"), QString()), QStringLiteral("2"));
    EXPECT_FALSE(ini.changedOnDisk());
}

TEST_F(IniOnDisk, SaveAppliesOurChangesToAFileChangedMeanwhile)
{
    ASSERT_TRUE(writeFile(path, "[A]\nk=1\n[B]\nk=1\n"));
    IniFile ours(path);
    ours.writeString(QStringLiteral("A"), QStringLiteral("k"), QStringLiteral("ours"));
    ours.eraseSection(QStringLiteral("B"));
    IniFile theirs(path);
    theirs.writeString(QStringLiteral("C"), QStringLiteral("k"), QStringLiteral("theirs"));
    ASSERT_TRUE(theirs.save().ok);
    ASSERT_TRUE(ours.save().ok);
    EXPECT_EQ(readFile(path), QByteArray("[A]\nk=ours\n[C]\nk=theirs\n"));
}

TEST_F(IniOnDisk, KeepsThePermissionsOfTheFile)
{
    ASSERT_TRUE(writeFile(path, "[A]\nk=1\n"));
    ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), 0600), 0);
    IniFile ini(path);
    ini.writeString(QStringLiteral("A"), QStringLiteral("k"), QStringLiteral("2"));
    ASSERT_TRUE(ini.save().ok);
    struct stat st
    { };
    ASSERT_EQ(::stat(QFile::encodeName(path).constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0600u);
}

TEST_F(IniOnDisk, UnreadableFileIsNeverOverwritten)
{
    ASSERT_TRUE(QDir().mkpath(path)); // a folder where the file should be
    IniFile ini(path);
    EXPECT_FALSE(ini.errorText().isEmpty());
    ini.writeString(QStringLiteral("A"), QStringLiteral("k"), QStringLiteral("v"));
    const SaveResult result = ini.save();
    EXPECT_FALSE(result.ok);
    EXPECT_FALSE(result.error.isEmpty());
    EXPECT_TRUE(QFileInfo(path).isDir());
}

TEST_F(IniOnDisk, SaveIntoAMissingFolderFailsAndSaysSo)
{
    IniFile ini(dir.filePath(QStringLiteral("no/such/folder/cdplayer.ini")));
    ini.writeString(QStringLiteral("A"), QStringLiteral("k"), QStringLiteral("v"));
    const SaveResult result = ini.save();
    EXPECT_FALSE(result.ok);
    EXPECT_FALSE(result.error.isEmpty());
    EXPECT_TRUE(ini.isModified()); // the change is still pending, not reported as stored
}

// A short write (here: a file-size limit, as on a full disk) must fail the save and leave the old
// file exactly as it was, with no temporary file left behind.
TEST_F(IniOnDisk, ShortWriteFailsTheSaveAndKeepsTheOldFile)
{
    QByteArray original;
    for (int i = 0; i < 2000; ++i)
        original += "[D" + QByteArray::number(i) + "]\nTITLE=Title " + QByteArray::number(i) + "\n";
    ASSERT_TRUE(writeFile(path, original));
    ASSERT_GT(original.size(), 32 * 1024);

    const int code = runWithFileSizeLimit(16 * 1024, [&] {
        IniFile ini(path);
        ini.writeString(QStringLiteral("D5"), QStringLiteral("TITLE"), QStringLiteral("changed"));
        const SaveResult result = ini.save();
        return result.ok ? 0 : (result.error.isEmpty() ? 2 : 3);
    });
    EXPECT_EQ(code, 3) << "the save must fail with a reason";
    EXPECT_EQ(readFile(path), original);
    EXPECT_TRUE(leftovers().isEmpty()) << leftovers().join(' ').toStdString();
}

} // namespace
