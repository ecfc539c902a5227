// The clocks of the capture benchmarks: monotonic time, and the processor time and wake-ups of
// single threads of this process, found by their kernel thread ids.
#pragma once

#include <cstdint>
#include <optional>
#include <sys/types.h>
#include <vector>

// CLOCK_MONOTONIC in microseconds (libpulse's clock too).
int64_t monotonicUs();

// The threads of this process now.
std::vector<pid_t> threadIds();

// The processor time a thread of this process has used so far; -1 once it has ended.
double threadCpuSeconds(pid_t tid);

// How often a thread of this process gave up the processor to wait (its wake-ups) and was
// taken off it; -1 once it has ended.
struct ThreadSwitches
{
    long voluntary = -1;
    long involuntary = -1;
};
ThreadSwitches threadSwitches(pid_t tid);

// The processor time and wake-ups of another process of ours so far, all its threads together
// (from /proc, exact to the nanosecond where getrusage() gives it only once the process ended);
// nothing once it has gone.
struct ProcessUse
{
    double cpu = 0;
    long wakeups = 0;
};
std::optional<ProcessUse> processUse(pid_t pid);

// The thread running this.
pid_t currentThreadId();
