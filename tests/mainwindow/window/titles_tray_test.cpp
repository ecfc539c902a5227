// What the desktop sees of the main window: its window title (taskbar, window list, task
// switcher), tray mode with and without a notification area, the tray tip, where the window opens,
// and moving it without the display server's help.
#include <gtest/gtest.h>

#include <QApplication>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QScreen>
#include <QSystemTrayIcon>
#include <QTest>
#include <QWindow>

#include "core/cd_operations.h"
#include "main_window_rig.h"
#include "mainwindow/banner_menu.h"
#include "mainwindow/main_commands.h"
#include "settings/settings_record.h"
#include "toolkit/caption_button.h"

namespace {

const QList<ImageTrack> kTracks = silentTracks({ 30, 40, 50 });

QString discTitle(const MainWindowRig &rig)
{
    return rig.panelText(TTitlePanel::DiscTitle);
}

QRect workArea()
{
    return QGuiApplication::primaryScreen()->availableGeometry();
}

bool mapped(const QWidget &w)
{
    return w.isVisible() || (w.windowHandle() && w.windowHandle()->isVisible());
}

void sendMouse(QWidget *w, QEvent::Type type, QPoint global, Qt::MouseButton button, Qt::MouseButtons held)
{
    QMouseEvent e(type, QPointF(w->mapFromGlobal(global)), QPointF(global), button, held, Qt::NoModifier);
    QApplication::sendEvent(w, &e);
}

} // namespace

TEST(MainWindowTitle, FollowsCaptionMinimisedTitleAndTrayTip)
{
    MainWindowRig rig(kTracks);
    TVadrelMainForm &form = *rig.form;
    form.show();
    rig.tick();
    EXPECT_EQ(rig.caption(), QStringLiteral("Vadrel Studio - [Test Artist] - Stopped"));
    EXPECT_EQ(form.windowTitle(), rig.caption()) << "full view";

    form.SetViewMode(vfMini, false);
    EXPECT_EQ(rig.caption(), QStringLiteral("Test Artist - Track 1"));
    EXPECT_EQ(form.windowTitle(), rig.caption()) << "mini view";
    form.SetViewMode(0, false);

    form.NavigateCommand(NavigationPlay);
    rig.run(5000);
    form.showMinimized();
    ASSERT_TRUE(Settings.Minimized);
    EXPECT_EQ(form.windowTitle(), QStringLiteral("CD : [1] 0:%1").arg(rig.seconds(), 2, 10, QLatin1Char('0')))
        << "minimised";
    rig.tick();
    EXPECT_EQ(form.windowTitle(), QStringLiteral("CD : [1] 0:%1").arg(rig.seconds(), 2, 10, QLatin1Char('0')))
        << "minimised, a tick later";
    form.showNormal();
    EXPECT_EQ(form.windowTitle(), QStringLiteral("Vadrel Studio - [Test Artist] - Playing")) << "restored";

    form.SetViewMode(vfTray, false);
    rig.tick();
    EXPECT_FALSE(form.isVisible());
    EXPECT_TRUE(form.windowTitle().startsWith(QStringLiteral("Vadrel: Test Artist - Track 1 [1]")))
        << qPrintable(form.windowTitle());
    EXPECT_EQ(form.windowTitle(), rig.child<QSystemTrayIcon>()->toolTip()) << "in the tray";
    form.RemoteCommand(RemoteCommandBringForward, 0);
    EXPECT_EQ(form.windowTitle(), rig.caption()) << "back from the tray";
}

// The tray tip says there is no disc once the disc has gone (it kept the last track before).
TEST(MainWindowTitle, TrayTipIsResetWhenTheDiscLeaves)
{
    MainWindowRig rig(kTracks);
    TVadrelMainForm &form = *rig.form;
    form.SetViewMode(vfTray, false);
    rig.tick();
    ASSERT_TRUE(rig.child<QSystemTrayIcon>()->toolTip().startsWith(QStringLiteral("Vadrel: Test Artist")));
    form.NavigateCommand(NavigationEjectClose);
    rig.tick();
    ASSERT_FALSE(rig.disc.Described);
    EXPECT_EQ(rig.child<QSystemTrayIcon>()->toolTip(), QStringLiteral("Vadrel Studio - No Disc"));
    EXPECT_EQ(form.windowTitle(), QStringLiteral("Vadrel Studio - No Disc"));
}

// Every way into tray mode keeps the window when the desktop has no notification area.
TEST(MainWindowTray, RefusedWithoutANotificationArea)
{
    struct Case
    {
        const char *name;
        std::function<void(MainWindowRig &)> enter;
    };
    const Case cases[] = {
        { "tray caption button",
            [](MainWindowRig &r) {
                QTest::mouseClick(r.child<TCaptionButton>(QStringLiteral("CaptionButton0")), Qt::LeftButton);
            } },
        { "system menu item", [](MainWindowRig &r) { r.systemMenuItem(4)->trigger(); } },
        { "minimise to tray on play",
            [](MainWindowRig &r) {
                Settings.MinimizeOnPlay = true;
                Settings.MinimizeToTray = true;
                r.form->NavigateCommand(NavigationPlay);
            } },
    };
    for (const Case &c : cases) {
        MainWindowRig rig(kTracks, 0, false);
        TVadrelMainForm &form = *rig.form;
        form.show();
        c.enter(rig);
        EXPECT_TRUE(form.isVisible()) << c.name;
        EXPECT_FALSE(Settings.ViewFlags & vfTray) << c.name;
        EXPECT_FALSE(rig.child<QSystemTrayIcon>()->isVisible()) << c.name;
        EXPECT_EQ(discTitle(rig), TVadrelMainForm::NoNotificationAreaText()) << c.name;
        EXPECT_EQ(form.windowTitle(), rig.caption()) << c.name;
        EXPECT_TRUE(form.TrayModeWanted()) << c.name;
        EXPECT_TRUE(rig.notificationArea.watched()) << c.name;
    }
}

// The window comes back when the notification area goes away (a panel that restarts), and goes
// to the tray again when it returns, unless the user changed the view meanwhile.
TEST(MainWindowTray, FollowsTheNotificationAreaComingAndGoing)
{
    MainWindowRig rig(kTracks);
    TVadrelMainForm &form = *rig.form;
    form.show();
    EXPECT_FALSE(rig.notificationArea.watched()) << "no need to look while in the window";
    form.SetViewMode(vfTray, true);
    ASSERT_FALSE(form.isVisible());
    EXPECT_TRUE(rig.notificationArea.watched());

    rig.notificationArea.setAvailable(false);
    EXPECT_TRUE(form.isVisible());
    EXPECT_FALSE(Settings.ViewFlags & vfTray);
    EXPECT_EQ(discTitle(rig), TVadrelMainForm::NoNotificationAreaText());

    rig.notificationArea.setAvailable(true);
    EXPECT_FALSE(form.isVisible());
    EXPECT_TRUE(Settings.ViewFlags & vfTray);

    rig.notificationArea.setAvailable(false);
    ASSERT_TRUE(form.isVisible());
    form.SetViewMode(vfBrief, true);
    EXPECT_FALSE(form.TrayModeWanted());
    EXPECT_FALSE(rig.notificationArea.watched());
    rig.notificationArea.setAvailable(true);
    EXPECT_TRUE(form.isVisible()) << "the user chose a view of the window";

    // A later launch brings the window forward: it stays, whatever the area does.
    form.SetViewMode(vfTray, true);
    rig.notificationArea.setAvailable(false);
    ASSERT_TRUE(form.TrayModeWanted());
    form.RemoteCommand(RemoteCommandBringForward, 0);
    rig.notificationArea.setAvailable(true);
    EXPECT_TRUE(form.isVisible()) << "brought forward by a later launch";
}

// A run that ended in tray mode and minimised: with a notification area only the tray icon shows;
// without one the window starts minimised and says why it is there.
TEST(MainWindowTray, StartWithTrayModeAndMinimized)
{
    for (const bool area : { true, false }) {
        MainWindowRig rig(kTracks, vfTray, area, [](TSettings &s) { s.Minimized = true; });
        TVadrelMainForm &form = *rig.form;
        form.ShowAtStart();
        const char *name = area ? "with a notification area" : "without a notification area";
        if (area) {
            EXPECT_FALSE(mapped(form)) << name;
            EXPECT_TRUE(Settings.ViewFlags & vfTray) << name;
            EXPECT_FALSE(form.isMinimized()) << name;
            form.RemoteCommand(RemoteCommandBringForward, 0);
            EXPECT_TRUE(form.isVisible()) << name << ", leaving the tray";
            EXPECT_FALSE(form.isMinimized()) << name << ", leaving the tray";
        } else {
            EXPECT_TRUE(form.isVisible()) << name;
            EXPECT_TRUE(form.isMinimized()) << name;
            EXPECT_FALSE(Settings.ViewFlags & vfTray) << name;
            EXPECT_EQ(form.windowTitle(), QStringLiteral("CD : [1] 0:00")) << name;
            EXPECT_EQ(discTitle(rig), TVadrelMainForm::NoNotificationAreaText()) << name;
        }
    }
}

// The window lies wholly on the screen wherever the program puts it.
TEST(MainWindowPlace, StaysOnTheScreen)
{
    struct Case
    {
        const char *name;
        uint8_t startFlags;
        TIntPair fullPos;
        TIntPair compactPos;
        uint8_t newFlags; // the view the window changes to after the start
    };
    const Case cases[] = {
        { "faders appear at the saved place 0, 0", 0, { 0, 0 }, { 0, 0 }, vfVolume },
        { "start with the faders far off every screen", vfVolume, { -2000, 4000 }, { 0, 0 }, vfVolume },
        { "start beyond the right and bottom edges", 0, { 5000, 5000 }, { 0, 0 }, 0 },
        { "brief view at a place off the screen", 0, { 10, 10 }, { -900, 3000 }, vfBrief },
        { "back from the tray to a place off the screen", vfTray, { 3000, -3000 }, { 0, 0 }, 0 },
    };
    const QRect work = workArea();
    for (const Case &c : cases) {
        MainWindowRig rig(kTracks, c.startFlags, true, [&](TSettings &s) {
            s.FullWindowPos = c.fullPos;
            s.CompactWindowPos = c.compactPos;
        });
        TVadrelMainForm &form = *rig.form;
        form.ShowAtStart();
        form.SetViewMode(c.newFlags, true);
        EXPECT_TRUE(work.contains(form.frameGeometry()))
            << c.name << ": " << form.x() << "," << form.y() << " " << form.width() << "x" << form.height();
    }
}

// Where the display server cannot move the window (no window manager; the test platform has none
// either), dragging the title bar and the system menu's Move move it by hand.
TEST(MainWindowMove, ByHandWithoutTheDisplayServer)
{
    MainWindowRig rig(kTracks);
    TVadrelMainForm &form = *rig.form;
    form.show();
    form.move(100, 120);
    QWidget *titleBar = form.findChild<QWidget *>(QStringLiteral("TitleBar"));
    ASSERT_NE(titleBar, nullptr);

    const QPoint grab = titleBar->mapToGlobal(QPoint(200, 8));
    sendMouse(titleBar, QEvent::MouseButtonPress, grab, Qt::LeftButton, Qt::LeftButton);
    sendMouse(titleBar, QEvent::MouseMove, grab + QPoint(30, 40), Qt::NoButton, Qt::LeftButton);
    sendMouse(titleBar, QEvent::MouseButtonRelease, grab + QPoint(30, 40), Qt::LeftButton, Qt::NoButton);
    EXPECT_EQ(form.pos(), QPoint(130, 160)) << "title bar drag";
    sendMouse(titleBar, QEvent::MouseMove, grab + QPoint(60, 60), Qt::NoButton, Qt::NoButton);
    EXPECT_EQ(form.pos(), QPoint(130, 160)) << "after the release";

    // Move: the window follows the mouse until a click puts it down; Esc puts it back.
    QCursor::setPos(form.mapToGlobal(QPoint(50, 10)));
    const QPoint start = QCursor::pos();
    rig.systemMenuItem(2)->trigger();
    sendMouse(&form, QEvent::MouseMove, start + QPoint(-20, 15), Qt::NoButton, Qt::NoButton);
    EXPECT_EQ(form.pos(), QPoint(110, 175)) << "menu Move follows the mouse";
    sendMouse(&form, QEvent::MouseButtonPress, start + QPoint(-20, 15), Qt::LeftButton, Qt::LeftButton);
    sendMouse(&form, QEvent::MouseMove, start + QPoint(100, 100), Qt::NoButton, Qt::NoButton);
    EXPECT_EQ(form.pos(), QPoint(110, 175)) << "put down by the click";

    QCursor::setPos(form.mapToGlobal(QPoint(50, 10)));
    rig.systemMenuItem(2)->trigger();
    sendMouse(&form, QEvent::MouseMove, QCursor::pos() + QPoint(40, 40), Qt::NoButton, Qt::NoButton);
    EXPECT_NE(form.pos(), QPoint(110, 175));
    QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QApplication::sendEvent(&form, &esc);
    EXPECT_EQ(form.pos(), QPoint(110, 175)) << "Esc puts it back";
}
