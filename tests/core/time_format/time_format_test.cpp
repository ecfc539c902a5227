// The time display modes, the minimised title and the tray tooltip.
#include <gtest/gtest.h>

#include "core/audio_cd.h"
#include "core/time_format.h"
#include "platform/cd_device.h"

namespace {

// A described disc with tracks of the given lengths in seconds.
void fill(TAudioCD &cd, std::initializer_list<int> lengths)
{
    cd.Clear();
    int start = 0;
    int n = 0;
    for (int length : lengths) {
        TTrack &t = cd.AddTrack();
        t.Name = QStringLiteral("Track %1").arg(++n);
        t.Start = uint16_t(start);
        t.Length = uint16_t(length);
        t.IsAudio = true;
        start += length;
    }
    cd.UpdateTotals();
    cd.Described = true;
}

} // namespace

TEST(TimeFormat, ValuesOfTheSixModes)
{
    TAudioCD cd;
    // 12 tracks making a 40:00 disc; track 4 starts at 12:00 and lasts 3:20.
    fill(cd, { 240, 240, 240, 200, 200, 200, 200, 200, 200, 200, 200, 80 });
    ASSERT_EQ(cd.Length, 2400);
    const uint32_t p = packTMSF(4, 0, 30, 0); // disc time 12:30
    EXPECT_EQ(TimeDisplayValue(cd, 0, 4, p), 30);
    EXPECT_EQ(TimeDisplayValue(cd, 1, 4, packTMSF(4, 0, 5, 0)), 195); // 3:15
    EXPECT_EQ(TimeDisplayValue(cd, 2, 4, p), 200);
    EXPECT_EQ(TimeDisplayValue(cd, 3, 4, p), 750);
    EXPECT_EQ(TimeDisplayValue(cd, 4, 4, p), 1650); // 27:30
    EXPECT_EQ(TimeDisplayValue(cd, 5, 4, p), 2400);
    // Never negative, even a moment past a track's end.
    EXPECT_EQ(TimeDisplayValue(cd, 1, 12, packTMSF(12, 1, 21, 0)), 0);
}

TEST(TimeFormat, MinimizedTitles)
{
    EXPECT_EQ(MinimizedTitle(0, 1, 0, 3), QStringLiteral("CD : [1] 0:03"));
    EXPECT_EQ(MinimizedTitle(2, 11, 4, 0), QStringLiteral("CD : [11] 4:00"));
    EXPECT_EQ(MinimizedTitle(1, 3, 3, 15), QStringLiteral("CD : [3]<3:15>"));
    EXPECT_EQ(MinimizedTitle(3, 2, 12, 34), QStringLiteral("CD : [CD] 12:34")); // disc second 754
    EXPECT_EQ(MinimizedTitle(5, 2, 40, 0), QStringLiteral("CD : [CD] 40:00"));
    EXPECT_EQ(MinimizedTitle(4, 2, 27, 30), QStringLiteral("CD : [CD]<27:30>"));
}

TEST(TimeFormat, TrayTooltip)
{
    TAudioCD cd;
    EXPECT_EQ(TrayTipText(QStringLiteral("%A"), cd, 0), QStringLiteral("Vadrel Studio - No Disc"));

    fill(cd, { 100, 100, 100, 100, 100, 100, 100, 100 });
    cd.Artist = QStringLiteral("Artist");
    cd.Title = QStringLiteral("Title");
    cd.Tracks(6).Name = QStringLiteral("Intro");
    const uint32_t p = packTMSF(7, 1, 5, 0);
    EXPECT_EQ(TrayTipText(QStringLiteral("%n. %t"), cd, p), QStringLiteral("7. Intro"));
    EXPECT_EQ(TrayTipText(QStringLiteral("Vadrel: %A - %t [%n]  (%T)"), cd, p),
        QStringLiteral("Vadrel: Artist - Intro [7]  (1:05)"));
    // A later placeholder matches text inserted by an earlier one; the same one does not.
    cd.Title = QStringLiteral("%A and %D");
    EXPECT_EQ(TrayTipText(QStringLiteral("%D"), cd, p), QStringLiteral("Artist and %D"));
    // Case matters; a track beyond the disc is its last track.
    EXPECT_EQ(TrayTipText(QStringLiteral("%N %n"), cd, packTMSF(99, 0, 0, 0)), QStringLiteral("%N 8"));
    // Cut at 63 characters.
    cd.Tracks(6).Name = QString(100, QLatin1Char('x'));
    EXPECT_EQ(TrayTipText(QStringLiteral("%t"), cd, p).size(), 63);
}

TEST(TimeFormat, Names)
{
    EXPECT_EQ(DeviceModeName(5), QStringLiteral("Paused"));
    EXPECT_EQ(DeviceModeName(6), QStringLiteral("Open"));
    EXPECT_EQ(TimeDisplayModeName(0), QStringLiteral("Track elapsed time"));
    EXPECT_EQ(DiscCaption(QStringLiteral("A"), 2), QStringLiteral("Vadrel Studio - [A] - Playing"));
}
