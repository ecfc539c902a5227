// Table-of-contents computations of the CD device.
#include "platform/cd_toc.h"

#include "platform/cd_device.h"

// Converts between sectors, MSF times and track numbers, checks a table of contents, and works out
// which audio can be played. The steps build on each other: problem() establishes that track
// starts ascend, which trackAt relies on, and computeReadableEnds fills the readable ends from
// which CdPlayPlan takes its segments.
uint32_t framesToMsf(int32_t frames)
{
    if (frames < 0)
        frames = 0;
    return packMSF(unsigned(frames / (60 * kFramesPerSecond)), unsigned(frames / kFramesPerSecond % 60),
        unsigned(frames % kFramesPerSecond));
}

uint32_t lbaToMsf(int32_t lba)
{
    return framesToMsf(lba + kLeadInFrames);
}

std::optional<QString> CdToc::problem() const
{
    if (tracks.isEmpty())
        return QStringLiteral("it has no tracks");
    if (tracks.size() > 99)
        return QStringLiteral("it has more than 99 tracks");
    // Starting at -1 lets the first track begin at sector 0, while two tracks with the same start
    // are refused.
    int32_t previous = -1;
    for (const Track &track : tracks) {
        if (track.start < 0 || track.start <= previous)
            return QStringLiteral("its track table is out of order");
        previous = track.start;
    }
    if (leadout <= previous)
        return QStringLiteral("its last track ends before it starts (is the data file too short?)");
    // 99 minutes is the largest address the time formats hold.
    if (leadout + kLeadInFrames >= 100 * 60 * kFramesPerSecond)
        return QStringLiteral("it is longer than 99 minutes");
    return std::nullopt;
}

// If the next track starts at 200000 and that is the last session's start, this one is readable up
// to 188600. A track no longer than the gap keeps its full length, as its end would otherwise fall
// at or before its start.
void CdToc::computeReadableEnds(int32_t lastSessionStart)
{
    for (int i = 0; i < tracks.size(); ++i) {
        Track &track = tracks[i];
        const bool last = i + 1 == tracks.size();
        track.readableEnd = last ? leadout : tracks[i + 1].start;
        // The audio session of an enhanced disc ends 11400 sectors before the data session starts.
        if (!last && lastSessionStart > 0 && tracks[i + 1].start == lastSessionStart
            && track.readableEnd - track.start > kSessionGapFrames)
            track.readableEnd -= kSessionGapFrames;
    }
}

// A last track from 1000 with the lead-out at 2000 gives 999; any other track gives the full
// distance to the next start, and a number outside the table gives 0.
int32_t CdToc::reportedLength(int track) const
{
    if (track < 1 || track > tracks.size())
        return 0;
    const bool last = track == tracks.size();
    return last ? leadout - tracks[track - 1].start - 1 : tracks[track].start - tracks[track - 1].start;
}

int CdToc::trackAt(int32_t lba) const
{
    int found = 1;
    for (int i = 0; i < tracks.size(); ++i) {
        if (tracks[i].start <= lba)
            found = i + 1;
        else
            break;
    }
    return found;
}

QString CdToc::mediaIdentity() const
{
    uint32_t sum = 0;
    for (const Track &track : tracks) {
        const uint32_t msf = lbaToMsf(track.start);
        sum += msfMinutes(msf) << 16 | msfSeconds(msf) << 8 | msfFrames(msf);
    }
    // With one or two tracks the starts alone say little, so the disc's length is added. One track
    // at sector 0 with the lead-out at 1000 gives 512 (two seconds, shifted by 8) + 0 + 1000 =
    // "1512".
    if (tracks.size() < 3 && !tracks.isEmpty()) {
        sum += msfFrames(lbaToMsf(tracks[0].start));
        sum += uint32_t(leadout - tracks[0].start);
    }
    return QString::number(sum);
}

CdPlayPlan::CdPlayPlan(const CdToc &toc, int32_t from, int32_t to)
{
    for (const CdToc::Track &track : toc.tracks) {
        if (!track.audio || track.readableEnd <= from)
            continue;
        const int32_t start = std::max(from, track.start);
        const int32_t end = std::min(to, track.readableEnd);
        if (start >= end)
            continue;
        // Adjoining audio tracks become one segment; a data track or session gap between them
        // starts a new one.
        if (!m_segments.isEmpty() && m_segments.last().end == start)
            m_segments.last().end = end;
        else
            m_segments.append(Segment { start, end });
        m_total += end - start;
    }
}

// With segments 0-100 and 300-400, 150 sectors lead to 350, and 200 or more to 399. An empty plan
// gives 0.
int32_t CdPlayPlan::sectorAfter(int64_t sectors) const
{
    if (m_segments.isEmpty())
        return 0;
    for (const Segment &segment : m_segments) {
        const int64_t length = segment.end - segment.start;
        if (sectors < length)
            return segment.start + int32_t(sectors);
        sectors -= length;
    }
    return m_segments.last().end - 1;
}
