// The main window's small widgets.
#include "mainwindow/display_widgets.h"

#include <QMouseEvent>
#include <QPainter>
#include <QtMath>
#include <algorithm>
#include <qdrawutil.h>

TTitlePanelView::TTitlePanelView(QWidget *parent, const QString &name, const QString &hintBase, const QFont &font)
    : TBevelPanel(parent, name)
    , m_hintBase(hintBase)
{
    setFont(font);
    setToolTip(hintBase);
}

QRect TTitlePanelView::textArea() const
{
    return rect().adjusted(kBevel, kBevel, -kBevel, -kBevel);
}

void TTitlePanelView::setText(const QString &text)
{
    m_text = text;
    placeText();
    update();
}

QRect TTitlePanelView::centredInk() const
{
    // Drawn with room around it, as paintEvent draws it: font metrics give only a rounded,
    // generous box, and some glyphs reach beyond their advance.
    constexpr int kRoom = 64;
    const QSize area = textArea().size();
    const qreal ratio = devicePixelRatioF();
    QImage probe((QSizeF(area + QSize(2 * kRoom, 2 * kRoom)) * ratio).toSize(), QImage::Format_ARGB32_Premultiplied);
    probe.setDevicePixelRatio(ratio);
    probe.setDotsPerMeterX(qRound(logicalDpiX() / 0.0254));
    probe.setDotsPerMeterY(qRound(logicalDpiY() / 0.0254));
    probe.fill(Qt::transparent);
    QPainter p(&probe);
    p.setFont(font());
    p.setPen(Qt::white);
    p.drawText(QRect(QPoint(kRoom, kRoom), area), Qt::AlignCenter | Qt::TextSingleLine, m_text);
    p.end();
    int left = probe.width(), right = -1, top = probe.height(), bottom = -1;
    for (int y = 0; y < probe.height(); ++y) {
        const auto *line = reinterpret_cast<const QRgb *>(probe.constScanLine(y));
        for (int x = 0; x < probe.width(); ++x)
            if (qAlpha(line[x])) {
                left = std::min(left, x);
                right = std::max(right, x);
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
    }
    if (right < 0)
        return {};
    // Back to the area's own coordinates, in whole logical pixels that hold the ink.
    const QRectF ink = QRectF(QPointF(left, top) / ratio, QPointF(right + 1, bottom + 1) / ratio);
    return QRect(QPoint(qFloor(ink.left()), qFloor(ink.top())), QPoint(qCeil(ink.right()) - 1, qCeil(ink.bottom()) - 1))
        .translated(-kRoom, -kRoom);
}

void TTitlePanelView::placeText()
{
    // Wide when the text's advance is wider than the area, or when its glyphs, centred, would
    // stand out of it at the sides.
    const QRect inArea(QPoint(0, 0), textArea().size());
    const bool wider = QFontMetricsF(font()).horizontalAdvance(m_text) > inArea.width();
    const QRect ink = wider ? QRect() : centredInk();
    const bool wide = wider || (!ink.isEmpty() && (ink.left() < 0 || ink.right() > inArea.right()));
    m_alignment = wide ? Qt::AlignLeft | Qt::AlignVCenter : Qt::AlignCenter;
    const bool whole = !wide && (ink.isEmpty() || inArea.contains(ink));
    setToolTip(whole ? m_hintBase : m_hintBase + QStringLiteral(" : \"") + m_text + QLatin1Char('"'));
}

void TTitlePanelView::setTextColor(const QColor &color)
{
    m_textColor = color;
    update();
}

void TTitlePanelView::resizeEvent(QResizeEvent *)
{
    placeText();
}

void TTitlePanelView::changeEvent(QEvent *event)
{
    TBevelPanel::changeEvent(event);
    if (event->type() == QEvent::FontChange) {
        placeText();
        update();
    }
}

void TTitlePanelView::paintEvent(QPaintEvent *event)
{
    TBevelPanel::paintEvent(event);
    QPainter p(this);
    p.setPen(m_textColor);
    const QRect area = textArea();
    p.setClipRect(area);
    // Plain text: an ampersand is a character, not an accelerator.
    p.drawText(area, int(m_alignment) | Qt::TextSingleLine, m_text);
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
