// Waveform, spectrum and peaks of captured blocks.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "vis/spectrum.h"

namespace {

// Unsigned 8-bit sound has its middle at 128, which becomes 0 in the wave.
std::vector<uint8_t> silence8(int frames, int channels)
{
    return std::vector<uint8_t>(size_t(frames * channels), 128);
}

} // namespace

TEST(Spectrum, WaveformOfEachFormatIsTheSignedHighByte)
{
    // Frame 0: left −32768 / 0, right 32767 / 255; frame 1: left −1, right 256.
    const std::vector<uint8_t> stereo16 = { 0x00, 0x80, 0xFF, 0x7F, 0xFF, 0xFF, 0x00, 0x01 };
    // Subtracting 128 gives −128, 127 and 0. Read as stereo, the three bytes end in the middle of
    // frame 1, whose right sample then counts as silence.
    const std::vector<uint8_t> mono8 = { 0, 255, 128 };
    struct Case
    {
        const char *name;
        std::vector<uint8_t> block;
        TVisFormat format;
        std::vector<int> left, right;
    };
    // The mono16 case reads the stereo16 bytes as four frames. The low byte is dropped and the
    // sign kept: 32767 gives 127, −1 stays −1 and 256 gives 1.
    const Case cases[] = {
        { "stereo16", stereo16, { 2, 16, 512 }, { -128, -1 }, { 127, 1 } },
        { "mono16", stereo16, { 1, 16, 512 }, { -128, 127, -1, 1 }, {} },
        { "stereo8", mono8, { 2, 8, 512 }, { -128, 0 }, { 127, 0 } },
        { "mono8", mono8, { 1, 8, 512 }, { -128, 127, 0 }, {} },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        TWaveBytes wave {};
        wave[1].fill(99); // untouched by a mono capture
        ConvertBlockToWave(c.block.data(), c.block.size(), c.format, wave);
        for (size_t i = 0; i < c.left.size(); ++i)
            EXPECT_EQ(wave[0][i], c.left[i]) << "left " << i;
        for (size_t i = 0; i < c.right.size(); ++i)
            EXPECT_EQ(wave[1][i], c.right[i]) << "right " << i;
        if (c.format.channels == 1) {
            EXPECT_EQ(wave[1][0], 99);
        }
        EXPECT_EQ(wave[0][511], 0) << "beyond the buffer is silence";
    }
}

TEST(Spectrum, SilenceShowsTheOffsetOfOneInTheLowestColumns)
{
    struct Case
    {
        const char *name;
        int blockFrames;
        std::vector<std::pair<int, int>> columns; // column, value
    };
    // The offset of one summed over 512 frames and divided by 8 gives 64, and over 448 frames 56.
    // With 448 the last 64 of the 512 points stay at zero, so the step spreads into the next bins.
    // The real parts there are about 57.5, 40.2 and 18.4 in size; an eighth of each, cut to a
    // whole number, is 7, 5 and 2.
    const Case cases[] = {
        { "512 frames", 512, { { 0, 64 }, { 1, 0 }, { 2, 0 }, { 331, 0 } } },
        { "448 frames", 448,
            { { 0, 56 }, { SpectrumColumnOfBin(1), 7 }, { SpectrumColumnOfBin(2), 5 },
                { SpectrumColumnOfBin(3), 2 } } },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const TVisFormat format { 1, 8, c.blockFrames };
        const std::vector<uint8_t> block = silence8(512, 1);
        TWaveBytes wave {};
        ConvertBlockToWave(block.data(), block.size(), format, wave);
        TSpectrumBytes spectrum {};
        // A marker that shows whether a mono format writes the second row.
        spectrum[1].fill(7);
        ComputeSpectrum(wave, format, spectrum);
        for (const auto &[column, value] : c.columns)
            EXPECT_EQ(spectrum[0][size_t(column)], value) << "column " << column;
        EXPECT_EQ(spectrum[1][0], 7) << "mono leaves row 1";
        // Bin 255 lands in column 331, so column 332 gets no bin and stays empty.
        EXPECT_EQ(spectrum[0][332], 0);
    }
}

TEST(Spectrum, BinsSpreadOverAllColumnsAndATonePeaksAtItsColumn)
{
    // Bins on halves go to the even neighbour.
    EXPECT_EQ(SpectrumColumnOfBin(32), 42);
    // These values fit bin * 332 / 256: bin 96 gives 124.5 and goes to 124, bin 160 gives 207.5
    // and goes to 208.
    EXPECT_EQ(SpectrumColumnOfBin(96), 124);
    EXPECT_EQ(SpectrumColumnOfBin(160), 208);
    EXPECT_EQ(SpectrumColumnOfBin(224), 290);
    EXPECT_EQ(SpectrumColumnOfBin(255), 331);

    // A cosine at bin 40 (of 512 points): that column stands out.
    std::vector<uint8_t> block(512 * 2);
    for (int i = 0; i < 512; ++i) {
        // 40 whole cycles fit the 512 points, so the tone does not leak into other bins as a
        // broken cycle would.
        const auto sample = int16_t(std::lround(20000 * std::cos(2 * M_PI * 40 * i / 512.0)));
        // Low byte first, the order the conversion expects of 16-bit samples.
        block[2 * size_t(i)] = uint8_t(sample & 0xFF);
        block[2 * size_t(i) + 1] = uint8_t((sample >> 8) & 0xFF);
    }
    const TVisFormat format { 1, 16, 512 };
    TWaveBytes wave {};
    ConvertBlockToWave(block.data(), block.size(), format, wave);
    TSpectrumBytes spectrum {};
    // 200 is above the limit of 127, so a column left unwritten fails the check in the loop.
    spectrum[0].fill(200);
    ComputeSpectrum(wave, format, spectrum);
    const int column = SpectrumColumnOfBin(40);
    EXPECT_EQ(spectrum[0][size_t(column)], 127) << "limited to 127";
    for (int c = 0; c < kSpectrumColumns; ++c) {
        EXPECT_LE(spectrum[0][size_t(c)], 127) << "every column rewritten, column " << c;
        // Column 0 is left out because it carries the offset of one, and two columns on either
        // side of the peak belong to the tone.
        if (std::abs(c - column) > 2 && c != 0) {
            EXPECT_LT(spectrum[0][size_t(c)], 8) << "column " << c;
        }
    }
}

TEST(Spectrum, PeaksPerChannelAndFullScaleNegativeIs128)
{
    TWaveBytes wave {};
    // The size of −128 is 128, which does not fit a signed byte; the peaks are unsigned for that
    // reason.
    wave[0][3] = -128;
    wave[1][10] = 50;
    wave[1][600] = 127; // beyond what the analysis writes: never seen in practice
    // The right peak is 50, not 127, because frame 600 lies past the 512 frames of the format.
    EXPECT_EQ(ComputePeaks(wave, { 2, 16, 512 }), (std::array<uint8_t, 2> { 128, 50 }));
    EXPECT_EQ(ComputePeaks(wave, { 1, 16, 512 }), (std::array<uint8_t, 2> { 128, 0 }));
    // Frames 0 to 2 are read, so the −128 at index 3 is just outside.
    EXPECT_EQ(ComputePeaks(wave, { 2, 16, 3 }), (std::array<uint8_t, 2> { 0, 0 })) << "the first 3 frames only";
    EXPECT_EQ(ComputePeaks(wave, { 3, 16, 512 }), (std::array<uint8_t, 2> { 0, 0 })) << "a bad format reads nothing";
}
