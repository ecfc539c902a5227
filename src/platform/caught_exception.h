// What a handler knows of an exception it caught: its class, its message and the stack it was
// thrown from. Made inside the catch block; a plain value that may cross to another thread.
#pragma once

#include <QString>

#include "platform/stack_trace.h"

struct CaughtException
{
    QString className; // "std::runtime_error", or the thrown type's name
    QString message; // what() of a standard exception, the text of a thrown string
    StackTrace trace; // from the throw; the first address is where it was thrown
};

// Describes the exception being handled; call it only inside a catch block.
CaughtException describeCurrentException();

// A readable C++ name for a mangled one (a type or a function); the name itself when it is not
// mangled.
QString demangledName(const char *mangled);
