// The crash handlers. Everything they run is async-signal-safe: fixed buffers, atomics and system
// calls (open, fstat, ftruncate, read, write, close, clock_gettime, sigaction, raise). What needs
// more (the texts of the program and system, the player's state, the time zone) is prepared on
// the user-interface thread beforehand.
#include "report/crash_guard.h"

#include <QFile>
#include <algorithm>
#include <array>
#include <atomic>
#include <csignal>
#include <ctime>
#include <exception>
#include <execinfo.h>
#include <ucontext.h>
#include <unistd.h>

#include "platform/app_paths.h"
#include "platform/caught_exception.h"
#include "platform/stack_trace.h"
#include "report/crash_entry_parts.h"
#include "report/error_report.h"
#include "report/report_file_io.h"

namespace {

constexpr std::array kCrashSignals = { SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT };

// What the handlers use, prepared by the guard.
struct Prepared
{
    FixedText<4096> path;
    FixedText<4096> head; // from "Please send …" to the rule
    FixedText<4096> system; // the version, system and screen lines
    std::array<FixedText<16384>, 2> state;
    std::atomic<int> stateIndex { 0 };
    std::atomic<long> utcOffsetSeconds { 0 };
    std::atomic<int> *reportCount = nullptr;
};

Prepared g_prepared;
std::atomic<bool> g_installed { false };
std::atomic<bool> g_crashing { false };
std::atomic<bool> g_reported { false };
std::array<struct sigaction, kCrashSignals.size()> g_previousActions {};
std::terminate_handler g_previousTerminate = nullptr;

// The entry under construction, in static storage: a crash may come when the heap is broken or
// the stack nearly full.
CrashEntryText g_entry;

const char *signalName(int signalNumber)
{
    switch (signalNumber) {
    case SIGSEGV:
        return "SIGSEGV";
    case SIGBUS:
        return "SIGBUS";
    case SIGFPE:
        return "SIGFPE";
    case SIGILL:
        return "SIGILL";
    case SIGABRT:
        return "SIGABRT";
    default:
        return "signal";
    }
}

const char *signalDescription(int signalNumber)
{
    switch (signalNumber) {
    case SIGSEGV:
        return "Segmentation fault (invalid memory access)";
    case SIGBUS:
        return "Bus error (access to memory that does not exist)";
    case SIGFPE:
        return "Arithmetic error";
    case SIGILL:
        return "Illegal instruction";
    case SIGABRT:
        return "Aborted";
    default:
        return "Crash signal";
    }
}

// Writes one entry; `className` and `message` are plain texts, `trace` starts at the fault.
void writeCrashEntry(const char *className, const char *message, const StackTrace &trace)
{
    if (!g_prepared.reportCount)
        return;
    const int number = g_prepared.reportCount->fetch_add(1) + 1;
    loadFileMap();
    CrashEntryText &out = g_entry;
    out.clear();
    out.add(g_prepared.head.data.data(), g_prepared.head.size);
    addCrashDateLine(out, g_prepared.utcOffsetSeconds.load());
    out.add(g_prepared.system.data.data(), g_prepared.system.size);
    out.add("Exception number:  ");
    out.addDecimal(number);
    out.add("\r\nException class:   ");
    out.add(className);
    out.add("\r\nException address: ");
    out.addAddress(trace.count > 0 ? trace.addresses[0] : nullptr, true);
    out.add("\r\nException message: ");
    out.add(message);
    addThreadName(out);
    out.add("\r\n\r\nObject address:    ");
    out.addAddress(nullptr, true);
    out.add("\r\n\r\nStack Dump (");
    out.addDecimal(trace.count);
    out.add("):");
    for (int i = 0; i < trace.count; ++i) {
        out.add("\r\n");
        out.addAddress(trace.addresses[size_t(i)], false);
    }
    out.add("\r\nStack Symbols (");
    out.addDecimal(trace.count);
    out.add("):");
    for (int i = 0; i < trace.count; ++i) {
        out.add("\r\n");
        out.addAddress(trace.addresses[size_t(i)], false);
        out.add("  ");
        addFileAndOffset(out, trace.addresses[size_t(i)]);
    }
    out.add("\r\n");
    const auto &state = g_prepared.state[size_t(g_prepared.stateIndex.load())];
    out.add(state.data.data(), state.size);
    out.add("\r\n\r\n\r\n\r\n");

    const int fd = openReportFile(g_prepared.path.data.data()); // terminated when prepared
    if (fd < 0)
        return;
    writeWholly(fd, out.data.data(), out.size);
    ::close(fd);
}

// Ends the process by the signal, as it would have ended without us.
void endBySignal(int signalNumber)
{
    struct sigaction fallback
    { };
    fallback.sa_handler = SIG_DFL;
    sigemptyset(&fallback.sa_mask);
    ::sigaction(signalNumber, &fallback, nullptr);
    // The signal is blocked while its handler runs: it is delivered when the handler returns.
    ::raise(signalNumber);
}

// Only one entry per process: the first crashing thread writes it; others wait until the signal
// it raises ends the process.
bool claimCrash()
{
    if (g_reported.load())
        return false;
    bool expected = false;
    if (g_crashing.compare_exchange_strong(expected, true))
        return true;
    for (int waited = 0; waited < 50 && !g_reported.load(); ++waited) {
        const timespec pause { 0, 100 * 1000 * 1000 };
        nanosleep(&pause, nullptr);
    }
    return false;
}

void *programCounter(void *context)
{
    const auto *ucontext = static_cast<const ucontext_t *>(context);
    if (!ucontext)
        return nullptr;
        // The saved registers hold the instruction's address as a number.
        // NOLINTBEGIN(performance-no-int-to-ptr)
#if defined(__x86_64__)
    return reinterpret_cast<void *>(ucontext->uc_mcontext.gregs[REG_RIP]);
#elif defined(__i386__)
    return reinterpret_cast<void *>(ucontext->uc_mcontext.gregs[REG_EIP]);
#elif defined(__aarch64__)
    return reinterpret_cast<void *>(ucontext->uc_mcontext.pc);
#else
    return nullptr;
#endif
    // NOLINTEND(performance-no-int-to-ptr)
}

// The crashing thread's stack from the faulting instruction on.
StackTrace crashTrace(void *pc)
{
    std::array<void *, StackTrace::kMaxAddresses + 16> frames {};
    const int got = backtrace(frames.data(), int(frames.size()));
    int first = -1;
    for (int i = 0; i < std::min(got, 8); ++i) {
        if (frames[size_t(i)] == pc) {
            first = i;
            break;
        }
    }
    StackTrace trace;
    if (first < 0) {
        // No frame matched: the instruction, then what lies beyond this handler and the
        // system's signal return.
        trace.addresses[0] = pc;
        trace.count = 1;
        first = std::min(got, 2);
    }
    for (int i = first; i < got && trace.count < StackTrace::kMaxAddresses; ++i)
        trace.addresses[size_t(trace.count++)] = frames[size_t(i)];
    return trace;
}

void onCrashSignal(int signalNumber, siginfo_t *info, void *context)
{
    if (claimCrash()) {
        FixedText<256> message;
        message.add(signalDescription(signalNumber));
        // The faulting address is the kernel's to give; a signal sent by a process has none.
        if (info && info->si_code > 0 && (signalNumber == SIGSEGV || signalNumber == SIGBUS)) {
            message.add(" at address ");
            message.addAddress(info->si_addr, true);
        }
        if (info && info->si_code == SI_USER && info->si_pid != getpid()) {
            message.add(", sent by process ");
            message.addDecimal(info->si_pid);
        }
        writeCrashEntry(signalName(signalNumber), message.terminated(), crashTrace(programCounter(context)));
        g_reported = true;
    }
    endBySignal(signalNumber);
}

void onTerminate()
{
    if (claimCrash()) {
        // Not a signal handler: the exception may be looked at, into static texts.
        static FixedText<512> className;
        static FixedText<2048> message;
        className.clear();
        message.clear();
        StackTrace trace;
        if (std::current_exception()) {
            const CaughtException caught = describeCurrentException();
            className.addBytes(caught.className.toUtf8());
            message.add("std::terminate after an exception that nothing caught: ");
            message.addBytes(caught.message.toUtf8());
            trace = caught.trace;
        } else {
            className.add("std::terminate");
            message.add("std::terminate without an exception");
            trace = captureStackTrace();
        }
        writeCrashEntry(className.terminated(), message.terminated(), trace);
        g_reported = true;
    }
    // The runtime's own handler says what happened on stderr and aborts.
    if (g_previousTerminate)
        g_previousTerminate();
    std::abort();
}

} // namespace

CrashGuard::CrashGuard(ErrorReport &report)
{
    if (g_installed.exchange(true))
        return; // one guard at a time
    m_active = true;
    prepareStackTraces();
    // The handler can only open the file: its folder is made now.
    AppPaths::ensureParentDir(report.path());
    g_prepared.reportCount = &report.reportCounter();
    prepareText(g_prepared.path, QFile::encodeName(report.path()));
    prepareText(g_prepared.head, ReportHeadText(report.bugReportAddress()));
    prepareText(g_prepared.system, ReportSystemText(report.sources().environment()));
    refresh(report.sources().playerState());

    // A stack of its own for the handler, so that a stack overflow of this thread is reported too.
    m_signalStack.resize(size_t(std::max<long>(SIGSTKSZ, 64 * 1024)));
    stack_t alternate {};
    alternate.ss_sp = m_signalStack.data();
    alternate.ss_size = m_signalStack.size();
    ::sigaltstack(&alternate, nullptr);

    for (size_t i = 0; i < kCrashSignals.size(); ++i) {
        struct sigaction action
        { };
        action.sa_sigaction = onCrashSignal;
        sigemptyset(&action.sa_mask);
        action.sa_flags = SA_SIGINFO | SA_ONSTACK;
        ::sigaction(kCrashSignals[i], &action, &g_previousActions[i]);
    }
    g_previousTerminate = std::set_terminate(onTerminate);
}

CrashGuard::~CrashGuard()
{
    if (!m_active)
        return; // another guard was there first
    std::set_terminate(g_previousTerminate);
    for (size_t i = 0; i < kCrashSignals.size(); ++i)
        ::sigaction(kCrashSignals[i], &g_previousActions[i], nullptr);
    stack_t disabled {};
    disabled.ss_flags = SS_DISABLE;
    ::sigaltstack(&disabled, nullptr);
    g_prepared.reportCount = nullptr;
    g_installed = false;
}

void CrashGuard::refresh(const QByteArray &playerState)
{
    if (!m_active)
        return;
    const int next = 1 - g_prepared.stateIndex.load();
    prepareText(g_prepared.state[size_t(next)], playerState);
    g_prepared.stateIndex = next;
    const time_t now = time(nullptr);
    tm local {};
    if (localtime_r(&now, &local))
        g_prepared.utcOffsetSeconds = local.tm_gmtoff;
}
