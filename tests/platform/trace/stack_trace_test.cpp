// The stack-trace facility: a caught exception says where it was thrown, in our code, in the C++
// runtime and on other threads, and its addresses have names.
#include <gtest/gtest.h>

#include <stdexcept>
#include <thread>
#include <vector>

#include "platform/caught_exception.h"
#include "platform/stack_symbols.h"

namespace {

// Throws from functions of known name, describes the exception where it is caught, and then checks
// the class, the message and the trace. caughtFrom runs a body and calls describeCurrentException
// while its handler is still active, so the trace outlives the exception as a plain value. The
// tests turn addresses into names only afterwards, through StackSymbolizer, with index 0 as the
// innermost frame. The throwing functions are kept out of line so that each has a frame and a name
// to look for.
[[gnu::noinline]] void throwFromHere()
{
    throw std::runtime_error("thrown on purpose");
}

// Declared ahead because g_recurse needs its address, while its body in turn calls through
// g_recurse.
[[gnu::noinline]] int recurseThenThrow(int depth);
// Called through a pointer the compiler cannot see through, so that the recursion stays a
// recursion with a frame per level.
int (*volatile g_recurse)(int) = recurseThenThrow;

int recurseThenThrow(int depth)
{
    if (depth == 0)
        throw std::invalid_argument("deep");
    // The addition after the call leaves work for this frame, so the call cannot become a jump
    // that reuses it.
    return g_recurse(depth - 1) + 1;
}

template<class Body> CaughtException caughtFrom(Body body)
{
    try {
        body();
    } catch (...) {
        // Has to happen inside the catch block: after it there is no current exception left to
        // describe.
        return describeCurrentException();
    }
    // Reached only when the body returns normally. ADD_FAILURE does not stop the test, so the
    // caller goes on with an empty value.
    ADD_FAILURE() << "nothing was thrown";
    return {};
}

} // namespace

TEST(StackTrace, ThrowInOurCodeIsNamedWithItsFunctionAndSourceLine)
{
    const CaughtException caught = caughtFrom([] { throwFromHere(); });
    EXPECT_EQ(caught.className, QStringLiteral("std::runtime_error"));
    EXPECT_EQ(caught.message, QStringLiteral("thrown on purpose"));
    // An ASSERT, since addresses[0] is read below and would mean nothing in an empty trace.
    ASSERT_GE(caught.trace.count, 2);
    ASSERT_LE(caught.trace.count, StackTrace::kMaxAddresses);

    StackSymbolizer symbols;
    const StackFrameSymbol thrownAt = symbols.describe(caught.trace.addresses[0]);
    EXPECT_TRUE(thrownAt.function.contains(QStringLiteral("throwFromHere"))) << thrownAt.function.toStdString();
    // The file is the binary that holds the address, here the test program; the source file is
    // checked separately below.
    EXPECT_TRUE(thrownAt.file.endsWith(QStringLiteral("test_stack_trace"))) << thrownAt.file.toStdString();
    EXPECT_GT(thrownAt.fileOffset, 0U);
    EXPECT_TRUE(thrownAt.sourceFile.endsWith(QStringLiteral("stack_trace_test.cpp")))
        << thrownAt.sourceFile.toStdString();
    EXPECT_GT(thrownAt.sourceLine, 0);
}

TEST(StackTrace, ThrowInsideTheCppRuntimeIsSeen)
{
    const std::vector<int> empty;
    // The throw itself sits in the library, so the innermost address belongs to libstdc++ and not
    // to this program.
    const CaughtException caught = caughtFrom([&empty] { (void)empty.at(3); });
    EXPECT_EQ(caught.className, QStringLiteral("std::out_of_range"));
    ASSERT_GE(caught.trace.count, 1);
    StackSymbolizer symbols;
    EXPECT_TRUE(symbols.describe(caught.trace.addresses[0]).file.contains(QStringLiteral("libstdc++")));
}

TEST(StackTrace, DeepStackKeepsTheInnermost49)
{
    // Depths 100 down to 0 make 101 frames, more than the trace can hold. Index 48, the last of
    // the 49 kept, must therefore still lie in the recursion.
    const CaughtException caught = caughtFrom([] { recurseThenThrow(100); });
    ASSERT_EQ(caught.trace.count, StackTrace::kMaxAddresses);
    StackSymbolizer symbols;
    EXPECT_TRUE(symbols.describe(caught.trace.addresses[0]).function.contains(QStringLiteral("recurseThenThrow")));
    EXPECT_TRUE(symbols.describe(caught.trace.addresses[48]).function.contains(QStringLiteral("recurseThenThrow")));
}

TEST(StackTrace, ThrowsCaughtMeanwhileAndOnOtherThreadsDoNotTakeItsPlace)
{
    const CaughtException caught = caughtFrom([] {
        try {
            throwFromHere();
        } catch (const std::runtime_error &) {
            // Another exception thrown and caught while handling this one, and one on a thread.
            try {
                throw std::logic_error("meanwhile");
            } catch (const std::logic_error &) { }
            // Joined before the rethrow, so the other thread's throw has surely happened by then.
            std::thread([] { (void)caughtFrom([] { throw std::logic_error("elsewhere"); }); }).join();
            // Rethrows the runtime_error; its trace must still begin in throwFromHere and not at
            // this line.
            throw;
        }
    });
    EXPECT_EQ(caught.className, QStringLiteral("std::runtime_error"));
    StackSymbolizer symbols;
    EXPECT_TRUE(symbols.describe(caught.trace.addresses[0]).function.contains(QStringLiteral("throwFromHere")));
}

TEST(StackTrace, ThrownValuesThatAreNotStandardExceptions)
{
    EXPECT_EQ(caughtFrom([] { throw QStringLiteral("a text"); }).message, QStringLiteral("a text"));
    EXPECT_EQ(caughtFrom([] { throw "a literal"; }).message, QStringLiteral("a literal"));
    // A number has a type name but no text, so only the class is filled.
    const CaughtException number = caughtFrom([] { throw 42; });
    EXPECT_EQ(number.className, QStringLiteral("int"));
    EXPECT_TRUE(number.message.isEmpty());
}

TEST(StackTrace, OutsideAHandlerThereIsNothingToDescribe)
{
    const CaughtException none = describeCurrentException();
    EXPECT_EQ(none.className, QStringLiteral("unknown"));
}
