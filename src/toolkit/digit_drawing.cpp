// Seven-segment numbers.
#include "toolkit/digit_drawing.h"

#include <QPainter>

#include "settings/color_schemes_image.h"
#include "toolkit/artwork.h"

// Draws numbers by copying digit cells from one wide picture: LoadDigitSet recolours that picture,
// NumberGlyphs turns a value into cell indexes, and DrawNumber copies those cells onto the canvas.
QImage LoadDigitSet(int set, QRgb background, QRgb lit, QRgb unlit)
{
    QImage img = To24Bit(LoadArtwork(QStringLiteral("DIGITSET%1").arg(set)));
    ReplaceColor(img, qRgb(0, 0, 0), background);
    ReplaceColor(img, qRgb(0, 255, 0), lit);
    ReplaceColor(img, qRgb(0, 128, 0), unlit);
    return img;
}

QList<int> NumberGlyphs(int value, int places, bool leadingBlanks)
{
    QList<int> glyphs(qMax(places, 0), leadingBlanks ? kDigitBlank : 0);
    if (value < 0) {
        glyphs.fill(value == -1 ? kDigitBlank : kDigitDash);
        return glyphs;
    }
    int place = places - 1;
    // Runs at least once so that 0 shows a digit. Digits fill from the right and surplus high ones
    // are dropped: 1234 in three places gives 2, 3, 4.
    do {
        if (place < 0)
            break;
        glyphs[place--] = value % 10;
        value /= 10;
    } while (value > 0);
    return glyphs;
}

void DrawNumber(
    QImage &canvas, const QImage &digitSet, int value, int right, int top, int places, int gap, bool leadingBlanks)
{
    if (digitSet.isNull() || canvas.isNull())
        return;
    const int w = digitSet.width() / kDigitGlyphCount;
    const int h = digitSet.height();
    const QList<int> glyphs = NumberGlyphs(value, places, leadingBlanks);
    QPainter p(&canvas);
    p.setCompositionMode(QPainter::CompositionMode_Source);
    for (int i = 0; i < glyphs.size(); ++i) {
        // Place 0 is the rightmost digit, while glyphs are stored from the left.
        const int place = int(glyphs.size()) - 1 - i;
        p.drawImage(QPoint(GlyphLeft(right, w, gap, place), top), digitSet, QRect(glyphs[i] * w, 0, w, h));
    }
}
