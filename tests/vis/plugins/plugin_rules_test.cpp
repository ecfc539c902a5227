// The rules of the plug-in menus, the data a plug-in gets per block, the texts it shows, and the
// checks a library passes before anything loads it.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <csignal>

#include "case_names.h"
#include "plugin_test_folder.h"
#include "vis/plugin_elf.h"
#include "vis/plugin_feed.h"
#include "vis/plugin_listing.h"
#include "vis/plugin_menu.h"
#include "vis/plugin_messages.h"
#include "vis/plugin_paths.h"

namespace {

struct FeedCase
{
    const char *what;
    int blockFrames;
    int channels;
    size_t used0, used1; // samples carried per channel; the rest up to 576 are zero
};

class PluginFeed : public ::testing::TestWithParam<FeedCase>
{ };

// No source value is zero: the waves run from 1 to 100 and from -1 to -100, the spectra from 1 to
// 200 and from 1 to 50. A sample that was not carried can therefore not pass for one that was, nor
// a carried one for the zero fill.
TEST_P(PluginFeed, CarriesTheFirstSamplesOfEachRowThenZeros)
{
    const FeedCase &c = GetParam();
    TWaveBytes wave {};
    TSpectrumBytes spectrum {};
    for (size_t i = 0; i < size_t(kVisRowLength); ++i) {
        wave[0][i] = int8_t(i % 100 + 1);
        wave[1][i] = int8_t(-int(i % 100) - 1);
        spectrum[0][i] = uint8_t(i % 200 + 1);
        spectrum[1][i] = uint8_t(i % 50 + 1);
    }
    TPluginBlock block;
    // In the mono case the second channel must read zero throughout, so a function that just left
    // it alone would be caught by the 7s.
    block.waveform[1].fill(7); // every entry is written
    FillPluginBlock(wave, spectrum, c.blockFrames, c.channels, block);
    const size_t used[2] = { c.used0, c.used1 };
    for (size_t ch = 0; ch < 2; ++ch) {
        for (size_t i = 0; i < size_t(kPluginSamples); ++i) {
            // The source row is read just for indexes below the carried count, at most 512 in
            // these cases, while the loop goes on to the plug-in's longer row.
            const bool carried = i < used[ch];
            ASSERT_EQ(block.waveform[ch][i], carried ? wave[ch][i] : 0) << "waveform " << ch << ", " << i;
            ASSERT_EQ(block.spectrum[ch][i], carried ? spectrum[ch][i] : 0) << "spectrum " << ch << ", " << i;
        }
    }
}

// The carried count is the smaller of the block's frames and 512: 1792 gives 512 and 448 stays
// 448. With one channel the second count is 0, whatever the block's length.
INSTANTIATE_TEST_SUITE_P(Blocks, PluginFeed,
    ::testing::Values(FeedCase { "stereo blocks longer than 512 frames", 1792, 2, 512, 512 },
        FeedCase { "stereo blocks of 448 frames", 448, 2, 448, 448 },
        FeedCase { "mono leaves the second channel zero", 896, 1, 512, 0 }),
    CaseNameFromWhat());

// `checked` is the position in `files` of the menu item that gets the check mark, or -1 for none.
struct SettleCase
{
    const char *what;
    QStringList files;
    const char *chosen;
    const char *chosenAfter;
    int checked;
};

class PluginChoice : public ::testing::TestWithParam<SettleCase>
{ };

TEST_P(PluginChoice, AfterListingTheFolder)
{
    const SettleCase &c = GetParam();
    TSettings settings;
    settings.VisPluginFile = c.chosen;
    EXPECT_EQ(SettlePluginChoice(c.files, settings), c.checked);
    EXPECT_EQ(settings.VisPluginFile.text(), QString::fromUtf8(c.chosenAfter));
}

INSTANTIATE_TEST_SUITE_P(Folders, PluginChoice,
    ::testing::Values(SettleCase { "a folder without plug-ins empties the choice", {}, "a.so", "", -1 },
        SettleCase { "with none chosen the first is chosen", { "a.so", "b.so" }, "", "a.so", 0 },
        SettleCase { "the chosen plug-in is checked", { "a.so", "b.so" }, "b.so", "b.so", 1 },
        SettleCase { "names differ by case", { "A.so" }, "a.so", "a.so", -1 },
        SettleCase { "a vanished file stays chosen without a check", { "a.so" }, "gone.so", "gone.so", -1 }),
    CaseNameFromWhat());

TEST(PluginMenu, ChoosingAPluginTakesItsFirstModuleAndAModuleItsPosition)
{
    TSettings settings;
    settings.VisPluginFile = "a.so";
    settings.VisPluginModule = 2;
    const QStringList files { "a.so", "b.so" };
    // Two files have the indexes 0 and 1, so 2 is just past the end: the call returns false and
    // leaves both settings as they were.
    EXPECT_FALSE(ChoosePluginItem(files, 2, settings));
    EXPECT_EQ(settings.VisPluginFile.text(), QStringLiteral("a.so"));
    EXPECT_EQ(settings.VisPluginModule, 2);
    EXPECT_TRUE(ChoosePluginItem(files, 1, settings));
    EXPECT_EQ(settings.VisPluginFile.text(), QStringLiteral("b.so"));
    // The module number counts within one plug-in, so the 2 chosen for a.so must not carry over to
    // b.so.
    EXPECT_EQ(settings.VisPluginModule, 0);
    ChooseModuleItem(3, settings);
    EXPECT_EQ(settings.VisPluginModule, 3);
    // The first argument is the number of modules. With 4 of them the stored index 3 is the last
    // valid one; with 3 it is out of range and nothing is checked, though the setting itself
    // stays.
    EXPECT_EQ(CheckedModuleItem(4, settings), 3);
    EXPECT_EQ(CheckedModuleItem(3, settings), -1) << "a module index beyond the list checks nothing";
}

TEST(PluginMenu, CaptionsAndTexts)
{
    EXPECT_EQ(
        PluginMenuCaption(QStringLiteral("Scope"), QStringLiteral("scope.so")), QStringLiteral("Scope   [scope.so]"));
    EXPECT_EQ(NoPluginSelectedMessage(),
        QStringLiteral("There is no Winamp visualization plug-in currently selected!\r\r"
                       "Please select Winamp plug-ins directory first!"));
    TSettings settings;
    settings.VisPluginFile.clear();
    EXPECT_FALSE(PluginSelected(settings));
    settings.VisPluginFile = "x.so";
    EXPECT_TRUE(PluginSelected(settings));
    // The reason is made from the signal number and then placed in the message, so this checks
    // both functions and that a signal appears by its description.
    const QString stopped = PluginStoppedMessage(QStringLiteral("x.so"), PluginCrashedReason(SIGSEGV));
    EXPECT_TRUE(stopped.contains(QStringLiteral("\"x.so\" has stopped: it crashed (Segmentation fault)")))
        << stopped.toStdString();
}

TEST(PluginText, ValidUtf8StaysOtherBytesReadAsLatin1AndControlsBecomeBlanks)
{
    // The literals are split after a hex escape because an escape takes in every hex digit that
    // follows: "\x9f" with an "e" directly behind it would be read as one longer number. In
    // "Caf\xe9" the last byte begins a UTF-8 sequence that never continues, so the text is read as
    // Latin-1. Tab and 0x01 each become one blank.
    const struct
    {
        const char *what;
        std::string bytes;
        QString text;
    } cases[] = {
        { "utf-8",
            "Gr\xc3\xb6\xc3\x9f"
            "e",
            QStringLiteral("Größe") },
        { "latin-1", "Caf\xe9", QStringLiteral("Café") },
        { "controls",
            "a\tb\x01"
            "c",
            QStringLiteral("a b c") },
    };
    for (const auto &c : cases)
        EXPECT_EQ(DecodePluginText(c.bytes), c.text) << c.what;
}

TEST(PluginFiles, OnlySharedObjectsOfThisMachinePassTheElfCheck)
{
    // Builds a 64-byte ELF header with just the fields the check needs. Byte 4 is the word size, 1
    // for 32 bits and 2 for 64, and byte 5 set to 1 means little-endian. The type at 16 and the
    // machine at 18 are two bytes wide, so with the low byte first the zeros behind them complete
    // the number. Type 2 is an executable, 3 a shared object.
    auto elf = [](unsigned char wordSize, unsigned type) {
        std::vector<unsigned char> bytes(64, 0);
        const unsigned char magic[] = { 0x7f, 'E', 'L', 'F', wordSize, 1 };
        std::copy(std::begin(magic), std::end(magic), bytes.begin());
        bytes[16] = uint8_t(type);
        bytes[18] = 62; // x86-64
        return bytes;
    };
    // Each refused header fails in its own way: the 32-bit one has the right type but the wrong
    // word size, the executable the right machine but the wrong type. The row with the bare magic
    // has four bytes, so the check must respect the length it is given and not read on to the
    // type.
    const struct
    {
        const char *what;
        std::vector<unsigned char> bytes;
        TElfCheck check;
    } cases[] = {
        { "text", { 'h', 'e', 'l', 'l', 'o', '\n' }, TElfCheck::NotElf },
        { "only the magic", { 0x7f, 'E', 'L', 'F' }, TElfCheck::NotSharedObject },
        { "32-bit", elf(1, 3), TElfCheck::OtherMachine },
        { "an executable", elf(2, 2), TElfCheck::NotSharedObject },
    };
    for (const auto &c : cases)
        EXPECT_EQ(CheckElfHeader(c.bytes.data(), long(c.bytes.size())), c.check) << c.what;
    // A plug-in that was really built is the positive case, read from disk. A file that cannot be
    // opened has its own result, apart from one with the wrong contents.
    EXPECT_EQ(CheckElfFile(QFile::encodeName(testPluginPath(QStringLiteral("recorder"))).constData()),
        TElfCheck::SharedObject);
    EXPECT_EQ(CheckElfFile("/nonexistent.so"), TElfCheck::Unreadable);
}

TEST(PluginFiles, LoadsComeOnlyFromTheFolderByAbsolutePath)
{
    TestPluginFolder folder({ QStringLiteral("recorder") });
    TestPluginFolder outside({ QStringLiteral("recorder") });
    ASSERT_TRUE(
        QFile::link(outside.filePath(QStringLiteral("recorder.so")), folder.filePath(QStringLiteral("out.so"))));
    ASSERT_TRUE(QFile::link(QStringLiteral("recorder.so"), folder.filePath(QStringLiteral("in.so"))));
    // A directory whose name passes the check of the ending, so it has to be refused for not being
    // a file.
    ASSERT_TRUE(QDir(folder.path()).mkdir(QStringLiteral("folder.so")));
    // The expected path is resolved as well, because the temporary folder may itself be reached
    // through a link and the function returns the real path.
    const QString recorder = QFileInfo(folder.filePath(QStringLiteral("recorder.so"))).canonicalFilePath();
    const struct
    {
        const char *what;
        QString folder;
        QString file;
        QString path; // empty: refused
    } cases[] = {
        { "a plug-in of the folder", folder.path(), QStringLiteral("recorder.so"), recorder },
        { "a link within the folder leads to its file", folder.path(), QStringLiteral("in.so"), recorder },
        { "a link out of the folder", folder.path(), QStringLiteral("out.so"), {} },
        { "a relative folder", QStringLiteral("plugins"), QStringLiteral("recorder.so"), {} },
        { "a name with a folder", folder.path(), QStringLiteral("../x/recorder.so"), {} },
        { "another ending", folder.path(), QStringLiteral("recorder.txt"), {} },
        { "a missing file", folder.path(), QStringLiteral("missing.so"), {} },
        { "a folder named like a plug-in", folder.path(), QStringLiteral("folder.so"), {} },
    };
    for (const auto &c : cases) {
        QString problem;
        EXPECT_EQ(PluginLibraryPath(c.folder, c.file, &problem), c.path) << c.what;
        // Path and problem exclude each other: a refusal has an empty path and a reason, an
        // accepted file has a path and no reason.
        EXPECT_EQ(problem.isEmpty(), !c.path.isEmpty()) << c.what << ": " << problem.toStdString();
    }
}

TEST(PluginFiles, ANewFolderIsFilledWithTheShippedPluginsAndAnOldOneIsLeftAlone)
{
    TestPluginFolder shipped({ QStringLiteral("recorder"), QStringLiteral("crash_render") });
    QTemporaryDir home;
    // Neither vadrel nor plugins exists yet, so the call has to create both levels.
    const QString fresh = home.filePath(QStringLiteral("vadrel/plugins"));
    EXPECT_TRUE(SeedPluginsDir(fresh, shipped.path()));
    EXPECT_EQ(QDir(fresh).entryList(QDir::Files, QDir::Name), QStringList({ "crash_render.so", "recorder.so" }));
    // With one shipped plug-in deleted, a second call that still copied would bring it back. The
    // folder's existence alone decides, so the call returns false and the deletion lasts.
    QFile::remove(fresh + QStringLiteral("/recorder.so"));
    EXPECT_FALSE(SeedPluginsDir(fresh, shipped.path())) << "the user's folder as the user left it";
    EXPECT_EQ(QDir(fresh).entryList(QDir::Files), QStringList({ "crash_render.so" }));
}

} // namespace
