#include "disc_test_helpers.h"

#include "core/cd_operations.h"

QList<ImageTrack> silentTracks(std::initializer_list<int> seconds)
{
    QList<ImageTrack> tracks;
    for (int s : seconds)
        tracks << ImageTrack::silence(s);
    return tracks;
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
