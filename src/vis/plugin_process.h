// One helper process of the player (vadrel-vis-host): started with its descriptors in place
// (vis/plugin_wire.h), talked to over its socket, waited for with a bound, and killed when it
// does not end in time. Plain POSIX; a helper is always reaped by the object that started it.
//
// Start helpers from the user-interface thread: a helper dies with the thread that started it.
#pragma once

#include "vis/plugin_wire.h"

#include <string>
#include <sys/types.h>
#include <vector>

// How a helper ended.
struct THelperEnd
{
    bool exited = false; // by itself, with `code`
    int code = 0;
    int signal = 0; // killed by this signal
};

class TPluginProcess
{
public:
    TPluginProcess() = default;
    ~TPluginProcess();
    TPluginProcess(const TPluginProcess &) = delete;
    TPluginProcess &operator=(const TPluginProcess &) = delete;

    // Starts `helper` with `arguments` after the program name; with `withShared` the helper also
    // gets the shared block and the wake-up eventfd. False with `error` when it cannot start.
    bool start(
        const std::string &helper, const std::vector<std::string> &arguments, bool withShared, std::string &error);

    bool started() const { return m_pid > 0; }
    bool ended() const { return m_reaped; }
    pid_t pid() const { return m_pid; }
    int socketFd() const { return m_socket; } // non-blocking
    int exitFd() const { return m_exitFd; } // readable once the helper ended; -1 when the system has none
    TPluginShared *shared() const { return m_shared; }

    bool send(TWireKind kind, int32_t value, std::string_view text = {});
    // The next message within `timeoutMs`: Again when none came in time.
    TWireRead receive(TWireMessage &message, int timeoutMs);
    // Tells the helper a new block waits.
    void wake();

    // True once the helper has ended (and is reaped), waiting at most `timeoutMs` for it.
    bool waitForExit(int timeoutMs);
    bool reapIfEnded() { return waitForExit(0); }
    // Kills the helper (if it has not ended) and reaps it.
    void kill();
    // Closes the socket, so that a helper that waits for requests ends by itself, and kills it
    // when it has not ended within `timeoutMs`.
    void finish(int timeoutMs);
    // Valid once ended().
    const THelperEnd &end() const { return m_end; }

private:
    void closeDescriptors();
    void noteStatus(int status);

    pid_t m_pid = -1;
    bool m_reaped = false;
    THelperEnd m_end;
    int m_socket = -1;
    int m_exitFd = -1;
    int m_wakeFd = -1;
    int m_sharedFd = -1;
    TPluginShared *m_shared = nullptr;
};
