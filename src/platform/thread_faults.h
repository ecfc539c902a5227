// Faults of worker threads. An exception must never leave a thread's top function (the process
// would end at once); each of our threads runs its work through runGuarded, which catches it, and
// hands it to the program's fault sink, which reports it on the user-interface thread. The thread
// then ends, and only its subsystem stops.
#pragma once

#include <QString>

#include "platform/caught_exception.h"

class ThreadFaultSink
{
public:
    virtual ~ThreadFaultSink() = default;

    // Called on the worker thread that failed; `component` names the thread's work ("CD reader")
    // and `owner` its object, for the report. Must return at once (the report is made elsewhere).
    virtual void threadFailed(
        const QString &component, const char *ownerClass, const void *owner, const CaughtException &fault)
        = 0;
};

// Runs `work`; an exception that leaves it goes to `sink` (when there is one) and the answer is
// false.
template<class Work>
bool runGuarded(
    ThreadFaultSink *sink, const QString &component, const char *ownerClass, const void *owner, Work &&work) noexcept
{
    try {
        work();
        return true;
    } catch (...) {
        const CaughtException fault = describeCurrentException();
        if (sink)
            sink->threadFailed(component, ownerClass, owner, fault);
        return false;
    }
}
