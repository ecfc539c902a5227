// Loading and tiling of background textures.
#include "settings/textures.h"

#include <QBuffer>
#include <QFile>
#include <QImageReader>
#include <QPainter>

#include "settings/color_schemes_image.h"
#include "settings/settings_record.h"

namespace {

// Limits for pictures from outside: a texture or disc picture is never near these.
constexpr qint64 kMaxPictureFileBytes = 64 * 1024 * 1024;
// Applies to each side by itself: 8192 passes, 8193 is refused however small the other side is.
constexpr int kMaxPictureSide = 8192;
// Just enough for the largest square allowed: 8192 x 8192 pixels of four bytes are 256 MB.
constexpr int kAllocationLimitMb = 256;

} // namespace

// The picture is created at the first call and returned by reference, so callers can load a new
// one into it.
QImage &TextureBitmap()
{
    static QImage bitmap;
    return bitmap;
}

bool HasTexture()
{
    // Both tests are needed: LoadTexture leaves the old picture in place for an empty name, so the
    // picture alone does not show that a texture is chosen.
    return !Settings.Texture.isEmpty() && !TextureBitmap().isNull();
}

QImage LoadPictureFile(const QString &path, QString *error)
{
    auto fail = [error](const QString &why) {
        if (error)
            *error = why;
        return QImage();
    };
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return fail(file.errorString());
    if (file.size() > kMaxPictureFileBytes)
        return fail(QStringLiteral("file too large"));
    // Asks for one byte more than the limit, so that a file which grew or reported no true size is
    // still noticed.
    const QByteArray data = file.read(kMaxPictureFileBytes + 1);
    if (data.size() > kMaxPictureFileBytes)
        return fail(QStringLiteral("file too large"));

    // The first bytes decide, not the file name's extension: "BM" for a bitmap, FF D8 FF for JPEG.
    QByteArray format;
    if (data.startsWith("BM"))
        format = "bmp";
    else if (data.size() >= 3 && uchar(data[0]) == 0xFF && uchar(data[1]) == 0xD8 && uchar(data[2]) == 0xFF)
        format = "jpeg";
    else
        return fail(QStringLiteral("not a Windows bitmap or JPEG picture"));

    QBuffer buffer;
    buffer.setData(data);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, format);
    // When on, this makes the reader disregard the format given to it and choose by content
    // itself.
    reader.setDecideFormatFromContent(false);
    // A static setting of QImageReader, so it holds for the other readers in the process too.
    reader.setAllocationLimit(kAllocationLimitMb);
    // Usually known from the header, so an oversized picture is turned away before its pixels are
    // decoded. An invalid size means the reader cannot tell; the check after decoding covers that
    // case.
    const QSize size = reader.size();
    if (size.isValid() && (size.width() > kMaxPictureSide || size.height() > kMaxPictureSide))
        return fail(QStringLiteral("picture too large"));
    QImage image = reader.read();
    if (image.isNull())
        return fail(reader.errorString());
    if (image.width() > kMaxPictureSide || image.height() > kMaxPictureSide)
        return fail(QStringLiteral("picture too large"));
    return image;
}

TTextureLoad LoadTexture(QImage &bitmap, const QString &name, bool colorMapping, QRgb buttonFace)
{
    if (name.isEmpty())
        return TTextureLoad::NoTexture;
    // Everything is done on this local image, and the caller's bitmap is assigned only after the
    // last step that can fail.
    QImage loaded;
    if (name.startsWith(QLatin1Char('*'))) {
        loaded = BuiltinTexture(name.mid(1));
        if (loaded.isNull())
            return TTextureLoad::UnknownBuiltin;
    } else {
        loaded = LoadPictureFile(name);
        if (loaded.isNull())
            return TTextureLoad::FileFailed;
    }
    // Done whether or not colours are mapped, so the result is 24-bit either way.
    MakeTo24Bit(loaded);
    if (colorMapping)
        MapColors(loaded, buttonFace, qRgb(192, 192, 192));
    bitmap = loaded;
    return TTextureLoad::Loaded;
}

void TileImage(QPainter &canvas, const QImage &tile, int originX, int originY, int width, int height)
{
    const int tw = tile.width();
    const int th = tile.height();
    // An empty tile has to stop here, since its sides are divisors below.
    if (tw <= 0 || th <= 0 || width <= 0 || height <= 0)
        return;
    // With a tile 32 wide and origin 70 the first column starts at -6. For width 100 the loop
    // draws five columns, the last from 122 to 154, so the right edge is covered despite the
    // shift.
    const int startX = -(originX % tw);
    const int startY = -(originY % th);
    canvas.save();
    // Cuts off what the outer tiles draw beyond the area, while keeping any clip the caller has
    // set; restore() brings that one back.
    canvas.setClipRect(QRect(0, 0, width, height), Qt::IntersectClip);
    for (int row = 0; row <= height / th + 1; ++row)
        for (int column = 0; column <= width / tw + 1; ++column)
            canvas.drawImage(column * tw + startX, row * th + startY, tile);
    canvas.restore();
}

void TileTexture(QPainter &canvas, int originX, int originY, int width, int height)
{
    if (!HasTexture())
        return;
    TileImage(canvas, TextureBitmap(), originX, originY, width, height);
}
