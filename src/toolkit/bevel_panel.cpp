// The bevelled display panel.
#include "toolkit/bevel_panel.h"

#include <QPainter>

// Paints a flat field with a sunken edge: paintEvent fills the whole widget, then draws the outer
// and inner ring of bevel lines over it.
TBevelPanel::TBevelPanel(QWidget *parent, const QString &name)
    : QWidget(parent)
{
    setObjectName(name);
    // Qt then leaves out erasing the background, so paintEvent must cover every pixel, which its
    // fillRect does.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

TBevelPanel::TBevelPanel(QWidget *parent, const QString &name, const QRect &geometry, const QColor &fill)
    : TBevelPanel(parent, name)
{
    setGeometry(geometry);
    m_fill = fill;
}

void TBevelPanel::setFillColor(const QColor &color)
{
    m_fill = color;
    update();
}

void TBevelPanel::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.fillRect(rect(), m_fill);
    // Lowered: dark above and left, light below and right, two pixels wide.
    const QColor dark1(128, 128, 128), dark2(64, 64, 64), light1(255, 255, 255), light2(212, 208, 200);
    const int w = width(), h = height();
    p.setPen(dark1);
    // Stops one pixel short so the light right edge keeps the corner: with w 10 this covers x 0 to
    // 8.
    p.drawLine(0, 0, w - 2, 0);
    p.drawLine(0, 0, 0, h - 2);
    p.setPen(dark2);
    p.drawLine(1, 1, w - 3, 1);
    p.drawLine(1, 1, 1, h - 3);
    p.setPen(light1);
    p.drawLine(0, h - 1, w - 1, h - 1);
    p.drawLine(w - 1, 0, w - 1, h - 1);
    p.setPen(light2);
    p.drawLine(1, h - 2, w - 2, h - 2);
    p.drawLine(w - 2, 1, w - 2, h - 2);
}
