// The sound server's mixer: the connection, the subscription and the picture of the server.
#include "platform/pulse_mixer.h"

#include "platform/pulse_audio_output.h"
#include "platform/pulse_context.h"

#include <QMetaObject>
#include <chrono>
#include <pulse/pulseaudio.h>
#include <unistd.h>

namespace {

// How long the start waits for the first picture of the server, and how often a lost server is
// looked for again.
constexpr auto kStartWait = std::chrono::seconds(2);
constexpr int kReconnectMs = 2000;

quint64 keyOf(PulseMixer::Kind kind, uint32_t index)
{
    // The kind fills the upper 32 bits and the index the lower, as the server numbers sinks,
    // sources and streams separately: index 5 of a kind with value 1 gives 0x100000005.
    return quint64(kind) << 32 | index;
}

// An input's kind by the port it listens on.
MixerComponent inputComponent(const pa_source_info &info)
{
    // A monitor carries what a sink plays, so it is ruled out before its port is looked at.
    if (info.monitor_of_sink != PA_INVALID_INDEX)
        return MixerComponent::Unlisted;
    if (!info.active_port)
        return MixerComponent::Unlisted;
    switch (info.active_port->type) {
    case PA_DEVICE_PORT_TYPE_MIC:
    case PA_DEVICE_PORT_TYPE_HEADSET:
    case PA_DEVICE_PORT_TYPE_HANDSET:
        return MixerComponent::Microphone;
    case PA_DEVICE_PORT_TYPE_LINE:
        return MixerComponent::LineIn;
    case PA_DEVICE_PORT_TYPE_PHONE:
        return MixerComponent::Telephone;
    default:
        return MixerComponent::Unlisted;
    }
}

} // namespace

std::unique_ptr<Mixer> createSoundServerMixer()
{
    return std::make_unique<PulseMixer>();
}

PulseMixer::PulseMixer()
{
    // One shot per loss: an attempt that fails ends in linkLostLocked(), which has the timer
    // started again, so attempts go on every two seconds until one succeeds.
    m_reconnect.setSingleShot(true);
    m_reconnect.setInterval(kReconnectMs);
    connect(&m_reconnect, &QTimer::timeout, this, &PulseMixer::connectToServer);
    m_loop = pa_threaded_mainloop_new();
    if (!m_loop || pa_threaded_mainloop_start(m_loop) < 0)
        return;
    connectToServer();
    // The program asks for the CD line right after it made the mixer: wait a little for it.
    std::unique_lock lock(m_startMutex);
    // The flag is set when the first picture is complete and also when the link is lost, so an
    // unreachable server ends the wait early; only one that does not answer costs the full time.
    // The loop's lock is free here, as libpulse's thread needs it to get that far.
    m_started.wait_for(lock, kStartWait, [this] { return m_startDone.load(); });
}

PulseMixer::~PulseMixer()
{
    if (!m_loop)
        return;
    // The context goes under the lock, so no callback is running on this object meanwhile. The
    // lock must be released before the stop, which waits for libpulse's thread to end.
    pa_threaded_mainloop_lock(m_loop);
    dropPlayerContext(m_context);
    pa_threaded_mainloop_unlock(m_loop);
    pa_threaded_mainloop_stop(m_loop);
    pa_threaded_mainloop_free(m_loop);
}

void PulseMixer::connectToServer()
{
    if (!m_loop)
        return;
    pa_threaded_mainloop_lock(m_loop);
    dropPlayerContext(m_context);
    // Cleared before connecting: linkLostLocked() does nothing while m_lost is set, so a failure
    // of this attempt would otherwise go unnoticed and no further attempt would follow.
    m_lost = false;
    m_synced = false;
    m_context = newPlayerContext(m_loop);
    if (m_context) {
        pa_context_set_state_callback(m_context, &PulseMixer::onContextState, this);
        pa_context_set_subscribe_callback(m_context, &PulseMixer::onEvent, this);
        // The state callback may already have reported this failure from inside the call; m_lost
        // then makes the second report do nothing.
        if (pa_context_connect(m_context, nullptr, PA_CONTEXT_NOAUTOSPAWN, nullptr) < 0)
            linkLostLocked();
    } else {
        linkLostLocked();
    }
    pa_threaded_mainloop_unlock(m_loop);
}

void PulseMixer::onContextState(pa_context *context, void *self)
{
    auto *mixer = static_cast<PulseMixer *>(self);
    switch (pa_context_get_state(context)) {
    case PA_CONTEXT_READY: {
        const auto mask = pa_subscription_mask_t(PA_SUBSCRIPTION_MASK_SINK | PA_SUBSCRIPTION_MASK_SOURCE
            | PA_SUBSCRIPTION_MASK_SINK_INPUT | PA_SUBSCRIPTION_MASK_SERVER);
        // Subscribed before the first questions: a change that happens while the lists are on
        // their way then arrives as an event, instead of falling between the list and the
        // subscription.
        if (pa_operation *op = pa_context_subscribe(context, mask, nullptr, nullptr))
            pa_operation_unref(op);
        mixer->askServer();
        // With `all` set the index is only a placeholder; ask() files the question under
        // PA_INVALID_INDEX.
        mixer->ask(Kind::Sink, 0, true);
        mixer->ask(Kind::Source, 0, true);
        mixer->ask(Kind::Stream, 0, true);
        break;
    }
    case PA_CONTEXT_FAILED:
    case PA_CONTEXT_TERMINATED:
        mixer->linkLostLocked();
        break;
    default:
        break;
    }
}

void PulseMixer::linkLostLocked()
{
    // One loss can be reported more than once, but must lead to a single reset and a single
    // reconnect.
    if (m_lost)
        return;
    m_lost = true;
    const bool wasConnected = m_connected;
    m_connected = false;
    m_synced = false;
    m_sinks.clear();
    m_sources.clear();
    m_streams.clear();
    m_asking.clear();
    m_askAgain.clear();
    // Questions of the lost connection no longer count. A remainder here would keep the next
    // connection's count from reaching zero, and answered() would never declare its picture
    // complete.
    m_pending = 0;
    // Only a connection that was announced is announced as lost, so repeated failed attempts do
    // not each report a change.
    if (wasConnected) {
        m_connectionChanged = true;
        m_linesChanged = true;
    }
    {
        std::lock_guard lock(m_startMutex);
        // Set under the mutex so that the constructor cannot test the flag, miss the change and
        // then sleep through the notification.
        m_startDone = true;
    }
    m_started.notify_all();
    // Queued because this may run on libpulse's thread, while the timer has to be started on the
    // thread it belongs to. It also keeps the context from being released inside its own callback.
    QMetaObject::invokeMethod(
        this, [this] { handleLinkLost(); }, Qt::QueuedConnection);
    postDelivery();
}

void PulseMixer::handleLinkLost()
{
    // A new context is made on this thread; the old one is freed with it.
    m_reconnect.start();
}

void PulseMixer::onEvent(pa_context *, pa_subscription_event_type_t facilityAndType, uint32_t index, void *self)
{
    auto *mixer = static_cast<PulseMixer *>(self);
    const int facility = facilityAndType & PA_SUBSCRIPTION_EVENT_FACILITY_MASK;
    const int type = facilityAndType & PA_SUBSCRIPTION_EVENT_TYPE_MASK;
    if (facility == PA_SUBSCRIPTION_EVENT_SERVER) {
        mixer->askServer();
        return;
    }
    Kind kind;
    if (facility == PA_SUBSCRIPTION_EVENT_SINK)
        kind = Kind::Sink;
    else if (facility == PA_SUBSCRIPTION_EVENT_SOURCE)
        kind = Kind::Source;
    else if (facility == PA_SUBSCRIPTION_EVENT_SINK_INPUT)
        kind = Kind::Stream;
    else
        return;
    // New and changed objects are treated alike: the event carries only an index, so the current
    // state has to be asked for. A removal needs no question.
    if (type == PA_SUBSCRIPTION_EVENT_REMOVE)
        mixer->dropObject(kind, index);
    else
        mixer->ask(kind, index);
}

void PulseMixer::ask(Kind kind, uint32_t index, bool all)
{
    if (!m_context)
        return;
    // At most one question per key is under way. A list has a key of its own, so it does not hold
    // back a question about a single object of the same kind.
    const quint64 key = all ? keyOf(kind, PA_INVALID_INDEX) : keyOf(kind, index);
    if (m_asking.contains(key)) {
        // The answer on its way may be older than this change: ask again when it is in.
        m_askAgain.insert(key);
        return;
    }
    const auto &objects = objectsOf(kind);
    const auto known = objects.constFind(index);
    // The object's write serial at the time of asking travels with the query and reaches
    // storeObject() with the answer. A list, or an object not known yet, carries 0.
    auto *query = new Query { this, kind, index, all, !all && known != objects.cend() ? known->writeSerial : 0 };
    pa_operation *op = nullptr;
    switch (kind) {
    case Kind::Sink:
        op = all ? pa_context_get_sink_info_list(m_context, &PulseMixer::onSinkInfo, query)
                 : pa_context_get_sink_info_by_index(m_context, index, &PulseMixer::onSinkInfo, query);
        break;
    case Kind::Source:
        op = all ? pa_context_get_source_info_list(m_context, &PulseMixer::onSourceInfo, query)
                 : pa_context_get_source_info_by_index(m_context, index, &PulseMixer::onSourceInfo, query);
        break;
    case Kind::Stream:
        op = all ? pa_context_get_sink_input_info_list(m_context, &PulseMixer::onStreamInfo, query)
                 : pa_context_get_sink_input_info(m_context, index, &PulseMixer::onStreamInfo, query);
        break;
    }
    // Without an operation no callback will come to free the query, and counting it would leave
    // m_pending above zero for good.
    if (!op) {
        delete query;
        return;
    }
    pa_operation_unref(op);
    // Booking the question after sending it is sound because the loop's lock is held: no answer
    // can be handled before this function is done.
    m_asking.insert(key);
    ++m_pending;
}

void PulseMixer::askServer()
{
    if (!m_context)
        return;
    // The invalid index without `all` marks a server question, which has no key: answered() skips
    // its bookkeeping for it, and several may be under way at once.
    auto *query = new Query { this, Kind::Sink, PA_INVALID_INDEX, false, 0 };
    if (pa_operation *op = pa_context_get_server_info(m_context, &PulseMixer::onServerInfo, query)) {
        pa_operation_unref(op);
        ++m_pending;
    } else {
        delete query;
    }
}

void PulseMixer::onServerInfo(pa_context *, const pa_server_info *info, void *userdata)
{
    auto *query = static_cast<Query *>(userdata);
    PulseMixer *mixer = query->mixer;
    if (info) {
        const QString sink = QString::fromUtf8(info->default_sink_name ? info->default_sink_name : "");
        const QString source = QString::fromUtf8(info->default_source_name ? info->default_source_name : "");
        // Compared before the names are overwritten. Server events also come for other reasons,
        // and only a different default sink or source counts as a change of the lines.
        if (sink != mixer->m_defaultSink || source != mixer->m_defaultSource)
            mixer->noteLinesChanged();
        mixer->m_defaultSink = sink;
        mixer->m_defaultSource = source;
        mixer->m_serverName = QString::fromUtf8(info->server_name ? info->server_name : "");
        mixer->m_hostName = QString::fromUtf8(info->host_name ? info->host_name : "");
    }
    // Counted down here, also when the question failed, because answered() leaves the count alone
    // for a server question. It still has to be called, as this may be the last answer of the
    // first picture.
    --mixer->m_pending;
    delete query;
    mixer->answered(Query { mixer, Kind::Sink, PA_INVALID_INDEX, false, 0 });
}

PulseMixer::ServerObject PulseMixer::describeSink(const pa_sink_info &info)
{
    ServerObject sink;
    sink.kind = Kind::Sink;
    sink.index = info.index;
    sink.name = QString::fromUtf8(info.name);
    sink.description = QString::fromUtf8(info.description ? info.description : info.name);
    sink.volume = info.volume;
    sink.muted = info.mute != 0;
    sink.component = MixerComponent::Destination;
    return sink;
}

PulseMixer::ServerObject PulseMixer::describeSource(const pa_source_info &info)
{
    ServerObject source;
    source.kind = Kind::Source;
    source.index = info.index;
    source.name = QString::fromUtf8(info.name);
    source.description = QString::fromUtf8(info.description ? info.description : info.name);
    source.monitor = info.monitor_of_sink != PA_INVALID_INDEX;
    source.component = inputComponent(info);
    source.volume = info.volume;
    source.muted = info.mute != 0;
    return source;
}

PulseMixer::ServerObject PulseMixer::describeStream(const pa_sink_input_info &info)
{
    ServerObject stream;
    stream.kind = Kind::Stream;
    stream.index = info.index;
    const char *application = pa_proplist_gets(info.proplist, PA_PROP_APPLICATION_NAME);
    stream.name = QString::fromUtf8(application ? application : info.name);
    stream.description = QString::fromUtf8(info.name ? info.name : "");
    stream.sink = info.sink;
    stream.volume = info.volume;
    stream.muted = info.mute != 0;
    // Both are needed: some streams have no volume at all, and others have one that clients may
    // not set.
    stream.hasVolume = info.has_volume && info.volume_writable;
    const char *line = pa_proplist_gets(info.proplist, PulseAudioOutput::kLineProperty);
    const char *process = pa_proplist_gets(info.proplist, PA_PROP_APPLICATION_PROCESS_ID);
    // The mark alone is not enough, since a second running player marks its stream the same way;
    // the process id tells them apart. The null checks come first because a foreign stream may
    // lack either property.
    stream.ours = line && qstrcmp(line, PulseAudioOutput::kCompactDiscLine) == 0 && process
        && QByteArray(process) == QByteArray::number(qint64(getpid()));
    stream.component = stream.ours ? MixerComponent::CompactDisc : MixerComponent::WaveOut;
    return stream;
}

void PulseMixer::takeAnswer(Query *query, const ServerObject *object)
{
    // An answer comes as one call per object and a last call that ends the list.
    if (object) {
        storeObject(*object, *query);
        query->found = true;
        return;
    }
    // Copied before the delete: answered() still needs the fields, and may send the same question
    // again with a new query.
    const Query done = *query;
    delete query;
    answered(done);
}

void PulseMixer::onSinkInfo(pa_context *, const pa_sink_info *info, int eol, void *userdata)
{
    auto *query = static_cast<Query *>(userdata);
    // `eol` is 0 for each object, positive at the end and negative on an error. Three sinks give
    // three calls with 0 and one closing call; an index that no longer exists gives a single
    // negative call, so `found` stays false. The description is copied out because `info` is valid
    // only during the callback.
    const std::optional<ServerObject> object = eol == 0 && info ? std::optional(describeSink(*info)) : std::nullopt;
    query->mixer->takeAnswer(query, object ? &*object : nullptr);
}

void PulseMixer::onSourceInfo(pa_context *, const pa_source_info *info, int eol, void *userdata)
{
    auto *query = static_cast<Query *>(userdata);
    const std::optional<ServerObject> object = eol == 0 && info ? std::optional(describeSource(*info)) : std::nullopt;
    query->mixer->takeAnswer(query, object ? &*object : nullptr);
}

void PulseMixer::onStreamInfo(pa_context *, const pa_sink_input_info *info, int eol, void *userdata)
{
    auto *query = static_cast<Query *>(userdata);
    const std::optional<ServerObject> object = eol == 0 && info ? std::optional(describeStream(*info)) : std::nullopt;
    query->mixer->takeAnswer(query, object ? &*object : nullptr);
}

void PulseMixer::answered(const Query &query)
{
    if (query.index != PA_INVALID_INDEX || query.all) {
        --m_pending;
        const quint64 key = query.all ? keyOf(query.kind, PA_INVALID_INDEX) : keyOf(query.kind, query.index);
        // The key must go before the repeat below, or ask() would take the question for one still
        // under way and only note it again.
        m_asking.remove(key);
        if (!query.all && !query.found)
            dropObject(query.kind, query.index); // gone before it could be described
        // The repeat raises m_pending again before the tests below, so neither the first picture
        // nor a delivery goes out while a newer answer is awaited.
        if (m_askAgain.remove(key))
            ask(query.kind, query.index, query.all);
    }
    // Reached once per connection. When the context is ready four questions go out together
    // (server, sinks, sources, streams), so the count starts at 4 and the last answer, including
    // any added by events meanwhile, brings it to 0.
    if (m_pending == 0 && !m_synced && !m_lost) {
        m_synced = true;
        m_connected = true;
        m_connectionChanged = true;
        m_linesChanged = true;
        {
            std::lock_guard lock(m_startMutex);
            m_startDone = true;
        }
        m_started.notify_all();
    }
    // Holding back until nothing is awaited gathers a burst of events into one delivery.
    if (m_pending == 0)
        postDelivery();
}

void PulseMixer::noteChange(uint32_t line)
{
    // A set, so several changes of one line before the next delivery give one signal.
    m_changedLines.insert(line);
}

void PulseMixer::noteLinesChanged()
{
    m_linesChanged = true;
}

void PulseMixer::postDelivery()
{
    // One queued delivery is enough: deliver() takes whatever has been noted by the time it runs,
    // including changes made after it was posted.
    if (m_deliveryPosted || (m_changedLines.isEmpty() && !m_linesChanged && !m_connectionChanged))
        return;
    m_deliveryPosted = true;
    QMetaObject::invokeMethod(
        this, [this] { deliver(); }, Qt::QueuedConnection);
}

void PulseMixer::deliver()
{
    pa_threaded_mainloop_lock(m_loop);
    const QSet<uint32_t> changed = std::exchange(m_changedLines, {});
    const bool linesChanged = std::exchange(m_linesChanged, false);
    const bool connectionChanged = std::exchange(m_connectionChanged, false);
    const bool isConnected = m_connected;
    // Cleared under the same lock as the taking above, so a change noted from here on posts a new
    // delivery instead of relying on this one.
    m_deliveryPosted = false;
    // The signals go out without the lock, so slots that take long do not hold up libpulse's
    // thread. They work on the copies taken above.
    pa_threaded_mainloop_unlock(m_loop);
    if (connectionChanged)
        Q_EMIT this->connectionChanged(isConnected);
    if (linesChanged)
        Q_EMIT this->linesChanged();
    for (uint32_t line : changed)
        Q_EMIT controlChanged(line);
}
