// Window effects: sliding a window in from or out to the screen's edge, and fading it in.
#pragma once

#include <functional>

class QWidget;

// Slides the window in (show) or out along `direction` (0 away from the nearer corner, 1 left,
// 2 right, 3 top, 4 bottom, 5 bottom-right) in steps + 1 positions; nothing happens when Animation
// is off, when flags has bit 4 (tray mode), or where the display server places windows itself.
void SlideWindow(QWidget *window, bool show, int steps, int direction, int flags);

// Fades the window in over 16 steps of delayMs each; returns true when abortCheck stopped it or the
// window was hidden meanwhile. Does nothing when Transition is off, or (unless forced or in
// caption mode) while the main window is in mini, brief or tray view.
bool FadeInWindow(QWidget *window, int delayMs, bool captionMode, const std::function<bool()> &abortCheck,
    bool showFirst, bool force);

// True where the display server does not let a program place its own windows (Wayland).
bool WindowPlacementRestricted();
