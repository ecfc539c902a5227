// The sound data a plug-in renders, made from the window's analysis of a captured block.
#pragma once

#include "vis/plugin_wire.h"
#include "vis/spectrum.h"

// Each channel of `block` gets the first min(blockFrames, 512) entries of its row of `wave` and
// `spectrum`, then zeros up to 576; with one capture channel the second channel is all zeros.
void FillPluginBlock(
    const TWaveBytes &wave, const TSpectrumBytes &spectrum, int blockFrames, int channels, TPluginBlock &block);
