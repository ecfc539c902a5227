// The mixer window's small widgets.
#include "mixer/widgets/strip_widgets.h"

#include <QMouseEvent>
#include <QPainter>
#include <qdrawutil.h>

#include "mixer/widgets/strip_picture.h"

TStripIconView::TStripIconView(QWidget *parent, const QString &name, int tag)
    : QWidget(parent)
    , m_tag(tag)
    , m_picture(kStripPictureWidth, kStripPictureHeight, QImage::Format_RGB32)
{
    setObjectName(name);
    // Qt does not clear the background before paintEvent(), so the picture has to cover whatever
    // part of the view is shown.
    setAttribute(Qt::WA_OpaquePaintEvent);
    // A new QImage holds undefined pixels until it is filled.
    m_picture.fill(Qt::black);
}

void TStripIconView::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.drawImage(QPoint(0, 0), m_picture);
}

// The left button stays here: passed on, it would start moving the window.
void TStripIconView::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton)
        return QWidget::mousePressEvent(event);
    m_pressed = true;
    event->accept();
}

void TStripIconView::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton)
        return QWidget::mouseReleaseEvent(event);
    // The position is relative to the view, so dragging off before the release cancels the click,
    // and a release without a press here does not count.
    const bool click = m_pressed && rect().contains(event->position().toPoint());
    m_pressed = false;
    event->accept();
    // Comes last, after the press is reset, so the view's state is settled before the owner's
    // handler runs.
    if (click && OnClick)
        OnClick(this);
}

TStripSeparator::TStripSeparator(QWidget *parent, int x, int top, int height)
    : QWidget(parent)
{
    // Two pixels wide, one column for each line that paintEvent() draws.
    setGeometry(x, top, 2, height);
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void TStripSeparator::paintEvent(QPaintEvent *)
{
    // An etched line: shadow, then light.
    QPainter p(this);
    p.setPen(palette().color(QPalette::Dark));
    p.drawLine(0, 0, 0, height() - 1);
    p.setPen(palette().color(QPalette::Light));
    p.drawLine(1, 0, 1, height() - 1);
}
