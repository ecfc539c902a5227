// The player's main window: a frameless window that draws its own title bar and imitates the front
// of a hardware player (digital display, information panel, title panels, navigation and service
// buttons, volume faders) in the full, brief and mini views and in tray mode. It shows what the
// playback engine tells it through TMainWindowView and hands every command to the engine.
#pragma once

#include <QHash>
#include <QImage>
#include <QKeySequence>
#include <QPointer>
#include <QString>
#include <QTime>
#include <QWidget>
#include <array>
#include <functional>
#include <memory>

#include "core/main_window_view.h"
#include "mainwindow/display_pictures.h"
#include "mainwindow/main_layout.h"
#include "mainwindow/main_window_hooks.h"
#include "platform/cd_drives.h"

class CDDBClient;
class MessageDialogs;
class NotificationArea;
class QAction;
class QActionGroup;
class QMenu;
class QSystemTrayIcon;
class QTimer;
class TBannerMenu;
class TBevelPanel;
class TCaptionButton;
class TClickArea;
class TGlyphButton;
class TGlyphTrackBar;
class TMainTitleBar;
class TPictureView;
class TPlaybackEngine;
class TPrimForm;
class TTitleFade;
class TTitlePanelView;
enum class TSeekDirection;

class TVadrelMainForm : public QWidget, public TMainWindowView
{
    Q_OBJECT
public:
    // The notification area decides whether tray mode is possible; it outlives the window.
    // The window shows the program's messages through `messages`, runs its CDDB commands through
    // `cddb` and lists the drives of `drives` in its drive menu.
    TVadrelMainForm(NotificationArea &notificationArea, MessageDialogs &messages, CDDBClient &cddb,
        CdDriveSource drives, QWidget *parent = nullptr);
    ~TVadrelMainForm() override;

    // The engine that runs the player; the window only draws and forwards commands. Until one is
    // attached the commands do nothing. The engine is made with this window as its view.
    void attachEngine(TPlaybackEngine *engine);

    // Windows and services that live elsewhere.
    TMainWindowHooks hooks;
    // Asked before the window closes; returning false keeps it open.
    std::function<bool()> closeRequested;
    // The local time the clock shows (tests fix it).
    std::function<QTime()> currentTime = [] { return QTime::currentTime(); };

    // Applies view flags (layout, tray mode, always on top) and announces the change. Without a
    // notification area tray mode is refused: the window stays and says why.
    void SetViewMode(uint8_t flags, bool announce);
    // The window as the last run left it: hidden in tray mode (only the tray icon shows),
    // otherwise shown, minimised when Minimized is set.
    void ShowAtStart();
    // Tray mode was asked for but the notification area was missing; the window goes to the tray
    // when the area comes (back), unless the view is changed first.
    bool TrayModeWanted() const { return m_trayWanted; }
    // The status message when tray mode is refused or the notification area goes away.
    static QString NoNotificationAreaText();
    // Colour application: every picture reloaded and recoloured, every element redrawn.
    void UpdateColors();
    // The commands of a later launch, by RemoteCommandCode (main_commands.h).
    void RemoteCommand(int code, int argument);
    // Opens or closes tool window 1..4.
    void ToggleToolWindow(int kind, bool visible);
    // Rebuilds the drive menu from the program's CD drive table.
    void BuildDriveMenu();
    // The mixer's CD line changed its volume: the faders follow, where they are shown (full view,
    // not in the tray, faders on).
    void CDVolumeChanged();

    // Commands by navigation button tag, a NavigationCommand (the transport of the tray pop-up uses
    // them too).
    void NavigateCommand(int tag);

    // TMainWindowView.
    void showPanelText(TTitlePanel panel, const QString &text, bool fade) override;
    void setCaption(const QString &caption) override;
    void setApplicationTitle(const QString &title) override;
    void redrawDisplay(const TDisplayValues &values, bool blinkActive, bool seekInProgress) override;
    void updateClock() override;
    void setTransportLamps(int lamps) override;
    void updateModeLamps() override;
    void setGauge(double fraction, bool noDisc) override;
    void setTimeModeMarks(int mode) override;
    void setTrayTip(const QString &text) override;
    void updateDriveStatus() override;
    void checkDriveMenuItem(char letter) override;
    void setBusyCursor(bool busy) override;
    void showDiscProperties(bool playlistPage) override;
    void enterTrayMode() override;
    void minimizeApplication() override;
    void discReloaded() override;
    void discGone() override;
    void positionShown(uint32_t position) override;
    void trackNameShown() override;

    // Fills a tracks menu: one radio item per track of a reachable disc with audio; choosing one
    // plays that track.
    void FillTracksMenu(QMenu *menu);

Q_SIGNALS:
    void closing();

protected:
    void paintEvent(QPaintEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void changeEvent(QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void keyReleaseEvent(QKeyEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    bool event(QEvent *event) override;

private:
    friend class TMainTitleBar;

    // Building (main_form_build.cpp).
    void buildPanels();
    void buildButtons();
    void buildFaders();
    void buildCaptionButtons();
    void placeElements();
    // Menus (main_menus.cpp).
    void buildMenus();
    void buildSystemMenu();
    void buildTimeMenu();
    void buildCDDBMenu();
    void buildVolumeMenu();
    void prepareSystemMenu();
    void prepareCDDBMenu();
    void prepareTimeMenu();
    void prepareVolumeMenu();
    void popupSystemMenu(QPoint globalPos);
    void systemMenuCommand(int tag);
    // The menu item of a system-menu tag (the items carry their tag).
    QAction *systemMenuItem(int tag) const;
    QAction *addItem(
        QMenu *menu, const QString &text, int tag, const QKeySequence &shortcut, std::function<void()> run);
    // Commands (main_commands.cpp).
    bool discReachable() const;
    void seekFivePercent(bool forward);
    void serviceCommand(int tag);
    void toggleViewFlag(uint8_t flag);
    // SetViewMode's work once tray mode is known to be possible or refused (main_view_mode.cpp).
    void applyViewMode(uint8_t flags, bool announce);
    void setView(uint8_t setBits, uint8_t clearBits);
    void leaveTrayMode();
    void toggleCDMute();
    void cddbCommand(int tag);
    void gaugeClicked(QPoint pos, Qt::MouseButton button);
    void speakerClicked(int channel);
    void modeLampClicked(int tag);
    void timePanelClicked(Qt::MouseButton button, QPoint globalPos);
    void showStatus(const QString &text);
    // Keys (main_keys.cpp).
    bool handleKeyPress(QKeyEvent *event);
    bool handleKeyRelease(QKeyEvent *event);
    bool matchSystemShortcut(const QKeySequence &key);
    void rememberKeyDown(const QKeyEvent *event);
    struct TKeyDown
    {
        QKeySequence shortcut;
        Qt::KeyboardModifiers modifiers;
    };
    TKeyDown takeKeyDown(const QKeyEvent *event);
    void volumeStep(bool up);
    void setShiftHeld(bool held);
    void releaseHeldKeys();
    // Faders (main_faders.cpp).
    void faderChanged(TGlyphTrackBar *fader, int delta);
    void applyFaderChange(int movedTag, int delta);
    void setLockChannels(bool on);
    void paintLockMarks();
    void synchronizeChannels();
    void readCDVolume();
    // Drawing and colours (main_display.cpp).
    void repaintPictures(int changed);
    void refreshNavLamp(int tag);
    void loadNavButtons();
    void recolorFaderPictures();
    void setPanelTextNow(TTitlePanel panel, const QString &text);
    void placeCaptionGlyphs();
    void startTitleFade(const QString &text);
    // Tray (main_tray.cpp).
    void showTrayIcon(bool shown);
    void trayActivated(int reason);
    void notificationAreaChanged(bool available);
    void watchNotificationArea();
    // The platform's window title (taskbar, window list, task switcher): the caption, the
    // minimised title while minimised, the tray tip while hidden in the tray.
    void refreshWindowTitle();

    TPlaybackEngine *m_engine = nullptr;
    NotificationArea &m_notificationArea;
    MessageDialogs &m_messages;
    CDDBClient &m_cddb;
    CdDriveSource m_drives;
    TDisplayPictures m_pictures;
    TMainLayout m_layout;

    QWidget *m_client = nullptr;
    TMainTitleBar *m_titleBar = nullptr;
    TBevelPanel *m_digitalPanel = nullptr;
    TPictureView *m_digitalView = nullptr;
    TTitlePanelView *m_cdTitlePanel = nullptr;
    TTitlePanelView *m_trackNamePanel = nullptr;
    TBevelPanel *m_infoPanel = nullptr;
    TPictureView *m_infoView = nullptr;
    TBevelPanel *m_navigatePanel = nullptr;
    TBevelPanel *m_pultPanel = nullptr;
    TBevelPanel *m_minidigiPanel = nullptr;
    TPictureView *m_miniView = nullptr;
    TClickArea *m_pbTime = nullptr;
    TClickArea *m_pbTime2 = nullptr;
    TClickArea *m_pbSysTime = nullptr;
    TClickArea *m_cdImg = nullptr;
    TClickArea *m_pbGauge = nullptr;
    std::array<TClickArea *, 2> m_speakers {};
    std::array<TClickArea *, 4> m_lampAreas {};
    std::array<TClickArea *, 4> m_miniLampAreas {};
    std::array<TGlyphButton *, 9> m_nav {};
    std::array<TGlyphButton *, 9> m_pult {};
    std::array<bool, 9> m_navLit {};
    std::array<QImage, 9> m_navUnlitGlyph {};
    std::array<QImage, 9> m_navLitGlyph {};
    bool m_navLoading = false;
    std::array<bool, 2> m_channelMuted {};
    std::array<TCaptionButton *, 4> m_captionButtons {};
    std::array<TGlyphTrackBar *, 2> m_faders {};
    QImage m_knobPicture;

    TBannerMenu *m_systemMenu = nullptr;
    QMenu *m_viewMenu = nullptr;
    QMenu *m_playbackMenu = nullptr;
    QMenu *m_tracksMenu = nullptr;
    QMenu *m_driveMenu = nullptr;
    // The radio groups of the two menus that are filled anew, made once with their menus: clear()
    // deletes a menu's items but not the group they were in.
    QActionGroup *m_tracksGroup = nullptr;
    QActionGroup *m_driveGroup = nullptr;
    QMenu *m_timeMenu = nullptr;
    QMenu *m_servicesMenu = nullptr;
    QMenu *m_cddbMenu = nullptr;
    QMenu *m_volumeMenu = nullptr;
    QAction *m_tracksMenuItem = nullptr;

    QSystemTrayIcon *m_trayIcon = nullptr;
    QTimer *m_trayClickTimer = nullptr;
    TTitleFade *m_titleFade = nullptr;

    QString m_caption;
    QString m_applicationTitle;
    QString m_trayTip;
    // A status shown once the engine is attached (what the window had to say while it was built).
    QString m_pendingStatus;
    bool m_trayWanted = false;
    int m_lamps = -1;
    int m_busyDepth = 0;
    bool m_shiftHeld = false;
    // Letter keys whose button shows pressed, and the seek key held.
    int m_heldKey = 0;
    int m_seekKey = 0;
    // Every key held down with the shortcut it made with the modifiers held as it went down: a
    // tool or a fast typist lets go of Ctrl before the letter, and the key up must still run Ctrl+U.
    QHash<qint64, TKeyDown> m_keysDown;
    bool m_seekByButton = false;
    int m_suspendedPaint = 0;
};
