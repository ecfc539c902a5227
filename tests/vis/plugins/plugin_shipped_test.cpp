// The plug-ins that come with the program: listed with their texts, and without a display they
// run and stop cleanly (their init fails, their render does nothing).
#include <gtest/gtest.h>

#include <QFile>
#include <QSignalSpy>
#include <memory>

#include "event_wait.h"
#include "plugin_test_folder.h"
#include "vis/plugin_host.h"
#include "vis/plugin_listing.h"

namespace {

// Takes DISPLAY out of the environment for as long as the object lives. The change covers the
// whole test process, so the object has to exist before the helper is started and outlive the runs
// that depend on it.
class NoDisplay
{
public:
    NoDisplay()
        : m_display(qgetenv("DISPLAY"))
    {
        qunsetenv("DISPLAY");
    }
    ~NoDisplay()
    {
        // An unset DISPLAY and an empty one are both saved as an empty array, and in either case
        // the variable is left unset.
        if (!m_display.isEmpty())
            qputenv("DISPLAY", m_display);
    }

private:
    QByteArray m_display;
};

const char *const kShipped[] = { "vadrel_scope.so", "vadrel_bars.so" };

std::unique_ptr<TestPluginFolder> shippedFolder()
{
    auto folder = std::make_unique<TestPluginFolder>();
    // Copies into a fresh folder, so a listing of it can hold these two libraries and nothing
    // else. A failed copy is reported but does not end the test, as the ASSERT macros cannot be
    // used in a function that returns a value.
    for (const char *name : kShipped)
        EXPECT_TRUE(QFile::copy(QStringLiteral(VADREL_SHIPPED_PLUGINS_DIR "/") + QString::fromUtf8(name),
            folder->filePath(QString::fromUtf8(name))));
    return folder;
}

TEST(ShippedPlugins, AreListedWithTheirDescriptionsAndOneModuleEach)
{
    const std::unique_ptr<TestPluginFolder> folder = shippedFolder();
    const TPluginListing listing = ListVisPlugins(folder->path(), visHostPath());
    QMap<QString, QString> listed;
    // Collected in a map, which sorts by file name, so the comparison does not depend on the order
    // of the listing.
    for (const TPluginEntry &entry : listing.plugins)
        listed.insert(entry.fileName, entry.description);
    EXPECT_EQ(listed,
        (QMap<QString, QString> {
            { "vadrel_scope.so", "Vadrel oscilloscope" }, { "vadrel_bars.so", "Vadrel spectrum bars" } }));
    EXPECT_TRUE(listing.skipped.isEmpty()) << listing.skipped.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(ListVisModules(folder->path(), QStringLiteral("vadrel_scope.so"), visHostPath()).modules,
        QStringList { "Oscilloscope" });
    EXPECT_EQ(ListVisModules(folder->path(), QStringLiteral("vadrel_bars.so"), visHostPath()).modules,
        QStringList { "Spectrum bars" });
}

TEST(ShippedPlugins, WithoutADisplayRunAndConfigureCleanly)
{
    const NoDisplay noDisplay;
    const std::unique_ptr<TestPluginFolder> folder = shippedFolder();
    for (const char *name : kShipped) {
        SCOPED_TRACE(name);
        TVisPluginHost host(visHostPath());
        // The spies are connected before the first start and cover both runs below, so an abnormal
        // stop in either the init run or the config run makes the final count differ from 0.
        QSignalSpy ended(&host, &TVisPluginHost::ended);
        QSignalSpy stopped(&host, &TVisPluginHost::stoppedAbnormally);
        ASSERT_TRUE(host.StartPlugin(WM_VIS_INIT, folder->path(), QString::fromUtf8(name), 0, 2, 0));
        const TWaveBytes wave {};
        const TSpectrumBytes spectrum {};
        // Each poll feeds another block, so the count can go on rising until three blocks are
        // rendered.
        EXPECT_TRUE(waitUntil([&] {
            host.FeedPlugin(wave, spectrum, 896, 2);
            return host.RenderedBlocks() >= 3;
        }));
        host.StopPlugin();
        ASSERT_TRUE(host.StartPlugin(WM_VIS_CONFIG, folder->path(), QString::fromUtf8(name), 0, 2, 0));
        EXPECT_TRUE(waitUntil([&] { return ended.count() == 1; })) << "the dialog cannot open and returns";
        EXPECT_EQ(stopped.count(), 0) << host.LastFailure().toStdString();
    }
}

} // namespace
