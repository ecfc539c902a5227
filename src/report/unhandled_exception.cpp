// The handler of unhandled exceptions and its alert.
#include "report/unhandled_exception.h"

#include <QMetaObject>
#include <cstdio>

#include "core/message_dlg.h"

// Takes an exception through a report entry, a line on stderr and an alert whose answer may end
// the program. Direct calls and worker faults meet in handle; a worker's fault gets there by a
// queued call, so m_alertOpen is used on one thread and has no lock. A failed report does not stop
// the sequence: its error text goes into the alert instead.
UnhandledExceptionHandler::UnhandledExceptionHandler(
    ErrorReport &report, MessageDialogs &messages, std::function<void()> requestTermination)
    : m_report(report)
    , m_messages(messages)
    , m_requestTermination(std::move(requestTermination))
{ }

void UnhandledExceptionHandler::HandleUnhandledException(const TReportSender *sender, const CaughtException &exception)
{
    handle(sender, exception, {});
}

void UnhandledExceptionHandler::threadFailed(
    const QString &component, const char *ownerClass, const void *owner, const CaughtException &fault)
{
    TReportSender sender;
    sender.className = QString::fromLatin1(ownerClass);
    sender.isComponent = true;
    sender.componentName = component;
    sender.address = quintptr(owner);
    // The lambda runs after the caller has returned, so it holds copies, and the owner is kept
    // only as a number. With this object as context, the call is dropped if the object is
    // destroyed first.
    QMetaObject::invokeMethod(
        this, [this, sender, fault, component] { handle(&sender, fault, component); }, Qt::QueuedConnection);
}

void UnhandledExceptionHandler::handle(
    const TReportSender *sender, const CaughtException &exception, const QString &stoppedComponent)
{
    const ErrorReport::Result written = m_report.WriteErrorReport(sender, exception);
    // The temporaries behind qPrintable live until the whole fprintf statement ends, so the
    // pointers stay valid for the call.
    std::fprintf(stderr, "vadrel: unhandled exception %s: %s (%s)\n", qPrintable(exception.className),
        qPrintable(exception.message),
        written.written ? qPrintable(QStringLiteral("report written to ") + m_report.path())
                        : qPrintable(written.error));
    // One alert at a time: what happens while it is open is in the report.
    if (m_alertOpen)
        return;
    // An exception handled before AlertDialog returns finds this set and stops after its entry and
    // stderr line.
    m_alertOpen = true;
    const bool ignore = m_messages.AlertDialog(UnhandledExceptionText(
        exception, m_report.path(), written.error, m_report.bugReportAddress(), stoppedComponent));
    m_alertOpen = false;
    // The callback may be empty, and calling an empty std::function throws.
    if (!ignore && m_requestTermination)
        m_requestTermination();
}

TReportSender reportSenderOf(const QObject *object)
{
    TReportSender sender;
    // A null object gives the default sender: empty names, not a component, address 0.
    if (!object)
        return sender;
    sender.className = QString::fromLatin1(object->metaObject()->className());
    sender.isComponent = true;
    sender.componentName = object->objectName();
    sender.address = quintptr(object);
    return sender;
}

QString UnhandledExceptionText(const CaughtException &exception, const QString &reportPath, const QString &reportError,
    const QString &bugReportAddress, const QString &stoppedComponent)
{
    // Lines are separated by a lone CR here, not the report's CR LF, and only the alert shows the
    // message in capitals.
    QString text = QStringLiteral("Unhandled exception\rclass ") + exception.className
        + QStringLiteral(" detected !\r\r") + exception.message.toUpper() + QStringLiteral("\r\r");
    if (!stoppedComponent.isEmpty())
        text += QStringLiteral("The ") + stoppedComponent + QStringLiteral(" has stopped.\r\r");
    text += QStringLiteral("It looks like there is an error somewhere deep inside in program.\r\r");
    if (reportError.isEmpty()) {
        text += QStringLiteral("Error report has been generated\r(") + reportPath
            + QStringLiteral(")\rPlease send this file to: ") + bugReportAddress;
    } else {
        text += QStringLiteral("The error report could not be written\r(") + reportError
            + QStringLiteral(")\rPlease tell of this error at: ") + bugReportAddress;
    }
    return text;
}
