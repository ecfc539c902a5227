// Reading memory a plug-in points at without trusting the pointer: the copies go through a pipe,
// so an address that is not mapped gives a failed copy (EFAULT) instead of a crash.
#pragma once

#include <cstddef>
#include <string>

// Copies `length` bytes from `from`; false when any of them cannot be read.
bool SafeCopy(void *to, const void *from, size_t length);

// A zero-terminated text at `from`, at most `maxBytes` bytes of it; a null pointer is an empty
// text. A text cut at `maxBytes` loses a last character that the cut split. False when the text
// cannot be read.
bool SafeText(const char *from, size_t maxBytes, std::string &text);
