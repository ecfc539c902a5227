// A strip's picture.
#include "mixer/widgets/strip_picture.h"

#include <QPainter>

#include "settings/color_schemes.h"
#include "settings/color_schemes_image.h"
#include "settings/settings_record.h"
#include "toolkit/digit_drawing.h"

namespace {

// The side marks of the balance, in the height of the digits (13 rows).
const char *const kLeftMark[] = { ".....", ".....", "....#", "...##", "..##.", ".##..", "##...", ".##..", "..##.",
    "...##", "....#", ".....", "....." };
// Mirrors kLeftMark row by row; both need 13 rows, the count drawMark reads.
const char *const kRightMark[] = { ".....", ".....", "#....", "##...", ".##..", "..##.", "...##", "..##.", ".##..",
    "##...", "#....", ".....", "....." };

// The zero that ends each string also ends the column loop, so the rows set the mark's width.
// Pixels outside the picture are skipped.
void drawMark(QImage &picture, int x, int y, const char *const *rows, QRgb color)
{
    for (int r = 0; r < 13; ++r)
        for (int c = 0; rows[r][c]; ++c)
            if (rows[r][c] == '#' && picture.valid(x + c, y + r))
                picture.setPixel(x + c, y + r, color);
}

void fillBackground(QImage &picture, QRgb background)
{
    // The picture is allocated anew only if its size or format differs, as with a null image;
    // otherwise its buffer is reused.
    if (picture.size() != QSize(kStripPictureWidth, kStripPictureHeight) || picture.format() != QImage::Format_RGB32)
        picture = QImage(kStripPictureWidth, kStripPictureHeight, QImage::Format_RGB32);
    picture.fill(background);
}

} // namespace

TStripColors TStripColors::fromSettings()
{
    // The colours are given by position: background, active, inactive.
    return { ColorToRgb(Settings.DisplayBackgroundColor), ColorToRgb(Settings.ActiveElementColor),
        ColorToRgb(Settings.InactiveElementColor) };
}

void DrawStripIcon(QImage &picture, const QImage &iconList, int index, bool muted, const TStripColors &colors)
{
    fillBackground(picture, colors.background);
    // Icons lie side by side in the list: index 3 is cut from x = 48 to 63.
    QImage icon = To24Bit(iconList.copy(index * 16, 0, 16, 16));
    // Black is replaced before green. The other way round, a black active or inactive colour put
    // in for green would then be turned into the background.
    ReplaceColor(icon, qRgb(0, 0, 0), colors.background);
    ReplaceColor(icon, qRgb(0, 255, 0), muted ? colors.inactive : colors.active);
    QPainter p(&picture);
    p.drawImage(QPoint(16, 1), icon);
}

void DrawStripValue(QImage &picture, const QImage &digitSet, int value, int direction, const TStripColors &colors)
{
    fillBackground(picture, colors.background);
    DrawNumber(picture, digitSet, value, 36, 2, 3, 2, false);
    // Direction 0 draws no mark, as for a volume or a centred balance.
    if (direction < 0)
        drawMark(picture, kStripArrowLeftX, kStripArrowTop, kLeftMark, colors.active);
    else if (direction > 0)
        drawMark(picture, kStripArrowRightX, kStripArrowTop, kRightMark, colors.active);
}
