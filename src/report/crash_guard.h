// The last word of a crashing process: on a crash signal (SIGSEGV, SIGBUS, SIGFPE, SIGILL,
// SIGABRT) or std::terminate, one entry goes into the error report, written with system calls
// only from texts prepared beforehand: the program and system, the signal or exception, the
// crashing thread's stack with the file and offset of each address, and the player's state as last
// known. Then the signal ends the process as it would have, so that core dumps and the desktop's
// crash handling still see it.
#pragma once

#include <QByteArray>
#include <vector>

class ErrorReport;

class CrashGuard
{
public:
    // Installs the handlers for the life of the object (one guard at a time).
    explicit CrashGuard(ErrorReport &report);
    ~CrashGuard();
    CrashGuard(const CrashGuard &) = delete;
    CrashGuard &operator=(const CrashGuard &) = delete;

    // The player's state as a crash entry will give it (PlayerStateText), and the time zone's
    // offset, prepared again; on the user-interface thread, after each main tick.
    void refresh(const QByteArray &playerState);

private:
    bool m_active = false; // false when another guard was installed first
    std::vector<char> m_signalStack;
};
