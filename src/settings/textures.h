// Background textures: the program's current texture picture, loading a texture by name (a
// built-in tile or a picture file of the user's), and tiling it over a canvas.
#pragma once

#include <QImage>
#include <QRgb>
#include <QString>

class QPainter;

// The picture of the current texture, 24-bit once loaded; one for the process.
QImage &TextureBitmap();

// True when Settings.Texture is not empty and TextureBitmap() holds a picture.
bool HasTexture();

enum class TTextureLoad {
    Loaded, // the bitmap holds the texture
    NoTexture, // the name is empty: the bitmap keeps what it holds
    UnknownBuiltin, // "*NAME" names no built-in tile: the bitmap keeps what it holds
    FileFailed, // the picture file could not be read: the bitmap keeps what it holds
};

// Loads the texture `name` ("" none, "*NAME" a built-in tile, letter case ignored, otherwise a
// picture file) into `bitmap`, 24-bit. With colorMapping, the tile is tinted towards buttonFace with
// silver (192, 192, 192) as reference. Reports nothing itself: the window code tells the user.
TTextureLoad LoadTexture(QImage &bitmap, const QString &name, bool colorMapping, QRgb buttonFace);

// The built-in tile of that name (without the star, letter case ignored); null when unknown.
QImage BuiltinTexture(const QString &name);
// The names of the built-in tiles, upper case, in the order of the colour schemes.
QStringList BuiltinTextureNames();

// Reads a picture file chosen by a user: Windows bitmap or JPEG only, recognised by content; files
// and pictures beyond fixed size limits are refused. Null on any failure, with the reason in *error.
QImage LoadPictureFile(const QString &path, QString *error = nullptr);

// Covers (0, 0, width, height) of the canvas with copies of TextureBitmap(), the pattern shifted by
// the origin so that neighbouring windows continue it. Does nothing when HasTexture() is false.
void TileTexture(QPainter &canvas, int originX, int originY, int width, int height);
// The same with a given tile, for callers that keep their own.
void TileImage(QPainter &canvas, const QImage &tile, int originX, int originY, int width, int height);
