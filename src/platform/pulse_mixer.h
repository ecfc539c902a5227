// The mixer over a PulseAudio (or pipewire-pulse) server. A picture of the server's sinks,
// sources and playback streams is kept up to date from the server's subscription events on
// libpulse's thread; the user-interface thread reads that picture and writes through the same
// connection, so a read after a write gives what was written. Events of a burst are coalesced:
// each object is asked for once per burst, and each line changed is reported once.
#pragma once

#include "platform/mixer.h"

#include <QHash>
#include <QMap>
#include <QSet>
#include <QTimer>
#include <array>
#include <atomic>
#include <condition_variable>
#include <mutex>
#include <pulse/def.h>
#include <pulse/volume.h>

struct pa_context;
struct pa_threaded_mainloop;
struct pa_sink_info;
struct pa_source_info;
struct pa_sink_input_info;
struct pa_server_info;

class PulseMixer : public Mixer
{
public:
    PulseMixer();
    ~PulseMixer() override;
    PulseMixer(const PulseMixer &) = delete;
    PulseMixer &operator=(const PulseMixer &) = delete;

    int deviceCount() const override;
    QString deviceName(int device) const override;
    bool connected() const override;
    int destinationCount() const override;
    std::optional<MixerLine> destinationLine(int destination) const override;
    QList<MixerLine> sourceLines(int destination) const override;
    std::optional<MixerLine> lineOfComponent(MixerComponent component) const override;
    bool readVolume(uint32_t line, std::vector<uint32_t> &channels) const override;
    bool writeVolume(uint32_t line, const std::vector<uint32_t> &channels) override;
    std::optional<bool> readMute(uint32_t line) const override;
    bool writeMute(uint32_t line, bool muted) override;

    // Line identifiers: the two destinations and the CD line are fixed; streams and inputs carry
    // the server's index of their object.
    static constexpr uint32_t kPlaybackLine = 1;
    static constexpr uint32_t kRecordingLine = 2;
    static constexpr uint32_t kCompactDiscLine = 3;
    static constexpr uint32_t kStreamLineBase = 0x10000000;
    static constexpr uint32_t kInputLineBase = 0x20000000;

    enum class Kind { Sink, Source, Stream };

    // What the mixer knows of one object of the server.
    struct ServerObject
    {
        Kind kind = Kind::Sink;
        uint32_t index = 0;
        QString name; // a sink's or source's name; a stream's application name
        QString description; // a sink's or source's description; a stream's media name
        uint32_t sink = 0; // a stream's sink
        bool monitor = false;
        MixerComponent component = MixerComponent::Unlisted;
        pa_cvolume volume {};
        bool muted = false;
        bool hasVolume = true;
        bool ours = false; // the player's CD stream
        uint64_t writeSerial = 0; // our writes to it so far
    };

private:
    // One question to the server, and where its answer goes.
    struct Query
    {
        PulseMixer *mixer;
        Kind kind;
        uint32_t index;
        bool all; // a list of every object of the kind
        uint64_t serial; // the object's write serial when asked
        bool found = false;
    };

    // libpulse's thread (or the loop's lock held).
    static void onContextState(pa_context *context, void *self);
    static void onEvent(pa_context *context, pa_subscription_event_type_t facilityAndType, uint32_t index, void *self);
    static void onServerInfo(pa_context *context, const pa_server_info *info, void *query);
    static void onSinkInfo(pa_context *context, const pa_sink_info *info, int eol, void *query);
    static void onSourceInfo(pa_context *context, const pa_source_info *info, int eol, void *query);
    static void onStreamInfo(pa_context *context, const pa_sink_input_info *info, int eol, void *query);
    static ServerObject describeSink(const pa_sink_info &info);
    static ServerObject describeSource(const pa_source_info &info);
    static ServerObject describeStream(const pa_sink_input_info &info);
    void takeAnswer(Query *query, const ServerObject *object);
    void ask(Kind kind, uint32_t index, bool all = false);
    void askServer();
    void answered(const Query &query);
    void storeObject(ServerObject object, const Query &query);
    void dropObject(Kind kind, uint32_t index);
    void noteChange(uint32_t line);
    void noteLinesChanged();
    void postDelivery();
    void syncCompactDiscLocked(ServerObject &stream, bool appeared);
    void linkLostLocked();

    // The user-interface thread.
    void connectToServer();
    void deliver();
    void handleLinkLost();
    QMap<uint32_t, ServerObject> &objectsOf(Kind kind);
    const ServerObject *objectOfLineLocked(uint32_t line) const;
    ServerObject *objectOfLineLocked(uint32_t line);
    MixerLine lineOfLocked(const ServerObject &object, int destination, int source) const;
    MixerLine compactDiscLineLocked() const;
    const ServerObject *defaultObjectLocked(Kind kind) const;
    const ServerObject *ourStreamLocked() const;
    bool applyVolumeLocked(ServerObject &object, const std::vector<uint32_t> &channels);
    bool applyMuteLocked(ServerObject &object, bool muted);

    pa_threaded_mainloop *m_loop = nullptr;
    QTimer m_reconnect;

    // Guarded by the loop's lock.
    pa_context *m_context = nullptr;
    bool m_connected = false;
    bool m_synced = false; // the first full picture is in
    bool m_lost = false;
    QString m_serverName;
    QString m_hostName;
    QString m_defaultSink;
    QString m_defaultSource;
    QMap<uint32_t, ServerObject> m_sinks;
    QMap<uint32_t, ServerObject> m_sources;
    QMap<uint32_t, ServerObject> m_streams;
    QSet<quint64> m_asking; // objects asked for and not yet answered
    QSet<quint64> m_askAgain; // changed again while being asked for
    int m_pending = 0; // answers still to come
    QSet<uint32_t> m_changedLines;
    bool m_linesChanged = false;
    bool m_connectionChanged = false;
    bool m_deliveryPosted = false;
    // The CD line's own volume and mute, kept while no stream stands behind it.
    std::array<uint32_t, 2> m_cdVolume { Mixer::kVolumeMax, Mixer::kVolumeMax };
    bool m_cdMuted = false;
    bool m_cdKnown = false; // taken from our stream or set by the user in this run

    // Wakes the constructor's wait for the first picture.
    std::mutex m_startMutex;
    std::condition_variable m_started;
    std::atomic<bool> m_startDone { false };
};
