/*
 * Draws step a 32-bit seed and scale it; the free functions share one generator.
 */
#include "core/random.h"

#include <chrono>

void TRandomGenerator::Randomize()
{
    const auto now = std::chrono::system_clock::now().time_since_epoch();
    const uint64_t ns = uint64_t(std::chrono::duration_cast<std::chrono::nanoseconds>(now).count());
    m_seed = uint32_t(ns ^ (ns >> 32));
}

int TRandomGenerator::Random(int n)
{
    // Steps before the range check, so n <= 0 still uses up a draw.
    m_seed = m_seed * 134775813u + 1u;
    if (n <= 0)
        return 0;
    // The high bits decide: seed 0x80000000 with n = 10 gives 5.
    return int((uint64_t(m_seed) * uint32_t(n)) >> 32);
}

TRandomGenerator &ProgramRandom()
{
    static TRandomGenerator generator = [] {
        TRandomGenerator g;
        g.Randomize();
        return g;
    }();
    return generator;
}

int Random(int n)
{
    return ProgramRandom().Random(n);
}

void Randomize()
{
    ProgramRandom().Randomize();
}
