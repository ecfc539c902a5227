// The named elements of the main window stand where the layout puts them, in every view.
#include <gtest/gtest.h>

#include "case_names.h"
#include "main_window_rig.h"

#include "settings/settings_record.h"
#include "toolkit/caption_button.h"
#include <QTest>

namespace {

struct Place
{
    const char *name;
    QRect rect; // in client coordinates; empty: not shown
};

// One view to check: the rig is built with `flags`, the form must then measure `size`, caption
// included, and each entry of `places` is compared after that. `what` goes into the failure
// messages, since the cases share one test body.
struct ViewCase
{
    const char *what;
    uint8_t flags;
    QSize size;
    QList<Place> places;
};

// Maps the widget's top left corner to the form, however deeply it is nested, and takes off
// kClientOrigin. A button inside a panel is therefore given relative to the client area too, not
// to its panel.
QRect inClient(const TVadrelMainForm &form, const QWidget *w)
{
    return QRect(w->mapTo(&form, QPoint(0, 0)) - kClientOrigin, w->size());
}

class ElementPlacesTest : public ::testing::TestWithParam<ViewCase>
{ };

TEST_P(ElementPlacesTest, StandAtTheirPlaces)
{
    const ViewCase &c = GetParam();
    MainWindowRig rig(silentTracks({ 20, 30 }), c.flags);
    rig.form->show();
    EXPECT_EQ(rig.form->size(), c.size) << c.what;
    for (const Place &p : c.places) {
        QWidget *w = rig.child(QLatin1String(p.name));
        if (p.rect.isEmpty()) {
            // isVisibleTo() asks whether the element would show along with the form, so one inside
            // a hidden panel counts as not shown as well. Its geometry is left unchecked.
            EXPECT_FALSE(w->isVisibleTo(rig.form.get())) << c.what << ": " << p.name;
            continue;
        }
        EXPECT_TRUE(w->isVisibleTo(rig.form.get())) << c.what << ": " << p.name;
        EXPECT_EQ(inClient(*rig.form, w), p.rect) << c.what << ": " << p.name;
    }
}

const QRect kNone;

// Navigation buttons are 44 wide at a step of 45, so NavButton8 in the full view with faders
// stands at 37 + 7 * 45 = 352. The mini view leaves out buttons 5 and 6 and closes the gap:
// NavButton7 takes the fifth slot, 73 + 3 + 4 * 45 = 256. Each fader takes up 32 pixels, so
// without them the panels move left by 32 and the full window narrows from 627 to 563. The mini
// case sets vfVolume to check that the left fader stays hidden there.
INSTANTIATE_TEST_SUITE_P(MainWindow, ElementPlacesTest,
    ::testing::Values(
        ViewCase { "full with faders", vfVolume, { 627, kCaptionHeight + 98 },
            { { "DigitalPanel", { 34, 4, 185, 46 } }, { "pbTime", { 34 + 5, 4 + 15, 74, 24 } },
                { "CDTitlePanel", { 222, 4, 177, 22 } }, { "TrackNamePanel", { 222, 29, 177, 21 } },
                { "InfoPanel", { 402, 4, 185, 46 } }, { "pbSysTime", { 402 + 62, 4 + 4, 39, 14 } },
                { "CDImg", { 402 + 118, 8, 15, 15 } }, { "LeftSP", { 402 + 148, 9, 15, 14 } },
                { "RightSP", { 402 + 164, 9, 15, 14 } }, { "ShuffleImg", { 408, 8, 45, 8 } },
                { "PlaylistImg", { 408, 18, 45, 8 } }, { "RepeatImg", { 408, 28, 45, 8 } },
                { "IntroscanImg", { 408, 38, 45, 8 } }, { "pbGauge", { 402 + 62, 4 + 27, 86, 13 } },
                { "NavigatePanel", { 34, 53, 365, 37 } }, { "NavButton1", { 37, 56, 44, 31 } },
                { "NavButton8", { 37 + 315, 56, 44, 31 } }, { "PultPanel", { 402, 53, 185, 37 } },
                { "PultButton1", { 405, 56, 44, 15 } }, { "PultButton8", { 405 + 135, 72, 44, 15 } },
                { "LeftFader", { 2, 4, 29, 86 } }, { "RightFader", { 590, 4, 29, 86 } }, { "MinidigiPanel", kNone } } },
        ViewCase { "full", 0, { 563, kCaptionHeight + 98 },
            { { "DigitalPanel", { 2, 4, 185, 46 } }, { "InfoPanel", { 370, 4, 185, 46 } },
                { "PultPanel", { 370, 53, 185, 37 } }, { "LeftFader", kNone }, { "RightFader", kNone } } },
        ViewCase { "brief with faders", vfBrief | vfVolume, { 439, kCaptionHeight + 98 },
            { { "DigitalPanel", { 34, 4, 185, 46 } }, { "CDTitlePanel", { 222, 4, 177, 22 } }, { "InfoPanel", kNone },
                { "PultPanel", kNone }, { "RightFader", { 402, 4, 29, 86 } },
                { "NavButton5", { 34 + 183, 56, 44, 31 } } } },
        ViewCase { "mini", vfMini | vfVolume, { 354, kCaptionHeight + 43 },
            { { "MinidigiPanel", { 0, 0, 72, 37 } }, { "pbTime2", { 6, 5, 38, 13 } },
                { "MiniShuffleImg", { 6, 23, 11, 8 } }, { "MiniPlaylistImg", { 24, 23, 10, 8 } },
                { "MiniRepeatImg", { 40, 23, 10, 8 } }, { "MiniIntroscanImg", { 56, 23, 10, 8 } },
                { "NavigatePanel", { 73, 0, 275, 37 } }, { "NavButton4", { 73 + 138, 3, 44, 31 } },
                { "NavButton5", kNone }, { "NavButton6", kNone }, { "NavButton7", { 73 + 183, 3, 44, 31 } },
                { "NavButton8", { 73 + 228, 3, 44, 31 } }, { "DigitalPanel", kNone }, { "CDTitlePanel", kNone },
                { "LeftFader", kNone } } }),
    CaseNameFromWhat());

TEST(MainWindowElements, HintsOfTheDisplay)
{
    // The window is not shown in this test: a tooltip can be read without that, and child() also
    // finds elements that the current view hides.
    MainWindowRig rig(silentTracks({ 20 }));
    const struct
    {
        const char *name, *hint;
    } hints[] = { { "pbTime", "Track/Disc Time" }, { "pbSysTime", "Current System Time" },
        { "pbGauge", "CD/Track Progress Slider" }, { "LeftSP", "Left Channel Mute" },
        { "RightSP", "Right Channel Mute" }, { "RepeatImg", "Repeat / Repeat 1 Mode" },
        { "MiniIntroscanImg", "Introscan Mode" }, { "NavButton5", "Backward (B)" }, { "NavButton8", "Eject/Close (J)" },
        { "PultButton7", "Volume Faders On/Off" }, { "CDImg", "CD drive D: pure audio CD" } };
    for (const auto &h : hints)
        EXPECT_EQ(rig.child(QLatin1String(h.name))->toolTip(), QLatin1String(h.hint)) << h.name;
}

TEST(MainWindowElements, CaptionButtonsFollowTheView)
{
    MainWindowRig rig(silentTracks({ 20 }));
    rig.form->show();
    auto button = [&rig](int tag) { return rig.child<TCaptionButton>(QStringLiteral("CaptionButton%1").arg(tag)); };
    const struct
    {
        uint8_t flags;
        const char *second, *third;
    } cases[] = { { 0, "PREV1", "PREV2" }, { vfBrief, "NEXT1", "PREV1" }, { vfMini, "NEXT2", "NEXT1" } };
    // The order matters: the last case leaves the window in the mini view, from which the click
    // after the loop starts.
    for (const auto &c : cases) {
        rig.form->SetViewMode(c.flags, false);
        EXPECT_EQ(button(2)->GlyphName(), QLatin1String(c.second));
        EXPECT_EQ(button(3)->GlyphName(), QLatin1String(c.third));
    }
    EXPECT_EQ(button(0)->GlyphName(), QStringLiteral("TRAYBTN"));
    EXPECT_EQ(button(1)->GlyphName(), QStringLiteral("MINIMIZEBTN"));
    // Clicking the second button in the mini view goes to the full view.
    QTest::mouseClick(button(2), Qt::LeftButton);
    // The full view has no flag of its own; it is the state with both vfMini and vfBrief clear.
    EXPECT_EQ(Settings.ViewFlags & (vfMini | vfBrief), 0);
}

} // namespace
