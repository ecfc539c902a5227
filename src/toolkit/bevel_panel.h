// A panel of one colour inside a lowered bevel: the display panels of the tool windows.
#pragma once

#include <QColor>
#include <QWidget>

class TBevelPanel : public QWidget
{
    Q_OBJECT
public:
    TBevelPanel(QWidget *parent, const QString &name, const QRect &geometry, const QColor &fill);
    void SetFillColor(const QColor &color);
    QColor FillColor() const { return m_fill; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QColor m_fill;
};
