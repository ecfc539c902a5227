// Address names through elfutils' libdwfl, which reads the loaded files' symbol tables and, where
// present, their DWARF line tables (in the file itself or in a separate debug file).
#include "platform/stack_symbols.h"

#include "platform/caught_exception.h"

#include <elfutils/libdwfl.h>
#include <unistd.h>

struct StackSymbolizer::Session
{
    Dwfl_Callbacks callbacks {};
    char *debugInfoPath = nullptr;
    Dwfl *dwfl = nullptr;
};

StackSymbolizer::StackSymbolizer()
    : m_session(std::make_unique<Session>())
{
    Session &s = *m_session;
    s.callbacks.find_elf = dwfl_linux_proc_find_elf;
    s.callbacks.find_debuginfo = dwfl_standard_find_debuginfo;
    s.callbacks.debuginfo_path = &s.debugInfoPath;
    s.dwfl = dwfl_begin(&s.callbacks);
    if (!s.dwfl)
        return;
    if (dwfl_linux_proc_report(s.dwfl, getpid()) != 0 || dwfl_report_end(s.dwfl, nullptr, nullptr) != 0) {
        dwfl_end(s.dwfl);
        s.dwfl = nullptr;
    }
}

StackSymbolizer::~StackSymbolizer()
{
    if (m_session->dwfl)
        dwfl_end(m_session->dwfl);
}

StackFrameSymbol StackSymbolizer::describe(const void *address)
{
    StackFrameSymbol symbol;
    Dwfl *dwfl = m_session->dwfl;
    const auto returnAddress = Dwarf_Addr(reinterpret_cast<uintptr_t>(address));
    if (!dwfl || returnAddress == 0)
        return symbol;
    const Dwarf_Addr inCall = returnAddress - 1;
    Dwfl_Module *module = dwfl_addrmodule(dwfl, inCall);
    if (!module)
        return symbol;

    Dwarf_Addr start = 0;
    const char *mainFile = nullptr;
    const char *name = dwfl_module_info(module, nullptr, &start, nullptr, nullptr, nullptr, &mainFile, nullptr);
    symbol.file = QString::fromLocal8Bit(mainFile ? mainFile : name);
    // The offset from the file's load address, which is what addr2line and gdb take for a
    // position-independent file.
    symbol.fileOffset = returnAddress - start;

    GElf_Off offset = 0;
    GElf_Sym elfSymbol {};
    if (const char *function = dwfl_module_addrinfo(module, inCall, &offset, &elfSymbol, nullptr, nullptr, nullptr)) {
        symbol.function = demangledName(function);
        symbol.functionOffset = offset + 1;
    }
    if (Dwfl_Line *line = dwfl_module_getsrc(module, inCall)) {
        int lineNumber = 0;
        if (const char *source = dwfl_lineinfo(line, nullptr, &lineNumber, nullptr, nullptr, nullptr)) {
            symbol.sourceFile = QString::fromLocal8Bit(source);
            symbol.sourceLine = lineNumber;
        }
    }
    return symbol;
}
