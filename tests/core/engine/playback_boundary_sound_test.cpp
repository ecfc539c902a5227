// What a listener hears at track ends, judged from the test sound server's monitor: every track
// has tones of its own, each 20 ms of the recording is named by the tone in it, and the
// timeline shows whether another track's sound slipped in, how long the silence between two
// pieces was, and whether the last track played to its end.
#include <gtest/gtest.h>

#include <QRegularExpression>
#include <QString>
#include <cmath>
#include <pulse/error.h>

#include "core/cd_operations.h"
#include "core/random.h"
#include "engine_rig.h"
#include "settings/settings_record.h"
#include "sound_monitor.h"

namespace {

constexpr int kBlockFrames = 882; // 20 ms
constexpr int kBlocksPerTick = 5;

struct Tone
{
    char name;
    double frequency;
};
// Far enough apart that a 20 ms block tells them apart.
const std::vector<Tone> kTones
    = { { 'A', 440 }, { 'M', 660 }, { 'B', 880 }, { 'C', 1100 }, { 'D', 1320 }, { 'E', 1540 } };

double toneFrequency(char name)
{
    for (const Tone &tone : kTones) {
        if (tone.name == name)
            return tone.frequency;
    }
    return 0;
}

// A track of the tone `main` whose first `markerSeconds` are the tone `opening` and whose last
// `markerSeconds` are the tone `closing` (when given), so that its start can be heard even when it
// follows itself, and its last note.
ImageTrack toneTrack(double seconds, char main, char opening = 0, char closing = 0, double markerSeconds = 0.4)
{
    const double mainFrequency = toneFrequency(main);
    const double openingFrequency = opening ? toneFrequency(opening) : mainFrequency;
    const double closingFrequency = closing ? toneFrequency(closing) : mainFrequency;
    const auto markerFrames = int64_t(markerSeconds * 44100);
    const auto totalFrames = int64_t(seconds * 75) * 588;
    return ImageTrack::samples(seconds, [=](int64_t first, int16_t *samples, int count) {
        for (int i = 0; i < count; ++i) {
            const int64_t frame = first + i;
            const double f = frame < markerFrames     ? openingFrequency
                : frame >= totalFrames - markerFrames ? closingFrequency
                                                      : mainFrequency;
            const auto value = int16_t(std::lround(0.5 * 32767 * std::sin(2 * M_PI * f * double(frame) / 44100.0)));
            samples[2 * i] = samples[2 * i + 1] = value;
        }
    });
}

// '.' silence, a tone's name, '?' a block with more than one tone in it.
char nameBlock(const std::vector<int16_t> &block)
{
    double energy = 0;
    for (size_t i = 0; i < block.size(); i += 2)
        energy += double(block[i]) * block[i];
    if (std::sqrt(energy / (double(block.size()) / 2)) < 300)
        return '.';
    double best = 0, second = 0;
    char name = '?';
    for (const Tone &tone : kTones) {
        const double power = tonePower(block, tone.frequency);
        if (power > best) {
            second = best;
            best = power;
            name = tone.name;
        } else if (power > second) {
            second = power;
        }
    }
    return best > 20 * second ? name : '?';
}

// The timeline written as runs: "A×50 .×3 B×20".
QString runs(const QString &timeline)
{
    QString text;
    for (qsizetype i = 0; i < timeline.size();) {
        qsizetype j = i;
        while (j < timeline.size() && timeline[j] == timeline[i])
            ++j;
        text += QStringLiteral("%1x%2 ").arg(timeline[i]).arg(j - i);
        i = j;
    }
    return text.trimmed();
}

// The longest silence between the first and the last sound of the timeline, in blocks.
int longestInnerSilence(const QString &timeline)
{
    const qsizetype first = timeline.indexOf(QRegularExpression(QStringLiteral("[^.]")));
    const qsizetype last = timeline.lastIndexOf(QRegularExpression(QStringLiteral("[^.]")));
    int longest = 0;
    int current = 0;
    for (qsizetype i = first; i >= 0 && i <= last; ++i) {
        current = timeline[i] == QLatin1Char('.') ? current + 1 : 0;
        longest = std::max(longest, current);
    }
    return longest;
}

class PlaybackBoundarySound : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (qEnvironmentVariableIsEmpty("VADREL_TEST_PULSE"))
            GTEST_SKIP() << "no private sound server";
        int error = 0;
        m_monitor = openMonitor(nullptr, "vadrel_test.monitor", error);
        ASSERT_NE(m_monitor, nullptr) << pa_strerror(error);
    }
    void TearDown() override
    {
        if (m_monitor)
            pa_simple_free(m_monitor);
    }

    // Plays `track` and records `seconds` of what the sink plays, the engine ticking meanwhile.
    // `until` may end the recording early, given the timeline so far.
    template<class Until = bool (*)(const QString &)>
    QString listen(
        EngineRig &rig, int track, double seconds, Until until = [](const QString &) { return false; })
    {
        rig.engine->cd().SeekToTrack(track);
        rig.engine->Play();
        QString timeline;
        std::vector<int16_t> block(2 * kBlockFrames);
        const int blocks = int(seconds * 50);
        for (int i = 0; i < blocks && !until(timeline); ++i) {
            int error = 0;
            if (pa_simple_read(m_monitor, block.data(), block.size() * sizeof(int16_t), &error) != 0) {
                ADD_FAILURE() << pa_strerror(error);
                break;
            }
            timeline += QLatin1Char(nameBlock(block));
            if (i % kBlocksPerTick == 0)
                rig.engine->MainTick();
        }
        rig.engine->Stop();
        return timeline;
    }

    pa_simple *m_monitor = nullptr;
};

TEST_F(PlaybackBoundarySound, RepeatOneSoundsLikeTheTrackOverAndOver)
{
    EngineRig rig({ toneTrack(3, 'A'), toneTrack(3, 'B', 'M'), toneTrack(3, 'C') }, EngineRig::Time::RealWithSound);
    Settings.RepeatMode = 2;
    const QString timeline = listen(rig, 2, 7.5);
    const QString heard = runs(timeline);
    EXPECT_FALSE(timeline.contains(QLatin1Char('A')) || timeline.contains(QLatin1Char('C')))
        << "another track was heard: " << qPrintable(heard);
    // The track's opening came back at least once after the first time.
    int openings = 0;
    for (auto it = QRegularExpression(QStringLiteral("M+")).globalMatch(timeline); it.hasNext(); it.next())
        ++openings;
    EXPECT_GE(openings, 2) << qPrintable(heard);
    EXPECT_LE(longestInnerSilence(timeline), 10) << qPrintable(heard);
}

TEST_F(PlaybackBoundarySound, ShuffleGoesStraightToTheDrawnTrack)
{
    EngineRig rig(
        { toneTrack(3, 'A'), toneTrack(3, 'B'), toneTrack(3, 'C'), toneTrack(3, 'D') }, EngineRig::Time::RealWithSound);
    Settings.ShuffleMode = true;
    // A seed whose first draw is neither track 1 nor the next in order.
    uint32_t seed = 1;
    while (TRandomGenerator(seed).Random(4) + 1 < 3)
        ++seed;
    ProgramRandom().SetSeed(seed);
    const char drawn = "ABCD"[TRandomGenerator(seed).Random(4)];
    const QString timeline = listen(rig, 1, 6, [&](const QString &t) {
        return t.endsWith(QString(25, QLatin1Char(drawn))); // half a second of the drawn track
    });
    const QString heard = runs(timeline);
    const qsizetype drawnStart = timeline.indexOf(QLatin1Char(drawn));
    ASSERT_GE(drawnStart, 0) << "the drawn track was not heard: " << qPrintable(heard);
    const QString before = timeline.left(drawnStart);
    EXPECT_FALSE(before.contains(QLatin1Char('B'))) << "the next track in order was heard: " << qPrintable(heard);
    EXPECT_TRUE(before.contains(QLatin1Char('A'))) << qPrintable(heard);
    EXPECT_LE(longestInnerSilence(timeline), 10) << qPrintable(heard);
}

TEST_F(PlaybackBoundarySound, TheLastTrackPlaysToItsEnd)
{
    EngineRig rig({ toneTrack(2, 'A'), toneTrack(3, 'B', 0, 'E') }, EngineRig::Time::RealWithSound);
    Settings.RepeatMode = 0;
    const QString timeline = listen(rig, 2, 5.5,
        [](const QString &t) { return t.contains(QLatin1Char('E')) && t.endsWith(QStringLiteral("..........")); });
    const QString heard = runs(timeline);
    // The closing 0.4 s are heard whole (give or take the block at either edge), then silence.
    EXPECT_GE(timeline.count(QLatin1Char('E')), 20 - 2) << qPrintable(heard);
    EXPECT_TRUE(timeline.contains(QRegularExpression(QStringLiteral("B[?]?E+[?]?[.]+$")))) << qPrintable(heard);
    EXPECT_FALSE(timeline.contains(QLatin1Char('A'))) << qPrintable(heard);
    EXPECT_EQ(rig.mode(), int(CdMode::Stopped));
}

} // namespace
