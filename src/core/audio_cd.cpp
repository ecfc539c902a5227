/*
 * Holds one disc's texts, tracks and play order, and derives track colours and totals from them. A
 * disc starts out cleared and is filled through AddTrack and its public fields. UpdateTotals and
 * SeedTrackColors then work on the tracks present at that moment, so they have to be called again
 * after the tracks or the key change.
 */
#include "core/audio_cd.h"

#include "core/random.h"

TAudioCD *CD = nullptr;

namespace {

// The key as a hexadecimal number (at most 32 bits); 0 when it is not one, as for "???????".
uint32_t keyAsNumber(const QString &key)
{
    // Eight hex digits fill 32 bits exactly, so the sum below cannot overflow; "1F" gives 1 * 16 +
    // 15 = 31.
    if (key.isEmpty() || key.size() > 8)
        return 0;
    uint32_t value = 0;
    for (QChar c : key) {
        const char16_t u = c.unicode();
        uint32_t digit;
        if (u >= '0' && u <= '9')
            digit = u - '0';
        else if (u >= 'a' && u <= 'f')
            digit = u - 'a' + 10;
        else if (u >= 'A' && u <= 'F')
            digit = u - 'A' + 10;
        else
            return 0;
        value = value * 16 + digit;
    }
    return value;
}

} // namespace

TAudioCD::TAudioCD()
{
    Clear();
}

void TAudioCD::Clear()
{
    Described = false;
    HasAudio = false;
    HasData = false;
    DiscKey.clear();
    Artist.clear();
    Title.clear();
    Category.clear();
    Date.clear();
    Picture.clear();
    RecordLabel.clear();
    Notes.clear();
    CDDBDiscID.clear();
    Length = 0;
    LongestTrack = 0;
    Revision = 1;
    // Frees the tracks, so references obtained from Tracks() or AddTrack() end here. The playlist
    // goes too, as it holds track indexes.
    m_tracks.clear();
    m_playlist.clear();
}

// The disc takes ownership. The vector holds pointers, so the returned reference stays valid while
// more tracks are added.
TTrack &TAudioCD::AddTrack(std::unique_ptr<TTrack> track)
{
    m_tracks.push_back(std::move(track));
    return *m_tracks.back();
}

bool TAudioCD::Current() const
{
    return this == CD;
}

void TAudioCD::SeedTrackColors()
{
    TRandomGenerator &generator = ProgramRandom();
    generator.SetSeed(keyAsNumber(DiscKey));
    for (auto &track : m_tracks) {
        // Three separate statements fix the order of the draws, which a single expression would
        // leave open. Draws of 1, 2 and 3 give 0x010203.
        const uint32_t r1 = uint32_t(generator.Random(256));
        const uint32_t r2 = uint32_t(generator.Random(256));
        const uint32_t r3 = uint32_t(generator.Random(256));
        track->Color = r3 | r2 << 8 | r1 << 16;
    }
    // The disc key must not make shuffle play predictable.
    generator.Randomize();
}

void TAudioCD::UpdateTotals()
{
    // Reset first, since the loop only adds and raises; a disc with both kinds of track ends with
    // both flags set.
    Length = 0;
    LongestTrack = 0;
    HasAudio = false;
    HasData = false;
    for (const auto &track : m_tracks) {
        Length = uint16_t(Length + track->Length);
        if (track->Length > LongestTrack)
            LongestTrack = track->Length;
        if (track->IsAudio)
            HasAudio = true;
        else
            HasData = true;
    }
}
