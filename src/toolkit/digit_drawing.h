// Seven-segment numbers: the digit sets in the display colours, which glyph of a digit set stands
// at each place, and drawing them right-aligned onto a picture. The main window's display and the
// mixer window's value read-out draw their numbers with these.
#pragma once

#include <QImage>
#include <QList>
#include <QRgb>

inline constexpr int kDigitBlank = 10; // all segments unlit
inline constexpr int kDigitDash = 11; // only the middle segment lit
inline constexpr int kDigitGlyphCount = 12;

// Digit set 0..3 ("DIGITSET0".."DIGITSET3", 12 glyphs side by side) in 24 bits with its template
// colours replaced: black by the background, then pure green by the lit and dark green by the
// unlit colour.
QImage LoadDigitSet(int set, QRgb background, QRgb lit, QRgb unlit);

// The glyphs from the leftmost place to the rightmost: -1 is all blanks, any other negative value
// all dashes; otherwise the decimal digits from the right until the value or the places are used
// up, then blanks (leadingBlanks) or zeros.
QList<int> NumberGlyphs(int value, int places, bool leadingBlanks);

// Draws a number with its rightmost glyph ending at column `right` (exclusive), each glyph `gap`
// pixels apart; the glyph width is the digit set's width / 12.
void DrawNumber(
    QImage &canvas, const QImage &digitSet, int value, int right, int top, int places, int gap, bool leadingBlanks);

// The column range a place covers: place 0 is the rightmost.
inline int GlyphLeft(int right, int glyphWidth, int gap, int place)
{
    return right - glyphWidth - place * (glyphWidth + gap);
}
