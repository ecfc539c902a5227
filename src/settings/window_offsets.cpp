#include "settings/window_offsets.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

namespace {

QSize primaryScreenSize()
{
    const QScreen *screen = QGuiApplication::primaryScreen();
    return screen ? screen->geometry().size() : QSize(1024, 768);
}

} // namespace

QPoint centredOffset(const QSize &screen, const QRect &window)
{
    return { (screen.width() - window.width()) / 2 - window.left(),
        (screen.height() - window.height()) / 2 - window.top() };
}

QPoint positionForOffset(const QSize &screen, const QSize &window, int32_t offsetX, int32_t offsetY)
{
    return { (screen.width() - window.width()) / 2 - offsetX, (screen.height() - window.height()) / 2 - offsetY };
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
