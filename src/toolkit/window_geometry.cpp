// Tool window frame arithmetic.
#include "toolkit/window_geometry.h"

#include <QGuiApplication>
#include <QScreen>
#include <algorithm>
#include <cmath>
#include <cstdlib>

// Computes window positions from plain rectangles and returns them, moving nothing itself. Right
// and bottom edges are taken as start plus size, one past the last pixel, because QRect's own
// right() and bottom() are one less. Only the last overload asks the desktop for its screens, and
// it passes them to the one above it.
QPoint SnapWindowPosition(QPoint p, int width, int heightUsed, const QRect &work, int d)
{
    const int right = work.left() + work.width();
    const int bottom = work.top() + work.height();
    if (std::abs(p.x() - work.left()) < d)
        p.setX(work.left());
    if (std::abs(p.y() - work.top()) < d)
        p.setY(work.top());
    if (std::abs(p.x() + width - right) < d)
        p.setX(right - width);
    if (std::abs(p.y() + heightUsed - bottom) < d)
        p.setY(bottom - heightUsed);
    return p;
}

QList<int> DockedTops(int mainTop, int mainHeight, const QList<int> &heights)
{
    QList<int> tops;
    // With a main window at 100 and 116 high, the first top is 218; a docked height of 50 puts the
    // next at 270.
    int y = mainTop + mainHeight + 2;
    for (int h : heights) {
        tops << y;
        y += h + 2;
    }
    return tops;
}

QPoint SlideOffscreenPoint(const QRect &w, const QSize &screen, int direction)
{
    const int L = w.left(), T = w.top(), W = w.width(), H = w.height();
    const int SW = screen.width(), SH = screen.height();
    switch (direction) {
    case 0:
        // The window's centre picks the side on each axis: 300 x 100 at (100, 900) on 1920 x 1080
        // gives (-300, 1080), the bottom-left corner.
        return { SW / 2 > W / 2 + L ? -W : SW, SH / 2 > H / 2 + T ? -H : SH };
    case 1:
        return { -W, T };
    case 2:
        return { SW, T };
    case 3:
        return { L, -H };
    case 4:
        return { L, SH };
    default:
        return { SW, SH };
    }
}

int SlideStep(int from, int to, int i, int steps, bool show)
{
    if (steps <= 0)
        return to;
    const double s2 = double(steps) * steps;
    // The remaining distance shrinks with the square of the steps left. From 0 to 100 in 10 steps,
    // step 5 is at 75 when showing and at 25 when hiding; the last step lands exactly on the
    // target.
    if (show)
        return to - int(std::nearbyint(double(steps - i) * (steps - i) * (to - from) / s2));
    return from + int(std::nearbyint(double(i) * i * (to - from) / s2));
}

QPoint KeepOnScreen(const QRect &window, const QList<QRect> &screens, const QRect &fallback)
{
    QRect area = fallback;
    qint64 covered = 0;
    for (const QRect &s : screens) {
        const QRect common = s.intersected(window);
        const qint64 a = common.isEmpty() ? 0 : qint64(common.width()) * common.height();
        // Strictly greater, so of two screens covered equally the first in the list wins.
        if (a > covered) {
            covered = a;
            area = s;
        }
    }
    if (area.isEmpty())
        return window.topLeft();
    // The outer max comes last so that an oversized window keeps its left edge on the screen: on
    // 0..1920, a width of 2000 gives -80, then 0.
    const int x = std::max(area.left(), std::min(window.left(), area.left() + area.width() - window.width()));
    const int y = std::max(area.top(), std::min(window.top(), area.top() + area.height() - window.height()));
    return { x, y };
}

QPoint KeepOnScreen(const QRect &window)
{
    QList<QRect> areas;
    for (const QScreen *s : QGuiApplication::screens())
        areas << s->availableGeometry();
    const QScreen *primary = QGuiApplication::primaryScreen();
    return KeepOnScreen(window, areas, primary ? primary->availableGeometry() : QRect());
}
