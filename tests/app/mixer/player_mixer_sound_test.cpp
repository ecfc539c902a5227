// The running player's faders and mute against a sound server of the test's own, read with the
// server's own client: the keys move the CD stream's volume, a change made from outside moves the
// faders, M mutes the stream, and all of it works again after the server restarts.
#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QTest>
#include <QTimer>
#include <pulse/simple.h>

#include "../play_options.h"
#include "app/player_app.h"
#include "event_wait.h"
#include "mainwindow/main_form.h"
#include "mixer/widgets/mixer_form.h"
#include "platform/mixer_volume.h"
#include "platform/single_instance.h"
#include "platform/testing/disc_image_writer.h"
#include "private_sound_server.h"
#include "settings/settings_record.h"
#include "sound_monitor.h"
#include "temp_home.h"
#include "toolkit/glyph_track_bar.h"
#include "toolkit/prim_form.h"
#include "toolkit/window_chain.h"

namespace {

struct PlayerRig
{
    TempHome home;
    PrivateSoundServer server { QStringLiteral("player_mixer") };
    bool started = server.start();
    PulseServerOverride useIt { server.address() };
    QString image = home.path() + QStringLiteral("/tone.cue");
    bool imageWritten = writeCueBinImage(image, { ImageTrack::tone(60, 440) }).has_value();
    SingleInstance instance { QStringLiteral("vadrel-mixer-test") };
    bool acquired = instance.acquire();
    TPlayerApp player { playOptions(image), instance };

    TGlyphTrackBar *fader(const char *name) const
    {
        return player.mainForm()->findChild<TGlyphTrackBar *>(QString::fromLatin1(name));
    }
    bool streamHas(uint32_t left, uint32_t right) const
    {
        return server.playerStream().volumes == QList<int> { int(serverVolumeOf(left)), int(serverVolumeOf(right)) };
    }
};

} // namespace

TEST(PlayerMixerSound, FadersKeysAndMuteActOnTheCdStreamAndFollowIt)
{
    if (qEnvironmentVariableIsEmpty("VADREL_TEST_PULSE") || !PrivateSoundServer::available())
        GTEST_SKIP() << "needs pulseaudio and pactl";
    PlayerRig rig;
    ASSERT_TRUE(rig.started && rig.imageWritten && rig.acquired);
    rig.player.start();
    TVadrelMainForm *form = rig.player.mainForm();
    ASSERT_NE(form, nullptr);
    form->SetViewMode(uint8_t((Settings.ViewFlags | vfVolume) & ~(vfMini | vfBrief)), false);
    ASSERT_TRUE(waitUntil([&] { return rig.server.playerStream().index >= 0; })) << "the disc does not play";
    TGlyphTrackBar *left = rig.fader("LeftFader");
    TGlyphTrackBar *right = rig.fader("RightFader");
    ASSERT_TRUE(left && right);
    ASSERT_TRUE(waitUntil([&] { return left->Position() == 0 && right->Position() == 0; }))
        << "a new stream is at 100 %";

    // Down on a fader: quieter by a fiftieth, both channels (the channels are locked).
    ASSERT_TRUE(Settings.LockChannels);
    left->setFocus();
    for (int i = 0; i < 5; ++i)
        QTest::keyClick(left, Qt::Key_Down);
    const uint32_t lowered = 65535 - 5 * (65535 / 50);
    EXPECT_TRUE(waitUntil([&] { return rig.streamHas(lowered, lowered); }));

    // The desktop's volume control sets the stream: the faders follow.
    const QString index = QString::number(rig.server.playerStream().index);
    ASSERT_FALSE(
        rig.server
            .pactl({ QStringLiteral("set-sink-input-volume"), index, QStringLiteral("32768"), QStringLiteral("16384") })
            .isNull());
    EXPECT_TRUE(waitUntil([&] {
        return left->Position() == int(65535 - mixerValueOf(32768))
            && right->Position() == int(65535 - mixerValueOf(16384));
    }));

    // M mutes the stream, and again unmutes it.
    QTest::keyClick(form, Qt::Key_M);
    EXPECT_TRUE(waitUntil([&] { return rig.server.playerStream().muted; }));
    QTest::keyClick(form, Qt::Key_M);
    EXPECT_TRUE(waitUntil([&] { return !rig.server.playerStream().muted; }));

    // The server restarts: the stream comes back with the line's volume, and the faders work.
    rig.server.stop();
    ASSERT_TRUE(rig.server.start());
    ASSERT_TRUE(waitUntil([&] { return rig.server.playerStream().index >= 0; }, 15000))
        << "the stream did not come back";
    EXPECT_TRUE(waitUntil([&] { return rig.streamHas(mixerValueOf(32768), mixerValueOf(16384)); }))
        << rig.server.playerStream().volumes.value(0) << " " << rig.server.playerStream().volumes.value(1);
    QTest::keyClick(left, Qt::Key_Up);
    const int step = 65535 / 50;
    EXPECT_TRUE(waitUntil([&] { return rig.streamHas(mixerValueOf(32768) + step, mixerValueOf(16384) + step); }))
        << rig.server.playerStream().volumes.value(0) << " " << rig.server.playerStream().volumes.value(1) << " faders "
        << left->Position() << " " << right->Position();

    // Closed from inside the event loop, as a user closes it.
    QTimer::singleShot(0, form, &QWidget::close);
    EXPECT_EQ(rig.player.run(), 0);
}

TEST(PlayerMixerSound, MixerWindowSetsTheStreamsAndOpensAgainAtTheNextStart)
{
    if (qEnvironmentVariableIsEmpty("VADREL_TEST_PULSE") || !PrivateSoundServer::available())
        GTEST_SKIP() << "needs pulseaudio and pactl";
    PlayerRig rig;
    ASSERT_TRUE(rig.started && rig.imageWritten && rig.acquired);
    rig.player.start();
    TVadrelMainForm *form = rig.player.mainForm();
    form->SetViewMode(uint8_t(Settings.ViewFlags & ~(vfMini | vfBrief | vfTray)), false);
    ASSERT_TRUE(waitUntil([&] { return rig.server.playerStream().index >= 0; }));
    form->ToggleToolWindow(4, true);
    TMixerForm *mixer = nullptr;
    for (TPrimForm *w : WindowChain().ToolWindows())
        mixer = mixer ? mixer : qobject_cast<TMixerForm *>(w);
    ASSERT_NE(mixer, nullptr);

    // Strip 0 is the default output, strip 1 the CD line: volume 40000, balance to the left by
    // half gives the right channel half of it, on the server's stereo volume.
    const auto slider = [&](const QString &name) { return mixer->findChild<TGlyphTrackBar *>(name); };
    ASSERT_TRUE(slider(QStringLiteral("VolumeSlider1")) && slider(QStringLiteral("BalanceSlider1")));
    ASSERT_TRUE(waitUntil([&] { return slider(QStringLiteral("VolumeSlider1"))->isEnabled(); }));
    slider(QStringLiteral("VolumeSlider1"))->ChangePosition(65535 - 40000, true);
    slider(QStringLiteral("BalanceSlider1"))->ChangePosition(-500000, true);
    EXPECT_TRUE(waitUntil([&] { return rig.streamHas(40000, 20000); }))
        << rig.server.playerStream().volumes.value(0) << " " << rig.server.playerStream().volumes.value(1);

    // Another program's stream comes as a strip of its own, and goes with it.
    const pa_sample_spec spec = { PA_SAMPLE_S16LE, 44100, 2 };
    int error = 0;
    const QByteArray address = rig.server.address().toUtf8();
    pa_simple *other = pa_simple_new(address.constData(), "Another Player", PA_STREAM_PLAYBACK, nullptr, "Some Song",
        &spec, nullptr, nullptr, &error);
    ASSERT_NE(other, nullptr);
    EXPECT_TRUE(waitUntil([&] { return slider(QStringLiteral("VolumeSlider2"))->isEnabled(); }));
    pa_simple_free(other);
    EXPECT_TRUE(waitUntil([&] { return !slider(QStringLiteral("VolumeSlider2"))->isEnabled(); }));

    // Closed from inside the event loop, as a user closes it.
    QTimer::singleShot(0, form, &QWidget::close);
    EXPECT_EQ(rig.player.run(), 0);
    EXPECT_EQ(Settings.DockedWindows[0], 4);

    // The next start opens the mixer window again.
    SingleInstance again(QStringLiteral("vadrel-mixer-test-2"));
    ASSERT_TRUE(again.acquire());
    TPlayerApp next(playOptions(rig.image), again);
    next.start();
    bool reopened = false;
    for (TPrimForm *w : WindowChain().ToolWindows())
        reopened = reopened || w->Number() == 4;
    EXPECT_TRUE(reopened);
    QTimer::singleShot(0, next.mainForm(), &QWidget::close);
    EXPECT_EQ(next.run(), 0);
}
