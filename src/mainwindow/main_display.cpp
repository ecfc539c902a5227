// Showing the display pictures and the title texts.
#include "mainwindow/main_form.h"

#include "mainwindow/display_widgets.h"
#include "mainwindow/title_fade.h"

// Each bit of the mask marks one picture as changed, and only the views of marked pictures are
// updated, so a zero mask schedules nothing; title text goes to its panel at once or through the
// fade.
void TVadrelMainForm::repaintPictures(int changed)
{
    if (changed & TDisplayPictures::pDigital)
        m_digitalView->update();
    if (changed & TDisplayPictures::pMini)
        m_miniView->update();
    if (changed & TDisplayPictures::pInfo)
        m_infoView->update();
}

void TVadrelMainForm::setPanelTextNow(TTitlePanel panel, const QString &text)
{
    (panel == TTitlePanel::DiscTitle ? m_cdTitlePanel : m_trackNamePanel)->setText(text);
}

void TVadrelMainForm::startTitleFade(const QString &text)
{
    m_titleFade->start(text);
}
