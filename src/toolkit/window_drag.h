// Moving a frameless window with the mouse. The display server can be asked to move it
// (QWindow::startSystemMove); where it cannot (no window manager, or one that does not offer the
// move) the window follows the mouse by hand, so that a window can always be moved.
#pragma once

#include <QObject>
#include <QPoint>
#include <QPointer>
#include <QWidget>
#include <functional>

class TWindowDrag : public QObject
{
public:
    explicit TWindowDrag(QWidget *window);

    // Where the window goes while it is moved by hand, for a cursor position. The default keeps
    // the cursor's offset from the window's top-left corner; windows that snap supply their own.
    std::function<void(QPoint globalCursor, bool shiftHeld)> MoveTo;

    // The cursor's offset from the window's top-left corner, taken when a move starts.
    void Begin(QPoint globalCursor);
    QPoint GrabOffset() const { return m_grabOffset; }

    // The left button went down on the window's move surface. With trySystem the display server
    // is asked to move the window first. Returns true when the move runs by hand: the surface then
    // passes its mouse moves to Drag and the button's release to Release.
    bool Press(QPoint globalCursor, bool trySystem);
    // A move started without a held button (a menu's Move): when the display server cannot move
    // the window, the window follows the mouse until a button goes down or a key ends it (Esc puts
    // it back where it was).
    void Follow(QPoint globalCursor);
    void Drag(QPoint globalCursor, Qt::KeyboardModifiers modifiers);
    void Release();

    // True while the window is moved by hand.
    bool Moving() const { return m_mode != Mode::Idle; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    enum class Mode { Idle, Held, Following };
    bool startSystemMove();
    void endFollowing();

    QPointer<QWidget> m_window;
    Mode m_mode = Mode::Idle;
    QPoint m_grabOffset;
    QPoint m_startPos;
    bool m_hadMouseTracking = false;
};
