// A disc's table of contents as the CD device keeps it (read once per medium), with the
// computations on it: track lengths as the device reports them, positions, the media identity,
// and the stretches of audio that playback reads.
#pragma once

#include <QList>
#include <QString>
#include <climits>
#include <cstdint>
#include <optional>

inline constexpr int kLeadInFrames = 150; // the 2 seconds before the first track
inline constexpr int kSessionGapFrames = 11400; // lead-out and lead-in between two sessions
inline constexpr int kSamplesPerSector = 1176; // 588 stereo frames of 16-bit samples
inline constexpr int kFramesPerSector = 588;

struct CdToc
{
    struct Track
    {
        int32_t start = 0; // logical sector (0 = absolute 00:02:00)
        bool audio = false;
        int32_t readableEnd = 0; // first sector after the audio that can be read
    };
    QList<Track> tracks; // index 0 is track 1
    int32_t leadout = 0; // first sector after the last track

    int trackCount() const { return int(tracks.size()); }
    // Checks that the table makes sense; the reason when it does not.
    std::optional<QString> problem() const;
    // Sets every track's readableEnd; `lastSessionStart` > 0 marks a second session.
    void computeReadableEnds(int32_t lastSessionStart);

    // Length in frames as the device reports it: the last track is one frame short.
    int32_t reportedLength(int track) const;
    // 1-based track holding sector `lba` (track 1 for anything before it).
    int trackAt(int32_t lba) const;
    // The disc's identity (sum of the track addresses, see the design notes), decimal.
    QString mediaIdentity() const;
};

// Absolute MSF of a logical sector, packed (lead-in included).
uint32_t lbaToMsf(int32_t lba);
// Frames packed as MSF (a length).
uint32_t framesToMsf(int32_t frames);

// The audio that playback reads from a start sector: consecutive stretches of audio tracks,
// data tracks and unreadable gaps left out. Positions heard map back to sectors through it.
class CdPlayPlan
{
public:
    CdPlayPlan() = default;
    // The audio from sector `from` up to (not including) sector `to`; to the end of the disc
    // when `to` is left out.
    CdPlayPlan(const CdToc &toc, int32_t from, int32_t to = INT32_MAX);

    struct Segment
    {
        int32_t start;
        int32_t end;
    };
    const QList<Segment> &segments() const { return m_segments; }
    bool isEmpty() const { return m_total == 0; }
    int64_t totalSectors() const { return m_total; }
    // Sector heard after `sectors` sectors of the plan; the plan's last sector at or beyond its end.
    int32_t sectorAfter(int64_t sectors) const;

private:
    QList<Segment> m_segments;
    int64_t m_total = 0;
};
