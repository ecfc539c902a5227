// The error report file: one entry appended per fault, with the size rule that keeps the file
// small (a file of 1 to 50000 bytes is extended, any other is started anew).
#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QLocale>
#include <QString>
#include <atomic>
#include <functional>

#include "report/report_entry.h"

// Where the entry's facts come from; tests fix them, the program uses the defaults.
struct ErrorReportSources
{
    std::function<QDateTime()> now; // default: the current local time
    QLocale locale = QLocale::system();
    std::function<TReportEnvironment()> environment; // default: currentReportEnvironment()
    std::function<QByteArray()> playerState; // default: the global disc and player state
    std::function<QList<StackFrameSymbol>(const StackTrace &)> symbols; // default: this process's files
};

class ErrorReport
{
public:
    static constexpr qint64 kMaxExtendedSize = 50000;

    ErrorReport(QString path, QString bugReportAddress, ErrorReportSources sources = {});

    struct Result
    {
        bool written = false;
        QString error; // why the entry could not be written
    };

    // Appends one entry (or starts the file anew by the size rule); `sender` may be null.
    Result WriteErrorReport(const TReportSender *sender, const CaughtException &exception);

    // Reports counted in this run, crash entries included.
    int ReportCount() const { return m_reportCount.load(); }
    // The counter itself, for the crash guard, which counts from a signal handler.
    std::atomic<int> &reportCounter() { return m_reportCount; }

    const QString &path() const { return m_path; }
    const QString &bugReportAddress() const { return m_bugReportAddress; }
    const ErrorReportSources &sources() const { return m_sources; }

private:
    QString m_path;
    QString m_bugReportAddress;
    ErrorReportSources m_sources;
    std::atomic<int> m_reportCount { 0 };
};

// The running program's version, the system's and the primary screen's.
TReportEnvironment currentReportEnvironment();
// The state of the disc in the drive and of the player, from the program's globals.
QByteArray currentPlayerState();
// The bug report address this build was made with.
QString buildBugReportAddress();
