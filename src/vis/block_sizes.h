// The capture's block sizes by sampling rate: frames per block and the equaliser's overlap
// always add up to a power of two (512, 1024 or 2048).
#pragma once

#include <optional>

struct TBlockSizes
{
    int blockFrames = 0;
    int overlapFrames = 0;
};

// The sizes of one of the five capture rates; nothing for any other rate.
constexpr std::optional<TBlockSizes> BlockSizesForRate(int sampleRate)
{
    switch (sampleRate) {
    case 8000:
    case 11025:
        return TBlockSizes { 448, 64 };
    case 22050:
        return TBlockSizes { 896, 128 };
    case 44100:
    case 48000:
        return TBlockSizes { 1792, 256 };
    default:
        return std::nullopt;
    }
}
