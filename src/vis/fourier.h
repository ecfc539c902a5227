// The radix-2 fast Fourier transform of the sound analysis and the capture equaliser: in double
// precision, with the rotating factor kept by recurrence (two sines per stage). The forward
// transform turns with +2π, X[k] = Σ x[t]·e^(+2πi·t·k/n); the inverse turns with −2π and divides
// by the count.
#pragma once

#include <cstdint>

// The transforms take a count that is a power of two from 2 to 32768. Any other count is
// refused: an error line goes to standard error, the outputs stay as they were, and the answer
// is false. The real input and real output must be distinct arrays; the imaginary input may be
// the imaginary output only when it is all zero.
bool ForwardFFT(uint16_t count, const double *realIn, const double *imagIn, double *realOut, double *imagOut);
bool InverseFFT(uint16_t count, const double *realIn, const double *imagIn, double *realOut, double *imagOut);
bool RunFourier(
    double angle, uint16_t count, const double *realIn, const double *imagIn, double *realOut, double *imagOut);

bool IsPowerOfTwoSize(uint32_t count);
// The index of the lowest set bit (for a power of two, its base-2 logarithm); 0 for 0.
int BitsForSize(uint32_t count);
// `index` with its lowest `bits` bits in reverse order.
uint32_t ReverseIndexBits(uint32_t index, int bits);
