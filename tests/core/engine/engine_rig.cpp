/*
 * Builds a playback engine on a freshly written disc image and drives its ticks by hand, on a
 * virtual clock or in real time with sound. The constructor resets the global settings and
 * playback state, so tests change Settings only after creating the rig. It points CDDevice and CD
 * at its own members, which allows one rig at a time. The loader is hooked up before the device
 * opens, because opening is what reads the disc.
 */
#include "engine_rig.h"

#include <gtest/gtest.h>

#include "core/cd_operations.h"
#include "database/disc_loader.h"
#include "database/entry_store.h"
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

EngineRig::EngineRig(const QList<ImageTrack> &tracks, Time time)
    : realTime(time == Time::RealWithSound)
{
    Settings = TSettings {};
    Settings.DriveLetter = 'D';
    resetPlaybackState();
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
    store = std::make_unique<EntryStore>(messages);
    engine = std::make_unique<TPlaybackEngine>(view, messages, [images] { return CdDriveTable({}, images); });
    loader = std::make_unique<DiscLoader>(*store, messages, *engine);
    engine->loadDisc = [this] { loader->LoadFromDevice(disc); };
    CDDevice->configure(QStringLiteral("D:"));
    EXPECT_TRUE(engine->cd().OpenCDDevice());
    EXPECT_TRUE(disc.Described);
}

EngineRig::~EngineRig()
{
    engine->stopTimers();
    releasePlayer();
}

void EngineRig::tick()
{
    // Time moves before the engine looks at it; in real time the caller has to do the waiting.
    if (!realTime)
        clock->advanceMs(kTickMs);
    engine->MainTick();
}

void EngineRig::run(int ms)
{
    // Rounds up to whole ticks: run(1000) makes three, or 1350 ms.
    for (int t = 0; t < ms; t += kTickMs)
        tick();
}
