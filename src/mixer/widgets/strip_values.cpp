// Strip arithmetic.
#include "mixer/widgets/strip_values.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace {

// Round half to even, as everywhere in the program.
long roundEven(double v)
{
    // lrint() rounds by the current floating-point mode, which is half to even unless changed: 2.5
    // gives 2 and 3.5 gives 4.
    return std::lrint(v);
}

} // namespace

// The louder channel takes the whole volume and the other one a share of it above min. With bounds
// 0..1000, position 200 and balance -250,000, v is 800, left stays 800 and right becomes 800 *
// 0.75 = 600.
std::vector<uint32_t> StripChannelValues(int position, int balance, int channels, uint32_t min, uint32_t max)
{
    // Worked in 64 bits, since max + min may not fit in 32 and a position beyond the range can
    // make the result negative before it is clamped.
    const int64_t v64 = int64_t(max) - position + int64_t(min);
    const uint32_t v = uint32_t(std::clamp<int64_t>(v64, min, max));
    const double span = double(v) - double(min);
    uint32_t left = v, right = v;
    if (balance < 0)
        right = uint32_t(roundEven(min + span / kBalanceMax * (balance + kBalanceMax)));
    else
        left = uint32_t(roundEven(min + span / kBalanceMax * (kBalanceMax - balance)));
    if (channels < 2)
        return { left };
    return { left, right };
}

// The way back from StripChannelValues(): 800 and 600 in 0..1000 give position 200 and balance
// 0.75 * 1,000,000 - 1,000,000 = -250,000.
TStripReading ReadStripValues(const std::vector<uint32_t> &values, int channels, uint32_t min, uint32_t max)
{
    TStripReading reading;
    // Without values the position stays 0 and the balance unset.
    if (values.empty())
        return reading;
    auto bounded = [&](uint32_t value) { return std::clamp(value, min, max); };
    const uint32_t left = bounded(values[0]);
    const bool stereo = channels >= 2 && values.size() >= 2;
    const uint32_t right = stereo ? bounded(values[1]) : left;
    const uint32_t v = stereo ? std::max(left, right) : left;
    reading.volumePosition = int(int64_t(max) - v + int64_t(min));
    if (!stereo)
        return reading;
    const double l = double(left) - min, r = double(right) - min;
    // Equal channels take the second branch and give 0. The zero tests keep the division defined
    // when both stand at min.
    if (r < l && l != 0)
        reading.balance = int(roundEven(r / l * kBalanceMax)) - kBalanceMax;
    else if (l <= r && r != 0)
        reading.balance = kBalanceMax - int(roundEven(l / r * kBalanceMax));
    return reading;
}

// With the default maximum the limit is 200,000: 199,999 snaps to 0, 200,000 stays.
int SnapBalance(int balance, int maximum)
{
    return std::abs(balance) < maximum / 5 ? 0 : balance;
}

int VolumePercent(int position, int min, int max)
{
    // An empty range would divide by zero.
    if (max <= min)
        return 0;
    return int(roundEven(double(max - position) / double(max - min) * 100));
}

// The division truncates: -19,999 gives 1.
int BalancePercent(int balance)
{
    return std::abs(balance) / 10000;
}

int LineIcon(const MixerLine &line)
{
    if (line.source < 0)
        return 0;
    switch (line.component) {
    case MixerComponent::Destination:
        return 0;
    case MixerComponent::WaveOut:
        return 1;
    case MixerComponent::Synthesizer:
        return 2;
    case MixerComponent::CompactDisc:
        return 3;
    case MixerComponent::LineIn:
        return 4;
    case MixerComponent::Microphone:
        return 5;
    case MixerComponent::PcSpeaker:
        return 6;
    case MixerComponent::Telephone:
        return 7;
    case MixerComponent::Unlisted:
        break;
    }
    return -1;
}
