// Recolouring of green-on-black artwork into the display colours, image strips for lists, and the
// system colours the colour code tints towards. No widgets here.
#pragma once

#include <QImage>
#include <QList>
#include <QRgb>
#include <QString>

// The current system button face colour (the application palette's button colour).
QRgb SystemButtonFace();
// The system highlight colour.
QRgb SystemHighlight();

// Each pixel p becomes c1 * w1 + c2 * w2 with w1 = 1 - d1 / (d1 + d2), w2 = 1 - d2 / (d1 + d2), where
// d1, d2 are the distances from p to ref1 and ref2 in red-green-blue space; rounded half to even and
// clamped. Where ref1 equals ref2 and the pixel equals both, it takes c1.
void BlendTwoColors(QImage &bitmap, QRgb c1, QRgb c2, QRgb ref1, QRgb ref2);

// Fills imageList with the square images of the named strip, blended into the display colours
// (DisplayBackgroundColor for black, ActiveElementColor for pure green), with the pixels of the
// background colour transparent. count 0 takes every square of the strip.
void LoadImageStrip(QList<QImage> &imageList, const QString &resourceName, int count);
// The same from a given strip picture.
void LoadImageStripFrom(QList<QImage> &imageList, const QImage &strip, int count);
