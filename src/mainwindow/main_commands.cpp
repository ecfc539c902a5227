// The commands of the main window: transport, services, views, the clicks on the display, the
// CDDB items, the remote commands of later launches and the tool windows.
#include "mainwindow/main_commands.h"
#include "mainwindow/main_form.h"

#include <QApplication>
#include <QGuiApplication>
#include <QMenu>
#include <cmath>

#include "cddb/cddb_client.h"
#include "cddb/cddb_job.h"
#include "cddb/cddb_messages.h"
#include "cddb/cddb_transaction.h"
#include "core/audio_cd.h"
#include "core/cd_operations.h"
#include "core/disc_identifiers.h"
#include "core/playback_engine.h"
#include "core/playback_state.h"
#include "mainwindow/display_widgets.h"
#include "settings/settings_record.h"
#include "toolkit/prim_form.h"
#include "toolkit/window_chain.h"

namespace {

QString onOff(bool on)
{
    return on ? QStringLiteral("ON") : QStringLiteral("OFF");
}

// A tool window is found by its number, which must equal the kind given to ToggleToolWindow(). A
// null result means that none of this kind is open.
TPrimForm *openToolWindow(int number)
{
    for (TPrimForm *w : WindowChain().ToolWindows())
        if (w->Number() == number)
            return w;
    return nullptr;
}

} // namespace

bool TVadrelMainForm::discReachable() const
{
    // True also guarantees that m_engine is set, so callers that have checked this use the engine
    // without another test.
    return m_engine && !DiscUnavailable();
}

void TVadrelMainForm::showStatus(const QString &text)
{
    if (m_engine)
        m_engine->ShowStatus(text);
}

void TVadrelMainForm::NavigateCommand(int tag)
{
    if (!m_engine)
        return;
    switch (tag) {
    case NavigationStop:
        m_engine->Stop();
        break;
    case NavigationPlay:
        m_engine->Play();
        break;
    case NavigationPause:
        m_engine->Pause();
        break;
    case NavigationPrevious:
        m_engine->Previous();
        break;
    case NavigationNext:
        m_engine->Next();
        break;
    case NavigationEjectClose:
        // Either source of the Shift state is enough: the flag kept by the window, or the keyboard
        // as the system reports it at this moment.
        m_engine->EjectClose(m_shiftHeld || (QGuiApplication::queryKeyboardModifiers() & Qt::ShiftModifier));
        break;
    default:
        break; // Backward and Forward act while held
    }
}

void TVadrelMainForm::seekFivePercent(bool forward)
{
    // CurrentTrack counts from 1 and Tracks() from 0, so the range check must come before the
    // subtraction below.
    if (!discReachable() || !CD || !CD->Described || CurrentTrack < 1 || CurrentTrack > CD->TrackCount())
        return;
    // The fraction is dropped: a track of 183 seconds gives a step of 9, and one shorter than 20
    // seconds gives 0.
    const int step = CD->Tracks(CurrentTrack - 1).Length * 5 / 100;
    m_engine->cd().SeekRelative(forward ? step : -step);
}

void TVadrelMainForm::serviceCommand(int tag)
{
    switch (tag) {
    case ServiceDirectCDAccess:
    case ServiceFastTrackAccess:
    case ServiceZazoduRevivOdadev:
    case ServiceMixer:
        // The tag is passed on as the window's kind, and ToggleToolWindow() ignores kinds outside
        // 1 to 4.
        ToggleToolWindow(tag, true);
        break;
    case ServiceDiscProperties:
        showDiscProperties(false);
        break;
    case ServiceDatabase:
        // A hook may be unset; the command then does nothing.
        if (hooks.showDatabaseWindow)
            hooks.showDatabaseWindow();
        break;
    case ServiceVolumeFaders:
        toggleViewFlag(vfVolume);
        break;
    case ServiceSetup:
        if (hooks.showSetup)
            hooks.showSetup();
        break;
    default:
        break;
    }
}

void TVadrelMainForm::toggleViewFlag(uint8_t flag)
{
    // Exclusive or flips this flag and keeps the other view bits.
    SetViewMode(Settings.ViewFlags ^ flag, true);
}

void TVadrelMainForm::setView(uint8_t setBits, uint8_t clearBits)
{
    // Clearing comes first, so a bit named in both arguments ends up set. Flags 0110 with 0001 to
    // set and 0010 to clear become 0101.
    SetViewMode(uint8_t((Settings.ViewFlags & ~clearBits) | setBits), true);
}

void TVadrelMainForm::leaveTrayMode()
{
    if (Settings.ViewFlags & vfTray) {
        SetViewMode(Settings.ViewFlags & uint8_t(~vfTray), true);
    } else if (m_trayWanted) {
        // Asked for the window while waiting for a notification area: it stays in the window.
        m_trayWanted = false;
        watchNotificationArea();
    }
}

void TVadrelMainForm::toggleCDMute()
{
    if (!hooks.cdMuted || !hooks.setCDMuted)
        return;
    const std::optional<bool> muted = hooks.cdMuted();
    // No value means that the mute state is unknown, so there is nothing to reverse.
    if (!muted)
        return;
    // The new state is announced only when the hook reports success.
    if (hooks.setCDMuted(!*muted))
        showStatus(QStringLiteral("Mute is ") + onOff(!*muted));
}

void TVadrelMainForm::ToggleToolWindow(int kind, bool visible)
{
    if (kind < 1 || kind > 4)
        return;
    // A second call for the same kind closes the open window, so there is no second one of a kind
    // from here. This happens whatever `visible` says.
    if (TPrimForm *open = openToolWindow(kind)) {
        CloseToolWindow(open);
        return;
    }
    if (!hooks.createToolWindow)
        return;
    TPrimForm *window = nullptr;
    {
        setBusyCursor(true);
        window = hooks.createToolWindow(kind);
        setBusyCursor(false);
    }
    if (!window)
        return;
    // The window is asked to be visible only in the full view and outside tray mode; otherwise it
    // is opened with false.
    OpenToolWindow(
        window, visible && mainViewOf(Settings.ViewFlags) == TMainView::Full && !(Settings.ViewFlags & vfTray));
}

void TVadrelMainForm::RemoteCommand(int code, int argument)
{
    switch (code) {
    case RemoteCommandPlayDisc:
        if (m_engine)
            m_engine->RemotePlayDisc();
        break;
    case RemoteCommandPlayTrack:
        if (m_engine)
            m_engine->RemotePlayTrack(argument);
        break;
    case RemoteCommandStop:
        if (m_engine)
            m_engine->RemoteStop();
        break;
    case RemoteCommandBringForward:
        // Tray mode is left before the window is shown and raised, so the view flags already
        // describe a window on screen.
        leaveTrayMode();
        show();
        // Only the minimized bit is removed, so a maximized window comes back maximized.
        setWindowState(windowState() & ~Qt::WindowMinimized);
        raise();
        activateWindow();
        break;
    case RemoteCommandToolWindow:
        ToggleToolWindow(argument, false);
        break;
    default:
        break;
    }
}

// ---- Clicks on the display -----------------------------------------------------------------

void TVadrelMainForm::timePanelClicked(Qt::MouseButton button, QPoint globalPos)
{
    if (button == Qt::LeftButton) {
        if (m_engine)
            m_engine->StepTimeDisplayMode();
    } else if (button == Qt::RightButton) {
        m_timeMenu->popup(globalPos);
    }
}

void TVadrelMainForm::gaugeClicked(QPoint pos, Qt::MouseButton button)
{
    if (button == Qt::RightButton) {
        Settings.GaugeShowsDisc = !Settings.GaugeShowsDisc;
        repaintPictures(m_pictures.SetGaugeDiscMark(Settings.GaugeShowsDisc));
        // The setting and its mark change even without a disc. With one, the device's position is
        // read at once so that the display follows the new choice; if the reading fails, only the
        // mark has changed.
        if (m_engine && CD && CD->Described && discReachable()) {
            uint32_t position = 0;
            if (CDDevice && CDDevice->position(position))
                m_engine->UpdateTimeDisplay(position);
        }
        return;
    }
    if (button != Qt::LeftButton || !CD || !CD->Described || !discReachable())
        return;
    // A click during a running seek is dropped, so that no second seek is started on top of it.
    if (m_engine && m_engine->SeekInProgress)
        return;
    // Dividing by the width minus 1 makes the last column exactly 1.0: in a gauge 83 wide, x 41
    // gives 0.5. Positions outside the gauge are held to its ends.
    const double fraction = std::clamp(double(pos.x()) / (m_pbGauge->width() - 1), 0.0, 1.0);
    int second = 0;
    if (Settings.GaugeShowsDisc) {
        second = int(fraction * CD->Length);
    } else {
        if (CurrentTrack < 1 || CurrentTrack > CD->TrackCount())
            return;
        const TTrack &t = CD->Tracks(CurrentTrack - 1);
        // The fraction applies to the current track only, counted from its start: with start 200
        // and length 180, a click in the middle seeks to second 290.
        second = t.Start + int(fraction * t.Length);
    }
    m_engine->cd().SeekTo(DiscSecondsToTMSF(second));
}

void TVadrelMainForm::speakerClicked(int channel)
{
    if (!discReachable() || channel < 0 || channel > 1)
        return;
    const bool mute = !m_channelMuted[size_t(channel)];
    const CdChannel which = channel == 0 ? CdChannel::Left : CdChannel::Right;
    // The device must accept the change first. On failure the method ends here, so m_channelMuted,
    // the speaker picture and the status text keep the old state. The device takes "enabled", the
    // reverse of mute.
    if (!m_engine->cd().MciCommand([which, mute](CdDevice &d) { return d.setChannelEnabled(which, !mute); }, true))
        return;
    m_channelMuted[size_t(channel)] = mute;
    // A lit speaker means a sounding channel, hence the negation.
    repaintPictures(m_pictures.SetSpeakerLit(channel, !mute));
    showStatus((channel == 0 ? QStringLiteral("Left channel mute is ") : QStringLiteral("Right channel mute is "))
        + onOff(mute));
}

// Only the engine's mode is switched here; no lamp is drawn by this method.
void TVadrelMainForm::modeLampClicked(int tag)
{
    if (!m_engine)
        return;
    switch (tag) {
    case ModeLampShuffle:
        m_engine->ToggleShuffle();
        break;
    case ModeLampPlaylist:
        m_engine->TogglePlaylist();
        break;
    case ModeLampRepeat:
        m_engine->ToggleRepeat();
        break;
    case ModeLampIntroscan:
        m_engine->ToggleIntroscan();
        break;
    default:
        break;
    }
}

// ---- CDDB ----------------------------------------------------------------------------------

void TVadrelMainForm::cddbCommand(int tag)
{
    // Starting queued jobs and aborting come before the disc check, so both work without a disc.
    if (tag == CDDBMenuStartQueuedJobs) {
        m_cddb.RunQueuedJobs();
        return;
    }
    if (tag == CDDBMenuAbortTransactions) {
        // A hook that is set takes over the abort entirely; without one, the current run is closed
        // if there is one.
        if (hooks.abortCDDBTransactions)
            hooks.abortCDDBTransactions();
        else if (CDDBTransaction *run = m_cddb.currentRun())
            run->close();
        return;
    }
    if (!CD || !discReachable())
        return;
    const bool submission = tag == CDDBMenuSubmission || tag == CDDBMenuQueueSubmission;
    // Both kinds of submission, immediate and queued, stop here when the disc's fields do not
    // pass, so no job is made from them. Downloads skip the check.
    if (submission && !m_cddb.CheckSubmissionFields(*CD))
        return;
    // Taken once for the disc in the drive, so all four commands describe it by the same query.
    const QString query = CDDBQueryString();
    switch (tag) {
    case CDDBMenuDownload:
        m_cddb.AddDownloadJob(*CD, query);
        break;
    case CDDBMenuSubmission:
        m_cddb.AddSubmissionJob(*CD, query);
        break;
    case CDDBMenuQueueDownload:
        m_cddb.QueueCDDBJob(*CD, query, CDDBDownload);
        break;
    case CDDBMenuQueueSubmission:
        m_cddb.QueueCDDBJob(*CD, query, CDDBSubmission);
        break;
    default:
        break;
    }
}
