// The mixer's volume scale against the sound server's: 65535 is the server's 100 % (65536),
// louder settings read as 65535, and a value written and read back is the same value.
#pragma once

#include <algorithm>
#include <cstdint>

constexpr uint32_t kServerVolumeNorm = 0x10000; // PulseAudio's PA_VOLUME_NORM

constexpr uint32_t serverVolumeOf(uint32_t mixerValue)
{
    const uint64_t value = std::min<uint32_t>(mixerValue, 65535);
    return uint32_t((value * kServerVolumeNorm + 65535 / 2) / 65535);
}

constexpr uint32_t mixerValueOf(uint32_t serverVolume)
{
    const uint64_t volume = std::min(serverVolume, kServerVolumeNorm);
    return uint32_t((volume * 65535 + kServerVolumeNorm / 2) / kServerVolumeNorm);
}
