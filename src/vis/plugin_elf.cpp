/*
 * Compares the first 20 bytes of a file with the word size, byte order and processor this program
 * was built for. CheckElfFile fetches the bytes and CheckElfHeader judges them, so the verdict can
 * also be had for bytes already in memory. The preprocessor picks the expected values at build
 * time.
 */
#include "vis/plugin_elf.h"

#include <cstring>
#include <elf.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

#if defined(__x86_64__)
constexpr unsigned kMachine = EM_X86_64;
#elif defined(__aarch64__)
constexpr unsigned kMachine = EM_AARCH64;
#elif defined(__i386__)
constexpr unsigned kMachine = EM_386;
#elif defined(__arm__)
constexpr unsigned kMachine = EM_ARM;
#elif defined(__riscv)
constexpr unsigned kMachine = EM_RISCV;
#elif defined(__powerpc64__)
constexpr unsigned kMachine = EM_PPC64;
#else
constexpr unsigned kMachine = 0; // unknown here: dlopen decides
#endif

constexpr unsigned char kClass = sizeof(void *) == 8 ? ELFCLASS64 : ELFCLASS32;
#if __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
constexpr unsigned char kData = ELFDATA2LSB;
#else
constexpr unsigned char kData = ELFDATA2MSB;
#endif

} // namespace

TElfCheck CheckElfHeader(const unsigned char *bytes, long length)
{
    // e_type and e_machine follow the 16 identification bytes in both word sizes.
    if (length < 20)
        return length >= SELFMAG && std::memcmp(bytes, ELFMAG, SELFMAG) == 0 ? TElfCheck::NotSharedObject
                                                                             : TElfCheck::NotElf;
    if (std::memcmp(bytes, ELFMAG, SELFMAG) != 0)
        return TElfCheck::NotElf;
    if (bytes[EI_CLASS] != kClass || bytes[EI_DATA] != kData)
        return TElfCheck::OtherMachine;
    // Reads a 16-bit field in the byte order just confirmed: 03 00 on a little-endian machine
    // gives 3, which is ET_DYN.
    const auto half = [&](int at) {
        return kData == ELFDATA2LSB ? unsigned(bytes[at] | bytes[at + 1] << 8)
                                    : unsigned(bytes[at] << 8 | bytes[at + 1]);
    };
    if (half(16) != ET_DYN)
        return TElfCheck::NotSharedObject;
    if (kMachine != 0 && half(18) != kMachine)
        return TElfCheck::OtherMachine;
    return TElfCheck::SharedObject;
}

TElfCheck CheckElfFile(const char *path)
{
    // O_NOCTTY keeps a terminal device from becoming the controlling terminal.
    const int fd = open(path, O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0)
        return TElfCheck::Unreadable;
    struct stat info
    { };
    unsigned char bytes[20] {};
    // Stays -1 for a directory or device, which is thus reported as Unreadable; an empty file
    // gives 0 and becomes NotElf.
    long got = -1;
    if (fstat(fd, &info) == 0 && S_ISREG(info.st_mode))
        got = long(read(fd, bytes, sizeof bytes));
    close(fd);
    if (got < 0)
        return TElfCheck::Unreadable;
    return CheckElfHeader(bytes, got);
}
