// The transform against FFTW on random data, its round trip, and the counts it refuses.
#include <gtest/gtest.h>

#include <complex>
#include <fftw3.h>
#include <random>
#include <vector>

#include "vis/fourier.h"

TEST(Fourier, ForwardTransformMatchesFftwOnRandomData)
{
    // A fixed seed repeats the same data on every run.
    std::mt19937 random(1234);
    std::uniform_real_distribution<double> value(-128.0, 128.0);
    // From the smallest count accepted to 32768, the largest power of two that a 16-bit count can
    // hold.
    for (const int n : { 2, 8, 512, 1024, 2048, 32768 }) {
        SCOPED_TRACE(n);
        const auto size = size_t(n);
        std::vector<double> re(size), im(size), outRe(size), outIm(size);
        std::vector<std::complex<double>> in(size), expected(size);
        for (int i = 0; i < n; ++i) {
            re[size_t(i)] = value(random);
            im[size_t(i)] = value(random);
            // The same numbers in FFTW's layout, real and imaginary parts interleaved, beside the
            // separate arrays ForwardFFT takes.
            in[size_t(i)] = { re[size_t(i)], im[size_t(i)] };
        }
        // The forward transform turns with +2π: FFTW's "backward" direction, unscaled.
        fftw_plan plan = fftw_plan_dft_1d(n, reinterpret_cast<fftw_complex *>(in.data()),
            reinterpret_cast<fftw_complex *>(expected.data()), FFTW_BACKWARD, FFTW_ESTIMATE);
        // FFTW_ESTIMATE plans without trial runs and leaves the input as it was. A measuring flag
        // would overwrite the data filled in before planning.
        fftw_execute(plan);
        // Released before the ASSERT below, which leaves the function when it fails.
        fftw_destroy_plan(plan);
        ASSERT_TRUE(ForwardFFT(uint16_t(n), re.data(), im.data(), outRe.data(), outIm.data()));
        double worst = 0;
        for (int i = 0; i < n; ++i)
            worst = std::max(
                worst, std::abs(std::complex<double>(outRe[size_t(i)], outIm[size_t(i)]) - expected[size_t(i)]));
        // The limit grows with the count, as sums over more points are larger: 2e-7 for 2 points,
        // about 0.0033 for 32768.
        EXPECT_LT(worst, 1e-7 * n) << "largest difference from FFTW";
    }
}

TEST(Fourier, InverseAfterForwardGivesTheDataBack)
{
    std::mt19937 random(99);
    std::uniform_real_distribution<double> value(-1.0, 1.0);
    const int n = 1024;
    std::vector<double> re(n), im(n), fRe(n), fIm(n), bRe(n), bIm(n);
    for (int i = 0; i < n; ++i) {
        re[size_t(i)] = value(random);
        im[size_t(i)] = value(random);
    }
    ASSERT_TRUE(ForwardFFT(n, re.data(), im.data(), fRe.data(), fIm.data()));
    // Neither call is followed by scaling here, so the pair itself has to undo the factor of n;
    // otherwise the values would come back 1024 times too large.
    ASSERT_TRUE(InverseFFT(n, fRe.data(), fIm.data(), bRe.data(), bIm.data()));
    for (int i = 0; i < n; ++i) {
        EXPECT_NEAR(bRe[size_t(i)], re[size_t(i)], 1e-12) << i;
        EXPECT_NEAR(bIm[size_t(i)], im[size_t(i)], 1e-12) << i;
    }
}

TEST(Fourier, CountsThatAreNotPowersOfTwoAreRefusedAndTouchNothing)
{
    // The buffers hold 8 values, so a count such as 65535 must be refused before any access. The
    // 42s show whether the output was written.
    std::vector<double> in(8, 1.0), out(8, 42.0);
    // 1 is a power of two but is refused as well: the smallest transform has 2 points.
    for (const uint16_t n : { 0, 1, 3, 6, 65535 }) {
        SCOPED_TRACE(n);
        EXPECT_FALSE(IsPowerOfTwoSize(n));
        EXPECT_FALSE(ForwardFFT(n, in.data(), in.data(), out.data(), out.data()));
        EXPECT_EQ(out, std::vector<double>(8, 42.0));
    }
    EXPECT_TRUE(IsPowerOfTwoSize(2));
    EXPECT_TRUE(IsPowerOfTwoSize(32768));
    EXPECT_FALSE(IsPowerOfTwoSize(65536));
    EXPECT_EQ(BitsForSize(512), 9);
    // The result is the position of the lowest set bit: 12 is 0b1100, hence 2, where a
    // rounded-down logarithm would give 3.
    EXPECT_EQ(BitsForSize(12), 2);
    // Reversal within 9 bits moves bit 0 to bit 8, which is 256.
    EXPECT_EQ(ReverseIndexBits(1, 9), 256U);
    EXPECT_EQ(ReverseIndexBits(0b110, 3), 0b011U);
}
