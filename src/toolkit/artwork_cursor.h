// Mouse cursors made from the program's cursor pictures.
#pragma once

#include <QCursor>
#include <QString>

// The cursor of the named picture ("HANDCURSOR1" …) with its hot spot; `fallback` when the picture
// is unknown.
QCursor ArtworkCursor(const QString &name, Qt::CursorShape fallback = Qt::ArrowCursor);
