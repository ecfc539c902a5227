// Writes every named picture of the program to PNG files for review: NAME.png at the picture's own
// size, and NAME@4x.png enlarged with whole pixels for looking at pixel art.
#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <cstdio>

#include "toolkit/artwork.h"

int main(int argc, char **argv)
{
    QGuiApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() != 2) {
        std::fprintf(stderr, "usage: vadrel_gallery OUTDIR\n");
        return 2;
    }
    QDir dir(args[1]);
    if (!dir.mkpath(QStringLiteral("."))) {
        std::fprintf(stderr, "vadrel_gallery: cannot create %s\n", qPrintable(args[1]));
        return 1;
    }
    int failures = 0;
    // A contact sheet of everything at three times the size, for looking at the set as a whole.
    QList<QImage> shown;
    for (const QString &name : ArtworkNames()) {
        const QImage image = LoadArtwork(name);
        const bool ok = !image.isNull() && image.save(dir.filePath(name + QStringLiteral(".png")))
            && image.scaled(image.size() * 4, Qt::IgnoreAspectRatio, Qt::FastTransformation)
                   .save(dir.filePath(name + QStringLiteral("@4x.png")));
        std::printf("%-12s %4d x %-4d %s\n", qPrintable(name), image.width(), image.height(), ok ? "" : "FAILED");
        if (!ok)
            ++failures;
        shown.append(image);
    }
    const int scale = 3, sheetWidth = 1400;
    int x = 0, y = 0, rowHeight = 0;
    QList<QPoint> places;
    for (const QImage &image : shown) {
        const QSize s = image.size() * scale;
        if (x > 0 && x + s.width() > sheetWidth) {
            x = 0;
            y += rowHeight + 8;
            rowHeight = 0;
        }
        places.append(QPoint(x, y));
        x += s.width() + 8;
        rowHeight = qMax(rowHeight, s.height());
    }
    QImage sheet(sheetWidth, y + rowHeight, QImage::Format_RGB32);
    sheet.fill(QColor(90, 90, 110));
    QPainter painter(&sheet);
    for (qsizetype i = 0; i < shown.size(); ++i)
        painter.drawImage(QRect(places[i], shown[i].size() * scale), shown[i]);
    painter.end();
    if (!sheet.save(dir.filePath(QStringLiteral("_sheet.png"))))
        ++failures;
    return failures ? 1 : 0;
}
