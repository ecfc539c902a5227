// The transitions of the built-in effects: what happens to the previous frame before the next
// signal is drawn over it (zoom feedback, fade, rotation, blur), and the enlarging of half and
// quarter frames for display. Each works inside the working size at the top left of the pictures
// and touches nothing outside it; the arguments are expected in their settings' ranges
// (vis_options.h), and anything beyond is held to them.
#pragma once

#include "vis/vis_picture.h"

// Stretches the working area of `from` onto the rectangle at (-dx, -dy) of (W + 2 dx) x (H + 2 dy)
// in `to`, nearest source pixel for each target pixel: positive values zoom in, negative ones
// shrink towards the centre over a black working area.
void zoomPicture(const TVisPicture &from, TVisPicture &to, const TWorkSize &size, int dx, int dy);

// Every colour byte of the pixels inside the one-pixel border loses `amount`, down to 0.
void fadePicture(TVisPicture &picture, const TWorkSize &size, int amount);

// The centre the rotation turns about, by resolution.
QPoint RotationCentre(int resolution);

// `from` turned by `degrees` about (cx, cy) into `to`, bilinear, with the picture wrapped round
// where a source falls outside it.
void rotatePicture(const TVisPicture &from, TVisPicture &to, const TWorkSize &size, double degrees, int cx, int cy);

// Draws a black frame round the working area of `from`, then each pixel inside the frame of `to`
// becomes the blend of its centre (weight 1 - 2^-level) and its four neighbours (2^-(level + 2)
// each), every division truncating per colour byte. Level 0..5.
void blurPicture(TVisPicture &from, TVisPicture &to, const TWorkSize &size, int level);

// Each pixel inside the border of a half or quarter frame becomes a 2 x 2 or 4 x 4 block of `to`,
// filling the shown 332 x 132 pixels. A full frame is copied as it is.
void enlargePicture(const TVisPicture &from, TVisPicture &to, const TWorkSize &size);
