/*
 * Passes sound blocks through shared memory and messages through the socket. WritePluginBlock and
 * ReadPluginBlock work as a pair around the sequence counter: the writer never waits, and the
 * reader copies again when the counter moved. SendWire and ReceiveWire put a fixed header and the
 * text into one packet, so a message arrives whole or not at all.
 */
#include "vis/plugin_wire.h"

#include <cerrno>
#include <cstring>
#include <sched.h>
#include <sys/socket.h>

namespace {

// Copied as raw bytes, so both programs must be built with the same layout.
struct TWireHeader
{
    uint32_t kind;
    int32_t value;
};

constexpr int kReadTries = 64;

} // namespace

uint32_t WritePluginBlock(TPluginShared &shared, const TPluginBlock &block)
{
    // From 4 the counter goes to 5 during the copy and to 6 after it. There must be only one
    // writer, since load and store are separate steps.
    const uint32_t start = shared.sequence.load(std::memory_order_relaxed) | 1u;
    shared.sequence.store(start, std::memory_order_relaxed);
    // Keeps the odd counter ahead of the copy, so a reader that sees new bytes also sees that the
    // counter moved.
    std::atomic_thread_fence(std::memory_order_release);
    std::memcpy(&shared.block, &block, sizeof block);
    const uint32_t done = start + 1;
    shared.sequence.store(done, std::memory_order_release);
    return done;
}

std::optional<uint32_t> ReadPluginBlock(const TPluginShared &shared, TPluginBlock &block)
{
    // The tries are bounded, so a counter that stays odd cannot hold the reader here for ever.
    for (int i = 0; i < kReadTries; ++i) {
        const uint32_t before = shared.sequence.load(std::memory_order_acquire);
        if (before & 1u) {
            sched_yield();
            continue;
        }
        std::memcpy(&block, &shared.block, sizeof block);
        // Keeps the second look at the counter behind the copy; if it came earlier, a torn block
        // could pass as whole.
        std::atomic_thread_fence(std::memory_order_acquire);
        if (shared.sequence.load(std::memory_order_relaxed) == before)
            return before;
        sched_yield();
    }
    return std::nullopt;
}

bool SendWire(int fd, TWireKind kind, int32_t value, std::string_view text)
{
    // The cut counts bytes and may split a UTF-8 character.
    if (text.size() > kWireTextMax)
        text = text.substr(0, kWireTextMax);
    char buffer[sizeof(TWireHeader) + kWireTextMax];
    const TWireHeader header { uint32_t(kind), value };
    std::memcpy(buffer, &header, sizeof header);
    std::memcpy(buffer + sizeof header, text.data(), text.size());
    const size_t length = sizeof header + text.size();
    for (;;) {
        const ssize_t sent = send(fd, buffer, length, MSG_NOSIGNAL);
        if (sent == ssize_t(length))
            return true;
        if (sent < 0 && errno == EINTR)
            continue;
        return false;
    }
}

TWireRead ReceiveWire(int fd, TWireMessage &message)
{
    char buffer[sizeof(TWireHeader) + kWireTextMax];
    ssize_t got = 0;
    do {
        // MSG_TRUNC makes recv report the packet's full length even when the buffer is smaller, so
        // the size check below can refuse an oversized packet.
        got = recv(fd, buffer, sizeof buffer, MSG_DONTWAIT | MSG_TRUNC);
    } while (got < 0 && errno == EINTR);
    if (got == 0)
        return TWireRead::Closed;
    if (got < 0)
        return errno == EAGAIN || errno == EWOULDBLOCK ? TWireRead::Again : TWireRead::Error;
    if (size_t(got) < sizeof(TWireHeader) || size_t(got) > sizeof buffer)
        return TWireRead::Error;
    TWireHeader header {};
    std::memcpy(&header, buffer, sizeof header);
    // Command and Described must remain the first and last kinds, or this range test no longer
    // fits.
    if (header.kind < uint32_t(TWireKind::Command) || header.kind > uint32_t(TWireKind::Described))
        return TWireRead::Error;
    // `message` is written only from here on; with any other result it keeps its old content.
    message.kind = TWireKind(header.kind);
    message.value = header.value;
    message.text.assign(buffer + sizeof header, size_t(got) - sizeof header);
    return TWireRead::Message;
}
