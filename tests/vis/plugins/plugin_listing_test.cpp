// Listing a plug-ins folder and a library's modules: good libraries are listed with their texts,
// every bad file is left out with its reason, and none of them is loaded into the test's process.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QSet>
#include <link.h>

#include "plugin_test_folder.h"
#include "vis/plugin_describe.h"
#include "vis/plugin_listing.h"

namespace {

// A skipped line reads "name: reason". The colon belongs to the match, so a longer name with the
// same beginning is not taken for this one. Without a match the result is empty, which fails the
// checks for a reason and satisfies the one for a file that should not be mentioned.
QString skippedLine(const TPluginListing &listing, const QString &fileName)
{
    for (const QString &line : listing.skipped) {
        if (line.startsWith(fileName + QStringLiteral(": ")))
            return line;
    }
    return {};
}

// Whether a library of that file name is loaded into this process.
bool loadedHere(const char *fileName)
{
    // The C callback cannot capture anything, so the name and the result travel through its data
    // pointer.
    struct Search
    {
        const char *name;
        bool found;
    } search { fileName, false };
    dl_iterate_phdr(
        [](dl_phdr_info *info, size_t, void *data) {
            auto *s = static_cast<Search *>(data);
            // The loader reports a path, so the file name is looked for inside it.
            if (info->dlpi_name && std::strstr(info->dlpi_name, s->name))
                s->found = true;
            // Zero lets the walk go on to the next loaded object; another value would end it.
            return 0;
        },
        &search);
    return search.found;
}

TEST(PluginListing, GoodLibrariesAreListedAndEveryBadFileIsLeftOutWithItsReason)
{
    TestPluginFolder folder({ "recorder", "crash_render", "bad_text", "endless_modules", "crash_load", "hang_load",
        "no_export", "null_header", "wild_text" });
    TestPluginFolder outside({ "recorder" });
    folder.write(QStringLiteral("notes.so"), "plain text, not a library\n");
    folder.write(QStringLiteral("readme.txt"), "not a plug-in name\n");
    // The helper program under a library's name. It is expected to fail with "cannot be loaded",
    // not with the reason given for plain text, so it gets past the check that stops notes.so and
    // is refused when loading is tried.
    QFile::copy(visHostPath(), folder.filePath(QStringLiteral("program.so")));
    ASSERT_TRUE(
        QFile::link(outside.filePath(QStringLiteral("recorder.so")), folder.filePath(QStringLiteral("out.so"))));
    // The relative target is resolved from the link's own folder, so this link stays inside. Both
    // names are then listed with the same description.
    ASSERT_TRUE(QFile::link(QStringLiteral("recorder.so"), folder.filePath(QStringLiteral("in.so"))));

    const TPluginListing listing = ListVisPlugins(folder.path(), visHostPath());

    // Compared as a map, so the test ties names to texts and does not depend on the order of the
    // listing.
    QMap<QString, QString> listed;
    for (const TPluginEntry &entry : listing.plugins)
        listed.insert(entry.fileName, entry.description);
    // crash_render and endless_modules belong here although they are bad in other ways: a listing
    // asks for the description, and neither fails at that.
    const QMap<QString, QString> expected {
        { "recorder.so", "Test plug-in recorder" }, { "in.so", "Test plug-in recorder" },
        { "crash_render.so", "Test plug-in crash_render" }, { "endless_modules.so", "Test plug-in endless_modules" },
        { "bad_text.so", QString(255, QLatin1Char('A')) }, // cut: no end within the first 255 bytes
    };
    EXPECT_EQ(listed, expected);

    const struct
    {
        const char *file;
        const char *reason;
    } leftOut[] = {
        { "crash_load.so", "crashed while loading" },
        { "hang_load.so", "did not answer within 1000 ms" },
        { "no_export.so", "no winampVisGetHeader function" },
        { "null_header.so", "gives no header" },
        { "wild_text.so", "header cannot be read" },
        { "notes.so", "not a program library" },
        { "program.so", "cannot be loaded" },
        { "out.so", "outside the plug-ins folder" },
    };
    for (const auto &c : leftOut) {
        const QString line = skippedLine(listing, QString::fromUtf8(c.file));
        EXPECT_TRUE(line.contains(QString::fromUtf8(c.reason))) << c.file << ": " << line.toStdString();
    }
    EXPECT_TRUE(skippedLine(listing, QStringLiteral("readme.txt")).isEmpty()) << "other names are not candidates";
    // recorder.so has just been described, yet it is not in this process: the loading took place
    // in the helper.
    EXPECT_FALSE(loadedHere("recorder.so"));
}

// The names run from file00000.so to file09999.so and each file holds one byte, so all of them are
// candidates by name and none is a library. Exactly 10000 skipped lines means one for each of them
// and none for recorder.so.
TEST(PluginListing, AFolderOfTenThousandFilesIsListedWithoutLoadingThem)
{
    TestPluginFolder folder({ "recorder" });
    for (int i = 0; i < 10000; ++i)
        folder.write(QStringLiteral("file%1.so").arg(i, 5, 10, QLatin1Char('0')), "x");
    const TPluginListing listing = ListVisPlugins(folder.path(), visHostPath());
    ASSERT_EQ(listing.plugins.size(), 1);
    EXPECT_EQ(listing.plugins.front().fileName, QStringLiteral("recorder.so"));
    EXPECT_EQ(listing.skipped.size(), 10000);
}

TEST(PluginListing, DescribesAtMostTheLimitsNumberOfLibraries)
{
    TestPluginFolder folder;
    for (const char *name : { "a.so", "b.so", "c.so", "d.so" })
        folder.add(QStringLiteral("recorder"), QString::fromUtf8(name));
    TPluginListingLimits limits;
    // Four good libraries against a limit of 2 leave 4 - 2 = 2, which are reported together in a
    // single line and not one by one.
    limits.maxLibraries = 2;
    const TPluginListing listing = ListVisPlugins(folder.path(), visHostPath(), limits);
    EXPECT_EQ(listing.plugins.size(), 2);
    EXPECT_EQ(listing.skipped, QStringList(QStringLiteral("2 more libraries not listed: at most 2 are described")));
}

// The library itself is good, so the one thing wrong is the helper. The listing must stay empty
// and give that reason, not fall back to loading the library here.
TEST(PluginListing, WithoutTheHelperNothingIsListedAndEachLibrarySaysWhy)
{
    TestPluginFolder folder({ "recorder" });
    const TPluginListing listing = ListVisPlugins(folder.path(), QStringLiteral("/nonexistent/vadrel-vis-host"));
    EXPECT_TRUE(listing.plugins.isEmpty());
    EXPECT_TRUE(
        skippedLine(listing, QStringLiteral("recorder.so")).contains(QStringLiteral("helper cannot be started")));
}

TEST(PluginDescriber, GoesOnWithAFreshHelperAfterACrashOrAHangUntilItsTimeRunsOut)
{
    auto path
        = [](const char *name) { return QFile::encodeName(testPluginPath(QString::fromUtf8(name))).toStdString(); };
    // With 1000 ms for one library and 1500 ms for the whole call, the first hang uses 1000 ms and
    // the second runs into the rest, about 500 ms. Nothing is left for the last recorder, which is
    // therefore NotDescribed although it is good. The recorders after the crash and after the
    // first hang are answered, which takes a new helper each time.
    const std::vector<TDescribed> described = DescribeLibraries(QFile::encodeName(visHostPath()).toStdString(),
        { path("crash_load"), path("recorder"), path("hang_load"), path("recorder"), path("hang_load"),
            path("recorder") },
        false, { 1000, 1500 });
    const TDescribeOutcome expected[] = { TDescribeOutcome::Crashed, TDescribeOutcome::Answered, TDescribeOutcome::Hung,
        TDescribeOutcome::Answered, TDescribeOutcome::Hung, TDescribeOutcome::NotDescribed };
    // Stops the test on a wrong count, since the loop and the checks after it index both lists.
    ASSERT_EQ(described.size(), std::size(expected));
    for (size_t i = 0; i < described.size(); ++i)
        EXPECT_EQ(described[i].outcome, expected[i]) << "library " << i;
    EXPECT_EQ(described[0].signal, SIGSEGV);
    EXPECT_EQ(described[1].description, "Test plug-in recorder");
}

TEST(PluginModules, AreListedByIndexWithTheirProblems)
{
    TestPluginFolder folder({ "recorder", "endless_modules", "bad_text", "no_export" });
    TestPluginFolder outside({ "recorder" });
    ASSERT_TRUE(
        QFile::link(outside.filePath(QStringLiteral("recorder.so")), folder.filePath(QStringLiteral("out.so"))));
    QStringList endless;
    // The plug-in gives the same module for every index and never ends its list, so the expected
    // list is the same name 64 times, up to the limit.
    for (int i = 0; i < 64; ++i)
        endless << QStringLiteral("Recorder module 0");
    // A problem does not always mean an empty list: bad_text keeps the two modules read before the
    // bad record, and endless_modules keeps its first 64. Rows refused before their modules could
    // be read have none.
    const struct
    {
        const char *file;
        QStringList modules;
        const char *problem; // empty: none
    } cases[] = {
        { "recorder.so", { "Recorder module 0", "Recorder module 1", "Recorder module 2" }, "" },
        { "endless_modules.so", endless, "only the first 64 modules are listed" },
        { "bad_text.so", { "Recorder module 0", "Café crème" }, "a module record cannot be read" },
        { "no_export.so", {}, "no winampVisGetHeader function" },
        { "out.so", {}, "outside the plug-ins folder" },
        { "missing.so", {}, "does not exist" },
    };
    for (const auto &c : cases) {
        const TModuleListing listing = ListVisModules(folder.path(), QString::fromUtf8(c.file), visHostPath());
        EXPECT_EQ(listing.modules, c.modules) << c.file;
        EXPECT_TRUE(listing.problem.contains(QString::fromUtf8(c.problem)))
            << c.file << ": " << listing.problem.toStdString();
        // The check above passes for any text when the expected problem is empty, because every
        // string contains the empty one. This one makes sure that a good library reports no
        // problem at all.
        EXPECT_EQ(listing.problem.isEmpty(), !*c.problem) << c.file << ": " << listing.problem.toStdString();
    }
}

} // namespace
