// The arithmetic of a mixer strip: channel values from the volume and balance sliders and back,
// the balance snap, the values shown while a slider is dragged, and the icon of a line. No widgets.
//
// The volume slider stands upside down (its top is the loudest), so a volume v of a control with
// bounds m..M sits at position M - v + m. The balance runs from -1,000,000 (left only) over 0 (both
// alike) to 1,000,000 (right only) and lowers the quieter channel in proportion.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "platform/mixer.h"

inline constexpr int kBalanceMax = 1000000;

// The channel values to write for volume slider position p and balance b: one value for a mono
// strip, left and right otherwise.
std::vector<uint32_t> StripChannelValues(int position, int balance, int channels, uint32_t min, uint32_t max);

struct TStripReading
{
    int volumePosition = 0;
    // None when the balance cannot be told (a mono strip, or both channels at the minimum).
    std::optional<int> balance;
};

// The slider positions for channel values read from a line (values above max count as max).
TStripReading ReadStripValues(const std::vector<uint32_t> &values, int channels, uint32_t min, uint32_t max);

// A balance chosen with the mouse closer to the centre than a fifth of its maximum is the centre.
int SnapBalance(int balance, int maximum = kBalanceMax);

// The read-outs while a slider is dragged: the volume in percent of the range, and the balance
// 0..100 (its side shown apart).
int VolumePercent(int position, int min, int max);
int BalancePercent(int balance);

// The index of a line's icon in the window's image list (0 for a destination), or -1 for the kinds
// of source that the window does not show.
int LineIcon(const MixerLine &line);
