// Writing error report entries to the report file.
#include "report/error_report.h"

#include <QFile>
#include <QGuiApplication>
#include <QScreen>
#include <cerrno>
#include <unistd.h>

#include "core/audio_cd.h"
#include "core/cd_operations.h"
#include "core/playback_state.h"
#include "platform/app_paths.h"
#include "report/report_file_io.h"

ErrorReport::ErrorReport(QString path, QString bugReportAddress, ErrorReportSources sources)
    : m_path(std::move(path))
    , m_bugReportAddress(std::move(bugReportAddress))
    , m_sources(std::move(sources))
{
    // Sources left empty are filled in here, so WriteErrorReport can call each of them without a
    // test.
    if (!m_sources.now)
        m_sources.now = [] { return QDateTime::currentDateTime(); };
    if (!m_sources.environment)
        m_sources.environment = &currentReportEnvironment;
    if (!m_sources.playerState)
        m_sources.playerState = &currentPlayerState;
    if (!m_sources.symbols) {
        m_sources.symbols = [](const StackTrace &trace) {
            StackSymbolizer symbolizer;
            QList<StackFrameSymbol> symbols;
            for (int i = 0; i < trace.count; ++i)
                symbols << symbolizer.describe(trace.addresses[size_t(i)]);
            return symbols;
        };
    }
}

// Gathers the facts and builds the whole text before the file is opened. Each failure returns with
// `written` still false and the reason in `error`.
ErrorReport::Result ErrorReport::WriteErrorReport(const TReportSender *sender, const CaughtException &exception)
{
    TReportEntry entry;
    // Counted before anything is written, so an entry that fails still uses up its number. The
    // crash guard raises the same atomic counter, which keeps the numbers distinct.
    entry.number = ++m_reportCount;
    entry.time = m_sources.now();
    entry.locale = m_sources.locale;
    entry.bugReportAddress = m_bugReportAddress;
    entry.environment = m_sources.environment();
    entry.sender = sender;
    entry.exception = exception;
    entry.symbols = m_sources.symbols(exception.trace);
    entry.playerState = m_sources.playerState();
    const QByteArray text = ReportEntryText(entry);

    Result result;
    if (!AppPaths::ensureParentDir(m_path)) {
        result.error = QStringLiteral("The folder of %1 cannot be made").arg(m_path);
        return result;
    }
    const QByteArray path = QFile::encodeName(m_path);
    const int fd = openReportFile(path.constData());
    if (fd < 0) {
        result.error = reportFileError(m_path, errno);
        return result;
    }
    const bool written = writeWholly(fd, text.constData(), size_t(text.size()));
    // Saved at once, because the close below may overwrite errno.
    const int writeError = errno;
    // Closes after a failed write too, so the descriptor is not leaked. A failing close also fails
    // the entry, since some file systems report a write error only then.
    const bool closed = ::close(fd) == 0;
    if (!written || !closed) {
        // A write error takes precedence; errno is read afresh only when the close alone failed.
        result.error = reportFileError(m_path, written ? errno : writeError);
        return result;
    }
    result.written = true;
    return result;
}

TReportEnvironment currentReportEnvironment()
{
    TReportEnvironment environment;
    environment.programVersion = ProgramVersionText(QStringLiteral(VADREL_VERSION));
    environment.system = systemVersion();
    // Without an application object, or with one that has no GUI, the cast gives null and no
    // screen is asked for. The screen fields then keep the values they were constructed with.
    if (const QScreen *screen
        = qobject_cast<QGuiApplication *>(QCoreApplication::instance()) ? QGuiApplication::primaryScreen() : nullptr) {
        environment.screenWidth = screen->size().width();
        environment.screenHeight = screen->size().height();
        environment.screenDepth = screen->depth();
    }
    return environment;
}

QByteArray currentPlayerState()
{
    return PlayerStateText(CD, CurrentTrack, !DiscUnavailable());
}

QString buildBugReportAddress()
{
    return QStringLiteral(VADREL_BUG_REPORT_ADDRESS);
}
