// The one place that makes the program's objects and connects them.
//
// How a new window or subsystem joins: give it a constructor that takes what it needs of the rest
// of the program — references to the objects it works with (the MessageDialogs, the EntryStore,
// the CDDBClient, the engine), an interface it calls back through, or a struct of callbacks — and
// let it tell others what happened through Qt signals. Make it here (or in a factory this file
// calls), hand it those references, and connect its signals to whoever follows them. A lower
// layer never reaches a higher one by a global or an installer function: when core or a store
// must ask a window for something, it gets an interface or a callback from here. The program-wide
// objects that remain (`CD`, `CDDevice`, `Settings`, and the window references such as `CDDBForm`)
// are set here too.
#include "app/player_app.h"

#include <QApplication>
#include <QTimer>
#include <cstdio>

#include "cddb/cddb_client.h"
#include "cddb/cddb_job.h"
#include "cddb/widgets/cddb_form.h"
#include "core/audio_cd.h"
#include "core/cd_operations.h"
#include "core/message_dlg.h"
#include "core/playback_engine.h"
#include "core/playback_state.h"
#include "core/random.h"
#include "database/disc_loader.h"
#include "database/entry_store.h"
#include "mainwindow/main_form.h"
#include "mixer/cd_volume.h"
#include "mixer/widgets/mixer_form.h"
#include "platform/app_paths.h"
#include "platform/cd_device_factory.h"
#include "platform/cd_drives.h"
#include "platform/credential_store.h"
#include "platform/mixer.h"
#include "platform/notification_area.h"
#include "platform/single_instance.h"
#include "platform/termination_signals.h"
#include "platform/wave_input.h"
#include "platform/wave_output.h"
#include "report/crash_guard.h"
#include "report/error_report.h"
#include "report/unhandled_exception.h"
#include "settings/extra_settings.h"
#include "settings/settings_file.h"
#include "settings/settings_record.h"
#include "toolkit/message_dialog.h"
#include "toolkit/prim_form.h"
#include "toolkit/window_chain.h"
#include "vis/widgets/vss_form.h"

TPlayerApp::TPlayerApp(TProgramOptions options, SingleInstance &instance)
    : m_options(std::move(options))
    , m_instance(instance)
    , m_messages(MessageDialogPresenter())
    , m_report(std::make_unique<ErrorReport>(AppPaths::reportFile(), buildBugReportAddress()))
    , m_faults(std::make_unique<UnhandledExceptionHandler>(*m_report, m_messages, [this] { terminate(); }))
    , m_crashGuard(std::make_unique<CrashGuard>(*m_report))
    , m_drives(systemCdDrives(m_options.discImages))
{ }

TPlayerApp::~TPlayerApp()
{
    CDDevice = nullptr;
    CD = nullptr;
}

void TPlayerApp::HandleUnhandledException(const TReportSender *sender, const CaughtException &exception)
{
    m_faults->HandleUnhandledException(sender, exception);
}

void TPlayerApp::reportProblem(const QString &text)
{
    std::fprintf(stderr, "vadrel: %s\n", qPrintable(QString(text).replace(QLatin1Char('\r'), QLatin1Char(' '))));
    // At a session's end (a termination signal) nobody is there to answer a dialog.
    if (!m_terminating)
        m_messages.ShowMessageDlg(text, mtWarning, { mbOK });
}

void TPlayerApp::start()
{
    // The disc object exists before the main window and after it.
    m_disc = std::make_unique<TAudioCD>();
    CD = m_disc.get();
    Settings = defaultSettings();
    Randomize();

    m_credentials = createDesktopCredentialStore();
    m_settingsFile = std::make_unique<TSettingsFile>(AppPaths::settingsFile(), m_credentials.get());
    const TSettingsFile::Result loaded = m_settingsFile->LoadSettings();
    m_extraSettingsFile = std::make_unique<TExtraSettingsFile>(AppPaths::extraSettingsFile());
    const bool extraLoaded = m_extraSettingsFile->LoadExtraSettings();

    // Faults of the device's reader thread are reported like those of the windows.
    m_device = createCdDevice(m_drives, m_faults.get());
    CDDevice = m_device.get();

    // Listen and watch for termination before anything can ask the user: a later launch must not
    // wait in vain while a start-up dialog is open, and a logout must not hang on one.
    m_signals = std::make_unique<TerminationSignals>();
    connect(m_signals.get(), &TerminationSignals::terminationRequested, this, &TPlayerApp::terminate);
    connect(&m_instance, &SingleInstance::commandReceived, this, &TPlayerApp::handleRemoteCommand);
    if (!m_instance.listen())
        std::fprintf(stderr, "vadrel: later launches cannot reach this player (no local socket)\n");
    if (!loaded.ok && loaded.report)
        reportProblem(loaded.error);
    if (!extraLoaded)
        reportProblem(m_extraSettingsFile->errorText());

    createMainWindow();
    if (m_terminating)
        QTimer::singleShot(0, m_mainForm.get(), &QWidget::close);

    // The player's own command line becomes a command to itself, handled once the loop runs.
    const TRemoteCommand own = BuildRemoteCommand(m_options.parameters, false);
    QTimer::singleShot(0, this, [this, own] { handleRemoteCommand(own.code, own.argument); });
}

void TPlayerApp::createMainWindow()
{
    m_store = std::make_unique<EntryStore>(m_messages);
    if (const SaveResult created = CreateCdplayerIni(); !created)
        reportProblem(QStringLiteral("The disc database could not be created.\r") + created.error);

    CDDBClient::Services cddbServices;
    cddbServices.createTransaction = &CreateCDDBForm;
    cddbServices.showStatus = [this](const QString &text) { m_engine->ShowStatus(text); };
    cddbServices.currentDiscChanged = [this] { m_engine->UpdateDiscInfo(); };
    m_cddb = std::make_unique<CDDBClient>(*m_store, m_messages, cddbServices);

    // The window places itself and applies its view flags and colours; it is the engine's view
    // and passes activation and minimising on to the engine.
    m_notificationArea = createNotificationArea();
    m_mainForm = std::make_unique<TVadrelMainForm>(*m_notificationArea, m_messages, *m_cddb, m_drives);
    m_mainForm->closeRequested = [this] { return closeMainWindow(); };
    m_mainForm->hooks.abortCDDBTransactions = [this] { AbortCDDBTransactions(*m_cddb); };
    wireMixer();
    m_engine = std::make_unique<TPlaybackEngine>(*m_mainForm, m_messages, m_drives);

    TDiscLoadReactions reactions;
    reactions.mainTickRunning = [this] { return m_mainTickStarted; };
    reactions.startPlaying = [this] { m_engine->Play(); };
    reactions.startCDDBDownload = [this](int trackCount, const QString &discKey, const QString &query) {
        m_cddb->AddCDDBJob(uint16_t(trackCount), discKey, query, false, CDDBDownload, {}, {}, {}, {}, 0, {}, {});
    };
    m_loader = std::make_unique<DiscLoader>(*m_store, m_messages, *m_engine, reactions);
    m_engine->loadDisc = [this] { m_loader->LoadFromDevice(*CD); };
    // A crash report gives the player's state as the last tick saw it.
    m_engine->tickDone = [this] { m_crashGuard->refresh(PlayerStateText(CD, CurrentTrack, m_engine->DiscPresent)); };
    m_mainForm->attachEngine(m_engine.get());

    openDevice();

    m_mainForm->ShowAtStart();
    for (const uint8_t number : Settings.DockedWindows)
        if (number >= 1 && number <= kToolWindowCount)
            m_mainForm->ToggleToolWindow(number, true);
    if (Settings.PlayOnStartup && CD->Described && CD->HasAudio && CDDevice->mode() != CdMode::Playing)
        m_engine->Play();
    if (Settings.OpenTrayOnStartup && CD->Described && !CD->HasAudio)
        m_engine->cd().MciCommand([](CdDevice &d) { return d.setDoorOpen(true); }, true);

    m_engine->startMainTick();
    m_mainTickStarted = true;
}

void TPlayerApp::wireMixer()
{
    // The faders and the mute command act on the mixer's CD line, and follow it when it changes.
    m_mixer = createSoundServerMixer();
    // The visualisation's capture and live output (they open only while its window is there).
    m_waveInput = createSoundServerInput();
    m_waveOutput = createSoundServerOutput();
    m_cdVolume = std::make_unique<CDVolume>(*m_mixer, m_messages);
    TMainWindowHooks &hooks = m_mainForm->hooks;
    hooks.readCDVolume = [this](int &left, int &right) { return m_cdVolume->ReadCDVolume(left, right); };
    hooks.writeCDVolume = [this](int left, int right) { m_cdVolume->WriteCDVolume(left, right); };
    hooks.cdMuted = [this] { return m_cdVolume->CDMute(); };
    hooks.setCDMuted = [this](bool muted) { return m_cdVolume->SetCDMute(muted); };
    connect(m_cdVolume.get(), &CDVolume::cdVolumeChanged, m_mainForm.get(), &TVadrelMainForm::CDVolumeChanged);
    // Tool window 4, the mixer window, shows and sets every line of the same mixer.
    hooks.createToolWindow = [this](int number) -> TPrimForm * {
        if (number == 4)
            return new TMixerForm(*m_mixer);
        if (number == TVSSForm::kNumber) {
            auto *vis = new TVSSForm(*m_waveInput, *m_waveOutput, m_messages, m_mixer.get(), m_options.pluginHelper);
            vis->OnNotice = [this](const QString &text) {
                if (m_engine)
                    m_engine->ShowStatus(text);
            };
            return vis;
        }
        return nullptr;
    };
    m_cdVolume->InitCDVolume();
    m_mainForm->CDVolumeChanged();
}

void TPlayerApp::openDevice()
{
    CdOperations &cd = m_engine->cd();
    CDDevice->configure(DriveElement(cd.ResolveDriveLetter()));
    bool opened = cd.OpenCDDevice();
    if (!opened && Settings.DriveLetter != ' ') {
        // The drive of the last run is gone: take the first one there is.
        Settings.DriveLetter = ' ';
        CDDevice->configure(DriveElement(cd.ResolveDriveLetter()));
        opened = cd.OpenCDDevice();
    }
    if (opened)
        return;
    const int error = CDDevice->lastError();
    m_messages.ShowMessageDlg(QStringLiteral("Error opening Audio CD device  (Error code: %1)\r\r%2")
                                  .arg(error)
                                  .arg(CDDevice->errorText(error)),
        mtError, { mbOK });
    m_engine->ShowNoDisc();
    m_engine->SetPanelText(TTitlePanel::DiscTitle, QStringLiteral("Can't initialize your CD drive"));
    m_engine->SetPanelText(TTitlePanel::TrackTitle, QStringLiteral("Trying to do this..."));
    DeviceError = true;
}

void TPlayerApp::terminate()
{
    m_terminating = true;
    if (QWidget *dialog = QApplication::activeModalWidget())
        dialog->close();
    if (m_mainForm)
        m_mainForm->close();
}

void TPlayerApp::handleRemoteCommand(int code, int argument)
{
    if (m_mainForm)
        m_mainForm->RemoteCommand(code, argument);
}

bool TPlayerApp::closeMainWindow()
{
    const bool compact = Settings.ViewFlags & (vfMini | vfBrief);
    TIntPair &pos = compact ? Settings.CompactWindowPos : Settings.FullWindowPos;
    pos = { m_mainForm->x(), m_mainForm->y() };
    // Tray mode that waited in vain for a notification area is tried again at the next start.
    if (m_mainForm->TrayModeWanted())
        Settings.ViewFlags |= vfTray;
    if (!Settings.SavePassword)
        Settings.ProxyUserPass.clear();
    // The tool windows open now are opened again at the next start, in the same order.
    Settings.DockedWindows = {};
    const QList<TPrimForm *> tools = WindowChain().ToolWindows();
    for (int i = 0; i < tools.size() && i < int(Settings.DockedWindows.size()); ++i)
        Settings.DockedWindows[size_t(i)] = uint8_t(tools[i]->Number());
    // exit(), not quit(): quit() first asks every window to close, and a tool window that closes
    // in its own time (as a docked one does) would cancel the end of the program.
    QTimer::singleShot(0, qApp, [] { QCoreApplication::exit(0); });
    return true;
}

void TPlayerApp::finish()
{
    if (m_engine)
        m_engine->stopTimers();
    // The runs of CDDB jobs end with the client they report to.
    if (m_cddb)
        AbortCDDBTransactions(*m_cddb);
    if (m_engine && CDDevice && !DiscUnavailable()) {
        if (Settings.EjectOnExit)
            m_engine->cd().MciCommand([](CdDevice &d) { return d.setDoorOpen(true); }, false);
        else if (Settings.StopOnExit)
            m_engine->cd().StopPlayback();
    }
    if (m_mainForm)
        m_mainForm->attachEngine(nullptr);
    if (m_cdVolume)
        m_cdVolume->DoneCDVolume();
    // Tool windows go before the main window and the mixer they show; a floating one keeps its
    // place in the settings as it goes.
    for (TPrimForm *tool : WindowChain().ToolWindows()) {
        WindowChain().Unlink(tool);
        delete tool;
    }
    m_loader.reset();
    m_engine.reset();
    m_mainForm.reset();
    m_cdVolume.reset();
    m_mixer.reset();
    m_waveOutput.reset();
    m_waveInput.reset();
    m_cddb.reset();
    if (m_device)
        m_device->close();
    CDDevice = nullptr;
    m_device.reset();

    const TSettingsFile::Result saved = m_settingsFile->SaveSettings();
    if (!saved.ok && saved.report)
        reportProblem(saved.error);
    if (m_extraSettingsFile && !m_extraSettingsFile->SaveExtraSettings())
        reportProblem(m_extraSettingsFile->errorText());
    m_instance.release();
}

int TPlayerApp::run()
{
    // A start that failed before the main window stood (its fault reported) has nothing to run.
    const int code = m_mainForm ? QApplication::exec() : 1;
    finish();
    return code;
}
