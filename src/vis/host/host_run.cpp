// Running one module: what the player's plug-in thread did in the classic host, in a process of
// its own. Every call into the plug-in is announced in the shared block first, so that the player
// can tell a plug-in that works slowly from one that hangs.
#include "host_library.h"
#include "host_modes.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <poll.h>
#include <sys/mman.h>
#include <unistd.h>

namespace {

int64_t monotonicNs()
{
    timespec now {};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return int64_t(now.tv_sec) * 1000000000 + now.tv_nsec;
}

// Marks the plug-in call in progress for as long as it lasts.
class TCallScope
{
public:
    TCallScope(TPluginShared &shared, THelperCall call)
        : m_shared(shared)
    {
        m_shared.callStartedNs.store(monotonicNs(), std::memory_order_relaxed);
        m_shared.call.store(uint32_t(call), std::memory_order_release);
    }
    ~TCallScope() { m_shared.call.store(uint32_t(THelperCall::None), std::memory_order_release); }
    TCallScope(const TCallScope &) = delete;
    TCallScope &operator=(const TCallScope &) = delete;

private:
    TPluginShared &m_shared;
};

TPluginShared *mapShared()
{
    void *memory = mmap(nullptr, sizeof(TPluginShared), PROT_READ | PROT_WRITE, MAP_SHARED, kHelperSharedFd, 0);
    if (memory == MAP_FAILED)
        return nullptr;
    auto *shared = static_cast<TPluginShared *>(memory);
    return shared->magic == kPluginSharedMagic ? shared : nullptr;
}

// Loads the library and fills the module record; nothing stays loaded when it fails.
TPluginEnd loadModule(const TRunRequest &request, TPluginShared &shared, TLoadedPlugin &plugin,
    VadrelVisModule *&module, std::string &details)
{
    const TCallScope scope(shared, THelperCall::Load);
    TPluginEnd end = LoadVisPlugin(request.library, plugin, details);
    if (end != TPluginEnd::Done)
        return end;
    end = request.module >= 0 && request.module < kMaxPluginModules ? GetPluginModule(plugin, request.module, module)
                                                                    : TPluginEnd::NoModule;
    if (end != TPluginEnd::Done) {
        UnloadVisPlugin(plugin);
        return end;
    }
    module->parentWindow = request.parentWindow;
    module->libraryInstance = plugin.handle;
    module->sampleRate = 100;
    module->channelCount = request.channels;
    return TPluginEnd::Done;
}

class TPluginLoop
{
public:
    TPluginLoop(TPluginShared &shared, VadrelVisModule &module)
        : m_shared(shared)
        , m_module(module)
    { }

    // Serves the player's requests until quit, the end of a configure-only run, or the player's
    // going away (which ends the run without quit, as a closed message queue did).
    void run()
    {
        pollfd fds[2] = { { kHelperSocketFd, POLLIN, 0 }, { kHelperWakeFd, POLLIN, 0 } };
        while (!m_done) {
            if (poll(fds, 2, -1) < 0) {
                if (errno == EINTR)
                    continue;
                return;
            }
            if (fds[0].revents)
                takeCommands();
            if (!m_done && (fds[1].revents & POLLIN))
                render();
        }
    }

private:
    void takeCommands()
    {
        TWireMessage message;
        while (!m_done) {
            const TWireRead read = ReceiveWire(kHelperSocketFd, message);
            if (read == TWireRead::Again)
                return;
            if (read != TWireRead::Message) {
                m_done = true;
                return;
            }
            if (message.kind == TWireKind::Command)
                command(uint32_t(message.value));
        }
    }

    void command(uint32_t request)
    {
        switch (request) {
        case WM_VIS_INIT: {
            const TCallScope scope(m_shared, THelperCall::Init);
            if (m_module.init)
                m_module.init(&m_module);
            m_initialised = true;
            break;
        }
        case WM_VIS_CONFIG: {
            const TCallScope scope(m_shared, THelperCall::Config);
            if (m_module.configure)
                m_module.configure(&m_module);
            m_done = !m_initialised;
            break;
        }
        case WM_VIS_QUIT: {
            const TCallScope scope(m_shared, THelperCall::Quit);
            if (m_module.quit)
                m_module.quit(&m_module);
            m_done = true;
            break;
        }
        default:
            break;
        }
    }

    void render()
    {
        uint64_t wakeUps = 0;
        if (read(kHelperWakeFd, &wakeUps, sizeof wakeUps) != sizeof wakeUps || !m_initialised)
            return;
        const std::optional<uint32_t> sequence = ReadPluginBlock(m_shared, m_block);
        if (!sequence || *sequence == m_shared.renderedSequence.load(std::memory_order_relaxed))
            return;
        std::memcpy(m_module.spectrumData, m_block.spectrum.data(), sizeof m_module.spectrumData);
        std::memcpy(m_module.waveformData, m_block.waveform.data(), sizeof m_module.waveformData);
        {
            const TCallScope scope(m_shared, THelperCall::Render);
            if (m_module.render)
                m_module.render(&m_module);
        }
        m_shared.renderedSequence.store(*sequence, std::memory_order_release);
        m_shared.renders.fetch_add(1, std::memory_order_release);
    }

    TPluginShared &m_shared;
    VadrelVisModule &m_module;
    TPluginBlock m_block;
    bool m_initialised = false;
    bool m_done = false;
};

static_assert(sizeof(VadrelVisModule::spectrumData) == sizeof(TPluginBlock::spectrum), "one layout");
static_assert(sizeof(VadrelVisModule::waveformData) == sizeof(TPluginBlock::waveform), "one layout");

} // namespace

int RunPlugin(const TRunRequest &request)
{
    TPluginShared *shared = mapShared();
    if (!shared)
        return 2;
    TLoadedPlugin plugin;
    VadrelVisModule *module = nullptr;
    std::string details;
    const TPluginEnd loaded = loadModule(request, *shared, plugin, module, details);
    if (loaded != TPluginEnd::Done) {
        SendWire(kHelperSocketFd, TWireKind::Ended, int32_t(loaded), details);
        return 0;
    }
    SendWire(kHelperSocketFd, TWireKind::Running, 0);
    TPluginLoop(*shared, *module).run();
    SendWire(kHelperSocketFd, TWireKind::Ended, int32_t(TPluginEnd::Done));
    // Unloading runs the library's destructors and the exit flushes what it wrote through stdio;
    // the player still watches, in case either hangs.
    shared->callStartedNs.store(monotonicNs(), std::memory_order_relaxed);
    shared->call.store(uint32_t(THelperCall::Unload), std::memory_order_release);
    UnloadVisPlugin(plugin);
    std::exit(0);
}
