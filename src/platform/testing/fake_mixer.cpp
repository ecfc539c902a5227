// The test mixer.
#include "platform/testing/fake_mixer.h"

#include <algorithm>

FakeMixer::FakeMixer(QString deviceName)
    : m_deviceName(std::move(deviceName))
{ }

QString FakeMixer::deviceName(int device) const
{
    return device == 0 && m_connected ? m_deviceName : QString();
}

std::optional<MixerLine> FakeMixer::destinationLine(int destination) const
{
    if (!m_connected)
        return std::nullopt;
    // Lookups walk m_order because a QHash has no dependable order; the line added first wins.
    for (uint32_t id : m_order) {
        // The const operator[] of QHash returns a copy, which this reference keeps alive for the
        // loop body.
        const MixerLine &line = m_lines[id].line;
        if (line.destination == destination && line.source < 0)
            return line;
    }
    return std::nullopt;
}

QList<MixerLine> FakeMixer::sourceLines(int destination) const
{
    QList<MixerLine> lines;
    if (!m_connected)
        return lines;
    for (uint32_t id : m_order) {
        MixerLine line = m_lines[id].line;
        if (line.destination == destination && line.source >= 0) {
            // Sources are renumbered from 0 within their destination, in the returned copy only.
            // When the first of two is removed, the second is listed as source 0.
            line.source = int(lines.size());
            lines << line;
        }
    }
    return lines;
}

// The line comes back as it was added, so its source number can differ from the one sourceLines()
// gives.
std::optional<MixerLine> FakeMixer::lineOfComponent(MixerComponent component) const
{
    if (!m_connected)
        return std::nullopt;
    for (uint32_t id : m_order)
        if (m_lines[id].line.component == component)
            return m_lines[id].line;
    return std::nullopt;
}

bool FakeMixer::readVolume(uint32_t line, std::vector<uint32_t> &channels) const
{
    const auto it = m_lines.constFind(line);
    if (!m_connected || it == m_lines.cend() || !it->line.hasVolume)
        return false;
    // At most two channels are reported, and a mono line gives one. On failure `channels` is left
    // untouched.
    channels.assign(it->volume.begin(), it->volume.begin() + std::min<ptrdiff_t>(2, ptrdiff_t(it->volume.size())));
    // The limit is applied on reading because addLine() and setVolumeFromOutside() store values
    // unchecked.
    for (uint32_t &value : channels)
        value = std::min(value, kVolumeMax);
    return true;
}

bool FakeMixer::writeVolume(uint32_t line, const std::vector<uint32_t> &channels)
{
    const auto it = m_lines.find(line);
    // An empty list must be refused here, since the index below takes channels.size() - 1.
    if (!m_connected || it == m_lines.end() || !it->line.hasVolume || channels.empty())
        return false;
    ++m_writes;
    std::vector<uint32_t> &volume = it->volume;
    // The last value given serves the remaining channel: one value on a stereo line sets both
    // sides. Channels after the second keep their volume.
    for (size_t i = 0; i < volume.size() && i < 2; ++i)
        volume[i] = std::min(channels[std::min(i, channels.size() - 1)], kVolumeMax);
    Q_EMIT controlChanged(line);
    return true;
}

std::optional<bool> FakeMixer::readMute(uint32_t line) const
{
    const auto it = m_lines.constFind(line);
    if (!m_connected || it == m_lines.cend() || !it->line.hasMute)
        return std::nullopt;
    return it->muted;
}

bool FakeMixer::writeMute(uint32_t line, bool muted)
{
    const auto it = m_lines.find(line);
    if (!m_connected || it == m_lines.end() || !it->line.hasMute)
        return false;
    // Only accepted writes are counted, even when the value stays the same; changes from outside
    // are not.
    ++m_writes;
    it->muted = muted;
    Q_EMIT controlChanged(line);
    return true;
}

uint32_t FakeMixer::addLine(MixerLine line, std::vector<uint32_t> volume, bool muted)
{
    // The id in the passed line is replaced. Ids start at 1 and are not used again after
    // removeLine().
    line.id = m_nextId++;
    // The volume gets one entry per channel, at least one, with the last value repeated: {100,
    // 200} on four channels becomes 100, 200, 200, 200.
    volume.resize(size_t(std::max(1, line.channels)), volume.empty() ? 0 : volume.back());
    m_lines.insert(line.id, State { line, std::move(volume), muted });
    m_order << line.id;
    // Emitted after the line is stored, so a slot that asks for the lines at once finds it.
    Q_EMIT linesChanged();
    return line.id;
}

void FakeMixer::removeLine(uint32_t line)
{
    if (m_lines.remove(line) == 0)
        return;
    m_order.removeAll(line);
    Q_EMIT linesChanged();
}

void FakeMixer::setVolumeFromOutside(uint32_t line, std::vector<uint32_t> volume)
{
    const auto it = m_lines.find(line);
    if (it == m_lines.end())
        return;
    // The channel count stays as addLine() set it; an empty list sets every channel to 0.
    volume.resize(it->volume.size(), volume.empty() ? 0 : volume.back());
    it->volume = std::move(volume);
    Q_EMIT controlChanged(line);
}

void FakeMixer::setMuteFromOutside(uint32_t line, bool muted)
{
    const auto it = m_lines.find(line);
    if (it == m_lines.end())
        return;
    it->muted = muted;
    Q_EMIT controlChanged(line);
}

void FakeMixer::setConnected(bool connected)
{
    if (m_connected == connected)
        return;
    // The lines stay stored while disconnected and are only hidden from the queries, so
    // reconnecting brings them back with their volumes and mutes.
    m_connected = connected;
    Q_EMIT connectionChanged(connected);
    Q_EMIT linesChanged();
}
