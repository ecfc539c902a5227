// Tool window frame arithmetic.
#include "toolkit/window_geometry.h"

#include <cmath>
#include <cstdlib>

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
    if (show)
        return to - int(std::nearbyint(double(steps - i) * (steps - i) * (to - from) / s2));
    return from + int(std::nearbyint(double(i) * i * (to - from) / s2));
}
