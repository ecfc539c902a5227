// What the engine shows: status messages, time modes, captions, the minimised title.
#include <gtest/gtest.h>

#include "core/cd_operations.h"
#include "engine_rig.h"
#include "settings/settings_record.h"

TEST(EngineDisplay, TwoStatusMessagesBringTheTitleBackOnceAfterTheSecond)
{
    EngineRig rig(silentTracks({ 30 }));
    rig.disc.Title = QStringLiteral("Disc Title");
    rig.engine->RefreshDiscTitles();
    // Forgets any title shown while setting up, so only restores after a message are counted.
    rig.view.fadedRestores.clear();

    rig.engine->ShowStatus(QStringLiteral("first"));
    rig.tick();
    rig.tick();
    // Two ticks of the first message have passed. The second starts the wait afresh; if the first
    // one's wait still counted, the title would be back two ticks from here.
    rig.engine->ShowStatus(QStringLiteral("second"));
    for (int i = 0; i < 3; ++i) {
        rig.tick();
        EXPECT_TRUE(rig.view.fadedRestores.isEmpty()) << "tick " << i;
    }
    rig.tick(); // four ticks of 450 ms after the second message
    EXPECT_EQ(rig.view.fadedRestores, QStringList({ QStringLiteral("Disc Title") }));
    // Seven more ticks, enough for a leftover restore of the first message to show up.
    rig.run(3000);
    EXPECT_EQ(rig.view.fadedRestores.size(), 1);

    // A title set while a message is shown waits for the message to end.
    rig.engine->ShowStatus(QStringLiteral("third"));
    rig.engine->SetPanelText(TTitlePanel::DiscTitle, QStringLiteral("New Title"));
    EXPECT_EQ(rig.view.discTitle, QStringLiteral("third"));
    // Ends the message by hand, without waiting for the ticks, and brings up the title stored
    // meanwhile.
    rig.engine->RestoreTitle(false);
    EXPECT_EQ(rig.view.discTitle, QStringLiteral("New Title"));
}

TEST(EngineDisplay, TimeModesStepAndAnnounce)
{
    EngineRig rig(silentTracks({ 200, 180, 100 }));
    // Track 3 at 1:05 is disc second 200 + 180 + 65 = 445, the figure used for the remaining time
    // below.
    rig.engine->cd().SeekTo(packTMSF(3, 1, 5, 0));
    rig.tick();
    EXPECT_EQ(rig.view.display.Track, 3);
    EXPECT_EQ(rig.view.display.Minutes, 1);
    EXPECT_EQ(rig.view.display.Seconds, 5);

    // Disc remaining: the drive reports the last track one frame short, so the disc lasts
    // 200 + 180 + 99 seconds; 479 - 445.
    rig.engine->SetTimeDisplayMode(4, false);
    EXPECT_EQ(rig.view.display.Minutes * 60 + rig.view.display.Seconds, 34);
    rig.engine->SetTimeDisplayMode(5, true);
    EXPECT_EQ(rig.view.discTitle, QStringLiteral("Disc total time"));
    // Mode 5 is the last, so the step wraps round to 0, and stepping announces the new mode as
    // well.
    rig.engine->StepTimeDisplayMode();
    EXPECT_EQ(Settings.TimeDisplayMode, 0);
    EXPECT_EQ(rig.view.discTitle, QStringLiteral("Track elapsed time"));
}

TEST(EngineDisplay, MinimisedTitleFollowsThePosition)
{
    EngineRig rig(silentTracks({ 30, 30 }));
    rig.engine->cd().SeekToTrack(1);
    rig.engine->Play();
    rig.engine->setMinimized(true);
    // Seven ticks make 3150 ms. The check stops at the tens of seconds, so it doesn't depend on
    // the exact second reached.
    rig.run(3000);
    EXPECT_TRUE(rig.view.applicationTitle.startsWith(QStringLiteral("CD : [1] 0:0")))
        << qPrintable(rig.view.applicationTitle);
    rig.engine->setMinimized(false);
    EXPECT_EQ(rig.view.applicationTitle, QStringLiteral("Vadrel Studio"));
}

TEST(EngineDisplay, CaptionTrayTipAndTrackName)
{
    EngineRig rig(silentTracks({ 30, 30 }));
    rig.disc.Artist = QStringLiteral("The Band");
    // Tracks counts from 0, so this names track 2, the one played below.
    rig.disc.Tracks(1).Name = QStringLiteral("Intro");
    // The tooltip is filled in from this pattern: %n becomes the track number and %t its name,
    // giving "2. Intro".
    Settings.TrayTooltip = Str255("%n. %t");
    rig.engine->cd().SeekToTrack(2);
    rig.engine->Play();
    rig.run(1000);
    EXPECT_EQ(rig.view.caption, QStringLiteral("Vadrel Studio - [The Band] - Playing"));
    EXPECT_EQ(rig.view.trackTitle, QStringLiteral("Intro"));
    EXPECT_EQ(rig.view.trayTip, QStringLiteral("2. Intro"));

    // In the mini view the caption names the track instead.
    Settings.ViewFlags = vfMini;
    rig.engine->ShowTrackName();
    EXPECT_EQ(rig.view.caption, QStringLiteral("The Band - Intro"));
    // In the mini view the call returns false, yet the text is still kept in FullCaption.
    EXPECT_FALSE(rig.engine->SetMainCaption(QStringLiteral("x")));
    EXPECT_EQ(rig.engine->FullCaption, QStringLiteral("x"));
}
