// Recolouring of pictures: the operations that give artwork, glyphs and textures the display
// colours. Pictures are "24-bit": QImage::Format_RGB32, where only red, green and blue count.
#pragma once

#include <QImage>
#include <QRect>
#include <QRgb>

#include "settings/settings_record.h"

// A copy of the picture in the 24-bit form every operation below works on (alpha dropped).
QImage To24Bit(const QImage &image);
// Converts in place; a null picture stays null.
void MakeTo24Bit(QImage &image);

// Every pixel equal to `from` becomes `to`.
void ReplaceColor(QImage &bitmap, QRgb from, QRgb to);
// The same inside `rect`, cut to the picture: the pixels the QRect holds, columns x to
// x + width - 1 and rows y to y + height - 1. A rectangle from (left, top) to (right, bottom) with
// its right and bottom edges left out is QRect(left, top, right - left, bottom - top); a range of
// pixels with both ends included is QRect(QPoint(first column, first row), QPoint(last, last)).
void ReplaceColorInRect(QImage &bitmap, QRgb from, QRgb to, const QRect &rect);
// Every pixel not equal to `keep` becomes `to`.
void ReplaceOtherColors(QImage &bitmap, QRgb keep, QRgb to);

// Tints the picture: every channel is multiplied by target / reference red (the red channel of the
// reference serves all three), rounded half to even and clamped. A reference with red 0 leaves the
// picture as it is (there is no factor to take).
void MapColors(QImage &bitmap, QRgb target, QRgb reference);

// Per channel c1 + (c2 - c1) * t, t clamped to 0..1, rounded half to even, clamped to 0..255.
TColor32 BlendColors(TColor32 c1, TColor32 c2, double t);
QRgb BlendRgb(QRgb c1, QRgb c2, double t);

// The tint of a glyph button's picture: MapColors with its top-left pixel as reference.
void TintGlyph(QImage &glyph, QRgb buttonFace);

// The colour of a pixel without its alpha, for comparisons.
inline QRgb PixelColor(const QImage &image, int x, int y)
{
    return image.pixel(x, y) | 0xFF000000u;
}
