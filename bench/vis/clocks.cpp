// Clocks of threads by kernel thread id.
#include "clocks.h"

#include <QDir>
#include <QFile>
#include <algorithm>
#include <ctime>
#include <unistd.h>

// Takes its figures from the kernel: clock_gettime() for times of this process, and files under
// /proc for context switches and for another process's use. Thread ids listed by threadIds() feed
// the per-thread readers, and a thread may end between the two, so they report a failed reading as
// -1. Processor times and switch counts are running totals, so a span is measured by subtracting
// two readings.
int64_t monotonicUs()
{
    timespec ts {};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return int64_t(ts.tv_sec) * 1'000'000 + ts.tv_nsec / 1000;
}

std::vector<pid_t> threadIds()
{
    std::vector<pid_t> ids;
    const QStringList names = QDir(QStringLiteral("/proc/self/task")).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString &name : names) {
        bool ok = false;
        const int id = name.toInt(&ok);
        if (ok)
            ids.push_back(pid_t(id));
    }
    return ids;
}

// Inverts the id, shifts it left by three and fills the low bits, in unsigned arithmetic so that
// the shift is well defined: tid 1000 gives clock id -8002.
double threadCpuSeconds(pid_t tid)
{
    // The kernel's clock of one thread: what pthread_getcpuclockid() gives for a pthread, made
    // here from the kernel's id because libpulse does not show its threads' handles.
    const auto clock = clockid_t((~unsigned(tid) << 3) | 6u);
    timespec ts {};
    if (clock_gettime(clock, &ts) != 0)
        return -1;
    return double(ts.tv_sec) + double(ts.tv_nsec) / 1e9;
}

namespace {

ThreadSwitches switchesIn(const QString &statusPath)
{
    ThreadSwitches switches;
    QFile status(statusPath);
    if (!status.open(QIODevice::ReadOnly))
        return switches;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith("voluntary_ctxt_switches:"))
            switches.voluntary = line.mid(line.indexOf(':') + 1).trimmed().toLong();
        else if (line.startsWith("nonvoluntary_ctxt_switches:"))
            switches.involuntary = line.mid(line.indexOf(':') + 1).trimmed().toLong();
    }
    return switches;
}

} // namespace

ThreadSwitches threadSwitches(pid_t tid)
{
    return switchesIn(QStringLiteral("/proc/self/task/%1/status").arg(tid));
}

std::optional<ProcessUse> processUse(pid_t pid)
{
    const QString tasks = QStringLiteral("/proc/%1/task").arg(pid);
    const QStringList names = QDir(tasks).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    if (names.isEmpty())
        return std::nullopt;
    ProcessUse use;
    for (const QString &name : names) {
        // The first figure: nanoseconds on a processor.
        QFile schedstat(tasks + '/' + name + QStringLiteral("/schedstat"));
        if (!schedstat.open(QIODevice::ReadOnly))
            return std::nullopt;
        use.cpu += double(schedstat.readAll().split(' ').value(0).toLongLong()) / 1e9;
        // A status file that cannot be opened gives -1, raised to 0 here so that a thread ending
        // between the two reads does not lower the sum.
        use.wakeups += std::max(0L, switchesIn(tasks + '/' + name + QStringLiteral("/status")).voluntary);
    }
    return use;
}

pid_t currentThreadId()
{
    return gettid();
}
