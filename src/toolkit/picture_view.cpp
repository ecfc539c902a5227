// Picture views and click areas.
#include "toolkit/picture_view.h"

#include <QMouseEvent>
#include <QPainter>

// Draws a picture it does not own, unscaled, at the widget's top left corner, and turns mouse
// events on areas laid over pictures into callbacks. The picture must outlive its view, which lets
// the mouse through. A click area remembers the pressed button until the release, which decides
// whether the pair was a click.
TPictureView::TPictureView(QWidget *parent, const QImage *picture)
    : QWidget(parent)
    , m_picture(picture)
{
    setAttribute(Qt::WA_OpaquePaintEvent);
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void TPictureView::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    // No smoothing: a scaled picture keeps hard pixel edges.
    p.setRenderHint(QPainter::SmoothPixmapTransform, false);
    if (m_picture && !m_picture->isNull())
        p.drawImage(QRect(QPoint(0, 0), m_picture->size()), *m_picture);
}

TClickArea::TClickArea(QWidget *parent, const QString &name, const QRect &place, const QString &hint, int tag)
    : QWidget(parent)
    , m_tag(tag)
{
    setObjectName(name);
    setGeometry(place);
    setToolTip(hint);
    setAttribute(Qt::WA_NoSystemBackground);
}

void TClickArea::mousePressEvent(QMouseEvent *event)
{
    m_pressed = event->button();
    if (onPress)
        onPress(this, event->button(), event->position().toPoint());
}

void TClickArea::mouseReleaseEvent(QMouseEvent *event)
{
    const bool inside = rect().contains(event->position().toPoint());
    // Cleared before onClick runs, so one press gives at most one click. A left press with a right
    // release gives none.
    const Qt::MouseButton pressed = m_pressed;
    m_pressed = Qt::NoButton;
    if (inside && pressed == event->button() && onClick)
        onClick(this, event->button(), event->position().toPoint());
}

void TClickArea::mouseDoubleClickEvent(QMouseEvent *event)
{
    // A handled double click leaves m_pressed unset, so the release that follows it does not call
    // onClick again.
    if (event->button() == Qt::LeftButton && onDoubleClick)
        onDoubleClick(this);
    else
        mousePressEvent(event);
}
