// Parts of a crash entry that are gathered at the moment of the crash, with system calls only:
// the date and time, the mapped file and offset of each address, the crashing thread.
#pragma once

#include "report/fixed_text.h"

using CrashEntryText = FixedText<64 * 1024>;

// "Date: 2026-12-22     Time: 13:22:03" and an empty line, in local time by `utcOffsetSeconds`.
void addCrashDateLine(CrashEntryText &out, long utcOffsetSeconds);

// Reads the process's map of mapped files (/proc/self/maps) for addFileAndOffset.
void loadFileMap();
// "<file>+0x<offset>" of the mapped file that holds `address`; "?" when none does.
void addFileAndOffset(CrashEntryText &out, const void *address);

// ", in thread <id> (<name>)" for the calling thread.
void addThreadName(CrashEntryText &out);
