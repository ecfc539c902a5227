// The transaction window: runs of jobs and how they end, the hidden window, placement, folding,
// and moving and sizing by its own surface.
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QLabel>
#include <QMouseEvent>
#include <QScreen>
#include <QTest>
#include <QTreeWidget>

#include "cddb/cddb_client.h"
#include "cddb/widgets/cddb_form_geometry.h"
#include "cddb/widgets/globe_animation.h"
#include "cddb_window_fixture.h"
#include "core/audio_cd.h"
#include "database/entry_store.h"
#include "settings/settings_record.h"
#include "toolkit/apply_colors.h"
#include "toolkit/caption_button.h"
#include "toolkit/window_helpers.h"

namespace {

using TCDDBFormTest = CDDBWindowTest;

QRect primaryScreen()
{
    return QGuiApplication::primaryScreen()->geometry();
}

// The screen without panels and taskbars. Snapping is measured against this area, while default
// placement uses the full screen.
QRect workArea()
{
    return QGuiApplication::primaryScreen()->availableGeometry();
}

// Presses at `local`, then moves the cursor by `delta` (global) and releases there.
void drag(QWidget *w, QPoint local, QPoint delta, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    // The cursor is tracked in global coordinates, because the window may move or change size
    // under it during the drag.
    const QPoint global = w->mapToGlobal(local);
    QMouseEvent press(
        QEvent::MouseButtonPress, QPointF(local), QPointF(global), Qt::LeftButton, Qt::LeftButton, modifiers);
    QApplication::sendEvent(w, &press);
    const QPoint to = global + delta;
    // Local positions are mapped afresh for the move and again for the release, since handling the
    // previous event may have shifted the window. A move reports no button of its own, just the
    // left one held down.
    QMouseEvent move(
        QEvent::MouseMove, QPointF(w->mapFromGlobal(to)), QPointF(to), Qt::NoButton, Qt::LeftButton, modifiers);
    QApplication::sendEvent(w, &move);
    QMouseEvent release(QEvent::MouseButtonRelease, QPointF(w->mapFromGlobal(to)), QPointF(to), Qt::LeftButton,
        Qt::NoButton, modifiers);
    // sendEvent returns after the event has been handled, so callers can check the geometry
    // straight after the drag.
    QApplication::sendEvent(w, &release);
}

TEST_F(TCDDBFormTest, TwoDownloadsSucceedAndTheWindowClosesItselfASecondLater)
{
    // Replies are scripted before the jobs start, in job order: the second set belongs to the
    // second download.
    scriptDownload();
    scriptDownload("Second Artist", "Second Title");
    download(QStringLiteral("2C4F1"));
    ASSERT_NE(CDDBForm, nullptr);
    // Follows the window itself, so the test can tell deletion apart from the global pointer being
    // cleared.
    QPointer<TCDDBForm> form = CDDBForm;
    EXPECT_TRUE(form->isVisible());
    EXPECT_EQ(form->windowTitle(), QStringLiteral("CDDB Transaction"));
    EXPECT_TRUE(form->windowFlags() & Qt::FramelessWindowHint);
    EXPECT_TRUE(form->windowFlags() & Qt::WindowStaysOnTopHint);
    // The first job is already under way when download() returns.
    EXPECT_EQ(rowText(0, 1), QStringLiteral("Performing..."));
    EXPECT_TRUE(form->AnimationTimer->isActive());
    download(QStringLiteral("3A7E2"));
    EXPECT_EQ(CDDBForm, form) << "the second job goes to the same window";
    EXPECT_EQ(rowText(1, 0), QStringLiteral("2.  CD Downloading"));
    EXPECT_EQ(rowText(1, 1), QString()) << "the second job waits its turn";

    QElapsedTimer sinceFinished;
    // Starts the clock at the signal that ends the run, so the delay before closing is measured
    // from there and not from when the wait notices it.
    QObject::connect(form->Transaction(), &CDDBTransaction::allJobsFinished, [&](bool) { sinceFinished.start(); });
    ASSERT_TRUE(waitUntil([&] { return sinceFinished.isValid(); }, 10000));
    ASSERT_TRUE(form);
    EXPECT_EQ(statusText(), QStringLiteral("All jobs finished OK"));
    for (int row = 0; row < 2; ++row) {
        EXPECT_EQ(rowText(row, 1), QStringLiteral("Success")) << row;
        EXPECT_EQ(form->Transaction()->row(row).image, CDDBTransaction::ImageSucceeded) << row;
        EXPECT_EQ(form->Transaction()->row(row).stateImage, -1) << row;
    }
    EXPECT_EQ(rowText(0, 0), QStringLiteral("1.  CD Downloading"));
    EXPECT_FALSE(form->AnimationTimer->isActive());
    EXPECT_EQ(form->AnimFrame(), 0);
    // Read while the window still exists; the closing window must store this position in the
    // settings.
    const QPoint place = form->pos();

    ASSERT_TRUE(waitForWindowGone());
    // The limit is 950 and not 1000 ms to allow for timers that fire slightly early.
    EXPECT_GE(sinceFinished.elapsed(), 950) << "the window stays a second after the last result";
    EXPECT_FALSE(CDDBTransactionsActive(*client));
    EXPECT_EQ(Settings.CDDBWindowPos.X, place.x());
    EXPECT_EQ(Settings.CDDBWindowPos.Y, place.y());
    TAudioCD second;
    second.DiscKey = QStringLiteral("3A7E2");
    // Looks the entry up by the second job's key, which shows that its download reached the store
    // under the right disc.
    ASSERT_TRUE(store.ReadEntry(second));
    EXPECT_EQ(second.Artist, QStringLiteral("Second Artist"));
}

TEST_F(TCDDBFormTest, AFailedFirstJobKeepsTheWindowOpenAfterTheSecondSucceeds)
{
    server.enqueue("202 No match for disc ID 0e02c302.\r\n");
    scriptDownload();
    download(QStringLiteral("2C4F1"));
    download(QStringLiteral("3A7E2"));
    ASSERT_TRUE(waitForRun());
    QPointer<TCDDBForm> form = CDDBForm;
    EXPECT_EQ(rowText(0, 1), QStringLiteral("Failed (CDDB error 202): No match for disc ID 0e02c302."));
    EXPECT_EQ(form->Transaction()->row(0).image, CDDBTransaction::ImageFailed);
    EXPECT_EQ(rowText(1, 1), QStringLiteral("Success"));
    EXPECT_EQ(statusText(), QStringLiteral("CDDB transaction error(s) !"));
    // The failed job stops after its query, one request; the successful one sends a query and a
    // read, two more.
    EXPECT_EQ(server.requests().size(), 3);

    // A job added to the idle window runs at once; the window still does not close itself.
    scriptDownload();
    download(QStringLiteral("4B8F3"));
    ASSERT_TRUE(waitForRun());
    EXPECT_EQ(rowText(2, 1), QStringLiteral("Success"));
    // The condition is never true, so this is a plain pause of 1300 ms, longer than the one second
    // after which a successful run closes the window.
    waitUntil([] { return false; }, 1300);
    ASSERT_TRUE(form);
    // The earlier failure still decides the final status, although the job added last succeeded.
    EXPECT_EQ(statusText(), QStringLiteral("CDDB transaction error(s) !"));

    QTest::mouseClick(form->AbortButton, Qt::LeftButton);
    // The global pointer is cleared within the click, while the object itself may go a little
    // later, hence the wait below.
    EXPECT_EQ(CDDBForm, nullptr);
    EXPECT_TRUE(waitUntil([&] { return !form; }));
}

TEST_F(TCDDBFormTest, WithShowCDDBStatusOffTheWindowWorksHidden)
{
    // Set before the first download, because that call creates the window.
    Settings.ShowCDDBStatus = false;
    server.enqueue("202 No match for disc ID 0e02c302.\r\n");
    download();
    ASSERT_TRUE(waitForRun());
    QPointer<TCDDBForm> form = CDDBForm;
    ASSERT_TRUE(form);
    EXPECT_FALSE(form->isVisible());
    // Being active depends on the window's existence, not on its being visible.
    EXPECT_TRUE(CDDBTransactionsActive(*client));

    waitUntil([] { return false; }, 1300);
    ASSERT_TRUE(form) << "after a failure it stays alive";
    server.enqueue("202 No match for disc ID 0e02c302.\r\n");
    download(QStringLiteral("3A7E2"));
    EXPECT_EQ(CDDBForm, form.data()) << "later jobs are collected by the same window";
    ASSERT_TRUE(waitForRun());
    EXPECT_EQ(rowText(1, 0), QStringLiteral("2.  CD Downloading"));
    EXPECT_FALSE(form->isVisible());

    // A hidden window offers no button to click, so after a failure it is ended through this call.
    AbortCDDBTransactions(*client);
    ASSERT_TRUE(waitForWindowGone());
    EXPECT_FALSE(CDDBTransactionsActive(*client));
}

TEST_F(TCDDBFormTest, ClosingDuringARequestEndsAllWork)
{
    // The server takes the request but holds back the reply, which keeps the job in the middle of
    // its request while the window is closed.
    server.script({ {}, ScriptedReply::Stall });
    download();
    // Closing must wait until the request has arrived, or the test would abort a job that had not
    // yet reached the network.
    ASSERT_TRUE(waitUntil([this] { return server.requests().size() == 1; }));
    QPointer<TCDDBForm> form = CDDBForm;
    QPointer<CDDBTransaction> run = form->Transaction();
    QTest::mouseClick(form->AbortButton, Qt::LeftButton);
    EXPECT_EQ(CDDBForm, nullptr);
    // The window and its transaction must both be deleted; a surviving transaction could go on
    // working without a window.
    ASSERT_TRUE(waitUntil([&] { return !form && !run; }));
    TAudioCD lost;
    lost.DiscKey = QStringLiteral("2C4F1");
    EXPECT_FALSE(store.ReadEntry(lost)) << "the job was lost silently";
    // Still the one stalled request: closing sent nothing more.
    EXPECT_EQ(server.requests().size(), 1);

    // The next job gets a fresh window: numbering, state and protocol level start again.
    scriptDownload();
    download();
    ASSERT_NE(CDDBForm, nullptr);
    EXPECT_NE(CDDBForm, form.data());
    EXPECT_EQ(rowText(0, 0), QStringLiteral("1.  CD Downloading"));
    EXPECT_EQ(CDDBForm->Transaction()->protocolLevel(), 4);
    ASSERT_TRUE(waitForWindowGone());
}

TEST_F(TCDDBFormTest, PlacementFromTheSettings)
{
    const QRect screen = primaryScreen();
    struct Case
    {
        const char *name;
        TIntPair stored;
        int storedWidth;
        QPoint expected;
        int width;
    };
    // Without a usable position the window goes to the top right corner. QRect::right() is one
    // less than the true edge, hence the + 1: on a screen from 0 to 1919 a width of 260 gives x =
    // 1660. A stored width of 150 is raised to 200.
    const QList<Case> cases = {
        { "never placed", { -1000, 0 }, 260, QPoint(screen.right() + 1 - 260, screen.top()), 260 },
        { "stored place", { 100, 50 }, 300, QPoint(100, 50), 300 },
        { "below the minimum width", { 100, 50 }, 150, QPoint(100, 50), 200 },
        { "on no screen", { screen.right() + 5000, 40 }, 260, QPoint(screen.right() + 1 - 260, screen.top()), 260 },
    };
    for (const Case &c : cases) {
        Settings.CDDBWindowPos = c.stored;
        Settings.CDDBWindowWidth = c.storedWidth;
        // Created on the heap because closing the window also schedules its deletion.
        auto *form = new TCDDBForm(*client);
        EXPECT_EQ(form->pos(), c.expected) << c.name;
        EXPECT_EQ(form->width(), c.width) << c.name;
        EXPECT_EQ(form->height(), TCDDBForm::kFoldedHeight) << c.name;
        EXPECT_FALSE(form->isVisible()) << c.name << ": shown only when a job arrives";
        // Moves and widens the window, so the values saved on closing cannot be mistaken for the
        // ones it was loaded with.
        form->move(form->pos() + QPoint(7, 9));
        form->resize(form->width() + 11, form->height());
        const QPoint moved = form->pos();
        const int width = form->width();
        form->close();
        EXPECT_EQ(CDDBForm, nullptr);
        EXPECT_EQ(Settings.CDDBWindowPos, (TIntPair { moved.x(), moved.y() })) << c.name;
        EXPECT_EQ(Settings.CDDBWindowWidth, width) << c.name;
        // Deferred deletions normally wait for the event loop. Sending them here removes the
        // closed window before the next case creates its own.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

TEST_F(TCDDBFormTest, TheListFoldsAway)
{
    TCDDBForm form(*client);
    form.show();
    EXPECT_FALSE(form.ListShown()) << "the window starts folded";
    EXPECT_FALSE(form.LV->isVisible());
    EXPECT_EQ(form.height(), 25);
    // Both panels follow the window width. At 260 the status panel covers x from 22 up to 200 and
    // the buttons run from 202 up to 257, leaving a 3 pixel border.
    EXPECT_EQ(form.pnlStatus->geometry(), QRect(22, 3, form.width() - 82, 19));
    EXPECT_EQ(form.BtnPnl->geometry(), QRect(form.width() - 58, 3, 55, 19));
    EXPECT_EQ(form.ListButton->toolTip(), QStringLiteral("Show/Hide CDDB Jobs List"));
    EXPECT_EQ(form.AbortButton->toolTip(), QStringLiteral("Abort CDDB Transactions (Alt+F4)"));

    QTest::mouseClick(form.ListButton, Qt::LeftButton);
    EXPECT_TRUE(form.ListShown());
    EXPECT_TRUE(form.ListButton->PushedByOwner());
    EXPECT_TRUE(form.LV->isVisible());
    EXPECT_EQ(form.height(), 100);
    // The unfolded window gets a lower limit for its height, so sizing cannot squeeze the list
    // away.
    EXPECT_EQ(form.minimumHeight(), 67);
    // The list fills what is left below y = 23 with a border of 3: 100 - 23 - 3 = 74.
    EXPECT_EQ(form.LV->geometry(), QRect(3, 23, form.width() - 6, 74));
    const QStringList headers = { form.LV->headerItem()->text(0), form.LV->headerItem()->text(1) };
    EXPECT_EQ(headers, (QStringList { QStringLiteral("Job"), QStringLiteral("Result") }));
    EXPECT_EQ(form.LV->columnWidth(0), 139);

    QTest::mouseClick(form.ListButton, Qt::LeftButton);
    EXPECT_FALSE(form.ListShown());
    EXPECT_EQ(form.height(), 25);
    // The limit has to be lifted on folding, since a minimum of 67 would not let the window return
    // to 25.
    EXPECT_EQ(form.minimumHeight(), 0);
}

TEST_F(TCDDBFormTest, TheGlobeTurnsAndTakesTheDisplayColours)
{
    TCDDBForm form(*client);
    ASSERT_EQ(GlobeFrameCount(), 22);
    // Calls the timer handler directly, so the frame count does not depend on real time. Frames
    // run from 0 to 21, and 21 ticks reach the last one.
    for (int tick = 1; tick <= 21; ++tick)
        form.AnimationTimerTimer();
    EXPECT_EQ(form.AnimFrame(), 21);
    // QImage comparison also looks at the pixel format, so the frame is converted to the pixmap's
    // format first.
    EXPECT_EQ(form.AnimationImg->pixmap().toImage(),
        GlobeFrame(21).convertToFormat(form.AnimationImg->pixmap().toImage().format()));
    form.AnimationTimerTimer();
    EXPECT_EQ(form.AnimFrame(), 0) << "the frame wraps after the last one";
    EXPECT_EQ(form.AnimationTimer->interval(), 100);

    // Colours are stored with red in the lowest byte: 0x00102030 is red 0x30, green 0x20, blue
    // 0x10.
    Settings.DisplayBackgroundColor = 0x00102030;
    Settings.ActiveElementColor = 0x0000C0FF;
    // The window already exists at this point, so the new colours must reach open windows too.
    ApplyColors();
    EXPECT_EQ(form.pnlStatus->palette().color(QPalette::Window), QColor(0x30, 0x20, 0x10));
    EXPECT_EQ(form.pnlStatus->palette().color(QPalette::WindowText), QColor(0xFF, 0xC0, 0x00));
    EXPECT_EQ(form.LV->palette().color(QPalette::Base), QColor(0x30, 0x20, 0x10));
    // The globe is drawn in the new colours: its unlit background is the display background.
    EXPECT_EQ(GlobeFrame(0).pixelColor(0, 0), QColor(0x30, 0x20, 0x10));
}

TEST(TCDDBFormHitTest, EdgesCornersAndSurface)
{
    const QSize size(260, 100);
    struct Case
    {
        QPoint pos;
        bool listShown;
        Qt::Edges edges;
    };
    // On the right the sizing band is 3 pixels: 257 of 260 hits it and 256 does not. Folded, the
    // top and bottom do not count, so a corner such as (2, 1) gives just the left edge. The size
    // is the same in both states, so the flag decides and not the height.
    const QList<Case> cases = {
        { { 2, 12 }, false, Qt::LeftEdge },
        { { 258, 12 }, false, Qt::RightEdge },
        { { 2, 1 }, false, Qt::LeftEdge },
        { { 100, 1 }, false, {} },
        { { 100, 98 }, false, {} },
        { { 4, 12 }, false, {} },
        { { 256, 12 }, false, {} },
        { { 257, 12 }, false, Qt::RightEdge },
        { { 2, 2 }, true, Qt::LeftEdge | Qt::TopEdge },
        { { 258, 2 }, true, Qt::RightEdge | Qt::TopEdge },
        { { 2, 98 }, true, Qt::LeftEdge | Qt::BottomEdge },
        { { 258, 98 }, true, Qt::RightEdge | Qt::BottomEdge },
        { { 100, 2 }, true, Qt::TopEdge },
        { { 100, 98 }, true, Qt::BottomEdge },
        { { 2, 50 }, true, Qt::LeftEdge },
        { { 100, 50 }, true, {} },
        { { 100, 96 }, true, {} },
    };
    for (const Case &c : cases)
        EXPECT_EQ(CDDBFormHitTest(c.pos, size, c.listShown), c.edges)
            << c.pos.x() << "," << c.pos.y() << (c.listShown ? " unfolded" : " folded");
}

TEST_F(TCDDBFormTest, DraggingTheSurfaceMovesAndSnaps)
{
    const QRect work = workArea();
    Settings.Snap = true;
    Settings.SnapPixels = 20;
    // Starts 200 pixels inside the work area, well beyond the snap distance of 20, so the first
    // drag shows plain movement.
    Settings.CDDBWindowPos = { work.left() + 200, work.top() + 200 };
    TCDDBForm form(*client);
    form.show();
    const QPoint grab(100, 12); // on the status line

    drag(&form, grab, QPoint(-30, 25));
    // The offset is the point where the window was grabbed; keeping it under the cursor is what
    // moves the window.
    EXPECT_EQ(form.DragOffset(), grab);
    EXPECT_EQ(form.pos(), QPoint(work.left() + 170, work.top() + 225));

    struct Case
    {
        const char *name;
        int left; // proposed left edge, relative to the work area
        Qt::KeyboardModifiers modifiers;
        bool snaps;
    };
    // The distance itself is excluded: a left edge 19 pixels away jumps to the border, one 20 away
    // stays. Shift turns snapping off for a drag, even at 5 pixels.
    const QList<Case> cases = {
        { "one pixel inside the distance", 19, Qt::NoModifier, true },
        { "at the distance", 20, Qt::NoModifier, false },
        { "with Shift held", 5, Qt::ShiftModifier, false },
    };
    for (const Case &c : cases) {
        const QPoint target(work.left() + c.left, work.top() + 200);
        // The movement is worked out from the current position, so a case does not depend on where
        // the previous one left the window.
        drag(&form, grab, target - form.pos(), c.modifiers);
        EXPECT_EQ(form.x(), c.snaps ? work.left() : target.x()) << c.name;
    }
    // The right edge wins over the left, the bottom over the top.
    const QPoint nearBottomRight(work.right() + 1 - form.width() - 10, work.bottom() + 1 - form.height() - 10);
    drag(&form, grab, nearBottomRight - form.pos());
    EXPECT_EQ(form.pos(), QPoint(work.right() + 1 - form.width(), work.bottom() + 1 - form.height()));

    // Changed while the window is open, so the setting has to be read during the drag. The same 5
    // pixels now stay as they are.
    Settings.Snap = false;
    drag(&form, grab, QPoint(work.left() + 5, work.top() + 200) - form.pos());
    EXPECT_EQ(form.pos(), QPoint(work.left() + 5, work.top() + 200));
}

TEST_F(TCDDBFormTest, SizingByTheEdges)
{
    Settings.CDDBWindowPos = { 100, 100 };
    Settings.CDDBWindowWidth = 260;
    TCDDBForm form(*client);
    form.show();

    // Folded, the left edge sizes the width; the bottom does not size the window.
    drag(&form, QPoint(1, 12), QPoint(-30, 0));
    // The right edge stays put: x goes from 100 to 70 while the width grows from 260 to 290, and
    // both end at 360.
    EXPECT_EQ(form.geometry(), QRect(70, 100, 290, 25));
    drag(&form, QPoint(100, 23), QPoint(0, 40));
    EXPECT_EQ(form.size(), QSize(290, 25)) << "the press moved the window instead";
    // Undoes the move made by the previous drag, so the next steps start from a known place.
    form.move(70, 100);

    drag(&form, QPoint(288, 12), QPoint(-200, 0));
    // 290 - 200 would be 90, so the width stops at its limit.
    EXPECT_EQ(form.width(), 200) << "the minimum width";

    // Unfolds the list to a height of 100, which makes (198, 98) the bottom right corner and lets
    // one drag change both sizes.
    form.ListButtonClick();
    drag(&form, QPoint(198, 98), QPoint(20, 30));
    EXPECT_EQ(form.size(), QSize(220, 130));
    // The list follows the new size: 220 - 6 = 214 wide and 130 - 23 - 3 = 104 high.
    EXPECT_EQ(form.LV->geometry(), QRect(3, 23, 214, 104));
    drag(&form, QPoint(100, 128), QPoint(0, -200));
    EXPECT_EQ(form.height(), 67) << "the minimum height of the unfolded window";
}

} // namespace
