// The window chain and the docked stack.
#include "toolkit/window_chain.h"

#include <QApplication>
#include <QKeyEvent>

#include "settings/settings_record.h"
#include "settings/window_offsets.h"
#include "toolkit/glyph_button.h"
#include "toolkit/prim_form.h"
#include "toolkit/window_effects.h"

namespace {

// Keeps the open tool windows in a linked list and hangs the docked ones as a stack under the main
// window. A window enters through OpenToolWindow, which finishes its frame, appends it and lays
// out the stack; CloseToolWindow unlinks it, closes the gap and deletes it. Whether a window is
// docked is held in Settings, and UpdateFrame brings the real frame into line with it. An event
// filter re-lays the stack when the main window moves or changes size, and offers it the tool
// windows' keys.
TToolWindowPlace *placeOf(const TPrimForm *w)
{
    const int i = w ? w->Number() - 1 : -1;
    if (i < 0 || i >= kToolWindowCount)
        return nullptr;
    return &Settings.ToolWindows[size_t(i)];
}

bool isArrowKey(int key)
{
    return key == Qt::Key_Left || key == Qt::Key_Right || key == Qt::Key_Up || key == Qt::Key_Down;
}

} // namespace

TWindowChain &WindowChain()
{
    static TWindowChain chain;
    return chain;
}

void TWindowChain::SetMainWindow(QWidget *mainWindow)
{
    if (m_main)
        m_main->removeEventFilter(this);
    m_main = mainWindow;
    if (m_main)
        m_main->installEventFilter(this);
    // The filter on the application is installed once, by whichever of this and Append first runs
    // with an application object present.
    if (!m_keyFilterInstalled && qApp) {
        qApp->installEventFilter(this);
        m_keyFilterInstalled = true;
    }
}

void TWindowChain::Append(TPrimForm *w)
{
    // Linking a window a second time could make it its own neighbour, and every walk along the
    // chain would then never end.
    if (!w || Contains(w))
        return;
    w->m_next = nullptr;
    w->m_prev = nullptr;
    if (!m_first) {
        m_first = w;
    } else {
        TPrimForm *last = m_first;
        while (last->m_next)
            last = last->m_next;
        last->m_next = w;
        w->m_prev = last;
    }
    if (!m_keyFilterInstalled && qApp) {
        qApp->installEventFilter(this);
        m_keyFilterInstalled = true;
    }
}

void TWindowChain::Unlink(TPrimForm *w)
{
    // The check matters: a window outside the chain has no neighbours, so the code below would
    // take it for the head and set m_first to null, losing all the others.
    if (!w || !Contains(w))
        return;
    if (w->m_prev)
        w->m_prev->m_next = w->m_next;
    else
        m_first = w->m_next;
    if (w->m_next)
        w->m_next->m_prev = w->m_prev;
    w->m_next = nullptr;
    w->m_prev = nullptr;
}

bool TWindowChain::Contains(const TPrimForm *w) const
{
    for (TPrimForm *p = m_first; p; p = p->m_next)
        if (p == w)
            return true;
    return false;
}

QList<TPrimForm *> TWindowChain::ToolWindows() const
{
    QList<TPrimForm *> list;
    for (TPrimForm *p = m_first; p; p = p->m_next)
        list << p;
    return list;
}

bool TWindowChain::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_main && (event->type() == QEvent::Move || event->type() == QEvent::Resize)) {
        LayoutDocked(false);
        return false;
    }
    if (event->type() == QEvent::KeyPress || event->type() == QEvent::KeyRelease) {
        // A key reaches the main window's handlers before the tool window handles it; only its first
        // delivery counts (an ignored key travels on to the parents through this filter again).
        auto *widget = qobject_cast<QWidget *>(watched);
        if (!widget || !ForwardKey)
            return false;
        auto *form = qobject_cast<TPrimForm *>(widget->window());
        if (!form || form->Number() == 0 || !Contains(form))
            return false;
        // The focus widget gets a key first; with no focus widget the window itself does.
        // Deliveries to any other widget are repeats and are not forwarded.
        QWidget *first = QApplication::focusWidget() ? QApplication::focusWidget() : form;
        if (widget != first)
            return false;
        auto *key = static_cast<QKeyEvent *>(event);
        // Arrow key presses stay with the tool window and are not offered to the main window.
        if (event->type() == QEvent::KeyPress && isArrowKey(key->key()))
            return false;
        ForwardKey(key);
    }
    // Returning false lets the tool window handle the key as well, even after it was forwarded.
    return false;
}

// Null is not docked. A widget that is not a TPrimForm, or has number 0, counts as docked; a tool
// window answers from its stored place, and one without a place is floating.
bool IsDocked(const QWidget *window)
{
    if (!window)
        return false;
    if (window == WindowChain().MainWindow())
        return true;
    auto *form = qobject_cast<const TPrimForm *>(window);
    if (!form || form->Number() == 0)
        return true;
    const TToolWindowPlace *place = placeOf(form);
    return place ? place->Docked : false;
}

QWidget *LastWindow()
{
    const QList<TPrimForm *> tools = WindowChain().ToolWindows();
    return tools.isEmpty() ? WindowChain().MainWindow() : tools.last();
}

QWidget *LastDockedWindow()
{
    const QList<TPrimForm *> tools = WindowChain().ToolWindows();
    for (auto it = tools.crbegin(); it != tools.crend(); ++it)
        if (IsDocked(*it))
            return *it;
    return WindowChain().MainWindow();
}

void LayoutDocked(bool repaint)
{
    TWindowChain &chain = WindowChain();
    QWidget *main = chain.MainWindow();
    // A locked layout is skipped, not queued, so whoever holds the lock has to call this again
    // afterwards, as UpdateFrame does.
    if (!main || (Settings.ViewFlags & (vfMini | vfBrief)) || chain.LayoutLock > 0)
        return;
    const QRect m = main->frameGeometry();
    const int left = m.left() + ((Settings.ViewFlags & vfVolume) ? 32 : 0);
    // Leaves a gap of 2 pixels. A main window at top 100 and 120 high puts the first window at
    // 222; if that is 58 high, the next goes to 282. Floating windows take no room.
    int y = m.top() + m.height() + 2;
    for (TPrimForm *w : chain.ToolWindows()) {
        if (!IsDocked(w))
            continue;
        w->move(left, y);
        if (repaint)
            w->update();
        y += w->frameGeometry().height() + 2;
    }
}

// Can be called repeatedly: size and children change only when the stored state differs from
// m_frameDocked. The window is hidden meanwhile and gets its former visibility back last, once it
// is in place.
void UpdateFrame(TPrimForm *w)
{
    if (!w)
        return;
    TWindowChain &chain = WindowChain();
    const bool docked = IsDocked(w);
    // Holds off layouts set off by the changes below. It is a counter, so nested locks work.
    chain.LayoutLock += 1;
    const bool wasVisible = w->isVisible();
    w->hide();
    if (docked != w->m_frameDocked) {
        // Docked: the whole window is client with a raised edge. Floating: the client loses 3 pixels
        // at the sides, 1 at the top and 3 at the bottom, and a 1-pixel border is drawn around it.
        const QPoint shift = docked ? QPoint(2, 0) : QPoint(-2, 0);
        // A docked window of 561 by 58 becomes 557 by 56 when floating, with its children 2 pixels
        // further left; docking again reverses both exactly.
        const QSize grow = docked ? QSize(4, 2) : QSize(-4, -2);
        const QSize size = w->size() + grow;
        w->setFixedSize(size);
        // Child windows of their own are left alone, since their positions are on the screen and
        // not inside this frame.
        for (QObject *child : w->children())
            if (auto *c = qobject_cast<QWidget *>(child); c && !c->isWindow())
                c->move(c->pos() + shift);
        w->m_frameDocked = docked;
    }
    if (w->DockButton())
        w->DockButton()->LoadGlyph(docked ? QStringLiteral("UNDOCKBTN") : QStringLiteral("DOCKBTN"));
    if (!docked)
        if (TToolWindowPlace *place = placeOf(w))
            PlaceWindowAtOffset(w, place->OffsetX, place->OffsetY);
    chain.LayoutLock -= 1;
    LayoutDocked(true);
    w->setVisible(wasVisible);
}

void SetDocked(TPrimForm *w, bool docked)
{
    TToolWindowPlace *place = placeOf(w);
    if (!place)
        return;
    // Must come before the state changes and the stack moves the window, or the floating place is
    // lost. An already docked window is skipped, as its position belongs to the stack.
    if (docked && !place->Docked)
        StoreWindowOffset(w, place->OffsetX, place->OffsetY);
    place->Docked = docked;
    UpdateFrame(w);
    w->DockChanged();
}

void OpenToolWindow(TPrimForm *w, bool visible)
{
    if (!w)
        return;
    w->FinishCreation();
    WindowChain().Append(w);
    // Runs after Append, so a docked window is already at its place in the stack when it fades in.
    LayoutDocked(false);
    if (IsDocked(w))
        FadeInWindow(w, 5, false, {}, true, false);
    else
        SlideWindow(w, true, 20, w->Number(), 1);
    w->setVisible(visible);
    if (visible)
        w->raise();
}

// Deletes the window, so the pointer is invalid afterwards and the call must not come from one of
// the window's own event handlers.
void CloseToolWindow(TPrimForm *w)
{
    if (!w)
        return;
    WindowChain().Unlink(w);
    LayoutDocked(false);
    if (!IsDocked(w))
        SlideWindow(w, false, 20, 4, 1);
    delete w;
}
