// The equaliser.
#include "vis/equalizer.h"

#include "vis/fourier.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

// The limits on overlap and points keep a block inside the fixed arrays, and the power of two is
// what ForwardFFT demands. 1792 + 256 = 2048 passes; 1792 + 128 = 1920 does not.
bool acceptable(const TEqFormat &format)
{
    const int points = format.blockFrames + format.overlapFrames;
    return (format.channels == 1 || format.channels == 2) && (format.bits == 8 || format.bits == 16)
        && format.blockFrames > 0 && format.overlapFrames > 0 && format.overlapFrames <= TEqualizer::kMaxOverlap
        && points <= TEqualizer::kMaxPoints && IsPowerOfTwoSize(uint32_t(points));
}

} // namespace

// Starts with a gain of 1 in every bin, so that m_gains holds a curve from the beginning and
// ProcessEqualizer can dereference it before the first UpdateEqGains.
TEqualizer::TEqualizer()
{
    auto unity = std::make_shared<TGains>();
    unity->fill(1.0);
    m_gains.store(std::move(unity));
}

void TEqualizer::UpdateEqGains(
    const std::array<int32_t, kBands> &levels, int sampleRate, int blockFrames, int overlapFrames)
{
    std::array<double, kBands> g {};
    // A higher level means a quieter band: 50 gives 0.1, 0 gives 1 and −50 gives 10.
    for (int i = 0; i < kBands; ++i)
        g[size_t(i)] = std::pow(10.0, -double(std::clamp(levels[size_t(i)], -50, 50)) / 50.0);
    // The preamplifier is multiplied into every band here, so the curve below needs only g[1]
    // onwards. Both at −50 give 10 · 10 = 100.
    for (int i = 1; i < kBands; ++i)
        g[size_t(i)] *= g[0];
    auto gains = std::make_shared<TGains>();
    // Bins from points / 2 upwards keep this value, as does the whole curve when the sizes or the
    // rate are out of range.
    gains->fill(g[1]);
    const int points = blockFrames + overlapFrames;
    if (points > 0 && points <= kMaxPoints && sampleRate > 0) {
        for (int k = 0; k < points / 2; ++k) {
            const double f = double(sampleRate) * k / points;
            int b = 0;
            // Looks from the top for the last centre strictly below f; b stays 0 up to and
            // including 40 Hz, where band 1's gain is held flat. Above 16000 Hz the last band's
            // gain is held likewise.
            for (int i = kBands - 1; i >= 1; --i) {
                if (kCentres[size_t(i)] < f) {
                    b = i;
                    break;
                }
            }
            const auto band = size_t(b);
            double gain;
            if (b == 0) {
                gain = g[1];
            } else if (b == kBands - 1) {
                gain = g[band];
            } else {
                // Linear between neighbouring centres: at 44100 Hz with 2048 points, bin 10 lies
                // at 215.3 Hz, so band is 3 (160 Hz), t = 55.3 / 160 = 0.35, and the gain is 0.65
                // · g[3] + 0.35 · g[4].
                const double t = (f - kCentres[band]) / (kCentres[band + 1] - kCentres[band]);
                gain = (1 - t) * g[band] + t * g[band + 1];
            }
            (*gains)[size_t(k)] = gain;
        }
    }
    // A block being filtered keeps the old curve alive through its own shared pointer; the next
    // block loads this one.
    m_gains.store(std::move(gains));
}

// Splits interleaved frames into one run per channel: in stereo, frame 5 of channel 1 is sample 11
// and lands at values[2053]. Unsigned 8-bit samples are shifted by 128 so that silence becomes 0.
void TEqualizer::ToDoubles(const uint8_t *pcm, double *values, int frames, const TEqFormat &format)
{
    for (int i = 0; i < frames; ++i) {
        for (int c = 0; c < format.channels; ++c) {
            const size_t index = size_t(i) * size_t(format.channels) + size_t(c);
            double value;
            if (format.bits == 8) {
                value = double(pcm[index]) - 128.0;
            } else {
                int16_t sample;
                // Copied bytewise because pcm need not be aligned for a 16-bit read.
                std::memcpy(&sample, pcm + 2 * index, sizeof sample);
                value = sample;
            }
            values[size_t(c) * kMaxPoints + size_t(i)] = value;
        }
    }
}

void TEqualizer::ToSamples(const double *values, uint8_t *pcm, int frames, const TEqFormat &format)
{
    for (int i = 0; i < frames; ++i) {
        for (int c = 0; c < format.channels; ++c) {
            const size_t index = size_t(i) * size_t(format.channels) + size_t(c);
            const double value = values[size_t(c) * kMaxPoints + size_t(i)];
            if (format.bits == 8) {
                // The limits come before the cast, since converting a double that does not fit the
                // integer type is undefined. A value of 200 becomes 328 and is stored as 255.
                pcm[index] = uint8_t(std::clamp(std::nearbyint(value + 128.0), 0.0, 255.0));
            } else {
                const auto sample = int16_t(std::clamp(std::nearbyint(value), -32768.0, 32767.0));
                std::memcpy(pcm + 2 * index, &sample, sizeof sample);
            }
        }
    }
}

// Successive calls must follow one stream: the tail each call leaves in m_tails belongs to the
// frames that open currentBlock, which has to come back as previousBlock next time. It must still
// be unfiltered then, as it is only read here.
void TEqualizer::ProcessEqualizer(
    uint8_t *previousBlock, const uint8_t *currentBlock, const TEqFormat &format, bool enabled)
{
    if (!enabled || !previousBlock || !currentBlock || !acceptable(format))
        return;
    // Loaded once, so both channels of the block get the same curve even if a new one arrives
    // meanwhile.
    const std::shared_ptr<const TGains> gains = m_gains.load();
    const int blockFrames = format.blockFrames;
    const int overlap = format.overlapFrames;
    const int points = blockFrames + overlap;
    ToDoubles(previousBlock, m_block.data(), blockFrames, format);
    ToDoubles(currentBlock, m_lookAhead.data(), overlap, format);
    std::array<double, kMaxPoints> x {};
    std::array<double, kMaxPoints> zeros {};
    std::array<double, kMaxPoints> re {};
    std::array<double, kMaxPoints> im {};
    std::array<double, kMaxPoints> discard {};
    for (int c = 0; c < format.channels; ++c) {
        double *block = m_block.data() + size_t(c) * kMaxPoints;
        const double *ahead = m_lookAhead.data() + size_t(c) * kMaxPoints;
        std::copy_n(block, blockFrames, x.begin());
        std::copy_n(ahead, overlap, x.begin() + blockFrames);
        zeros.fill(0.0);
        ForwardFFT(uint16_t(points), x.data(), zeros.data(), re.data(), im.data());
        // The lower and the mirrored upper half together take every bin once.
        for (int k = 0; k < points / 2; ++k) {
            const double gain = (*gains)[size_t(k)];
            re[size_t(k)] *= gain;
            re[size_t(points - 1 - k)] *= gain;
            im[size_t(k)] *= gain;
            im[size_t(points - 1 - k)] *= gain;
        }
        InverseFFT(uint16_t(points), re.data(), im.data(), x.data(), discard.data());
        auto &tail = m_tails[size_t(c)];
        // The weights run from almost all tail to all new: with an overlap of 256, i = 64 takes a
        // quarter of the new sample and three quarters of the tail, and i = 256 takes no tail. The
        // tails start as zeros, so the first block fades in from silence.
        for (int i = 1; i <= overlap; ++i)
            x[size_t(i - 1)] = (i * x[size_t(i - 1)]) / overlap + ((overlap - i) * tail[size_t(i - 1)]) / overlap;
        std::copy_n(x.begin(), blockFrames, block);
        // The filtered look-ahead is not played now; it waits as the tail for the next call's
        // crossfade.
        std::copy_n(x.begin() + blockFrames, overlap, tail.begin());
    }
    ToSamples(m_block.data(), previousBlock, blockFrames, format);
}
