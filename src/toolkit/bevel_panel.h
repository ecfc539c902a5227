// A panel of one colour inside a lowered bevel two pixels wide: the display panels of the windows.
#pragma once

#include <QColor>
#include <QWidget>

// Filled with one colour inside a lowered bevel of 2 pixels.
class TBevelPanel : public QWidget
{
    Q_OBJECT
public:
    explicit TBevelPanel(QWidget *parent, const QString &name);
    TBevelPanel(QWidget *parent, const QString &name, const QRect &geometry, const QColor &fill);
    void setFillColor(const QColor &color);
    QColor fillColor() const { return m_fill; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QColor m_fill = Qt::black;
};
