// The picture button.
#include "toolkit/glyph_button.h"

#include <cmath>

#include <QMouseEvent>
#include <QPainter>

#include "settings/color_schemes_image.h"
#include "settings/settings_record.h"
#include "toolkit/artwork.h"
#include "toolkit/image_helpers.h"

// Keeps the source glyph apart from the picture on screen. Loading, recolouring and state changes
// alter the glyph or a flag, then redraw() rebuilds the picture from them, and painting only
// copies it. The mouse handlers drive the pressed state and report a click when the left button is
// released inside the widget.
TGlyphButton::TGlyphButton(QWidget *parent)
    : QWidget(parent)
{
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void TGlyphButton::LoadGlyph(const QString &name)
{
    QImage glyph = LoadArtwork(name);
    MakeTo24Bit(glyph);
    if (Settings.ColorMapping && !glyph.isNull())
        MapColors(glyph, SystemButtonFace(), qRgb(192, 192, 192));
    // Kept so that ReloadGlyph can repeat the load under the current ColorMapping setting.
    m_glyphName = name;
    m_glyph = glyph;
    // A rectangle that is already set is kept, even when the new glyph has another size.
    if (m_glyphRect.isNull())
        m_glyphRect = m_glyph.rect();
    if (!m_glyph.isNull())
        setFixedSize(m_glyph.size());
    redraw();
}

void TGlyphButton::SetGlyphImage(const QImage &glyph)
{
    m_glyph = To24Bit(glyph);
    if (m_glyphRect.isNull())
        m_glyphRect = m_glyph.rect();
    if (!m_glyph.isNull())
        setFixedSize(m_glyph.size());
    redraw();
}

void TGlyphButton::ReloadGlyph()
{
    // SetGlyphImage leaves the name alone, so a button once loaded by name returns to the named
    // picture here; one that never had a name stays as it is.
    if (!m_glyphName.isEmpty())
        LoadGlyph(m_glyphName);
}

void TGlyphButton::SetPressed(bool pressed)
{
    if (pressed == m_pressed)
        return;
    m_pressed = pressed;
    redraw();
}

void TGlyphButton::SetDown(bool down)
{
    if (down == m_down)
        return;
    m_down = down;
    redraw();
}

void TGlyphButton::RecolorGlyph(QRgb from, QRgb to)
{
    ReplaceColorInRect(m_glyph, from, to, m_glyphRect);
    redraw();
}

void TGlyphButton::redraw()
{
    // Either flag alone gives the pressed look, so a button that is down keeps it after the mouse
    // is released.
    if (!m_pressed && !m_down) {
        m_picture = m_glyph;
    } else if (!m_glyph.isNull()) {
        // Pressed: the glyph moved one pixel right and down over black, a tenth darker.
        QImage pic(m_glyph.size(), QImage::Format_RGB32);
        // The move by one pixel leaves the top row and left column uncovered; they keep this
        // black.
        pic.fill(Qt::black);
        {
            QPainter p(&pic);
            p.drawImage(1, 1, m_glyph);
        }
        for (int y = 0; y < pic.height(); ++y) {
            auto *line = reinterpret_cast<QRgb *>(pic.scanLine(y));
            for (int x = 0; x < pic.width(); ++x) {
                const QRgb c = line[x];
                // Ties round to even: 255 gives 229.5 and becomes 230, 5 gives 4.5 and becomes 4.
                auto dim = [](int v) { return std::min(255, int(std::nearbyint(v * 0.9))); };
                line[x] = qRgb(dim(qRed(c)), dim(qGreen(c)), dim(qBlue(c)));
            }
        }
        m_picture = pic;
    } else {
        m_picture = QImage();
    }
    // The new picture is already in place, so the handler can read it through Picture().
    if (OnGlyphChanged)
        OnGlyphChanged(this);
    update();
}

void TGlyphButton::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    if (m_picture.isNull())
        p.fillRect(rect(), palette().button());
    else
        p.drawImage(QRect(QPoint(0, 0), m_picture.size()), m_picture);
}

void TGlyphButton::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton)
        return QWidget::mousePressEvent(event);
    m_tracking = true;
    SetPressed(true);
}

void TGlyphButton::mouseMoveEvent(QMouseEvent *event)
{
    if (!m_tracking)
        return;
    const QPoint p = event->position().toPoint();
    SetPressed(p.x() >= 0 && p.x() <= width() && p.y() >= 0 && p.y() <= height());
}

void TGlyphButton::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton || !m_tracking)
        return QWidget::mouseReleaseEvent(event);
    m_tracking = false;
    const bool inside = rect().contains(event->position().toPoint());
    // The pressed state is dropped before the handlers run, so they find Pressed() false.
    SetPressed(false);
    if (inside) {
        if (OnClick)
            OnClick(this);
        Q_EMIT clicked();
    }
}

void TGlyphButton::mouseDoubleClickEvent(QMouseEvent *event)
{
    // A fast second click is a click of its own, not a double click.
    mousePressEvent(event);
}

TGlyphButton *CreateGlyphButton(int left, int top, QWidget *parent, int tag, const QString &hint,
    std::function<void(TGlyphButton *)> onClick, const QString &glyphName)
{
    auto *button = new TGlyphButton(parent);
    button->move(left, top);
    if (!glyphName.isEmpty())
        button->LoadGlyph(glyphName);
    button->OnClick = std::move(onClick);
    button->setToolTip(hint);
    button->SetTag(tag);
    // A child added to a parent that is already visible stays hidden until it is shown.
    button->show();
    return button;
}
