// The main window's small widgets.
#include "mainwindow/display_widgets.h"

#include <QMouseEvent>
#include <QPainter>
#include <qdrawutil.h>

TBevelPanel::TBevelPanel(QWidget *parent, const QString &name)
    : QWidget(parent)
{
    setObjectName(name);
    setAttribute(Qt::WA_OpaquePaintEvent);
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
    const Qt::MouseButton pressed = m_pressed;
    m_pressed = Qt::NoButton;
    if (inside && pressed == event->button() && onClick)
        onClick(this, event->button(), event->position().toPoint());
}

void TClickArea::mouseDoubleClickEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton && onDoubleClick)
        onDoubleClick(this);
    else
        mousePressEvent(event);
}

TTitlePanelView::TTitlePanelView(QWidget *parent, const QString &name, const QString &hintBase, const QFont &font)
    : TBevelPanel(parent, name)
    , m_hintBase(hintBase)
{
    setFont(font);
    setToolTip(hintBase);
}

void TTitlePanelView::setText(const QString &text)
{
    m_text = text;
    if (fontMetrics().horizontalAdvance(text) > width() - 4) {
        m_alignment = Qt::AlignLeft | Qt::AlignVCenter;
        setToolTip(m_hintBase + QStringLiteral(" : \"") + text + QLatin1Char('"'));
    } else {
        m_alignment = Qt::AlignCenter;
        setToolTip(m_hintBase);
    }
    update();
}

void TTitlePanelView::setTextColor(const QColor &color)
{
    m_textColor = color;
    update();
}

void TTitlePanelView::resizeEvent(QResizeEvent *)
{
    setText(m_text);
}

void TTitlePanelView::paintEvent(QPaintEvent *event)
{
    TBevelPanel::paintEvent(event);
    QPainter p(this);
    p.setPen(m_textColor);
    const QRect inner = rect().adjusted(3, 2, -3, -2);
    p.setClipRect(inner);
    // Plain text: an ampersand is a character, not an accelerator.
    p.drawText(inner, int(m_alignment) | Qt::TextSingleLine, m_text);
}

void TTitlePanelView::mouseReleaseEvent(QMouseEvent *event)
{
    if (onClick && rect().contains(event->position().toPoint()))
        onClick(event->button(), event->globalPosition().toPoint());
}

void TTitlePanelView::mouseDoubleClickEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton && onDoubleClick)
        onDoubleClick();
}
