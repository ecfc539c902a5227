/*
 * Lets the kernel read a foreign address: write() on a pipe fetches the bytes, and read() puts
 * them into a buffer of our own. Both public functions cut the range into pieces that end at
 * 4096-byte boundaries and pass them one by one through the same pipe. The pipe is created on
 * first use, stays open, and has to be empty between pieces.
 */
#include "safe_memory.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace {

constexpr size_t kChunk = 4096; // a page, and what a pipe takes in one piece

int *probePipe()
{
    static int fds[2] = { -1, -1 };
    if (fds[0] < 0 && pipe2(fds, O_CLOEXEC | O_NONBLOCK) != 0)
        fds[0] = fds[1] = -1;
    return fds;
}

// Bytes from `from` up to the end of its page, at most `length`.
size_t chunkAt(const void *from, size_t length)
{
    const auto address = reinterpret_cast<uintptr_t>(from);
    // Address 0x1FF0 is 4080 bytes into its page, so a length of 100 gives a piece of 16.
    return std::min(length, kChunk - address % kChunk);
}

void drain(int fd)
{
    char sink[kChunk];
    // The pipe does not block, so an empty one ends the loop.
    while (read(fd, sink, sizeof sink) > 0) { }
}

// Copies one piece that lies within one page.
bool copyPiece(void *to, const void *from, size_t length)
{
    int *fds = probePipe();
    if (fds[0] < 0)
        return false;
    const ssize_t written = write(fds[1], from, length);
    if (written != ssize_t(length)) {
        // Bytes left by a short write would otherwise come out as the start of the next piece.
        drain(fds[0]);
        return false;
    }
    return read(fds[0], to, length) == ssize_t(length);
}

} // namespace

bool SafeCopy(void *to, const void *from, size_t length)
{
    auto *out = static_cast<char *>(to);
    const auto *in = static_cast<const char *>(from);
    while (length > 0) {
        const size_t piece = chunkAt(in, length);
        if (!copyPiece(out, in, piece))
            return false;
        out += piece;
        in += piece;
        length -= piece;
    }
    return true;
}

bool SafeText(const char *from, size_t maxBytes, std::string &text)
{
    text.clear();
    if (!from)
        return true;
    char piece[kChunk];
    while (text.size() < maxBytes) {
        const size_t length = chunkAt(from, maxBytes - text.size());
        if (!copyPiece(piece, from, length))
            return false;
        const void *end = std::memchr(piece, 0, length);
        if (end) {
            text.append(piece, size_t(static_cast<const char *>(end) - piece));
            return true;
        }
        text.append(piece, length);
        from += length;
    }
    // Cut: drop a multi-byte UTF-8 sequence that lost its end.
    size_t start = text.size();
    while (start > 0 && (uint8_t(text[start - 1]) & 0xC0) == 0x80 && text.size() - start < 3)
        --start;
    // With E2 82 at the cut, the lead E2 needs 3 bytes and has 2, so both go.
    if (start > 0) {
        const auto lead = uint8_t(text[start - 1]);
        const size_t needed = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
        if (needed > 1 && text.size() - (start - 1) < needed)
            text.resize(start - 1);
    }
    return true;
}
