/*
 * Copies one analysed block into the form a plug-in reads, clearing both channels first so that
 * nothing of an earlier block remains.
 */
#include "vis/plugin_feed.h"

#include <algorithm>
#include <cstring>

void FillPluginBlock(
    const TWaveBytes &wave, const TSpectrumBytes &spectrum, int blockFrames, int channels, TPluginBlock &block)
{
    // A negative count becomes 0 and leaves only zeros.
    const size_t used = size_t(std::clamp(blockFrames, 0, kWaveFrames));
    for (size_t c = 0; c < 2; ++c) {
        block.waveform[c].fill(0);
        block.spectrum[c].fill(0);
        if (c == 1 && channels < 2)
            continue;
        std::memcpy(block.waveform[c].data(), wave[c].data(), used);
        std::memcpy(block.spectrum[c].data(), spectrum[c].data(), used);
    }
}
