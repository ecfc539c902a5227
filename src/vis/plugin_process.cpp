/*
 * Runs one helper process from spawn to reaping. start() creates the socket pair and, on request,
 * the shared block and the wake-up eventfd, then spawns the helper with its copies at the fixed
 * descriptor numbers. After that, messages pass through send() and receive(), while wake() signals
 * new blocks. The end is recorded once, by waitForExit() or kill(), and m_reaped then keeps both
 * from touching the process number again. A start() that fails half-way leaves its descriptors in
 * the members, and the destructor releases them.
 */
#include "vis/plugin_process.h"

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <new>
#include <poll.h>
#include <spawn.h>
#include <sys/eventfd.h>
#include <sys/mman.h>
#include <sys/socket.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

extern char **environ;

namespace {

// The helper's copies of the descriptors are moved up here first, so that placing them at 3, 4
// and 5 cannot overwrite one another.
constexpr int kSpareFdBase = 100;

// Gives a descriptor that becomes readable when the process ends, or -1 where the system call is
// unknown or fails; waitForExit() then falls back to short sleeps.
int pidfdOpen(pid_t pid)
{
#ifdef SYS_pidfd_open
    return int(syscall(SYS_pidfd_open, pid, 0));
#else
    (void)pid;
    return -1;
#endif
}

int elapsedMs(std::chrono::steady_clock::time_point since)
{
    // The steady clock keeps time limits right when the system time is changed.
    return int(std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - since).count());
}

// Waits up to `timeoutMs` for `fd` to become readable; false on time-out.
bool waitReadable(int fd, int timeoutMs)
{
    const auto start = std::chrono::steady_clock::now();
    for (;;) {
        pollfd entry { fd, POLLIN, 0 };
        // The rest is worked out anew on each pass, so signals that interrupt poll cannot stretch
        // the limit: after 30 of 100 ms, 70 are left. A negative limit waits without end.
        const int left = timeoutMs < 0 ? -1 : std::max(0, timeoutMs - elapsedMs(start));
        const int ready = poll(&entry, 1, left);
        // A hang-up or an error on the descriptor counts as ready too; the caller learns which it
        // was from its next read.
        if (ready > 0)
            return true;
        if (ready == 0 || errno != EINTR)
            return false;
    }
}

// Closes the spare copies the helper got and the parent no longer needs.
struct TSpareFds
{
    std::vector<int> fds;
    ~TSpareFds()
    {
        for (int fd : fds)
            close(fd);
    }
    bool add(int fd, std::string &error)
    {
        // Takes the lowest free number from kSpareFdBase up. The copy is close-on-exec, so the
        // helper does not inherit it under this number.
        const int spare = fcntl(fd, F_DUPFD_CLOEXEC, kSpareFdBase);
        if (spare < 0) {
            error = std::strerror(errno);
            return false;
        }
        fds.push_back(spare);
        return true;
    }
};

} // namespace

TPluginProcess::~TPluginProcess()
{
    // The helper is reaped before the block is unmapped and the descriptors are closed, so no
    // running process is left behind.
    kill();
    closeDescriptors();
}

bool TPluginProcess::start(
    const std::string &helper, const std::vector<std::string> &arguments, bool withShared, std::string &error)
{
    int pair[2] = { -1, -1 };
    if (socketpair(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0, pair) != 0) {
        error = std::strerror(errno);
        return false;
    }
    // Kept in the member at once, so that each early return below leaves it to the destructor.
    m_socket = pair[0];
    TSpareFds spare;
    const bool placed = spare.add(pair[1], error);
    // With this closed and the spare copy closed on return, the player holds no copy of the
    // helper's end. If it kept one, the socket would never report end of stream after the helper
    // has gone.
    close(pair[1]);
    if (!placed)
        return false;
    if (withShared) {
        m_sharedFd = memfd_create("vadrel-vis-block", MFD_CLOEXEC | MFD_ALLOW_SEALING);
        // Sealed at its size: a helper cannot shrink the block under the player's feet.
        if (m_sharedFd < 0 || ftruncate(m_sharedFd, sizeof(TPluginShared)) != 0
            || fcntl(m_sharedFd, F_ADD_SEALS, F_SEAL_SHRINK | F_SEAL_GROW | F_SEAL_SEAL) != 0) {
            error = std::strerror(errno);
            return false;
        }
        void *memory = mmap(nullptr, sizeof(TPluginShared), PROT_READ | PROT_WRITE, MAP_SHARED, m_sharedFd, 0);
        if (memory == MAP_FAILED) {
            error = std::strerror(errno);
            return false;
        }
        // Constructing the record in the mapping sets the magic number and the counters before the
        // helper can see them.
        m_shared = new (memory) TPluginShared;
        m_wakeFd = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
        if (m_wakeFd < 0) {
            error = std::strerror(errno);
            return false;
        }
        // The order of the add calls decides the helper's numbers: socket, block, eventfd become
        // 3, 4, 5, as kHelperSocketFd, kHelperSharedFd and kHelperWakeFd expect.
        if (!spare.add(m_sharedFd, error) || !spare.add(m_wakeFd, error))
            return false;
    }

    posix_spawn_file_actions_t actions;
    posix_spawnattr_t attributes;
    posix_spawn_file_actions_init(&actions);
    posix_spawnattr_init(&attributes);
    // The copy made by dup2 is not close-on-exec, so exactly these numbers stay open across the
    // exec.
    for (size_t i = 0; i < spare.fds.size(); ++i)
        posix_spawn_file_actions_adddup2(&actions, spare.fds[i], kHelperSocketFd + int(i));
    // Signals the player ignores or blocks are not the helper's business.
    sigset_t none;
    sigset_t every;
    sigemptyset(&none);
    sigfillset(&every);
    // These two signals cannot be given another handling, so they are left out of the set to
    // reset.
    sigdelset(&every, SIGKILL);
    sigdelset(&every, SIGSTOP);
    posix_spawnattr_setsigmask(&attributes, &none);
    posix_spawnattr_setsigdefault(&attributes, &every);
    // A group of its own: the terminal's Ctrl+C is the player's to handle (the helper goes with
    // the player), and a kill reaches the programs a plug-in started as well.
    posix_spawnattr_setpgroup(&attributes, 0);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETPGROUP);

    std::vector<char *> argv;
    // The pointers lead into the caller's strings, which outlive the spawn call; argv must end
    // with a null pointer.
    argv.push_back(const_cast<char *>(helper.c_str()));
    for (const std::string &argument : arguments)
        argv.push_back(const_cast<char *>(argument.c_str()));
    argv.push_back(nullptr);
    // posix_spawn returns the error number itself, hence strerror(failed) below and not errno. The
    // helper's path is used as given, without a search in PATH.
    const int failed = posix_spawn(&m_pid, helper.c_str(), &actions, &attributes, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attributes);
    if (failed != 0) {
        // Keeps started() false and makes kill() and waitForExit() return at once.
        m_pid = -1;
        error = std::strerror(failed);
        return false;
    }
    m_reaped = false;
    // The flag belongs to the player's end only; the helper's end of the pair stays blocking.
    fcntl(m_socket, F_SETFL, fcntl(m_socket, F_GETFL) | O_NONBLOCK);
    m_exitFd = pidfdOpen(m_pid);
    return true;
}

bool TPluginProcess::send(TWireKind kind, int32_t value, std::string_view text)
{
    return m_socket >= 0 && SendWire(m_socket, kind, value, text);
}

TWireRead TPluginProcess::receive(TWireMessage &message, int timeoutMs)
{
    if (m_socket < 0)
        return TWireRead::Closed;
    const auto start = std::chrono::steady_clock::now();
    for (;;) {
        // Reading comes before waiting, so a message already queued is returned even with a limit
        // of 0. A wake-up without a message leads back here with only the remaining time.
        const TWireRead read = ReceiveWire(m_socket, message);
        if (read != TWireRead::Again)
            return read;
        const int left = timeoutMs - elapsedMs(start);
        if (left <= 0 || !waitReadable(m_socket, left))
            return TWireRead::Again;
    }
}

void TPluginProcess::wake()
{
    const uint64_t one = 1;
    // The write adds 1 to the eventfd's counter, and as the descriptor is non-blocking the player
    // never stalls here. Without the shared block there is no eventfd and nothing happens.
    if (m_wakeFd >= 0 && write(m_wakeFd, &one, sizeof one) < 0) {
        // A full counter means the helper reads nothing: the watchdog deals with it.
    }
}

void TPluginProcess::noteStatus(int status)
{
    // From here on the process number may be given to another process, so it must not be signalled
    // or waited for any more.
    m_reaped = true;
    m_end = {};
    if (WIFEXITED(status)) {
        m_end.exited = true;
        m_end.code = WEXITSTATUS(status);
    } else if (WIFSIGNALED(status)) {
        m_end.signal = WTERMSIG(status);
    }
}

bool TPluginProcess::waitForExit(int timeoutMs)
{
    // A helper that was never started counts as ended, so finish() has nothing to kill.
    if (m_pid <= 0 || m_reaped)
        return true;
    const auto start = std::chrono::steady_clock::now();
    for (;;) {
        int status = 0;
        // Asked before the time is checked, so a limit of 0 still reaps a helper that has ended;
        // reapIfEnded() relies on this.
        const pid_t got = waitpid(m_pid, &status, WNOHANG);
        if (got == m_pid) {
            noteStatus(status);
            return true;
        }
        if (got < 0 && errno != EINTR) {
            // Reaped elsewhere (nothing of ours does): it is gone either way.
            m_reaped = true;
            m_end = {};
            return true;
        }
        const int left = timeoutMs - elapsedMs(start);
        if (left <= 0)
            return false;
        // The exit descriptor ends the wait as soon as the helper ends; without it the status is
        // asked for again after at most 10 ms.
        if (m_exitFd >= 0)
            waitReadable(m_exitFd, left);
        else
            std::this_thread::sleep_for(std::chrono::milliseconds(std::min(left, 10)));
    }
}

void TPluginProcess::kill()
{
    // This guard is vital: with m_pid at -1 the calls below would signal process 1 and then every
    // process the user may signal.
    if (m_pid <= 0 || m_reaped)
        return;
    ::kill(-m_pid, SIGKILL);
    ::kill(m_pid, SIGKILL);
    int status = 0;
    pid_t got = 0;
    // SIGKILL cannot be caught or ignored, so this waits without a limit. An interrupted wait is
    // repeated, or the helper would stay a zombie.
    do {
        got = waitpid(m_pid, &status, 0);
    } while (got < 0 && errno == EINTR);
    if (got == m_pid)
        noteStatus(status);
    else
        m_reaped = true;
}

void TPluginProcess::finish(int timeoutMs)
{
    if (m_socket >= 0) {
        close(m_socket);
        // Later calls of send() now return false and receive() gives Closed, and
        // closeDescriptors() does not close the number twice.
        m_socket = -1;
    }
    if (!waitForExit(timeoutMs))
        kill();
}

void TPluginProcess::closeDescriptors()
{
    // Each member is set to -1 after closing, so a second call does nothing.
    for (int *fd : { &m_socket, &m_exitFd, &m_wakeFd, &m_sharedFd }) {
        if (*fd >= 0)
            close(*fd);
        *fd = -1;
    }
    // The mapping does not depend on m_sharedFd staying open, so it can be removed after the
    // descriptor.
    if (m_shared)
        munmap(m_shared, sizeof(TPluginShared));
    m_shared = nullptr;
}
