// The main window's colour operation: every picture is loaded again and recoloured from its
// template colours, the display caches are reset and every element is drawn again.
#include "mainwindow/main_form.h"

#include <QPalette>
#include <QToolTip>

#include "core/playback_engine.h"
#include "mainwindow/banner_menu.h"
#include "mainwindow/display_widgets.h"
#include "mainwindow/title_bar.h"
#include "settings/color_schemes_image.h"
#include "settings/settings_record.h"
#include "toolkit/caption_button.h"
#include "toolkit/glyph_button.h"
#include "toolkit/glyph_track_bar.h"

namespace {

QColor colorOf(TColor32 c)
{
    return QColor::fromRgb(rgbOfColor(c));
}

} // namespace

void TVadrelMainForm::UpdateColors()
{
    // 1. The faders.
    recolorFaderPictures();

    // 2-9. Digit sets, the digital and mini displays, the information picture with its lamps, drive
    // icon and speakers.
    m_pictures.LoadPictures();
    const QColor bg = colorOf(Settings.DisplayBackgroundColor);
    m_digitalPanel->setFillColor(bg);
    m_minidigiPanel->setFillColor(bg);
    m_infoPanel->setFillColor(bg);
    for (TTitlePanelView *panel : { m_cdTitlePanel, m_trackNamePanel }) {
        panel->setFillColor(bg);
        panel->setTextColor(colorOf(Settings.ActiveElementColor));
    }
    m_navigatePanel->setFillColor(Qt::black);
    m_pultPanel->setFillColor(Qt::black);
    updateDriveStatus();

    // 10. Everything drawn again from the state.
    if (m_engine)
        redrawDisplay(m_engine->Display, m_engine->BlinkActive, m_engine->SeekInProgress);
    else
        redrawDisplay(TDisplayValues {}, false, false);
    updateModeLamps();
    updateClock();
    setGauge(0, true);
    if (m_engine)
        m_engine->SetTimeDisplayMode(Settings.TimeDisplayMode, false);
    else
        setTimeModeMarks(Settings.TimeDisplayMode);

    // 11. Navigation buttons with their lamps; the lamps the engine lit stay lit.
    loadNavButtons();

    // 12. Service buttons, the system menu's banner, the hint colour, the caption buttons.
    for (int tag = 1; tag <= 8; ++tag)
        m_pult[size_t(tag)]->ReloadGlyph();
    m_pult[7]->LoadGlyph((Settings.ViewFlags & vfVolume) ? QStringLiteral("PULTBTN7_1") : QStringLiteral("PULTBTN7"));
    m_systemMenu->setBanner(SystemMenuBanner());
    QPalette tips = QToolTip::palette();
    tips.setColor(QPalette::ToolTipBase, colorOf(Settings.HintColor));
    tips.setColor(QPalette::ToolTipText, Qt::black);
    QToolTip::setPalette(tips);
    for (TCaptionButton *b : m_captionButtons)
        b->Refresh();
    m_titleBar->reloadIcon();
    update();
}

void TVadrelMainForm::loadNavButtons()
{
    m_navLoading = true;
    for (int tag = 1; tag <= 8; ++tag)
        m_nav[size_t(tag)]->LoadGlyph(QStringLiteral("NAVBUTTON%1").arg(tag));
    // The lamp's template colour is read from the first button's picture.
    const QRgb lamp = PixelColor(m_nav[1]->Glyph(), 20, 15);
    for (int tag = 1; tag <= 8; ++tag) {
        QImage unlit = m_nav[size_t(tag)]->Glyph();
        QImage lit = unlit;
        RecolorNavLamp(unlit, lamp, rgbOfColor(Settings.InactiveButtonColor));
        RecolorNavLamp(lit, lamp, rgbOfColor(Settings.ActiveButtonColor));
        m_navUnlitGlyph[size_t(tag)] = unlit;
        m_navLitGlyph[size_t(tag)] = lit;
        m_navLit[size_t(tag)] = false;
        m_nav[size_t(tag)]->SetGlyphImage(unlit);
    }
    m_navLoading = false;
    for (int tag = 1; tag <= 8; ++tag)
        refreshNavLamp(tag);
}

void TVadrelMainForm::refreshNavLamp(int tag)
{
    TGlyphButton *b = m_nav[size_t(tag)];
    if (m_navLoading || !b || m_navUnlitGlyph[size_t(tag)].isNull())
        return;
    const bool transport = tag <= 3 && m_lamps > 0 && (m_lamps & (1 << (tag - 1)));
    const bool lit = transport || b->Pressed() || (tag == 8 && m_shiftHeld);
    if (lit == m_navLit[size_t(tag)])
        return;
    m_navLit[size_t(tag)] = lit;
    b->SetGlyphImage(lit ? m_navLitGlyph[size_t(tag)] : m_navUnlitGlyph[size_t(tag)]);
}

void TVadrelMainForm::recolorFaderPictures()
{
    for (TGlyphTrackBar *f : m_faders) {
        f->ReloadPictures();
        f->SetTransparent(false);
        QImage track = f->Track();
        ReplaceColor(track, PixelColor(track, 3, 3), rgbOfColor(Settings.DisplayBackgroundColor));
        ReplaceColor(track, PixelColor(track, 7, 8), rgbOfColor(Settings.ActiveElementColor));
        m_knobPicture = f->Thumb();
        f->SetPictures(track, f->Thumb());
    }
    paintLockMarks();
}
