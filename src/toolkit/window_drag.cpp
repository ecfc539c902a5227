// Moving a window by the display server or by hand.
#include "toolkit/window_drag.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QWindow>

// Moves a window with the mouse, by handing the move to the display server or by calling MoveTo
// for each cursor position. Press starts a move that lasts while the button is held and ends with
// Release. Follow starts one that needs no button: it grabs mouse and keyboard, and the event
// filter runs it until a click, a key or hiding ends it.
TWindowDrag::TWindowDrag(QWidget *window)
    : QObject(window)
    , m_window(window)
{
    MoveTo = [this](QPoint globalCursor, bool) {
        if (m_window)
            m_window->move(globalCursor - m_grabOffset);
    };
}

void TWindowDrag::Begin(QPoint globalCursor)
{
    // With the cursor at (500, 300) and the window at (450, 280) the offset is (50, 20), which
    // later moves subtract from the cursor.
    if (m_window)
        m_grabOffset = globalCursor - m_window->pos();
}

bool TWindowDrag::startSystemMove()
{
    QWindow *handle = m_window ? m_window->windowHandle() : nullptr;
    return handle && handle->startSystemMove();
}

// Answers true when the window is now moved by hand, and false when the display server took over;
// the mode is then Idle, so Drag does nothing.
bool TWindowDrag::Press(QPoint globalCursor, bool trySystem)
{
    // Gives back the grabs and the filter of an unfinished move first.
    if (m_mode == Mode::Following)
        endFollowing();
    Begin(globalCursor);
    if (trySystem && startSystemMove()) {
        m_mode = Mode::Idle;
        return false;
    }
    m_mode = Mode::Held;
    return true;
}

void TWindowDrag::Follow(QPoint globalCursor)
{
    if (!m_window || m_mode != Mode::Idle || startSystemMove())
        return;
    Begin(globalCursor);
    // Kept for Escape, which puts the window back here.
    m_startPos = m_window->pos();
    m_mode = Mode::Following;
    // The window takes every mouse event until the move ends, wherever the cursor goes; moves
    // without a button reach it only while it tracks the mouse.
    m_hadMouseTracking = m_window->hasMouseTracking();
    m_window->setMouseTracking(true);
    m_window->installEventFilter(this);
    m_window->grabMouse();
    m_window->grabKeyboard();
}

void TWindowDrag::Drag(QPoint globalCursor, Qt::KeyboardModifiers modifiers)
{
    if (m_mode != Mode::Idle && MoveTo)
        MoveTo(globalCursor, modifiers & Qt::ShiftModifier);
}

void TWindowDrag::Release()
{
    // A following move is not ended by a button release.
    if (m_mode == Mode::Held)
        m_mode = Mode::Idle;
}

void TWindowDrag::endFollowing()
{
    // Set first, so that events caused by the calls below are no longer taken for part of the
    // move.
    m_mode = Mode::Idle;
    if (!m_window)
        return;
    m_window->removeEventFilter(this);
    m_window->setMouseTracking(m_hadMouseTracking);
    m_window->releaseKeyboard();
    m_window->releaseMouse();
}

bool TWindowDrag::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != m_window || m_mode != Mode::Following)
        return QObject::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::MouseMove: {
        auto *mouse = static_cast<QMouseEvent *>(event);
        Drag(mouse->globalPosition().toPoint(), mouse->modifiers());
        return true;
    }
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
        // The click that puts the window down does nothing else.
        endFollowing();
        return true;
    case QEvent::MouseButtonRelease:
        return true;
    case QEvent::KeyPress: {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Escape) {
            // Moves directly and not through MoveTo, so the old position is restored without
            // snapping.
            m_window->move(m_startPos);
            endFollowing();
        } else if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            endFollowing();
        }
        return true;
    }
    case QEvent::KeyRelease:
        return true;
    case QEvent::Hide:
        // A hidden window must not keep the mouse and keyboard grabbed. The event itself still
        // goes on to the window.
        endFollowing();
        return false;
    default:
        return QObject::eventFilter(watched, event);
    }
}
