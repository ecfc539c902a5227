// The pacing thread with the real event loop: frames are drawn on the user-interface thread,
// a pause stops them, and stopping while a frame is waiting to be drawn ends at once.
#include <gtest/gtest.h>

#include "event_wait.h"
#include "settings/settings_record.h"
#include "vis/vis_effects.h"
#include "vis/vis_thread.h"

#include <QCoreApplication>
#include <QThread>

namespace {

struct Rig
{
    TWaveBytes wave {};
    TSpectrumBytes spectrum {};
    TVisEffects effects { wave, spectrum };
    int presented = 0;
    bool offThread = false;

    Rig()
    {
        Settings = defaultSettings();
        QObject::connect(&effects, &TVisEffects::framePresented, [this] {
            ++presented;
            offThread |= QThread::currentThread() != QCoreApplication::instance()->thread();
        });
    }
};

TEST(VisThread, FramesAreDrawnOnTheUserInterfaceThread)
{
    Rig rig;
    EXPECT_EQ(rig.effects.RenderFrame(), nullptr) << "no pictures before the start";
    rig.effects.StartVisEffects();
    ASSERT_TRUE(waitUntil([&] { return rig.presented >= 3; }));
    EXPECT_FALSE(rig.offThread);
    ASSERT_NE(rig.effects.ShownPicture(), nullptr);
    rig.effects.StopVisEffects();
    EXPECT_EQ(rig.effects.ShownPicture(), nullptr);
    EXPECT_EQ(rig.effects.MeasuredFps(), -2.0);
}

TEST(VisThread, APauseStopsTheFramesAndReadsZero)
{
    Rig rig;
    rig.effects.StartVisEffects();
    ASSERT_TRUE(waitUntil([&] { return rig.presented >= 1; }));
    rig.effects.VisPaused = true;
    ASSERT_TRUE(waitUntil([&] { return rig.effects.MeasuredFps() == 0.0; }));
    // A frame asked for just before the pause may still come; none after it.
    QCoreApplication::processEvents();
    const int before = rig.presented;
    QThread::msleep(250);
    QCoreApplication::processEvents();
    EXPECT_EQ(rig.presented, before);
    rig.effects.VisPaused = false;
    ASSERT_TRUE(waitUntil([&] { return rig.presented > before; }));
}

TEST(VisThread, StoppingWhileAFrameWaitsToBeDrawnEndsAndDropsIt)
{
    Rig rig;
    rig.effects.StartVisEffects();
    // The event loop does not run: the thread's first frame call waits on it.
    QThread::msleep(200);
    rig.effects.StopVisEffects();
    QCoreApplication::processEvents();
    EXPECT_EQ(rig.presented, 0) << "the dropped frame is not drawn later";
}

TEST(VisThread, TheFrameRateStaysAtTheScreenRate)
{
    Rig rig;
    Settings.VisMaintainFPS = -40; // frames back to back, as far as the screen goes
    rig.effects.SetScreenRefreshRate(20);
    rig.effects.StartVisEffects();
    ASSERT_TRUE(waitUntil([&] { return rig.effects.MeasuredFps() > 0; }));
    // At most one frame each 50 ms: 21 in an interval of just over a second.
    EXPECT_LE(rig.effects.MeasuredFps(), 21.0);
}

} // namespace
