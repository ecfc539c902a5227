// Slide and fade effects for windows.
#include "toolkit/window_effects.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QScreen>
#include <QThread>
#include <QWidget>

#include "settings/settings_record.h"
#include "toolkit/window_chain.h"
#include "toolkit/window_geometry.h"

namespace {

// Runs window animations as blocking loops on the calling thread: each step changes position or
// opacity, then waits while events are processed and user input stays queued. The slide ends with
// the window back at its starting place, shown or hidden, and the fade ends fully opaque even when
// it is stopped early.
void pause(int ms)
{
    QElapsedTimer timer;
    timer.start();
    do {
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents, 5);
        if (timer.elapsed() < ms)
            QThread::msleep(1);
    } while (timer.elapsed() < ms);
}

} // namespace

bool WindowPlacementRestricted()
{
    return QGuiApplication::platformName().startsWith(QLatin1String("wayland"));
}

void SlideWindow(QWidget *w, bool show, int steps, int direction, int flags)
{
    if (!w || !Settings.Animation || (flags & 4) || WindowPlacementRestricted())
        return;
    const QScreen *screen = w->screen() ? w->screen() : QGuiApplication::primaryScreen();
    if (!screen)
        return;
    const QRect place = w->frameGeometry();
    const QPoint off = SlideOffscreenPoint(place, screen->geometry().size(), direction);
    const QPoint from = show ? off : place.topLeft();
    const QPoint to = show ? place.topLeft() : off;
    for (int i = 0; i <= steps; ++i) {
        w->move(SlideStep(from.x(), to.x(), i, steps, show), SlideStep(from.y(), to.y(), i, steps, show));
        // Shown only after the first move, so that a window sliding in does not flash at its final
        // place.
        if (i == 0)
            w->show();
        w->repaint();
        pause(8);
    }
    w->setVisible(show);
    WindowChain().LayoutLock += 1;
    // A window that slid out gets its on-screen place back while hidden; the next slide in takes
    // its target from there.
    w->move(place.topLeft());
    WindowChain().LayoutLock -= 1;
}

bool FadeInWindow(
    QWidget *w, int delayMs, bool captionMode, const std::function<bool()> &abortCheck, bool showFirst, bool force)
{
    if (!w || !Settings.Transition)
        return false;
    if (!force && !captionMode && (Settings.ViewFlags & (vfMini | vfBrief | vfTray)))
        return false;
    // The window's own picture blends in over what is behind it: window opacity does the mixing.
    w->setWindowOpacity(0.0);
    if (captionMode)
        w->setAttribute(Qt::WA_ShowWithoutActivating);
    if (showFirst || !w->isVisible())
        w->show();
    bool aborted = false;
    for (int step = 1; step <= 16; ++step) {
        // Step 4 gives 0.25 and step 16 gives 1.0; a delay of 10 ms makes the fade last at least
        // 160 ms.
        w->setWindowOpacity(step / 16.0);
        pause(delayMs);
        if ((abortCheck && abortCheck()) || !w->isVisible()) {
            aborted = true;
            break;
        }
    }
    w->setWindowOpacity(1.0);
    if (!captionMode)
        w->update();
    return aborted;
}
