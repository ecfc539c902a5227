// The program-wide handler of exceptions that nothing else caught: an entry in the error report,
// then the red alert, whose Abort ends the program in order and whose Ignore carries on. Faults
// of worker threads come here too, on the user-interface thread.
#pragma once

#include <QObject>
#include <functional>

#include "platform/thread_faults.h"
#include "report/error_report.h"

class MessageDialogs;

class UnhandledExceptionHandler : public QObject, public ThreadFaultSink
{
public:
    // `requestTermination` ends the program as a close of the main window does.
    UnhandledExceptionHandler(ErrorReport &report, MessageDialogs &messages, std::function<void()> requestTermination);

    // On the user-interface thread. `sender` (may be null) is the object whose event handling
    // raised the exception. While an alert is open, a further exception gets its entry and no
    // second alert.
    void HandleUnhandledException(const TReportSender *sender, const CaughtException &exception);

    // From any thread: the fault is handled on this object's thread, soon.
    void threadFailed(
        const QString &component, const char *ownerClass, const void *owner, const CaughtException &fault) override;

    bool alertOpen() const { return m_alertOpen; }

private:
    void handle(const TReportSender *sender, const CaughtException &exception, const QString &stoppedComponent);

    ErrorReport &m_report;
    MessageDialogs &m_messages;
    std::function<void()> m_requestTermination;
    bool m_alertOpen = false;
};

// The sender of an event handled by `object`: its class and name.
TReportSender reportSenderOf(const QObject *object);

// The alert's text. `reportError` is empty when the entry was written; `stoppedComponent` names a
// worker that the fault stopped, or is empty.
QString UnhandledExceptionText(const CaughtException &exception, const QString &reportPath, const QString &reportError,
    const QString &bugReportAddress, const QString &stoppedComponent);
