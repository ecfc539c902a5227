// Waveform, spectrum and peaks of a captured block.
#include "vis/spectrum.h"

#include "vis/fourier.h"

#include <algorithm>
#include <cmath>

namespace {

// A sample of the block, or silence when it lies beyond the buffer.
int8_t sampleByte(const uint8_t *block, size_t bytes, size_t frame, int channel, const TVisFormat &format)
{
    const size_t width = format.bits == 8 ? 1 : 2;
    const size_t offset = (frame * size_t(format.channels) + size_t(channel)) * width;
    if (offset + width > bytes)
        return 0;
    if (width == 1)
        return int8_t(int(block[offset]) - 128);
    // The high byte of a signed little-endian sample: its value divided by 256, rounded down.
    return int8_t(block[offset + 1]);
}

bool validFormat(const TVisFormat &format)
{
    return (format.channels == 1 || format.channels == 2) && (format.bits == 8 || format.bits == 16);
}

} // namespace

void ConvertBlockToWave(const uint8_t *block, size_t bytes, const TVisFormat &format, TWaveBytes &wave)
{
    if (!block || !validFormat(format))
        return;
    for (int c = 0; c < format.channels; ++c)
        for (int i = 0; i < kWaveFrames; ++i)
            wave[size_t(c)][size_t(i)] = sampleByte(block, bytes, size_t(i), c, format);
}

int SpectrumColumnOfBin(int bin)
{
    // Exact in double; the default rounding takes halves to the even neighbour.
    return int(std::nearbyint(double(bin) * kSpectrumColumns / 256.0));
}

void ComputeSpectrum(const TWaveBytes &wave, const TVisFormat &format, TSpectrumBytes &spectrum)
{
    if (!validFormat(format))
        return;
    const int used = std::clamp(format.blockFrames, 0, kWaveFrames);
    std::array<double, kWaveFrames> realIn {};
    std::array<double, kWaveFrames> realOut {};
    std::array<double, kWaveFrames> imaginary {}; // all zero: input and output alike
    for (int c = 0; c < format.channels; ++c) {
        const auto &row = wave[size_t(c)];
        for (int i = 0; i < kWaveFrames; ++i)
            realIn[size_t(i)] = i < used ? double(row[size_t(i)]) + 1.0 : 0.0;
        imaginary.fill(0.0);
        if (!ForwardFFT(kWaveFrames, realIn.data(), imaginary.data(), realOut.data(), imaginary.data()))
            return;
        auto &columns = spectrum[size_t(c)];
        int previous = -1;
        for (int bin = 0; bin < 256; ++bin) {
            // The real part of the bin only, as the effects and plug-ins have always seen it.
            const long rounded = std::lrint(std::fabs(realOut[size_t(bin)]));
            const auto value = uint8_t(std::min<long>(rounded / 8, 127));
            const int column = SpectrumColumnOfBin(bin);
            columns[size_t(column)] = value;
            if (column - previous >= 2)
                columns[size_t(column - 1)] = uint8_t((columns[size_t(column - 2)] + value) / 2);
            previous = column;
        }
    }
}

std::array<uint8_t, 2> ComputePeaks(const TWaveBytes &wave, const TVisFormat &format)
{
    std::array<uint8_t, 2> peaks {};
    if (!validFormat(format))
        return peaks;
    const int frames = std::clamp(format.blockFrames, 0, kVisRowLength);
    for (int c = 0; c < format.channels; ++c) {
        int peak = 0;
        for (int i = 0; i < frames; ++i)
            peak = std::max(peak, std::abs(int(wave[size_t(c)][size_t(i)])));
        peaks[size_t(c)] = uint8_t(peak);
    }
    return peaks;
}
