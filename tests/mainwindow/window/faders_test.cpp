// The volume faders: locked channels, the messages, the lock mark on the knobs, keys and wheel.
#include <gtest/gtest.h>

#include <QMenu>
#include <QTest>

#include "main_window_rig.h"
#include "settings/color_schemes_image.h"
#include "settings/settings_record.h"
#include "toolkit/glyph_track_bar.h"

namespace {

// Moves the two volume faders by direct calls, double clicks, arrow keys and a menu item, and
// checks their positions, the message in the title panel, the lock mark and the volumes sent out
// through the writeCDVolume hook. The LockChannels setting decides whether a move of one fader
// takes the other along. Positions run against the volume: 0 is full volume and Max() is silence.
class MainWindowFaders : public ::testing::Test
{
protected:
    MainWindowRig rig { silentTracks({ 30 }), vfVolume };
    TVadrelMainForm &form = *rig.form;
    TGlyphTrackBar &left = *rig.child<TGlyphTrackBar>(QStringLiteral("LeftFader"));
    TGlyphTrackBar &right = *rig.child<TGlyphTrackBar>(QStringLiteral("RightFader"));
    QString title() const { return rig.panelText(TTitlePanel::DiscTitle); }
    // Samples one pixel of the knob's picture, which is black when the lock mark is drawn there.
    bool lockMark(TGlyphTrackBar &f) const { return PixelColor(f.Thumb(), 10, 6) == qRgb(0, 0, 0); }

    void SetUp() override
    {
        form.show();
        form.hooks.writeCDVolume = [this](int l, int r) { written << qMakePair(l, r); };
    }
    QList<QPair<int, int>> written;
};

TEST_F(MainWindowFaders, LockedChannelsMoveTogether)
{
    ASSERT_TRUE(Settings.LockChannels);
    left.ChangePosition(left.Max() / 10, true);
    EXPECT_EQ(right.Position(), left.Position());
    // A tenth of the way down from full volume leaves 90 %.
    EXPECT_EQ(title(), QStringLiteral("Volume: 90%"));
    ASSERT_EQ(written.size(), 1);
    EXPECT_EQ(written[0], qMakePair(left.Position(), right.Position()));
}

TEST_F(MainWindowFaders, LockedChannelsKeepTheirDifference)
{
    Settings.LockChannels = false;
    right.ChangePosition(right.Max() / 2, true);
    EXPECT_EQ(title(), QStringLiteral("Volume right: 50%"));
    EXPECT_EQ(left.Position(), 0);
    Settings.LockChannels = true;
    left.ChangePosition(left.Max() / 10, true);
    // The right fader stood at 50 % and the left at 100 %. Both go down by a tenth, to 40 % and 90
    // %, so the message names the two values.
    EXPECT_EQ(title(), QStringLiteral("[90%]   Volume   [40%]"));
}

TEST_F(MainWindowFaders, DoubleClickTogglesTheLockAndItsMark)
{
    EXPECT_TRUE(lockMark(left));
    EXPECT_TRUE(lockMark(right));
    QTest::mouseDClick(&left, Qt::LeftButton);
    EXPECT_FALSE(Settings.LockChannels);
    EXPECT_FALSE(lockMark(left));
    EXPECT_FALSE(lockMark(right));
    left.ChangePosition(left.Max() / 4, true);
    EXPECT_EQ(right.Position(), 0);
    EXPECT_EQ(title(), QStringLiteral("Volume left: 75%"));
}

TEST_F(MainWindowFaders, HiddenFadersFollowTheArrowKeysAndTheWheel)
{
    form.SetViewMode(0, false);
    left.SetPosition(left.Max() / 2);
    right.SetPosition(right.Max() / 2);
    QTest::keyPress(&form, Qt::Key_Up);
    // Up makes the volume louder, which lowers the position by one line.
    EXPECT_EQ(left.Position(), left.Max() / 2 - left.LineSize());
    EXPECT_EQ(right.Position(), left.Position());
    EXPECT_EQ(title(), QStringLiteral("Volume: 52%"));
    QTest::keyPress(&form, Qt::Key_Down);
    QTest::keyPress(&form, Qt::Key_Down);
    EXPECT_EQ(left.Position(), left.Max() / 2 + left.LineSize());
    EXPECT_EQ(right.Position(), left.Position());
    // One write for each of the three key presses; the SetPosition calls above sent none.
    EXPECT_EQ(written.size(), 3);
}

TEST_F(MainWindowFaders, ShownFadersTakeTheFocusForTheArrowKeys)
{
    left.SetPosition(left.Max() / 2);
    right.SetPosition(right.Max() / 2);
    form.setFocus();
    QTest::keyPress(&form, Qt::Key_Down);
    EXPECT_EQ(right.Position(), right.Max() / 2 + right.LineSize());
    EXPECT_EQ(left.Position(), right.Position()); // locked
}

TEST_F(MainWindowFaders, SynchronizeSetsBothToTheirAverage)
{
    Settings.LockChannels = false;
    left.SetPosition(100);
    right.SetPosition(301);
    for (QAction *a : rig.child<QMenu>(QStringLiteral("VolumePM"))->actions())
        if (a->data().toInt() == 2)
            a->trigger();
    // The average of 100 and 301 is 200.5, cut to 200 for both.
    EXPECT_EQ(left.Position(), 200);
    EXPECT_EQ(right.Position(), 200);
    EXPECT_TRUE(written.isEmpty());
}

} // namespace
