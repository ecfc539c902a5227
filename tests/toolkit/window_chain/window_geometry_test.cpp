// Snap distances, the docked stack, the slide path and keeping windows on a screen.
#include <gtest/gtest.h>

#include "toolkit/window_geometry.h"

TEST(Snap, DistancesBelowSnapPixelsSnap)
{
    const QRect work(0, 0, 1024, 740);
    struct Case
    {
        QPoint proposed;
        QPoint expected;
    };
    const Case cases[] = {
        { { 19, 300 }, { 0, 300 } }, // 19 < 20: snaps to the left edge
        { { 20, 300 }, { 20, 300 } }, // exactly 20: stays
        { { -19, 300 }, { 0, 300 } }, // from outside as well
        { { 300, 5 }, { 300, 0 } }, // top
        { { 1024 - 200 - 3, 300 }, { 824, 300 } }, // right edge, window 200 wide
        { { 300, 740 - 100 + 19 }, { 300, 640 } }, // bottom edge, height used 100
        { { 5, 5 }, { 0, 0 } },
    };
    for (const Case &c : cases)
        EXPECT_EQ(SnapWindowPosition(c.proposed, 200, 100, work, 20), c.expected)
            << c.proposed.x() << "," << c.proposed.y();
    // A window taller than the work area: the bottom check runs last and wins.
    EXPECT_EQ(SnapWindowPosition({ 0, 3 }, 200, 745, work, 20), QPoint(0, -5));
}

TEST(DockedStack, TopsUnderTheMainWindow)
{
    EXPECT_EQ(DockedTops(100, 150, { 103, 127 }), (QList<int> { 252, 357 }));
}

TEST(Slide, PathEasesIntoPlaceAndSpeedsAway)
{
    EXPECT_EQ(SlideStep(-300, 100, 0, 20, true), -300);
    EXPECT_EQ(SlideStep(-300, 100, 20, 20, true), 100);
    EXPECT_EQ(SlideStep(-300, 100, 10, 20, true), 0); // 100 - round(100 * 400 / 400)
    EXPECT_EQ(SlideStep(100, 900, 0, 20, false), 100);
    EXPECT_EQ(SlideStep(100, 900, 10, 20, false), 300);
    EXPECT_EQ(SlideStep(100, 900, 20, 20, false), 900);
    // The hiding path starts slowly: the first step moves less than the last.
    EXPECT_LT(SlideStep(100, 900, 1, 20, false) - 100, 900 - SlideStep(100, 900, 19, 20, false));
}

TEST(Slide, OffscreenPoints)
{
    const QSize screen(1000, 800);
    const QRect left(100, 100, 200, 150), right(700, 600, 200, 150);
    EXPECT_EQ(SlideOffscreenPoint(left, screen, 0), QPoint(-200, -150));
    EXPECT_EQ(SlideOffscreenPoint(right, screen, 0), QPoint(1000, 800));
    EXPECT_EQ(SlideOffscreenPoint(left, screen, 1), QPoint(-200, 100));
    EXPECT_EQ(SlideOffscreenPoint(left, screen, 2), QPoint(1000, 100));
    EXPECT_EQ(SlideOffscreenPoint(left, screen, 3), QPoint(100, -150));
    EXPECT_EQ(SlideOffscreenPoint(left, screen, 4), QPoint(100, 800));
    EXPECT_EQ(SlideOffscreenPoint(left, screen, 5), QPoint(1000, 800));
}

TEST(KeepOnScreen, WindowEndsWhollyOnTheScreenItCoversMost)
{
    // Two screens side by side, the primary on the left.
    const QRect left(0, 0, 1024, 740), right(1024, 0, 1280, 1000);
    const QList<QRect> screens { left, right };
    struct Case
    {
        const char *name;
        QRect window;
        QPoint expected;
    };
    const Case cases[] = {
        { "inside stays", { 100, 100, 627, 118 }, { 100, 100 } },
        { "over the left edge", { -32, 0, 627, 118 }, { 0, 0 } },
        { "mostly on the right screen, over its bottom", { 1500, 950, 627, 118 }, { 1500, 882 } },
        { "across both, mostly on the left", { 700, 10, 627, 118 }, { 397, 10 } },
        { "across both, mostly on the right", { 800, 10, 627, 118 }, { 1024, 10 } },
        { "on no screen: the primary", { 5000, -3000, 627, 118 }, { 397, 0 } },
        { "bigger than the screen: top-left on it", { -50, -50, 1100, 800 }, { 0, 0 } },
    };
    for (const Case &c : cases)
        EXPECT_EQ(KeepOnScreen(c.window, screens, left), c.expected) << c.name;
}
