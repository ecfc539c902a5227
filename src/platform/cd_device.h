// The CD-audio device the player drives: one drive or disc image, opened by its drive letter.
// Positions and lengths come in the current time format, packed as the media control interface
// packs them (MSF: byte 0 minutes, 1 seconds, 2 frames; TMSF: byte 0 track, 1 minutes,
// 2 seconds, 3 frames). Track positions are absolute, the 2-second lead-in included; the last
// track's length is one frame short of the lead-out.
#pragma once

#include <QString>
#include <cstdint>
#include <optional>

enum class CdMode : int {
    NotReady = 0,
    Stopped = 1,
    Playing = 2,
    Recording = 3,
    Seeking = 4,
    Paused = 5,
    Open = 6,
};

enum class CdTimeFormat { MSF, TMSF };

inline constexpr int kFramesPerSecond = 75;

constexpr uint32_t packMSF(unsigned minutes, unsigned seconds, unsigned frames)
{
    return (minutes & 0xFF) | (seconds & 0xFF) << 8 | (frames & 0xFF) << 16;
}
constexpr uint32_t packTMSF(unsigned track, unsigned minutes, unsigned seconds, unsigned frames)
{
    return (track & 0xFF) | (minutes & 0xFF) << 8 | (seconds & 0xFF) << 16 | (frames & 0xFF) << 24;
}
constexpr unsigned msfMinutes(uint32_t msf)
{
    return msf & 0xFF;
}
constexpr unsigned msfSeconds(uint32_t msf)
{
    return (msf >> 8) & 0xFF;
}
constexpr unsigned msfFrames(uint32_t msf)
{
    return (msf >> 16) & 0xFF;
}
constexpr unsigned tmsfTrack(uint32_t tmsf)
{
    return tmsf & 0xFF;
}
constexpr unsigned tmsfMinutes(uint32_t tmsf)
{
    return (tmsf >> 8) & 0xFF;
}
constexpr unsigned tmsfSeconds(uint32_t tmsf)
{
    return (tmsf >> 16) & 0xFF;
}
constexpr unsigned tmsfFrames(uint32_t tmsf)
{
    return (tmsf >> 24) & 0xFF;
}

enum class CdChannel { Left = 1, Right = 2 };

// Error numbers of lastError(); errorText() words them for the user.
enum CdError : int {
    cdeNone = 0,
    cdeNoDrive = 1, // the element names no CD drive
    cdeCannotOpen = 2, // the drive exists but cannot be opened
    cdeNotOpen = 3, // a command before open()
    cdeNoMedia = 4, // no disc, or the door is open
    cdeBadImage = 5, // a disc image that cannot be read
    cdeBadTrack = 6, // a track number outside the disc
    cdeBadPosition = 7, // a position outside the disc
    cdeNoAudio = 8, // nothing playable from the position
    cdeReadFailed = 9, // the table of contents cannot be read
    cdeDoorFailed = 10, // eject or close failed
    cdeNoAudioOutput = 11, // playing without a sound server: time runs, nothing is heard
    cdeDriveLost = 12, // the drive stopped answering while playing
    cdeNotReady = 13, // the disc is still spinning up
};

// Playing ahead. A run (play(), playFrom()) plays from its start to the end of the disc unless
// the player says, for the stretch being heard, where it ends and what follows it. The player
// decides what comes after a track (repeat one, shuffle, a play list, the end of an intro-scan
// sample) while the track plays, not when it has ended: the device reads seconds ahead of what
// is heard, so a decision taken after the fact lets the next track's sound out first, and a
// stop taken in the last second of the disc cuts its last notes.
//
// So the device plays a chain of stretches without a gap between them. Each stretch has a
// serial number; heardStretch() tells which one is heard now. setPlayAhead() names the stretch
// heard now by its serial and gives its end and the stretch to follow (or none: the run stops at
// that end). A follow-up waits at its own end until it is given its own play-ahead in turn, so
// that nothing is played that the player did not choose; the player gives it as soon as the
// follow-up is heard, long before its end is read. When a play-ahead changes what the device has
// already read ahead, the device plays on from the sector heard now under the new chain, so what
// is heard always matches the last play-ahead given. Seeking, pausing or stopping ends the chain.

// A stretch of one track, in frames from the track's start; `to` < 0 is the track's end.
struct CdStretch
{
    int track = 0;
    int32_t from = 0;
    int32_t to = -1;
    bool operator==(const CdStretch &) const = default;
};

// For the stretch heard now (on `track`): where it ends, in frames from the track's start (< 0:
// the track's end), and what follows it without a gap (none: the run stops at the end).
struct CdPlayAhead
{
    uint64_t serial = 0;
    int track = 0;
    int32_t end = -1;
    std::optional<CdStretch> next;
    bool operator==(const CdPlayAhead &) const = default;
};

struct CdHeardStretch
{
    uint64_t serial = 0; // 0: no run (stopped, paused, sought)
    uint64_t follows = 0; // the stretch it follows in the chain; 0: it began the run
    bool finished = false; // the run has stopped by itself at this stretch's end
};

// Every command returns false on failure and leaves an error number for errorText().
// Only the user-interface thread calls these; none of the cheap queries (mode, mediaPresent,
// position) touches the drive's hardware more than a status request does.
class CdDevice
{
public:
    virtual ~CdDevice() = default;

    // The drive to open next: a letter followed by ":" ("D:"); " :" when there is none.
    virtual void configure(const QString &element) = 0;
    virtual QString element() const = 0;
    virtual bool open() = 0;
    virtual void close() = 0;
    virtual bool isOpen() const = 0;

    virtual CdMode mode() = 0;
    virtual void setTimeFormat(CdTimeFormat format) = 0;
    virtual CdTimeFormat timeFormat() const = 0;
    virtual bool trackCount(int &count) = 0;
    virtual bool trackPosition(int track, uint32_t &position) = 0;
    virtual bool trackLength(int track, uint32_t &length) = 0;
    virtual bool position(uint32_t &position) = 0;
    virtual std::optional<bool> mediaPresent() = 0;
    virtual std::optional<bool> trackIsAudio(int track) = 0;
    // The disc's identity as decimal text (at most 128 characters).
    virtual bool mediaIdentity(QString &identity) = 0;

    virtual bool seek(uint32_t target) = 0; // stops; stands at target
    virtual bool rewind() = 0;
    virtual bool play() = 0; // from the current position to the end of the disc
    virtual bool playFrom(uint32_t start) = 0;
    virtual bool pause() = 0;
    virtual bool stop() = 0;
    virtual bool seekAndWait(uint32_t target) = 0;
    virtual bool setDoorOpen(bool open) = 0;
    virtual bool setChannelEnabled(CdChannel channel, bool enabled) = 0;

    // See "Playing ahead" above. setPlayAhead() is false when the stretch it names is no longer
    // the one heard (the player asks again with a fresh heardStretch()).
    virtual CdHeardStretch heardStretch() { return {}; }
    virtual bool setPlayAhead(const CdPlayAhead &) { return false; }

    virtual int lastError() const = 0;
    virtual QString errorText(int error) const = 0;

    // A one-time message for the user about something that happened on its own (the sound server
    // went away, playback ended because the drive stopped answering); empty when there is none.
    virtual QString takeNotice() { return {}; }
};
