// Names for code addresses of this process: the file an address belongs to, its offset in that
// file, and, where the file's symbol table or the build's debug information knows them, the
// function and the source line. This is what makes a stack of addresses readable once the
// process is gone (the load addresses change from run to run).
#pragma once

#include <QString>
#include <cstdint>
#include <memory>

struct StackFrameSymbol
{
    QString file; // empty when no loaded file holds the address
    uint64_t fileOffset = 0;
    QString function; // demangled; empty when unknown
    uint64_t functionOffset = 0;
    QString sourceFile; // empty without debug information
    int sourceLine = 0;
};

class StackSymbolizer
{
public:
    // Reads the list of this process's loaded files now.
    StackSymbolizer();
    ~StackSymbolizer();
    StackSymbolizer(const StackSymbolizer &) = delete;
    StackSymbolizer &operator=(const StackSymbolizer &) = delete;

    // `address` is a return address (as a stack trace holds): it is looked up one byte before,
    // inside the call that the frame made.
    StackFrameSymbol describe(const void *address);

private:
    struct Session;
    std::unique_ptr<Session> m_session;
};
