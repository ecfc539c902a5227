// The test exception (Ctrl+Alt+Shift+F12) in the running player, heard on the test sound server:
// the red alert comes, the report names the handler that threw, Ignore keeps the music playing
// and Abort ends the player in order with its settings saved.
#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <pulse/error.h>

#include "../play_options.h"
#include "app/player_app.h"
#include "app/vadrel_application.h"
#include "core/cd_operations.h"
#include "mainwindow/main_form.h"
#include "platform/app_paths.h"
#include "platform/cd_device.h"
#include "platform/single_instance.h"
#include "platform/testing/disc_image_writer.h"
#include "report/error_report.h"
#include "sound_monitor.h"
#include "temp_home.h"
#include "test_files.h"

namespace {

TVadrelApplication &application()
{
    return *static_cast<TVadrelApplication *>(QCoreApplication::instance());
}

// The running player on a 40-second 440 Hz disc image, with the test sound server's monitor.
struct PlayerRig
{
    TempHome home;
    QString image = home.path() + QStringLiteral("/tone.cue");
    bool imageWritten = writeCueBinImage(image, { ImageTrack::tone(40, 440) }).has_value();
    SingleInstance instance { QStringLiteral("vadrel-faults-test") };
    bool acquired = instance.acquire();
    TPlayerApp player { playOptions(image), instance };
    pa_simple *monitor = nullptr;

    PlayerRig()
    {
        application().setFaultHandler([this](const TReportSender *sender, const CaughtException &exception) {
            player.HandleUnhandledException(sender, exception);
        });
        int error = 0;
        monitor = openMonitor(nullptr, "vadrel_test.monitor", error);
        EXPECT_NE(monitor, nullptr) << pa_strerror(error);
    }
    ~PlayerRig()
    {
        application().setFaultHandler({});
        if (monitor)
            pa_simple_free(monitor);
    }

    // Listens for `ms` of sound; true when the tone was there for most of it.
    bool heardTone(int ms)
    {
        std::vector<int16_t> block(2 * 4410); // 100 ms
        int withTone = 0;
        const int blocks = ms / 100;
        for (int i = 0; i < blocks; ++i) {
            int error = 0;
            if (pa_simple_read(monitor, block.data(), block.size() * 2, &error) != 0)
                return false;
            if (tonePower(block, 440) > 1.0)
                ++withTone;
        }
        return withTone * 10 >= blocks * 8;
    }

    // Lets the player run until the tone is heard (at most 10 s).
    bool startPlaying()
    {
        player.start();
        QElapsedTimer waited;
        waited.start();
        while (waited.elapsed() < 10000) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
            if (heardTone(200))
                return true;
        }
        return false;
    }
};

// Answers the alert when it comes, after listening under it for a second.
struct AlertAnswer
{
    PlayerRig &rig;
    const char *button;
    QTimer timer;
    QString text;
    bool red = false;
    bool toneUnderAlert = false;

    AlertAnswer(PlayerRig &r, const char *buttonName)
        : rig(r)
        , button(buttonName)
    {
        timer.setInterval(50);
        QObject::connect(&timer, &QTimer::timeout, [this] {
            QWidget *dialog = QApplication::activeModalWidget();
            if (!dialog || dialog->objectName() != QStringLiteral("DlgForm"))
                return;
            timer.stop();
            if (auto *label = dialog->findChild<QLabel *>(QStringLiteral("MsgLabel")))
                text = label->text();
            red = dialog->palette().color(QPalette::Window).red() > 150;
            toneUnderAlert = rig.heardTone(1000);
            if (auto *push = dialog->findChild<QPushButton *>(QString::fromLatin1(button)))
                push->click();
        });
        timer.start();
    }
};

void pressTestException(TVadrelMainForm *form)
{
    QTest::keyClick(form, Qt::Key_F12, Qt::ControlModifier | Qt::AltModifier | Qt::ShiftModifier);
}

} // namespace

TEST(PlayerFaultsSound, TestExceptionWhilePlayingAndIgnoreKeepsTheMusicPlaying)
{
    if (qEnvironmentVariableIsEmpty("VADREL_TEST_PULSE"))
        GTEST_SKIP() << "no private sound server";
    PlayerRig rig;
    ASSERT_TRUE(rig.imageWritten && rig.acquired && rig.monitor);
    ASSERT_TRUE(rig.startPlaying());

    AlertAnswer answer(rig, "btnIgnore");
    pressTestException(rig.player.mainForm());

    EXPECT_TRUE(answer.text.contains(QStringLiteral("TEST EXCEPTION"))) << answer.text.toStdString();
    EXPECT_TRUE(answer.text.contains(AppPaths::reportFile())) << answer.text.toStdString();
    EXPECT_TRUE(answer.toneUnderAlert);
    ASSERT_NE(rig.player.mainForm(), nullptr);
    EXPECT_TRUE(rig.heardTone(1000));
    EXPECT_EQ(CDDevice->mode(), CdMode::Playing);

    const QByteArray report = readFile(AppPaths::reportFile());
    EXPECT_TRUE(report.contains("Exception message: Test exception\r\n"));
    EXPECT_TRUE(report.contains("Object class:      TVadrelMainForm\r\n"));
    EXPECT_TRUE(report.contains("TVadrelMainForm::handleKeyPress")) << report.toStdString();
    EXPECT_TRUE(report.contains("CD.Described: TRUE\r\n"));

    // Closed from inside the event loop, as a user closes it.
    QTimer::singleShot(0, rig.player.mainForm(), &QWidget::close);
    EXPECT_EQ(rig.player.run(), 0);
}

TEST(PlayerFaultsSound, TestExceptionAndAbortEndTheProgramInOrderWithItsSettingsSaved)
{
    if (qEnvironmentVariableIsEmpty("VADREL_TEST_PULSE"))
        GTEST_SKIP() << "no private sound server";
    PlayerRig rig;
    ASSERT_TRUE(rig.imageWritten && rig.acquired && rig.monitor);
    ASSERT_TRUE(rig.startPlaying());
    ASSERT_FALSE(QFile::exists(AppPaths::settingsFile()));

    AlertAnswer answer(rig, "btnAbort");
    pressTestException(rig.player.mainForm());
    EXPECT_FALSE(answer.text.isEmpty());

    // Abort asked the main window to close; the event loop ends and the settings are written.
    QTimer watchdog;
    watchdog.setSingleShot(true);
    QObject::connect(&watchdog, &QTimer::timeout, [] { QCoreApplication::exit(99); });
    watchdog.start(10000);
    EXPECT_EQ(rig.player.run(), 0);
    EXPECT_EQ(rig.player.mainForm(), nullptr);
    EXPECT_TRUE(QFile::exists(AppPaths::settingsFile()));
}
