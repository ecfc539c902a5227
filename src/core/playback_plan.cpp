// The playback engine's choices at the end of a track, and playing ahead: the device is told
// what follows the track heard now while it plays, so that what is heard at a track end is what
// the play modes chose, without a gap and without a moment of another track.
#include "core/playback_engine.h"

#include <algorithm>

#include "core/audio_cd.h"
#include "core/cd_operations.h"
#include "core/playback_state.h"
#include "core/random.h"
#include "settings/settings_record.h"

TTrackChoice TPlaybackEngine::ChooseTrack(int track, bool forward, int repeatTrack) const
{
    using Action = TTrackChoice::Action;
    const int count = CD->TrackCount();
    const auto play = [&](int chosen, int position = PlaylistPos) {
        return TTrackChoice { Action::Play, std::clamp(chosen, 1, std::max(count, 1)), position };
    };
    if (Settings.RepeatMode == 2)
        return play(repeatTrack);
    if (Settings.ShuffleMode) {
        if (playlistActive())
            return play(CD->Playlist(Random(CD->PlaylistLength())) + 1);
        return play(Random(count) + 1);
    }
    if (playlistActive()) {
        const auto entry = [&](int position) {
            if (position < 1 || position > CD->PlaylistLength())
                return TTrackChoice { Action::Nothing, 0, position };
            return play(CD->Playlist(position - 1) + 1, position);
        };
        if (!forward)
            return entry(std::max(PlaylistPos - 1, 1));
        const int next = PlaylistPos + 1;
        if (next <= CD->PlaylistLength())
            return entry(next);
        if (Settings.RepeatMode == 1)
            return entry(1);
        return TTrackChoice { Action::Stop, 0, next };
    }
    if (!forward)
        return play(std::max(track - 1, 1));
    if (track + 1 <= count)
        return play(track + 1);
    if (Settings.RepeatMode == 1)
        return play(1);
    return TTrackChoice { Action::StopAtDiscEnd, 0, PlaylistPos };
}

void TPlaybackEngine::TakeChoice(const TTrackChoice &choice)
{
    ++m_playbackMoves;
    PlaylistPos = choice.playlistPos;
    switch (choice.action) {
    case TTrackChoice::Action::Play:
        m_cd.SeekToTrack(choice.track);
        break;
    case TTrackChoice::Action::Stop:
        m_cd.StopPlayback();
        break;
    case TTrackChoice::Action::StopAtDiscEnd:
        stopAtDiscEnd();
        break;
    case TTrackChoice::Action::Nothing:
        break;
    }
}

TPlaybackEngine::TChoiceKey TPlaybackEngine::choiceKey(int track) const
{
    TChoiceKey key;
    key.track = track;
    key.shuffle = Settings.ShuffleMode;
    key.playlist = playlistActive();
    key.playlistPos = PlaylistPos;
    for (int i = 0; i < CD->PlaylistLength(); ++i)
        key.playlistHash = key.playlistHash * 131 + size_t(CD->Playlist(i)) + 1;
    key.repeat = Settings.RepeatMode;
    key.trackCount = CD->TrackCount();
    key.boundaries = m_boundaries;
    return key;
}

// The choice for the end of the track heard now is made once (a shuffle draw stays what it
// was while nothing it depends on changes) and handed to the device as a play-ahead: the
// track's end (the end of the sample under intro scan) and the stretch that follows.
void TPlaybackEngine::planAhead()
{
    if (CDDevice)
        planAheadFor(CDDevice->heardStretch(), int(tmsfTrack(devicePosition())));
}

void TPlaybackEngine::planAheadFor(const CdHeardStretch &heard, int track)
{
    if (!CDDevice || !CD->Described || CD->TrackCount() == 0 || heard.serial == 0 || heard.finished)
        return;
    if (track < 1 || track > CD->TrackCount())
        return;
    const TChoiceKey key = choiceKey(track);
    if (!m_choiceValid || !(key == m_choiceKey)) {
        m_choice = ChooseTrack(track, true, track);
        m_choiceKey = key;
        m_choiceValid = true;
    }
    if (m_choice.action == TTrackChoice::Action::Nothing)
        return;

    // A sample ends when its elapsed seconds would exceed the intro-scan length.
    const int32_t sampleFrames
        = Settings.IntroscanMode ? int32_t(std::clamp(Settings.IntroscanSeconds, 1, 5000) + 1) * kFramesPerSecond : -1;
    CdPlayAhead ahead;
    ahead.serial = heard.serial;
    ahead.track = track;
    ahead.end = sampleFrames;
    if (m_choice.action == TTrackChoice::Action::Play)
        ahead.next = CdStretch { m_choice.track, 0, sampleFrames };
    if (ahead == m_given)
        return;
    if (CDDevice->setPlayAhead(ahead)) {
        m_given = ahead;
        m_givenChoice = m_choice;
    }
}

bool TPlaybackEngine::heardStretchIsPlanned(int track) const
{
    return m_given.serial != 0 && m_given.serial == m_heard.serial && m_given.track == track;
}

// The device tells which stretch is heard: one that follows the stretch given the play-ahead
// means the track end chosen for it has come; a stretch that ended by itself where the choice
// was to stop means the stop has come. Their effects (the play-list position) are taken then.
void TPlaybackEngine::noticeHeardStretch()
{
    if (!CDDevice)
        return;
    m_heard = CDDevice->heardStretch();
    const CdHeardStretch &heard = m_heard;
    if (heard.serial == 0)
        return;
    if (!heard.finished && heard.follows != 0 && heard.follows == m_given.serial && heard.serial != m_takenSerial) {
        m_takenSerial = heard.serial;
        ++m_boundaries;
        m_boundaryJustTaken = true;
        PlaylistPos = m_givenChoice.playlistPos;
    } else if (heard.finished && heard.serial == m_given.serial && !m_given.next && heard.serial != m_stopTakenSerial) {
        m_stopTakenSerial = heard.serial;
        ++m_boundaries;
        PlaylistPos = m_givenChoice.playlistPos;
        // Left standing at the end of the track, where the time shows the track's whole length.
        const int track = m_given.track;
        if (m_givenChoice.action == TTrackChoice::Action::Stop && track >= 1 && track < CD->TrackCount()) {
            const int length = CD->Tracks(track - 1).Length;
            const uint32_t end = packTMSF(unsigned(track), unsigned(length / 60), unsigned(length % 60), 0);
            m_cd.MciCommand([end](CdDevice &d) { return d.seek(end); }, false);
        }
    }
}

void TPlaybackEngine::playbackMoved()
{
    ++m_playbackMoves;
    planAhead();
}
