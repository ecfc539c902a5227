// One frame of the built-in effects: the transitions that are on turn the previous frame into
// the background of the next (with none, the background is black), the signal is drawn over
// it, and a half or quarter frame is enlarged for display.
#pragma once

#include "vis/spectrum.h"
#include "vis/vis_colors.h"
#include "vis/vis_options.h"
#include "vis/vis_picture.h"

// Draws the frame into `frames` and returns the picture to show, drawn at kVisPictureOrigin:
// the current picture at full resolution, the enlarged spare one otherwise.
const TVisPicture &RenderFrame(TVisFrames &frames, TVisColors &colors, const TVisOptions &options,
    const TWaveBytes &wave, const TSpectrumBytes &spectrum);
