// The handler of unhandled exceptions: the entry, the alert and its answers, one alert at a time,
// and faults of worker threads brought to the user-interface thread.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QThread>
#include <thread>

#include "core/message_dlg.h"
#include "report/unhandled_exception.h"
#include "report_fixture.h"
#include "temp_home.h"
#include "test_files.h"

namespace {

// Drives the handler with an alert that answers itself. A test passes a fixed exception to the
// handler, which writes an entry to a report in a temporary home and then asks MessageDialogs. The
// callback there records the request, runs whileOpen while the alert counts as open, and returns
// the preset answer. Termination is only counted, so the test process lives on. The handler is
// declared last because it is built from the report and the dialogs, and the callbacks hold the
// rig's address, so a rig must stay where it was made.
struct HandlerRig
{
    TempHome home;
    QString path = home.stateDir() + QStringLiteral("/vadrel/vadrel.rpt");
    ErrorReport report { path, QStringLiteral("bugs@example.org"), fixedSources(kNoDiscState) };
    QList<TMessageRequest> alerts;
    // Read when the alert is shown, so a test may set it after building the rig. The default lets
    // the program carry on.
    int answer = mrIgnore;
    std::function<void()> whileOpen; // runs inside the alert
    int terminations = 0;
    MessageDialogs messages { [this](const TMessageRequest &request) {
        alerts << request;
        // Calling an empty std::function would throw, and most alerts here have nothing to run.
        if (whileOpen)
            whileOpen();
        return TMessageAnswer { answer, false };
    } };
    UnhandledExceptionHandler handler { report, messages, [this] { ++terminations; } };
};

} // namespace

TEST(UnhandledException, EntryThenRedAlertWithTheReportsPath)
{
    HandlerRig rig;
    const TReportSender sender = { QStringLiteral("TVadrelMainForm"), true, QStringLiteral("frmMain"), 0x1234 };
    rig.handler.HandleUnhandledException(&sender, fixedException());

    const QByteArray text = readFile(rig.path);
    EXPECT_TRUE(text.contains("Object class:      TVadrelMainForm\r\nComponent name:    frmMain\r\n"));
    ASSERT_EQ(rig.alerts.size(), 1);
    const TMessageRequest &alert = rig.alerts.front();
    EXPECT_TRUE(alert.alert);
    EXPECT_EQ(alert.type, mtWarning);
    EXPECT_TRUE(alert.buttons.has(mbAbort) && alert.buttons.has(mbIgnore));
    // The exception's message appears in capitals, "Test exception" as "TEST EXCEPTION", and the
    // lines are parted by a bare CR.
    EXPECT_EQ(alert.message,
        QStringLiteral("Unhandled exception\rclass std::runtime_error detected !\r\rTEST EXCEPTION\r\r"
                       "It looks like there is an error somewhere deep inside in program.\r\r"
                       "Error report has been generated\r(")
            + rig.path + QStringLiteral(")\rPlease send this file to: bugs@example.org"));
    // The global flag must be down again once the alert has closed.
    EXPECT_FALSE(AlertMode);
}

// An alert closed without an answer gives mrNone and counts as an abort: only an explicit Ignore
// continues.
TEST(UnhandledException, IgnoreCarriesOnAbortAndCloseTerminate)
{
    struct Case
    {
        const char *name;
        int answer;
        int terminations;
    };
    for (const Case c :
        { Case { "Ignore", mrIgnore, 0 }, Case { "Abort", mrAbort, 1 }, Case { "Closed", mrNone, 1 } }) {
        SCOPED_TRACE(c.name);
        // A new rig for each case, so that the count of terminations starts from zero.
        HandlerRig rig;
        rig.answer = c.answer;
        rig.handler.HandleUnhandledException(nullptr, fixedException());
        EXPECT_EQ(rig.terminations, c.terminations);
    }
}

TEST(UnhandledException, FaultsWhileTheAlertIsOpenGetEntriesButNoSecondAlert)
{
    HandlerRig rig;
    rig.whileOpen = [&rig] {
        EXPECT_TRUE(rig.handler.alertOpen());
        rig.whileOpen = nullptr;
        // Runs inside the first call, before that call has returned, so the handler is entered
        // again while its alert is open.
        rig.handler.HandleUnhandledException(nullptr, fixedException());
        rig.handler.HandleUnhandledException(nullptr, fixedException());
    };
    rig.handler.HandleUnhandledException(nullptr, fixedException());
    EXPECT_EQ(rig.alerts.size(), 1);
    // One entry from the outer fault and two from the nested ones; suppressing the alert must not
    // suppress the entry.
    EXPECT_EQ(readFile(rig.path).count("Exception number:  "), 3);
    EXPECT_TRUE(readFile(rig.path).contains("Exception number:  3\r\n"));
    // The next fault after the alert has closed gets its own alert.
    rig.handler.HandleUnhandledException(nullptr, fixedException());
    EXPECT_EQ(rig.alerts.size(), 2);
}

TEST(UnhandledException, ReportThatCannotBeWrittenStillAlertsAndSaysWhy)
{
    HandlerRig rig;
    ASSERT_TRUE(QDir().mkpath(rig.path)); // a folder where the file should be
    rig.handler.HandleUnhandledException(nullptr, fixedException());
    // An ASSERT, because front() on an empty list is not allowed.
    ASSERT_EQ(rig.alerts.size(), 1);
    const QString &message = rig.alerts.front().message;
    EXPECT_TRUE(message.contains(QStringLiteral("The error report could not be written\r(") + rig.path))
        << message.toStdString();
    EXPECT_FALSE(message.contains(QStringLiteral("has been generated")));
}

TEST(UnhandledException, WorkerThreadFaultIsHandledOnTheUserInterfaceThread)
{
    HandlerRig rig;
    Qt::HANDLE alertThread = nullptr;
    // Notes the thread in which the alert appears, to be compared with the test's own thread
    // below.
    rig.whileOpen = [&alertThread] { alertThread = QThread::currentThreadId(); };
    int owner = 0;
    std::thread worker([&] {
        // An exception that left a std::thread's function would end the process, so runGuarded has
        // to catch it and pass it on. The two names turn up in the entry as component name and
        // object class.
        runGuarded(&rig.handler, QStringLiteral("CD reader"), "CdReaderThread", &owner,
            [] { throw std::length_error("buffer too long"); });
    });
    // After the join the throw is over, but no events have been processed on this thread, so the
    // alert must still be waiting.
    worker.join();
    EXPECT_TRUE(rig.alerts.isEmpty()); // not on the worker
    QElapsedTimer waited;
    waited.start();
    // The fault arrives through this thread's event loop, which runs only while it is pumped. The
    // limit of five seconds turns a lost fault into a failed check and not a test that hangs.
    while (rig.alerts.isEmpty() && waited.elapsed() < 5000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    ASSERT_EQ(rig.alerts.size(), 1);
    EXPECT_EQ(alertThread, QThread::currentThreadId());
    EXPECT_TRUE(rig.alerts.front().message.contains(QStringLiteral("class std::length_error detected !")));
    // The worker's name is also used in a sentence that tells the user what has stopped.
    EXPECT_TRUE(rig.alerts.front().message.contains(QStringLiteral("The CD reader has stopped.")));
    const QByteArray text = readFile(rig.path);
    EXPECT_TRUE(text.contains("Exception message: buffer too long\r\n"));
    EXPECT_TRUE(text.contains("Object class:      CdReaderThread\r\nComponent name:    CD reader\r\n"));
}
