// The picture in a strip's name panel: the line's icon in the display colours (lit, or unlit while
// the line is muted), or the value of the slider being dragged. No widgets.
#pragma once

#include <QImage>
#include <QRgb>

// The size of the picture: the name panel inside its bevel.
inline constexpr int kStripPictureWidth = 49;
inline constexpr int kStripPictureHeight = 18;

struct TStripColors
{
    QRgb background = 0; // DisplayBackgroundColor
    QRgb active = 0; // ActiveElementColor
    QRgb inactive = 0; // InactiveElementColor
    static TStripColors fromSettings();
};

// Icon `index` (16 x 16) of the image list, black turned into the background and pure green into
// the inactive colour when muted or the active colour otherwise, at (16, 1) on the background.
void DrawStripIcon(QImage &picture, const QImage &iconList, int index, bool muted, const TStripColors &colors);

// A number 0..999 as three digits with leading zeros (digit set 1, right edge 36, top 2, gap 2),
// with "<" at the left when direction < 0 and ">" at the right when direction > 0.
void DrawStripValue(QImage &picture, const QImage &digitSet, int value, int direction, const TStripColors &colors);

// Where "<" and ">" stand: their top-left corners.
inline constexpr int kStripArrowLeftX = 3;
inline constexpr int kStripArrowRightX = 38;
inline constexpr int kStripArrowTop = 2;
