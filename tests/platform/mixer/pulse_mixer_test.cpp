// The sound server's mixer, checked with the server's own client: the CD line is the player's
// stream both ways, other streams are wave-output lines, changes from outside arrive as signals
// (coalesced), the default output is followed, and a restarted server is found again with the CD
// line's volume kept.
#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QSignalSpy>
#include <pulse/simple.h>

#include "event_wait.h"
#include "platform/clock.h"
#include "platform/mixer.h"
#include "platform/mixer_volume.h"
#include "platform/pulse_audio_output.h"
#include "private_sound_server.h"
#include "sound_monitor.h"

namespace {

// The vector starts empty, so a read that fills in nothing differs from any expected pair and a
// surrounding waitUntil goes on polling.
std::vector<uint32_t> volumeOf(const Mixer &mixer, uint32_t line)
{
    std::vector<uint32_t> channels;
    mixer.readVolume(line, channels);
    return channels;
}

// A private server, PULSE_SERVER pointing at it, and the player's CD stream on it.
struct MixerRig
{
    // The order of the members matters, as they are initialized from top to bottom: the server
    // must run before its address is used, and PULSE_SERVER must be set before the output opens.
    // They are destroyed in reverse, so the output goes before the server does.
    PrivateSoundServer server { QStringLiteral("mixer_test") };
    // An initializer cannot hold a gtest assertion, so the result is kept here, as with opened
    // below, for each test to check.
    bool started = server.start();
    PulseServerOverride useIt { server.address() };
    std::shared_ptr<Clock> clock = std::make_shared<SystemClock>();
    PulseAudioOutput output { clock };
    bool opened = output.open();

    // Asks the server anew on each call, so it can be polled. The tests take an index of 0 or more
    // as the sign that the stream exists.
    PlaybackStream ours() const { return server.playerStream(); }
};

// Only answers the question, because GTEST_SKIP returns from the function it stands in and so must
// be in the test's own body. A test runs only if the variable is set to something and the server's
// programs are found.
bool skipWithoutServers()
{
    return qEnvironmentVariableIsEmpty("VADREL_TEST_PULSE") || !PrivateSoundServer::available();
}

} // namespace

TEST(PulseMixer, CdLineIsThePlayersStreamBothWays)
{
    if (skipWithoutServers())
        GTEST_SKIP() << "needs pulseaudio and pactl";
    MixerRig rig;
    ASSERT_TRUE(rig.started && rig.opened);
    ASSERT_TRUE(waitUntil([&] { return rig.ours().index >= 0; })) << "our stream never appeared";
    // Made after the rig, when PULSE_SERVER already points at the private server; made earlier, it
    // could reach the desktop's own.
    std::unique_ptr<Mixer> mixer = createSoundServerMixer();
    ASSERT_TRUE(mixer->connected());
    const std::optional<MixerLine> cd = mixer->lineOfComponent(MixerComponent::CompactDisc);
    ASSERT_TRUE(cd.has_value());
    // Waits until the mixer reports the new stream at full scale on both channels, so that the
    // values written next are a visible change.
    ASSERT_TRUE(waitUntil([&] { return volumeOf(*mixer, cd->id) == std::vector<uint32_t> { 65535, 65535 }; }));

    // Ours to the server: the balance case of the mixer window, 40000 left and 20000 right.
    ASSERT_TRUE(mixer->writeVolume(cd->id, { 40000, 20000 }));
    // There is no wait here on purpose: the mixer must give back what was written without the
    // caller polling for the server's answer. The wait after it checks that the server got the
    // values too.
    EXPECT_EQ(volumeOf(*mixer, cd->id), (std::vector<uint32_t> { 40000, 20000 })) << "read back at once";
    ASSERT_TRUE(waitUntil([&] {
        return rig.ours().volumes == QList<int> { int(serverVolumeOf(40000)), int(serverVolumeOf(20000)) };
    })) << "the server has "
        << rig.ours().volumes.size() << " channels";
    ASSERT_TRUE(mixer->writeMute(cd->id, true));
    EXPECT_TRUE(waitUntil([&] { return rig.ours().muted; }));

    // The server's to us, as the desktop's volume control would set it; louder than 100 % reads
    // as the top.
    QSignalSpy changed(mixer.get(), &Mixer::controlChanged);
    const QString index = QString::number(rig.ours().index);
    // These are the server's raw units, where 65536 is 100 %. 30000 is within the scale, but 80000
    // lies above it and must read as 65535. A null answer from pactl is taken as failure, an empty
    // one is not.
    ASSERT_FALSE(
        rig.server
            .pactl({ QStringLiteral("set-sink-input-volume"), index, QStringLiteral("30000"), QStringLiteral("80000") })
            .isNull());
    ASSERT_FALSE(rig.server.pactl({ QStringLiteral("set-sink-input-mute"), index, QStringLiteral("0") }).isNull());
    ASSERT_TRUE(waitUntil([&] {
        return volumeOf(*mixer, cd->id) == std::vector<uint32_t> { mixerValueOf(30000), 65535 };
    }));
    EXPECT_TRUE(waitUntil([&] { return mixer->readMute(cd->id) == false; }));
    // Looks for a signal that carries the CD line's id; signals for other lines do not count.
    EXPECT_TRUE(waitUntil([&] { return changed.contains(QVariantList { QVariant::fromValue(cd->id) }); }));
}

TEST(PulseMixer, OtherStreamsComeAndGoAsWaveOutputLines)
{
    if (skipWithoutServers())
        GTEST_SKIP() << "needs pulseaudio and pactl";
    MixerRig rig;
    ASSERT_TRUE(rig.started && rig.opened);
    std::unique_ptr<Mixer> mixer = createSoundServerMixer();
    ASSERT_TRUE(mixer->connected());
    // Asks for the lines again on each call, so it can be polled while streams come and go.
    const auto waveLines = [&] {
        QList<MixerLine> lines;
        for (const MixerLine &line : mixer->sourceLines(0))
            if (line.component == MixerComponent::WaveOut)
                lines << line;
        return lines;
    };
    // The player's own stream is already playing on the server, yet it must not show up as a
    // wave-output line.
    EXPECT_TRUE(waveLines().isEmpty());
    const std::optional<MixerLine> playback = mixer->destinationLine(0);
    ASSERT_TRUE(playback.has_value());
    EXPECT_EQ(playback->component, MixerComponent::Destination);
    EXPECT_EQ(mixer->sourceLines(0).front().component, MixerComponent::CompactDisc);

    QSignalSpy linesChanged(mixer.get(), &Mixer::linesChanged);
    const pa_sample_spec spec = { PA_SAMPLE_S16LE, 44100, 1 };
    int error = 0;
    const QByteArray address = rig.server.address().toUtf8();
    // A second client from the same process, given the server's address directly. Its program name
    // becomes the line's short name, and the two names joined by a colon the long one. The sample
    // format has one channel, so the line has one and a single volume is written.
    pa_simple *other = pa_simple_new(address.constData(), "Another Player", PA_STREAM_PLAYBACK, nullptr, "Some Song",
        &spec, nullptr, nullptr, &error);
    ASSERT_NE(other, nullptr);
    ASSERT_TRUE(waitUntil([&] { return waveLines().size() == 1; }));
    const MixerLine wave = waveLines().front();
    EXPECT_EQ(wave.shortName, QStringLiteral("Another Player"));
    EXPECT_EQ(wave.name, QStringLiteral("Another Player: Some Song"));
    EXPECT_EQ(wave.channels, 1);
    EXPECT_TRUE(waitUntil([&] { return linesChanged.count() > 0; }));
    ASSERT_TRUE(mixer->writeVolume(wave.id, { 32768 }));
    EXPECT_TRUE(waitUntil([&] {
        QList<PlaybackStream> streams = rig.server.playbackStreams();
        // The server lists the player's CD stream too; without it, exactly the other stream must
        // remain, with the volume written through the mixer.
        streams.removeIf([](const PlaybackStream &stream) { return stream.playerCdLine; });
        return streams.size() == 1 && streams.front().volumes == QList<int> { int(serverVolumeOf(32768)) };
    }));

    // Freeing the connection ends the stream on the server, and the line must go with it.
    pa_simple_free(other);
    EXPECT_TRUE(waitUntil([&] { return waveLines().isEmpty(); }));
}

TEST(PulseMixer, ABurstOfOutsideChangesGivesFewSignalsAndTheLastValue)
{
    if (skipWithoutServers())
        GTEST_SKIP() << "needs pulseaudio and pactl";
    MixerRig rig;
    ASSERT_TRUE(rig.started && rig.opened);
    std::unique_ptr<Mixer> mixer = createSoundServerMixer();
    std::unique_ptr<Mixer> another = createSoundServerMixer(); // another program's mixer
    const std::optional<MixerLine> playback = mixer->destinationLine(0);
    ASSERT_TRUE(playback && another->destinationLine(0));
    QSignalSpy changed(mixer.get(), &Mixer::controlChanged);
    // 100 writes in steps of 2, from 20000 to 20198, which is why the wait below looks for 20198
    // on both channels.
    for (uint32_t value = 20000; value < 20200; value += 2)
        another->writeVolume(playback->id, { value, value });
    ASSERT_TRUE(waitUntil([&] { return volumeOf(*mixer, playback->id) == std::vector<uint32_t> { 20198, 20198 }; }));
    // Delivers what is still queued before the signals are counted, so that late ones are not
    // missed.
    QCoreApplication::processEvents();
    EXPECT_LT(changed.count(), 20) << "100 changes, one signal each";
}

TEST(PulseMixer, FollowsTheDefaultOutputByName)
{
    if (skipWithoutServers())
        GTEST_SKIP() << "needs pulseaudio and pactl";
    MixerRig rig;
    ASSERT_TRUE(rig.started && rig.opened);
    std::unique_ptr<Mixer> mixer = createSoundServerMixer();
    ASSERT_TRUE(mixer->destinationLine(0));
    EXPECT_TRUE(mixer->destinationLine(0)->name.startsWith(QStringLiteral("Playback: ")));
    ASSERT_FALSE(
        rig.server
            .pactl({ QStringLiteral("load-module"), QStringLiteral("module-null-sink"),
                QStringLiteral("sink_name=second"), QStringLiteral("sink_properties=device.description=SecondOutput") })
            .isNull());
    QSignalSpy linesChanged(mixer.get(), &Mixer::linesChanged);
    ASSERT_FALSE(rig.server.pactl({ QStringLiteral("set-default-sink"), QStringLiteral("second") }).isNull());
    // The name shown comes from the output's description, SecondOutput, and not from its sink
    // name, which is second.
    ASSERT_TRUE(waitUntil([&] { return mixer->destinationLine(0)->name == QStringLiteral("Playback: SecondOutput"); }));
    EXPECT_TRUE(waitUntil([&] { return linesChanged.count() > 0; }));
    // The destination line now sets the new default output.
    ASSERT_TRUE(mixer->writeVolume(mixer->destinationLine(0)->id, { 30000, 30000 }));
    // Asks the server about the second output by name, so a write that still went to the old
    // default would fail here. The slash after the number makes it match to its last digit.
    EXPECT_TRUE(waitUntil([&] {
        return rig.server.pactl({ QStringLiteral("get-sink-volume"), QStringLiteral("second") })
            .contains(QByteArray("front-left: ") + QByteArray::number(serverVolumeOf(30000)) + " /");
    }));
}

TEST(PulseMixer, ARestartedServerIsFoundAgainAndTheCdLineKeepsItsSettings)
{
    if (skipWithoutServers())
        GTEST_SKIP() << "needs pulseaudio and pactl";
    MixerRig rig;
    ASSERT_TRUE(rig.started && rig.opened);
    std::unique_ptr<Mixer> mixer = createSoundServerMixer();
    const std::optional<MixerLine> cd = mixer->lineOfComponent(MixerComponent::CompactDisc);
    ASSERT_TRUE(cd.has_value());
    ASSERT_TRUE(waitUntil([&] { return rig.ours().index >= 0; }));
    ASSERT_TRUE(mixer->writeVolume(cd->id, { 50000, 45000 }));
    ASSERT_TRUE(mixer->writeMute(cd->id, true));
    // The mute was written last; once the server shows it, the settings have gone out before the
    // server is stopped.
    ASSERT_TRUE(waitUntil([&] { return rig.ours().muted; }));

    QSignalSpy connection(mixer.get(), &Mixer::connectionChanged);
    rig.server.stop();
    ASSERT_TRUE(waitUntil([&] { return !mixer->connected(); }));
    EXPECT_FALSE(mixer->lineOfComponent(MixerComponent::CompactDisc).has_value());
    // The write must be refused while there is no server, and it must not replace the remembered
    // settings: the check after the restart expects 50000 and 45000, not 1 and 1.
    EXPECT_FALSE(mixer->writeVolume(cd->id, { 1, 1 }));

    // A server without the old one's memory: the CD stream comes back with the line's settings.
    ASSERT_TRUE(rig.server.start());
    ASSERT_TRUE(waitUntil([&] { return mixer->connected(); }, 10000));
    ASSERT_TRUE(mixer->lineOfComponent(MixerComponent::CompactDisc).has_value());
    // The player's output is opened again only further down, so these values come from what the
    // mixer kept. The id from before the restart must still name the CD line.
    EXPECT_EQ(volumeOf(*mixer, cd->id), (std::vector<uint32_t> { 50000, 45000 }));
    EXPECT_EQ(mixer->readMute(cd->id), true);
    ASSERT_TRUE(rig.output.open());
    EXPECT_TRUE(waitUntil(
        [&] {
            const PlaybackStream stream = rig.ours();
            return stream.muted
                && stream.volumes == QList<int> { int(serverVolumeOf(50000)), int(serverVolumeOf(45000)) };
        },
        10000));
    // One signal for losing the server and one for finding it again.
    EXPECT_TRUE(waitUntil([&] { return connection.count() >= 2; }));
}

TEST(PulseMixer, AnOutputWithSixChannelsShowsAndSetsTheFirstTwo)
{
    if (skipWithoutServers())
        GTEST_SKIP() << "needs pulseaudio and pactl";
    MixerRig rig;
    ASSERT_TRUE(rig.started);
    // Loaded and made the default before the mixer exists, so this test does not depend on
    // following a change of output.
    ASSERT_FALSE(rig.server
                     .pactl({ QStringLiteral("load-module"), QStringLiteral("module-null-sink"),
                         QStringLiteral("sink_name=surround"), QStringLiteral("channels=6"),
                         QStringLiteral("channel_map=front-left,front-right,rear-left,rear-right,front-center,lfe") })
                     .isNull());
    ASSERT_FALSE(rig.server.pactl({ QStringLiteral("set-default-sink"), QStringLiteral("surround") }).isNull());
    std::unique_ptr<Mixer> mixer = createSoundServerMixer();
    ASSERT_TRUE(waitUntil([&] { return mixer->destinationLine(0) && mixer->destinationLine(0)->channels == 6; }));
    const uint32_t line = mixer->destinationLine(0)->id;
    // The line reports six channels, but reading its volume gives only the front pair.
    EXPECT_EQ(volumeOf(*mixer, line).size(), 2U);
    ASSERT_TRUE(mixer->writeVolume(line, { 30000, 20000 }));
    const auto volumes = [&] {
        return QString::fromUtf8(rig.server.pactl({ QStringLiteral("get-sink-volume"), QStringLiteral("surround") }));
    };
    // Both numbers are looked for in one answer from pactl. This wait must come before the lfe
    // check: only once the front pair has changed does an untouched 65536, the full 100 %, prove
    // anything about the rest.
    EXPECT_TRUE(waitUntil([&] {
        const QString text = volumes();
        return text.contains(QStringLiteral("front-left: %1 /").arg(serverVolumeOf(30000)))
            && text.contains(QStringLiteral("front-right: %1 /").arg(serverVolumeOf(20000)));
    })) << volumes().toStdString();
    EXPECT_TRUE(volumes().contains(QStringLiteral("lfe: 65536 /"))) << "the other channels stay as they were";
}
