// Blending of artwork into the display colours and image strips.
#include "toolkit/image_helpers.h"

#include <cmath>

#include <QGuiApplication>
#include <QPalette>

#include "settings/color_schemes.h"
#include "settings/color_schemes_image.h"
#include "settings/settings_record.h"
#include "toolkit/artwork.h"

namespace {

// Recolours artwork by measuring how near each pixel lies to two reference colours and mixing two
// target colours in that proportion. The strip loader brings a picture into the display colours
// this way, marks the background with a key colour, cuts the strip into squares and makes the key
// transparent. The colours are read from the settings on each call, so a list has to be filled
// again after they change.
int roundByte(double v)
{
    const double r = std::nearbyint(v);
    // Written as a negated test so that a value that is not a number gives 0 as well.
    if (!(r >= 0))
        return 0;
    return r > 255 ? 255 : int(r);
}

double distance(QRgb a, QRgb b)
{
    const double dr = qRed(a) - qRed(b), dg = qGreen(a) - qGreen(b), db = qBlue(a) - qBlue(b);
    return std::sqrt(dr * dr + dg * dg + db * db);
}

} // namespace

QRgb SystemButtonFace()
{
    return QGuiApplication::palette().color(QPalette::Button).rgb();
}

QRgb SystemHighlight()
{
    return QGuiApplication::palette().color(QPalette::Highlight).rgb();
}

void BlendTwoColors(QImage &bitmap, QRgb c1, QRgb c2, QRgb ref1, QRgb ref2)
{
    MakeTo24Bit(bitmap);
    for (int y = 0; y < bitmap.height(); ++y) {
        auto *line = reinterpret_cast<QRgb *>(bitmap.scanLine(y));
        for (int x = 0; x < bitmap.width(); ++x) {
            const QRgb p = line[x];
            const double d1 = distance(p, ref1), d2 = distance(p, ref2);
            double w1 = 1, w2 = 0;
            if (d1 + d2 > 0) {
                // The nearer reference weighs more: for (0, 128, 0) between black and pure green,
                // d1 = 128 and d2 = 127, so w1 = 127 / 255, just under a half.
                w1 = 1 - d1 / (d1 + d2);
                w2 = 1 - d2 / (d1 + d2);
            }
            line[x] = qRgb(roundByte(qRed(c1) * w1 + qRed(c2) * w2), roundByte(qGreen(c1) * w1 + qGreen(c2) * w2),
                roundByte(qBlue(c1) * w1 + qBlue(c2) * w2));
        }
    }
}

void LoadImageStripFrom(QList<QImage> &imageList, const QImage &source, int count)
{
    // Cleared before the checks, so a null source leaves an empty list and not the old images.
    imageList.clear();
    QImage strip = To24Bit(source);
    if (strip.isNull() || strip.height() <= 0)
        return;
    const QRgb background = ColorToRgb(Settings.DisplayBackgroundColor);
    BlendTwoColors(strip, background, ColorToRgb(Settings.ActiveElementColor), qRgb(0, 0, 0), qRgb(0, 255, 0));
    const QRgb key = qRgb(255, 0, 0);
    // A black pixel takes the full weight of the background colour and so equals it exactly, which
    // is what lets it be found here.
    ReplaceColor(strip, background, key);
    const int h = strip.height();
    // Squares are as wide as the strip is high: a strip of 100 by 16 holds 6, and the last 4
    // columns are dropped.
    const int available = strip.width() / h;
    if (count <= 0 || count > available)
        count = available;
    for (int i = 0; i < count; ++i) {
        // The squares need an alpha channel to hold the transparent pixels.
        QImage square = strip.copy(i * h, 0, h, h).convertToFormat(QImage::Format_ARGB32);
        for (int y = 0; y < h; ++y) {
            auto *line = reinterpret_cast<QRgb *>(square.scanLine(y));
            for (int x = 0; x < h; ++x)
                if ((line[x] | 0xFF000000u) == key)
                    line[x] = 0;
        }
        imageList.append(square);
    }
}

void LoadImageStrip(QList<QImage> &imageList, const QString &resourceName, int count)
{
    LoadImageStripFrom(imageList, LoadArtwork(resourceName), count);
}
