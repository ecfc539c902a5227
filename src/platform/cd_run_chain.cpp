// The chain of stretches of one CD run.
#include "platform/cd_run_chain.h"

#include <algorithm>

namespace {

// Computes which sectors a run plays. A run is a list of stretches, each with a play plan holding
// its readable audio, and offsets count played sectors across all the plans. pointAfter and
// piecesFrom walk the list and subtract lengths until the offset falls inside one. withPlayAhead
// and restartedAt leave the chain as it is and build a changed copy, using pointAfter to find what
// is heard. The cached total has to be recounted whenever the list or a plan in it changes.
int32_t trackStart(const CdToc &toc, int track)
{
    return toc.tracks[track - 1].start;
}

// Index 0 is track 1, so tracks[track] is the following track, whose start ends this one; the last
// track ends at the lead-out.
int32_t trackEnd(const CdToc &toc, int track)
{
    return track < toc.trackCount() ? toc.tracks[track].start : toc.leadout;
}

// A sector of a track given in frames from its start, kept inside the track; < 0 is its end.
int32_t sectorInTrack(const CdToc &toc, int track, int32_t frames)
{
    // With a track from 1000 to 5000, 300 frames give 1300, while 9000 and -1 both give 5000. The
    // sum is made in 64 bits so that a huge frame count cannot overflow.
    const int32_t end = trackEnd(toc, track);
    if (frames < 0)
        return end;
    return int32_t(std::min<int64_t>(int64_t(trackStart(toc, track)) + frames, end));
}

} // namespace

CdRunChain::CdRunChain(const CdToc &toc, int32_t from, uint64_t serial)
{
    // INT32_MAX stands for no limit; the plan cuts it to the readable end of the last audio track.
    Stretch first = makeStretch(toc, from, INT32_MAX);
    first.serial = serial;
    m_stretches.append(first);
    recount();
}

// Serial, follow-up link and waiting flag keep their defaults here; the caller sets what it needs.
// `from` and `to` stay as asked, even where the plan leaves out data tracks.
CdRunChain::Stretch CdRunChain::makeStretch(const CdToc &toc, int32_t from, int32_t to)
{
    Stretch stretch;
    stretch.from = from;
    stretch.to = to;
    stretch.plan = CdPlayPlan(toc, from, to);
    return stretch;
}

void CdRunChain::recount()
{
    m_total = 0;
    for (const Stretch &stretch : m_stretches)
        m_total += stretch.plan.totalSectors();
}

CdRunChain::Point CdRunChain::pointAfter(int64_t offset) const
{
    for (int i = 0; i < m_stretches.size(); ++i) {
        // With stretches of 100 and 50 sectors, offset 120 leaves 20 in the second one; offset 100
        // is already the second one's first sector.
        const int64_t length = m_stretches[i].plan.totalSectors();
        if (offset < length)
            return { i, m_stretches[i].plan.sectorAfter(offset) };
        offset -= length;
    }
    // Past the end: the last sector that was played, or where an empty run began.
    for (int i = int(m_stretches.size()) - 1; i >= 0; --i) {
        if (!m_stretches[i].plan.isEmpty())
            return { i, m_stretches[i].plan.sectorAfter(m_stretches[i].plan.totalSectors()) };
    }
    return { std::max(0, int(m_stretches.size()) - 1), m_stretches.isEmpty() ? 0 : m_stretches.first().from };
}

QList<CdRunChain::Piece> CdRunChain::piecesFrom(int64_t offset, int count) const
{
    QList<Piece> pieces;
    for (const Stretch &stretch : m_stretches) {
        for (const CdPlayPlan::Segment &segment : stretch.plan.segments()) {
            const int64_t length = segment.end - segment.start;
            if (offset >= length) {
                offset -= length;
                continue;
            }
            const int taken = int(std::min<int64_t>(length - offset, count));
            // A stretch that goes on exactly where the one before it stopped is joined to its
            // piece. Thus startsLike compares the sectors themselves and not where the stretches
            // are divided.
            if (!pieces.isEmpty() && pieces.last().sector + pieces.last().count == segment.start + int32_t(offset))
                pieces.last().count += taken;
            else
                pieces.append({ segment.start + int32_t(offset), taken });
            count -= taken;
            offset = 0;
            if (count == 0)
                return pieces;
        }
    }
    return pieces;
}

bool CdRunChain::startsLike(const CdRunChain &other, int64_t sectors) const
{
    if (sectors > m_total || sectors > other.m_total)
        return false;
    const QList<Piece> mine = piecesFrom(0, int(std::min<int64_t>(sectors, INT32_MAX)));
    const QList<Piece> theirs = other.piecesFrom(0, int(std::min<int64_t>(sectors, INT32_MAX)));
    return mine.size() == theirs.size()
        && std::equal(mine.begin(), mine.end(), theirs.begin(),
            [](const Piece &a, const Piece &b) { return a.sector == b.sector && a.count == b.count; });
}

std::optional<CdRunChain> CdRunChain::withPlayAhead(
    const CdToc &toc, const CdPlayAhead &ahead, int64_t heardOffset, uint64_t followUpSerial) const
{
    if (m_stretches.isEmpty())
        return std::nullopt;
    const Point heard = pointAfter(heardOffset);
    const Stretch &current = m_stretches[heard.stretch];
    // A play-ahead made for a stretch or track that is no longer the one heard is refused here.
    if (current.serial != ahead.serial || ahead.track < 1 || ahead.track > toc.trackCount()
        || toc.trackAt(heard.sector) != ahead.track)
        return std::nullopt;
    if (ahead.next && (ahead.next->track < 1 || ahead.next->track > toc.trackCount()))
        return std::nullopt;

    CdRunChain chain;
    // Stretches after the heard one are dropped, so a new play-ahead replaces an earlier
    // follow-up.
    chain.m_stretches = m_stretches.mid(0, heard.stretch);
    // What has been heard stays; the stretch ends at the earliest after the sector heard now.
    const bool pastEnd = heardOffset >= m_total;
    // The end is exclusive. Past the end, the heard sector is the last one played, say 1199, so
    // the cut may not come before 1200.
    const int32_t heardUpTo = pastEnd ? heard.sector + 1 : heard.sector;
    Stretch cut = makeStretch(toc, current.from, std::max(sectorInTrack(toc, ahead.track, ahead.end), heardUpTo));
    cut.serial = current.serial;
    cut.follows = current.follows;
    cut.ahead = ahead;
    chain.m_stretches.append(cut);
    if (ahead.next) {
        const int track = ahead.next->track;
        // A negative start is raised to 0 because sectorInTrack would take it as the track's end;
        // a negative `to` does mean that end.
        const int32_t from = sectorInTrack(toc, track, std::max(0, ahead.next->from));
        Stretch next = makeStretch(toc, from, sectorInTrack(toc, track, ahead.next->to));
        next.waitsAtEnd = true;
        // The replacement stretch has waitsAtEnd false again, so the chain then awaits no
        // decision.
        if (next.plan.isEmpty()) {
            // A data track, or nothing of the track: played on from there, as a seek to it does.
            next = makeStretch(toc, from, INT32_MAX);
        }
        next.serial = followUpSerial;
        next.follows = current.serial;
        chain.m_stretches.append(next);
    }
    chain.recount();
    return chain;
}

CdRunChain CdRunChain::restartedAt(const CdToc &toc, int64_t offset) const
{
    CdRunChain chain;
    if (m_stretches.isEmpty())
        return chain;
    const Point heard = pointAfter(offset);
    chain.m_stretches = m_stretches.mid(heard.stretch);
    Stretch &first = chain.m_stretches.first();
    // When all has been played, the stretch starts at its own end and its plan is empty. Serial,
    // waiting flag and play-ahead stay as they were.
    const int32_t from = offset >= m_total ? first.to : heard.sector;
    first.plan = CdPlayPlan(toc, from, first.to);
    first.from = from;
    chain.recount();
    return chain;
}
