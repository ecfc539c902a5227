// The transform.
#include "vis/fourier.h"

#include <cmath>
#include <cstdio>
#include <numbers>

// Subtracting 1 flips the lowest set bit and the zeros below it, so the AND is zero only for a
// single set bit: 1024 & 1023 is 0, but 1536 & 1535 is 1024. The upper limit is the largest power
// of two a uint16_t count can hold.
bool IsPowerOfTwoSize(uint32_t count)
{
    return count >= 2 && count <= 32768 && (count & (count - 1)) == 0;
}

int BitsForSize(uint32_t count)
{
    // Zero has no set bit to stop at, so the loop below would never end.
    if (count == 0)
        return 0;
    int bits = 0;
    while ((count & 1U) == 0) {
        count >>= 1;
        ++bits;
    }
    return bits;
}

// With 4 bits, index 3 (0011) becomes 12 (1100); higher bits of the index are dropped.
uint32_t ReverseIndexBits(uint32_t index, int bits)
{
    uint32_t reversed = 0;
    for (int i = 0; i < bits; ++i) {
        reversed = (reversed << 1) | (index & 1U);
        index >>= 1;
    }
    return reversed;
}

bool RunFourier(
    double angle, uint16_t count, const double *realIn, const double *imagIn, double *realOut, double *imagOut)
{
    if (!IsPowerOfTwoSize(count)) {
        // No caller passes such a count; one that did would get nothing rather than a stopped
        // program.
        std::fprintf(stderr, "Error in procedure Fourier:  NumSamples=%u is not a positive integer power of 2.\n",
            unsigned(count));
        return false;
    }
    const int bits = BitsForSize(count);
    // Putting the input in bit-reversed order lets the stages below work in place on the outputs.
    for (uint32_t i = 0; i < count; ++i) {
        const uint32_t j = ReverseIndexBits(i, bits);
        realOut[j] = realIn[i];
        imagOut[j] = imagIn[i];
    }
    // Each stage joins pairs of half-size transforms, so 1024 samples take 10 stages. The 32-bit
    // size matters: after the last stage of 32768 it reaches 65536, which 16 bits would wrap to 0.
    for (uint32_t half = 1, size = 2; size <= count; half = size, size *= 2) {
        const double delta = angle / size;
        const double sinHalf = std::sin(0.5 * delta);
        // This is 1 − cos(delta), written without subtracting two nearly equal numbers when delta
        // is small.
        const double alpha = 2.0 * sinHalf * sinHalf;
        const double beta = std::sin(delta);
        for (uint32_t i = 0; i < count; i += size) {
            double ar = 1.0;
            double ai = 0.0;
            for (uint32_t m = 0; m < half; ++m) {
                const uint32_t j = i + m;
                const uint32_t k = j + half;
                const double tr = ar * realOut[k] - ai * imagOut[k];
                const double ti = ar * imagOut[k] + ai * realOut[k];
                realOut[k] = realOut[j] - tr;
                imagOut[k] = imagOut[j] - ti;
                realOut[j] += tr;
                imagOut[j] += ti;
                // Turns (ar, ai) by delta. The change to ar waits in d because the update of ai
                // needs the old ar. With a size of 4 going forward, (1, 0) becomes (0, 1).
                const double d = alpha * ar + beta * ai;
                ai -= alpha * ai - beta * ar;
                ar -= d;
            }
        }
    }
    return true;
}

bool ForwardFFT(uint16_t count, const double *realIn, const double *imagIn, double *realOut, double *imagOut)
{
    return RunFourier(2 * std::numbers::pi, count, realIn, imagIn, realOut, imagOut);
}

bool InverseFFT(uint16_t count, const double *realIn, const double *imagIn, double *realOut, double *imagOut)
{
    if (!RunFourier(-2 * std::numbers::pi, count, realIn, imagIn, realOut, imagOut))
        return false;
    // Without the division, a forward and an inverse transform would return the samples count
    // times too large.
    for (uint32_t i = 0; i < count; ++i) {
        realOut[i] /= count;
        imagOut[i] /= count;
    }
    return true;
}
