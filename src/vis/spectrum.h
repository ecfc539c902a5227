// The sound analysis of each captured block: a signed 8-bit waveform of 512 frames, an 8-bit
// magnitude spectrum of 332 columns (one per pixel column of the effects area, linear in
// frequency from 0 to half the sampling rate), and the peak levels of the level meter.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

// The largest number of frames a block buffer holds; the rows are that long, and only the first
// 512 (waveform) or 332 (spectrum) entries are used.
inline constexpr int kVisRowLength = 3584;
inline constexpr int kWaveFrames = 512;
inline constexpr int kSpectrumColumns = 332;

using TWaveBytes = std::array<std::array<int8_t, kVisRowLength>, 2>;
using TSpectrumBytes = std::array<std::array<uint8_t, kVisRowLength>, 2>;

// The format of the captured block.
struct TVisFormat
{
    int channels = 2; // 1 or 2
    int bits = 16; // 8 or 16
    int blockFrames = 512; // frames of the latest block
};

// WaveBytes from the block buffer (`bytes` long, little-endian samples). Always 512 frames:
// when the block is shorter, the rest is older data of the buffer; what lies beyond the buffer
// reads as silence. A mono capture leaves row 1 as it was.
void ConvertBlockToWave(const uint8_t *block, size_t bytes, const TVisFormat &format, TWaveBytes &wave);

// SpectrumBytes from WaveBytes: a 512-point transform of each channel present, all 332 columns
// rewritten.
void ComputeSpectrum(const TWaveBytes &wave, const TVisFormat &format, TSpectrumBytes &spectrum);

// The peak of each channel present, 0..128 (a full-scale negative sample gives 128).
std::array<uint8_t, 2> ComputePeaks(const TWaveBytes &wave, const TVisFormat &format);

// The column of spectrum bin `bin` (0..255).
int SpectrumColumnOfBin(int bin);
