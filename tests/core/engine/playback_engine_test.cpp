// The play modes at track ends and at the end of the disc, the transport and seeking, reached in
// milliseconds on a disc image with a virtual clock.
#include <gtest/gtest.h>

#include "core/cd_operations.h"
#include "core/playback_state.h"
#include "core/random.h"
#include "engine_rig.h"
#include "settings/settings_record.h"

namespace {

constexpr int kPlaying = int(CdMode::Playing);
constexpr int kStopped = int(CdMode::Stopped);

void startPlaying(EngineRig &rig, int track)
{
    rig.engine->cd().SeekToTrack(track);
    rig.engine->Play();
    rig.tick();
    ASSERT_EQ(rig.mode(), kPlaying);
    ASSERT_EQ(rig.track(), track);
}

} // namespace

TEST(PlaybackEngine, WithoutRepeatTheLastTrackEndsAndTheDeviceStops)
{
    EngineRig rig(silentTracks({ 20, 20, 20 }));
    Settings.RepeatMode = 0;
    const int64_t started = rig.clock->nowUs();
    startPlaying(rig, 3);
    ASSERT_TRUE(rig.runUntil([&] { return rig.mode() != kPlaying; }, 30000));
    EXPECT_EQ(rig.mode(), kStopped);
    EXPECT_EQ(rig.track(), 3);
    // The track plays to its last frame: it is not stopped in its last second.
    EXPECT_GE(double(rig.clock->nowUs() - started) / 1e6, 20.0 - 0.3); // it starts 20 frames in
    rig.run(2000);
    // Stopped at the end of the last track counts as stopped, not paused.
    EXPECT_EQ(rig.view.lamps, tlStop) << "stands at " << rig.seconds() << " s of a " << rig.disc.Tracks(2).Length
                                      << " s track";
    EXPECT_FALSE(rig.engine->BlinkActive);
}

TEST(PlaybackEngine, RepeatAllGoesBackToTrackOneAtTheEndOfTheDisc)
{
    EngineRig rig(silentTracks({ 20, 20, 20 }));
    Settings.RepeatMode = 1;
    startPlaying(rig, 3);
    ASSERT_TRUE(rig.runUntil([&] { return rig.track() == 1; }, 30000));
    EXPECT_EQ(rig.mode(), kPlaying);
    rig.run(3000);
    EXPECT_EQ(rig.track(), 1);
    EXPECT_EQ(rig.mode(), kPlaying);
}

TEST(PlaybackEngine, RepeatOneRestartsTheTrackAtItsEndAndOnNext)
{
    EngineRig rig(silentTracks({ 15, 15, 15 }));
    Settings.RepeatMode = 2;
    startPlaying(rig, 2);
    rig.run(10000);
    ASSERT_EQ(rig.track(), 2);
    // The track ends and starts again at once: track 3 is never reached.
    bool leftTrack = false;
    ASSERT_TRUE(rig.runUntil(
        [&] {
            leftTrack = leftTrack || rig.track() != 2 || rig.view.display.Track != 2;
            return rig.seconds() < 3;
        },
        20000));
    EXPECT_FALSE(leftTrack);
    rig.run(5000);
    EXPECT_EQ(rig.track(), 2);
    EXPECT_EQ(rig.mode(), kPlaying);

    rig.engine->Next();
    rig.tick();
    EXPECT_EQ(rig.track(), 2);
    EXPECT_LE(rig.seconds(), 1);
}

TEST(PlaybackEngine, ShuffleTakesTheSeededGeneratorsTrackAndIgnoresALongSeek)
{
    EngineRig rig(silentTracks({ 15, 15, 15, 15, 15, 15, 15, 15 }));
    Settings.ShuffleMode = true;
    startPlaying(rig, 4);
    rig.run(2000);

    // A seek of more than 20 seconds across a track boundary takes no shuffle step. The track
    // to follow track 6 is drawn from the generator as soon as track 6 plays.
    ProgramRandom().SetSeed(0xC0FFEE);
    TRandomGenerator expected(0xC0FFEE);
    const int predicted = expected.Random(8) + 1;
    ASSERT_NE(predicted, 7) << "pick a seed whose track cannot be mistaken for the next in order";
    rig.engine->cd().SeekTo(packTMSF(6, 0, 5, 0));
    rig.run(2000);
    EXPECT_EQ(rig.track(), 6);

    // At the natural end of track 6 the drawn track follows at once: track 7 is never played.
    QList<int> heard;
    ASSERT_TRUE(rig.runUntil(
        [&] {
            if (heard.isEmpty() || heard.last() != rig.track())
                heard << rig.track();
            return rig.track() != 6;
        },
        20000));
    EXPECT_EQ(heard, QList<int>({ 6, predicted }));
}

TEST(PlaybackEngine, PlaylistWithRepeatAllCyclesThroughItsEntries)
{
    EngineRig rig(silentTracks({ 12, 12, 12 }));
    Settings.RepeatMode = 1;
    rig.disc.AddToPlaylist(2); // track 3
    rig.disc.AddToPlaylist(0); // track 1
    rig.engine->TogglePlaylist();
    EXPECT_EQ(rig.view.discTitle, QStringLiteral("Playlist mode ON"));
    EXPECT_EQ(rig.track(), 3);
    rig.engine->Play();
    QList<int> order { rig.track() };
    while (order.size() < 4 && rig.runUntil([&] { return rig.track() != order.last(); }, 30000))
        order << rig.track();
    EXPECT_EQ(order, QList<int>({ 3, 1, 3, 1 }));
}

TEST(PlaybackEngine, PlaylistModeWithoutEntriesOpensThePlaylistPage)
{
    EngineRig rig(silentTracks({ 12, 12 }));
    rig.engine->TogglePlaylist();
    EXPECT_EQ(rig.view.propertiesOpened, 2);
    EXPECT_TRUE(Settings.PlaylistMode);
}

TEST(PlaybackEngine, IntroscanPlaysTheFirstSecondsOfEachTrack)
{
    EngineRig rig(silentTracks({ 40, 40, 40, 40 }));
    Settings.IntroscanMode = true;
    Settings.IntroscanSeconds = 10;
    const int64_t started = rig.clock->nowUs();
    startPlaying(rig, 1);
    ASSERT_TRUE(rig.runUntil([&] { return rig.track() == 2; }, 30000));
    // Track 1 plays from 0:00 until the first tick past 0:10, at 0:11.
    const double played = double(rig.clock->nowUs() - started) / 1e6;
    EXPECT_GE(played, 11.0 - 0.3); // the track starts 20 frames in
    EXPECT_LT(played, 12.0);
    ASSERT_TRUE(rig.runUntil([&] { return rig.track() == 3; }, 15000));
}

TEST(PlaybackEngine, PreviousRestartsOrGoesBackByTheElapsedTime)
{
    EngineRig rig(silentTracks({ 30, 30, 30, 30, 30, 30 }));
    startPlaying(rig, 5);
    rig.run(2000);
    rig.engine->Previous();
    rig.tick();
    EXPECT_EQ(rig.track(), 4);

    rig.engine->cd().SeekToTrack(5);
    rig.run(10000);
    ASSERT_EQ(rig.track(), 5);
    rig.engine->Previous();
    rig.tick();
    EXPECT_EQ(rig.track(), 5);
    EXPECT_LE(rig.seconds(), 1);
}

TEST(PlaybackEngine, StopPauseAndTheBlinkingTime)
{
    EngineRig rig(silentTracks({ 30, 30 }));
    startPlaying(rig, 1);
    rig.run(3000);
    rig.engine->Pause();
    rig.tick();
    EXPECT_EQ(rig.mode(), kStopped); // a paused disc reports stopped with its position
    EXPECT_EQ(rig.view.lamps, tlPlay | tlPause);
    EXPECT_TRUE(rig.engine->BlinkActive);
    EXPECT_NE(rig.view.caption.indexOf(QStringLiteral("Stopped")), -1);

    rig.engine->Pause(); // resumes
    rig.tick();
    EXPECT_EQ(rig.mode(), kPlaying);
    EXPECT_FALSE(rig.engine->BlinkActive);

    rig.engine->Stop();
    rig.tick();
    EXPECT_EQ(rig.view.lamps, tlStop);
    EXPECT_EQ(rig.seconds(), 0);
}

TEST(PlaybackEngine, HoldingForwardWithNonlinearSeeking)
{
    EngineRig rig(silentTracks({ 600, 600 }));
    Settings.Seeking = true;
    rig.engine->BeginSeek(TSeekDirection::Forward);
    ASSERT_TRUE(rig.engine->SeekInProgress);
    EXPECT_TRUE(rig.engine->seekTickRunning());
    const auto discSecond = [&] { return TMSFToDiscSeconds(rig.engine->SeekPosition); };
    int before = discSecond();
    rig.engine->SeekTick();
    EXPECT_EQ(discSecond() - before, 1);
    for (int i = 1; i < 180; ++i)
        rig.engine->SeekTick();
    before = discSecond();
    rig.engine->SeekTick();
    EXPECT_EQ(discSecond() - before, 10);

    // The display shows the target meanwhile; the main tick leaves it alone.
    const TDisplayValues shown = rig.view.display;
    rig.tick();
    EXPECT_EQ(rig.view.display, shown);

    const uint32_t target = rig.engine->SeekPosition;
    rig.engine->EndSeek(TSeekDirection::Forward);
    EXPECT_FALSE(rig.engine->SeekInProgress);
    EXPECT_FALSE(rig.engine->seekTickRunning());
    uint32_t now = 0;
    CDDevice->position(now);
    EXPECT_EQ(TMSFToDiscSeconds(now), TMSFToDiscSeconds(target));
}

TEST(PlaybackEngine, LinearSeekingStepsBySeekDeltaAndStopsAtZero)
{
    EngineRig rig(silentTracks({ 60, 60 }));
    Settings.SeekDelta = 7;
    rig.engine->cd().SeekTo(packTMSF(2, 0, 3, 0));
    rig.engine->BeginSeek(TSeekDirection::Backward);
    rig.engine->SeekTick();
    EXPECT_EQ(TMSFToDiscSeconds(rig.engine->SeekPosition), 60 + 3 - 7);
    for (int i = 0; i < 20; ++i)
        rig.engine->SeekTick();
    EXPECT_EQ(TMSFToDiscSeconds(rig.engine->SeekPosition), 0);
    // Releasing the other button does not end the hold.
    rig.engine->EndSeek(TSeekDirection::Forward);
    EXPECT_TRUE(rig.engine->SeekInProgress);
    rig.engine->EndSeek(TSeekDirection::Backward);
    EXPECT_FALSE(rig.engine->SeekInProgress);
}

TEST(PlaybackEngine, RemotePlaySwitchesPlaylistAndIntroscanOffFirst)
{
    EngineRig rig(silentTracks({ 30, 30, 30 }));
    Settings.PlaylistMode = true;
    Settings.IntroscanMode = true;
    rig.engine->RemotePlayTrack(3);
    EXPECT_FALSE(Settings.PlaylistMode);
    EXPECT_FALSE(Settings.IntroscanMode);
    EXPECT_TRUE(rig.view.discTitleHistory.contains(QStringLiteral("Playlist mode OFF")));
    EXPECT_TRUE(rig.view.discTitleHistory.contains(QStringLiteral("Introscan mode OFF")));
    rig.tick();
    EXPECT_EQ(rig.mode(), kPlaying);
    EXPECT_EQ(rig.track(), 3);

    rig.engine->RemoteStop();
    rig.engine->RemotePlayDisc();
    rig.tick();
    EXPECT_EQ(rig.mode(), kPlaying);
    EXPECT_EQ(rig.track(), 1);
}

TEST(PlaybackEngine, TheDiscGoingAndComingBack)
{
    EngineRig rig(silentTracks({ 30, 30 }));
    startPlaying(rig, 1);
    rig.engine->EjectClose(false);
    rig.tick();
    EXPECT_EQ(rig.mode(), int(CdMode::Open));
    EXPECT_FALSE(rig.disc.Described);
    EXPECT_FALSE(rig.engine->DiscPresent);
    EXPECT_EQ(rig.view.discTitle, QStringLiteral("There is no CD in the drive D:"));
    EXPECT_EQ(rig.view.trackTitle, QStringLiteral("Insert an audio CD, please"));
    EXPECT_EQ(rig.view.display, TDisplayValues {});
    EXPECT_EQ(rig.view.caption, QStringLiteral("Vadrel Studio - Open"));

    // Shift held ejects again instead of closing.
    rig.engine->EjectClose(true);
    EXPECT_EQ(rig.mode(), int(CdMode::Open));
    rig.engine->EjectClose(false);
    rig.tick();
    EXPECT_TRUE(rig.disc.Described);
    EXPECT_TRUE(rig.engine->DiscPresent);
    EXPECT_EQ(rig.view.display.TrackCount, 2);
}

// The device is told ahead what follows a track; whatever changes meanwhile, the device and the
// engine keep agreeing on where the disc is and on what comes next.
TEST(PlaybackEngine, ChangesWhileTheNextTrackIsChosenAheadKeepDeviceAndEngineAgreeing)
{
    EngineRig rig(silentTracks({ 10, 10, 10, 10 }));
    Settings.RepeatMode = 0;
    const auto agree = [&] {
        uint32_t position = 0;
        CDDevice->position(position);
        return (position & 0x00FFFFFFu) == rig.engine->CurrentPosition;
    };

    // A mode switched in the middle of a track: repeat one now holds at its end.
    startPlaying(rig, 1);
    rig.run(4000);
    Settings.RepeatMode = 1;
    rig.engine->ToggleRepeat(); // all -> one
    rig.tick();
    EXPECT_TRUE(agree());
    bool leftTrack = false;
    ASSERT_TRUE(rig.runUntil(
        [&] {
            leftTrack = leftTrack || rig.track() != 1;
            return rig.seconds() < 2 && rig.engine->CurrentPosition != 0 && rig.clock->nowUs() > 12'000'000;
        },
        15000));
    EXPECT_FALSE(leftTrack);

    // A seek elsewhere: the track sought is the one that repeats.
    rig.engine->cd().SeekTo(packTMSF(3, 0, 5, 0));
    rig.tick();
    EXPECT_TRUE(agree());
    rig.run(7000);
    EXPECT_EQ(rig.track(), 3);
    EXPECT_LT(rig.seconds(), 5);

    // A 5-second intro scan switched on at 0:03 of track 2: the sample ends at 0:06 instead of
    // the track's end at 0:10, and track 3 follows from its start.
    Settings.RepeatMode = 0;
    rig.engine->cd().SeekTo(packTMSF(2, 0, 3, 0));
    Settings.IntroscanSeconds = 5;
    rig.engine->ToggleIntroscan();
    const int64_t switched = rig.clock->nowUs();
    ASSERT_TRUE(rig.runUntil([&] { return rig.track() == 3; }, 10000));
    EXPECT_LE(rig.seconds(), 1);
    EXPECT_LT(rig.clock->nowUs() - switched, 4'000'000);
    rig.engine->ToggleIntroscan();

    // The disc taken out while the next track is chosen, and put back.
    rig.engine->EjectClose(false);
    rig.tick();
    EXPECT_EQ(rig.mode(), int(CdMode::Open));
    rig.engine->EjectClose(false);
    rig.tick();
    startPlaying(rig, 4);
    rig.run(2000);
    EXPECT_TRUE(agree());
    EXPECT_EQ(rig.track(), 4);
}
