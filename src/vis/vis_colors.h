// The colours of the built-in effects: a hue circle of 91 colours (also the picture behind the
// two channel-colour sliders, one colour per slider step, so that a slider shows what it picks),
// and each frame's colour of each channel, optionally cycling round the circle.
#pragma once

#include "vis/vis_options.h"

#include <QRgb>
#include <array>

inline constexpr int kVisColorCount = 91;

// Index 0 and 90 are the same red, so that the circle closes.
extern const std::array<QRgb, kVisColorCount> VisColorTable;

struct TVisColors
{
    std::array<QRgb, 2> ChannelColors { VisColorTable[45], VisColorTable[77] };
    // The cycling offset; it only grows, except that it is moved up by the circle's length each
    // time a negative speed takes it below 0.
    double CyclePhase = 0;
};

// The channel colours of the next frame; with cycling the phase steps on after each channel.
void UpdateVisColors(TVisColors &colors, const TVisOptions &options);

// The entry of the circle a slider position plus a phase falls on.
int VisColorIndex(double position);
