// The small widgets of the mixer window: the view of a strip's picture that reports clicks, and the
// etched line between two strips.
#pragma once

#include <QColor>
#include <QImage>
#include <QWidget>
#include <functional>

class TStripIconView : public QWidget
{
    Q_OBJECT
public:
    TStripIconView(QWidget *parent, const QString &name, int tag);
    int Tag() const { return m_tag; }
    // What the view shows; the owner draws into it and calls update().
    QImage &Picture() { return m_picture; }
    const QImage &Picture() const { return m_picture; }

    // A left click: pressed and released over the view.
    std::function<void(TStripIconView *)> OnClick;

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    int m_tag;
    bool m_pressed = false;
    QImage m_picture;
};

class TStripSeparator : public QWidget
{
    Q_OBJECT
public:
    TStripSeparator(QWidget *parent, int x, int top, int height);

protected:
    void paintEvent(QPaintEvent *event) override;
};
