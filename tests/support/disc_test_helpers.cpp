/*
 * Gives disc tests silent tracks, a known start for the shared playback globals, and plain
 * integers read from CDDevice. The readings need CDDevice to be set, so they belong before
 * releasePlayer.
 */
#include "disc_test_helpers.h"

#include "core/audio_cd.h"
#include "core/cd_operations.h"
#include "core/playback_state.h"
#include "settings/settings_record.h"

QList<ImageTrack> silentTracks(std::initializer_list<int> seconds)
{
    QList<ImageTrack> tracks;
    for (int s : seconds)
        tracks << ImageTrack::silence(s);
    return tracks;
}

void resetPlaybackState()
{
    CurrentTrack = 0;
    PlaylistPos = 0;
    LastTrack = 0;
    LastDiscSecond = 0;
    DeviceOpened = false;
    DeviceError = false;
}

void releasePlayer()
{
    // Closing comes first, while the device can still be reached; without a device only the
    // globals are reset.
    if (CDDevice)
        CDDevice->close();
    CDDevice = nullptr;
    CD = nullptr;
    Settings = TSettings {};
}

namespace {

uint32_t devicePosition()
{
    uint32_t p = 0;
    CDDevice->position(p);
    return p;
}

} // namespace

int deviceTrack()
{
    return int(tmsfTrack(devicePosition()));
}

int deviceSeconds()
{
    const uint32_t p = devicePosition();
    return int(tmsfMinutes(p)) * 60 + int(tmsfSeconds(p));
}

int deviceMode()
{
    return int(CDDevice->mode());
}
