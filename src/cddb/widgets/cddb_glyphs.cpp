// Caption button glyphs of the transaction window.
#include "cddb/widgets/cddb_glyphs.h"

#include <QPainter>

#include "settings/color_schemes_image.h"
#include "toolkit/artwork.h"
#include "toolkit/caption_button.h"
#include "toolkit/image_helpers.h"

namespace {

// The drawn glyphs must use exactly this colour, because SetCDDBButtonGlyph looks for it when it
// puts in the button face.
constexpr QRgb kSilver = qRgb(192, 192, 192);

QImage silverGlyph(int width, int height)
{
    QImage glyph(width, height, QImage::Format_RGB32);
    glyph.fill(kSilver);
    return glyph;
}

// A triangle pointing down: the list unfolds below the status line.
QImage drawDown()
{
    QImage glyph = silverGlyph(9, 5);
    QPainter p(&glyph);
    // Each row starts one pixel further in and is two shorter: 9, 7, 5, 3, 1.
    for (int row = 0; row < 5; ++row)
        p.fillRect(row, row, 9 - 2 * row, 1, Qt::black);
    return glyph;
}

// A cross, as on a close button.
QImage drawAbort()
{
    QImage glyph = silverGlyph(8, 7);
    // Two diagonals, each two pixels wide; i + 1 and 7 - i reach column 7, which is why the glyph
    // is 8 wide for 7 rows.
    for (int i = 0; i < 7; ++i) {
        glyph.setPixel(i, i, qRgb(0, 0, 0));
        glyph.setPixel(i + 1, i, qRgb(0, 0, 0));
        glyph.setPixel(6 - i, i, qRgb(0, 0, 0));
        glyph.setPixel(7 - i, i, qRgb(0, 0, 0));
    }
    return glyph;
}

} // namespace

QImage CDDBButtonGlyph(const QString &name)
{
    QImage glyph = LoadArtwork(name);
    if (!glyph.isNull())
        return glyph;
    if (name.compare(QLatin1String("CDDB_DOWN"), Qt::CaseInsensitive) == 0)
        return drawDown();
    if (name.compare(QLatin1String("CDDB_ABORT"), Qt::CaseInsensitive) == 0)
        return drawAbort();
    // An unknown name without artwork gives a null image.
    return {};
}

void SetCDDBButtonGlyph(TCaptionButton *button, const QString &name)
{
    if (!button)
        return;
    if (!LoadArtwork(name).isNull()) {
        button->SetGlyph(name);
        return;
    }
    // Reached only when the artwork lacks the name, so the glyph is drawn here. The face colour is
    // read now and fixed in the pixels, hence the repeat call after a colour change.
    QImage glyph = CDDBButtonGlyph(name);
    MakeTo24Bit(glyph);
    ReplaceColor(glyph, kSilver, SystemButtonFace());
    button->SetGlyphImage(glyph);
}
