// Drawing helpers shared by the artwork files: pixel fonts, pixel shapes and button bodies.
// Artwork is pixel art in exact template colours, so most helpers set whole pixels.
#pragma once

#include <QImage>
#include <QRgb>
#include <QString>

// Template colours of the display artwork.
inline constexpr QRgb kTplBlack = 0xFF000000;
inline constexpr QRgb kTplLit = 0xFF00FF00; // pure green
inline constexpr QRgb kTplUnlit = 0xFF008000; // dark green
inline constexpr QRgb kTplLamp = 0xFF0000FF; // navigation button lamp, pure blue
inline constexpr QRgb kTplSilver = 0xFFC0C0C0; // button face that colour mapping tints

QImage blankImage(int w, int h, QRgb fill);
void setPx(QImage &img, int x, int y, QRgb c);
void fillBox(QImage &img, int x0, int y0, int x1, int y1, QRgb c); // both ends included
void frameBox(QImage &img, int x0, int y0, int x1, int y1, QRgb c);
void hLine(QImage &img, int x0, int x1, int y, QRgb c);
void vLine(QImage &img, int x, int y0, int y1, QRgb c);
// Draws rows of a picture given as text: '#' sets `c`, '+' sets `c2`, other characters are skipped.
void drawPattern(QImage &img, int x, int y, const char *const *rows, int rowCount, QRgb c, QRgb c2 = 0);

enum class PixelFont { Small3x5, Medium5x7 };
// Draws text in a pixel font with one blank column between glyphs; returns the width used.
int drawPixelText(QImage &img, int x, int y, const QString &text, QRgb c, PixelFont font = PixelFont::Small3x5);
int pixelTextWidth(const QString &text, PixelFont font = PixelFont::Small3x5);

// A raised key in shades around silver (192), the face as the colour mapping expects it.
void drawKeyBody(QImage &img, int x0, int y0, int x1, int y1);
