// The capture equaliser: ten bands and a preamplifier, applied block by block in the frequency
// domain. Each block, with a look-ahead from the next one, is transformed, scaled bin by bin by
// the gain curve and transformed back; a linear crossfade over the look-ahead hides the seam to
// the previous block. The user-interface thread rebuilds the curve while the capture thread
// filters: the new curve is handed over whole, so a block is never filtered with half of one.
#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <memory>

struct TEqFormat
{
    int channels = 2; // 1 or 2
    int bits = 16; // 8 or 16
    int blockFrames = 1792;
    int overlapFrames = 256;
};

class TEqualizer
{
public:
    static constexpr int kMaxPoints = 2048;
    static constexpr int kMaxOverlap = 256;
    static constexpr int kBands = 11; // the preamplifier, then ten bands
    // Centre frequencies of bands 1..10 (index 0 is the preamplifier's place).
    static constexpr std::array<double, kBands> kCentres = { 0, 40, 80, 160, 320, 640, 1500, 3000, 6000, 12000, 16000 };

    using TGains = std::array<double, kMaxPoints / 2>;

    TEqualizer();

    // On the user-interface thread: the curve for `levels` (each clamped to −50..50; v gives an
    // amplitude of 10^(−v/50)) at the sampling rate and block sizes of the capture.
    void UpdateEqGains(const std::array<int32_t, kBands> &levels, int sampleRate, int blockFrames, int overlapFrames);
    // The curve in use now.
    std::shared_ptr<const TGains> EqGains() const { return m_gains.load(); }

    // On the capture thread: when `enabled`, filters `previousBlock` (blockFrames frames) in
    // place, with the first overlapFrames frames of `currentBlock` as look-ahead. A format the
    // equaliser cannot take leaves the block as it is.
    void ProcessEqualizer(uint8_t *previousBlock, const uint8_t *currentBlock, const TEqFormat &format, bool enabled);

    // Between PCM samples (little-endian 8-bit unsigned or 16-bit signed, interleaved) and doubles,
    // channel 1 at an offset of kMaxPoints; to samples with rounding (halves to even) and limits.
    static void ToDoubles(const uint8_t *pcm, double *values, int frames, const TEqFormat &format);
    static void ToSamples(const double *values, uint8_t *pcm, int frames, const TEqFormat &format);

private:
    std::atomic<std::shared_ptr<const TGains>> m_gains;
    // The capture thread's own stores, sized for the largest case.
    std::array<double, 2 * kMaxPoints> m_block {};
    std::array<double, 2 * kMaxPoints> m_lookAhead {};
    std::array<std::array<double, kMaxOverlap + 1>, 2> m_tails {};
};
