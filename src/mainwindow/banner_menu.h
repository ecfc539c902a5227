// A pop-up menu with a picture banner down its left side: every item is moved right by the
// banner's width plus 3 pixels; the banner stands with its bottom on the last item, and the strip
// above it is filled by stretching the banner's top row.
#pragma once

#include <QImage>
#include <QMenu>

class TBannerMenu : public QMenu
{
    Q_OBJECT
public:
    explicit TBannerMenu(QWidget *parent = nullptr);
    void setBanner(const QImage &banner);
    const QImage &banner() const { return m_banner; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QImage m_banner;
};

// "MENU_LOGO" in 24 bits, tinted towards the system button face with silver as reference.
QImage SystemMenuBanner();
