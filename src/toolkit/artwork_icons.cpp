// Icon artwork: the image strips of the lists (black and green, smoothed; the strip loader blends
// them into the display colours), the globe animation, the tray icon, the cursors and the menu banner.
#include "toolkit/artwork.h"

#include <cmath>
#include <numbers>

#include <QPainter>
#include <QPainterPath>

#include "toolkit/artwork_paint.h"

namespace {

// Paints small pictures, either with QPainter or from character grids, and returns each as a new
// QImage. A list strip starts as a black row of 16 x 16 cells, and each cell is drawn in a private
// image before it is copied to its place. The shape helpers work on the caller's painter and set
// the brush they need, so a cell can stack them back to front. The tray and main icons share one
// disc drawing at different scales; they and the cursors have a transparent ground.
constexpr double kPi = std::numbers::pi;

// Starts a painter smoothed and without an outline, which the filled shapes below count on. The
// image must outlive it; painting ends when the object goes out of scope.
struct StripPainter
{
    explicit StripPainter(QImage &img)
        : p(&img)
    {
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
    }
    QPainter p;
};

const QColor kLit(0, 255, 0);
const QColor kUnlitC(0, 128, 0);

// Leaves the painter without a brush, so a shape drawn next must set its own.
void disc(QPainter &p, QPointF c, double r)
{
    QPainterPath path;
    path.addEllipse(c, r, r);
    // The path's default odd-even fill turns this second, inner ellipse into a hole, through which
    // whatever was painted before shows.
    path.addEllipse(c, r * 0.3, r * 0.3);
    p.setBrush(kLit);
    p.drawPath(path);
    p.setBrush(Qt::black);
    p.drawEllipse(c, r * 0.12, r * 0.12);
    p.setPen(QPen(Qt::black, 0.9));
    p.setBrush(Qt::NoBrush);
    // Qt counts arc angles in sixteenths of a degree, counter-clockwise from three o'clock: this
    // gleam starts at 30 degrees and spans 60, so it ends at the top.
    p.drawArc(QRectF(c.x() - r * 0.65, c.y() - r * 0.65, r * 1.3, r * 1.3), 30 * 16, 60 * 16);
    // Back to no outline, otherwise the arrow that some cells draw after the disc would get a
    // black border.
    p.setPen(Qt::NoPen);
}

// The tip is the fixed point and the body runs away from it by twice the size. With tip (12.5,
// 15), down and size 3.2, the head's base is at y 11.8 and the shaft ends at y 8.6; for an up
// arrow `d` flips the sign.
void arrow(QPainter &p, QPointF tip, bool down, double size, const QColor &c)
{
    const double s = size;
    const double d = down ? 1 : -1;
    QPolygonF poly;
    poly << tip << QPointF(tip.x() - s, tip.y() - d * s) << QPointF(tip.x() - s * 0.4, tip.y() - d * s)
         << QPointF(tip.x() - s * 0.4, tip.y() - d * s * 2) << QPointF(tip.x() + s * 0.4, tip.y() - d * s * 2)
         << QPointF(tip.x() + s * 0.4, tip.y() - d * s) << QPointF(tip.x() + s, tip.y() - d * s);
    p.setBrush(c);
    p.drawPolygon(poly);
}

// All parts scale with `s` around `c`. For c (8, 8.5) and s 12 the head is centred at y 3.1, and
// the shoulders span x 2 to 14 and y 7.3 to 15.1.
void person(QPainter &p, QPointF c, double s, const QColor &col)
{
    p.setBrush(col);
    p.drawEllipse(QPointF(c.x(), c.y() - s * 0.45), s * 0.28, s * 0.28);
    QPainterPath body;
    body.moveTo(c.x() - s * 0.5, c.y() + s * 0.55);
    body.quadTo(c.x() - s * 0.5, c.y() - s * 0.1, c.x(), c.y() - s * 0.1);
    body.quadTo(c.x() + s * 0.5, c.y() - s * 0.1, c.x() + s * 0.5, c.y() + s * 0.55);
    body.closeSubpath();
    p.drawPath(body);
}

// The top two pixels of `r` stay empty. The tab covers the left 40 percent of the width, then
// slopes down 1.5 pixels to the body's edge at the halfway point.
void folder(QPainter &p, QRectF r, const QColor &col)
{
    QPainterPath path;
    path.moveTo(r.left(), r.top() + 2);
    path.lineTo(r.left() + r.width() * 0.4, r.top() + 2);
    path.lineTo(r.left() + r.width() * 0.5, r.top() + 3.5);
    path.lineTo(r.right(), r.top() + 3.5);
    path.lineTo(r.right(), r.bottom());
    path.lineTo(r.left(), r.bottom());
    path.closeSubpath();
    p.setBrush(col);
    p.drawPath(path);
}

// A filled sheet whose inside is painted black again, leaving a thick head and a 1.2 pixel border,
// with 3 x 2 day squares on top. At width 12 the squares are (12 - 4) / 3 = 2.67 pixels apart, at
// width 10 they are 2 apart.
void calendar(QPainter &p, QRectF r, const QColor &col)
{
    p.setBrush(col);
    p.drawRoundedRect(r, 1.2, 1.2);
    p.setBrush(Qt::black);
    p.drawRect(QRectF(r.left() + 1.2, r.top() + 3.2, r.width() - 2.4, r.height() - 4.4));
    p.setBrush(col);
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 2; ++j)
            p.drawRect(QRectF(r.left() + 2 + i * (r.width() - 4) / 3, r.top() + 4.5 + j * 3, 1.6, 1.6));
}

void labelTag(QPainter &p, QRectF r, const QColor &col)
{
    QPainterPath path;
    path.moveTo(r.left(), r.top());
    path.lineTo(r.right() - 4, r.top());
    path.lineTo(r.right(), r.center().y());
    path.lineTo(r.right() - 4, r.bottom());
    path.lineTo(r.left(), r.bottom());
    path.closeSubpath();
    // Lies inside the outline, so the odd-even fill leaves it open as the tag's hole.
    path.addEllipse(QPointF(r.right() - 4.2, r.center().y()), 1.1, 1.1);
    p.setBrush(col);
    p.drawPath(path);
}

// `draw` uses coordinates local to the cell. The private image cuts off whatever reaches past 16 x
// 16, so a shape cannot spill into the neighbouring cell.
void cell(QImage &strip, int index, const std::function<void(QPainter &)> &draw)
{
    QImage img(16, 16, QImage::Format_RGB32);
    img.fill(Qt::black);
    {
        // The inner block ends this painter before the finished image is read below.
        StripPainter sp(img);
        draw(sp.p);
    }
    QPainter p(&strip);
    p.drawImage(index * 16, 0, img);
}

QImage strip(int count)
{
    return blankImage(16 * count, 16, kTplBlack);
}

} // namespace

// The paired pictures paint the dim shape first and the lit one over it, since later drawing
// covers earlier. The strip is 14 x 16 = 224 pixels wide, so cell 13 starts at x 208; a new cell
// needs a higher count here as well.
QImage artIlDatabase()
{
    QImage s = strip(14);
    cell(s, 0, [](QPainter &p) {
        p.setBrush(kLit);
        p.drawPolygon(QPolygonF { QPointF(8, 4), QPointF(13, 11), QPointF(3, 11) });
    });
    cell(s, 1, [](QPainter &p) {
        p.setBrush(kLit);
        p.drawPolygon(QPolygonF { QPointF(3, 5), QPointF(13, 5), QPointF(8, 12) });
    });
    cell(s, 2, [](QPainter &p) { disc(p, QPointF(8, 8), 6.5); });
    cell(s, 3, [](QPainter &p) {
        p.setBrush(kUnlitC);
        p.drawEllipse(QPointF(10.5, 6), 5, 5);
        disc(p, QPointF(6.5, 10), 5.2);
    });
    cell(s, 4, [](QPainter &p) { person(p, QPointF(8, 8.5), 12, kLit); });
    cell(s, 5, [](QPainter &p) {
        person(p, QPointF(10.5, 7.5), 9, kUnlitC);
        person(p, QPointF(6, 9.5), 10, kLit);
    });
    cell(s, 6, [](QPainter &p) { folder(p, QRectF(1.5, 2.5, 13, 11), kLit); });
    cell(s, 7, [](QPainter &p) {
        folder(p, QRectF(4, 1, 11, 9), kUnlitC);
        folder(p, QRectF(1, 5, 11, 9.5), kLit);
    });
    cell(s, 8, [](QPainter &p) { calendar(p, QRectF(2, 2.5, 12, 11.5), kLit); });
    cell(s, 9, [](QPainter &p) {
        calendar(p, QRectF(5, 1, 10, 9.5), kUnlitC);
        calendar(p, QRectF(1, 5.5, 10, 9.5), kLit);
    });
    cell(s, 10, [](QPainter &p) { labelTag(p, QRectF(1.5, 4.5, 13, 7), kLit); });
    cell(s, 11, [](QPainter &p) {
        labelTag(p, QRectF(3.5, 1.5, 11.5, 6.5), kUnlitC);
        labelTag(p, QRectF(1, 7.5, 11.5, 6.5), kLit);
    });
    cell(s, 12, [](QPainter &p) {
        disc(p, QPointF(6.5, 7), 5.6);
        arrow(p, QPointF(12.5, 15), true, 3.2, kLit);
    });
    cell(s, 13, [](QPainter &p) {
        disc(p, QPointF(6.5, 9), 5.6);
        arrow(p, QPointF(12.5, 1), false, 3.2, kLit);
    });
    return s;
}

QImage artIlCddb()
{
    QImage s = strip(5);
    cell(s, 0, [](QPainter &p) {
        p.setBrush(kLit);
        p.drawPolygon(QPolygonF { QPointF(2, 6), QPointF(8, 6), QPointF(8, 2.5), QPointF(14, 8), QPointF(8, 13.5),
            QPointF(8, 10), QPointF(2, 10) });
    });
    cell(s, 1, [](QPainter &p) {
        // A stroke needs a pen, which the cell's painter starts without. The change ends with this
        // cell, because each cell gets a new painter.
        p.setPen(QPen(kLit, 2.4, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.drawPolyline(QPolygonF { QPointF(3, 8.5), QPointF(6.5, 12), QPointF(13, 4) });
    });
    cell(s, 2, [](QPainter &p) {
        p.setPen(QPen(kLit, 2.4, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(4, 4), QPointF(12, 12));
        p.drawLine(QPointF(12, 4), QPointF(4, 12));
    });
    cell(s, 3, [](QPainter &p) {
        disc(p, QPointF(6.5, 7), 5.6);
        arrow(p, QPointF(12.5, 15), true, 3.2, kLit);
    });
    cell(s, 4, [](QPainter &p) {
        disc(p, QPointF(6.5, 9), 5.6);
        arrow(p, QPointF(12.5, 1), false, 3.2, kLit);
    });
    return s;
}

QImage artIlInfo()
{
    QImage s = strip(1);
    cell(s, 0, [](QPainter &p) {
        p.setBrush(kLit);
        p.drawEllipse(QPointF(8, 8), 7, 7);
        // The dot and the bar are painted in the ground colour over the lit disc, so they look cut
        // out of it.
        p.setBrush(Qt::black);
        p.drawEllipse(QPointF(8, 4.6), 1.4, 1.4);
        p.drawRoundedRect(QRectF(6.8, 7, 2.4, 6), 0.6, 0.6);
    });
    return s;
}

QImage artSpGlobe()
{
    // A globe turning once over 22 frames: lit meridians and parallels over an unlit sphere.
    constexpr int frames = 22;
    QImage s = blankImage(15 * frames, 15, kTplBlack);
    // Each frame turns the globe by 360 / 22, about 16.4 degrees, so the step from the last frame
    // back to the first is as large as the others.
    for (int f = 0; f < frames; ++f) {
        QImage img(15, 15, QImage::Format_RGB32);
        img.fill(Qt::black);
        {
            QPainter p(&img);
            p.setRenderHint(QPainter::Antialiasing);
            const QPointF c(7.5, 7.5);
            const double r = 6.6;
            p.setPen(Qt::NoPen);
            p.setBrush(kUnlitC);
            p.drawEllipse(c, r, r);
            p.setPen(QPen(kLit, 1.0));
            p.setBrush(Qt::NoBrush);
            // Parallels.
            for (double lat : { -0.5, 0.0, 0.5 }) {
                // The factor 1.1 moves the outer parallels to 49.5 degrees: they lie about 5
                // pixels above and below the centre and reach 4.3 pixels to each side, where they
                // meet the rim.
                const double y = c.y() + r * std::sin(lat * kPi / 2 * 1.1);
                const double half = r * std::cos(lat * kPi / 2 * 1.1);
                p.drawLine(QPointF(c.x() - half, y), QPointF(c.x() + half, y));
            }
            // Meridians: four, turning with the frame; only the front halves show.
            for (int m = 0; m < 4; ++m) {
                // The angle is measured from the viewer: the sine gives the sideways position, and
                // a negative cosine means the meridian is on the far side and is skipped.
                const double a = 2 * kPi * (double(f) / frames + m / 4.0);
                const double x = std::sin(a);
                if (std::cos(a) < 0)
                    continue;
                const double w = std::abs(x) * r;
                QRectF box(c.x() - w, c.y() - r, 2 * w, 2 * r);
                // Seen from the front, a meridian is half an ellipse of half width `w`. Frame 1, m
                // 0 gives sin 16.4 degrees x 6.6 = 1.9 pixels. Below 0.6 the box is too narrow for
                // an arc, so a straight line stands in; this happens in frames 0 and 11.
                if (w < 0.6)
                    p.drawLine(QPointF(c.x(), c.y() - r), QPointF(c.x(), c.y() + r));
                else
                    p.drawArc(box, x > 0 ? -90 * 16 : 90 * 16, 180 * 16);
            }
            // The rim comes last, to cover the ends of the lines. Its outer edge is at 6.6 + 0.6 =
            // 7.2 pixels, just inside the 7.5 available.
            p.setPen(QPen(kLit, 1.2));
            p.drawEllipse(c, r, r);
        }
        QPainter sp(&s);
        sp.drawImage(f * 15, 0, img);
    }
    return s;
}

namespace {

// The player's disc, drawn on a 32 x 32 grid; the painter's scale sets the real size.
void paintDiscIcon(QPainter &p)
{
    p.setRenderHint(QPainter::Antialiasing);
    const QPointF c(16, 16);
    // A disc with a rainbow-free silver face, a green rim light and the player's display green hub.
    QRadialGradient face(c, 15, QPointF(11, 10));
    face.setColorAt(0, QColor(250, 250, 250));
    face.setColorAt(0.6, QColor(190, 196, 200));
    face.setColorAt(1, QColor(120, 128, 136));
    p.setPen(QPen(QColor(30, 40, 30), 1.2));
    p.setBrush(face);
    p.drawEllipse(c, 14.5, 14.5);
    p.setPen(QPen(QColor(0, 255, 61, 150), 1.5));
    p.setBrush(Qt::NoBrush);
    p.drawArc(QRectF(5, 5, 22, 22), 20 * 16, 70 * 16);
    p.drawArc(QRectF(5, 5, 22, 22), 200 * 16, 70 * 16);
    p.setPen(QPen(QColor(0, 53, 11), 1));
    p.setBrush(QColor(0, 100, 0));
    p.drawEllipse(c, 6, 6);
    p.setBrush(QColor(0, 255, 61));
    p.setPen(Qt::NoPen);
    p.drawEllipse(c, 4, 4);
    // Clear mode erases what is under the ellipse whatever the brush colour. It stays set on
    // return, so anything drawn later with this painter would erase too.
    p.setCompositionMode(QPainter::CompositionMode_Clear);
    p.drawEllipse(c, 2, 2);
}

} // namespace

QImage artTrayIcon()
{
    QImage img(32, 32, QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::transparent);
    QPainter p(&img);
    paintDiscIcon(p);
    return img;
}

QImage artMainIcon(int size)
{
    QImage img(size, size, QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::transparent);
    QPainter p(&img);
    // Pen widths scale along with the shapes: at size 64 the factor is 2 and the 1.2 outline
    // becomes 2.4 pixels. `size` must be positive, since an empty image cannot be painted on.
    p.scale(size / 32.0, size / 32.0);
    paintDiscIcon(p);
    return img;
}

namespace {

// Each row ends at its terminating zero, so rows may differ in length, but `count` must match the
// array, and neither direction may exceed 32.
QImage cursorImage(const char *const *rows, int count)
{
    // '#' outline black, '+' white fill; everything else transparent.
    QImage img(32, 32, QImage::Format_ARGB32);
    img.fill(Qt::transparent);
    for (int y = 0; y < count; ++y)
        for (int x = 0; rows[y][x]; ++x) {
            if (rows[y][x] == '#')
                img.setPixel(x, y, 0xFF000000);
            else if (rows[y][x] == '+')
                img.setPixel(x, y, 0xFFFFFFFF);
        }
    return img;
}

} // namespace

QImage artHandCursor1()
{
    static const char *const rows[] = {
        "......##..........",
        ".....#++#.........",
        ".....#++#.........",
        ".....#++#.........",
        ".....#++#.........",
        ".....#++###.......",
        ".....#++#++###....",
        ".....#++#++#++##..",
        "..##.#++#++#++#+#.",
        ".#++##++++++++#+#.",
        ".#+++#++++++++++#.",
        "..#++#+++++++++#..",
        "...#++++++++++++#.",
        "...#+++++++++++#..",
        "....#++++++++++#..",
        "....#+++++++++#...",
        ".....#++++++++#...",
        ".....#++++++++#...",
        ".....##########...",
    };
    return cursorImage(rows, 19);
}

// The five empty rows keep the closed hand low in the picture: its knuckles are in row 6, against
// row 7 in artHandCursor1, so the two hands nearly coincide when one replaces the other.
QImage artHandCursor2()
{
    static const char *const rows[] = {
        "..................",
        "..................",
        "..................",
        "..................",
        "..................",
        "......##.##.##....",
        ".....#++#++#++##..",
        ".....#++#++#++#+#.",
        "...###++++++++#+#.",
        "..#++#+++++++++#..",
        "..#+++++++++++++#.",
        "...#++++++++++++#.",
        "...#+++++++++++#..",
        "....#++++++++++#..",
        "....#+++++++++#...",
        ".....#++++++++#...",
        ".....#++++++++#...",
        ".....##########...",
    };
    return cursorImage(rows, 18);
}

QImage artZoomCursor()
{
    QImage img(32, 32, QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::transparent);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(Qt::black, 3.2, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(15, 15), QPointF(22, 22));
    // The thinner white line over the black one leaves a dark edge of 0.9 pixels on each side, so
    // the handle shows on light and dark grounds.
    p.setPen(QPen(Qt::white, 1.4, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(15.5, 15.5), QPointF(21.5, 21.5));
    p.setPen(QPen(Qt::black, 1.2));
    // Partly transparent, so what lies under the lens still shows through faintly.
    p.setBrush(QColor(255, 255, 255, 200));
    p.drawEllipse(QPointF(9.5, 9.5), 7.5, 7.5);
    p.setPen(QPen(Qt::black, 1.6));
    p.drawLine(QPointF(6, 9.5), QPointF(13, 9.5));
    p.drawLine(QPointF(9.5, 6), QPointF(9.5, 13));
    return img;
}

QImage artMenuLogo()
{
    // A vertical banner: deep blue fading to black at the top, the program's name reading upwards
    // in white letters twice the pixel font's size.
    const int w = 22, h = 180;
    QImage img = blankImage(w, h, kTplBlack);
    for (int y = 0; y < h; ++y) {
        const double t = double(y) / (h - 1);
        const int r = int(8 + 20 * t), g = int(16 + 40 * t), b = int(40 + 120 * t);
        for (int x = 0; x < w; ++x) {
            const int shade = x == 0 || x == w - 1 ? 20 : 0;
            // The clamp is needed at the top edge, where red 8 - 20 = -12 would otherwise wrap to
            // 244 in qRgb.
            img.setPixel(x, y, qRgb(qMax(0, r - shade), qMax(0, g - shade), qMax(0, b - shade)));
        }
    }
    const QString name = QStringLiteral("VADREL STUDIO");
    const int textW = pixelTextWidth(name, PixelFont::Medium5x7);
    QImage text = blankImage(textW, 7, kTplBlack);
    drawPixelText(text, 0, 0, name, qRgb(255, 255, 255), PixelFont::Medium5x7);
    // Rotate a quarter turn to the left and scale by two with whole pixels.
    for (int ty = 0; ty < 7; ++ty)
        for (int tx = 0; tx < textW; ++tx) {
            // The mask drops the alpha byte, so the colour alone decides what counts as empty
            // ground.
            if ((text.pixel(tx, ty) & 0xFFFFFF) == 0)
                continue;
            // Text rows become columns 4 to 17 of the 22, and text columns climb from y 174 in
            // steps of two. At most 87 text columns fit: column 86 ends at y 1, the next would
            // reach -1.
            const int x = 4 + ty * 2;
            const int y = h - 6 - tx * 2;
            for (int dy = -1; dy <= 0; ++dy)
                for (int dx = 0; dx <= 1; ++dx)
                    setPx(img, x + dx, y + dy, qRgb(240, 244, 255));
            // This pixel lies in the block of the next text row and the previous column. That
            // block is painted in a later pass of the outer loop, so a lit one covers the shadow;
            // with the loops swapped, shadows would cut into the letters.
            setPx(img, x + 2, y + 1, qRgb(0, 0, 24)); // drop shadow
        }
    return img;
}
