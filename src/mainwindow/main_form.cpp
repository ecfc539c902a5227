// The main window: construction, what the engine shows through TMainWindowView, and the window's
// own events (close, activation, minimising, painting of the frame).
#include "mainwindow/main_form.h"

#include <QApplication>
#include <QCloseEvent>
#include <QGuiApplication>
#include <QPainter>
#include <QSystemTrayIcon>
#include <QTimer>
#include <qdrawutil.h>

#include "core/audio_cd.h"
#include "core/playback_engine.h"
#include "mainwindow/banner_menu.h"
#include "mainwindow/display_widgets.h"
#include "mainwindow/title_bar.h"
#include "mainwindow/title_fade.h"
#include "platform/notification_area.h"
#include "settings/settings_record.h"
#include "settings/textures.h"
#include "toolkit/apply_colors.h"
#include "toolkit/caption_button.h"
#include "toolkit/prim_form.h"
#include "toolkit/window_chain.h"

// Builds the window's parts and wires them together, then turns engine calls and Qt events into
// repaints, titles and hook calls. New display values go into m_pictures, which returns a mask of
// the pictures that changed, and repaintPictures updates just those views. Caption, minimised
// title and tray tip are stored apart, and refreshWindowTitle chooses between them. The engine
// pointer is null until attachEngine, so code that calls the engine tests it first. The view flags
// live in the shared Settings record, which construction, start and title choice read.
TVadrelMainForm::TVadrelMainForm(NotificationArea &notificationArea, MessageDialogs &messages, CDDBClient &cddb,
    CdDriveSource drives, QWidget *parent)
    : QWidget(parent, Qt::Window | Qt::FramelessWindowHint)
    , m_notificationArea(notificationArea)
    , m_messages(messages)
    , m_cddb(cddb)
    , m_drives(std::move(drives))
{
    setObjectName(QStringLiteral("VadrelMainForm"));
    // Qt no longer clears the background before painting, so paintEvent has to cover the whole
    // window itself.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setFocusPolicy(Qt::StrongFocus);
    m_caption = QStringLiteral("Vadrel Studio");
    m_applicationTitle = m_caption;
    setWindowTitle(m_caption);

    // Our title bar starts at the window's top edge: there is no frame above the caption buttons.
    TCaptionButton::Metrics().FrameHeight = 0;

    LoadTextureReporting(m_messages, TextureBitmap(), Settings.Texture.text(), Settings.ColorMapping);

    m_titleBar = new TMainTitleBar(this);
    m_titleBar->setCaption(m_caption);
    // close() passes through closeEvent, so the title bar's button asks closeRequested too.
    m_titleBar->onClose = [this] { close(); };
    m_titleBar->onDoubleClick = [this] { toggleViewFlag(vfMini); };
    m_titleBar->onContextMenu = [this](QPoint at) { popupSystemMenu(at); };
    m_titleBar->onIconClick = [this] { popupSystemMenu(mapToGlobal(kClientOrigin)); };

    m_client = new QWidget(this);
    m_client->setObjectName(QStringLiteral("ClientArea"));
    m_client->move(kClientOrigin);

    m_titleFade = new TTitleFade(this);
    // Both callbacks look up the title panel when they run, not when they are set. The panel
    // pointer is still null here, so no fade may start before the panels are built.
    m_titleFade->setColor = [this](TColor32 c) { m_cdTitlePanel->setTextColor(QColor::fromRgb(rgbOfColor(c))); };
    m_titleFade->setText = [this](const QString &text) { setPanelTextNow(TTitlePanel::DiscTitle, text); };

    buildPanels();
    buildButtons();
    buildFaders();
    buildCaptionButtons();
    buildMenus();

    m_trayIcon = new QSystemTrayIcon(this);
    m_trayClickTimer = new QTimer(this);
    m_trayClickTimer->setSingleShot(true);
    // The pop-up opens where the pointer is when the timer runs out, which need not be where the
    // click was.
    connect(m_trayClickTimer, &QTimer::timeout, this, [this] {
        if (hooks.showTrayPopup)
            hooks.showTrayPopup(QCursor::pos());
    });
    connect(m_trayIcon, &QSystemTrayIcon::activated, this,
        [this](QSystemTrayIcon::ActivationReason reason) { trayActivated(int(reason)); });
    connect(&m_notificationArea, &NotificationArea::availabilityChanged, this,
        [this](bool available) { notificationAreaChanged(available); });

    connect(qApp, &QGuiApplication::applicationStateChanged, this, [this](Qt::ApplicationState state) {
        const bool active = state == Qt::ApplicationActive;
        if (m_engine)
            m_engine->setApplicationActive(active);
        // Once another application is active, key releases go there. Without this a held Shift or
        // seek key would seem to stay down.
        if (!active) {
            setShiftHeld(false);
            releaseHeldKeys();
        }
    });

    // The chain outlives the window and these callbacks capture this, so the destructor has to
    // take them out again.
    TWindowChain &chain = WindowChain();
    chain.SetMainWindow(this);
    chain.UpdateMainColors = [this] { UpdateColors(); };
    chain.ForwardKey = [this](QKeyEvent *key) {
        if (key->type() == QEvent::KeyPress)
            handleKeyPress(key);
        else
            handleKeyRelease(key);
    };
    chain.RemoteCommand = [this](int code, int argument) {
        QPointer<TVadrelMainForm> self(this);
        // The command runs from the event loop after the caller has returned. With the window as
        // the timer's context, it is dropped if the window is destroyed first.
        QTimer::singleShot(0, this, [self, code, argument] {
            if (self)
                self->RemoteCommand(code, argument);
        });
    };
    chain.OpenCloseToolWindow = [this](int number) { ToggleToolWindow(number, false); };
    chain.ShowHelp = [this](int context) {
        if (hooks.showHelp)
            hooks.showHelp(context);
    };
    chain.ShowAbout = [this] {
        if (hooks.showAbout)
            hooks.showAbout();
    };

    UpdateColors();
    BuildDriveMenu();

    // The window stands where it stood in this view at the last exit (on a screen there is now).
    const bool compact = Settings.ViewFlags & (vfMini | vfBrief);
    // Mini and brief view share one remembered position; the full view has its own.
    const TIntPair pos = compact ? Settings.CompactWindowPos : Settings.FullWindowPos;
    move(pos.X, pos.Y);
    // This copy keeps the tray bit that the next lines may clear from Settings, so SetViewMode
    // still learns that tray mode was asked for and can refuse it and remember the wish.
    const uint8_t saved = Settings.ViewFlags;
    // A run that ended in tray mode on a desktop that has no tray now: the window never went to
    // the tray here, so there is nothing to come back from.
    if ((saved & vfTray) && !m_notificationArea.available())
        Settings.ViewFlags = saved & uint8_t(~vfTray);
    SetViewMode(saved, false);
}

// Takes back what would outlast the window: the override cursor, which belongs to the whole
// application, and the chain callbacks that point here.
TVadrelMainForm::~TVadrelMainForm()
{
    if (m_trayIcon)
        m_trayIcon->hide();
    // Each call lowers the depth by one, so a depth of 2 takes two calls and the second restores
    // the cursor.
    while (m_busyDepth > 0)
        TVadrelMainForm::setBusyCursor(false); // named: a destructor reaches no override
    TWindowChain &chain = WindowChain();
    // If another main window has registered since, its callbacks must stay.
    if (chain.MainWindow() == this) {
        chain.SetMainWindow(nullptr);
        chain.UpdateMainColors = {};
        chain.ForwardKey = {};
        chain.RemoteCommand = {};
        chain.OpenCloseToolWindow = {};
        chain.ShowHelp = {};
        chain.ShowAbout = {};
    }
}

void TVadrelMainForm::attachEngine(TPlaybackEngine *engine)
{
    // A null engine detaches: the pointer is cleared and what is on show stays as it is.
    m_engine = engine;
    if (!engine)
        return;
    // The state signal reports only later changes, so the engine is told the present state here.
    engine->setApplicationActive(QGuiApplication::applicationState() == Qt::ApplicationActive);
    // What the engine holds now becomes visible.
    redrawDisplay(engine->Display, engine->BlinkActive, engine->SeekInProgress);
    setPanelTextNow(TTitlePanel::DiscTitle, engine->panelText(TTitlePanel::DiscTitle));
    setPanelTextNow(TTitlePanel::TrackTitle, engine->panelText(TTitlePanel::TrackTitle));
    // In mini view the window keeps the caption it has.
    if (!engine->FullCaption.isEmpty() && !(Settings.ViewFlags & vfMini))
        setCaption(engine->FullCaption);
    if (!m_pendingStatus.isEmpty()) {
        engine->ShowStatus(m_pendingStatus);
        m_pendingStatus.clear();
    }
}

void TVadrelMainForm::ShowAtStart()
{
    if (Settings.ViewFlags & vfTray) {
        // Hidden in the tray: not minimised, so leaving the tray shows the window itself.
        Settings.Minimized = false;
        return;
    }
    if (!Settings.Minimized) {
        show();
        return;
    }
    showMinimized();
    if (m_engine)
        m_engine->setMinimized(true);
}

// Tray mode is tested before minimising, so a hidden window takes the tray tip. With an empty tip
// it keeps the caption, even if it is also minimised.
void TVadrelMainForm::refreshWindowTitle()
{
    QString title = m_caption;
    if (Settings.ViewFlags & vfTray) {
        if (!m_trayTip.isEmpty())
            title = m_trayTip;
    } else if (isMinimized()) {
        title = m_applicationTitle;
    }
    if (windowTitle() != title)
        setWindowTitle(title);
}

// ---- What the engine shows -----------------------------------------------------------------

void TVadrelMainForm::showPanelText(TTitlePanel panel, const QString &text, bool fade)
{
    if (panel == TTitlePanel::DiscTitle) {
        if (fade) {
            startTitleFade(text);
            return;
        }
        // A fade still running would overwrite the new text with its own at a later step.
        m_titleFade->cancel();
    }
    setPanelTextNow(panel, text);
}

void TVadrelMainForm::setCaption(const QString &caption)
{
    m_caption = caption;
    m_titleBar->setCaption(caption);
    refreshWindowTitle();
}

void TVadrelMainForm::setApplicationTitle(const QString &title)
{
    m_applicationTitle = title;
    refreshWindowTitle();
}

void TVadrelMainForm::redrawDisplay(const TDisplayValues &values, bool blinkActive, bool seekInProgress)
{
    const int changed = m_pictures.RedrawDisplay(values, blinkActive, seekInProgress);
    // During a seek the views are painted at once with repaint(), because update() waits for the
    // event loop and may merge several steps into one. The information view is left out here;
    // setGauge paints it during a seek.
    if (seekInProgress) {
        if (changed & TDisplayPictures::pDigital)
            m_digitalView->repaint();
        if (changed & TDisplayPictures::pMini)
            m_miniView->repaint();
        return;
    }
    repaintPictures(changed);
}

void TVadrelMainForm::updateClock()
{
    repaintPictures(m_pictures.UpdateClock(currentTime ? currentTime() : QTime::currentTime()));
}

void TVadrelMainForm::setTransportLamps(int lamps)
{
    // m_lamps starts at -1, so a first call with 0 still refreshes the buttons.
    if (lamps == m_lamps)
        return;
    m_lamps = lamps;
    // Tags 1 to 3 are the stop, play and pause buttons.
    for (int tag = 1; tag <= 3; ++tag)
        refreshNavLamp(tag);
}

void TVadrelMainForm::updateModeLamps()
{
    repaintPictures(m_pictures.UpdateModeLamps(
        Settings.ShuffleMode, Settings.PlaylistMode, Settings.RepeatMode, Settings.IntroscanMode));
}

void TVadrelMainForm::setGauge(double fraction, bool noDisc)
{
    const int changed = m_pictures.SetGauge(fraction, noDisc);
    // The gauge follows a seek without delay, like the digits in redrawDisplay.
    if (changed && m_engine && m_engine->SeekInProgress)
        m_infoView->repaint();
    else
        repaintPictures(changed);
}

void TVadrelMainForm::setTimeModeMarks(int mode)
{
    repaintPictures(m_pictures.SetTimeModeMarks(mode));
}

void TVadrelMainForm::setTrayTip(const QString &text)
{
    m_trayTip = text;
    m_trayIcon->setToolTip(text);
    refreshWindowTitle();
}

// The order of the tests decides the result: a disc without audio is unplayable whether or not it
// has data, so the hybrid case is reached only with both. An empty drive keeps the inactive
// colour.
void TVadrelMainForm::updateDriveStatus()
{
    const QString letter = QString(QChar::fromLatin1(Settings.DriveLetter));
    QString hint;
    TColor32 color = Settings.InactiveElementColor;
    if (!CD || !CD->Described) {
        if (CD)
            CD->Clear();
        hint = QStringLiteral("CD drive %1: empty");
    } else if (!CD->HasAudio) {
        hint = QStringLiteral("CD drive %1: unplayable CD");
        color = Settings.UnplayableCDIconColor;
    } else if (CD->HasData) {
        hint = QStringLiteral("CD drive %1: hybrid CD");
        color = Settings.HybridCDIconColor;
    } else {
        hint = QStringLiteral("CD drive %1: pure audio CD");
        color = Settings.AudioCDIconColor;
    }
    m_cdImg->setToolTip(hint.arg(letter));
    repaintPictures(m_pictures.SetDriveIconColor(rgbOfColor(color)));
}

// Calls nest: after two starts and one end the depth is 1 and the wait cursor stays. Only the step
// from 0 to 1 sets it and only the step back to 0 restores it, and an end without a start is
// ignored.
void TVadrelMainForm::setBusyCursor(bool busy)
{
    if (busy) {
        if (m_busyDepth++ == 0)
            QApplication::setOverrideCursor(Qt::WaitCursor);
    } else if (m_busyDepth > 0) {
        if (--m_busyDepth == 0)
            QApplication::restoreOverrideCursor();
    }
}

void TVadrelMainForm::showDiscProperties(bool playlistPage)
{
    // Hooks are optional, so each one is tested before it is called.
    if (hooks.showDiscProperties)
        hooks.showDiscProperties(playlistPage);
}

void TVadrelMainForm::enterTrayMode()
{
    // The layout bits stay set beside the tray bit, so the view in use is not lost.
    SetViewMode(Settings.ViewFlags | vfTray, true);
}

void TVadrelMainForm::minimizeApplication()
{
    // The engine hears of this through the window state change in changeEvent, not from here.
    showMinimized();
}

void TVadrelMainForm::discReloaded()
{
    if (hooks.discReloaded)
        hooks.discReloaded();
}

void TVadrelMainForm::discGone()
{
    if (hooks.discGone)
        hooks.discGone();
}

void TVadrelMainForm::positionShown(uint32_t position)
{
    if (hooks.positionShown)
        hooks.positionShown(position);
}

void TVadrelMainForm::trackNameShown()
{
    if (hooks.trackNameShown)
        hooks.trackNameShown();
}

// ---- Window events -------------------------------------------------------------------------

void TVadrelMainForm::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    if (HasTexture())
        TileTexture(p, 0, 0, width(), height());
    else
        p.fillRect(rect(), palette().window());
    // A raised frame around the whole window.
    qDrawWinPanel(&p, rect(), palette(), false, nullptr);
}

void TVadrelMainForm::closeEvent(QCloseEvent *event)
{
    // Without a closeRequested function the window closes unasked. A refusal returns before
    // closing is emitted, so listeners hear the signal only for a close that goes ahead.
    if (closeRequested && !closeRequested()) {
        event->ignore();
        return;
    }
    Q_EMIT closing();
    event->accept();
}

void TVadrelMainForm::changeEvent(QEvent *event)
{
    switch (event->type()) {
    case QEvent::ActivationChange:
        m_titleBar->setActive(isActiveWindow());
        // Activation can pass to another window of this program while the application stays
        // active, so the application state handler alone would miss this.
        if (!isActiveWindow())
            setShiftHeld(false);
        break;
    case QEvent::WindowStateChange:
        // This also catches minimising and restoring done by the desktop rather than by the
        // program.
        if (m_engine)
            m_engine->setMinimized(isMinimized());
        refreshWindowTitle();
        break;
    case QEvent::ThemeChange:
        // The system's colours changed: the texture's tint follows them, every window recolours.
        LoadTextureReporting(m_messages, TextureBitmap(), Settings.Texture.text(), Settings.ColorMapping);
        ApplyColors();
        break;
    default:
        break;
    }
    QWidget::changeEvent(event);
}

bool TVadrelMainForm::event(QEvent *event)
{
    // The window sees keys before its controls: Tab and the arrows are not focus moves here.
    if (event->type() == QEvent::KeyPress) {
        auto *key = static_cast<QKeyEvent *>(event);
        // A press handled here stops here. Any other goes on to QWidget::event, which does the Tab
        // handling and calls keyPressEvent.
        if (handleKeyPress(key))
            return true;
    }
    return QWidget::event(event);
}
