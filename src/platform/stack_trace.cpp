// The stack-trace facility: the throw hook and the per-thread record of the latest throws.
//
// Every `throw` calls the C++ runtime's __cxa_throw. Defining it here puts our function in the
// executable, ahead of the runtime library in the dynamic linker's search order, so that throws in
// Qt and in the runtime library itself come here too; it records the stack and hands the throw on
// to the runtime's own function.
#include "platform/stack_trace.h"

#include <algorithm>
#include <dlfcn.h>
#include <execinfo.h>

#if defined(__SANITIZE_ADDRESS__)
#define VADREL_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define VADREL_ASAN 1
#endif
#endif
#ifdef VADREL_ASAN
// AddressSanitizer hooks the same runtime function to clean up the stack it leaves; ours takes its
// place, so it does that work itself.
extern "C" void __asan_handle_no_return(); // NOLINT(bugprone-reserved-identifier)
#endif

namespace {

// The last few throws of each thread: an exception thrown and caught while another unwinds must
// not take the place of the one a handler is about to report.
constexpr int kKeptThrows = 8;

struct ThreadThrows
{
    std::array<StackTrace, kKeptThrows> traces;
    int next = 0;
};

thread_local ThreadThrows t_throws;

using CxaThrow = void (*)(void *, std::type_info *, void (*)(void *));

CxaThrow runtimeThrow()
{
    static const auto real = reinterpret_cast<CxaThrow>(dlsym(RTLD_NEXT, "__cxa_throw"));
    return real;
}

// Fills `trace` with the stack of its caller's caller and beyond: the frames of this function and
// of its caller (the public entry) are left out, and `skipFrames` more above them.
[[gnu::noinline]] void stackAddresses(StackTrace &trace, int skipFrames)
{
    std::array<void *, StackTrace::kMaxAddresses + 16> frames {};
    const int first = 2 + std::clamp(skipFrames, 0, 14);
    const int got = backtrace(frames.data(), StackTrace::kMaxAddresses + first);
    trace.count = std::clamp(got - first, 0, StackTrace::kMaxAddresses);
    std::copy_n(frames.begin() + first, trace.count, trace.addresses.begin());
}

} // namespace

[[gnu::noinline]] StackTrace captureStackTrace(int skipFrames)
{
    StackTrace trace;
    stackAddresses(trace, skipFrames);
    return trace;
}

StackTrace throwTraceOf(const std::type_info *type)
{
    const ThreadThrows &kept = t_throws;
    for (int back = 1; back <= kKeptThrows; ++back) {
        const StackTrace &trace = kept.traces[size_t((kept.next - back + kKeptThrows) % kKeptThrows)];
        if (trace.thrownType && type && *trace.thrownType == *type)
            return trace;
    }
    return kept.traces[size_t((kept.next - 1 + kKeptThrows) % kKeptThrows)];
}

void prepareStackTraces()
{
    std::array<void *, 4> frames {};
    backtrace(frames.data(), int(frames.size()));
    runtimeThrow();
}

// NOLINTNEXTLINE(bugprone-reserved-identifier,readability-identifier-naming)
extern "C" [[noreturn]] void __cxa_throw(void *thrown, std::type_info *type, void (*destroy)(void *))
{
    ThreadThrows &kept = t_throws;
    StackTrace &trace = kept.traces[size_t(kept.next)];
    kept.next = (kept.next + 1) % kKeptThrows;
    trace.thrownType = type;
    // The first address is the throw in the function that threw.
    stackAddresses(trace, 0);
#ifdef VADREL_ASAN
    __asan_handle_no_return();
#endif
    runtimeThrow()(thrown, type, destroy);
    __builtin_unreachable();
}
