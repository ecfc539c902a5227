// The program's pseudo-random generator: a 32-bit linear congruential generator, seeded from the
// clock at start. Seeding it from a disc key makes that disc's track colours the same on every
// run; shuffle play draws from the same generator.
#pragma once

#include <cstdint>

class TRandomGenerator
{
public:
    explicit TRandomGenerator(uint32_t seed = 0)
        : m_seed(seed)
    { }

    uint32_t Seed() const { return m_seed; }
    void SetSeed(uint32_t seed) { m_seed = seed; }
    // Seeds from the clock, so that the next draws cannot be foreseen.
    void Randomize();

    // 0 <= result < n (0 for n <= 0): seed <- seed * 134775813 + 1, then (seed * n) div 2^32.
    int Random(int n);

private:
    uint32_t m_seed;
};

// The program-wide generator, seeded from the clock when first used.
TRandomGenerator &ProgramRandom();

// Random(n) and Randomize of the program-wide generator.
int Random(int n);
void Randomize();
