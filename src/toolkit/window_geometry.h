// The arithmetic of the tool window frame: snapping to the work area, the docked stack, the slide
// animation's path and keeping windows on a screen. Plain geometry, no widgets.
#pragma once

#include <QList>
#include <QPoint>
#include <QRect>
#include <QSize>

// Snaps a proposed top-left p of a window `width` wide to the work area's edges when closer than
// snapPixels; the bottom edge uses heightUsed (a docked stack may be taller than the window). The
// checks run left, top, right, bottom; a later one wins.
QPoint SnapWindowPosition(QPoint p, int width, int heightUsed, const QRect &workArea, int snapPixels);

// Tops of docked windows of the given heights under a main window, each 2 pixels below the last.
QList<int> DockedTops(int mainTop, int mainHeight, const QList<int> &heights);

// The off-screen point a window slides from or to (directions 0..5).
QPoint SlideOffscreenPoint(const QRect &window, const QSize &screen, int direction);

// Position on one axis at step i of 0..steps: showing eases into place, hiding speeds away.
int SlideStep(int from, int to, int i, int steps, bool show);

// The top-left corner at which `window` lies wholly on one screen: the one of `screens` (their
// work areas) that it covers most, or `fallback` (the primary screen's) when it covers none. A window
// bigger than that screen keeps its top-left corner on it.
QPoint KeepOnScreen(const QRect &window, const QList<QRect> &screens, const QRect &fallback);
// The same for the desktop's screens now.
QPoint KeepOnScreen(const QRect &window);
