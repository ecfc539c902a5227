// A PulseAudio server of a test's own, on a socket in a temporary folder, with one null sink:
// for tests that stop and restart the server or change its setup, which would disturb the tests
// that share the server of `make test`.
#pragma once

#include <QProcess>
#include <QStringList>
#include <QTemporaryDir>

// One playback stream as the server's client lists it.
struct PlaybackStream
{
    int index = -1; // -1: no such stream
    QList<int> volumes; // the server's volume of each channel (65536 is 100 %)
    bool muted = false;
    QString application;
    bool playerCdLine = false; // marked as the player's CD stream
};

class PrivateSoundServer
{
public:
    explicit PrivateSoundServer(QString sinkName = QStringLiteral("lost"));
    ~PrivateSoundServer() { stop(); }
    PrivateSoundServer(const PrivateSoundServer &) = delete;
    PrivateSoundServer &operator=(const PrivateSoundServer &) = delete;

    QString address() const { return QStringLiteral("unix:") + m_socket; }
    QString sinkName() const { return m_sinkName; }

    // Starts the server and waits for its socket; false when it does not come up.
    bool start();
    void stop();

    // The level (RMS) of what the server's sink plays over the next `seconds`; -1 on failure.
    double level(double seconds) const;

    // Runs the server's own command-line client (pactl) against it; its standard output, or a
    // null array when it failed.
    QByteArray pactl(const QStringList &arguments) const;

    QList<PlaybackStream> playbackStreams() const;
    // The index of the playback stream whose media name is `mediaName`; -1 when there is none.
    int playbackStreamNamed(const QByteArray &mediaName) const;
    // The player's CD stream (index -1 while there is none).
    PlaybackStream playerStream() const;

    // Whether the programs these servers need are there.
    static bool available();

private:
    QTemporaryDir m_dir;
    QString m_socket;
    QString m_sinkName;
    QProcess m_process;
};
