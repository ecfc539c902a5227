// The strip arithmetic: channel values from the sliders and back, the balance snap, the read-outs
// and which lines get a strip.
#include <gtest/gtest.h>

#include "case_names.h"
#include "mixer/widgets/strip_values.h"

namespace {

// Checks the strip functions as pure arithmetic: each test feeds fixed numbers in and compares the
// results exactly. The write and read tables run in opposite directions over the same scale, where
// slider position 0 is full volume and kMax is silence. Balance runs from -1000000, left only, to
// 1000000, right only, and turns down just the opposite channel. The remaining tests cover
// snapping, percentages and icon choice.
constexpr uint32_t kMax = Mixer::kVolumeMax;

struct WriteCase
{
    const char *what;
    int position, balance, channels;
    // Compared as a whole vector, so a wrong number of channel values fails as well as a wrong
    // value.
    std::vector<uint32_t> values;
};

class StripWriteTest : public ::testing::TestWithParam<WriteCase>
{ };

TEST_P(StripWriteTest, ChannelValues)
{
    const WriteCase &c = GetParam();
    EXPECT_EQ(StripChannelValues(c.position, c.balance, c.channels, 0, kMax), c.values) << c.what;
}

// The louder channel gets kMax minus the position, 65535 - 25535 = 40000; the other is scaled by
// what the balance leaves, 40000 * (1000000 - 500000) / 1000000 = 20000.
INSTANTIATE_TEST_SUITE_P(Mixer, StripWriteTest,
    ::testing::Values(WriteCase { "balance to the left halves the right", 25535, -500000, 2, { 40000, 20000 } },
        WriteCase { "balance to the right halves the left", 25535, 500000, 2, { 20000, 40000 } },
        WriteCase { "centre keeps both", 25535, 0, 2, { 40000, 40000 } },
        WriteCase { "full left silences the right", 0, -1000000, 2, { 65535, 0 } },
        WriteCase { "full right silences the left", 0, 1000000, 2, { 0, 65535 } },
        WriteCase { "slider at the bottom is silence", 65535, -300000, 2, { 0, 0 } },
        WriteCase { "a quiet line keeps the proportion", 65525, -500000, 2, { 10, 5 } },
        WriteCase { "mono writes one value", 16384, 0, 1, { 49151 } }),
    CaseNameFromWhat());

struct ReadCase
{
    const char *what;
    std::vector<uint32_t> values;
    int channels;
    int position;
    // Empty when the values say nothing about balance: a single channel, or two silent ones with
    // no ratio to take.
    std::optional<int> balance;
};

class StripReadTest : public ::testing::TestWithParam<ReadCase>
{ };

TEST_P(StripReadTest, SliderPositions)
{
    const ReadCase &c = GetParam();
    const TStripReading r = ReadStripValues(c.values, c.channels, 0, kMax);
    EXPECT_EQ(r.volumePosition, c.position) << c.what;
    EXPECT_EQ(r.balance, c.balance) << c.what;
}

// The louder value sets the position and the ratio sets the balance. Values above the maximum are
// cut to it before the comparison, so 90000 and 70000 read as equal and give balance 0.
INSTANTIATE_TEST_SUITE_P(Mixer, StripReadTest,
    ::testing::Values(ReadCase { "quieter right", { 40000, 20000 }, 2, 25535, -500000 },
        ReadCase { "quieter left", { 20000, 40000 }, 2, 25535, 500000 },
        ReadCase { "equal channels centre", { 30000, 30000 }, 2, 35535, 0 },
        ReadCase { "right silent", { 30000, 0 }, 2, 35535, -1000000 },
        ReadCase { "both silent leave the balance", { 0, 0 }, 2, 65535, std::nullopt },
        ReadCase { "louder than full shows at the top", { 90000, 70000 }, 2, 0, 0 },
        ReadCase { "mono reads the first value only", { 20000 }, 1, 45535, std::nullopt },
        ReadCase { "a mono strip ignores a second value", { 20000, 40000 }, 1, 45535, std::nullopt }),
    CaseNameFromWhat());

TEST(StripValues, BalanceSnapsWithinAFifthOfItsMaximum)
{
    // The limit itself is outside the snap: 199999 becomes 0, while 200000 stays as chosen, on
    // both sides.
    const std::pair<int, int> cases[]
        = { { 199999, 0 }, { -199999, 0 }, { 200000, 200000 }, { -200000, -200000 }, { 0, 0 }, { -1000000, -1000000 } };
    for (const auto &[chosen, snapped] : cases)
        EXPECT_EQ(SnapBalance(chosen), snapped) << chosen;
}

TEST(StripValues, ReadOuts)
{
    // 49151 of 65535 is just under 75 percent, so this read-out rounds where the balance one
    // truncates.
    EXPECT_EQ(VolumePercent(16384, 0, 65535), 75);
    EXPECT_EQ(VolumePercent(0, 0, 65535), 100);
    EXPECT_EQ(VolumePercent(65535, 0, 65535), 0);
    EXPECT_EQ(BalancePercent(-500000), 50);
    EXPECT_EQ(BalancePercent(999999), 99) << "div, not round";
    EXPECT_EQ(BalancePercent(-1000000), 100);
}

TEST(StripValues, IconsOfTheLines)
{
    const std::pair<MixerComponent, int> sources[]
        = { { MixerComponent::WaveOut, 1 }, { MixerComponent::Synthesizer, 2 }, { MixerComponent::CompactDisc, 3 },
              { MixerComponent::LineIn, 4 }, { MixerComponent::Microphone, 5 }, { MixerComponent::PcSpeaker, 6 },
              { MixerComponent::Telephone, 7 }, { MixerComponent::Unlisted, -1 } };
    for (const auto &[component, icon] : sources) {
        MixerLine line;
        line.source = 0;
        line.component = component;
        EXPECT_EQ(LineIcon(line), icon) << int(component);
    }
    // The same kind gives -1 on a source line, so the negative source index must be what decides
    // here.
    MixerLine destination;
    destination.source = -1;
    destination.component = MixerComponent::Unlisted;
    EXPECT_EQ(LineIcon(destination), 0) << "a destination shows icon 0 whatever its kind";
}

} // namespace
