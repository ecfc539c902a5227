// Waiting in tests for what the event loop brings: replies, signals, windows coming and going.
#pragma once

#include <QCoreApplication>
#include <QElapsedTimer>

// Runs the event loop until `condition` holds or `timeoutMs` passed; returns the condition.
template<typename Condition> bool waitUntil(Condition condition, int timeoutMs = 5000)
{
    QElapsedTimer timer;
    timer.start();
    while (!condition()) {
        if (timer.elapsed() > timeoutMs)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        // Objects freed with deleteLater go as they would in the program's event loop.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    return true;
}
