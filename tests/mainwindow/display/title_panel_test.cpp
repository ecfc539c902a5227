// The title panels: a text that fits shows whole with the panel's own hint; one that does not fit
// is left-aligned and its hint holds the whole text, in every font.
#include <gtest/gtest.h>

#include <QFontMetricsF>
#include <QImage>
#include <algorithm>

#include "mainwindow/display_widgets.h"

namespace {

const QColor kFill = Qt::black;

// The columns where the text left ink inside the bevel, as [first, last]; empty when none.
std::pair<int, int> inkColumns(TTitlePanelView &panel)
{
    QImage image(panel.size(), QImage::Format_RGB32);
    panel.render(&image);
    int first = -1, last = -1;
    for (int x = 2; x < image.width() - 2; ++x)
        for (int y = 2; y < image.height() - 2; ++y)
            if (image.pixelColor(x, y) != kFill) {
                if (first < 0)
                    first = x;
                last = x;
                break;
            }
    return { first, last };
}

int inkWidth(TTitlePanelView &panel)
{
    const auto [first, last] = inkColumns(panel);
    return first < 0 ? 0 : last - first + 1;
}

TTitlePanelView *makePanel(QWidget *parent, const QFont &font, int width)
{
    auto *panel = new TTitlePanelView(parent, QStringLiteral("CDTitlePanel"), QStringLiteral("CD Title"), font);
    panel->setFillColor(kFill);
    panel->setTextColor(Qt::green);
    panel->setGeometry(0, 0, width, 22);
    return panel;
}

// The texts of an empty drive and every start of them, in normal and bold fonts of several sizes:
// some of them end up within a pixel or two of the panel's width.
TEST(TitlePanel, ATextIsCutOnlyWhenItsHintHoldsTheWholeText)
{
    const QStringList texts = { QStringLiteral("There is no CD in the drive D:"),
        QStringLiteral("Insert an audio CD, please"), QStringLiteral("Can't initialize your CD drive") };
    QWidget parent;
    int fitting = 0, cut = 0;
    for (int pixels = 9; pixels <= 16; ++pixels)
        for (bool bold : { false, true }) {
            QFont font;
            font.setPixelSize(pixels);
            font.setBold(bold);
            TTitlePanelView *panel = makePanel(&parent, font, 177);
            // Wider by an even number of pixels: the centred text stands at the same fraction of a
            // pixel, so that its glyphs come out the same.
            TTitlePanelView *wide = makePanel(&parent, font, 177 + 2 * 400);
            for (const QString &whole : texts)
                for (qsizetype n = 1; n <= whole.size(); ++n) {
                    const QString text = whole.left(n);
                    panel->setText(text);
                    wide->setText(text);
                    const QString where = QStringLiteral("\"%1\" at %2 px%3")
                                              .arg(text)
                                              .arg(pixels)
                                              .arg(bold ? QStringLiteral(" bold") : QString());
                    if (panel->toolTip() == QStringLiteral("CD Title")) {
                        ++fitting;
                        EXPECT_EQ(panel->alignment(), Qt::AlignCenter) << qPrintable(where);
                        EXPECT_EQ(inkWidth(*panel), inkWidth(*wide)) << "cut without its hint: " << qPrintable(where);
                    } else {
                        ++cut;
                        EXPECT_EQ(panel->toolTip(), QStringLiteral("CD Title : \"") + text + QLatin1Char('"'))
                            << qPrintable(where);
                        EXPECT_EQ(panel->alignment(), Qt::AlignLeft | Qt::AlignVCenter) << qPrintable(where);
                        // Wider than the area, or its glyphs, centred, would stand out of it: the
                        // area of the narrow panel is columns 402 to 574 of the wide one.
                        const auto [first, last] = inkColumns(*wide);
                        EXPECT_TRUE(QFontMetricsF(font).horizontalAdvance(text) > 177 - 4 || first < 402 || last > 574)
                            << "whole but with the whole text in its hint: " << qPrintable(where);
                    }
                }
            delete panel;
            delete wide;
        }
    EXPECT_GT(fitting, 0);
    EXPECT_GT(cut, 0);
}

// A font that changes after the text was set decides anew.
TEST(TitlePanel, ALargerFontGivesTheWholeTextInTheHint)
{
    QWidget parent;
    QFont small;
    small.setPixelSize(9);
    TTitlePanelView *panel = makePanel(&parent, small, 177);
    const QString text = QStringLiteral("There is no CD in the drive D:");
    panel->setText(text);
    ASSERT_EQ(panel->toolTip(), QStringLiteral("CD Title"));
    QFont large;
    large.setPixelSize(20);
    panel->setFont(large);
    EXPECT_EQ(panel->toolTip(), QStringLiteral("CD Title : \"") + text + QLatin1Char('"'));
    EXPECT_EQ(panel->alignment(), Qt::AlignLeft | Qt::AlignVCenter);
    panel->setFont(small);
    EXPECT_EQ(panel->toolTip(), QStringLiteral("CD Title"));
}

} // namespace
