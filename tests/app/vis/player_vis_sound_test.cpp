// The running player with its visualisation window, on a sound server of the test's own: the
// window captures what the player plays, and neither opening and closing it nor plug-ins that
// crash or hang touch the sound that reaches the server, sample for sample.
#include <gtest/gtest.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QPushButton>
#include <QTest>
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
#include "plugin_test_folder.h"
#include "private_sound_server.h"
#include "settings/settings_record.h"
#include "sound_monitor.h"
#include "temp_home.h"
#include "toolkit/glyph_button.h"
#include "toolkit/prim_form.h"
#include "toolkit/window_chain.h"
#include "vis/plugin_host.h"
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

// Records what reaches the server's sink on a thread of its own.
struct SinkRecorder
{
    explicit SinkRecorder(const PrivateSoundServer &server, double seconds)
        : samples(size_t(44100 * 2 * seconds))
    {
        int error = 0;
        const QByteArray address = server.address().toUtf8();
        const QByteArray source = (server.sinkName() + QStringLiteral(".monitor")).toUtf8();
        monitor = openMonitor(address.constData(), source.constData(), error);
        if (monitor)
            thread = std::thread([this] {
                int e = 0;
                pa_simple_read(monitor, samples.data(), samples.size() * 2, &e);
                done = true;
            });
    }
    ~SinkRecorder()
    {
        if (thread.joinable())
            thread.join();
        if (monitor)
            pa_simple_free(monitor);
    }
    bool finish()
    {
        if (!monitor || !waitUntil([&] { return done.load(); }, 20000))
            return false;
        thread.join();
        return true;
    }
    // Frames after the first numbered one that are not the frame after the one before; -1 when
    // no numbered frame came in the first second.
    int breaks(double *firstBreakSeconds) const
    {
        size_t first = 0;
        while (first < samples.size() / 2 && frameNumber(samples[2 * first], samples[2 * first + 1]) <= 0)
            ++first;
        if (first >= size_t(44100))
            return -1;
        int count = 0;
        for (size_t k = first + 1; k < samples.size() / 2; ++k) {
            const int64_t before = frameNumber(samples[2 * (k - 1)], samples[2 * (k - 1) + 1]);
            if (frameNumber(samples[2 * k], samples[2 * k + 1]) != before + 1 && count++ == 0)
                *firstBreakSeconds = double(k) / 44100;
        }
        return count;
    }

    std::vector<int16_t> samples;
    pa_simple *monitor = nullptr;
    std::thread thread;
    std::atomic<bool> done { false };
};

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
    TPlayerApp player { options(image), instance };

    static TProgramOptions options(const QString &image)
    {
        TProgramOptions o = playOptions(image);
        o.pluginHelper = visHostPath();
        return o;
    }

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
    SinkRecorder recording(rig.server, 7);
    ASSERT_NE(recording.monitor, nullptr);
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
    ASSERT_TRUE(recording.finish());
    double firstBreak = 0;
    EXPECT_EQ(recording.breaks(&firstBreak), 0) << "the first at " << firstBreak << " s of the recording";

    QTimer::singleShot(0, form, &QWidget::close);
    EXPECT_EQ(rig.player.run(), 0);
}

TEST(PlayerVisSound, PluginsThatCrashOrHangAreToldAndTheMusicPlaysOnWhole)
{
    if (qEnvironmentVariableIsEmpty("VADREL_TEST_PULSE") || !PrivateSoundServer::available())
        GTEST_SKIP() << "needs pulseaudio and pactl";
    PlayerRig rig;
    ASSERT_TRUE(rig.started && rig.imageWritten && rig.acquired);
    TestPluginFolder plugins({ QStringLiteral("crash_load"), QStringLiteral("crash_render"),
        QStringLiteral("hang_render"), QStringLiteral("exit_render") });
    rig.player.start();
    TVadrelMainForm *form = rig.player.mainForm();
    ASSERT_TRUE(waitUntil([&] { return rig.server.playerStream().index >= 0; }));
    Settings.VisPluginsDir.set(plugins.path());
    Settings.VisPluginFile.clear();
    form->ToggleToolWindow(TVSSForm::kNumber, true);
    TVSSForm *vis = rig.visWindow();
    ASSERT_NE(vis, nullptr);

    // Each message the player shows about a plug-in is answered as a user would.
    QStringList told;
    QTimer answer;
    answer.setInterval(50);
    QObject::connect(&answer, &QTimer::timeout, [&] {
        QWidget *dialog = QApplication::activeModalWidget();
        if (!dialog || dialog->objectName() != QStringLiteral("DlgForm"))
            return;
        if (auto *label = dialog->findChild<QLabel *>(QStringLiteral("MsgLabel")))
            told << label->text();
        if (auto *ok = dialog->findChild<QPushButton *>(QStringLiteral("btnOK")))
            ok->click();
    });
    answer.start();

    SinkRecorder recording(rig.server, 9);
    ASSERT_NE(recording.monitor, nullptr);
    auto *start = vis->findChild<TGlyphButton *>(QStringLiteral("PluginStartButton"));
    ASSERT_NE(start, nullptr);
    for (const char *name : { "crash_load.so", "crash_render.so", "hang_render.so", "exit_render.so" }) {
        SCOPED_TRACE(name);
        Settings.VisPluginFile.set(QString::fromLatin1(name));
        const qsizetype before = told.size();
        QTest::mouseClick(start, Qt::LeftButton);
        EXPECT_TRUE(waitUntil([&] { return told.size() == before + 1; }, 4000)) << "told once";
        EXPECT_FALSE(vis->PluginHost().PluginThreadExists());
    }
    answer.stop();
    ASSERT_TRUE(recording.finish());
    double firstBreak = 0;
    EXPECT_EQ(recording.breaks(&firstBreak), 0) << "the first at " << firstBreak << " s of the recording";
    EXPECT_TRUE(vis->Capture().WaveInActive());

    QTimer::singleShot(0, form, &QWidget::close);
    EXPECT_EQ(rig.player.run(), 0);
}
