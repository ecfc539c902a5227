// The cheap test a file passes before anything loads it as a plug-in: an ELF shared object of the
// machine the player runs on. A text file, a picture or a library of another machine named *.so
// never reaches dlopen.
#pragma once

enum class TElfCheck {
    SharedObject,
    Unreadable, // cannot be opened or read (or is not a regular file)
    NotElf,
    NotSharedObject, // an executable, an object file, a core dump
    OtherMachine, // another word size, byte order or processor
};

// Reads the start of the file at `path` (opened without blocking, so a FIFO cannot hang it).
TElfCheck CheckElfFile(const char *path);
// The same for the first bytes of a file.
TElfCheck CheckElfHeader(const unsigned char *bytes, long length);
