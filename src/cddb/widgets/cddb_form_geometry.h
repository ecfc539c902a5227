// The arithmetic of the transaction window's frame: where it opens, and which part of its surface
// moves or sizes it. Plain geometry, no widgets.
#pragma once

#include <QList>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <Qt>

// Width of the band along each edge that sizes the window.
inline constexpr int kCDDBSizingBand = 4;

// What a press at `pos` (window coordinates) on a window of `size` does: the edges it sizes, or
// none for a move. Folded (the job list hidden) only the left and right edges size the window;
// unfolded the corners do as well, before the edges.
Qt::Edges CDDBFormHitTest(QPoint pos, QSize size, bool listShown);

// The window's top-left: the top right corner of `primary` when the stored left is -1000 (never
// placed), otherwise the stored place. A stored place from which no part of the window would lie
// on any of `screens` (a screen that has gone) falls back to the top right corner as well.
QPoint CDDBFormPosition(QPoint stored, QSize size, const QRect &primary, const QList<QRect> &screens);

// The stored width, at least the window's minimum and at most `limit` (never below the minimum).
int CDDBFormWidth(int stored, int minimum, int limit);

// The new geometry when the edges of `start` are dragged by `delta`, keeping `minimum`.
QRect CDDBFormResized(const QRect &start, Qt::Edges edges, QPoint delta, QSize minimum);
