// A crashing child process leaves one complete report entry and still ends by its signal.
#include <gtest/gtest.h>

#include <QRegularExpression>
#include <csignal>
#include <stdexcept>
#include <sys/resource.h>

#include "report/crash_guard.h"
#include "report/error_report.h"
#include "temp_home.h"
#include "test_files.h"

namespace {

// Lets a child process crash on purpose and reads the report file from the parent. CrashRig holds
// the path; its crashWith runs in the child, where it sets up the guard, hands it this state and
// then crashes. EXPECT_EXIT checks the signal that ended the child, and only after that does the
// parent read the file and pass it to expectCompleteEntry. The entry must end with exactly these
// bytes.
const QByteArray kState = "\r\n=== Vadrel state ===\r\nCurrent Track: 4\r\nMCI good: TRUE\r\nCD.Described: FALSE\r\n";

// The home is declared before the path because members are initialised in that order and the path
// is built from it.
struct CrashRig
{
    TempHome home;
    QString path = home.stateDir() + QStringLiteral("/vadrel.rpt");

    // Runs in the child: a guard, no core file, then the crash.
    template<class Crash> void crashWith(Crash crash)
    {
        ErrorReportSources sources;
        // Differs from kState on purpose: an entry that asked this source during the crash, and
        // did not use the refreshed bytes, would fail the check of its ending.
        sources.playerState = [] { return QByteArray("stale state"); };
        ErrorReport report(path, QStringLiteral("bugs@example.org"), sources);
        CrashGuard guard(report);
        guard.refresh(kState); // what the last main tick saw
        const rlimit noCore { 0, 0 };
        setrlimit(RLIMIT_CORE, &noCore);
        crash();
    }
};

// The volatile target makes the compiler carry out the store, so the null pointer really faults.
[[gnu::noinline]] void writeThroughNull(volatile int *where)
{
    *where = 1;
}

[[gnu::noinline]] void throwLogicError()
{
    throw std::logic_error("nobody catches this");
}

// The escape is the point: it ends in std::terminate.
[[gnu::noinline]] void throwThroughNoexcept() noexcept // NOLINT(bugprone-exception-escape)
{
    throwLogicError();
}

// Checks what the entries of all three crashes have in common. The class name is the signal's name
// for a signal and the exception's type when std::terminate was reached.
void expectCompleteEntry(const QByteArray &text, const char *className)
{
    SCOPED_TRACE(className);
    EXPECT_TRUE(text.startsWith("Please send this report file to bugs@example.org !!!\r\n\r\n"
                                "Vadrel Studio 1.2 error report file\r\n"));
    // std::terminate ends in abort, which raises SIGABRT; reporting both the exception and that
    // signal would give 2 here.
    EXPECT_EQ(text.count("Exception number:  "), 1);
    EXPECT_TRUE(text.contains("Exception number:  1\r\n"));
    EXPECT_TRUE(text.contains(QByteArray("Exception class:   ") + className + "\r\n"));
    EXPECT_TRUE(QRegularExpression(QStringLiteral("Date: \\d{4}-\\d\\d-\\d\\d     Time: \\d\\d:\\d\\d:\\d\\d\r\n"))
                    .match(QString::fromUtf8(text))
                    .hasMatch());
    EXPECT_TRUE(text.contains("Object address:    0000000000000000\r\n\r\n"));
    // Wants a count of at least 1 and one or more addresses of 16 hex digits. The count is not
    // compared with the number of lines.
    EXPECT_TRUE(QRegularExpression(QStringLiteral("Stack Dump \\(([1-9]\\d*)\\):(\r\n[0-9a-f]{16})+\r\nStack Symbols"))
                    .match(QString::fromUtf8(text))
                    .hasMatch());
    // Each address with the file it is in, so that the entry can be read after the process.
    EXPECT_TRUE(text.contains("test_crash_guard+0x")) << text.toStdString();
    // The state and the four line ends after it close the entry, so finding them at the end shows
    // that it was not cut short.
    EXPECT_TRUE(text.endsWith(kState + "\r\n\r\n\r\n\r\n")) << text.right(200).toStdString();
}

} // namespace

TEST(CrashGuard, SegmentationFaultLeavesAnEntryAndEndsBySIGSEGV)
{
    CrashRig rig;
    // The empty pattern accepts whatever the child prints to its error output.
    EXPECT_EXIT(rig.crashWith([] { writeThroughNull(nullptr); }), ::testing::KilledBySignal(SIGSEGV), "");
    const QByteArray text = readFile(rig.path);
    expectCompleteEntry(text, "SIGSEGV");
    EXPECT_TRUE(text.contains("Exception message: Segmentation fault (invalid memory access) at address "
                              "0000000000000000, in thread "));
}

TEST(CrashGuard, ExceptionThatEndsInTerminateLeavesOneEntryAndEndsBySIGABRT)
{
    CrashRig rig;
    // The process ends by SIGABRT, yet the entry names the exception, which tells more than the
    // signal.
    EXPECT_EXIT(rig.crashWith([] { throwThroughNoexcept(); }), ::testing::KilledBySignal(SIGABRT), "");
    const QByteArray text = readFile(rig.path);
    expectCompleteEntry(text, "std::logic_error");
    EXPECT_TRUE(text.contains("nobody catches this"));
}

TEST(CrashGuard, SignalFromOutsideIsReportedToo)
{
    CrashRig rig;
    // raise delivers the signal without a bad memory access, so the entry must not depend on one.
    EXPECT_EXIT(rig.crashWith([] { raise(SIGBUS); }), ::testing::KilledBySignal(SIGBUS), "");
    expectCompleteEntry(readFile(rig.path), "SIGBUS");
}
