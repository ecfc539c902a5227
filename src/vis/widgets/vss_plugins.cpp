// The visualisation window's plug-ins: the menus of the plug-ins folder, the three buttons, and
// feeding a running plug-in each block. Every library is listed and run by the helper program, so
// nothing a plug-in does can stop the window or the music.
#include "vis/widgets/vss_form.h"

#include <QActionGroup>
#include <QApplication>
#include <QDesktopServices>
#include <QFileDialog>
#include <QGuiApplication>
#include <QMenu>
#include <QTimer>
#include <QUrl>

#include "core/message_dlg.h"
#include "settings/settings_record.h"
#include "toolkit/bevel_panel.h"
#include "toolkit/glyph_button.h"
#include "vis/capture_settings.h"
#include "vis/plugin_host.h"
#include "vis/plugin_listing.h"
#include "vis/plugin_menu.h"
#include "vis/plugin_messages.h"

namespace {

// How many of the files left out of the plug-in menu its note names.
constexpr int kSkippedShown = 20;

// A plug-in's text as a menu shows it: an ampersand is a character, not a shortcut's mark.
QString menuText(QString text)
{
    // Qt shows a doubled ampersand as a single one, so "Bass & Beat" goes in as "Bass && Beat" and
    // reads unchanged on the menu.
    return text.replace(QLatin1Char('&'), QStringLiteral("&&"));
}

} // namespace

// The menu frame is built on the first call only. The list of plug-ins is read afresh on each
// call, so the method can be called again whenever the folder or its contents may have changed.
void TVSSForm::buildPluginMenu()
{
    if (!m_pluginsPM) {
        m_pluginsPM = new QMenu(this);
        m_pluginsPM->setObjectName(QStringLiteral("PluginsPM"));
        m_pluginsPM->setToolTipsVisible(true);
        m_pluginMenu = m_pluginsPM->addMenu(QStringLiteral("Select Winamp Plug-in"));
        m_pluginMenu->setObjectName(QStringLiteral("PluginMenu"));
        m_pluginMenu->setToolTipsVisible(true);
        // An action group is exclusive by default, so checking one plug-in unchecks the one before
        // it. The group does not own the items; they belong to the menu.
        m_pluginGroup = new QActionGroup(m_pluginMenu);
        m_moduleMenu = m_pluginsPM->addMenu(QStringLiteral("Select Winamp Plug-in Module"));
        m_moduleGroup = new QActionGroup(m_moduleMenu);
        m_moduleMenu->setObjectName(QStringLiteral("ModuleMenu"));
        m_pluginsPM->addSeparator();
        QAction *folder = m_pluginsPM->addAction(QStringLiteral("Select Winamp Plug-ins Folder..."));
        folder->setObjectName(QStringLiteral("PluginsFolderItem"));
        connect(folder, &QAction::triggered, this, &TVSSForm::selectPluginsFolder);
        QAction *download = m_pluginsPM->addAction(QStringLiteral("Download Winamp Plug-ins"));
        download->setObjectName(QStringLiteral("PluginsDownloadItem"));
        connect(download, &QAction::triggered, this,
            [] { QDesktopServices::openUrl(QUrl(QString::fromLatin1(kVisPluginDownloadAddress))); });
    }
    // Clearing deletes the old items, which also takes them out of the group. Their handlers hold
    // positions in the old file list, so the items and the list have to be emptied together.
    m_pluginMenu->clear();
    m_pluginFiles.clear();
    const TPluginListing listing = ListVisPlugins(Settings.VisPluginsDir.text(), m_pluginHelperPath);
    for (const TPluginEntry &entry : listing.plugins) {
        QAction *item = m_pluginMenu->addAction(menuText(PluginMenuCaption(entry.description, entry.fileName)));
        item->setCheckable(true);
        m_pluginGroup->addAction(item);
        // The position is captured by value and indexes m_pluginFiles as this build fills it, one
        // file name for each item.
        const int position = int(m_pluginFiles.size());
        connect(item, &QAction::triggered, this, [this, position] { pluginItemChosen(position); });
        m_pluginFiles << entry.fileName;
    }
    m_pluginMenu->setEnabled(!m_pluginFiles.isEmpty());
    // Settling needs the complete file list. A negative result means that no item is to be
    // checked.
    const int checked = SettlePluginChoice(m_pluginFiles, Settings);
    // The position also works as an index into the menu's actions, because the plug-ins are added
    // first and the separator and the note come after them. Anything inserted above the plug-ins
    // would shift the check mark to the wrong item.
    if (checked >= 0)
        m_pluginMenu->actions()[checked]->setChecked(true);
    if (!listing.skipped.isEmpty()) {
        // Files of the folder that are no plug-ins, and why, for whoever wonders where one went.
        m_pluginMenu->addSeparator();
        // The caption counts all the files left out while the tooltip stops at kSkippedShown: with
        // 25 of them it says 25 and lists the first 20.
        QAction *note = m_pluginMenu->addAction(tr("%n file(s) left out", nullptr, int(listing.skipped.size())));
        // The note is disabled and stays out of the group, so it can be neither chosen nor
        // checked.
        note->setEnabled(false);
        note->setToolTip(QStringList(listing.skipped.mid(0, kSkippedShown)).join(QLatin1Char('\n')));
    }
    // This comes last because the module list depends on the plug-in settled above.
    buildModuleMenu();
}

// Refills the module menu for the plug-in file now in the settings, so it has to run after each
// change of that file.
void TVSSForm::buildModuleMenu()
{
    m_moduleMenu->clear();
    // Disabled up front, so that the early return for "no plug-in chosen" leaves an empty, greyed
    // menu behind.
    m_moduleMenu->setEnabled(false);
    if (Settings.VisPluginFile.isEmpty())
        return;
    const TModuleListing listing
        = ListVisModules(Settings.VisPluginsDir.text(), Settings.VisPluginFile.text(), m_pluginHelperPath);
    for (int i = 0; i < int(listing.modules.size()); ++i) {
        QAction *item = m_moduleMenu->addAction(menuText(listing.modules[i]));
        item->setCheckable(true);
        m_moduleGroup->addAction(item);
        // The index is the module's place in the listing and in the menu alike, since nothing else
        // is added to this menu.
        connect(item, &QAction::triggered, this, [i] { ChooseModuleItem(i, Settings); });
    }
    const int checked = CheckedModuleItem(int(listing.modules.size()), Settings);
    if (checked >= 0)
        m_moduleMenu->actions()[checked]->setChecked(true);
    m_moduleMenu->setEnabled(!listing.modules.isEmpty());
}

void TVSSForm::pluginItemChosen(int position)
{
    // The modules are listed again only when ChoosePluginItem returns true, which spares a listing
    // otherwise.
    if (ChoosePluginItem(m_pluginFiles, position, Settings))
        buildModuleMenu();
}

void TVSSForm::selectPluginsFolder()
{
    // A cancelled dialog returns an empty string, and the folder in the settings is then kept.
    const QString folder
        = QFileDialog::getExistingDirectory(this, PluginFolderBrowserCaption(), Settings.VisPluginsDir.text());
    if (!folder.isEmpty())
        Settings.VisPluginsDir.set(folder);
    // Runs after a cancelled dialog too, so the menus are brought up to date with the folder in
    // either case.
    buildPluginMenu();
}

// True only when a plug-in was selected before the call. After the warning the result is false
// even if the user goes on to pick a folder, so the caller gives up and the button has to be
// pressed again.
bool TVSSForm::CheckPluginSelected()
{
    if (PluginSelected(Settings))
        return true;
    if (m_messages.ShowMessageDlg(NoPluginSelectedMessage(), mtWarning, { mbOK, mbCancel }) == mrOk)
        selectPluginsFolder();
    return false;
}

void TVSSForm::pluginButtonClicked(int tag)
{
    switch (tag) {
    case 0:
        if (!CheckPluginSelected())
            return;
        // One button both starts and stops: the existence of the plug-in's thread decides which.
        if (!m_pluginHost->PluginThreadExists())
            startPlugin(WM_VIS_INIT);
        else
            m_pluginHost->StopPlugin();
        break;
    case 1:
        // Configuring starts the plug-in with another first message, so it is done only while no
        // plug-in thread exists.
        if (CheckPluginSelected() && !m_pluginHost->PluginThreadExists())
            startPlugin(WM_VIS_CONFIG);
        break;
    case 2:
        // popup() returns at once, unlike exec(). The point is 51 pixels below the top left corner
        // of the button panel, converted to screen coordinates.
        m_pluginsPM->popup(m_btnPnl->mapToGlobal(QPoint(0, 51)));
        break;
    default:
        break;
    }
}

void TVSSForm::startPlugin(TVisMessage firstMessage)
{
    // Override cursors form a stack, so this call must be matched by exactly one restore. A return
    // added in between would leave the wait cursor on.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // The plug-in's windows may belong to ours where the desktop has window ids to give (X11).
    const quintptr parent = QGuiApplication::platformName() == QStringLiteral("xcb") ? quintptr(winId()) : 0;
    // The channel count is the one in use, which CaptureSettingsInUse works out from the settings.
    // A parent of 0 stands for no parent window.
    m_pluginHost->StartPlugin(firstMessage, Settings.VisPluginsDir.text(), Settings.VisPluginFile.text(),
        Settings.VisPluginModule, CaptureSettingsInUse(Settings).channels, parent);
    QApplication::restoreOverrideCursor();
}

void TVSSForm::pluginStoppedAbnormally(const QString &message)
{
    // Told after the host has finished with the run, never from inside its handling.
    QTimer::singleShot(0, this, [this, message] { m_messages.ShowMessageDlg(message, mtError, { mbOK }); });
}

// The host pointer may still be null, and that counts as not running.
bool TVSSForm::PluginRunning() const
{
    return m_pluginHost && m_pluginHost->PluginRunning();
}

void TVSSForm::feedPlugin(const TVisFormat &format)
{
    if (PluginRunning())
        m_pluginHost->FeedPlugin(m_wave, m_spectrum, format.blockFrames, format.channels);
}

// Asks for the thread rather than for PluginRunning(), the same test that the start button uses
// before it stops a plug-in.
void TVSSForm::stopPluginForGood()
{
    if (m_pluginHost && m_pluginHost->PluginThreadExists())
        m_pluginHost->StopPlugin();
}

// The OnNotice callback takes precedence when it is set; the message dialog is the fallback.
void TVSSForm::showCaptureNotice(const QString &message)
{
    if (OnNotice)
        OnNotice(message);
    else
        m_messages.ShowMessageDlg(message, mtWarning, { mbOK });
}
