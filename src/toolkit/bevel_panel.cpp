// The bevelled display panel.
#include "toolkit/bevel_panel.h"

#include <QPainter>
#include <qdrawutil.h>

TBevelPanel::TBevelPanel(QWidget *parent, const QString &name, const QRect &geometry, const QColor &fill)
    : QWidget(parent)
    , m_fill(fill)
{
    setObjectName(name);
    setGeometry(geometry);
}

void TBevelPanel::SetFillColor(const QColor &color)
{
    m_fill = color;
    update();
}

void TBevelPanel::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.fillRect(rect(), m_fill);
    qDrawShadePanel(&p, rect(), palette(), true, 2);
}
