// Recolouring of 24-bit pictures.
#include "settings/color_schemes_image.h"

#include <algorithm>
#include <cmath>

#include "settings/color_schemes.h"

namespace {

// Rounds half to even (the current rounding mode is the default, to nearest) and limits to a byte.
int roundByte(double v)
{
    // A half goes to the even neighbour: 126.5 gives 126 and 127.5 gives 128.
    const double r = std::nearbyint(v);
    if (!(r >= 0)) // also catches NaN
        return 0;
    return r > 255 ? 255 : int(r);
}

// The image must already be in a 32-bit format, as the rows are read as QRgb. The top byte is set
// before f sees a pixel, because Format_RGB32 does not use it and a stray value would spoil
// comparisons.
template<typename F> void forEachPixel(QImage &image, const QRect &area, F f)
{
    // QRect's bottom and right are inclusive, hence the <= below; an empty intersection or a null
    // picture runs no loop.
    const QRect r = area.intersected(image.rect());
    for (int y = r.top(); y <= r.bottom(); ++y) {
        auto *line = reinterpret_cast<QRgb *>(image.scanLine(y));
        for (int x = r.left(); x <= r.right(); ++x)
            line[x] = f(line[x] | 0xFF000000u);
    }
}

} // namespace

QImage To24Bit(const QImage &image)
{
    if (image.isNull())
        return {};
    if (image.format() == QImage::Format_RGB32)
        return image;
    // Transparent pixels of a picture with alpha count as black, as when such a picture is drawn
    // onto a black bitmap; convertToFormat would keep their stray colour bytes.
    if (image.hasAlphaChannel()) {
        QImage out(image.size(), QImage::Format_RGB32);
        out.fill(Qt::black);
        // Premultiplied channels are already what drawing over black gives, so only the alpha has
        // to be set: red 200 at alpha 128 is stored as about 100.
        const QImage src = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
        for (int y = 0; y < src.height(); ++y) {
            const auto *in = reinterpret_cast<const QRgb *>(src.constScanLine(y));
            auto *o = reinterpret_cast<QRgb *>(out.scanLine(y));
            for (int x = 0; x < src.width(); ++x)
                o[x] = in[x] | 0xFF000000u;
        }
        return out;
    }
    return image.convertToFormat(QImage::Format_RGB32);
}

void MakeTo24Bit(QImage &image)
{
    image = To24Bit(image);
}

void ReplaceColorInRect(QImage &bitmap, QRgb from, QRgb to, const QRect &rect)
{
    MakeTo24Bit(bitmap);
    from |= 0xFF000000u;
    to |= 0xFF000000u;
    forEachPixel(bitmap, rect, [from, to](QRgb p) { return p == from ? to : p; });
}

void ReplaceColor(QImage &bitmap, QRgb from, QRgb to)
{
    ReplaceColorInRect(bitmap, from, to, bitmap.rect());
}

void ReplaceOtherColors(QImage &bitmap, QRgb keep, QRgb to)
{
    MakeTo24Bit(bitmap);
    keep |= 0xFF000000u;
    to |= 0xFF000000u;
    forEachPixel(bitmap, bitmap.rect(), [keep, to](QRgb p) { return p == keep ? p : to; });
}

void MapColors(QImage &bitmap, QRgb target, QRgb reference)
{
    MakeTo24Bit(bitmap);
    const int refRed = qRed(reference);
    // The picture has been converted by now, but its colours stay, as there is nothing to divide
    // by.
    if (refRed == 0)
        return;
    // With target red 100 and reference red 200 the factor is 0.5, so a red of 51 gives 25.5 and
    // is stored as 26.
    const double kR = double(qRed(target)) / refRed;
    const double kG = double(qGreen(target)) / refRed;
    const double kB = double(qBlue(target)) / refRed;
    forEachPixel(bitmap, bitmap.rect(),
        [=](QRgb p) { return qRgb(roundByte(qRed(p) * kR), roundByte(qGreen(p) * kG), roundByte(qBlue(p) * kB)); });
}

QRgb BlendRgb(QRgb c1, QRgb c2, double t)
{
    // A NaN would pass through clamp, so it is turned into 0 first and gives c1.
    t = std::clamp(std::isnan(t) ? 0.0 : t, 0.0, 1.0);
    auto ch = [t](int a, int b) { return roundByte(a + (b - a) * t); };
    return qRgb(ch(qRed(c1), qRed(c2)), ch(qGreen(c1), qGreen(c2)), ch(qBlue(c1), qBlue(c2)));
}

TColor32 BlendColors(TColor32 c1, TColor32 c2, double t)
{
    return RgbToColor(BlendRgb(ColorToRgb(c1), ColorToRgb(c2), t));
}

void TintGlyph(QImage &glyph, QRgb buttonFace)
{
    MakeTo24Bit(glyph);
    if (glyph.isNull())
        return;
    // The corner is read before any pixel changes. If it is grey, say 192 in all three channels,
    // it becomes exactly buttonFace, and the other pixels scale with it.
    MapColors(glyph, buttonFace, glyph.pixel(0, 0));
}
