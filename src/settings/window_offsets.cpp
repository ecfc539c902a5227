#include "settings/window_offsets.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>
#include <algorithm>
#include <limits>

namespace {

QSize primaryScreenSize()
{
    const QScreen *screen = QGuiApplication::primaryScreen();
    return screen ? screen->geometry().size() : QSize(1024, 768);
}

// Offsets come from the settings file and may be anything: the sums are taken in 64 bits and
// a result beyond the range of a coordinate is held at its end.
int centredCoordinate(int screen, int window, int64_t distance)
{
    const int64_t centred = (int64_t(screen) - window) / 2 - distance;
    return int(std::clamp<int64_t>(centred, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

} // namespace

QPoint centredOffset(const QSize &screen, const QRect &window)
{
    return { centredCoordinate(screen.width(), window.width(), window.left()),
        centredCoordinate(screen.height(), window.height(), window.top()) };
}

QPoint positionForOffset(const QSize &screen, const QSize &window, int32_t offsetX, int32_t offsetY)
{
    return { centredCoordinate(screen.width(), window.width(), offsetX),
        centredCoordinate(screen.height(), window.height(), offsetY) };
}

void StoreWindowOffset(const QWidget *window, int32_t &offsetX, int32_t &offsetY)
{
    if (!window)
        return;
    const QPoint offset = centredOffset(primaryScreenSize(), window->frameGeometry());
    offsetX = offset.x();
    offsetY = offset.y();
}

void PlaceWindowAtOffset(QWidget *window, int32_t offsetX, int32_t offsetY)
{
    if (!window)
        return;
    window->move(positionForOffset(primaryScreenSize(), window->frameGeometry().size(), offsetX, offsetY));
}
