#include "app/player_app.h"

#include <QApplication>
#include <QMessageBox>
#include <QTimer>
#include <cstdio>

#include "mainwindow/main_form.h"
#include "platform/app_paths.h"
#include "platform/credential_store.h"
#include "platform/single_instance.h"
#include "platform/termination_signals.h"
#include "settings/settings_file.h"
#include "settings/settings_record.h"

TPlayerApp::TPlayerApp(TProgramOptions options, SingleInstance &instance)
    : m_options(std::move(options))
    , m_instance(instance)
{
}

TPlayerApp::~TPlayerApp() = default;

void TPlayerApp::reportProblem(const QString &text)
{
    std::fprintf(stderr, "vadrel: %s\n", qPrintable(QString(text).replace(QLatin1Char('\r'), QLatin1Char(' '))));
    // At a session's end (a termination signal) nobody is there to answer a dialog.
    if (!m_terminating)
        QMessageBox::warning(m_mainForm.get(), QStringLiteral("Vadrel Studio Warning"), text);
}

void TPlayerApp::start()
{
    Settings = defaultSettings();
    m_credentials = createDesktopCredentialStore();
    m_settingsFile = std::make_unique<TSettingsFile>(AppPaths::settingsFile(), m_credentials.get());
    const TSettingsFile::Result loaded = m_settingsFile->LoadSettings();

    QApplication::setApplicationDisplayName(QStringLiteral("Vadrel Studio"));
    m_mainForm = std::make_unique<TVadrelMainForm>();
    m_mainForm->closeRequested = [this] { return closeMainWindow(); };
    const bool compact = Settings.ViewFlags & (vfMini | vfBrief);
    const TIntPair pos = compact ? Settings.CompactWindowPos : Settings.FullWindowPos;
    m_mainForm->move(pos.X, pos.Y);

    m_signals = std::make_unique<TerminationSignals>();
    connect(m_signals.get(), &TerminationSignals::terminationRequested, this, [this] {
        m_terminating = true;
        if (m_mainForm)
            m_mainForm->close();
    });

    connect(&m_instance, &SingleInstance::commandReceived, this, &TPlayerApp::handleRemoteCommand);
    if (!m_instance.listen())
        std::fprintf(stderr, "vadrel: later launches cannot reach this player (no local socket)\n");

    if (!(Settings.ViewFlags & vfTray))
        m_mainForm->show();
    if (Settings.Minimized)
        m_mainForm->showMinimized();
    if (!loaded.ok && loaded.report)
        reportProblem(loaded.error);

    // The player's own command line becomes a command to itself, handled once the loop runs.
    const TRemoteCommand own = BuildRemoteCommand(m_options.parameters, false);
    QTimer::singleShot(0, this, [this, own] { handleRemoteCommand(own.code, own.argument); });
}

void TPlayerApp::handleRemoteCommand(int code, int argument)
{
    Q_UNUSED(argument);
    switch (code) {
    case rcBringForward:
        if (m_mainForm) {
            m_mainForm->show();
            m_mainForm->setWindowState(m_mainForm->windowState() & ~Qt::WindowMinimized);
            m_mainForm->raise();
            m_mainForm->activateWindow();
        }
        break;
    default:
        break;
    }
}

bool TPlayerApp::closeMainWindow()
{
    const bool compact = Settings.ViewFlags & (vfMini | vfBrief);
    TIntPair &pos = compact ? Settings.CompactWindowPos : Settings.FullWindowPos;
    pos = {m_mainForm->x(), m_mainForm->y()};
    if (!Settings.SavePassword)
        Settings.ProxyUserPass.clear();
    QTimer::singleShot(0, qApp, &QCoreApplication::quit);
    return true;
}

void TPlayerApp::finish()
{
    m_mainForm.reset();
    const TSettingsFile::Result saved = m_settingsFile->SaveSettings();
    if (!saved.ok && saved.report)
        reportProblem(saved.error);
    m_instance.release();
}

int TPlayerApp::run()
{
    const int code = QApplication::exec();
    finish();
    return code;
}
