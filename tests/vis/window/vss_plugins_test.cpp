// The visualisation window's plug-ins, run by the helper program: the menus list the folder, a
// choice of plug-in starts at its first module, no choice warns, a crashing plug-in is told once
// while the window goes on, and Configure does nothing while a plug-in runs.
#include <QAction>
#include <QMenu>

#include "event_wait.h"
#include "plugin_test_folder.h"
#include "vis/plugin_host.h"
#include "vis/plugin_messages.h"
#include "vis_window_rig.h"

namespace {

// Runs plug-ins in the built helper program. The path has to be set before open(), which passes it
// to the window.
struct VisWindowPlugins : VisWindow
{
    void SetUp() override
    {
        VisWindow::SetUp();
        pluginHelper = visHostPath();
    }
    // Call it after SetUp, which resets the settings, and before open(). With no file chosen, the
    // window has to pick one itself. The folder must outlive the window's use of it, as its
    // directory is deleted with the object.
    void useFolder(const TestPluginFolder &folder)
    {
        Settings.VisPluginsDir.set(folder.path());
        Settings.VisPluginFile.clear();
        Settings.VisPluginModule = 0;
    }
    QMenu *menu(const char *name) const { return form->PluginsMenu()->findChild<QMenu *>(QString::fromLatin1(name)); }
    // Choices are the checkable entries; whatever else the menu holds is left out, so indexes
    // match the list of plug-ins or modules.
    QList<QAction *> items(const char *name) const
    {
        QList<QAction *> found;
        for (QAction *a : menu(name)->actions())
            if (a->isCheckable())
                found << a;
        return found;
    }
    // Feeds blocks until `condition` holds (a plug-in renders what the window hands on).
    bool feedUntil(const std::function<bool()> &condition, int timeoutMs = 5000)
    {
        return waitUntil(
            [&] {
                // One block per poll at half of full scale, for example 16383 in 16-bit samples.
                input.feed(block(0.5));
                return condition();
            },
            timeoutMs);
    }
};

} // namespace

TEST_F(VisWindowPlugins, TheMenusListThePluginsOfTheFolderAndTheModulesOfTheChosenOne)
{
    // The folder ends up with four files: two loadable copies of the recorder, one library without
    // the export and a text file. Two of them may be listed.
    TestPluginFolder folder({ QStringLiteral("recorder"), QStringLiteral("no_export") });
    folder.add(QStringLiteral("recorder"), QStringLiteral("another.so"));
    folder.write(QStringLiteral("readme.txt"), "not a plug-in");
    useFolder(folder);
    open();

    // A sorted copy, as the order of the listing is not fixed. The checks below therefore compare
    // with PluginFiles() by index and not with a given name.
    QStringList files = form->PluginFiles();
    files.sort();
    EXPECT_EQ(files, (QStringList { QStringLiteral("another.so"), QStringLiteral("recorder.so") }))
        << "the library without the export is in no menu";
    const QList<QAction *> plugins = items("PluginMenu");
    ASSERT_EQ(plugins.size(), 2);
    EXPECT_TRUE(plugins[0]->text().endsWith(QStringLiteral("   [") + form->PluginFiles()[0] + QStringLiteral("]")));
    EXPECT_TRUE(plugins[0]->isChecked()) << "none was chosen: the first is";
    EXPECT_EQ(Settings.VisPluginFile.text(), form->PluginFiles()[0]);
    const QList<QAction *> modules = items("ModuleMenu");
    // The recorder has three modules, 0 to 2.
    ASSERT_EQ(modules.size(), 3);
    EXPECT_TRUE(modules[0]->isChecked());

    // Another module, then another plug-in: its first module again.
    modules[2]->trigger();
    EXPECT_EQ(Settings.VisPluginModule, 2);
    plugins[1]->trigger();
    EXPECT_EQ(Settings.VisPluginFile.text(), form->PluginFiles()[1]);
    EXPECT_EQ(Settings.VisPluginModule, 0);
    // The entries are looked up again, as the module menu may have been refilled for the other
    // plug-in. value(0) gives null for an empty list, which keeps the index after it from being
    // reached.
    EXPECT_TRUE(items("ModuleMenu").value(0) && items("ModuleMenu")[0]->isChecked());
}

TEST_F(VisWindowPlugins, WithNoPluginTheButtonsWarnAndStartNothing)
{
    TestPluginFolder empty;
    useFolder(empty);
    // Set before the window opens, so that any message it shows is cancelled.
    answer = { mrCancel, false }; // no folder browser
    open();
    EXPECT_FALSE(menu("PluginMenu")->isEnabled());
    EXPECT_FALSE(menu("ModuleMenu")->isEnabled());
    EXPECT_TRUE(Settings.VisPluginFile.isEmpty());
    click("PluginStartButton");
    ASSERT_EQ(shown.size(), 1);
    EXPECT_EQ(shown[0], NoPluginSelectedMessage());
    click("PluginConfigButton");
    // Configure warns on its own account, which brings the count to two, and neither button may
    // leave a plug-in thread behind.
    EXPECT_EQ(shown.size(), 2);
    EXPECT_FALSE(form->PluginHost().PluginThreadExists());
}

TEST_F(VisWindowPlugins, ACrashingPluginIsToldOnceAndTheWindowGoesOn)
{
    TestPluginFolder folder({ QStringLiteral("crash_render") });
    useFolder(folder);
    open();
    click("PluginStartButton");
    // This plug-in loads and initialises normally, so it is running until it gets its first block
    // to render.
    ASSERT_TRUE(form->PluginHost().PluginRunning()) << form->PluginHost().LastFailure().toStdString();
    // Its first render crashes it.
    ASSERT_TRUE(feedUntil([&] { return !shown.isEmpty(); }));
    EXPECT_EQ(shown.size(), 1);
    EXPECT_FALSE(form->PluginHost().PluginRunning());
    // Counted from after the crash, so blocks handled earlier do not help to reach the five more.
    const int handled = form->BlocksHandled();
    EXPECT_TRUE(feedUntil([&] { return form->BlocksHandled() >= handled + 5; })) << "the window goes on";
    // Checked again after those five blocks: none of them may bring the message up a second time.
    EXPECT_EQ(shown.size(), 1) << "told once";
}

TEST_F(VisWindowPlugins, StartStopsWhatRunsAndConfigureWaitsUntilNothingRuns)
{
    TestPluginFolder folder({ QStringLiteral("recorder") });
    const QString record = folder.filePath(QStringLiteral("record.bin"));
    // Set before the plug-in is started, so that the helper process inherits it. The record file
    // lies in the temporary folder and is deleted with it.
    qputenv(TEST_PLUGIN_RECORD_VARIABLE, record.toLocal8Bit());
    useFolder(folder);
    open();
    click("PluginStartButton");
    ASSERT_TRUE(form->PluginHost().PluginRunning());
    // Three rendered blocks, with init before and quit after, make the five records asked for
    // below.
    ASSERT_TRUE(feedUntil([&] { return form->PluginHost().RenderedBlocks() >= 3; }));
    click("PluginConfigButton"); // does nothing while it runs
    click("PluginStartButton"); // stops it
    // Stopping is complete when the click returns, so the record file is read after the last
    // write.
    EXPECT_FALSE(form->PluginHost().PluginThreadExists());
    qunsetenv(TEST_PLUGIN_RECORD_VARIABLE);
    const std::vector<TestPluginRecord> records = readPluginRecords(record);
    // Ends the test if records are missing, as front() and back() need at least one.
    ASSERT_GE(records.size(), 5U);
    EXPECT_STREQ(records.front().event, "init");
    EXPECT_EQ(records.front().channelCount, 2);
    EXPECT_EQ(records.front().sampleRate, 100);
    // A quit at the end shows that the button stopped the plug-in in order and did not just kill
    // it.
    EXPECT_STREQ(records.back().event, "quit");
    for (const TestPluginRecord &r : records)
        EXPECT_STRNE(r.event, "config") << "configure while running";
    EXPECT_TRUE(shown.isEmpty());
}
