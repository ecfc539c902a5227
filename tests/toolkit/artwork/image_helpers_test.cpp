// Blending artwork into the display colours and cutting image strips.
#include <gtest/gtest.h>

#include "settings/color_schemes.h"
#include "settings/color_schemes_image.h"
#include "toolkit/image_helpers.h"

// Checks how artwork takes on the display colours and how a strip is cut into squares. Small
// images with known pixels go through BlendTwoColors and the strip loaders, and single result
// pixels are compared with values worked out by hand. The strip test reads its expected colours
// from the global Settings, so a scheme has to be applied before the strip is loaded.
TEST(BlendTwoColors, ReferencesTakeTheirColoursAndMixturesBetween)
{
    QImage img(4, 1, QImage::Format_RGB32);
    img.setPixel(0, 0, qRgb(0, 0, 0));
    img.setPixel(1, 0, qRgb(0, 255, 0));
    img.setPixel(2, 0, qRgb(0, 128, 0));
    img.setPixel(3, 0, qRgb(255, 0, 0));
    const QRgb c1 = qRgb(0x00, 0x35, 0x0B), c2 = qRgb(0xFF, 0x30, 0x30);
    BlendTwoColors(img, c1, c2, qRgb(0, 0, 0), qRgb(0, 255, 0));
    EXPECT_EQ(PixelColor(img, 0, 0), c1);
    EXPECT_EQ(PixelColor(img, 1, 0), c2);
    // (0, 128, 0): d1 = 128, d2 = 127, w1 = 127 / 255, w2 = 128 / 255.
    auto mix = [](int a, int b) { return int(std::nearbyint(a * 127.0 / 255 + b * 128.0 / 255)); };
    // Gives (128, 50, 30); green, for example, is 53 * 127 / 255 + 48 * 128 / 255 = 50.49.
    EXPECT_EQ(PixelColor(img, 2, 0), qRgb(mix(0x00, 0xFF), mix(0x35, 0x30), mix(0x0B, 0x30)));
    // Pure red is as far from black (255) as ... from green (360.6): weights by the distances.
    const double d1 = 255, d2 = std::sqrt(255.0 * 255 * 2);
    // w1 = 0.586 and w2 = 0.414, which makes the expected pixel (106, 51, 26).
    const double w1 = 1 - d1 / (d1 + d2), w2 = 1 - d2 / (d1 + d2);
    EXPECT_EQ(PixelColor(img, 3, 0),
        qRgb(int(std::nearbyint(0x00 * w1 + 0xFF * w2)), int(std::nearbyint(0x35 * w1 + 0x30 * w2)),
            int(std::nearbyint(0x0B * w1 + 0x30 * w2))));
}

TEST(BlendTwoColors, EqualReferencesDoNotDivideByZero)
{
    QImage img(1, 1, QImage::Format_RGB32);
    img.fill(qRgb(10, 10, 10));
    // Both distances are 0 here, so their sum cannot be a divisor; the first colour wins.
    BlendTwoColors(img, qRgb(1, 2, 3), qRgb(4, 5, 6), qRgb(10, 10, 10), qRgb(10, 10, 10));
    EXPECT_EQ(PixelColor(img, 0, 0), qRgb(1, 2, 3));
}

TEST(LoadImageStrip, SquaresInDisplayColoursWithTransparentBackground)
{
    const TSettings saved = Settings;
    ApplyColorScheme(1);
    QImage strip(160, 16, QImage::Format_RGB32);
    strip.fill(Qt::black);
    strip.setPixel(3, 4, qRgb(0, 255, 0));
    // 150 div 16 = 9 and 150 - 144 = 6: column 6 of the last square.
    strip.setPixel(150, 0, qRgb(0, 255, 0));
    // The stale entry shows that loading replaces the list: appending would give 11 images, not
    // 10.
    QList<QImage> list { QImage(1, 1, QImage::Format_RGB32) };
    // A count of 0 takes the whole strip, 160 / 16 = 10 squares.
    LoadImageStripFrom(list, strip, 0);
    ASSERT_EQ(list.size(), 10);
    EXPECT_EQ(list[0].size(), QSize(16, 16));
    EXPECT_EQ(qAlpha(list[0].pixel(0, 0)), 0) << "black became the background, then transparent";
    EXPECT_EQ(list[0].pixel(3, 4), ColorToRgb(Settings.ActiveElementColor));
    EXPECT_EQ(list[9].pixel(6, 0), ColorToRgb(Settings.ActiveElementColor));
    LoadImageStripFrom(list, strip, 3);
    EXPECT_EQ(list.size(), 3);
    LoadImageStripFrom(list, strip, 50);
    EXPECT_EQ(list.size(), 10) << "no squares beyond the strip";
    LoadImageStrip(list, QStringLiteral("IL_DATABASE"), 0);
    EXPECT_EQ(list.size(), 14);
    LoadImageStrip(list, QStringLiteral("IL_CDDB"), 0);
    EXPECT_EQ(list.size(), 5);
    Settings = saved;
}
