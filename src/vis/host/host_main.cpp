// vadrel-vis-host: loads visualisation plug-ins for the player in a process of its own, so that a
// plug-in that crashes, hangs or leaks takes down only this process, never the music. The player
// starts it with the descriptors of vis/plugin_wire.h in place:
//
//   vadrel-vis-host describe PLAYER_PID
//   vadrel-vis-host run PLAYER_PID LIBRARY MODULE CHANNELS PARENT_WINDOW
//
// It is of no use on its own and ends with the player.
#include "host_modes.h"
#include "vis/plugin_wire.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <signal.h>
#include <sys/prctl.h>
#include <unistd.h>

namespace {

bool parseNumber(const char *text, long long low, long long high, long long &value)
{
    if (!text || !*text)
        return false;
    errno = 0;
    char *end = nullptr;
    value = std::strtoll(text, &end, 10);
    return errno == 0 && *end == 0 && value >= low && value <= high;
}

bool parseUnsigned(const char *text, uintptr_t &value)
{
    if (!text || !*text || *text == '-')
        return false;
    errno = 0;
    char *end = nullptr;
    const unsigned long long parsed = std::strtoull(text, &end, 10);
    value = uintptr_t(parsed);
    return errno == 0 && *end == 0 && parsed <= UINTPTR_MAX;
}

int usage()
{
    std::fprintf(stderr, "vadrel-vis-host is started by the Vadrel Studio player; it has no use on its own.\n");
    return 2;
}

// Dies with the player, starts from the root folder (nothing is found relative to the player's
// folder), keeps only its own descriptors, out of reach of programs a plug-in starts, and is the
// first the system ends when memory runs out, so that a plug-in that leaks never costs the music.
bool settle(pid_t player, int lastFd)
{
    if (prctl(PR_SET_PDEATHSIG, SIGKILL) != 0 || getppid() != player)
        return false;
    const int oom = open("/proc/self/oom_score_adj", O_WRONLY | O_CLOEXEC);
    if (oom >= 0) {
        if (write(oom, "1000", 4) != 4) {
            // Not allowed here: the helper still works.
        }
        close(oom);
    }
    if (chdir("/") != 0)
        return false;
    closefrom(lastFd + 1);
    for (int fd = kHelperSocketFd; fd <= lastFd; ++fd) {
        if (fcntl(fd, F_SETFD, FD_CLOEXEC) != 0)
            return false;
    }
    return true;
}

} // namespace

int main(int argc, char **argv)
{
    long long player = 0;
    if (argc < 3 || !parseNumber(argv[2], 1, INT32_MAX, player))
        return usage();
    if (std::strcmp(argv[1], "describe") == 0 && argc == 3) {
        if (!settle(pid_t(player), kHelperSocketFd))
            return 1;
        return DescribePlugins();
    }
    TRunRequest request;
    long long module = 0;
    long long channels = 0;
    if (std::strcmp(argv[1], "run") != 0 || argc != 7 || argv[3][0] != '/'
        || !parseNumber(argv[4], 0, kMaxPluginModules - 1, module) || !parseNumber(argv[5], 1, 2, channels)
        || !parseUnsigned(argv[6], request.parentWindow)) {
        return usage();
    }
    request.library = argv[3];
    request.module = int(module);
    request.channels = int(channels);
    if (!settle(pid_t(player), kHelperWakeFd))
        return 1;
    return RunPlugin(request);
}
