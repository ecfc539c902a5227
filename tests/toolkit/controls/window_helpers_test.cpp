// Large-font rule, display colours on controls and the drawing of selected list rows.
#include <gtest/gtest.h>

#include <QLabel>
#include <QPainter>
#include <QTest>

#include "settings/color_schemes.h"
#include "settings/color_schemes_image.h"
#include "toolkit/window_helpers.h"

// Checks the helpers that restyle ordinary widgets: the font change for large-font screens, the
// display colours on controls and the row drawing of a report list. The first two are called on
// widgets that are never shown, and their fonts and palettes are read back. The list is shown and
// its viewport grabbed, because its colours exist only as painted pixels and depend on the focus.
TEST(UseSmallFonts, OnlyAbove96Dpi)
{
    QWidget form;
    QLabel bold(&form), other(&form);
    const QString family = form.font().family();
    UseSmallFontsAt(&form, { &bold }, 96);
    EXPECT_EQ(form.font().family(), family);
    UseSmallFontsAt(&form, { &bold }, 120);
    EXPECT_EQ(form.font().family(), QStringLiteral("Small Fonts"));
    EXPECT_EQ(bold.font().family(), QStringLiteral("Small Fonts"));
}

TEST(PaintControls, SetsBackgroundAndText)
{
    QLabel label;
    // The null entry has to be skipped without harm.
    PaintControls({ &label, nullptr }, QColor(1, 2, 3), QColor(4, 5, 6));
    EXPECT_EQ(label.palette().color(QPalette::Window), QColor(1, 2, 3));
    EXPECT_EQ(label.palette().color(QPalette::WindowText), QColor(4, 5, 6));
    // Without this flag a child widget does not paint its palette's background.
    EXPECT_TRUE(label.autoFillBackground());
}

namespace {

struct ListFixture : ::testing::Test
{
    // Settings is copied before the scheme changes it; TearDown puts it back even when a test
    // stops at a failed assertion.
    void SetUp() override
    {
        saved = Settings;
        ApplyColorScheme(0);
        list.setColumnCount(3);
        list.resize(300, 120);
        list.setColumnWidth(0, 80);
        list.setColumnWidth(1, 80);
        for (int i = 0; i < 3; ++i) {
            auto *item = new QTreeWidgetItem(&list,
                { QStringLiteral("Row & %1").arg(i), QStringLiteral("x"),
                    QStringLiteral("a very long cell text that does not fit") });
            item->setTextAlignment(2, Qt::AlignRight);
        }
        list.show();
        // Making row 1 current also selects it; the other two rows stay unselected.
        list.setCurrentItem(list.topLevelItem(1));
    }
    void TearDown() override { Settings = saved; }
    TSettings saved;
    TReportList list;
};

} // namespace

TEST_F(ListFixture, SelectedRowTakesTheDisplayColours)
{
    bool defaultDraw = true;
    // The canvas only supplies a painter for the direct calls; its pixels are not looked at.
    QImage canvas(10, 10, QImage::Format_RGB32);
    QPainter p(&canvas);
    DrawListRow(&p, &list, list.model()->index(0, 0), defaultDraw);
    EXPECT_TRUE(defaultDraw) << "an unselected row is left to the list";
    DrawListRow(&p, &list, list.model()->index(1, 0), defaultDraw);
    EXPECT_FALSE(defaultDraw);
    p.end();

    list.setFocus();
    QApplication::processEvents();
    // The platform may refuse the focus, so the expected colour follows the state the list really
    // has.
    const bool focused = list.hasFocus();
    const QRgb expected = ColorToRgb(focused ? Settings.ActiveElementColor : Settings.InactiveElementColor);
    const QRect r = list.visualItemRect(list.topLevelItem(1));
    QImage shot = list.viewport()->grab().toImage();
    // x = 120 lies in the second column, 80 to 159, well right of its short text, so the pixel
    // shows the row's background.
    EXPECT_EQ(PixelColor(shot, 120, r.center().y()), expected);
    list.clearFocus();
    QApplication::processEvents();
    shot = list.viewport()->grab().toImage();
    EXPECT_EQ(PixelColor(shot, 120, r.center().y()), ColorToRgb(Settings.InactiveElementColor))
        << "a list without the focus draws the inactive pair";
}
