// Centred offsets of secondary windows.
#include <gtest/gtest.h>

#include <limits>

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

TEST(WindowOffsets, OffsetsAtTheEndsOfTheirRangeHoldAtTheEndsOfACoordinate)
{
    // Offsets read from a settings file can be any 32-bit number.
    const QSize screen(1920, 1080);
    const QSize window(300, 200);
    constexpr int32_t lowest = std::numeric_limits<int32_t>::min();
    constexpr int32_t highest = std::numeric_limits<int32_t>::max();
    struct Case
    {
        int32_t offsetX, offsetY;
        QPoint position;
    };
    const Case cases[] = {
        { lowest, lowest, QPoint(highest, highest) },
        { highest, highest, QPoint(810 - highest, 440 - highest) },
        { -highest, 0, QPoint(highest, 440) },
        { -highest + 811, 0, QPoint(highest - 1, 440) },
    };
    for (const Case &c : cases)
        EXPECT_EQ(positionForOffset(screen, window, c.offsetX, c.offsetY), c.position)
            << "offset " << c.offsetX << ", " << c.offsetY;

    // A window placed at the far left end has an offset at the end of the range.
    EXPECT_EQ(centredOffset(QSize(640, 480), QRect(lowest, 0, 300, 100)), QPoint(highest, 190));
}
