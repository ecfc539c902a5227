// The running player with its visualisation window, on a sound server of the test's own: the
// window captures what the player plays, and opening and closing it while a disc plays leaves the
// sound that reaches the server whole, sample for sample.
#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QTimer>
#include <atomic>
#include <pulse/simple.h>
#include <thread>
#include <vector>

#include "../play_options.h"
#include "app/player_app.h"
#include "event_wait.h"
#include "mainwindow/main_form.h"
#include "platform/single_instance.h"
#include "platform/testing/disc_image_writer.h"
#include "private_sound_server.h"
#include "settings/settings_record.h"
#include "sound_monitor.h"
#include "temp_home.h"
#include "toolkit/prim_form.h"
#include "toolkit/window_chain.h"
#include "vis/widgets/vss_form.h"

namespace {

// Every frame of the disc says which it is: the left sample counts up to 16383 and starts again,
// the right one counts the rounds. So a frame lost, doubled or changed shows in the recording.
constexpr int kRound = 16384;

void numberedFrames(int64_t firstFrame, int16_t *samples, int count)
{
    for (int i = 0; i < count; ++i) {
        const int64_t frame = firstFrame + i;
        samples[2 * i] = int16_t(frame % kRound - kRound / 2);
        samples[2 * i + 1] = int16_t(frame / kRound * 64 + 1000);
    }
}

int64_t frameNumber(int16_t left, int16_t right)
{
    if ((right - 1000) % 64 != 0 || right < 1000)
        return -1;
    return int64_t(right - 1000) / 64 * kRound + (left + kRound / 2);
}

struct PlayerRig
{
    TempHome home;
    PrivateSoundServer server { QStringLiteral("player_vis") };
    bool started = server.start();
    PulseServerOverride useIt { server.address() };
    QString image = home.path() + QStringLiteral("/numbered.cue");
    bool imageWritten = writeCueBinImage(image, { ImageTrack::samples(40, numberedFrames) }).has_value();
    SingleInstance instance { QStringLiteral("vadrel-vis-test") };
    bool acquired = instance.acquire();
    TPlayerApp player { playOptions(image), instance };

    TVSSForm *visWindow() const
    {
        for (TPrimForm *w : WindowChain().ToolWindows())
            if (auto *vis = qobject_cast<TVSSForm *>(w))
                return vis;
        return nullptr;
    }
    void runFor(int ms)
    {
        QElapsedTimer timer;
        timer.start();
        while (timer.elapsed() < ms)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    }
};

} // namespace

TEST(PlayerVisSound, TheWindowCapturesWhatPlaysAndOpeningOrClosingItLosesNoSample)
{
    if (qEnvironmentVariableIsEmpty("VADREL_TEST_PULSE") || !PrivateSoundServer::available())
        GTEST_SKIP() << "needs pulseaudio and pactl";
    PlayerRig rig;
    ASSERT_TRUE(rig.started && rig.imageWritten && rig.acquired);
    rig.player.start();
    TVadrelMainForm *form = rig.player.mainForm();
    ASSERT_TRUE(waitUntil([&] { return rig.server.playerStream().index >= 0; }));

    // What reaches the server, from before the first opening to after the last closing.
    int error = 0;
    const QByteArray address = rig.server.address().toUtf8();
    pa_simple *monitor = openMonitor(address.constData(), "player_vis.monitor", error);
    ASSERT_NE(monitor, nullptr);
    std::vector<int16_t> recorded(size_t(44100 * 2 * 7));
    std::atomic<bool> recordedAll { false };
    std::thread recorder([&] {
        pa_simple_read(monitor, recorded.data(), recorded.size() * 2, &error);
        recordedAll = true;
    });

    rig.runFor(1000);
    form->ToggleToolWindow(TVSSForm::kNumber, true);
    TVSSForm *vis = rig.visWindow();
    ASSERT_NE(vis, nullptr);
    EXPECT_TRUE(waitUntil([&] { return vis->BlocksHandled() >= 10; })) << "blocks of what plays";
    EXPECT_TRUE(vis->Capture().WaveInActive());
    // The right channel never falls below 1000 of 32767: in the window's 8-bit waveform at least
    // 3 all along, where silence would be 0.
    int lowestRight = 127;
    for (int i = 0; i < kWaveFrames; ++i)
        lowestRight = std::min<int>(lowestRight, vis->WaveBytes()[1][size_t(i)]);
    EXPECT_GE(lowestRight, 3);
    form->ToggleToolWindow(TVSSForm::kNumber, false);
    rig.runFor(1200);
    form->ToggleToolWindow(TVSSForm::kNumber, true);
    rig.runFor(800);
    form->ToggleToolWindow(TVSSForm::kNumber, false);
    ASSERT_TRUE(waitUntil([&] { return recordedAll.load(); }, 10000));
    recorder.join();
    pa_simple_free(monitor);

    // From the first numbered frame on, each frame is the one after the frame before.
    size_t first = 0;
    while (first < recorded.size() / 2 && frameNumber(recorded[2 * first], recorded[2 * first + 1]) <= 0)
        ++first;
    ASSERT_LT(first, size_t(44100)) << "the disc was heard within the first second";
    int breaks = 0;
    size_t firstBreak = 0;
    for (size_t k = first + 1; k < recorded.size() / 2; ++k) {
        const int64_t before = frameNumber(recorded[2 * (k - 1)], recorded[2 * (k - 1) + 1]);
        const int64_t now = frameNumber(recorded[2 * k], recorded[2 * k + 1]);
        if (now != before + 1 && breaks++ == 0)
            firstBreak = k;
    }
    EXPECT_EQ(breaks, 0) << "the first at " << double(firstBreak) / 44100 << " s of the recording";

    QTimer::singleShot(0, form, &QWidget::close);
    EXPECT_EQ(rig.player.run(), 0);
}
