// The player's main window: a frameless window that draws its own title bar, sized by the view.
#pragma once

#include <QString>
#include <QWidget>
#include <functional>

inline constexpr int kCaptionHeight = 18;

// Outer size of the main window for a set of view flags.
QSize mainWindowSize(uint8_t viewFlags);

class TVadrelMainForm : public QWidget
{
    Q_OBJECT
public:
    explicit TVadrelMainForm(QWidget *parent = nullptr);

    void setDiscTitleText(const QString &text);
    void setTrackTitleText(const QString &text);
    QString discTitleText() const { return m_discTitle; }
    QString trackTitleText() const { return m_trackTitle; }

    // Asked before the window closes; returning false keeps it open.
    std::function<bool()> closeRequested;

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    QRect closeGlyphRect() const;

    QString m_discTitle;
    QString m_trackTitle;
};
