// The title bar button.
#include "toolkit/caption_button.h"

#include <QEvent>
#include <QMouseEvent>
#include <QPainter>
#include <qdrawutil.h>

#include "settings/color_schemes_image.h"
#include "toolkit/artwork.h"
#include "toolkit/image_helpers.h"

// Places and paints a push button and reports its clicks. UpdateRect works out the rectangle from
// the form's width and the space taken by the chain of previous buttons, unless PlaceAt has fixed
// it. Event filters call it again when the form is resized or the neighbour moves, shows or hides,
// so a change travels along the chain. The mouse handlers keep the pressed state, which paintEvent
// combines with the one set by the owner.
TCaptionButton::TCaptionButton(QWidget *form, TCaptionButton *previous, int spacing, const QString &glyphName)
    : QWidget(form)
    , m_form(form)
    , m_previous(previous)
    , m_spacing(spacing)
{
    if (form)
        form->installEventFilter(this);
    if (previous)
        previous->installEventFilter(this); // a neighbour that changes moves this one too
    SetGlyph(glyphName);
    UpdateRect();
    show();
}

TCaptionMetrics &TCaptionButton::Metrics()
{
    static TCaptionMetrics metrics;
    return metrics;
}

void TCaptionButton::SetGlyph(const QString &name)
{
    if (name.isEmpty())
        return;
    m_glyphName = name;
    QImage glyph = LoadArtwork(name);
    MakeTo24Bit(glyph);
    ReplaceColor(glyph, qRgb(192, 192, 192), SystemButtonFace());
    m_glyph = glyph;
    UpdateRect();
    Paint();
}

void TCaptionButton::SetGlyphImage(const QImage &glyph)
{
    m_glyph = To24Bit(glyph);
    Paint();
}

void TCaptionButton::Refresh()
{
    SetGlyph(m_glyphName);
}

int TCaptionButton::Extent(const TCaptionButton *b)
{
    if (!b)
        return 0;
    // A hidden button adds nothing itself, but the buttons before it still count.
    return (b->m_visible ? b->Width() + b->m_spacing - 1 : 0) + Extent(b->m_previous);
}

void TCaptionButton::UpdateRect()
{
    if (m_previous)
        m_previous->UpdateRect();
    if (!m_fixed && m_form) {
        const TCaptionMetrics &m = Metrics();
        const int top = m.FrameHeight + 2;
        const int bottom = m.ButtonHeight + top - 4;
        // With the default metrics, a form 300 wide, one slot, spacing 2 and no previous button,
        // right is 279 and left 263, both then shifted by 2 to 277 and 261. The next button with
        // spacing 2 shifts by 18 + 2, so its right edge is 259.
        int right = m_form->width() - (m.FrameHeight + m.ButtonWidth + 2);
        int left = right - m.ButtonWidth * m_slots + 2;
        const int shift = Extent(m_previous) + m_spacing;
        left -= shift;
        right -= shift;
        m_buttonRect = QRect(QPoint(left, top), QPoint(right, bottom));
    }
    // An unchanged rectangle sends no move event, so updates passed along the chain come to rest.
    setGeometry(m_buttonRect);
}

void TCaptionButton::PlaceAt(int left, int top, int width, int height)
{
    m_fixed = true;
    m_buttonRect = QRect(left, top, width, height);
    UpdateRect();
}

void TCaptionButton::setVisible(bool visible)
{
    // Set before the base call, since its show or hide event makes the next button measure the
    // chain with this flag.
    m_visible = visible;
    QWidget::setVisible(visible);
    UpdateRect();
}

void TCaptionButton::SetPushedByOwner(bool pushed)
{
    m_pushedByOwner = pushed;
    Paint();
}

void TCaptionButton::SetSlots(int slots)
{
    m_slots = qMax(1, slots);
    UpdateRect();
}

void TCaptionButton::setPushed(bool pushed)
{
    if (pushed != m_pushed) {
        m_pushed = pushed;
        Paint();
    }
}

bool TCaptionButton::eventFilter(QObject *watched, QEvent *event)
{
    if (m_visible
        && (event->type() == QEvent::Resize || event->type() == QEvent::FontChange
            || event->type() == QEvent::PaletteChange
            || (watched == m_previous
                && (event->type() == QEvent::Move || event->type() == QEvent::Hide || event->type() == QEvent::Show))))
        UpdateRect();
    return QWidget::eventFilter(watched, event);
}

void TCaptionButton::paintEvent(QPaintEvent *)
{
    if (!m_visible)
        return;
    QPainter p(this);
    const bool down = m_pushed || m_pushedByOwner;
    const QRect r(0, 0, Width(), Height());
    QPalette pal = palette();
    pal.setColor(QPalette::Button, QColor::fromRgb(SystemButtonFace()));
    qDrawWinButton(&p, r, pal, down, &pal.brush(QPalette::Button));
    const int shift = down ? 1 : 0;
    // A glyph too wide for the face gives way to a black block: a button 17 wide takes glyphs up
    // to 13.
    if (m_glyph.width() > Width() - 4) {
        p.fillRect(QRect(QPoint(3 + shift, 3 + shift), QPoint(Width() - 6 + shift, Height() - 6 + shift)), Qt::black);
    } else if (!m_glyph.isNull()) {
        p.drawImage(
            (Width() - m_glyph.width()) / 2 - 1 + shift, (Height() - m_glyph.height()) / 2 - 1 + shift, m_glyph);
    }
}

void TCaptionButton::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton)
        return QWidget::mousePressEvent(event);
    m_tracking = true;
    setPushed(true);
}

void TCaptionButton::mouseMoveEvent(QMouseEvent *event)
{
    if (m_tracking)
        setPushed(rect().contains(event->position().toPoint()));
}

void TCaptionButton::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton || !m_tracking)
        return QWidget::mouseReleaseEvent(event);
    // Tracking and the pressed look end before the handlers run, so they find the button released.
    // OnClick comes before the signal, so it must not destroy the button itself.
    m_tracking = false;
    setPushed(false);
    if (rect().contains(event->position().toPoint())) {
        if (OnClick)
            OnClick(this);
        Q_EMIT clicked();
    }
}
