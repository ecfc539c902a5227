// The CD line behind the main window's faders: found or warned about once, fader positions upside
// down against the line's volume, mute, the change notification, and a sound server that leaves
// and comes back.
#include <gtest/gtest.h>

#include <QSignalSpy>

#include "core/message_dlg.h"
#include "mixer/cd_volume.h"
#include "platform/testing/fake_mixer.h"
#include "settings/settings_record.h"

namespace {

// Checks CDVolume against a fake mixer, with the message dialogs answered by a lambda that records
// each request and returns mrOk. The rig puts default Settings in place and adds a playback
// destination and, if asked, a CD line, so a test that needs another setting changes it after
// building the rig. InitCDVolume() looks for the line and warns if there is none; faders and mute
// then act on that line. Members are built in the order declared, so the mixer and the dialogs
// must stand before the CDVolume that takes them.
struct VolumeRig
{
    FakeMixer mixer;
    QList<TMessageRequest> dialogs;
    MessageDialogs messages { [this](const TMessageRequest &request) {
        dialogs << request;
        return TMessageAnswer { mrOk, false };
    } };
    CDVolume volume { mixer, messages };
    uint32_t playback = 0;
    uint32_t cd = 0;

    // Without the CD line the mixer still has its playback destination and cd stays 0.
    explicit VolumeRig(bool withCdLine = true)
    {
        Settings = defaultSettings();
        MixerLine destination;
        destination.component = MixerComponent::Destination;
        destination.source = -1;
        playback = mixer.addLine(destination);
        if (withCdLine) {
            MixerLine line;
            line.component = MixerComponent::CompactDisc;
            line.source = 0;
            cd = mixer.addLine(line, { 65535, 65535 });
        }
    }
};

} // namespace

TEST(CDVolume, FadersAreTheCdLinesVolumeUpsideDown)
{
    VolumeRig rig;
    rig.volume.InitCDVolume();
    EXPECT_TRUE(rig.dialogs.isEmpty());
    ASSERT_TRUE(rig.volume.isOpen());

    // Position 0 is the top of a fader and means full volume: the left channel gets 65535 - 0 =
    // 65535, the right one 65535 - 25535 = 40000.
    rig.volume.WriteCDVolume(0, 25535);
    std::vector<uint32_t> values;
    ASSERT_TRUE(rig.mixer.readVolume(rig.cd, values));
    EXPECT_EQ(values, (std::vector<uint32_t> { 65535, 40000 }));

    rig.mixer.setVolumeFromOutside(rig.cd, { 65535 - 1000, 1 });
    int left = -1, right = -1;
    ASSERT_TRUE(rig.volume.ReadCDVolume(left, right));
    EXPECT_EQ(left, 1000);
    EXPECT_EQ(right, 65534);
}

TEST(CDVolume, MuteAndTheChangeNotificationAreTheCdLines)
{
    VolumeRig rig;
    rig.volume.InitCDVolume();
    QSignalSpy changed(&rig.volume, &CDVolume::cdVolumeChanged);
    EXPECT_EQ(rig.volume.CDMute(), false);
    ASSERT_TRUE(rig.volume.SetCDMute(true));
    EXPECT_EQ(rig.mixer.readMute(rig.cd), true);
    EXPECT_EQ(rig.volume.CDMute(), true);

    // Counted from here, so whatever the mute write above signalled does not matter.
    const qsizetype before = changed.count();
    rig.mixer.setVolumeFromOutside(rig.playback, { 100, 100 }); // another line: not ours
    EXPECT_EQ(changed.count(), before);
    rig.mixer.setVolumeFromOutside(rig.cd, { 100, 100 });
    EXPECT_EQ(changed.count(), before + 1);
}

TEST(CDVolume, WithoutACdLineTheWarningComesOnceAndTheFadersDoNothing)
{
    struct Case
    {
        const char *name;
        bool warn;
        int dialogs;
    };
    for (const Case c : { Case { "WarnBadAudioOn", true, 1 }, Case { "WarnBadAudioOff", false, 0 } }) {
        SCOPED_TRACE(c.name);
        VolumeRig rig(false);
        // Set after the rig, whose constructor resets Settings, and before InitCDVolume(), which
        // decides about the warning.
        Settings.WarnBadAudio = c.warn;
        rig.volume.InitCDVolume();
        // An assertion, because front() below must not be called on an empty list.
        ASSERT_EQ(rig.dialogs.size(), c.dialogs);
        if (c.dialogs) {
            EXPECT_EQ(rig.dialogs.front().message,
                QStringLiteral("Couldn't open audio mixer !\rVolume control will be inaccessible."));
            EXPECT_TRUE(rig.dialogs.front().suppressBox);
        }
        // The 7s stand for positions a caller already holds; a failed read must leave them as they
        // were.
        int left = 7, right = 7;
        EXPECT_FALSE(rig.volume.ReadCDVolume(left, right));
        EXPECT_EQ(left, 7);
        rig.volume.WriteCDVolume(0, 0);
        EXPECT_EQ(rig.mixer.writes(), 0);
        EXPECT_FALSE(rig.volume.CDMute().has_value());
        EXPECT_FALSE(rig.volume.SetCDMute(true));
    }
}

TEST(CDVolume, ServerThatLeavesAndComesBackWorksAgainWithoutASecondWarning)
{
    VolumeRig rig;
    rig.mixer.setConnected(false);
    rig.volume.InitCDVolume();
    EXPECT_EQ(rig.dialogs.size(), 1);
    EXPECT_FALSE(rig.volume.isOpen());

    QSignalSpy changed(&rig.volume, &CDVolume::cdVolumeChanged);
    rig.mixer.setConnected(true);
    EXPECT_TRUE(rig.volume.isOpen());
    EXPECT_EQ(changed.count(), 1) << "the faders follow the line found again";
    // Both faders at the bottom: 65535 - 65535 = 0 on each channel.
    rig.volume.WriteCDVolume(65535, 65535);
    std::vector<uint32_t> values;
    ASSERT_TRUE(rig.mixer.readVolume(rig.cd, values));
    EXPECT_EQ(values, (std::vector<uint32_t> { 0, 0 }));

    rig.mixer.setConnected(false);
    EXPECT_FALSE(rig.volume.isOpen());
    // A loss after the line was once open brings no dialog either, so the count stays at the one
    // from InitCDVolume().
    rig.mixer.setConnected(true);
    EXPECT_EQ(rig.dialogs.size(), 1);
}
