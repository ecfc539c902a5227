// The sound server's mixer: its objects as mixer lines, and reading and writing their controls.
#include "platform/pulse_mixer.h"

#include "platform/mixer_volume.h"
#include "platform/pulse_audio_output.h"

#include <pulse/pulseaudio.h>

namespace {

// Mute and the volume of every channel are compared, not just the two channels a mixer line shows.
// storeObject uses the result to decide which single lines to report.
bool sameControls(const PulseMixer::ServerObject &a, const PulseMixer::ServerObject &b)
{
    return a.muted == b.muted && pa_cvolume_equal(&a.volume, &b.volume) != 0;
}

// These are fields that shape a line or decide where it is listed, so a difference reports the
// whole list of lines rather than one line. The channel count belongs here because lineOfLocked
// copies it into the line.
bool sameLine(const PulseMixer::ServerObject &a, const PulseMixer::ServerObject &b)
{
    return a.name == b.name && a.description == b.description && a.sink == b.sink && a.component == b.component
        && a.ours == b.ours && a.hasVolume == b.hasVolume && a.volume.channels == b.volume.channels;
}

// Reduces a server volume to a left and right pair in mixer units. A mono volume fills both
// places, channels past the second are ignored, and no channels at all gives zeros.
std::array<uint32_t, 2> firstTwo(const pa_cvolume &volume)
{
    if (volume.channels == 0)
        return { 0, 0 };
    return { mixerValueOf(volume.values[0]), mixerValueOf(volume.values[volume.channels > 1 ? 1 : 0]) };
}

} // namespace

QMap<uint32_t, PulseMixer::ServerObject> &PulseMixer::objectsOf(Kind kind)
{
    switch (kind) {
    case Kind::Sink:
        return m_sinks;
    case Kind::Source:
        return m_sources;
    case Kind::Stream:
        break;
    }
    return m_streams;
}

// The server names its defaults while the maps are keyed by index, so this is a search by name. It
// gives null until an object of that name is in the picture. The pointer leads into the map, so it
// holds only under the loop's lock and while the map is unchanged.
const PulseMixer::ServerObject *PulseMixer::defaultObjectLocked(Kind kind) const
{
    const auto &objects = kind == Kind::Sink ? m_sinks : m_sources;
    const QString &name = kind == Kind::Sink ? m_defaultSink : m_defaultSource;
    for (const ServerObject &object : objects)
        if (object.name == name)
            return &object;
    return nullptr;
}

// The map is ordered by index, so if several streams are ours the one with the lowest index stands
// behind the CD line.
const PulseMixer::ServerObject *PulseMixer::ourStreamLocked() const
{
    for (const ServerObject &stream : m_streams)
        if (stream.ours)
            return &stream;
    return nullptr;
}

const PulseMixer::ServerObject *PulseMixer::objectOfLineLocked(uint32_t line) const
{
    if (line == kPlaybackLine)
        return defaultObjectLocked(Kind::Sink);
    if (line == kRecordingLine)
        return defaultObjectLocked(Kind::Source);
    if (line == kCompactDiscLine)
        return ourStreamLocked();
    // The high bits pick the map and the low 28 bits are the server's index: 0x20000005 is source
    // 5, 0x10000007 is stream 7.
    const auto &objects = (line & kInputLineBase) ? m_sources : m_streams;
    const auto it = objects.constFind(line & 0x0FFFFFFF);
    // Without a base bit, an identifier such as 7 would pass for stream 7, so it is refused. Our
    // own stream is refused too, as it is reached only through the CD line.
    if ((line & (kInputLineBase | kStreamLineBase)) == 0 || it == objects.cend() || it->ours)
        return nullptr;
    return &*it;
}

PulseMixer::ServerObject *PulseMixer::objectOfLineLocked(uint32_t line)
{
    // The const search runs on this non-const mixer, so the cast only gives back write access to
    // an object that is not itself const.
    return const_cast<ServerObject *>(std::as_const(*this).objectOfLineLocked(line));
}

// Merges one answer into the picture. The old entry is compared with the new one before it is
// replaced, and what differs decides what is reported: the list of lines, single lines, or the CD
// line through syncCompactDiscLocked.
void PulseMixer::storeObject(ServerObject object, const Query &query)
{
    auto &objects = objectsOf(object.kind);
    const auto known = objects.find(object.index);
    const bool appeared = known == objects.end();
    bool wasOurs = false;
    if (!appeared) {
        const ServerObject &old = *known;
        wasOurs = old.ours;
        // A fresh description starts at serial 0. The count has to carry over, or later answers
        // could not be told from ones asked for before a write.
        object.writeSerial = old.writeSerial;
        // An answer asked for before our latest write would undo that write here.
        if (!query.all && old.writeSerial != query.serial) {
            // For example, a query asked at serial 4 is answered after a write has raised the
            // serial to 5: the volume in the picture stays. Volume and mute are kept together
            // because one serial counts the writes to both.
            object.volume = old.volume;
            object.muted = old.muted;
        }
        if (!sameLine(old, object))
            noteLinesChanged();
        // This comes after the older values were put back, so an outdated answer reports no change
        // of controls.
        if (!sameControls(old, object)) {
            // Only the default sink has a line, so changes to the controls of other sinks are not
            // reported.
            if (object.kind == Kind::Sink && object.name == m_defaultSink)
                noteChange(kPlaybackLine);
            if (object.kind == Kind::Source) {
                // The default source stands behind two lines, its input line and the recording
                // line, and both are reported.
                noteChange(kInputLineBase | object.index);
                if (object.name == m_defaultSource)
                    noteChange(kRecordingLine);
            }
            if (object.kind == Kind::Stream && !object.ours)
                noteChange(kStreamLineBase | object.index);
        }
    } else {
        noteLinesChanged();
    }
    // This must come before the insert: it may write to the server and alter the object's volume,
    // mute and serial, and the altered object is the one to store. A known stream that has only
    // now become ours counts as appeared.
    if (object.ours)
        syncCompactDiscLocked(object, !wasOurs);
    objects.insert(object.index, object);
}

void PulseMixer::dropObject(Kind kind, uint32_t index)
{
    if (objectsOf(kind).remove(index) > 0)
        noteLinesChanged();
    // While answers are still to come, nothing is posted from here, so a removal within a burst
    // does not cause a delivery of its own.
    if (m_pending == 0)
        postDelivery();
}

// Keeps the CD line and our stream alike, in one of two directions. A newly appeared stream takes
// the line's settings if these are known; otherwise the line takes the stream's.
void PulseMixer::syncCompactDiscLocked(ServerObject &stream, bool appeared)
{
    const std::array<uint32_t, 2> heard = firstTwo(stream.volume);
    if (appeared && m_cdKnown) {
        // A new stream of ours (a restart, a new disc, the server back): it takes the line's
        // volume and mute.
        if (heard != m_cdVolume)
            applyVolumeLocked(stream, { m_cdVolume[0], m_cdVolume[1] });
        if (stream.muted != m_cdMuted)
            applyMuteLocked(stream, m_cdMuted);
        // The line's own values did not change here, so there is nothing to report.
        return;
    }
    // The stream's settings are the line's: as the server restored them, or as another program
    // set them.
    if (heard != m_cdVolume || stream.muted != m_cdMuted || !m_cdKnown) {
        // The first stream seen is taken over and reported even if it equals the initial full
        // volume, because until then the line's values were only defaults.
        m_cdVolume = heard;
        m_cdMuted = stream.muted;
        noteChange(kCompactDiscLine);
    }
    m_cdKnown = true;
}

// Sends the volume without waiting for the result, and updates the picture as soon as the request
// is issued. It returns false, with the picture untouched, if there is nothing to set or no
// request could be made.
bool PulseMixer::applyVolumeLocked(ServerObject &object, const std::vector<uint32_t> &channels)
{
    if (!m_context || channels.empty() || object.volume.channels == 0 || !object.hasVolume)
        return false;
    // Starting from the present volume keeps the channels past the second: on a six-channel sink
    // only channels 0 and 1 change.
    pa_cvolume volume = object.volume;
    // The last value given serves for the channels left over: one value on a stereo object is used
    // for index 0 and, through min(1, 0), for index 1.
    for (unsigned i = 0; i < volume.channels && i < 2; ++i)
        volume.values[i] = serverVolumeOf(channels[std::min<size_t>(i, channels.size() - 1)]);
    pa_operation *op = nullptr;
    switch (object.kind) {
    case Kind::Sink:
        op = pa_context_set_sink_volume_by_index(m_context, object.index, &volume, nullptr, nullptr);
        break;
    case Kind::Source:
        op = pa_context_set_source_volume_by_index(m_context, object.index, &volume, nullptr, nullptr);
        break;
    case Kind::Stream:
        op = pa_context_set_sink_input_volume(m_context, object.index, &volume, nullptr, nullptr);
        break;
    }
    if (!op)
        return false;
    // This gives up only our reference to the operation; the request still goes to the server.
    pa_operation_unref(op);
    object.volume = volume;
    // Raising the serial makes storeObject ignore the volume and mute of a single-object answer
    // asked for before this write.
    ++object.writeSerial;
    return true;
}

// Works as applyVolumeLocked does and raises the same serial, but does not ask for hasVolume: an
// object without a volume can still be muted.
bool PulseMixer::applyMuteLocked(ServerObject &object, bool muted)
{
    if (!m_context)
        return false;
    pa_operation *op = nullptr;
    switch (object.kind) {
    case Kind::Sink:
        op = pa_context_set_sink_mute_by_index(m_context, object.index, muted, nullptr, nullptr);
        break;
    case Kind::Source:
        op = pa_context_set_source_mute_by_index(m_context, object.index, muted, nullptr, nullptr);
        break;
    case Kind::Stream:
        op = pa_context_set_sink_input_mute(m_context, object.index, muted, nullptr, nullptr);
        break;
    }
    if (!op)
        return false;
    pa_operation_unref(op);
    object.muted = muted;
    ++object.writeSerial;
    return true;
}

// The server counts as the one device, present only while connected.
int PulseMixer::deviceCount() const
{
    return connected() ? 1 : 0;
}

QString PulseMixer::deviceName(int device) const
{
    if (!m_loop || device != 0)
        return {};
    pa_threaded_mainloop_lock(m_loop);
    // The name is copied under the lock because libpulse's thread may change it.
    QString name = m_serverName;
    if (!m_hostName.isEmpty())
        name += QStringLiteral(" on ") + m_hostName;
    const bool isConnected = m_connected;
    pa_threaded_mainloop_unlock(m_loop);
    return isConnected ? name : QString();
}

// Takes the loop's lock itself, so it must not be called from libpulse's callbacks: the lock may
// not be taken on the loop's own thread.
bool PulseMixer::connected() const
{
    if (!m_loop)
        return false;
    pa_threaded_mainloop_lock(m_loop);
    const bool isConnected = m_connected;
    pa_threaded_mainloop_unlock(m_loop);
    return isConnected;
}

int PulseMixer::destinationCount() const
{
    return connected() ? 2 : 0;
}

// A source number below 0 asks for the object as a destination. This matters for server sources,
// which can be the recording destination or one of its inputs.
MixerLine PulseMixer::lineOfLocked(const ServerObject &object, int destination, int source) const
{
    MixerLine line;
    line.destination = destination;
    line.source = source;
    line.component = object.component;
    line.channels = std::max<int>(1, object.volume.channels);
    line.hasVolume = object.hasVolume;
    line.hasMute = true;
    // A stream's name is that of its application, not of a device, so deviceName stays unset for
    // it.
    if (object.kind != Kind::Stream)
        line.deviceName = object.name;
    line.monitor = object.monitor;
    switch (object.kind) {
    case Kind::Sink:
        line.id = kPlaybackLine;
        line.shortName = QStringLiteral("Playback");
        line.name = QStringLiteral("Playback: ") + object.description;
        break;
    case Kind::Source:
        // Source 5 gets 0x20000005 as an input, but the fixed recording identifier as the
        // destination.
        line.id = source < 0 ? kRecordingLine : (kInputLineBase | object.index);
        line.shortName = source < 0 ? QStringLiteral("Recording") : object.description.left(16);
        line.name = source < 0 ? QStringLiteral("Recording: ") + object.description : object.description;
        // The object's own component describes it as an input, so it is replaced when the object
        // stands as the destination.
        if (source < 0)
            line.component = MixerComponent::Destination;
        break;
    case Kind::Stream:
        line.id = kStreamLineBase | object.index;
        line.shortName = object.name.left(16);
        line.name
            = object.description.isEmpty() ? object.name : object.name + QStringLiteral(": ") + object.description;
        break;
    }
    return line;
}

// Built from constants alone, so the line exists whether or not a stream of ours is playing. Its
// two channels match m_cdVolume.
MixerLine PulseMixer::compactDiscLineLocked() const
{
    MixerLine line;
    line.id = kCompactDiscLine;
    line.destination = 0;
    line.source = 0;
    line.component = MixerComponent::CompactDisc;
    line.channels = 2;
    line.shortName = QStringLiteral("Audio CD");
    line.name = QStringLiteral("%1: %2").arg(
        QLatin1String(PulseAudioOutput::kApplicationName), QLatin1String(PulseAudioOutput::kMediaName));
    return line;
}

// Gives no line while the default object is not in the picture, even when connected.
std::optional<MixerLine> PulseMixer::destinationLine(int destination) const
{
    if (!m_loop || destination < 0 || destination > 1)
        return std::nullopt;
    pa_threaded_mainloop_lock(m_loop);
    std::optional<MixerLine> line;
    if (m_connected)
        if (const ServerObject *object = defaultObjectLocked(destination == 0 ? Kind::Sink : Kind::Source))
            line = lineOfLocked(*object, destination, -1);
    pa_threaded_mainloop_unlock(m_loop);
    return line;
}

QList<MixerLine> PulseMixer::sourceLines(int destination) const
{
    QList<MixerLine> lines;
    if (!m_loop)
        return lines;
    pa_threaded_mainloop_lock(m_loop);
    if (m_connected && destination == 0) {
        // The CD line goes first because it carries source number 0; the streams after it take the
        // list's size as their number, starting at 1.
        lines << compactDiscLineLocked();
        const ServerObject *sink = defaultObjectLocked(Kind::Sink);
        // Only streams playing to the default sink belong to the playback destination; without a
        // default sink the CD line stands alone.
        for (const ServerObject &stream : m_streams)
            if (!stream.ours && sink && stream.sink == sink->index)
                lines << lineOfLocked(stream, 0, int(lines.size()));
    } else if (m_connected && destination == 1) {
        for (const ServerObject &source : m_sources)
            lines << lineOfLocked(source, 1, int(lines.size()));
    }
    pa_threaded_mainloop_unlock(m_loop);
    return lines;
}

// Looks at each destination before its sources and returns the first match. Each helper locks for
// itself, so the picture may change between the steps.
std::optional<MixerLine> PulseMixer::lineOfComponent(MixerComponent component) const
{
    if (component == MixerComponent::CompactDisc) {
        if (!connected())
            return std::nullopt;
        pa_threaded_mainloop_lock(m_loop);
        const MixerLine line = compactDiscLineLocked();
        pa_threaded_mainloop_unlock(m_loop);
        return line;
    }
    for (int destination = 0; destination < destinationCount(); ++destination) {
        if (auto line = destinationLine(destination); line && line->component == component)
            return line;
        for (const MixerLine &line : sourceLines(destination))
            if (line.component == component)
                return line;
    }
    return std::nullopt;
}

bool PulseMixer::readVolume(uint32_t line, std::vector<uint32_t> &channels) const
{
    if (!m_loop)
        return false;
    pa_threaded_mainloop_lock(m_loop);
    bool ok = false;
    // The CD line answers from the kept values, so it can be read with no stream behind it.
    if (m_connected && line == kCompactDiscLine) {
        channels.assign(m_cdVolume.begin(), m_cdVolume.end());
        ok = true;
    } else if (const ServerObject *object = m_connected ? objectOfLineLocked(line) : nullptr;
               object && object->hasVolume && object->volume.channels > 0) {
        const std::array<uint32_t, 2> values = firstTwo(object->volume);
        // A mono object gives one value, not the doubled pair from firstTwo.
        channels.assign(values.begin(), values.begin() + (object->volume.channels > 1 ? 2 : 1));
        ok = true;
    }
    pa_threaded_mainloop_unlock(m_loop);
    return ok;
}

bool PulseMixer::writeVolume(uint32_t line, const std::vector<uint32_t> &channels)
{
    if (!m_loop || channels.empty())
        return false;
    pa_threaded_mainloop_lock(m_loop);
    bool ok = false;
    if (m_connected && line == kCompactDiscLine) {
        // A single value sets both sides, and each is limited to kVolumeMax.
        m_cdVolume = { std::min(channels[0], kVolumeMax), std::min(channels[channels.size() > 1 ? 1 : 0], kVolumeMax) };
        // From now on a new stream of ours takes this volume instead of overwriting it.
        m_cdKnown = true;
        // The result is not used: the line has taken the value even if no stream is there to
        // receive it.
        if (ServerObject *stream = objectOfLineLocked(kCompactDiscLine))
            applyVolumeLocked(*stream, channels);
        ok = true;
    } else if (ServerObject *object = m_connected ? objectOfLineLocked(line) : nullptr) {
        ok = applyVolumeLocked(*object, channels);
    }
    if (ok) {
        // Our own write is reported here, since the server's later answer matches the picture and
        // would report nothing.
        noteChange(line);
        postDelivery();
    }
    pa_threaded_mainloop_unlock(m_loop);
    return ok;
}

// No value means there is no such line or no connection, as distinct from false for a line that is
// not muted.
std::optional<bool> PulseMixer::readMute(uint32_t line) const
{
    if (!m_loop)
        return std::nullopt;
    pa_threaded_mainloop_lock(m_loop);
    std::optional<bool> muted;
    if (m_connected && line == kCompactDiscLine)
        muted = m_cdMuted;
    else if (const ServerObject *object = m_connected ? objectOfLineLocked(line) : nullptr)
        muted = object->muted;
    pa_threaded_mainloop_unlock(m_loop);
    return muted;
}

bool PulseMixer::writeMute(uint32_t line, bool muted)
{
    if (!m_loop)
        return false;
    pa_threaded_mainloop_lock(m_loop);
    bool ok = false;
    if (m_connected && line == kCompactDiscLine) {
        m_cdMuted = muted;
        // Marks the line's volume as known along with its mute, so a new stream of ours takes
        // both.
        m_cdKnown = true;
        if (ServerObject *stream = objectOfLineLocked(kCompactDiscLine))
            applyMuteLocked(*stream, muted);
        ok = true;
    } else if (ServerObject *object = m_connected ? objectOfLineLocked(line) : nullptr) {
        ok = applyMuteLocked(*object, muted);
    }
    if (ok) {
        noteChange(line);
        postDelivery();
    }
    pa_threaded_mainloop_unlock(m_loop);
    return ok;
}
