// Centred offsets of secondary windows.
#include <gtest/gtest.h>

#include "settings/window_offsets.h"

TEST(WindowOffsets, OffsetIsTheDistanceFromTheCentredPosition)
{
    const QSize screen(1920, 1080);
    EXPECT_EQ(centredOffset(screen, QRect(810, 390, 300, 300)), QPoint(0, 0));
    // Left of the centre gives a positive X offset.
    EXPECT_EQ(centredOffset(screen, QRect(800, 400, 300, 300)), QPoint(10, -10));
    // Division truncates towards zero: (1920 - 301) / 2 = 809.
    EXPECT_EQ(centredOffset(screen, QRect(0, 0, 301, 1)), QPoint(809, 539));
    for (const QPoint offset : { QPoint(0, 0), QPoint(10, -10), QPoint(-700, 400) })
        EXPECT_EQ(centredOffset(screen,
                      QRect(positionForOffset(screen, QSize(333, 222), offset.x(), offset.y()), QSize(333, 222))),
            offset);
}
