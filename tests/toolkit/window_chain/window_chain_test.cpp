// The window chain: tool windows docked under a main window, undocked, snapped, recoloured,
// passing keys on, and closed in the chain's order.
#include <gtest/gtest.h>

#include <QApplication>
#include <QFile>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>

#include "core/message_dlg.h"
#include "settings/settings_record.h"
#include "settings/window_offsets.h"
#include "toolkit/apply_colors.h"
#include "toolkit/glyph_button.h"
#include "toolkit/prim_form.h"
#include "toolkit/window_chain.h"

namespace {

// A tool window with a docked client of the given height and one control.
class ToolWindow : public TPrimForm
{
public:
    // The height is that of the docked window; floating, the window is 4 pixels narrower and 2
    // lower. FinishCreation comes last, when the size is fixed and the control is in place. The
    // log may be null and belongs to the test.
    ToolWindow(int number, int height, std::vector<QString> *log = nullptr)
        : TPrimForm(number)
        , m_log(log)
    {
        setFixedSize(563, height);
        edit = new QLineEdit(this);
        edit->setGeometry(10, 10, 100, 20);
        FinishCreation();
    }
    // Counts the calls, so a test can tell one change of docking from several.
    void DockChanged() override { ++dockChanges; }
    void UpdateColors() override
    {
        // Logged before the inherited recolouring runs; the number in the entry tells the windows
        // apart.
        if (m_log)
            m_log->push_back(QStringLiteral("tool%1").arg(Number()));
        TPrimForm::UpdateColors();
    }
    QLineEdit *edit = nullptr;
    int dockChanges = 0;

private:
    std::vector<QString> *m_log;
};

struct Chain : ::testing::Test
{
    // Starts from the same state whatever ran before: known settings, default places (docked,
    // offset 0, 0) and a main window at (100, 100), 150 high. The main window has no frame, so its
    // position and height lead straight to the place of the first docked window.
    void SetUp() override
    {
        saved = Settings;
        Settings.Animation = false;
        Settings.Transition = false;
        Settings.ViewFlags = 0;
        Settings.Snap = true;
        Settings.SnapPixels = 20;
        for (auto &place : Settings.ToolWindows)
            place = TToolWindowPlace {};
        main = std::make_unique<QWidget>(nullptr, Qt::FramelessWindowHint);
        main->setGeometry(100, 100, 563, 150);
        main->show();
        WindowChain().SetMainWindow(main.get());
    }
    // Closes the tool windows first, while the main window is still known to the chain, and only
    // then detaches it.
    void TearDown() override
    {
        for (TPrimForm *w : WindowChain().ToolWindows())
            CloseToolWindow(w);
        // The chain outlives the fixture and must not keep a pointer to the main window, which is
        // destroyed after TearDown.
        WindowChain().SetMainWindow(nullptr);
        // The handlers capture local variables of the tests by reference. Those are gone by now,
        // so no handler may stay set for the next test.
        WindowChain().ForwardKey = nullptr;
        WindowChain().RemoteCommand = nullptr;
        WindowChain().OpenCloseToolWindow = nullptr;
        WindowChain().UpdateMainColors = nullptr;
        Settings = saved;
    }
    TSettings saved;
    std::unique_ptr<QWidget> main;
};

QRect workArea()
{
    // The part of the screen that windows may use, which can be smaller than the screen. Snapping
    // is measured against it, while the centred offsets use the full screen size.
    return QGuiApplication::primaryScreen()->availableGeometry();
}

} // namespace

TEST_F(Chain, DockUndockSnapAndCloseInOrder)
{
    // The test never deletes these windows; they leave through CloseToolWindow, here or in
    // TearDown.
    auto *first = new ToolWindow(1, 103);
    auto *second = new ToolWindow(2, 127);
    OpenToolWindow(first, true);
    OpenToolWindow(second, true);
    ASSERT_EQ(WindowChain().ToolWindows(), (QList<TPrimForm *> { first, second }));
    // A docked window stands 2 pixels below the one above it: 100 + 150 + 2 = 252, then 252 + 103
    // + 2 = 357.
    EXPECT_EQ(first->pos(), QPoint(100, 252));
    EXPECT_EQ(second->pos(), QPoint(100, 357));
    EXPECT_EQ(LastWindow(), second);
    EXPECT_EQ(LastDockedWindow(), second);

    // The stack follows the main window.
    main->move(120, 90);
    // 90 + 150 + 2 = 242; the second window keeps its distance of 105.
    EXPECT_EQ(first->pos(), QPoint(120, 242));
    EXPECT_EQ(second->pos(), QPoint(120, 347));

    // Undocking the first one: its dock button, the stack closes up, it stands centred (offset 0, 0).
    const QPoint editDocked = first->edit->pos();
    QTest::mouseClick(first->DockButton(), Qt::LeftButton, {}, QPoint(3, 3));
    EXPECT_FALSE(IsDocked(first));
    EXPECT_FALSE(Settings.ToolWindows[0].Docked);
    EXPECT_EQ(first->dockChanges, 1);
    EXPECT_EQ(first->DockButton()->GlyphName(), QStringLiteral("DOCKBTN"));
    // The floating form is 563 - 4 by 103 - 2, and the controls move 2 pixels left with it but not
    // up.
    EXPECT_EQ(first->size(), QSize(559, 101));
    EXPECT_EQ(first->edit->pos(), editDocked - QPoint(2, 0));
    // The second window takes over the place of the first, directly below the main window.
    EXPECT_EQ(second->pos(), QPoint(120, 242));
    EXPECT_EQ(LastDockedWindow(), second);
    const QSize screen = QGuiApplication::primaryScreen()->geometry().size();
    EXPECT_EQ(first->pos(), positionForOffset(screen, first->size(), 0, 0));

    // Dragging it near the work area's left and top edges snaps it; Shift keeps it where it is.
    const QRect work = workArea();
    // The grab point is (30, 5) inside the window, so a DragTo target less this offset is the
    // window's new corner.
    first->BeginDrag(first->pos() + QPoint(30, 5));
    // Asks for left + 19, which is within the 20 snap pixels; top + 35 is too far from the upper
    // edge to snap.
    first->DragTo(QPoint(work.left() + 19 + 30, work.top() + 40), false);
    EXPECT_EQ(first->pos(), QPoint(work.left(), work.top() + 35));
    // At exactly 20 pixels the window no longer snaps.
    first->DragTo(QPoint(work.left() + 20 + 30, work.top() + 40), false);
    EXPECT_EQ(first->pos(), QPoint(work.left() + 20, work.top() + 35));
    // Left + 5 and top + 2 would both snap; the true argument stands for the held Shift key.
    first->DragTo(QPoint(work.left() + 5 + 30, work.top() + 7), true);
    EXPECT_EQ(first->pos(), QPoint(work.left() + 5, work.top() + 2));
    Settings.Snap = false;
    // The same target without Shift: now the setting alone keeps the window from snapping.
    first->DragTo(QPoint(work.left() + 5 + 30, work.top() + 7), false);
    EXPECT_EQ(first->pos(), QPoint(work.left() + 5, work.top() + 2));
    Settings.Snap = true;

    // Docking it again stores where it floated; the stack follows the chain's order again.
    const QPoint floating = first->pos();
    SetDocked(first, true);
    // The place is stored as an offset from the centred position, worked out with the floating
    // size and not the docked one the window has by now.
    EXPECT_EQ(QPoint(Settings.ToolWindows[0].OffsetX, Settings.ToolWindows[0].OffsetY),
        centredOffset(screen, QRect(floating, QSize(559, 101))));
    EXPECT_EQ(first->size(), QSize(563, 103));
    EXPECT_EQ(first->edit->pos(), editDocked);
    EXPECT_EQ(first->pos(), QPoint(120, 242));
    // Docked again, the first window is back above the second, because undocking did not change
    // its place in the chain.
    EXPECT_EQ(second->pos(), QPoint(120, 242 + 103 + 2));

    // Undocking once more returns it to its last floating place.
    SetDocked(first, false);
    EXPECT_EQ(first->pos(), floating);

    // Closing in the chain's order; the floating one stores its place when it goes.
    SetDocked(first, true);
    SetDocked(first, false);
    // Moved without a drag or a docking change, so only the closing can store this place.
    first->move(floating + QPoint(7, 3));
    CloseToolWindow(first);
    EXPECT_EQ(WindowChain().ToolWindows(), (QList<TPrimForm *> { second }));
    EXPECT_EQ(QPoint(Settings.ToolWindows[0].OffsetX, Settings.ToolWindows[0].OffsetY),
        centredOffset(screen, QRect(floating + QPoint(7, 3), QSize(559, 101))));
    EXPECT_EQ(second->pos(), QPoint(120, 242));
    CloseToolWindow(second);
    EXPECT_TRUE(WindowChain().ToolWindows().isEmpty());
    // With the chain empty, both functions fall back to the main window.
    EXPECT_EQ(LastWindow(), main.get());
    EXPECT_EQ(LastDockedWindow(), main.get());
}

TEST_F(Chain, FadersShiftAndCompactViewsFreezeTheStack)
{
    Settings.ViewFlags = vfVolume;
    auto *w = new ToolWindow(3, 90);
    OpenToolWindow(w, true);
    // This view flag shifts the stack 32 pixels to the right: 100 + 32 = 132.
    EXPECT_EQ(w->pos(), QPoint(132, 252));
    Settings.ViewFlags = vfBrief;
    // In this view the docked window stays behind when the main window moves.
    main->move(300, 300);
    EXPECT_EQ(w->pos(), QPoint(132, 252));
    Settings.ViewFlags = 0;
    // The flags would allow the layout again, but a lock that is not 0 still turns LayoutDocked
    // into a call without effect.
    WindowChain().LayoutLock = 1;
    LayoutDocked(false);
    EXPECT_EQ(w->pos(), QPoint(132, 252));
    WindowChain().LayoutLock = 0;
    LayoutDocked(false);
    // The layout catches up with the move made earlier: 300 + 150 + 2 = 452, and no shift to the
    // right since the flags are 0.
    EXPECT_EQ(w->pos(), QPoint(300, 452));
}

TEST_F(Chain, FloatingWindowOpensAtItsOffset)
{
    // The places are indexed by window number less one, so entry 3 belongs to window 4. It must be
    // set before the window opens.
    Settings.ToolWindows[3] = { 40, -20, false };
    auto *w = new ToolWindow(4, 120);
    OpenToolWindow(w, true);
    const QSize screen = QGuiApplication::primaryScreen()->geometry().size();
    EXPECT_EQ(w->size(), QSize(559, 118));
    // The offset is applied to the floating size, 559 by 118, not to the size the window was made
    // with.
    EXPECT_EQ(w->pos(), positionForOffset(screen, w->size(), 40, -20));
    EXPECT_EQ(w->DockButton()->GlyphName(), QStringLiteral("DOCKBTN"));
}

// The title that window lists, the window manager and accessibility tools read: the window's
// caption, docked (no title bar) as well as floating.
TEST_F(Chain, ToolWindowTitleIsItsCaption)
{
    const std::pair<int, const char *> captions[] = {
        { 1, "Direct CD Access" },
        { 2, "Fast Track Access" },
        { 3, "Zazodu Reviv Odadev" },
        { 4, "Mixer" },
    };
    for (const auto &[number, caption] : captions)
        for (const bool docked : { true, false }) {
            // Set before opening, since the opening reads from here whether the window docks or
            // floats.
            Settings.ToolWindows[size_t(number - 1)].Docked = docked;
            auto *w = new ToolWindow(number, 101);
            OpenToolWindow(w, true);
            EXPECT_EQ(w->windowTitle(), QLatin1String(caption)) << number << (docked ? " docked" : " floating");
            CloseToolWindow(w);
        }
}

// Moving a tool window by dragging its free area, by hand where the display server does not move
// it (the test platform never does).
TEST_F(Chain, DraggingTheFreeAreaMovesTheWindow)
{
    // Otherwise the window could jump to a screen edge, and the distance moved would differ from
    // the mouse's.
    Settings.Snap = false;
    Settings.ToolWindows[1] = { 0, 0, false };
    auto *w = new ToolWindow(2, 120);
    OpenToolWindow(w, true);
    const QPoint before = w->pos();
    // Well away from the line edit in the upper left corner, so the press lands on the window's
    // free area.
    const QPoint global = w->mapToGlobal(QPoint(300, 60));
    QMouseEvent press(
        QEvent::MouseButtonPress, QPointF(300, 60), QPointF(global), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(w, &press);
    // The events are sent by hand with global positions, so the whole drag is the difference
    // between two of them, (-25, 35).
    const QPoint to = global + QPoint(-25, 35);
    // A move has no button of its own; the held left button appears only in the button state.
    QMouseEvent move(
        QEvent::MouseMove, QPointF(w->mapFromGlobal(to)), QPointF(to), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(w, &move);
    QMouseEvent release(QEvent::MouseButtonRelease, QPointF(w->mapFromGlobal(to)), QPointF(to), Qt::LeftButton,
        Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(w, &release);
    EXPECT_EQ(w->pos(), before + QPoint(-25, 35));
    // The grab offset is the pressed point relative to the window's corner, and it stays the same
    // through the drag.
    EXPECT_EQ(w->GrabOffset(), QPoint(300, 60));
}

TEST_F(Chain, CloseButtonAsksTheMainWindow)
{
    std::vector<std::pair<int, int>> commands;
    // Only records the command, so the window stays open after the click and can be used for the
    // second half.
    WindowChain().RemoteCommand = [&](int code, int arg) { commands.emplace_back(code, arg); };
    auto *w = new ToolWindow(2, 100);
    OpenToolWindow(w, true);
    QTest::mouseClick(w->CloseButton(), Qt::LeftButton, {}, QPoint(3, 3));
    EXPECT_TRUE(commands.empty()) << "posted, not called at once";
    QApplication::processEvents();
    // The second number is the number of the window whose button was clicked.
    EXPECT_EQ(commands, (std::vector<std::pair<int, int>> { { 200, 2 } }));

    // A system close request goes to the main window's open/close routine.
    std::vector<int> closes;
    // Plays the part of the main window: it gets a number and has to find and close the window
    // itself. The chain is empty afterwards only because this handler calls CloseToolWindow.
    WindowChain().OpenCloseToolWindow = [&](int number) {
        closes.push_back(number);
        for (TPrimForm *t : WindowChain().ToolWindows())
            if (t->Number() == number)
                CloseToolWindow(t);
    };
    w->close();
    // Lets a request that was queued by close() arrive before the result is checked.
    QApplication::processEvents();
    EXPECT_EQ(closes, std::vector<int> { 2 });
    EXPECT_TRUE(WindowChain().ToolWindows().isEmpty());
}

TEST_F(Chain, KeysReachTheMainWindowFirstExceptArrowsDown)
{
    std::vector<std::pair<QEvent::Type, int>> seen;
    WindowChain().ForwardKey = [&](QKeyEvent *e) { seen.emplace_back(e->type(), e->key()); };
    auto *w = new ToolWindow(1, 100);
    OpenToolWindow(w, true);
    w->activateWindow();
    w->edit->setFocus();
    // Activation and focus may be settled by events, so these are handled before the first key is
    // sent.
    QApplication::processEvents();
    QTest::keyClick(w->edit, Qt::Key_S);
    QTest::keyClick(w->edit, Qt::Key_Left);
    EXPECT_EQ(w->edit->text(), QStringLiteral("s")) << "the tool window handles the key as usual";
    // The press of the left arrow is missing, while its release is passed on like that of any
    // other key here.
    const std::vector<std::pair<QEvent::Type, int>> expected
        = { { QEvent::KeyPress, Qt::Key_S }, { QEvent::KeyRelease, Qt::Key_S }, { QEvent::KeyRelease, Qt::Key_Left } };
    EXPECT_EQ(seen, expected);
}

// A window outside the chain that logs its recolouring.
class ColorWindow : public QWidget, public ColorAwareWindow
{
public:
    // The log is held by reference and has to outlive the window; the name is what the window
    // writes into it.
    ColorWindow(TColorStage stage, QString name, std::vector<QString> &log)
        : m_stage(stage)
        , m_name(std::move(name))
        , m_log(log)
    { }
    // Decides when ApplyColors reaches the window; the time of creation plays no part.
    TColorStage colorStage() const override { return m_stage; }
    void UpdateColors() override { m_log.push_back(m_name); }

private:
    TColorStage m_stage;
    QString m_name;
    std::vector<QString> &m_log;
};

TEST_F(Chain, ApplyColorsVisitsTheChainThenTheOtherWindows)
{
    std::vector<QString> log;
    WindowChain().UpdateMainColors = [&] { log.push_back(QStringLiteral("main")); };
    auto *a = new ToolWindow(2, 100, &log);
    auto *b = new ToolWindow(1, 100, &log);
    // Window 2 is opened before window 1, so the chain order and the order of the numbers differ
    // and the log shows which one is followed.
    OpenToolWindow(a, true);
    OpenToolWindow(b, true);
    // Made in another order than they are told; a closed window that still exists is told too, one
    // that is gone is not.
    ColorWindow database(TColorStage::DatabaseWindow, QStringLiteral("db"), log);
    ColorWindow disc(TColorStage::DiscWindows, QStringLiteral("disc"), log);
    {
        // Destroyed at the end of its block, before ApplyColors runs.
        ColorWindow gone(TColorStage::DiscWindows, QStringLiteral("gone"), log);
    }
    ColorWindow cddb(TColorStage::CDDBWindow, QStringLiteral("cddb"), log);
    QWidget plain; // no colour-aware window: not told
    ApplyColors();
    // The main window comes first, then the tool windows in opening order, then the others by
    // stage: the database window was made first but is told last.
    const std::vector<QString> expected = { QStringLiteral("main"), QStringLiteral("tool2"), QStringLiteral("tool1"),
        QStringLiteral("disc"), QStringLiteral("cddb"), QStringLiteral("db") };
    EXPECT_EQ(log, expected);
}

// A texture file that cannot be used is told in the program's own error message, once per load,
// and the texture picture keeps what it held.
TEST_F(Chain, TextureFailureIsReportedOnceInTheMessageDialog)
{
    QTemporaryDir dir;
    const QString notAPicture = dir.filePath(QStringLiteral("notes.bmp"));
    QFile notes(notAPicture);
    ASSERT_TRUE(notes.open(QIODevice::WriteOnly));
    notes.write("these are not the bytes of a picture");
    // Closing writes the bytes out before the loader opens the file.
    notes.close();
    const QString truncated = dir.filePath(QStringLiteral("cut.bmp"));
    QFile cut(truncated);
    ASSERT_TRUE(cut.open(QIODevice::WriteOnly));
    // Starts with the signature of a bitmap but has only 12 bytes, less than the 14-byte file
    // header, so reading fails later than with the text file.
    cut.write(QByteArray("BM") + QByteArray(10, '\0'));
    cut.close();

    QList<TMessageRequest> shown;
    // Records the request and answers at once, so no dialog opens and the test cannot block.
    MessageDialogs messages([&](const TMessageRequest &r) {
        shown << r;
        return TMessageAnswer { mrOk, false };
    });
    for (const QString &name : { QStringLiteral("/nonexistent/texture.bmp"), notAPicture, truncated }) {
        shown.clear();
        QImage bitmap(3, 3, QImage::Format_RGB32);
        bitmap.fill(Qt::red);
        // Shares its pixels with bitmap until either is written to, so it keeps the red picture
        // whatever the loader does.
        const QImage kept = bitmap;
        LoadTextureReporting(messages, bitmap, name, true);
        // Must stop the test on failure, because the following lines read shown[0].
        ASSERT_EQ(shown.size(), 1) << qPrintable(name);
        EXPECT_EQ(shown[0].message,
            QStringLiteral("Couldn't load external texture file !\rSelect valid texture in the Setup dialog."))
            << qPrintable(name);
        EXPECT_EQ(shown[0].type, mtError) << qPrintable(name);
        EXPECT_EQ(shown[0].buttons, (TMsgDlgButtons { mbOK })) << qPrintable(name);
        EXPECT_FALSE(shown[0].suppressBox) << qPrintable(name);
        EXPECT_EQ(bitmap, kept) << qPrintable(name);
    }
    shown.clear();
    QImage bitmap;
    // The counterpart to the failures: a texture that loads gives no message and replaces the
    // empty picture.
    LoadTextureReporting(messages, bitmap, QStringLiteral("*WOOD1"), false);
    EXPECT_TRUE(shown.isEmpty());
    EXPECT_EQ(bitmap.size(), QSize(100, 100));
}
