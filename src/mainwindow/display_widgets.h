// The main window's title panel, whose text is centred or, when too wide, left-aligned with the
// whole text in its hint; and the toolkit's panels, pictures and click areas it is built with.
#pragma once

#include <QColor>
#include <QFont>
#include <QImage>
#include <QWidget>
#include <functional>

#include "toolkit/bevel_panel.h"
#include "toolkit/picture_view.h"

// A title panel: the label fills the panel inside its bevel, "&" is shown as it is.
class TTitlePanelView : public TBevelPanel
{
    Q_OBJECT
public:
    TTitlePanelView(QWidget *parent, const QString &name, const QString &hintBase, const QFont &font);

    // Centred with the plain hint, or left-aligned with the whole text in the hint when it is
    // wider than the panel minus its bevel (4 pixels); a text cut in any way, in the panel's
    // current font, has the whole text in its hint.
    void setText(const QString &text);
    QString text() const { return m_text; }
    Qt::Alignment alignment() const { return m_alignment; }
    void setTextColor(const QColor &color);
    QColor textColor() const { return m_textColor; }

    std::function<void(Qt::MouseButton, QPoint globalPos)> onClick;
    std::function<void()> onDoubleClick;

protected:
    void paintEvent(QPaintEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    static constexpr int kBevel = 2;
    QRect textArea() const;
    // Alignment and hint of the text in the current font and size.
    void placeText();
    // The pixels the text covers when centred in the area, in the area's coordinates.
    QRect centredInk() const;

    QString m_text;
    QString m_hintBase;
    Qt::Alignment m_alignment = Qt::AlignCenter;
    QColor m_textColor = Qt::green;
};
