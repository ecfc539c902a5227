#include "engine_rig.h"

#include <gtest/gtest.h>

#include "core/cd_operations.h"
#include "core/playback_state.h"
#include "core/player_view.h"
#include "platform/pulse_audio_output.h"
#include "platform/testing/image_cd_device.h"
#include "settings/settings_record.h"

void RecordingView::showPanelText(TTitlePanel panel, const QString &text, bool fade)
{
    if (panel == TTitlePanel::DiscTitle) {
        discTitle = text;
        discTitleHistory << text;
        if (fade)
            fadedRestores << text;
    } else {
        trackTitle = text;
    }
}

QList<ImageTrack> silentTracks(std::initializer_list<int> seconds)
{
    QList<ImageTrack> tracks;
    for (int s : seconds)
        tracks << ImageTrack::silence(s);
    return tracks;
}

namespace {

// The track table of the disc in the device, read the way the disc loader reads it.
void readDisc(TAudioCD &disc)
{
    disc.Clear();
    int count = 0;
    if (!CDDevice->trackCount(count))
        return;
    CDDevice->setTimeFormat(CdTimeFormat::MSF);
    uint32_t first = 0;
    for (int t = 1; t <= count; ++t) {
        uint32_t msf = 0;
        CDDevice->trackPosition(t, msf);
        const uint32_t start = msfMinutes(msf) * 60 + msfSeconds(msf);
        if (t == 1)
            first = start;
        TTrack &track = disc.AddTrack();
        track.Start = uint16_t(start - first);
        track.IsAudio = CDDevice->trackIsAudio(t).value_or(false);
        track.Name = QStringLiteral("Track %1").arg(t);
    }
    uint32_t lastLength = 0;
    CDDevice->trackLength(count, lastLength);
    CDDevice->setTimeFormat(CdTimeFormat::TMSF);
    for (int t = 0; t + 1 < count; ++t)
        disc.Tracks(t).Length = uint16_t(disc.Tracks(t + 1).Start - disc.Tracks(t).Start);
    disc.Tracks(count - 1).Length = uint16_t(msfMinutes(lastLength) * 60 + msfSeconds(lastLength));
    disc.UpdateTotals();
    disc.DiscKey = QStringLiteral("1234ABCD");
    disc.Described = true;
}

} // namespace

EngineRig::EngineRig(const QList<ImageTrack> &tracks, Time time)
    : realTime(time == Time::RealWithSound)
{
    Settings = TSettings {};
    Settings.DriveLetter = 'D';
    CurrentTrack = 0;
    PlaylistPos = 0;
    LastTrack = 0;
    LastDiscSecond = 0;
    DeviceOpened = false;
    DeviceError = false;
    QString error;
    const auto image = writeCueBinImage(home.path() + QStringLiteral("/disc.cue"), tracks, &error);
    EXPECT_TRUE(image.has_value()) << qPrintable(error);
    const QStringList images { home.path() + QStringLiteral("/disc.cue") };
    if (realTime) {
        auto system = std::make_shared<SystemClock>();
        device = createImageCdDevice(images, system, std::make_unique<PulseAudioOutput>(system));
    } else {
        device = createImageCdDevice(images, clock);
    }
    CDDevice = device.get();
    CD = &disc;
    engine = std::make_unique<TPlaybackEngine>(view);
    engine->loadDisc = [this] { readDisc(disc); };
    SetPlayerView(engine.get());
    CDDevice->configure(QStringLiteral("D:"));
    EXPECT_TRUE(OpenCDDevice());
    EXPECT_TRUE(disc.Described);
}

EngineRig::~EngineRig()
{
    engine->stopTimers();
    SetPlayerView(nullptr);
    if (CDDevice)
        CDDevice->close();
    CDDevice = nullptr;
    CD = nullptr;
    Settings = TSettings {};
}

void EngineRig::tick()
{
    if (!realTime)
        clock->advanceMs(kTickMs);
    engine->MainTick();
}

void EngineRig::run(int ms)
{
    for (int t = 0; t < ms; t += kTickMs)
        tick();
}

int EngineRig::track() const
{
    uint32_t p = 0;
    CDDevice->position(p);
    return int(tmsfTrack(p));
}

int EngineRig::seconds() const
{
    uint32_t p = 0;
    CDDevice->position(p);
    return int(tmsfMinutes(p)) * 60 + int(tmsfSeconds(p));
}

int EngineRig::mode() const
{
    return int(CDDevice->mode());
}
