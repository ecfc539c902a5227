// The main window's own title bar: the program icon, the caption, the close button; it moves the
// window (by the display server, or by hand where that cannot), toggles the mini view on a double
// click and opens the system menu.
#pragma once

#include <QImage>
#include <QWidget>
#include <functional>

class TWindowDrag;

class TMainTitleBar : public QWidget
{
    Q_OBJECT
public:
    explicit TMainTitleBar(QWidget *form);

    void setCaption(const QString &caption);
    QString caption() const { return m_caption; }
    // Where the caption text has to end (the leftmost caption button).
    void setTextRight(int right);
    void setActive(bool active);
    void reloadIcon();
    QRect closeButtonRect() const;
    QRect iconRect() const { return QRect(2, 1, 16, 16); }
    // The window's mover, also for the system menu's Move.
    TWindowDrag &windowDrag() const { return *m_drag; }

    std::function<void()> onClose;
    std::function<void()> onDoubleClick;
    std::function<void(QPoint globalPos)> onContextMenu;
    // A click on the icon: the system menu at the client area's top-left.
    std::function<void()> onIconClick;

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;

private:
    TWindowDrag *m_drag = nullptr;
    QString m_caption;
    QImage m_icon;
    int m_textRight = 0;
    bool m_active = true;
    bool m_closeTracking = false;
    bool m_closePushed = false;
};
