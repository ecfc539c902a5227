// Delivering events under the handler of unhandled exceptions.
#include "app/vadrel_application.h"

#include <optional>

#include "report/unhandled_exception.h"

TVadrelApplication::TVadrelApplication(int &argc, char **argv)
    : QApplication(argc, argv)
{ }

bool TVadrelApplication::notify(QObject *receiver, QEvent *event)
{
    if (!m_handler)
        return QApplication::notify(receiver, event);
    std::optional<CaughtException> fault;
    TReportSender sender;
    try {
        return QApplication::notify(receiver, event);
    } catch (...) {
        fault = describeCurrentException();
        sender = reportSenderOf(receiver);
    }
    // The alert runs outside the catch block: the exception is over by then.
    m_handler(receiver ? &sender : nullptr, *fault);
    return true;
}
