// Texture loading (built-in tiles and picture files) and tiling.
#include <gtest/gtest.h>

#include <QBuffer>
#include <QFile>
#include <QPainter>
#include <QSet>
#include <QTemporaryDir>

#include "settings/color_schemes_image.h"
#include "settings/settings_record.h"
#include "settings/textures.h"
#include "test_files.h"

namespace {

// Reads the red channel alone, which is the brightness only where red, green and blue are equal.
// The picture needs at least one pixel, as 0.0 / 0 would be NaN.
double averageBrightness(const QImage &img)
{
    double sum = 0;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            sum += qRed(img.pixel(x, y));
    // The cast comes before the product, so width times height is worked out as a double and
    // cannot overflow an int.
    return sum / (double(img.width()) * img.height());
}

// A texture setting for one test, restored afterwards.
struct TextureSetting
{
    // The old name and picture are copied in the initialiser list, before the body replaces the
    // name. The bitmap itself stays as it was until the test assigns one.
    explicit TextureSetting(const char *name)
        : saved(Settings.Texture)
        , savedBitmap(TextureBitmap())
    {
        Settings.Texture = name;
    }
    ~TextureSetting()
    {
        Settings.Texture = saved;
        TextureBitmap() = savedBitmap;
    }
    Str255 saved;
    QImage savedBitmap;
};

} // namespace

TEST(BuiltinTextures, SizesLevelsAndBrightness)
{
    struct Tile
    {
        const char *name;
        int w, h, maxColours;
    };
    // The last number is an upper limit on the different grey levels in a tile, not an exact
    // count.
    const Tile tiles[] = { { "DEFAULT", 71, 87, 16 }, { "LINEN", 64, 64, 16 }, { "WALL", 96, 170, 16 },
        { "PAPER", 128, 128, 16 }, { "WATER1", 120, 120, 16 }, { "WATER2", 120, 120, 16 }, { "WOOD1", 100, 100, 16 },
        { "WOOD2", 96, 96, 16 }, { "HEARTS", 75, 75, 256 } };
    for (const Tile &t : tiles) {
        SCOPED_TRACE(t.name);
        const QImage img = BuiltinTexture(QString::fromLatin1(t.name));
        // An ASSERT leaves the whole test, so an empty picture never reaches the pixel loops or
        // the division in averageBrightness.
        ASSERT_EQ(img.size(), QSize(t.w, t.h));
        QSet<QRgb> colours;
        for (int y = 0; y < img.height(); ++y)
            for (int x = 0; x < img.width(); ++x) {
                const QRgb c = PixelColor(img, x, y);
                // This equality is also what lets averageBrightness look at red only.
                ASSERT_TRUE(qRed(c) == qGreen(c) && qGreen(c) == qBlue(c)) << "grey-scale";
                colours.insert(c);
            }
        EXPECT_LE(colours.size(), t.maxColours);
        EXPECT_GT(colours.size(), 4) << "a pattern, not a flat fill";
        const double avg = averageBrightness(img);
        EXPECT_GE(avg, 192);
        EXPECT_LE(avg, 220);
    }
    // The mean is exact: 71 x 87 = 6177 pixels whose levels add up to 1185984, which is 6177 x
    // 192. The same grey, 192, is the reference colour given to MapColors in the mapping test
    // below.
    EXPECT_DOUBLE_EQ(averageBrightness(BuiltinTexture(QStringLiteral("DEFAULT"))), 192.0);
}

TEST(LoadTexture, BuiltinNamesIgnoreCaseAndTakeColourMapping)
{
    QImage bitmap;
    // The star marks a built-in name and the mixed case must still find LINEN. With mapping off,
    // the tile comes back unchanged.
    ASSERT_EQ(LoadTexture(bitmap, QStringLiteral("*Linen"), false, 0), TTextureLoad::Loaded);
    EXPECT_EQ(bitmap, BuiltinTexture(QStringLiteral("LINEN")));
    EXPECT_EQ(bitmap.format(), QImage::Format_RGB32);

    QImage mapped;
    ASSERT_EQ(LoadTexture(mapped, QStringLiteral("*DEFAULT"), true, qRgb(212, 208, 200)), TTextureLoad::Loaded);
    QImage expected = BuiltinTexture(QStringLiteral("DEFAULT"));
    // The expected picture is mapped by hand from the plain tile, so this fixes both the colour
    // LoadTexture passes on and the grey 192 it maps from.
    MapColors(expected, qRgb(212, 208, 200), qRgb(192, 192, 192));
    EXPECT_EQ(mapped, expected);
}

TEST(LoadTexture, FailuresKeepThePreviousPicture)
{
    QTemporaryDir dir;
    const QImage previous = BuiltinTexture(QStringLiteral("WOOD2"));
    // The lambda returns a value, so it can only use EXPECT; ASSERT needs a void function. The
    // path is returned even when the write failed.
    auto write = [&dir](const char *name, const QByteArray &data) {
        QString path = dir.filePath(QString::fromLatin1(name));
        EXPECT_TRUE(writeFile(path, data));
        return path;
    };
    QByteArray png;
    {
        QBuffer b(&png);
        b.open(QIODevice::WriteOnly);
        // The PNG is made in memory to be stored under a .bmp name below, where the content and
        // not the extension must decide.
        BuiltinTexture(QStringLiteral("LINEN")).save(&b, "PNG");
    }
    struct Case
    {
        QString name;
        TTextureLoad expected;
    };
    const Case cases[] = {
        { dir.filePath(QStringLiteral("missing.bmp")), TTextureLoad::FileFailed },
        { write("garbage.bmp", QByteArray("BM\x01\x02 not a bitmap at all")), TTextureLoad::FileFailed },
        { write("truncated.jpg", QByteArray("\xFF\xD8\xFF\xE0\x00\x10JFIF")), TTextureLoad::FileFailed },
        { write("picture.bmp", png), TTextureLoad::FileFailed }, // PNG content: not one of ours
        { QStringLiteral("*NOSUCHTILE"), TTextureLoad::UnknownBuiltin },
        { QString(), TTextureLoad::NoTexture },
    };
    for (const Case &c : cases) {
        // Each case starts from a fresh copy. QImage shares pixels until one side is changed, so a
        // load that wrote into bitmap would still leave previous intact for the comparison.
        QImage bitmap = previous;
        EXPECT_EQ(LoadTexture(bitmap, c.name, false, 0), c.expected) << qPrintable(c.name);
        EXPECT_EQ(bitmap, previous) << qPrintable(c.name);
    }
}

TEST(LoadTexture, BitmapAndJpegFilesLoad)
{
    QTemporaryDir dir;
    QImage source(10, 6, QImage::Format_RGB32);
    source.fill(qRgb(200, 100, 50));
    const QString bmp = dir.filePath(QStringLiteral("tile.bmp"));
    const QString jpg = dir.filePath(QStringLiteral("tile.jpeg"));
    ASSERT_TRUE(source.save(bmp, "BMP"));
    ASSERT_TRUE(source.save(jpg, "JPEG", 95));
    QImage bitmap;
    ASSERT_EQ(LoadTexture(bitmap, bmp, false, 0), TTextureLoad::Loaded);
    // BMP stores the pixels without loss, so the whole picture can be compared.
    EXPECT_EQ(bitmap, source);
    ASSERT_EQ(LoadTexture(bitmap, jpg, false, 0), TTextureLoad::Loaded);
    EXPECT_EQ(bitmap.size(), source.size());
    // JPEG is lossy even at quality 95, so red may lie anywhere from 192 to 208.
    EXPECT_NEAR(qRed(bitmap.pixel(5, 3)), 200, 8);
}

TEST(LoadTexture, OversizedPictureIsRefused)
{
    // A bitmap header that claims 100000 x 100000 pixels.
    QImage small(4, 4, QImage::Format_RGB32);
    small.fill(Qt::white);
    QByteArray data;
    {
        QBuffer b(&data);
        b.open(QIODevice::WriteOnly);
        small.save(&b, "BMP");
    }
    const qint32 huge = 100000;
    // In a BMP file the width is the 32-bit number at byte 18 and the height the one at byte 22.
    // Only these change; the pixel data is still that of a 4 x 4 picture, while the header now
    // asks for 10000000000 pixels.
    memcpy(data.data() + 18, &huge, 4);
    memcpy(data.data() + 22, &huge, 4);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("huge.bmp"));
    ASSERT_TRUE(writeFile(path, data));
    QString error;
    EXPECT_TRUE(LoadPictureFile(path, &error).isNull());
    EXPECT_FALSE(error.isEmpty());
}

TEST(TileTexture, OriginShiftsThePattern)
{
    TextureSetting setting("*LINEN");
    QImage tile(64, 8, QImage::Format_RGB32);
    // Each tile pixel carries its own position, red for x and green for y, so a canvas pixel tells
    // which tile pixel was drawn there.
    for (int x = 0; x < 64; ++x)
        for (int y = 0; y < 8; ++y)
            tile.setPixel(x, y, qRgb(x, y, 0));
    TextureBitmap() = tile;
    QImage canvas(150, 20, QImage::Format_RGB32);
    canvas.fill(Qt::blue);
    {
        // The block ends the painter, so drawing is finished before the canvas is read.
        QPainter p(&canvas);
        TileTexture(p, 10, 3, 150, 20);
    }
    // The first column starts at x = -10 and row at y = -3.
    EXPECT_EQ(PixelColor(canvas, 0, 0), qRgb(10, 3, 0));
    // 54 + 10 = 64 is one full tile width, so the pattern starts again at tile column 0.
    EXPECT_EQ(PixelColor(canvas, 54, 0), qRgb(0, 3, 0));
    // Far corner: 159 % 64 = 31 and 22 % 8 = 6, so the colour is (31, 6, 0).
    EXPECT_EQ(PixelColor(canvas, 149, 19), qRgb((149 + 10) % 64, (19 + 3) % 8, 0));
}

TEST(TileTexture, NothingWithoutTexture)
{
    TextureSetting setting("");
    // A picture is present but the name is empty: the name alone must decide that nothing is
    // drawn.
    TextureBitmap() = BuiltinTexture(QStringLiteral("WALL"));
    EXPECT_FALSE(HasTexture());
    QImage canvas(20, 20, QImage::Format_RGB32);
    canvas.fill(Qt::blue);
    {
        QPainter p(&canvas);
        TileTexture(p, 0, 0, 20, 20);
    }
    EXPECT_EQ(PixelColor(canvas, 5, 5), qRgb(0, 0, 255));
}

TEST(TileTexture, CoversOnlyTheGivenRectangle)
{
    QImage canvas(100, 100, QImage::Format_RGB32);
    canvas.fill(Qt::blue);
    QImage tile(7, 7, QImage::Format_RGB32);
    tile.fill(Qt::white);
    {
        QPainter p(&canvas);
        // TileImage gets its tile as an argument, so no TextureSetting is needed. 30 x 20 is no
        // multiple of 7, so the last column and row of tiles have to be cut.
        TileImage(p, tile, 0, 0, 30, 20);
    }
    // The last pixel inside the rectangle, then the first ones to its right and below it.
    EXPECT_EQ(PixelColor(canvas, 29, 19), qRgb(255, 255, 255));
    EXPECT_EQ(PixelColor(canvas, 30, 5), qRgb(0, 0, 255));
    EXPECT_EQ(PixelColor(canvas, 5, 20), qRgb(0, 0, 255));
}
