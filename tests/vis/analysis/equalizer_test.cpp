// The capture equaliser: unity passes the sound through, the preamplifier saturates, the gain
// curve between bands, a band cut by 20 dB, and what it leaves alone.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "vis/block_sizes.h"
#include "vis/equalizer.h"

namespace {

using Levels = std::array<int32_t, TEqualizer::kBands>;

// Consecutive 16-bit stereo blocks of a tone at 44.1 kHz.
struct ToneBlocks
{
    // The first number is channels, then bits, frames in a block and frames of overlap. Block plus
    // overlap is the transform length: 1792 + 256 = 2048, a power of two.
    TEqFormat format { 2, 16, 1792, 256 };
    double frequency;
    double amplitude;

    // Time runs on from the block index, so the last frame of one block and the first of the next
    // join without a jump in phase. Both channels get the same sample, which makes a frame 4
    // bytes. The amplitude must stay within 32767 or the cast to 16 bits no longer holds the
    // value.
    std::vector<uint8_t> block(int index) const
    {
        std::vector<uint8_t> bytes(size_t(format.blockFrames) * 4);
        for (int i = 0; i < format.blockFrames; ++i) {
            const double t = double(index * format.blockFrames + i) / 44100.0;
            const auto sample = int16_t(std::lround(amplitude * std::sin(2 * M_PI * frequency * t)));
            std::memcpy(&bytes[size_t(i) * 4], &sample, 2);
            std::memcpy(&bytes[size_t(i) * 4 + 2], &sample, 2);
        }
        return bytes;
    }
};

// Reads the first two bytes of each 4-byte frame, in the host's byte order as block() wrote them.
// memcpy avoids reading 16-bit values through a byte pointer.
std::vector<int16_t> leftOf(const std::vector<uint8_t> &bytes)
{
    std::vector<int16_t> left(bytes.size() / 4);
    for (size_t i = 0; i < left.size(); ++i)
        std::memcpy(&left[i], &bytes[i * 4], 2);
    return left;
}

// Squares are summed in double, so long blocks cannot overflow. A full sine of amplitude A gives
// about A / √2. The input must not be empty: the division would be 0 / 0.
double rms(const std::vector<int16_t> &samples)
{
    double sum = 0;
    for (int16_t s : samples)
        sum += double(s) * s;
    return std::sqrt(sum / double(samples.size()));
}

// Runs blocks 0..2 through the equaliser and returns what became of block 2 (the first two fill
// the crossfade's tail).
std::vector<uint8_t> filteredThirdBlock(TEqualizer &eq, const ToneBlocks &tone)
{
    std::vector<uint8_t> result;
    for (int i = 0; i < 3; ++i) {
        // The equaliser rewrites this block in place and gets the following one as its look-ahead.
        // On the last pass that is block 2 with block 3 behind it.
        std::vector<uint8_t> previous = tone.block(i);
        const std::vector<uint8_t> current = tone.block(i + 1);
        eq.ProcessEqualizer(previous.data(), current.data(), tone.format, true);
        // Each pass overwrites the result, so block 2 is what remains to compare with
        // tone.block(2).
        result = previous;
    }
    return result;
}

} // namespace

TEST(Equalizer, AllLevelsAtZeroPassTheSoundThrough)
{
    TEqualizer eq;
    eq.UpdateEqGains(Levels {}, 44100, 1792, 256);
    const ToneBlocks tone { {}, 1000, 12000 };
    const std::vector<int16_t> out = leftOf(filteredThirdBlock(eq, tone));
    const std::vector<int16_t> in = leftOf(tone.block(2));
    // One step of difference is allowed for rounding back to 16 bits after the transforms.
    for (size_t i = 0; i < in.size(); ++i)
        ASSERT_NEAR(out[i], in[i], 1) << "frame " << i;
}

TEST(Equalizer, PreamplifierAtMinusFiftyMultipliesByTenAndSaturates)
{
    for (const int32_t preamp : { -50, -1000 }) { // out of range is clamped
        SCOPED_TRACE(preamp);
        TEqualizer eq;
        Levels levels {};
        levels[0] = preamp;
        eq.UpdateEqGains(levels, 44100, 1792, 256);
        // Ten times 1000 still fits in 16 bits, so this tone measures the gain without clipping.
        const ToneBlocks tone { {}, 1000, 1000 };
        const std::vector<int16_t> out = leftOf(filteredThirdBlock(eq, tone));
        EXPECT_NEAR(rms(out) / rms(leftOf(tone.block(2))), 10.0, 0.05);
        // Ten times 10000 is 100000, far beyond 16 bits. Both extremes must be held at the limits;
        // a wrapped value would turn a loud peak into the opposite sign.
        const ToneBlocks loud { {}, 1000, 10000 };
        const std::vector<int16_t> clipped = leftOf(filteredThirdBlock(eq, loud));
        EXPECT_EQ(*std::max_element(clipped.begin(), clipped.end()), 32767);
        EXPECT_EQ(*std::min_element(clipped.begin(), clipped.end()), -32768);
    }
}

TEST(Equalizer, GainCurveTakesTheLowerSegmentAtACentreAndInterpolatesBetween)
{
    TEqualizer eq;
    Levels levels {};
    levels[1] = 50; // 40 Hz at −20 dB
    // 896 + 128 = 1024 points, and 40960 / 1024 gives 40 Hz a bin, which puts bin 1 exactly on the
    // first centre and bin 27 at 1080 Hz.
    eq.UpdateEqGains(levels, 40960, 896, 128); // bins every 40 Hz
    const auto gains = eq.EqGains();
    // Bin 0 is 0 Hz, below the first centre, and takes band 1's gain.
    EXPECT_DOUBLE_EQ((*gains)[0], 0.1);
    EXPECT_DOUBLE_EQ((*gains)[1], 0.1) << "40 Hz is at the first centre: band 1's gain";
    EXPECT_DOUBLE_EQ((*gains)[2], 1.0) << "80 Hz: band 2";
    // Clearing the levels puts band 1 back to unity, so that band 6 alone shapes the second curve.
    levels = {};
    levels[6] = 50; // 1500 Hz
    eq.UpdateEqGains(levels, 40960, 896, 128);
    // 1080 Hz lies 440/860 of the way from 640 Hz to 1500 Hz.
    const double t = 440.0 / 860.0;
    // t is about 0.512, so the gain expected is about 0.54. The curve is read again through
    // EqGains() because the levels have changed since the first call.
    EXPECT_NEAR((*eq.EqGains())[27], (1 - t) * 1.0 + t * 0.1, 1e-12);
    EXPECT_DOUBLE_EQ((*eq.EqGains())[511], 1.0) << "above 16 kHz: band 10";
}

TEST(Equalizer, ABandCutByTwentyDecibelsCutsItsTone)
{
    TEqualizer eq;
    Levels levels {};
    levels[6] = 50;
    eq.UpdateEqGains(levels, 44100, 1792, 256);
    const ToneBlocks tone { {}, 1500, 10000 };
    // The same block is measured before and after, so the tone's phase within the block does not
    // affect the ratio.
    const double ratio = rms(leftOf(filteredThirdBlock(eq, tone))) / rms(leftOf(tone.block(2)));
    // The curve rises towards the neighbouring bands on both sides, and a tone's energy spreads a
    // little over the bins around it: a little less than the full 20 dB at the centre.
    EXPECT_NEAR(20 * std::log10(ratio), -19.0, 1.5);
    const ToneBlocks other { {}, 100, 10000 };
    // A fresh equaliser, so that no tail of the 1500 Hz tone is mixed into the 100 Hz one.
    TEqualizer eq2;
    eq2.UpdateEqGains(levels, 44100, 1792, 256);
    EXPECT_NEAR(rms(leftOf(filteredThirdBlock(eq2, other))) / rms(leftOf(other.block(2))), 1.0, 0.02)
        << "a tone far from the band stays";
}

TEST(Equalizer, OffOrAFormatItCannotTakeLeavesTheBlockAlone)
{
    TEqualizer eq;
    Levels levels {};
    // A tenfold preamplifier, so a block that was processed by mistake would differ plainly from
    // the original.
    levels[0] = -50;
    eq.UpdateEqGains(levels, 44100, 1792, 256);
    const ToneBlocks tone { {}, 1000, 1000 };
    const std::vector<uint8_t> original = tone.block(0);
    const std::vector<uint8_t> next = tone.block(1);
    struct Case
    {
        const char *name;
        TEqFormat format;
        bool enabled;
    };
    // Each format differs from 2, 16, 1792, 256 in what its name says. 1000 + 256 = 1256 is no
    // power of two, while 1536 + 512 = 2048 is one, so that last case can be refused for its
    // overlap alone.
    for (const Case c : { Case { "off", tone.format, false }, Case { "three channels", { 3, 16, 1792, 256 }, true },
             Case { "12 bits", { 2, 12, 1792, 256 }, true }, Case { "not a power of two", { 2, 16, 1000, 256 }, true },
             Case { "overlap too long", { 2, 16, 1536, 512 }, true } }) {
        SCOPED_TRACE(c.name);
        std::vector<uint8_t> block = original;
        eq.ProcessEqualizer(block.data(), next.data(), c.format, c.enabled);
        EXPECT_EQ(block, original);
    }
}

TEST(Equalizer, BlockSizesOfTheFiveRates)
{
    for (const int rate : { 8000, 11025, 22050, 44100, 48000 }) {
        SCOPED_TRACE(rate);
        const auto sizes = BlockSizesForRate(rate);
        // ASSERT rather than EXPECT: reading the sizes out of an empty optional below would be
        // undefined.
        ASSERT_TRUE(sizes.has_value());
        const int points = sizes->blockFrames + sizes->overlapFrames;
        EXPECT_TRUE(points == 512 || points == 1024 || points == 2048);
    }
    EXPECT_FALSE(BlockSizesForRate(44000).has_value());
}
