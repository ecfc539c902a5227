// The main window's title bar.
#include "mainwindow/title_bar.h"

#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>
#include <qdrawutil.h>

#include "mainwindow/main_layout.h"
#include "toolkit/artwork.h"
#include "toolkit/image_helpers.h"
#include "toolkit/window_drag.h"

// Paints the caption bar with its icon, shortened caption and close button, and turns mouse events
// into callbacks or a drag of the window. The setters store a value and ask for a repaint. A left
// press starts close button tracking, an icon click or a drag, and the move and release handlers
// carry on from there. Callbacks are tested before use, so unset ones are ignored.
TMainTitleBar::TMainTitleBar(QWidget *form)
    : QWidget(form)
{
    setObjectName(QStringLiteral("TitleBar"));
    // Tells Qt not to clear the background first, so paintEvent has to cover the whole widget.
    setAttribute(Qt::WA_OpaquePaintEvent);
    m_drag = new TWindowDrag(form);
    reloadIcon();
}

void TMainTitleBar::reloadIcon()
{
    // Kept at its own size: drawn smoothly into 16 x 16 it stays sharp on dense screens.
    m_icon = LoadArtwork(QStringLiteral("TRAYICON"));
    update();
}

void TMainTitleBar::setCaption(const QString &caption)
{
    m_caption = caption;
    update();
}

void TMainTitleBar::setTextRight(int right)
{
    m_textRight = right;
    update();
}

void TMainTitleBar::setActive(bool active)
{
    m_active = active;
    update();
}

// Both corners belong to the QRect: at a width of 300 it spans x 282 to 297, which is 16 pixels.
// Painting and hit testing share this one rectangle.
QRect TMainTitleBar::closeButtonRect() const
{
    // The space the caption buttons leave at the right: 2 pixels in from the edge, 16 wide.
    return QRect(QPoint(width() - 18, 2), QPoint(width() - 3, kCaptionHeight - 3));
}

void TMainTitleBar::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    QLinearGradient g(0, 0, width(), 0);
    if (m_active) {
        g.setColorAt(0, QColor(10, 36, 106));
        g.setColorAt(1, QColor(166, 202, 240));
    } else {
        g.setColorAt(0, QColor(128, 128, 128));
        g.setColorAt(1, QColor(192, 192, 192));
    }
    p.fillRect(rect(), g);
    p.setRenderHint(QPainter::SmoothPixmapTransform, true);
    p.drawImage(iconRect(), m_icon);
    p.setRenderHint(QPainter::SmoothPixmapTransform, false);

    QFont f = font();
    f.setBold(true);
    f.setPixelSize(11);
    p.setFont(f);
    p.setPen(m_active ? Qt::white : QColor(212, 208, 200));
    // A text limit of 0 or less means none is set, and the caption then ends 3 pixels before the
    // close button: at x 279 for a width of 300.
    const int right = m_textRight > 0 ? m_textRight - 3 : closeButtonRect().left() - 3;
    const QRect text(QPoint(21, 0), QPoint(right, height() - 1));
    p.drawText(text, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
        p.fontMetrics().elidedText(m_caption, Qt::ElideRight, text.width()));

    const QRect close = closeButtonRect();
    QPalette pal = palette();
    pal.setColor(QPalette::Button, QColor::fromRgb(SystemButtonFace()));
    qDrawWinButton(&p, close, pal, m_closePushed, &pal.brush(QPalette::Button));
    const int s = m_closePushed ? 1 : 0;
    QPen pen(Qt::black);
    pen.setWidth(2);
    pen.setCapStyle(Qt::FlatCap);
    p.setPen(pen);
    // The centre rounds down, 282 to 297 giving 289, so 1 is added; a pushed button shifts the
    // cross by one more pixel.
    const QPoint c = close.center() + QPoint(s + 1, s + 1);
    p.drawLine(c + QPoint(-4, -4), c + QPoint(3, 3));
    p.drawLine(c + QPoint(3, -4), c + QPoint(-4, 3));
}

void TMainTitleBar::mousePressEvent(QMouseEvent *event)
{
    const QPoint pos = event->position().toPoint();
    if (event->button() == Qt::RightButton) {
        if (onContextMenu)
            onContextMenu(event->globalPosition().toPoint());
        return;
    }
    if (event->button() != Qt::LeftButton)
        return;
    if (closeButtonRect().contains(pos)) {
        // Tracking remembers that the press began on the button; m_closePushed is only its look
        // and changes as the pointer leaves and returns.
        m_closeTracking = true;
        m_closePushed = true;
        update();
        return;
    }
    if (iconRect().contains(pos)) {
        if (onIconClick)
            onIconClick();
        return;
    }
    // Screen coordinates are used because the widget moves along with the window during a drag.
    m_drag->Press(event->globalPosition().toPoint(), true);
}

void TMainTitleBar::mouseMoveEvent(QMouseEvent *event)
{
    if (m_drag->Moving()) {
        m_drag->Drag(event->globalPosition().toPoint(), event->modifiers());
        return;
    }
    if (!m_closeTracking)
        return;
    const bool inside = closeButtonRect().contains(event->position().toPoint());
    if (inside != m_closePushed) {
        m_closePushed = inside;
        update();
    }
}

void TMainTitleBar::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton)
        m_drag->Release();
    if (event->button() != Qt::LeftButton || !m_closeTracking)
        return;
    // The state is reset before onClose runs, and nothing touches the object after that call.
    m_closeTracking = false;
    m_closePushed = false;
    update();
    // Letting go outside the button cancels the close.
    if (closeButtonRect().contains(event->position().toPoint()) && onClose)
        onClose();
}

void TMainTitleBar::mouseDoubleClickEvent(QMouseEvent *event)
{
    const QPoint pos = event->position().toPoint();
    if (event->button() == Qt::LeftButton && !closeButtonRect().contains(pos) && !iconRect().contains(pos)) {
        if (onDoubleClick)
            onDoubleClick();
        return;
    }
    // Qt sends a double click in place of the second press, so on the close button, on the icon or
    // with another button it is handled as a normal press and is not lost.
    mousePressEvent(event);
}
