// Where the main window's parts stand in each view, and the view buttons' glyphs.
#include <gtest/gtest.h>

#include "mainwindow/main_layout.h"
#include "settings/settings_record.h"

// Checks the pure geometry of the main window: view flags go in, and sizes, panel and button
// rectangles, caption glyphs or new flags come out, with no window created. The expected numbers
// depend on each other, since panels, gaps and margins must add up to the client size. A part that
// a view does not show is an empty rectangle.
TEST(MainLayout, OuterSizesByView)
{
    // The two faders add 32 pixels on each side, so 563 becomes 627 and 375 becomes 439. The mini
    // view wins over the brief flag and ignores the volume flag.
    const struct
    {
        uint8_t flags;
        QSize size;
    } cases[] = {
        { 0, { 563, kCaptionHeight + 98 } },
        { vfVolume, { 627, kCaptionHeight + 98 } },
        { vfBrief, { 375, kCaptionHeight + 98 } },
        { vfBrief | vfVolume, { 439, kCaptionHeight + 98 } },
        { vfMini, { 354, kCaptionHeight + 43 } },
        { vfMini | vfVolume, { 354, kCaptionHeight + 43 } },
        { vfMini | vfBrief, { 354, kCaptionHeight + 43 } },
    };
    // The flags are cast to int because a uint8_t would be printed as a character.
    for (const auto &c : cases)
        EXPECT_EQ(mainWindowSize(c.flags), c.size) << int(c.flags);
    // The client area is 6 pixels narrower than the window, and lower by the caption and 6: 627 -
    // 6 = 621 and 98 - 6 = 92.
    EXPECT_EQ(mainClientSize(vfVolume), QSize(621, 92));
}

TEST(MainLayout, FullViewWithFaders)
{
    // Across, with gaps of 3 and margins of 2: 2 + 29 + 3 + 185 + 3 + 177 + 3 + 185 + 3 + 29 + 2 =
    // 621, the client width. Changing one panel's width moves all those to its right.
    const TMainLayout l = mainLayout(vfVolume);
    EXPECT_EQ(l.faderShift, 32);
    EXPECT_EQ(l.digitalPanel, QRect(34, 4, 185, 46));
    EXPECT_EQ(l.cdTitlePanel, QRect(222, 4, 177, 22));
    EXPECT_EQ(l.trackNamePanel, QRect(222, 29, 177, 21));
    EXPECT_EQ(l.infoPanel, QRect(402, 4, 185, 46));
    EXPECT_EQ(l.navigatePanel, QRect(34, 53, 365, 37));
    EXPECT_EQ(l.pultPanel, QRect(402, 53, 185, 37));
    EXPECT_EQ(l.leftFader, QRect(2, 4, 29, 86));
    EXPECT_EQ(l.rightFader, QRect(590, 4, 29, 86));
    EXPECT_TRUE(l.minidigiPanel.isEmpty());
    // Button arrays are indexed from 1. The eighth button starts at 3 + 7 * 45 = 318 and ends 3
    // pixels before the panel's width of 365.
    for (int t = 1; t <= 8; ++t)
        EXPECT_EQ(l.navButtons[size_t(t)], QRect(3 + (t - 1) * 45, 3, 44, 31)) << t;
    // Two rows of four: buttons 1 to 4 at y 3, 5 to 8 at y 19.
    EXPECT_EQ(l.pultButtons[1], QRect(3, 3, 44, 15));
    EXPECT_EQ(l.pultButtons[4], QRect(138, 3, 44, 15));
    EXPECT_EQ(l.pultButtons[5], QRect(3, 19, 44, 15));
    EXPECT_EQ(l.pultButtons[8], QRect(138, 19, 44, 15));
}

TEST(MainLayout, BriefViewHasNoInformationOrServices)
{
    const TMainLayout plain = mainLayout(vfBrief);
    EXPECT_EQ(plain.digitalPanel, QRect(2, 4, 185, 46));
    EXPECT_TRUE(plain.infoPanel.isEmpty());
    EXPECT_TRUE(plain.pultPanel.isEmpty());
    EXPECT_TRUE(plain.leftFader.isEmpty());
    const TMainLayout faders = mainLayout(vfBrief | vfVolume);
    // The right fader takes the x position that the information panel has in the full view.
    EXPECT_EQ(faders.rightFader, QRect(402, 4, 29, 86));
    EXPECT_EQ(faders.cdTitlePanel.left(), 222);
}

TEST(MainLayout, MiniViewMovesNextAndEject)
{
    // The volume flag is set on purpose, to show that the mini view still has no faders.
    const TMainLayout l = mainLayout(vfMini | vfVolume);
    EXPECT_EQ(l.minidigiPanel, QRect(0, 0, 72, 37));
    EXPECT_EQ(l.navigatePanel, QRect(73, 0, 275, 37));
    EXPECT_TRUE(l.digitalPanel.isEmpty());
    EXPECT_TRUE(l.cdTitlePanel.isEmpty());
    EXPECT_TRUE(l.leftFader.isEmpty());
    EXPECT_TRUE(l.navButtons[5].isEmpty());
    EXPECT_TRUE(l.navButtons[6].isEmpty());
    // Buttons 7 and 8 close the gap left by 5 and 6: 183 = 3 + 4 * 45 and 228 = 3 + 5 * 45.
    EXPECT_EQ(l.navButtons[4].left(), 138);
    EXPECT_EQ(l.navButtons[7].left(), 183);
    EXPECT_EQ(l.navButtons[8].left(), 228);
}

TEST(MainLayout, CaptionButtonGlyphsByView)
{
    // PREV leads to a smaller view and NEXT to a larger one; the digit is the number of steps in
    // the order Full, Brief, Mini. Button 2 leads to the larger of the two other views, button 3
    // to the smaller.
    const struct
    {
        TMainView view;
        int button;
        const char *glyph;
        TMainView target;
    } cases[] = {
        { TMainView::Full, 2, "PREV1", TMainView::Brief },
        { TMainView::Full, 3, "PREV2", TMainView::Mini },
        { TMainView::Brief, 2, "NEXT1", TMainView::Full },
        { TMainView::Brief, 3, "PREV1", TMainView::Mini },
        { TMainView::Mini, 2, "NEXT2", TMainView::Full },
        { TMainView::Mini, 3, "NEXT1", TMainView::Brief },
    };
    for (const auto &c : cases) {
        const TCaptionArrow a = captionArrow(c.view, c.button);
        EXPECT_STREQ(a.glyph, c.glyph) << int(c.view) << " " << c.button;
        EXPECT_EQ(a.target, c.target) << int(c.view) << " " << c.button;
    }
}

TEST(MainLayout, ViewItemsSetAndClearTheirBits)
{
    // Starting with both view bits and the tray bit set shows that choosing a view clears all
    // three before setting its own, while volume and on-top survive.
    const uint8_t all = vfMini | vfBrief | vfTray | vfVolume | vfOnTop;
    EXPECT_EQ(flagsForView(all, TMainView::Full), vfVolume | vfOnTop);
    EXPECT_EQ(flagsForView(all, TMainView::Brief), vfBrief | vfVolume | vfOnTop);
    EXPECT_EQ(flagsForView(all, TMainView::Mini), vfMini | vfVolume | vfOnTop);
}
