// The mixer's volume scale against the sound server's.
#include <gtest/gtest.h>

#include "platform/mixer_volume.h"

// The whole 16-bit range is tried, because rounding on the way there or back could shift single
// values only.
TEST(MixerVolume, EveryValueWrittenReadsBackTheSame)
{
    for (uint32_t value = 0; value <= 65535; ++value)
        ASSERT_EQ(mixerValueOf(serverVolumeOf(value)), value) << "value " << value;
}

TEST(MixerVolume, FullScaleIsTheServersHundredPercentAndLouderReadsAsTheTop)
{
    EXPECT_EQ(serverVolumeOf(65535), kServerVolumeNorm);
    EXPECT_EQ(serverVolumeOf(0), 0U);
    EXPECT_EQ(serverVolumeOf(70000), kServerVolumeNorm) << "no boost";
    EXPECT_EQ(mixerValueOf(kServerVolumeNorm), 65535U);
    EXPECT_EQ(mixerValueOf(2 * kServerVolumeNorm), 65535U);
    // Half of 65535 is 32767.5, so this pins the rounding: up, to 32768.
    EXPECT_EQ(mixerValueOf(kServerVolumeNorm / 2), 32768U);
}
