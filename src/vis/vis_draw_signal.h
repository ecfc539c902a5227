// The signal of a frame: the waveform or the spectrum of each channel shown, in the channel's
// colour, as lines, a filled area or dots.
#pragma once

#include "vis/spectrum.h"
#include "vis/vis_colors.h"
#include "vis/vis_options.h"
#include "vis/vis_picture.h"

// Where a channel's values start from and how many of them make a pixel; a negative divisor
// draws downwards.
struct TSignalBaseline
{
    int y0 = 0;
    int divisor = 1;
};

TSignalBaseline SignalBaseline(bool mono, bool spectrum, int channel, int resolution);

// Recomputes the channel colours, then draws each enabled channel (in mono channel 0 only) into
// the working area of `picture`.
void DrawSignal(TVisPicture &picture, const TWorkSize &size, const TVisOptions &options, TVisColors &colors,
    const TWaveBytes &wave, const TSpectrumBytes &spectrum);
