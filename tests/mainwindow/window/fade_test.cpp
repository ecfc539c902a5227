// The fading return of the disc title.
#include <gtest/gtest.h>

#include <QTest>

#include "mainwindow/title_fade.h"
#include "settings/color_schemes_image.h"

// Runs one whole fade on default settings and logs, through its two callbacks, the colours set and
// how many of them came before the text, then compares the log with blends worked out here.
TEST(TitleFade, FiveStepsOutTheTextThenFiveBack)
{
    Settings = TSettings {};
    TTitleFade fade;
    QList<TColor32> colors;
    int textAt = -1;
    fade.setColor = [&](TColor32 c) { colors << c; };
    fade.setText = [&](const QString &text) {
        EXPECT_EQ(text, QStringLiteral("Disc"));
        textAt = int(colors.size());
    };
    fade.start(QStringLiteral("Disc"));
    QTRY_VERIFY_WITH_TIMEOUT(!fade.running(), 3000);
    const TColor32 a = Settings.ActiveElementColor, b = Settings.DisplayBackgroundColor;
    QList<TColor32> expected;
    for (int i = 1; i <= 5; ++i)
        expected << BlendColors(a, b, i / 5.0);
    // Starts at 4, since the full blend is not repeated: ten colours in all.
    for (int i = 4; i >= 0; --i)
        expected << BlendColors(a, b, i / 5.0);
    EXPECT_EQ(colors, expected);
    EXPECT_EQ(textAt, 5); // after the fully faded step
    EXPECT_EQ(colors.last(), a);
}
