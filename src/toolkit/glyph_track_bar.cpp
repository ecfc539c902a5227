// The picture slider.
#include "toolkit/glyph_track_bar.h"

#include <cmath>

#include <QKeyEvent>
#include <QPainter>

#include "settings/color_schemes_image.h"
#include "settings/settings_record.h"
#include "toolkit/artwork.h"
#include "toolkit/image_helpers.h"

namespace {

// Calls put(source pixel, destination pixel) for every pixel of `src` placed at (x, y) that
// falls inside `dst`.
template<class Put> void overlay(QImage &dst, const QImage &src, int x, int y, Put put)
{
    // Starts at the first source row that lies inside the destination and stops where either
    // picture ends: with y = -3 the loop begins at source row 3, which lands on row 0.
    for (int sy = std::max(0, -y); sy < src.height() && y + sy < dst.height(); ++sy) {
        const auto *in = reinterpret_cast<const QRgb *>(src.constScanLine(sy));
        auto *out = reinterpret_cast<QRgb *>(dst.scanLine(y + sy));
        for (int sx = std::max(0, -x); sx < src.width() && x + sx < dst.width(); ++sx)
            put(in[sx], out[x + sx]);
    }
}

// Draws `src` at (x, y) onto `dst`, leaving out pixels of the key colour when keyed.
void drawKeyed(QImage &dst, const QImage &src, int x, int y, bool keyed, QRgb key)
{
    // Alpha is forced to opaque here and on each pixel below, so the comparison looks at red,
    // green and blue only.
    key |= 0xFF000000u;
    overlay(dst, src, x, y, [&](QRgb in, QRgb &out) {
        const QRgb c = in | 0xFF000000u;
        if (!keyed || c != key)
            out = c;
    });
}

// Every thumb pixel, key colour included, mixed onto the buffer with the thumb's weight.
void blendOnto(QImage &dst, const QImage &src, int x, int y, double weight)
{
    // The weight is the thumb's share: at 0.4 a thumb value of 200 over 100 gives 80 + 60 = 140.
    auto mix
        = [weight](int t, int b) { return std::clamp(int(std::nearbyint(t * weight + b * (1 - weight))), 0, 255); };
    overlay(dst, src, x, y,
        [&](QRgb t, QRgb &b) { b = qRgb(mix(qRed(t), qRed(b)), mix(qGreen(t), qGreen(b)), mix(qBlue(t), qBlue(b))); });
}

} // namespace

TGlyphTrackBar::TGlyphTrackBar(QWidget *owner, const QString &trackName, const QString &thumbName, bool vertical,
    int trackOffset, int trackLength, bool colorMappable)
    : QWidget(owner)
    , m_trackName(trackName)
    , m_thumbName(thumbName)
    , m_vertical(vertical)
    , m_colorMappable(colorMappable)
    , m_trackOffset(trackOffset)
    , m_trackLength(trackLength)
{
    setFocusPolicy(Qt::StrongFocus);
    setAttribute(Qt::WA_OpaquePaintEvent);
    // Needs the names and the mapping flag from the initialisers above; it also sets the widget's
    // size and draws the first buffer.
    ReloadPictures();
}

void TGlyphTrackBar::ReloadPictures()
{
    auto load = [this](const QString &name) {
        QImage img = To24Bit(LoadArtwork(name));
        if (!img.isNull() && m_colorMappable && Settings.ColorMapping)
            MapColors(img, SystemButtonFace(), qRgb(192, 192, 192));
        return img;
    };
    m_track = load(m_trackName);
    m_thumb = load(m_thumbName);
    // Read after the colour mapping, so the key matches the track's pixels as they now stand. A
    // colour set through SetTransparentColor survives the reload.
    if (!m_ownTransparentColor && !m_track.isNull())
        m_transparentColor = PixelColor(m_track, 0, 0);
    // Both corner points belong to the rectangle: for a thumb 20 wide it runs from column 2 to 17,
    // which leaves two pixels free on each side.
    if (!m_ownFocusRect)
        m_thumbFocusRect = QRect(QPoint(2, 2), QPoint(m_thumb.width() - 3, m_thumb.height() - 3));
    if (!m_track.isNull()) {
        m_buffer = QImage(m_track.size(), QImage::Format_RGB32);
        m_buffer.fill(palette().color(QPalette::Window));
        setFixedSize(m_track.size());
    }
    redraw();
}

void TGlyphTrackBar::SetPictures(const QImage &track, const QImage &thumb)
{
    m_track = To24Bit(track);
    m_thumb = To24Bit(thumb);
    if (!m_ownTransparentColor && !m_track.isNull())
        m_transparentColor = PixelColor(m_track, 0, 0);
    // Recoloured pictures of the same size go on using the present buffer; only a new track size
    // needs another one.
    if (!m_track.isNull() && m_buffer.size() != m_track.size()) {
        m_buffer = QImage(m_track.size(), QImage::Format_RGB32);
        m_buffer.fill(palette().color(QPalette::Window));
        setFixedSize(m_track.size());
    }
    redraw();
}

void TGlyphTrackBar::SetTransparentColor(QRgb color)
{
    // From here on, neither ReloadPictures nor SetPictures takes the key from the track's corner
    // pixel.
    m_ownTransparentColor = true;
    m_transparentColor = color | 0xFF000000u;
    redraw();
}

void TGlyphTrackBar::SetTransparent(bool transparent)
{
    m_transparent = transparent;
    redraw();
}

int TGlyphTrackBar::PixelOfPosition(int position) const
{
    // An empty range would divide by zero below, so the thumb rests at the start of the track.
    if (m_max == m_min)
        return m_trackOffset;
    // The two ends of the range fall on the first and last track pixel. With range 0..10, offset 5
    // and length 101, position 3 gives 0.3 * 100 + 5 = 35.
    return int(std::nearbyint(double(position - m_min) / double(m_max - m_min) * (m_trackLength - 1))) + m_trackOffset;
}

int TGlyphTrackBar::PositionOfPixel(int c) const
{
    // A track of one pixel or less has no span to divide by.
    const int span = m_trackLength - 1;
    if (span <= 0)
        return m_min;
    // Splits the span into one band for each value rather than rounding to the nearest. With range
    // 0..10, offset 5 and length 101, pixel 35 gives 30 * 11 / 100 = 3. The last pixel, 105, gives
    // 11, which SetPosition brings back to 10.
    return (c - m_trackOffset) * (m_max - m_min + 1) / span + m_min;
}

void TGlyphTrackBar::placeThumb()
{
    const int p = PixelOfPosition(m_position);
    // Along the slider the thumb's middle sits on the position's pixel; across it the thumb is
    // centred on the track picture.
    if (m_vertical) {
        m_thumbX = (m_track.width() - m_thumb.width()) / 2;
        m_thumbY = p - m_thumb.height() / 2;
    } else {
        m_thumbX = p - m_thumb.width() / 2;
        m_thumbY = (m_track.height() - m_thumb.height()) / 2;
    }
}

void TGlyphTrackBar::redraw()
{
    // Done even while updates are locked, so the hit test in mousePressEvent works with the
    // thumb's current place.
    placeThumb();
    if (m_updateLock || m_buffer.isNull())
        return;
    {
        // The inner block ends this painter before drawKeyed writes to the buffer's scan lines
        // directly.
        QPainter canvas(&m_buffer);
        // The window colour is painted only when the handler sets this, and it then covers
        // whatever the handler drew.
        bool fill = false;
        if (OnDrawBackground)
            OnDrawBackground(this, canvas, m_buffer.width(), m_buffer.height(), fill);
        if (fill)
            canvas.fillRect(m_buffer.rect(), palette().color(QPalette::Window));
    }
    drawKeyed(m_buffer, m_track, 0, 0, m_transparent, m_transparentColor);
    if (m_showThumb && !m_thumb.isNull()) {
        // The order of these tests decides the look: a flat thumb is opaque in every state, and
        // disabled goes before dragged.
        if (m_flatThumb)
            drawKeyed(m_buffer, m_thumb, m_thumbX, m_thumbY, false, 0);
        else if (!isEnabled())
            blendOnto(m_buffer, m_thumb, m_thumbX, m_thumbY, 0.4);
        else if (m_dragging)
            blendOnto(m_buffer, m_thumb, m_thumbX, m_thumbY, 0.6);
        else
            drawKeyed(m_buffer, m_thumb, m_thumbX, m_thumbY, m_transparent, m_transparentColor);
    }
    // Drawn last, so that it inverts the finished thumb. A drag hides the frame unless the thumb
    // is flat.
    if (m_focused && !m_noFocusRect && (m_flatThumb || !m_dragging)) {
        // The classic focus rectangle: a dotted frame that inverts what is under it.
        QPainter canvas(&m_buffer);
        canvas.setCompositionMode(QPainter::RasterOp_SourceXorDestination);
        canvas.setPen(QPen(Qt::white, 1, Qt::DotLine));
        canvas.setBrush(Qt::NoBrush);
        const QRect r = m_thumbFocusRect.translated(m_thumbX, m_thumbY);
        // With a one-pixel pen drawRect covers one column and one row more than the rectangle's
        // size, so it is shrunk to keep the frame inside.
        canvas.drawRect(r.adjusted(0, 0, -1, -1));
    }
    update();
}

void TGlyphTrackBar::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.drawImage(QRect(QPoint(0, 0), m_buffer.size()), m_buffer);
}

// Moves the thumb without calling OnChange; ChangePosition is the method that reports.
void TGlyphTrackBar::SetPosition(int v)
{
    // SetMin and SetMax can leave the minimum above the maximum, and std::clamp must not be given
    // reversed bounds.
    v = std::clamp(v, std::min(m_min, m_max), std::max(m_min, m_max));
    if (v != m_position) {
        m_position = v;
        redraw();
    }
}

void TGlyphTrackBar::ChangePosition(int v, bool byUser)
{
    // The handler receives v by reference and may replace it; SetPosition clamps the result
    // afterwards. The mouse handlers pass byUser as true, the wheel and the keys pass false.
    if (byUser && OnBeforeChange)
        OnBeforeChange(this, v);
    const int old = m_position;
    SetPosition(v);
    // Reports the distance really moved: from 9, a request for 12 with a maximum of 10 gives 1. A
    // request that leaves the position as it was is not reported.
    if (OnChange && m_position != old)
        OnChange(this, m_position - old);
}

void TGlyphTrackBar::SetMin(int v)
{
    m_min = v;
    // A position below the new minimum is pulled up without OnChange. Otherwise a redraw is still
    // needed, because the thumb's pixel depends on the range.
    if (m_position < m_min)
        SetPosition(m_min);
    else
        redraw();
}

void TGlyphTrackBar::SetMax(int v)
{
    m_max = v;
    if (m_position > m_max)
        SetPosition(m_max);
    else
        redraw();
}

void TGlyphTrackBar::SetShowThumb(bool show)
{
    m_showThumb = show;
    redraw();
}

void TGlyphTrackBar::SetFlatThumb(bool flat)
{
    m_flatThumb = flat;
    redraw();
}

void TGlyphTrackBar::SetNoFocusRect(bool noRect)
{
    m_noFocusRect = noRect;
    redraw();
}

void TGlyphTrackBar::SetThumbFocusRect(const QRect &r)
{
    // Stops ReloadPictures from deriving the rectangle from the thumb's size again. The rectangle
    // is relative to the thumb's top-left corner.
    m_ownFocusRect = true;
    m_thumbFocusRect = r;
    redraw();
}

void TGlyphTrackBar::BeginUpdate()
{
    // A flag and not a counter: one EndUpdate lifts the lock however many BeginUpdate calls came
    // before it.
    m_updateLock = true;
}

void TGlyphTrackBar::EndUpdate()
{
    m_updateLock = false;
    redraw();
}

void TGlyphTrackBar::setDragging(bool dragging)
{
    if (dragging == m_dragging)
        return;
    m_dragging = dragging;
    // A flat thumb looks the same while dragged, so it is not drawn again here.
    if (!m_flatThumb)
        redraw();
    if (OnDragStateChange)
        OnDragStateChange(this, dragging);
}

void TGlyphTrackBar::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton)
        return QWidget::mousePressEvent(event);
    setFocus(Qt::MouseFocusReason);
    // A held arrow key also counts as a drag, and a press during it starts no mouse drag.
    if (m_dragging)
        return;
    const QPoint pt = event->position().toPoint();
    const QRect thumb(m_thumbX, m_thumbY, m_thumb.width(), m_thumb.height());
    // The drag starts first: a jump beside the thumb is already part of it.
    m_mouseDragging = true;
    setDragging(true);
    if (!thumb.contains(pt))
        ChangePosition(PositionOfPixel(m_vertical ? pt.y() : pt.x()), true);
    // Measured after a possible jump, so the grab point refers to the place where the thumb now
    // stands.
    m_grabDX = pt.x() - m_thumbX;
    m_grabDY = pt.y() - m_thumbY;
}

void TGlyphTrackBar::mouseMoveEvent(QMouseEvent *event)
{
    // During a drag that comes from an arrow key the pointer does not move the thumb.
    if (!m_dragging || !m_mouseDragging)
        return;
    const QPoint pt = event->position().toPoint();
    // Finds the pixel for the thumb's middle from the pointer and the grab point. A thumb 20 high
    // at 40, grabbed at 45, has its middle at 50; moving to 55 gives 55 - 5 + 10 = 60. The track
    // offset taken off here is added back in the call below.
    const int c = m_vertical ? pt.y() - m_trackOffset - m_grabDY + m_thumb.height() / 2
                             : pt.x() - m_trackOffset - m_grabDX + m_thumb.width() / 2;
    ChangePosition(PositionOfPixel(c + m_trackOffset), true);
}

void TGlyphTrackBar::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton && m_dragging) {
        m_mouseDragging = false;
        setDragging(false);
    }
}

void TGlyphTrackBar::wheelEvent(QWheelEvent *event)
{
    // A wheel that only scrolls sideways reports 0 for y, so x is used then. Whatever its size, a
    // delta counts as one line step, and a positive one lowers the position.
    const int delta = event->angleDelta().y() != 0 ? event->angleDelta().y() : event->angleDelta().x();
    if (delta != 0)
        ChangePosition(m_position - (delta > 0 ? 1 : -1) * m_lineSize, false);
    event->accept();
}

void TGlyphTrackBar::keyPressEvent(QKeyEvent *event)
{
    int v = m_position;
    switch (event->key()) {
    case Qt::Key_PageUp:
        v -= m_pageSize;
        break;
    case Qt::Key_PageDown:
        v += m_pageSize;
        break;
    case Qt::Key_End:
        v = m_max;
        break;
    case Qt::Key_Home:
        v = m_min;
        break;
    case Qt::Key_Left:
    case Qt::Key_Up:
        v -= m_lineSize;
        // The drag state lasts until the key is released, so the owner sees a single drag; on key
        // repeats this call changes nothing.
        setDragging(true);
        break;
    case Qt::Key_Right:
    case Qt::Key_Down:
        v += m_lineSize;
        setDragging(true);
        break;
    default:
        return QWidget::keyPressEvent(event);
    }
    // v may lie outside the range by now; SetPosition clamps it.
    ChangePosition(v, false);
    event->accept();
}

void TGlyphTrackBar::keyReleaseEvent(QKeyEvent *event)
{
    switch (event->key()) {
    case Qt::Key_Left:
    case Qt::Key_Up:
    case Qt::Key_Right:
    case Qt::Key_Down:
        // Key repeat can send releases while the key is still held, and they must not end the
        // drag. A mouse drag under way ends with its own button release.
        if (!event->isAutoRepeat() && !m_mouseDragging)
            setDragging(false);
        event->accept();
        return;
    default:
        QWidget::keyReleaseEvent(event);
    }
}

bool TGlyphTrackBar::event(QEvent *event)
{
    // The arrow keys belong to the slider, not to focus movement between controls.
    if (event->type() == QEvent::ShortcutOverride) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Left || key == Qt::Key_Right || key == Qt::Key_Up || key == Qt::Key_Down) {
            // Accepting the override makes Qt deliver the key as a normal key press instead of
            // trying it as a shortcut.
            event->accept();
            return true;
        }
    }
    return QWidget::event(event);
}

void TGlyphTrackBar::focusInEvent(QFocusEvent *event)
{
    QWidget::focusInEvent(event);
    m_focused = true;
    redraw();
}

void TGlyphTrackBar::focusOutEvent(QFocusEvent *event)
{
    QWidget::focusOutEvent(event);
    m_focused = false;
    redraw();
}

void TGlyphTrackBar::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::EnabledChange) {
        // A disabled slider takes no input, so a drag it was in ends here: it would otherwise wait
        // for a button release that never reaches it, and move again once re-enabled.
        if (!isEnabled() && m_dragging) {
            // Cleared directly rather than through setDragging, which would redraw at once; the
            // redraw below then draws the disabled look in one go.
            m_mouseDragging = false;
            m_dragging = false;
            if (OnDragStateChange)
                OnDragStateChange(this, false);
        }
        redraw();
        if (OnEnabledChange)
            OnEnabledChange(this);
    }
}
