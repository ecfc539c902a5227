// The visualisation window's plug-in: one run at a time of one module of a plug-in library, in the
// helper program's process, never in the player's. Seen from the window it behaves as a plug-in
// thread would: StartPlugin returns once the plug-in is loaded and has its first request (at most
// a second), StopPlugin asks it to quit and waits at most a second, FeedPlugin hands over every
// analysed block, and a configure-only run ends by itself when the plug-in's dialog closes.
//
// What a plug-in does wrong stays in its process: a crash ends the run, a call that does not
// return within a second (the configuration dialog excepted) gets the process killed, and either
// is told once per run (stoppedAbnormally) before the run's end (ended).
#pragma once

#include "vis/plugin_paths.h"
#include "vis/plugin_wire.h"
#include "vis/spectrum.h"

#include <QObject>
#include <QPointer>
#include <QSocketNotifier>
#include <QString>
#include <QTimer>
#include <memory>

class TPluginProcess;

class TVisPluginHost : public QObject
{
    Q_OBJECT
public:
    static constexpr int kStartWaitMs = 1000;
    static constexpr int kStopWaitMs = 1000;
    // A call into the plug-in that takes longer than this ends the run.
    static constexpr int kAnswerMs = 1000;

    explicit TVisPluginHost(QObject *parent = nullptr);
    // With the helper program at `helperPath` (tests, benchmarks).
    explicit TVisPluginHost(const QString &helperPath, QObject *parent = nullptr);
    ~TVisPluginHost() override; // stops a running plug-in

    // Starts module `module` of the library `fileName` in `folder`, with the first request
    // WM_VIS_INIT (a run that renders) or WM_VIS_CONFIG (a configure-only run). `channels` is the
    // capture's (1 or 2); `parentWindow` the visualisation window's native window id where the
    // platform has one (X11), else 0. A plug-in already running is stopped first. Returns within
    // kStartWaitMs: true when the plug-in runs. When it does not, ended() follows; when it crashed
    // or hung on the way, stoppedAbnormally() comes first. A library that cannot be loaded or has
    // no such module ends the run quietly, with LastFailure() saying why.
    bool StartPlugin(TVisMessage firstMessage, const QString &folder, const QString &fileName, int module, int channels,
        quintptr parentWindow);
    // Asks the plug-in to quit and waits at most kStopWaitMs; a helper that has not ended by then
    // is killed. Neither signal follows: the window asked for it.
    void StopPlugin();

    // A run exists (from StartPlugin until it ends or StopPlugin).
    bool PluginThreadExists() const { return m_process != nullptr; }
    // The plug-in is loaded and takes requests.
    bool PluginRunning() const { return m_process != nullptr && m_running; }

    // Hands the plug-in the analysed block (`blockFrames` frames of `channels` channels); it
    // renders the newest block it has and skips those it was too slow for. Nothing happens while
    // no plug-in runs.
    void FeedPlugin(const TWaveBytes &wave, const TSpectrumBytes &spectrum, int blockFrames, int channels);

    // Why the latest run ended without running, or how it stopped; empty after a clean run.
    QString LastFailure() const { return m_lastFailure; }
    // Render calls of the current run (0 without one).
    uint32_t RenderedBlocks() const;
    // The helper's process id, 0 without a run (tests).
    qint64 HelperProcessId() const;

Q_SIGNALS:
    // A run ended without StopPlugin: the configure-only run is over, the plug-in did not start,
    // or it stopped abnormally.
    void ended();
    // A run stopped by itself: `message` tells the user (PluginStoppedMessage). Once per run.
    void stoppedAbnormally(const QString &message);

private:
    bool awaitRunning(const QString &fileName);
    void watchRun();
    void takeMessages();
    void check();
    void retireNotifiers();
    void endRun(const QString &abnormalReason);
    void endRunLater(const QString &abnormalReason);
    void dropRun();

    QString m_helperPath;
    std::unique_ptr<TPluginProcess> m_process;
    QPointer<QSocketNotifier> m_messages;
    QPointer<QSocketNotifier> m_exit;
    QTimer m_watchdog;
    bool m_running = false;
    bool m_endedAsAsked = false; // the helper said its run is over, all well
    int64_t m_closedAtNs = 0; // when the helper closed its socket; 0 while open
    QString m_fileName;
    QString m_lastFailure;
    uint64_t m_run = 0; // counts the runs, so that a late notice of one never ends the next
    TPluginBlock m_block;
};
