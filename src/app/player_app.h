// The running player: creates the program-wide objects, runs the start-up and shutdown
// sequences, and routes remote commands from later launches to the main window.
#pragma once

#include <QObject>
#include <memory>

#include "app/command_line.h"
#include "core/message_dlg.h"
#include "platform/cd_drives.h"

class CDDBClient;
class CDVolume;
class CdDevice;
class CrashGuard;
class ErrorReport;
class UnhandledExceptionHandler;
struct CaughtException;
struct TReportSender;
class CredentialStore;
class DiscLoader;
class EntryStore;
class Mixer;
class NotificationArea;
class SingleInstance;
class TAudioCD;
class TPlaybackEngine;
class TExtraSettingsFile;
class TSettingsFile;
class TVadrelMainForm;
class TerminationSignals;
class WaveInput;
class WaveOutput;

class TPlayerApp : public QObject
{
    Q_OBJECT
public:
    TPlayerApp(TProgramOptions options, SingleInstance &instance);
    ~TPlayerApp() override;

    // Start-up after the single-instance guard: settings, main window, device, own command.
    void start();
    // Runs the event loop until the main window has closed; then saves the settings.
    int run();

    TVadrelMainForm *mainForm() const { return m_mainForm.get(); }

    void handleRemoteCommand(int code, int argument);

    // The program's handler of exceptions that nothing else caught (`sender` may be null): an
    // entry in the error report and the alert, whose Abort ends the player in order.
    void HandleUnhandledException(const TReportSender *sender, const CaughtException &exception);
    const ErrorReport &errorReport() const { return *m_report; }

private:
    void createMainWindow();
    void wireMixer();
    void terminate();
    void openDevice();
    bool closeMainWindow();
    void finish();
    void reportProblem(const QString &text);

    TProgramOptions m_options;
    SingleInstance &m_instance;
    MessageDialogs m_messages;
    std::unique_ptr<ErrorReport> m_report;
    std::unique_ptr<UnhandledExceptionHandler> m_faults;
    std::unique_ptr<CrashGuard> m_crashGuard;
    CdDriveSource m_drives;
    std::unique_ptr<CredentialStore> m_credentials;
    std::unique_ptr<TSettingsFile> m_settingsFile;
    std::unique_ptr<TExtraSettingsFile> m_extraSettingsFile;
    std::unique_ptr<TAudioCD> m_disc;
    std::unique_ptr<CdDevice> m_device;
    std::unique_ptr<EntryStore> m_store;
    std::unique_ptr<CDDBClient> m_cddb;
    std::unique_ptr<NotificationArea> m_notificationArea;
    std::unique_ptr<Mixer> m_mixer;
    std::unique_ptr<WaveInput> m_waveInput;
    std::unique_ptr<WaveOutput> m_waveOutput;
    std::unique_ptr<CDVolume> m_cdVolume;
    std::unique_ptr<TVadrelMainForm> m_mainForm;
    std::unique_ptr<TPlaybackEngine> m_engine;
    std::unique_ptr<DiscLoader> m_loader;
    std::unique_ptr<TerminationSignals> m_signals;
    bool m_terminating = false;
    bool m_mainTickStarted = false;
};
