// Describing libraries for the player's menus: the description of each, and of its modules when
// the player asks. The player times each library and starts a new helper after one that hangs or
// crashes, so a bad library costs only its own entry.
#include "host_library.h"
#include "host_modes.h"

#include <cerrno>
#include <poll.h>

namespace {

void describe(const TWireMessage &request)
{
    // Told before the load, so that the player blames a crash of the previous library's unload on
    // that library and not on this one.
    SendWire(kHelperSocketFd, TWireKind::Accepted, 0);
    TLoadedPlugin plugin;
    std::string details;
    TPluginEnd end = LoadVisPlugin(request.text.c_str(), plugin, details);
    if (end != TPluginEnd::Done) {
        SendWire(kHelperSocketFd, TWireKind::Described, int32_t(end), details);
        return;
    }
    SendWire(kHelperSocketFd, TWireKind::Description, 0, plugin.description);
    if (request.value == 1) {
        int index = 0;
        for (; index < kMaxPluginModules && end == TPluginEnd::Done; ++index) {
            VadrelVisModule *module = nullptr;
            const TPluginEnd got = GetPluginModule(plugin, index, module);
            std::string text;
            if (got == TPluginEnd::NoModule)
                break;
            if (got != TPluginEnd::Done || !ReadModuleDescription(module, text))
                end = TPluginEnd::BadModule;
            else
                SendWire(kHelperSocketFd, TWireKind::Module, index, text);
        }
        if (end == TPluginEnd::Done && index == kMaxPluginModules) {
            VadrelVisModule *more = nullptr;
            if (GetPluginModule(plugin, index, more) != TPluginEnd::NoModule)
                end = TPluginEnd::TooManyModules;
        }
    }
    // Answered before the unload: a library whose destructors crash still gets its entry.
    SendWire(kHelperSocketFd, TWireKind::Described, int32_t(end));
    UnloadVisPlugin(plugin);
}

} // namespace

int DescribePlugins()
{
    pollfd socket { kHelperSocketFd, POLLIN, 0 };
    for (;;) {
        if (poll(&socket, 1, -1) < 0) {
            if (errno == EINTR)
                continue;
            return 1;
        }
        TWireMessage message;
        for (;;) {
            const TWireRead read = ReceiveWire(kHelperSocketFd, message);
            if (read == TWireRead::Again)
                break;
            if (read != TWireRead::Message)
                return 0;
            if (message.kind == TWireKind::Describe)
                describe(message);
        }
    }
}
