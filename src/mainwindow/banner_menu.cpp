// The system menu's banner.
#include "mainwindow/banner_menu.h"

#include <QPainter>
#include <QStyle>

#include "settings/color_schemes_image.h"
#include "toolkit/artwork.h"
#include "toolkit/image_helpers.h"

TBannerMenu::TBannerMenu(QWidget *parent)
    : QMenu(parent)
{ }

void TBannerMenu::setBanner(const QImage &banner)
{
    m_banner = banner;
    // The margin keeps the items clear of the picture: a banner 21 pixels wide gives 24. A null
    // banner gives 0, as in a plain menu.
    setContentsMargins(banner.isNull() ? 0 : banner.width() + 3, 0, 0, 0);
    update();
}

void TBannerMenu::paintEvent(QPaintEvent *event)
{
    // The base class paints first; its menu background would otherwise cover the banner.
    QMenu::paintEvent(event);
    if (m_banner.isNull())
        return;
    // The banner ends with the last visible item.
    QAction *last = nullptr;
    for (QAction *a : actions())
        if (a->isVisible())
            last = a;
    if (!last)
        return;
    const QRect item = actionGeometry(last);
    const int frame = style()->pixelMetric(QStyle::PM_MenuPanelWidth, nullptr, this);
    const int left = frame;
    // QRect::bottom() is the item's last row, so 1 is added to get the end: with a last row of 199
    // and a banner 150 high, top is 50.
    const int bottom = item.bottom() + 1;
    const int top = bottom - m_banner.height();
    QPainter p(this);
    p.drawImage(QPoint(left, top), m_banner);
    if (top > frame)
        p.drawImage(QRect(left, frame, m_banner.width(), top - frame), m_banner, QRect(0, 0, m_banner.width(), 1));
}

QImage SystemMenuBanner()
{
    QImage banner = To24Bit(LoadArtwork(QStringLiteral("MENU_LOGO")));
    // A null picture stays null, and then setBanner() leaves no margin.
    if (!banner.isNull())
        MapColors(banner, SystemButtonFace(), qRgb(192, 192, 192));
    return banner;
}
