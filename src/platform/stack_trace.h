// The stack-trace facility: every C++ exception thrown in the process is seen as it is thrown, and
// the throwing thread's return addresses are kept with it, so that a fault report can say where
// an exception came from after it has been caught far away.
#pragma once

#include <array>
#include <typeinfo>

struct StackTrace
{
    static constexpr int kMaxAddresses = 49;

    // Innermost first. For a throw, the first address is in the function that threw.
    int count = 0;
    std::array<void *, kMaxAddresses> addresses {};
    // The type of the thrown object; null for a trace that no throw recorded.
    const std::type_info *thrownType = nullptr;
};

// The addresses of the calling thread's stack now, without the frames of this call and the
// `skipFrames` callers above it.
StackTrace captureStackTrace(int skipFrames = 0);

// The trace of the latest exception of `type` thrown on the calling thread (of the latest one of
// any type when none of `type` is kept); empty when this thread threw nothing.
StackTrace throwTraceOf(const std::type_info *type);

// Makes the first trace cheap and safe: the unwinder is loaded now, not inside a throw on a full
// heap or in a crash handler.
void prepareStackTraces();
