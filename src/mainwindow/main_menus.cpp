// The main window's menus: the system menu with its banner and submenus, and the time display,
// tracks, drive, CDDB and volume menus. Items carry their tag; opening a menu brings its checks
// and enabled states up to date.
#include "mainwindow/main_form.h"

#include <QActionGroup>
#include <QCursor>
#include <QMenu>

#include "cddb/cddb_client.h"
#include "cddb/cddb_transaction.h"
#include "core/audio_cd.h"
#include "core/cd_operations.h"
#include "core/playback_engine.h"
#include "core/playback_state.h"
#include "mainwindow/banner_menu.h"
#include "mainwindow/main_commands.h"
#include "mainwindow/title_bar.h"
#include "platform/cd_drives.h"
#include "settings/settings_record.h"
#include "toolkit/prim_form.h"
#include "toolkit/window_chain.h"
#include "toolkit/window_drag.h"

namespace {

// Builds the window's menus and keeps their checks, visibility and enabled states in step with
// Settings, the disc and the open windows. Items get an integer tag at build and are found again
// by it, so the numbers used in both places must agree. A chosen item runs a method of the form,
// the playback engine or a hook. The time, CDDB, tracks and drive menus must exist before the
// system menu, which takes them in as submenus. Track entries are made anew at each opening, drive
// entries in BuildDriveMenu.
const char *const kTimeModeItems[6] = { "Track Elapsed Time", "Track Remaining Time", "Track Total Time",
    "Disc Elapsed Time", "Disc Remaining Time", "Disc Total Time" };

// Searches the menu's own actions but not its submenus, and returns null when no item has the tag.
// Callers here use the result unchecked, so a tag they ask for must have been added at build. The
// isValid test matters because an item without data would convert to 0 and pass for tag 0.
QAction *findTag(QMenu *menu, int tag)
{
    for (QAction *a : menu->actions())
        if (!a->isSeparator() && a->data().isValid() && a->data().toInt() == tag)
            return a;
    return nullptr;
}

// A tool window counts as open as soon as the window chain lists it; whether it is visible is not
// asked.
bool toolWindowOpen(int number)
{
    for (TPrimForm *w : WindowChain().ToolWindows())
        if (w->Number() == number)
            return true;
    return false;
}

} // namespace

// The common way to make an item with a tag. An empty shortcut leaves the item without a key, and
// an empty run leaves it without a command, since calling an empty std::function would throw.
QAction *TVadrelMainForm::addItem(
    QMenu *menu, const QString &text, int tag, const QKeySequence &shortcut, std::function<void()> run)
{
    QAction *a = menu->addAction(text);
    a->setData(tag);
    if (!shortcut.isEmpty()) {
        a->setShortcut(shortcut);
        // Shortcuts are matched by the window on key up, never by the toolkit behind its back.
        a->setShortcutContext(Qt::WidgetShortcut);
    }
    // The form is the connection's context object, so the command can no longer run once the form
    // is destroyed.
    if (run)
        connect(a, &QAction::triggered, this, [run = std::move(run)] { run(); });
    return a;
}

// Reaches only the top level of the system menu. The drive and time submenus are added there
// without a tag, so they can't be found this way.
QAction *TVadrelMainForm::systemMenuItem(int tag) const
{
    return findTag(m_systemMenu, tag);
}

// buildSystemMenu comes last: it inserts the menus made above it and ends by refreshing them,
// which would use unset pointers in any other order.
void TVadrelMainForm::buildMenus()
{
    buildTimeMenu();
    buildCDDBMenu();
    buildVolumeMenu();
    m_tracksMenu = new QMenu(QStringLiteral("Trac&ks"), this);
    m_tracksMenu->setObjectName(QStringLiteral("TracksPM"));
    m_tracksGroup = new QActionGroup(m_tracksMenu);
    // The entries depend on the disc, so they are filled in just before the menu shows.
    connect(m_tracksMenu, &QMenu::aboutToShow, this, [this] { FillTracksMenu(m_tracksMenu); });
    m_driveMenu = new QMenu(QStringLiteral("CD &Drive"), this);
    m_driveMenu->setObjectName(QStringLiteral("DrivePM"));
    // QMenu shows no tooltips by default; without this the drive path set in BuildDriveMenu would
    // stay unseen.
    m_driveMenu->setToolTipsVisible(true);
    m_driveGroup = new QActionGroup(m_driveMenu);
    // Only the check mark is refreshed on opening; the list of drives stays as BuildDriveMenu left
    // it.
    connect(m_driveMenu, &QMenu::aboutToShow, this, [this] { checkDriveMenuItem(Settings.DriveLetter); });
    buildSystemMenu();
}

// Creates the system menu with its view, playback and services submenus. The hooks are tested when
// an item is chosen, not here, so they may be filled in after the menus are built.
void TVadrelMainForm::buildSystemMenu()
{
    using K = QKeySequence;
    m_systemMenu = new TBannerMenu(this);
    m_systemMenu->setObjectName(QStringLiteral("SystemPM"));
    TBannerMenu *m = m_systemMenu;
    connect(m, &QMenu::aboutToShow, this, &TVadrelMainForm::prepareSystemMenu);

    addItem(m, QStringLiteral("&Restore"), 0, {}, [this] { leaveTrayMode(); });
    addItem(m, QStringLiteral("Quick &Navigator..."), 1, {}, [this] {
        if (hooks.showTrayPopup)
            hooks.showTrayPopup(QCursor::pos());
    });
    addItem(m, QStringLiteral("&Move"), 2, {}, [this] { m_titleBar->windowDrag().Follow(QCursor::pos()); });
    addItem(
        m, QStringLiteral("Mi&nimize to Taskbar"), 3, K(QStringLiteral("Ctrl+4")), [this] { minimizeApplication(); });
    addItem(m, QStringLiteral("Minimize to &Tray"), 4, K(QStringLiteral("Ctrl+5")), [this] { enterTrayMode(); });

    m_viewMenu = new QMenu(QStringLiteral("&View Mode"), this);
    auto *views = new QActionGroup(m_viewMenu);
    const std::pair<const char *, TMainView> viewItems[3]
        = { { "&Full", TMainView::Full }, { "&Brief", TMainView::Brief }, { "&Mini", TMainView::Mini } };
    for (int i = 0; i < 3; ++i) {
        const TMainView view = viewItems[i].second;
        // The loop index gives both tag and key: Full is tag 0 with Ctrl+1, Mini is tag 2 with
        // Ctrl+3. The command reads Settings.ViewFlags when it runs, so it starts from the flags
        // of that moment.
        QAction *a = addItem(m_viewMenu, QLatin1String(viewItems[i].first), i, K(QStringLiteral("Ctrl+%1").arg(i + 1)),
            [this, view] { SetViewMode(flagsForView(Settings.ViewFlags, view), true); });
        a->setCheckable(true);
        views->addAction(a);
    }
    m_viewMenu->addSeparator();
    // Kept out of the views group, which is exclusive: the faders can be checked together with a
    // view.
    QAction *fadersItem = addItem(m_viewMenu, QStringLiteral("Volume &Faders"), 3, K(QStringLiteral("Ctrl+F")),
        [this] { toggleViewFlag(vfVolume); });
    fadersItem->setCheckable(true);
    connect(m_viewMenu, &QMenu::aboutToShow, this, [this] {
        const TMainView view = mainViewOf(Settings.ViewFlags);
        // Compares the view's enumerator value with the tag, so Full, Brief and Mini must keep the
        // values 0, 1 and 2. setChecked does not emit triggered, so refreshing the checks runs no
        // command.
        for (int i = 0; i < 3; ++i)
            findTag(m_viewMenu, i)->setChecked(int(view) == i);
        QAction *faders = findTag(m_viewMenu, 3);
        faders->setChecked(Settings.ViewFlags & vfVolume);
        faders->setEnabled(view != TMainView::Mini);
    });
    QAction *viewItem = m->addMenu(m_viewMenu);
    viewItem->setData(5);

    QAction *onTop = addItem(
        m, QStringLiteral("&Always On Top"), 6, K(QStringLiteral("Ctrl+A")), [this] { toggleViewFlag(vfOnTop); });
    onTop->setCheckable(true);
    m->addSeparator();

    m_playbackMenu = new QMenu(QStringLiteral("&Playback"), this);
    struct PlaybackItem
    {
        const char *text;
        const char *key;
        std::function<void()> run;
    };
    // A row's position becomes its tag. Inserting or moving a row shifts the tags used for the
    // separators, the checkable items and the refresh below.
    const PlaybackItem playback[] = {
        { "&Stop", "S", [this] { NavigateCommand(NavigationStop); } },
        { "&Play", "P", [this] { NavigateCommand(NavigationPlay); } },
        { "Pa&use", "U", [this] { NavigateCommand(NavigationPause); } },
        { "&Next Track", "N", [this] { NavigateCommand(NavigationNext); } },
        { "Pre&vious Track", "V", [this] { NavigateCommand(NavigationPrevious); } },
        { "E&ject/Close", "J", [this] { NavigateCommand(NavigationEjectClose); } },
        { "Forward 5%", "Right", [this] { seekFivePercent(true); } },
        { "Backward 5%", "Left", [this] { seekFivePercent(false); } },
        { "&Shuffle", "Ctrl+Shift+1", [this] { modeLampClicked(ModeLampShuffle); } },
        { "&Playlist", "Ctrl+Shift+2", [this] { modeLampClicked(ModeLampPlaylist); } },
        { "&Repeat", "Ctrl+Shift+3", [this] { modeLampClicked(ModeLampRepeat); } },
        { "&Introscan", "Ctrl+Shift+4", [this] { modeLampClicked(ModeLampIntroscan); } },
    };
    int tag = 0;
    for (const PlaybackItem &item : playback) {
        // Separators go in before "Forward 5%" (tag 6) and before "&Shuffle" (tag 8).
        if (tag == 6 || tag == 8)
            m_playbackMenu->addSeparator();
        QAction *a = addItem(m_playbackMenu, QLatin1String(item.text), tag, K(QLatin1String(item.key)), item.run);
        // Tags 8 to 11 are the four mode switches; the rows before them are plain commands without
        // a state.
        a->setCheckable(tag >= 8);
        ++tag;
    }
    // A click flips a checkable item's mark by itself, whatever the command did. Reading Settings
    // at each opening puts the mark back in line with the real mode.
    connect(m_playbackMenu, &QMenu::aboutToShow, this, [this] {
        findTag(m_playbackMenu, 8)->setChecked(Settings.ShuffleMode);
        findTag(m_playbackMenu, 9)->setChecked(Settings.PlaylistMode);
        // Repeat has more than an on and an off value: 1 and 2 both show as checked, anything else
        // as unchecked.
        findTag(m_playbackMenu, 10)->setChecked(Settings.RepeatMode == 1 || Settings.RepeatMode == 2);
        findTag(m_playbackMenu, 11)->setChecked(Settings.IntroscanMode);
    });
    m->addMenu(m_playbackMenu)->setData(7);
    // The action is kept in a member because prepareSystemMenu enables and disables the whole
    // submenu through it.
    m_tracksMenuItem = m->addMenu(m_tracksMenu);
    m_tracksMenuItem->setData(8);
    m->addMenu(m_driveMenu);
    m->addMenu(m_timeMenu);
    m->addSeparator();

    m_servicesMenu = new QMenu(QStringLiteral("S&ervices"), this);
    const std::pair<const char *, const char *> tools[4] = { { "&Direct CD Access", "Ctrl+D" },
        { "Fast &Track Access", "Ctrl+T" }, { "&Zazodu Reviv Odadev", "Ctrl+V" }, { "Mixer", "Ctrl+M" } };
    for (int i = 0; i < 4; ++i) {
        // Tags here start at 1, so that the tag is also the tool window's number, as passed to
        // ToggleToolWindow and toolWindowOpen.
        const int number = i + 1;
        QAction *a = addItem(m_servicesMenu, QLatin1String(tools[i].first), number, K(QLatin1String(tools[i].second)),
            [this, number] { ToggleToolWindow(number, true); });
        a->setCheckable(true);
    }
    m_servicesMenu->addSeparator();
    addItem(m_servicesMenu, QStringLiteral("Disc &Properties"), 5, K(QStringLiteral("Ctrl+P")),
        [this] { showDiscProperties(false); });
    addItem(m_servicesMenu, QStringLiteral("Data&base"), 6, K(QStringLiteral("Ctrl+B")), [this] {
        if (hooks.showDatabaseWindow)
            hooks.showDatabaseWindow();
    });
    connect(m_servicesMenu, &QMenu::aboutToShow, this, [this] {
        for (int n = 1; n <= 4; ++n)
            findTag(m_servicesMenu, n)->setChecked(toolWindowOpen(n));
    });
    m->addMenu(m_servicesMenu)->setData(10);
    m->addMenu(m_cddbMenu)->setData(11);
    m->addSeparator();
    addItem(m, QStringLiteral("&Setup..."), 12, K(QStringLiteral("Ctrl+S")), [this] {
        if (hooks.showSetup)
            hooks.showSetup();
    });
    addItem(m, QStringLiteral("&Help"), 13, K(QStringLiteral("F1")), [this] {
        if (hooks.showHelp)
            hooks.showHelp(1);
    });
    addItem(m, QStringLiteral("A&bout..."), 15, {}, [this] {
        if (hooks.showAbout)
            hooks.showAbout();
    });
    m->addSeparator();
    addItem(m, QStringLiteral("E&xit"), 16, {}, [this] { close(); });
    // Gives the items their proper states from the start, before the menu has been opened once.
    prepareSystemMenu();
}

// Runs at each opening and also from applyViewMode after a view change, so it must not count on
// the menu being visible. It needs the view, services and CDDB menus to be built.
void TVadrelMainForm::prepareSystemMenu()
{
    const bool tray = Settings.ViewFlags & vfTray;
    const bool full = mainViewOf(Settings.ViewFlags) == TMainView::Full;
    // Restore and Quick Navigator show only in tray mode; moving, minimizing, the view modes and
    // Always On Top show only outside it.
    for (int tag : { 0, 1 })
        systemMenuItem(tag)->setVisible(tray);
    for (int tag : { 2, 3, 4, 5, 6 })
        systemMenuItem(tag)->setVisible(!tray);
    for (int n = 1; n <= 4; ++n) {
        QAction *a = findTag(m_servicesMenu, n);
        a->setVisible(!tray);
        // Tool windows belong to the full view, and applyViewMode hides them in the others, so
        // their items are disabled there.
        a->setEnabled(full);
    }
    // The default item is Restore (tag 0) in tray mode and Exit (tag 16) otherwise.
    m_systemMenu->setDefaultAction(systemMenuItem(tray ? 0 : 16));
    systemMenuItem(6)->setChecked(Settings.ViewFlags & vfOnTop);
    // The same conditions as in FillTracksMenu; if they drift apart, an enabled item could open an
    // empty menu.
    m_tracksMenuItem->setEnabled(!DiscUnavailable() && CD && CD->Described && CD->HasAudio);
    // The view menu does this on opening too; here it also covers a view change made while that
    // menu stays closed.
    findTag(m_viewMenu, 3)->setEnabled(mainViewOf(Settings.ViewFlags) != TMainView::Mini);
    prepareCDDBMenu();
}

// popup returns at once, without waiting for a choice. Showing the menu emits aboutToShow, which
// runs prepareSystemMenu first.
void TVadrelMainForm::popupSystemMenu(QPoint globalPos)
{
    m_systemMenu->popup(globalPos);
}

// ---- Time display --------------------------------------------------------------------------

void TVadrelMainForm::buildTimeMenu()
{
    m_timeMenu = new QMenu(QStringLiteral("&Time Display"), this);
    m_timeMenu->setObjectName(QStringLiteral("TimePM"));
    auto *group = new QActionGroup(m_timeMenu);
    for (int mode = 0; mode < 6; ++mode) {
        // One number serves as label index, tag and engine mode: mode 1 is "Track Remaining Time".
        // Reordering the labels would make items select the wrong display.
        QAction *a = addItem(m_timeMenu, QLatin1String(kTimeModeItems[mode]), mode, {}, [this, mode] {
            if (m_engine)
                m_engine->SetTimeDisplayMode(mode, true);
        });
        a->setCheckable(true);
        group->addAction(a);
    }
    m_timeMenu->addSeparator();
    // Stepping is an action, not a mode, so it stays out of the group, and its tag -1 lies outside
    // the 0 to 5 that prepareTimeMenu looks up.
    addItem(m_timeMenu, QStringLiteral("Change Time Display"), -1, QKeySequence(QStringLiteral("Shift+Tab")), [this] {
        if (m_engine)
            m_engine->StepTimeDisplayMode();
    });
    connect(m_timeMenu, &QMenu::aboutToShow, this, &TVadrelMainForm::prepareTimeMenu);
}

void TVadrelMainForm::prepareTimeMenu()
{
    for (int mode = 0; mode < 6; ++mode)
        findTag(m_timeMenu, mode)->setChecked(Settings.TimeDisplayMode == mode);
}

// ---- Tracks --------------------------------------------------------------------------------

void TVadrelMainForm::FillTracksMenu(QMenu *menu)
{
    // clear deletes the actions this menu owns, and deleted actions leave m_tracksGroup by
    // themselves, so refilling does not pile up old entries.
    menu->clear();
    if (DiscUnavailable() || !CD || !CD->Described || !CD->HasAudio)
        return;
    for (int n = 1; n <= CD->TrackCount(); ++n) {
        // Track numbers start at 1, but Tracks counts from 0: track 1 is Tracks(0).
        const TTrack &track = CD->Tracks(n - 1);
        QString name = track.Name;
        // A single ampersand would be taken as a mnemonic mark: "Rock & Roll" becomes "Rock &&
        // Roll" and shows as written.
        name.replace(QLatin1Char('&'), QStringLiteral("&&"));
        // The number is padded to three characters, so 7 and 12 line up on the right. The name is
        // appended after arg, so a "%1" inside it is left alone.
        QAction *a = menu->addAction(QStringLiteral("%1.  ").arg(n, 3) + name);
        a->setData(n);
        a->setCheckable(true);
        // Data tracks stay listed but can't be chosen, which keeps the numbering the same as on
        // the disc.
        a->setEnabled(track.IsAudio);
        a->setChecked(n == CurrentTrack);
        m_tracksGroup->addAction(a);
        if (n == CurrentTrack)
            menu->setDefaultAction(a);
        connect(a, &QAction::triggered, this, [this, n] {
            // The disc may have gone since the menu was filled, so this is tested again at the
            // click.
            if (DiscUnavailable() || !m_engine)
                return;
            m_engine->cd().SeekToTrack(n);
            // When the disc is already playing the seek is enough; otherwise playback is started
            // after it.
            if (CDDevice && CDDevice->mode() != CdMode::Playing)
                m_engine->Play();
        });
    }
}

// ---- Drives --------------------------------------------------------------------------------

void TVadrelMainForm::BuildDriveMenu()
{
    m_driveMenu->clear();
    // Without a drive source the table is empty, and so is the menu. The local keeps the table
    // alive for the whole loop.
    const CdDriveTable table = m_drives ? m_drives() : CdDriveTable();
    for (const CdDrive &drive : table.drives()) {
        const char letter = drive.letter;
        QAction *a = m_driveMenu->addAction(QString(QChar::fromLatin1(letter)) + QLatin1Char(':'));
        // The letter's character code is the tag, so 'D' is stored as 68; checkDriveMenuItem
        // compares with the same code.
        a->setData(int(letter));
        a->setToolTip(drive.path);
        a->setCheckable(true);
        m_driveGroup->addAction(a);
        connect(a, &QAction::triggered, this, [this, letter] {
            // Choosing the current drive again does nothing.
            if (letter != Settings.DriveLetter && m_engine)
                m_engine->cd().ChangeDrive(letter);
        });
    }
    checkDriveMenuItem(Settings.DriveLetter);
}

// The comparison is exact, so 'd' would not match an item stored as 'D'. If no drive matches, no
// item stays checked.
void TVadrelMainForm::checkDriveMenuItem(char letter)
{
    for (QAction *a : m_driveMenu->actions())
        a->setChecked(a->data().toInt() == int(letter));
}

// ---- CDDB ----------------------------------------------------------------------------------

void TVadrelMainForm::buildCDDBMenu()
{
    using K = QKeySequence;
    m_cddbMenu = new QMenu(QStringLiteral("&CDDB"), this);
    m_cddbMenu->setObjectName(QStringLiteral("CDDBPM"));
    addItem(m_cddbMenu, QStringLiteral("CDDB &Download"), CDDBMenuDownload, K(QStringLiteral("Ctrl+L")),
        [this] { cddbCommand(CDDBMenuDownload); });
    addItem(m_cddbMenu, QStringLiteral("CDDB &Submission"), CDDBMenuSubmission, K(QStringLiteral("Ctrl+U")),
        [this] { cddbCommand(CDDBMenuSubmission); });
    // These two items live in their own submenu, so a search of m_cddbMenu by tag does not find
    // them; prepareCDDBMenu walks into the submenu instead.
    QMenu *queue = m_cddbMenu->addMenu(QStringLiteral("&Queue Current CD..."));
    addItem(queue, QStringLiteral("for &Download"), CDDBMenuQueueDownload, K(QStringLiteral("Ctrl+Shift+L")),
        [this] { cddbCommand(CDDBMenuQueueDownload); });
    addItem(queue, QStringLiteral("for &Submission"), CDDBMenuQueueSubmission, K(QStringLiteral("Ctrl+Shift+U")),
        [this] { cddbCommand(CDDBMenuQueueSubmission); });
    m_cddbMenu->addSeparator();
    addItem(m_cddbMenu, QStringLiteral("&Start All Queued Jobs"), CDDBMenuStartQueuedJobs, {},
        [this] { cddbCommand(CDDBMenuStartQueuedJobs); });
    addItem(m_cddbMenu, QStringLiteral("&Abort CDDB Transactions"), CDDBMenuAbortTransactions, {},
        [this] { cddbCommand(CDDBMenuAbortTransactions); });
    connect(m_cddbMenu, &QMenu::aboutToShow, this, &TVadrelMainForm::prepareCDDBMenu);
}

// Sets the enabled states only. The plain numbers tested below must match the CDDBMenu constants
// used as tags at build; an item with any other tag keeps the state it has.
void TVadrelMainForm::prepareCDDBMenu()
{
    const bool reachable = !DiscUnavailable();
    for (QAction *a : m_cddbMenu->actions()) {
        if (a->isSeparator())
            continue;
        // Must come before the tag test: the submenu's own action has no tag and would read as 0.
        if (QMenu *sub = a->menu()) {
            for (QAction *s : sub->actions())
                s->setEnabled(reachable);
            a->setEnabled(reachable);
            continue;
        }
        const int tag = a->data().toInt();
        if (tag >= 1 && tag <= 4)
            a->setEnabled(reachable);
        else if (tag == 6)
            a->setEnabled(m_cddb.currentRun() != nullptr);
    }
}

// ---- Volume --------------------------------------------------------------------------------

void TVadrelMainForm::buildVolumeMenu()
{
    m_volumeMenu = new QMenu(this);
    m_volumeMenu->setObjectName(QStringLiteral("VolumePM"));
    QAction *mute = addItem(m_volumeMenu, QStringLiteral("&Mute AudioCD"), 0, QKeySequence(QStringLiteral("M")),
        [this] { toggleCDMute(); });
    mute->setCheckable(true);
    // The command inverts the stored setting and ignores the item's own check mark, which
    // prepareVolumeMenu sets again at the next opening.
    QAction *lock = addItem(
        m_volumeMenu, QStringLiteral("&Lock channels"), 1, {}, [this] { setLockChannels(!Settings.LockChannels); });
    lock->setCheckable(true);
    addItem(m_volumeMenu, QStringLiteral("&Synchronize channels"), 2, {}, [this] { synchronizeChannels(); });
    connect(m_volumeMenu, &QMenu::aboutToShow, this, &TVadrelMainForm::prepareVolumeMenu);
}

// Mute has three states: true is checked, false is unchecked, and no value, from a missing hook or
// a missing mixer, is unchecked and disabled.
void TVadrelMainForm::prepareVolumeMenu()
{
    const std::optional<bool> muted = hooks.cdMuted ? hooks.cdMuted() : std::nullopt;
    QAction *mute = findTag(m_volumeMenu, 0);
    mute->setChecked(muted.value_or(false));
    mute->setEnabled(muted.has_value());
    findTag(m_volumeMenu, 1)->setChecked(Settings.LockChannels);
}
