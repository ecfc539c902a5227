// Transaction window geometry.
#include "cddb/widgets/cddb_form_geometry.h"

#include <algorithm>

Qt::Edges CDDBFormHitTest(QPoint pos, QSize size, bool listShown)
{
    const bool left = pos.x() < kCDDBSizingBand;
    const bool right = pos.x() > size.width() - kCDDBSizingBand;
    const bool top = pos.y() < kCDDBSizingBand;
    const bool bottom = pos.y() > size.height() - kCDDBSizingBand;
    Qt::Edges edges;
    // Left is tested before right, so a window too narrow for both bands still gets one side and
    // not two opposite edges.
    if (left)
        edges |= Qt::LeftEdge;
    else if (right)
        edges |= Qt::RightEdge;
    if (!listShown)
        return edges;
    if (top)
        edges |= Qt::TopEdge;
    else if (bottom)
        edges |= Qt::BottomEdge;
    return edges;
}

QPoint CDDBFormPosition(QPoint stored, QSize size, const QRect &primary, const QList<QRect> &screens)
{
    // Width is added to left because QRect::right() is one pixel short of it: a primary 1920 wide
    // at 0 and a window of 300 give x 1620.
    const QPoint corner(primary.left() + primary.width() - size.width(), primary.top());
    if (stored.x() == -1000)
        return corner;
    const QRect place(stored, size);
    for (const QRect &screen : screens)
        if (screen.intersects(place))
            return stored;
    // With no screens listed there is nothing to judge the stored place by, so it is kept.
    return screens.isEmpty() ? stored : corner;
}

int CDDBFormWidth(int stored, int minimum, int limit)
{
    // std::clamp needs its lower bound not above its upper one, which the inner max ensures:
    // minimum 200 with limit 150 gives 200.
    return std::clamp(stored, minimum, std::max(minimum, limit));
}

QRect CDDBFormResized(const QRect &start, Qt::Edges edges, QPoint delta, QSize minimum)
{
    QRect r = start;
    // The opposite edge stays put. For x 0 to 99 and a minimum of 60, left stops at 40.
    if (edges & Qt::LeftEdge)
        r.setLeft(std::min(start.left() + delta.x(), start.right() + 1 - minimum.width()));
    if (edges & Qt::RightEdge)
        r.setRight(std::max(start.right() + delta.x(), start.left() + minimum.width() - 1));
    if (edges & Qt::TopEdge)
        r.setTop(std::min(start.top() + delta.y(), start.bottom() + 1 - minimum.height()));
    if (edges & Qt::BottomEdge)
        r.setBottom(std::max(start.bottom() + delta.y(), start.top() + minimum.height() - 1));
    return r;
}
