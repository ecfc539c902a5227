// One-colour drawing on a frame picture.
#include "vis/vis_raster.h"

#include <algorithm>
#include <cstdlib>

// Turns curves into pixels of one colour: polylines become lines, fills become column spans plus
// the outline, and both end in setPixel(), whose bounds check keeps the writes inside the working
// area. The canvas only refers to the picture, so the picture must outlive it.
TVisCanvas::TVisCanvas(TVisPicture &picture, const TWorkSize &size, QRgb color)
    : m_picture(picture)
    , m_width(std::clamp(size.WorkWidth, 0, kVisPictureWidth))
    , m_height(std::clamp(size.WorkHeight, 0, kVisPictureHeight))
    , m_blue(uint8_t(qBlue(color)))
    , m_green(uint8_t(qGreen(color)))
    , m_red(uint8_t(qRed(color)))
{ }

void TVisCanvas::setPixel(int x, int y)
{
    if (x < 0 || y < 0 || x >= m_width || y >= m_height)
        return;
    uint8_t *p = m_picture.pixel(x, y);
    p[0] = m_blue;
    p[1] = m_green;
    p[2] = m_red;
}

void TVisCanvas::drawLine(int x0, int y0, int x1, int y1)
{
    // Bresenham's walk; a step may move along both axes, and the walk stops on reaching the end.
    const int dx = std::abs(x1 - x0);
    const int dy = -std::abs(y1 - y0);
    const int sx = x0 < x1 ? 1 : -1;
    const int sy = y0 < y1 ? 1 : -1;
    int error = dx + dy;
    int x = x0;
    int y = y0;
    // Tested before plotting, so a line of no length draws nothing; (0, 0) to (2, 1) plots (0, 0)
    // and (1, 1).
    while (x != x1 || y != y1) {
        setPixel(x, y);
        const int twice = 2 * error;
        if (twice >= dy) {
            error += dy;
            x += sx;
        }
        if (twice <= dx) {
            error += dx;
            y += sy;
        }
    }
}

void TVisCanvas::drawPolyline(int firstX, std::span<const int> ys)
{
    for (size_t i = 1; i < ys.size(); ++i) {
        const int x = firstX + int(i);
        drawLine(x - 1, ys[i - 1], x, ys[i]);
    }
}

void TVisCanvas::verticalSpan(int x, int y0, int y1)
{
    if (x < 0 || x >= m_width)
        return;
    // Both ends are drawn. A span wholly outside leaves top below bottom and draws nothing: -5 to
    // -2 gives 0 and -2.
    const int top = std::max(std::min(y0, y1), 0);
    const int bottom = std::min(std::max(y0, y1), m_height - 1);
    for (int y = top; y <= bottom; ++y)
        setPixel(x, y);
}

void TVisCanvas::fillToBaseline(int firstX, std::span<const int> ys, int baseline)
{
    // The spans also plot the last point, which the polyline leaves out.
    for (size_t i = 0; i < ys.size(); ++i)
        verticalSpan(firstX + int(i), baseline, ys[i]);
    // Where the curve jumps between neighbouring columns its outline joins them.
    drawPolyline(firstX, ys);
}
