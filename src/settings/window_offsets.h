// Secondary windows keep their position as an offset from the screen-centred position, so that
// they come back in the same place relative to the middle of the screen.
#pragma once

#include <QRect>
#include <QSize>
#include <cstdint>

class QWidget;

// OffsetX = (screen width - window width) div 2 - left; likewise for Y. Division truncates.
QPoint centredOffset(const QSize &screen, const QRect &window);
QPoint positionForOffset(const QSize &screen, const QSize &window, int32_t offsetX, int32_t offsetY);

// Stores the window's current centred offset on the primary screen; does nothing without a window.
void StoreWindowOffset(const QWidget *window, int32_t &offsetX, int32_t &offsetY);
// Moves the window so that its centred offset is the pair; its size stays.
void PlaceWindowAtOffset(QWidget *window, int32_t offsetX, int32_t offsetY);
