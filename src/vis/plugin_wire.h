// What the player and its plug-in helper (vadrel-vis-host, no Qt) share: the block of shared
// memory the player writes every captured block into, the helper's account of the plug-in call it
// is in (the player's watchdog reads it), and the messages on the socket between the two.
//
// The block is guarded by a sequence counter: odd while the player writes, so the helper copies a
// block only when the counter is even and unchanged across its copy; it renders the newest block
// and skips those it was too slow for. The helper is woken through an eventfd, whose counter
// gathers the wake-ups it missed into one.
#pragma once

#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

inline constexpr int kPluginSamples = 576;
// The module getter is asked for indices below this; a getter that never returns null stops here.
inline constexpr int kMaxPluginModules = 64;
// Texts read from a plug-in (descriptions) are cut after this many bytes.
inline constexpr size_t kMaxPluginText = 255;

// The requests of the player to the plug-in, as the thread messages of the classic host numbered
// them; WM_VIS_RENDER travels through the eventfd.
enum TVisMessage : uint32_t {
    WM_VIS_INIT = 1224,
    WM_VIS_RENDER = 1225,
    WM_VIS_CONFIG = 1226,
    WM_VIS_QUIT = 1227,
};

// The sound data of one render, as the module record holds it.
struct TPluginBlock
{
    std::array<std::array<uint8_t, kPluginSamples>, 2> spectrum {};
    std::array<std::array<int8_t, kPluginSamples>, 2> waveform {};
};

// The plug-in call the helper is in.
enum class THelperCall : uint32_t {
    None, // waiting for the player
    Load, // dlopen (constructors) and the header and module getters
    Init,
    Render,
    Config, // a dialog: as long as the user keeps it open
    Quit,
    Unload, // dlclose and the process's exit
};

inline constexpr uint32_t kPluginSharedMagic = 0x56495331; // "VIS1"

struct TPluginShared
{
    uint32_t magic = kPluginSharedMagic;
    std::atomic<uint32_t> sequence { 0 }; // even: the block is whole
    TPluginBlock block;
    // Written by the helper.
    std::atomic<uint32_t> call { uint32_t(THelperCall::None) };
    std::atomic<int64_t> callStartedNs { 0 }; // CLOCK_MONOTONIC, the same clock in both processes
    std::atomic<uint32_t> renderedSequence { 0 }; // the block of the latest render
    std::atomic<uint32_t> renders { 0 }; // render calls of this run
};
static_assert(std::atomic<uint32_t>::is_always_lock_free && std::atomic<int64_t>::is_always_lock_free,
    "shared between processes");

// The player's side: one block in, the sequence counter two steps on; returns the new sequence.
uint32_t WritePluginBlock(TPluginShared &shared, const TPluginBlock &block);
// The helper's side: the newest whole block and its sequence; nothing when the player kept
// writing through every try (the next wake-up brings it).
std::optional<uint32_t> ReadPluginBlock(const TPluginShared &shared, TPluginBlock &block);

// The helper's inherited descriptors.
inline constexpr int kHelperSocketFd = 3; // SOCK_SEQPACKET, both ways
inline constexpr int kHelperSharedFd = 4; // memfd holding a TPluginShared (run mode)
inline constexpr int kHelperWakeFd = 5; // eventfd: a new block (run mode)

// Messages on the socket. `value` and `text` depend on the kind.
enum class TWireKind : uint32_t {
    Command = 1, // player → helper: value is WM_VIS_INIT, WM_VIS_CONFIG or WM_VIS_QUIT
    Running, // helper → player: loaded, module found and filled, waiting for requests
    Ended, // helper → player: value a TPluginEnd, text the details (dlerror's text)
    Describe, // player → helper: text a library path, value 1 to list its modules too
    Accepted, // helper → player: a Describe arrived, before the library is loaded
    Description, // helper → player: text the library's description
    Module, // helper → player: value the module's index, text its description
    Described, // helper → player: value a TPluginEnd, text the details; last answer for a file
};

// Why a run or a description ended; kDone when all went well.
enum class TPluginEnd : int32_t {
    Done = 0,
    NotALibrary, // not an ELF shared object of this machine
    LoadFailed, // dlopen refused it
    NoHeaderFunction,
    NoHeader, // the header function returned null
    BadHeader, // the header or its description cannot be read
    NoModule, // no module at the index
    BadModule, // the module record or its description cannot be read
    TooManyModules, // the getter gave kMaxPluginModules modules and would give more
};

inline constexpr size_t kWireTextMax = 4096;

struct TWireMessage
{
    TWireKind kind = TWireKind::Command;
    int32_t value = 0;
    std::string text;
};

// Sends one message (no SIGPIPE when the other side has gone); false when it could not be sent.
bool SendWire(int fd, TWireKind kind, int32_t value, std::string_view text = {});

enum class TWireRead { Message, Closed, Again, Error };
// Reads one message; Closed at the end of the stream, Again when a non-blocking socket has none.
// A message shorter than its header or with an unknown kind is an Error.
TWireRead ReceiveWire(int fd, TWireMessage &message);
