/*
 * Runs one plug-in module in a helper process and turns the helper's messages, exit and silence
 * into Qt signals. StartPlugin launches the helper, blocks in awaitRunning until the module is
 * loaded, sends the first request and hands over to watchRun, whose notifiers and timer drive
 * takeMessages and check from the event loop. FeedPlugin passes blocks through shared memory and
 * wakes the helper. Once the helper has started, a run ends through dropRun, which frees
 * m_process; that pointer tells whether a run exists, while m_running tells whether the module
 * still takes blocks.
 */
#include "vis/plugin_host.h"

#include "vis/plugin_feed.h"
#include "vis/plugin_messages.h"
#include "vis/plugin_process.h"

#include <QFile>
#include <chrono>
#include <ctime>
#include <unistd.h>

namespace {

constexpr int kWatchIntervalMs = 100;
// How long a helper that closed its socket may take to exit.
constexpr int kExitGraceMs = 200;

// check() subtracts the shared callStartedNs from this, so both sides have to use the same clock.
int64_t monotonicNs()
{
    timespec now {};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return int64_t(now.tv_sec) * 1000000000 + now.tv_nsec;
}

// Puts the details behind the fixed text: LoadFailed with the details "no such symbol" gives "the
// library cannot be loaded: no such symbol".
QString loadFailure(TPluginEnd end, const std::string &details)
{
    QString text;
    switch (end) {
    case TPluginEnd::NotALibrary:
        text = QStringLiteral("not a program library");
        break;
    case TPluginEnd::LoadFailed:
        text = QStringLiteral("the library cannot be loaded");
        break;
    case TPluginEnd::NoHeaderFunction:
        text = QStringLiteral("the library has no winampVisGetHeader function");
        break;
    case TPluginEnd::NoHeader:
        text = QStringLiteral("the library gives no plug-in header");
        break;
    case TPluginEnd::BadHeader:
        text = QStringLiteral("the plug-in header cannot be read");
        break;
    case TPluginEnd::NoModule:
        text = QStringLiteral("the library has no module with that number");
        break;
    case TPluginEnd::BadModule:
        text = QStringLiteral("the module record cannot be read");
        break;
    case TPluginEnd::Done:
    case TPluginEnd::TooManyModules:
        break;
    }
    if (!details.empty())
        text += QStringLiteral(": ") + QString::fromUtf8(details.data(), qsizetype(details.size()));
    return text;
}

// How a helper that went without being asked to ended.
QString abnormalEnd(const THelperEnd &end)
{
    return end.signal ? PluginCrashedReason(end.signal) : PluginExitedReason(end.code);
}

} // namespace

TVisPluginHost::TVisPluginHost(QObject *parent)
    : TVisPluginHost(DefaultPluginHelperPath(), parent)
{ }

TVisPluginHost::TVisPluginHost(const QString &helperPath, QObject *parent)
    : QObject(parent)
    , m_helperPath(helperPath)
{
    m_watchdog.setInterval(kWatchIntervalMs);
    connect(&m_watchdog, &QTimer::timeout, this, &TVisPluginHost::check);
}

TVisPluginHost::~TVisPluginHost()
{
    StopPlugin();
}

bool TVisPluginHost::StartPlugin(TVisMessage firstMessage, const QString &folder, const QString &fileName, int module,
    int channels, quintptr parentWindow)
{
    if (m_process)
        StopPlugin();
    // Counted before the first early return, so that a notice queued below carries the number of
    // this run and not of the one before.
    ++m_run;
    m_lastFailure.clear();
    m_fileName = fileName;
    m_running = false;
    m_endedAsAsked = false;
    m_closedAtNs = 0;
    if (firstMessage != WM_VIS_INIT && firstMessage != WM_VIS_CONFIG) {
        m_lastFailure = QStringLiteral("a run starts with initialising or configuring");
        // An empty reason makes this a quiet end: stoppedAbnormally() is not emitted.
        endRunLater({});
        return false;
    }
    const QString path = PluginLibraryPath(folder, fileName, &m_lastFailure);
    if (path.isEmpty()) {
        endRunLater({});
        return false;
    }
    if (module < 0 || module >= kMaxPluginModules) {
        m_lastFailure = loadFailure(TPluginEnd::NoModule, {});
        endRunLater({});
        return false;
    }
    m_process = std::make_unique<TPluginProcess>();
    std::string error;
    // A channel count other than 1 is passed on as 2.
    const std::vector<std::string> arguments { "run", std::to_string(getpid()), QFile::encodeName(path).toStdString(),
        std::to_string(module), std::to_string(channels == 1 ? 1 : 2), std::to_string(parentWindow) };
    if (!m_process->start(QFile::encodeName(m_helperPath).toStdString(), arguments, true, error)) {
        m_process.reset();
        m_lastFailure = PluginHelperMissingReason(m_helperPath, QString::fromLocal8Bit(error.c_str()));
        endRunLater(m_lastFailure);
        return false;
    }
    if (!awaitRunning(fileName))
        return false;
    m_process->send(TWireKind::Command, int32_t(firstMessage));
    watchRun();
    return true;
}

// Waits for the helper to report the module loaded; on anything else the run ends here.
bool TVisPluginHost::awaitRunning(const QString &fileName)
{
    TWireMessage message;
    const auto start = std::chrono::steady_clock::now();
    for (;;) {
        const int waited = int(
            std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start).count());
        // The wait shrinks with the time already spent, so messages skipped below do not extend
        // the start: after 250 ms, 750 ms are left.
        const TWireRead read = m_process->receive(message, kStartWaitMs - waited);
        if (read == TWireRead::Message && message.kind == TWireKind::Running) {
            m_running = true;
            return true;
        }
        if (read == TWireRead::Message && message.kind == TWireKind::Ended) {
            // The helper reported this failure itself, so it is no crash and stoppedAbnormally()
            // stays out.
            m_lastFailure = loadFailure(TPluginEnd(message.value), message.text);
            m_process->finish(kExitGraceMs);
            dropRun();
            endRunLater({});
            return false;
        }
        if (read == TWireRead::Message)
            continue;
        QString reason;
        if (read == TWireRead::Again) {
            m_process->kill();
            reason = PluginStartHungReason();
        } else {
            if (!m_process->waitForExit(kExitGraceMs))
                m_process->kill();
            reason = abnormalEnd(m_process->end());
        }
        m_lastFailure = PluginStoppedMessage(fileName, reason);
        dropRun();
        endRunLater(m_lastFailure);
        return false;
    }
}

void TVisPluginHost::watchRun()
{
    m_messages = new QSocketNotifier(m_process->socketFd(), QSocketNotifier::Read, this);
    connect(m_messages, &QSocketNotifier::activated, this, &TVisPluginHost::takeMessages);
    // Without an exit descriptor, the exit is noticed by the watchdog at its next tick.
    if (m_process->exitFd() >= 0) {
        m_exit = new QSocketNotifier(m_process->exitFd(), QSocketNotifier::Read, this);
        connect(m_exit, &QSocketNotifier::activated, this, &TVisPluginHost::check);
    }
    m_watchdog.start();
}

void TVisPluginHost::takeMessages()
{
    // After the close there is nothing more to read; returning here also keeps the recorded time
    // of closing from being moved forward.
    if (!m_process || m_closedAtNs)
        return;
    for (;;) {
        TWireMessage message;
        const TWireRead read = m_process->receive(message, 0);
        if (read == TWireRead::Again)
            return;
        if (read != TWireRead::Message) {
            // The helper is going: its exit tells how (or the watchdog, should it not go).
            if (m_messages)
                m_messages->setEnabled(false);
            m_running = false;
            m_closedAtNs = monotonicNs();
            return;
        }
        // The run is not over yet: m_process stays until check() sees the exit, and clearing
        // m_running stops further blocks.
        if (message.kind == TWireKind::Ended) {
            m_running = false;
            m_endedAsAsked = message.value == int32_t(TPluginEnd::Done);
        }
    }
}

// The watchdog: a helper that has ended is reaped; one stuck in a call, or one that closed its
// socket and stays, is killed.
void TVisPluginHost::check()
{
    if (!m_process)
        return;
    if (m_process->reapIfEnded()) {
        takeMessages(); // what it said before it went
        // The message below is built from this before endRun() frees the process object.
        const THelperEnd &end = m_process->end();
        // A quiet end needs both the helper's own Done message and exit code 0; a Done followed by
        // exit code 1 still counts as abnormal.
        const bool clean = m_endedAsAsked && end.exited && end.code == 0;
        endRun(clean ? QString() : PluginStoppedMessage(m_fileName, abnormalEnd(end)));
        return;
    }
    const TPluginShared *shared = m_process->shared();
    // Acquire keeps the read of callStartedNs below from moving ahead of this one.
    const auto call = THelperCall(shared->call.load(std::memory_order_acquire));
    const int64_t now = monotonicNs();
    // 1000 ms becomes 1,000,000,000 ns; the same limit serves a stuck call and a helper that stays
    // after closing its socket.
    const int64_t limit = int64_t(kAnswerMs) * 1000000;
    const bool stuck = call != THelperCall::None && call != THelperCall::Config
        && now - shared->callStartedNs.load(std::memory_order_relaxed) > limit;
    if (stuck || (m_closedAtNs && now - m_closedAtNs > limit)) {
        m_process->kill();
        endRun(PluginStoppedMessage(m_fileName, PluginHungReason()));
    }
}

// The run is dropped before the signals go out, so a slot that asks PluginThreadExists() gets
// false, and LastFailure() already holds the reason.
void TVisPluginHost::endRun(const QString &abnormalReason)
{
    dropRun();
    if (!abnormalReason.isEmpty()) {
        m_lastFailure = abnormalReason;
        Q_EMIT stoppedAbnormally(abnormalReason);
    }
    Q_EMIT ended();
}

// For a run that ends inside StartPlugin: the window hears of it from the event loop, not from
// within its own call.
void TVisPluginHost::endRunLater(const QString &abnormalReason)
{
    const uint64_t run = m_run;
    QMetaObject::invokeMethod(
        this,
        [this, run, abnormalReason] {
            if (!abnormalReason.isEmpty())
                Q_EMIT stoppedAbnormally(abnormalReason);
            // If run 3 fails and the window starts run 4 before the event loop turns, 3 differs
            // from 4 and the ended() that would look like the end of run 4 is left out.
            if (run == m_run && !m_process)
                Q_EMIT ended();
        },
        Qt::QueuedConnection);
}

// A notifier goes after its fd is closed and maybe from within its own signal: it is switched
// off at once and deleted from the event loop.
void TVisPluginHost::retireNotifiers()
{
    for (QPointer<QSocketNotifier> *notifier : { &m_messages, &m_exit }) {
        if (*notifier) {
            (*notifier)->setEnabled(false);
            (*notifier)->deleteLater();
        }
        *notifier = nullptr;
    }
}

// Timer and notifiers stop before the process object they watch is freed, so neither can call back
// into a run that is gone.
void TVisPluginHost::dropRun()
{
    m_watchdog.stop();
    retireNotifiers();
    m_process.reset();
    m_running = false;
}

void TVisPluginHost::StopPlugin()
{
    if (!m_process)
        return;
    // With timer and notifiers off, the helper's exit does not reach check() during the wait, and
    // so no signal is emitted for a stop that was asked for.
    m_watchdog.stop();
    retireNotifiers();
    m_process->send(TWireKind::Command, int32_t(WM_VIS_QUIT));
    if (!m_process->waitForExit(kStopWaitMs))
        m_process->kill();
    dropRun();
}

void TVisPluginHost::FeedPlugin(const TWaveBytes &wave, const TSpectrumBytes &spectrum, int blockFrames, int channels)
{
    // m_running is already false once an Ended message or a closed socket has been seen, so a
    // helper on its way out gets no more blocks.
    if (!PluginRunning())
        return;
    FillPluginBlock(wave, spectrum, blockFrames, channels, m_block);
    // The block has to be in shared memory before the wake-up, or the helper could wake to the old
    // one.
    WritePluginBlock(*m_process->shared(), m_block);
    m_process->wake();
}

uint32_t TVisPluginHost::RenderedBlocks() const
{
    return m_process ? m_process->shared()->renders.load(std::memory_order_acquire) : 0;
}

qint64 TVisPluginHost::HelperProcessId() const
{
    return m_process ? qint64(m_process->pid()) : 0;
}
