// A session with the demo disc read by the program's own loader: playing, pausing, seeking and
// skipping with the mouse and the keys in the full, brief and mini views and from tray mode.
// With VADREL_SESSION_PICTURES=DIR set, the views are also written there as PNG files.
#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>
#include <QTest>

#include "core/cd_operations.h"
#include "main_window_rig.h"
#include "mainwindow/main_commands.h"
#include "settings/settings_record.h"
#include "toolkit/glyph_button.h"

namespace {

const QString kDemoDisc = QStringLiteral(VADREL_BINARY_DIR "/demo/demo.cue");

void picture(const MainWindowRig &rig, const char *name)
{
    const QString dir = qEnvironmentVariable("VADREL_SESSION_PICTURES");
    if (!dir.isEmpty())
        rig.picture().save(QDir(dir).filePath(QLatin1String(name) + QStringLiteral(".png")));
}

TEST(MainWindowSession, DemoDiscInEveryView)
{
    if (!QFileInfo::exists(kDemoDisc))
        GTEST_SKIP() << "no demo disc at " << qPrintable(kDemoDisc);
    MainWindowRig rig(kDemoDisc, 0);
    TVadrelMainForm &form = *rig.form;
    form.show();
    ASSERT_TRUE(rig.disc.Described);
    ASSERT_EQ(rig.disc.TrackCount(), 4);
    EXPECT_EQ(rig.child(QStringLiteral("CDImg"))->toolTip(), QStringLiteral("CD drive D: pure audio CD"));

    // Full view: play with the mouse, skip with N, pause with U.
    QTest::mouseClick(rig.navButton(NavigationPlay), Qt::LeftButton);
    rig.run(3000);
    EXPECT_EQ(rig.mode(), int(CdMode::Playing));
    EXPECT_TRUE(rig.navLampLit(NavigationPlay));
    EXPECT_EQ(rig.engine->Display.Track, 1);
    EXPECT_EQ(rig.engine->Display.TrackCount, 4);
    picture(rig, "full");
    QTest::keyClick(&form, Qt::Key_N);
    rig.run(1000);
    EXPECT_EQ(rig.track(), 2);
    EXPECT_EQ(rig.panelText(TTitlePanel::TrackTitle), rig.disc.Tracks(1).Name);
    QTest::keyClick(&form, Qt::Key_U);
    rig.tick();
    EXPECT_EQ(rig.transportLamps(), tlPlay | tlPause);

    // Brief view: resume, hold Forward with the mouse.
    form.SetViewMode(vfBrief, true);
    QTest::keyClick(&form, Qt::Key_P);
    rig.run(1000);
    const int before = rig.seconds();
    QTest::mousePress(rig.navButton(NavigationForward), Qt::LeftButton);
    for (int i = 0; i < 3; ++i)
        rig.engine->SeekTick();
    QTest::mouseRelease(rig.navButton(NavigationForward), Qt::LeftButton);
    EXPECT_GE(rig.seconds(), before + 6);
    picture(rig, "brief");

    // Mini view: previous, stop.
    form.SetViewMode(vfMini, true);
    rig.run(4000);
    QTest::mouseClick(rig.navButton(NavigationPrevious), Qt::LeftButton);
    rig.tick();
    EXPECT_EQ(rig.track(), 2);
    EXPECT_EQ(rig.caption(), rig.disc.Artist + QStringLiteral(" - ") + rig.disc.Tracks(1).Name);
    picture(rig, "mini");
    QTest::mouseClick(rig.navButton(NavigationStop), Qt::LeftButton);
    rig.tick();
    EXPECT_EQ(rig.transportLamps(), tlStop);

    // Tray mode: the transport runs without the window; a later launch brings it back.
    form.SetViewMode(Settings.ViewFlags | vfTray, true);
    EXPECT_FALSE(form.isVisible());
    form.NavigateCommand(NavigationPlay);
    rig.run(1000);
    EXPECT_EQ(rig.mode(), int(CdMode::Playing));
    form.RemoteCommand(RemoteCommandBringForward, 0);
    EXPECT_TRUE(form.isVisible());
    EXPECT_EQ(mainViewOf(Settings.ViewFlags), TMainView::Mini);
    form.SetViewMode(0, true);
    rig.run(1000);
    picture(rig, "full_again");
}

} // namespace
