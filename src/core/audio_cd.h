// The disc model: one audio disc with its track table, its descriptive texts from the disc
// database, its identifiers and its play order. `CD` is the disc in the drive.
#pragma once

#include <QList>
#include <QString>
#include <cstdint>
#include <memory>
#include <vector>

struct TTrack
{
    QString Name;
    QString Ext;
    uint16_t Start = 0; // whole seconds from the start of track 1
    uint16_t Length = 0; // whole seconds
    bool IsAudio = false;
    uint32_t Color = 0; // 0x00BBGGRR
};

class TAudioCD
{
public:
    TAudioCD();
    TAudioCD(const TAudioCD &) = delete;
    TAudioCD &operator=(const TAudioCD &) = delete;

    void Clear();

    TTrack &Tracks(int index) { return *m_tracks[size_t(index)]; }
    const TTrack &Tracks(int index) const { return *m_tracks[size_t(index)]; }
    int TrackCount() const { return int(m_tracks.size()); }
    TTrack &AddTrack(std::unique_ptr<TTrack> track);
    TTrack &AddTrack() { return AddTrack(std::make_unique<TTrack>()); }

    int Playlist(int index) const { return m_playlist[index]; }
    int PlaylistLength() const { return int(m_playlist.size()); }
    void AddToPlaylist(int trackIndex) { m_playlist.append(trackIndex); }
    void ClearPlaylist() { m_playlist.clear(); }

    // True when this object is the disc in the drive.
    bool Current() const;

    // Sets every track's Color from DiscKey (the same colours on every run).
    void SeedTrackColors();

    // Recomputes Length, LongestTrack, HasAudio and HasData from the tracks.
    void UpdateTotals();

    QString DiscKey;
    bool Described = false;
    QString Artist;
    QString Title;
    QString Category;
    QString Date;
    QString Picture;
    QString RecordLabel;
    QString Notes;
    QString CDDBDiscID;
    int32_t Revision = 1;
    uint16_t Length = 0;
    uint16_t LongestTrack = 0;
    bool HasAudio = false;
    bool HasData = false;

private:
    std::vector<std::unique_ptr<TTrack>> m_tracks;
    QList<int> m_playlist;
};

// The disc in the drive; created by the program before the main window and freed after it.
extern TAudioCD *CD;
