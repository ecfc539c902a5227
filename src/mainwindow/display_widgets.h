// The small widgets the main window is built from: a panel with a lowered bevel, a view of one of
// the display pictures, an invisible click area with its hint and cursor, and a title panel whose
// text is centred or, when too wide, left-aligned with the whole text in its hint.
#pragma once

#include <QColor>
#include <QFont>
#include <QImage>
#include <QWidget>
#include <functional>

// A panel filled with one colour inside a lowered bevel of 2 pixels.
class TBevelPanel : public QWidget
{
    Q_OBJECT
public:
    explicit TBevelPanel(QWidget *parent, const QString &name);
    void setFillColor(const QColor &color);
    QColor fillColor() const { return m_fill; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QColor m_fill = Qt::black;
};

// Shows a picture at its own size in pixels (whole device pixels on high-density screens).
class TPictureView : public QWidget
{
    Q_OBJECT
public:
    TPictureView(QWidget *parent, const QImage *picture);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    const QImage *m_picture;
};

// An invisible area over a picture that reports clicks.
class TClickArea : public QWidget
{
    Q_OBJECT
public:
    TClickArea(QWidget *parent, const QString &name, const QRect &place, const QString &hint, int tag = 0);
    int tag() const { return m_tag; }

    std::function<void(TClickArea *, Qt::MouseButton, QPoint pos)> onPress;
    std::function<void(TClickArea *, Qt::MouseButton, QPoint pos)> onClick;
    std::function<void(TClickArea *)> onDoubleClick;

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;

private:
    int m_tag;
    Qt::MouseButton m_pressed = Qt::NoButton;
};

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
