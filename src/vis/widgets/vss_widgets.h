// The visualisation window's small widgets: the option labels of its control panel, which act as
// check boxes or as buttons of a radio group and show their state by their colour, and the view
// of the effects area.
#pragma once

#include <QLabel>
#include <functional>

class TVisPicture;

// An option: on while its tag is positive. A double click counts as two clicks.
class TVssOptionLabel : public QLabel
{
    Q_OBJECT
public:
    // `group` is the option's tag; the buttons of one radio group share it and differ in `value`.
    TVssOptionLabel(QWidget *page, const QString &name, const QString &text, QPoint place, int group, int value,
        bool radio, const QString &hint = {});

    int Group() const { return m_group; }
    int Value() const { return m_value; }
    bool Radio() const { return m_radio; }
    bool On() const { return m_on; }
    // The tag as kept: the group, positive when on.
    int Tag() const { return m_on ? m_group : -m_group; }
    void SetOn(bool on);
    void SetTextColor(const QColor &color);

    std::function<void(TVssOptionLabel *)> OnClick;

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;

private:
    int m_group;
    int m_value;
    bool m_radio;
    bool m_on = false;
};

// The effects area: the shown frame picture at (-1, -1), enlarged pixel for pixel when the window
// is shown larger; a click (or each click of a double click) is reported.
class TVssEffectsView : public QWidget
{
    Q_OBJECT
public:
    explicit TVssEffectsView(QWidget *parent);
    void SetPicture(const TVisPicture *picture);

    std::function<void()> OnClick;

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;

private:
    const TVisPicture *m_picture = nullptr;
};

// A picture view that reports presses (the level meter).
class TVssPressView : public QWidget
{
    Q_OBJECT
public:
    TVssPressView(QWidget *parent, const QString &name, const QImage *picture);
    std::function<void()> OnClick;

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;

private:
    const QImage *m_picture;
};
