// Cursors from the artwork.
#include "toolkit/artwork_cursor.h"

#include <QPixmap>

#include "toolkit/artwork.h"

// Turns a loaded picture into a cursor; a null image returns the stock shape before any hot spot
// is looked up.
QCursor ArtworkCursor(const QString &name, Qt::CursorShape fallback)
{
    const QImage img = LoadArtwork(name);
    if (img.isNull())
        return QCursor(fallback);
    const QPoint hot = ArtworkHotSpot(name);
    return QCursor(QPixmap::fromImage(img), hot.x(), hot.y());
}
