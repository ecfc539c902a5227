#include "mainwindow/main_form.h"

#include <QCloseEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QWindow>

#include "settings/settings_record.h"

QSize mainWindowSize(uint8_t viewFlags)
{
    const bool faders = viewFlags & vfVolume;
    if (viewFlags & vfMini)
        return {72 + 282, kCaptionHeight + 43};
    if (viewFlags & vfBrief)
        return {375 + (faders ? 64 : 0), kCaptionHeight + 98};
    return {faders ? 627 : 563, kCaptionHeight + 98};
}

TVadrelMainForm::TVadrelMainForm(QWidget *parent)
    : QWidget(parent, Qt::Window | Qt::FramelessWindowHint)
{
    setObjectName(QStringLiteral("VadrelMainForm"));
    setWindowTitle(QStringLiteral("Vadrel Studio"));
    setFixedSize(mainWindowSize(Settings.ViewFlags));
}

void TVadrelMainForm::setDiscTitleText(const QString &text)
{
    m_discTitle = text;
    update();
}

void TVadrelMainForm::setTrackTitleText(const QString &text)
{
    m_trackTitle = text;
    update();
}

QRect TVadrelMainForm::closeGlyphRect() const
{
    return {width() - kCaptionHeight, 0, kCaptionHeight, kCaptionHeight};
}

void TVadrelMainForm::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    const auto color = [](TColor32 c) { return QColor(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF); };
    p.fillRect(rect(), palette().window());
    const QRect caption(0, 0, width(), kCaptionHeight);
    p.fillRect(caption, palette().highlight());
    p.setPen(palette().highlightedText().color());
    p.drawText(caption.adjusted(6, 0, -kCaptionHeight, 0), Qt::AlignVCenter | Qt::AlignLeft, windowTitle());
    p.drawText(closeGlyphRect(), Qt::AlignCenter, QStringLiteral("\u00D7"));

    const QRect display = rect().adjusted(4, kCaptionHeight + 4, -4, -4);
    p.fillRect(display, color(Settings.DisplayBackgroundColor));
    p.setPen(color(Settings.ActiveElementColor));
    const QRect upper(display.left(), display.top(), display.width(), display.height() / 2);
    const QRect lower(display.left(), upper.bottom(), display.width(), display.height() - upper.height());
    p.drawText(upper, Qt::AlignCenter | Qt::TextSingleLine, m_discTitle);
    p.drawText(lower, Qt::AlignCenter | Qt::TextSingleLine, m_trackTitle);
}

void TVadrelMainForm::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton || event->position().y() >= kCaptionHeight)
        return QWidget::mousePressEvent(event);
    if (closeGlyphRect().contains(event->position().toPoint())) {
        close();
        return;
    }
    if (QWindow *w = windowHandle())
        w->startSystemMove();
}

void TVadrelMainForm::closeEvent(QCloseEvent *event)
{
    if (closeRequested && !closeRequested()) {
        event->ignore();
        return;
    }
    event->accept();
}
