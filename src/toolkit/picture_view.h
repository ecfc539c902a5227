// Pictures at their own size, and invisible areas over them that report the mouse.
#pragma once

#include <QImage>
#include <QWidget>
#include <functional>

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
