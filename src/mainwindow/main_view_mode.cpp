// SetViewMode: the full, brief and mini views, tray mode, the volume faders and always on top.
#include "mainwindow/main_form.h"

#include <QMenu>
#include <QSystemTrayIcon>

#include "core/audio_cd.h"
#include "core/cd_operations.h"
#include "core/playback_engine.h"
#include "core/playback_state.h"
#include "mainwindow/banner_menu.h"
#include "mainwindow/title_bar.h"
#include "platform/notification_area.h"
#include "settings/settings_record.h"
#include "toolkit/glyph_button.h"
#include "toolkit/prim_form.h"
#include "toolkit/window_chain.h"
#include "toolkit/window_effects.h"
#include "toolkit/window_geometry.h"

namespace {

QString onOff(bool on)
{
    return on ? QStringLiteral("ON") : QStringLiteral("OFF");
}

void setToolWindowsVisible(bool visible)
{
    for (TPrimForm *w : WindowChain().ToolWindows()) {
        if (visible)
            w->setAttribute(Qt::WA_ShowWithoutActivating);
        w->setVisible(visible);
    }
}

uint32_t devicePosition()
{
    uint32_t p = 0;
    if (!CDDevice || !CDDevice->position(p))
        p = 0;
    return p;
}

} // namespace

void TVadrelMainForm::SetViewMode(uint8_t flags, bool announce)
{
    // Without a notification area the player would vanish with no way back: it stays in its window.
    const bool trayRefused = (flags & vfTray) && !m_notificationArea.available();
    if (trayRefused)
        flags &= uint8_t(~vfTray);
    m_trayWanted = trayRefused;
    applyViewMode(flags, announce);
    if (trayRefused) {
        if (m_engine)
            showStatus(NoNotificationAreaText());
        else
            m_pendingStatus = NoNotificationAreaText();
    }
    refreshWindowTitle();
    watchNotificationArea();
}

void TVadrelMainForm::applyViewMode(uint8_t flags, bool announce)
{
    const uint8_t old = Settings.ViewFlags;
    const bool fadersChanged = (old ^ flags) & vfVolume;
    // 1. No half-drawn layouts while the faders come or go.
    if (fadersChanged)
        setUpdatesEnabled(false);

    // 2. The old view's place is kept for it.
    const TIntPair here { x(), y() };
    if (old & (vfMini | vfBrief))
        Settings.CompactWindowPos = here;
    else
        Settings.FullWindowPos = here;
    Settings.ViewFlags = flags;
    const TMainView view = mainViewOf(flags);
    const bool compact = view != TMainView::Full;

    // 3. Tray mode: only the tray icon remains.
    if (flags & vfTray) {
        showTrayIcon(true);
        if (hooks.setSecondaryWindowsVisible)
            hooks.setSecondaryWindowsVisible(false);
        setToolWindowsVisible(false);
        SlideWindow(this, false, 20, 5, old);
        hide();
        if (m_engine)
            m_engine->UpdateTrayTip(devicePosition());
        prepareSystemMenu();
        if (fadersChanged)
            setUpdatesEnabled(true);
        return;
    }

    // 4. Leaving tray mode.
    if (old & vfTray) {
        showTrayIcon(false);
        const TIntPair pos = compact ? Settings.CompactWindowPos : Settings.FullWindowPos;
        move(KeepOnScreen(QRect(QPoint(pos.X, pos.Y), size())));
        // Back from the tray the window itself shows, not a taskbar entry.
        setWindowState(windowState() & ~Qt::WindowMinimized);
        SlideWindow(this, true, 20, 5, flags);
        show();
        if (hooks.setSecondaryWindowsVisible)
            hooks.setSecondaryWindowsVisible(true);
        setToolWindowsVisible(view == TMainView::Full);
    }

    // 5. The new rectangle.
    TIntPair topLeft = compact ? Settings.CompactWindowPos : Settings.FullWindowPos;
    if (view == TMainView::Full && fadersChanged)
        topLeft.X += (flags & vfVolume) ? -32 : 32;
    // 6. (The caption animation between compact and full views has no counterpart here.)

    // 7, 8. The parts of the view, the window's size and place; the place stays on a screen even
    // where the faders push it over the screen's edge or the saved place is on no screen now.
    const QSize newSize = mainWindowSize(flags);
    setFixedSize(newSize);
    move(KeepOnScreen(QRect(QPoint(topLeft.X, topLeft.Y), newSize)));

    // 9. Always on top.
    const bool onTop = flags & vfOnTop;
    if (bool(windowFlags() & Qt::WindowStaysOnTopHint) != onTop) {
        const bool visible = isVisible();
        setWindowFlag(Qt::WindowStaysOnTopHint, onTop);
        if (visible)
            show();
    }

    // 10, 11. Layout, title bar, caption and service button glyphs.
    placeElements();
    placeCaptionGlyphs();
    m_pult[7]->LoadGlyph((flags & vfVolume) ? QStringLiteral("PULTBTN7_1") : QStringLiteral("PULTBTN7"));
    prepareSystemMenu();

    // 12. Tool windows only in the full view.
    setToolWindowsVisible(view == TMainView::Full && isVisible());

    if (view == TMainView::Mini) {
        // 13. The caption names the artist and the track.
        const bool known = CD && CD->Described && CurrentTrack >= 1 && CurrentTrack <= CD->TrackCount();
        setCaption(known ? CD->Artist + QStringLiteral(" - ") + CD->Tracks(CurrentTrack - 1).Name
                         : QStringLiteral("Vadrel Studio"));
    } else {
        // 14. Faders follow the CD line; the full caption returns.
        readCDVolume();
        if (m_engine && !m_engine->FullCaption.isEmpty())
            setCaption(m_engine->FullCaption);

        // 15. What changed.
        if (announce) {
            if ((old ^ flags) & vfOnTop)
                showStatus(QStringLiteral("Always On Top is ") + onOff(onTop));
            if (fadersChanged)
                showStatus(QStringLiteral("Volume Faders are ") + onOff(flags & vfVolume));
            if ((old ^ flags) & (vfMini | vfBrief | vfTray))
                showStatus(
                    view == TMainView::Brief ? QStringLiteral("Brief view mode") : QStringLiteral("Full view mode"));
        }
    }

    // 16.
    if (fadersChanged)
        setUpdatesEnabled(true);
    update();
}
