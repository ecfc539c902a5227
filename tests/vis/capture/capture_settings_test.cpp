// The capture's settings as used: a stored value the capture cannot take means its default; the
// inputs offered are what plays, then the mixer's inputs.
#include <gtest/gtest.h>

#include "platform/testing/fake_mixer.h"
#include "vis/capture_settings.h"

// Each field is judged by itself: one bad value is replaced and its good neighbours stay. With 24
// bits at 44100 Hz only the bits fall back, to 8, and the rate is kept. Values are not moved to
// the nearest good one either, so 96000 becomes 22050 and not 48000.
TEST(CaptureSettings, ValuesTheCaptureCannotTakeMeanTheirDefaults)
{
    struct Case
    {
        const char *name;
        int32_t rate, bits, channels;
        uint8_t priority;
        TCaptureSettings used;
    };
    const Case cases[] = {
        { "the defaults", 22050, 8, 2, 3, { 22050, 8, 2, 3 } },
        { "every good value", 48000, 16, 1, 5, { 48000, 16, 1, 5 } },
        { "8000 above normal", 8000, 8, 2, 4, { 8000, 8, 2, 4 } },
        { "a rate without block sizes", 96000, 16, 2, 3, { 22050, 16, 2, 3 } },
        { "a zero rate", 0, 16, 2, 3, { 22050, 16, 2, 3 } },
        { "a negative rate", -44100, 16, 2, 3, { 22050, 16, 2, 3 } },
        { "24 bits", 44100, 24, 2, 3, { 44100, 8, 2, 3 } },
        { "zero bits", 44100, 0, 2, 3, { 44100, 8, 2, 3 } },
        { "six channels", 44100, 16, 6, 3, { 44100, 16, 2, 3 } },
        { "no channels", 44100, 16, 0, 3, { 44100, 16, 2, 3 } },
        { "priority 0", 44100, 16, 2, 0, { 44100, 16, 2, 3 } },
        { "priority 6", 44100, 16, 2, 6, { 44100, 16, 2, 3 } },
        { "priority 255", 44100, 16, 2, 255, { 44100, 16, 2, 3 } },
        { "everything wrong", 1, -8, 99, 200, { 22050, 8, 2, 3 } },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Fresh settings for each case, so that a bad value from one cannot reach the next.
        TSettings settings;
        settings.VisSampleRate = c.rate;
        settings.VisBits = c.bits;
        settings.VisChannels = c.channels;
        settings.VisAudioPriority = c.priority;
        const TCaptureSettings used = CaptureSettingsInUse(settings);
        EXPECT_EQ(used.sampleRate, c.used.sampleRate);
        EXPECT_EQ(used.bits, c.used.bits);
        EXPECT_EQ(used.channels, c.used.channels);
        EXPECT_EQ(used.priority, c.used.priority);
    }
}

TEST(CaptureSettings, TheInputsOfferedAreWhatPlaysThenEveryRecordingLine)
{
    FakeMixer mixer;
    // The recording device itself, with the same device name as the microphone below. It must not
    // become a choice of its own: four lines are added, but only the microphone and the monitor
    // are offered.
    MixerLine recording;
    recording.destination = 1;
    recording.component = MixerComponent::Destination;
    recording.deviceName = QStringLiteral("alsa_input.usb");
    mixer.addLine(recording);
    MixerLine microphone;
    // Destination 1 is the recording side here and 0 the output side; that number is what keeps
    // the browser's stream out of the list.
    microphone.destination = 1;
    microphone.source = 0;
    microphone.component = MixerComponent::Microphone;
    microphone.name = QStringLiteral("USB microphone");
    microphone.deviceName = QStringLiteral("alsa_input.usb");
    mixer.addLine(microphone);
    MixerLine monitor;
    monitor.destination = 1;
    monitor.source = 0;
    // A monitor is offered like any other input, with its device name as the source to open.
    monitor.monitor = true;
    monitor.name = QStringLiteral("Monitor of Headphones");
    monitor.deviceName = QStringLiteral("headphones.monitor");
    mixer.addLine(monitor);
    MixerLine stream; // an output's line is no input
    stream.destination = 0;
    stream.source = 0;
    stream.component = MixerComponent::WaveOut;
    stream.name = QStringLiteral("Browser");
    mixer.addLine(stream);

    const QList<TCaptureSourceChoice> choices = CaptureSourceChoices(mixer);
    // An assertion, since the lines below index the list and must not run on a shorter one.
    ASSERT_EQ(choices.size(), 3);
    EXPECT_TRUE(choices[0].source.isEmpty()) << "what plays comes first";
    // The user sees the line's name, while the capture is given its device name; the two must not
    // be swapped.
    EXPECT_EQ(choices[1].name, QStringLiteral("USB microphone"));
    EXPECT_EQ(choices[1].source, QStringLiteral("alsa_input.usb"));
    EXPECT_EQ(choices[2].source, QStringLiteral("headphones.monitor"));

    // The lines are still in the fake, so it is the lost connection alone that leaves just the
    // first choice.
    mixer.setConnected(false);
    EXPECT_EQ(CaptureSourceChoices(mixer).size(), 1) << "no server: what plays only";
}
