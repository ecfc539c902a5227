// The window chain: the main window at its head and the open tool windows in the order they were
// opened. Docked tool windows hang as a stack under the main window and follow it. The chain also
// holds what the main window provides to its tool windows (commands, keys, help, about).
#pragma once

#include <QObject>
#include <QPointer>
#include <QWidget>
#include <functional>

class QKeyEvent;
class TPrimForm;

// Code of the remote command that opens or closes a tool window (argument: its number).
inline constexpr int kOpenCloseToolWindowCommand = 200;

class TWindowChain : public QObject
{
    Q_OBJECT
public:
    // The head. Its moves and size changes re-lay the docked stack.
    void SetMainWindow(QWidget *mainWindow);
    QWidget *MainWindow() const { return m_main; }
    TPrimForm *First() const { return m_first; }

    // Links a window at the end of the chain / out of it (its neighbours are joined).
    void Append(TPrimForm *window);
    void Unlink(TPrimForm *window);
    bool Contains(const TPrimForm *window) const;
    // The tool windows in chain order.
    QList<TPrimForm *> ToolWindows() const;

    // While above 0, LayoutDocked does nothing.
    int LayoutLock = 0;

    // Wired by the application to the main window:
    // posts the remote command (code, argument) to the main window;
    std::function<void(int code, int argument)> RemoteCommand;
    // the main window's key handlers, which see a tool window's keys first;
    std::function<void(QKeyEvent *event)> ForwardKey;
    // the main window's colour operation, when the head is not a TPrimForm;
    std::function<void()> UpdateMainColors;
    // opens the help topic of a help context; opens the About window.
    std::function<void(int helpContext)> ShowHelp;
    std::function<void()> ShowAbout;
    // The main window's open/close routine for a window number; when unset, closing a tool window
    // runs CloseToolWindow itself.
    std::function<void(int number)> OpenCloseToolWindow;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QPointer<QWidget> m_main;
    TPrimForm *m_first = nullptr;
    bool m_keyFilterInstalled = false;
};

// The program's chain.
TWindowChain &WindowChain();

// True for the main window and for a docked tool window.
bool IsDocked(const QWidget *window);
// The end of the chain (the main window when no tool window is open).
QWidget *LastWindow();
// From the end back towards the head, the first docked window; the head when none is docked.
QWidget *LastDockedWindow();
// Places the docked tool windows under the main window, unless the view is mini or brief or the
// layout is locked.
void LayoutDocked(bool repaint);
// Changes a tool window's docked state (its floating place is stored first when it docks).
void SetDocked(TPrimForm *window, bool docked);
// Applies the docked state to the window's frame, size, children and position.
void UpdateFrame(TPrimForm *window);

// Opening and closing of a tool window with its effects: for the main window's open/close routine.
void OpenToolWindow(TPrimForm *window, bool visible);
void CloseToolWindow(TPrimForm *window);
