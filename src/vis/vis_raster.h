// Drawing on a frame picture in one colour, clipped to the working area: pixels, lines that leave
// out their end point, polylines, and the filled area between a baseline and a curve that has
// one point per column. Everything is integer arithmetic, so a frame comes out the same pixels
// on every machine.
#pragma once

#include "vis/vis_picture.h"

#include <QRgb>
#include <span>

class TVisCanvas
{
public:
    // Draws into the `size` working area of `picture`, in `color`.
    TVisCanvas(TVisPicture &picture, const TWorkSize &size, QRgb color);

    void setPixel(int x, int y);
    // From (x0, y0) towards (x1, y1), the end point left out.
    void drawLine(int x0, int y0, int x1, int y1);
    // Lines through the points (x, ys[x - firstX]), the last point left out.
    void drawPolyline(int firstX, std::span<const int> ys);
    // The polygon through (firstX, baseline), the curve's points and (last x, baseline), outline
    // and inside: every column between the baseline and its point, and the curve's lines joining
    // the columns.
    void fillToBaseline(int firstX, std::span<const int> ys, int baseline);

private:
    void verticalSpan(int x, int y0, int y1);

    TVisPicture &m_picture;
    int m_width;
    int m_height;
    uint8_t m_blue, m_green, m_red;
};
