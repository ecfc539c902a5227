// The player's application object. Qt gives an exception that leaves an event handler no home:
// it would end the process at once. Here every event is delivered inside a handler, and an
// exception that leaves it goes to the program's handler of unhandled exceptions, with the object
// that received the event as its sender; the program goes on with the next event.
#pragma once

#include <QApplication>
#include <functional>

#include "platform/caught_exception.h"
#include "report/report_entry.h"

class TVadrelApplication : public QApplication
{
public:
    using FaultHandler = std::function<void(const TReportSender *sender, const CaughtException &exception)>;

    TVadrelApplication(int &argc, char **argv);

    // Without a handler an exception ends the program as in any Qt program.
    void setFaultHandler(FaultHandler handler) { m_handler = std::move(handler); }

    bool notify(QObject *receiver, QEvent *event) override;

private:
    FaultHandler m_handler;
};
