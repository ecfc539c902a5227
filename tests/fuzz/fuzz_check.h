// A property of a fuzz target that fails stops the run at once, so that libFuzzer keeps the input.
#pragma once

#include <cstdlib>

inline void check(bool condition)
{
    if (!condition)
        std::abort();
}
