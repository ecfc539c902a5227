// The visualisation window's small widgets.
#include "vis/widgets/vss_widgets.h"

#include <QMouseEvent>
#include <QPainter>

#include "vis/vis_picture.h"

// The parent page owns the label. It starts switched off, and OnClick is empty until the owner
// sets it.
TVssOptionLabel::TVssOptionLabel(QWidget *page, const QString &name, const QString &text, QPoint place, int group,
    int value, bool radio, const QString &hint)
    : QLabel(text, page)
    , m_group(group)
    , m_value(value)
    , m_radio(radio)
{
    setObjectName(name);
    move(place);
    // The size follows the text, so the area that takes clicks is just the label itself.
    adjustSize();
    setToolTip(hint);
    setCursor(Qt::PointingHandCursor);
}

// Only the flag changes. The colour that shows the state is set separately with SetTextColor().
void TVssOptionLabel::SetOn(bool on)
{
    m_on = on;
}

void TVssOptionLabel::SetTextColor(const QColor &color)
{
    QPalette p = palette();
    // Without a group named, this sets the colour for all groups, the disabled one included, so
    // the darker shade must be set after it. darker(150) divides the brightness by 1.5, turning
    // 240 into 160.
    p.setColor(QPalette::WindowText, color);
    p.setColor(QPalette::Disabled, QPalette::WindowText, color.darker(150));
    setPalette(p);
}

void TVssOptionLabel::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton && OnClick)
        OnClick(this);
}

void TVssOptionLabel::mouseDoubleClickEvent(QMouseEvent *event)
{
    // The second click of a double click is a click of its own.
    mousePressEvent(event);
}

TVssEffectsView::TVssEffectsView(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("VisPB"));
    // Qt no longer clears the background, so paintEvent() has to cover the area itself; without a
    // picture it fills it with black.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void TVssEffectsView::SetPicture(const TVisPicture *picture)
{
    // Only the pointer is kept, so the picture must outlive its use here. Null is allowed and
    // shows black.
    m_picture = picture;
    update();
}

void TVssEffectsView::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    if (!m_picture) {
        p.fillRect(rect(), Qt::black);
        return;
    }
    // Without smoothing an enlarged picture keeps its hard pixel edges.
    p.setRenderHint(QPainter::SmoothPixmapTransform, false);
    p.drawImage(kVisPictureOrigin, m_picture->image());
}

void TVssEffectsView::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton && OnClick)
        OnClick();
}

void TVssEffectsView::mouseDoubleClickEvent(QMouseEvent *event)
{
    mousePressEvent(event);
}

// The picture is not copied: the view paints whatever the image holds at that moment, so whoever
// draws into it must call update(). The image has to outlive the view.
TVssPressView::TVssPressView(QWidget *parent, const QString &name, const QImage *picture)
    : QWidget(parent)
    , m_picture(picture)
{
    setObjectName(name);
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void TVssPressView::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    if (m_picture && !m_picture->isNull())
        p.drawImage(QPoint(0, 0), *m_picture);
}

void TVssPressView::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton && OnClick)
        OnClick();
}

void TVssPressView::mouseDoubleClickEvent(QMouseEvent *event)
{
    mousePressEvent(event);
}
