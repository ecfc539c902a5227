// The picture button and the title bar button.
#include <gtest/gtest.h>

#include <QMouseEvent>
#include <QTest>

#include "settings/color_schemes_image.h"
#include "settings/settings_record.h"
#include "toolkit/artwork.h"
#include "toolkit/caption_button.h"
#include "toolkit/glyph_button.h"
#include "toolkit/image_helpers.h"

// Drives the two picture buttons with synthetic mouse events and checks their pixels, places and
// click counts. Both kinds follow the same press rule: the button looks pressed only while the
// mouse is over it, and the click comes on a release inside. Caption buttons also form a chain, in
// which the place of one depends on the form's width and on the visible neighbour it was given.
// Settings.ColorMapping and the caption metrics are shared by the whole program, so the tests that
// change them put the old values back.
TEST(GlyphButton, LoadsAndTintsItsGlyph)
{
    const bool saved = Settings.ColorMapping;
    Settings.ColorMapping = false;
    TGlyphButton plain;
    plain.LoadGlyph(QStringLiteral("PULTBTN1"));
    EXPECT_EQ(plain.size(), QSize(44, 15));
    EXPECT_EQ(plain.Glyph(), To24Bit(LoadArtwork(QStringLiteral("PULTBTN1"))));
    Settings.ColorMapping = true;
    // Changing the setting does not touch a glyph that is already loaded; the reload applies it.
    plain.ReloadGlyph();
    QImage expected = To24Bit(LoadArtwork(QStringLiteral("PULTBTN1")));
    MapColors(expected, SystemButtonFace(), qRgb(192, 192, 192));
    EXPECT_EQ(plain.Glyph(), expected);
    Settings.ColorMapping = saved;
}

TEST(GlyphButton, PressedLookIsShiftedAndDarker)
{
    TGlyphButton b;
    QImage g(4, 3, QImage::Format_RGB32);
    g.fill(qRgb(100, 200, 255));
    g.setPixel(0, 0, qRgb(10, 10, 10));
    b.SetGlyphImage(g);
    int changes = 0;
    // Attached after SetGlyphImage, so the count covers the press alone.
    b.OnGlyphChanged = [&](TGlyphButton *) { ++changes; };
    b.SetDown(true);
    EXPECT_EQ(changes, 1);
    // The pressed picture is the glyph moved one pixel right and down, which leaves the first row
    // and column black.
    EXPECT_EQ(PixelColor(b.Picture(), 0, 0), qRgb(0, 0, 0));
    EXPECT_EQ(PixelColor(b.Picture(), 1, 1), qRgb(9, 9, 9)); // glyph (0, 0) * 0.9
    EXPECT_EQ(PixelColor(b.Picture(), 2, 2), qRgb(90, 180, 230)); // 229.5 -> 230
    b.SetDown(false);
    EXPECT_EQ(b.Picture(), b.Glyph());
}

TEST(GlyphButton, DraggedOffLooksReleasedAndDoesNotClick)
{
    TGlyphButton b;
    b.LoadGlyph(QStringLiteral("PULTBTN2"));
    b.show();
    int clicks = 0;
    b.OnClick = [&](TGlyphButton *) { ++clicks; };
    QTest::mousePress(&b, Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_TRUE(b.Pressed());
    QTest::mouseMove(&b, QPoint(80, 5));
    EXPECT_FALSE(b.Pressed());
    QTest::mouseMove(&b, QPoint(6, 6));
    EXPECT_TRUE(b.Pressed());
    QTest::mouseMove(&b, QPoint(80, 5));
    // The press began inside, but the release at x = 80 is outside, so no click is reported.
    QTest::mouseRelease(&b, Qt::LeftButton, {}, QPoint(80, 5));
    EXPECT_EQ(clicks, 0);
    QTest::mouseClick(&b, Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_EQ(clicks, 1);
    // A fast second click arrives as press, release, double click, release: two clicks.
    QTest::mouseClick(&b, Qt::LeftButton, {}, QPoint(5, 5));
    // Built by hand so that the double click arrives alone, without other events around it.
    QMouseEvent dbl(QEvent::MouseButtonDblClick, QPointF(5, 5), b.mapToGlobal(QPointF(5, 5)), Qt::LeftButton,
        Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&b, &dbl);
    QTest::mouseRelease(&b, Qt::LeftButton, {}, QPoint(5, 5));
    // One click from before, one from the first fast click and one from the double click with its
    // release.
    EXPECT_EQ(clicks, 3);
}

TEST(GlyphButton, RecolorGlyphStaysInsideGlyphRect)
{
    TGlyphButton b;
    QImage g(4, 1, QImage::Format_RGB32);
    g.fill(qRgb(0, 0, 255));
    b.SetGlyphImage(g);
    // The rectangle covers pixels 1 and 2, so pixels 0 and 3 keep their blue although it matches
    // the colour being replaced.
    b.SetGlyphRect(QRect(1, 0, 2, 1));
    b.RecolorGlyph(qRgb(0, 0, 255), qRgb(0, 100, 0));
    EXPECT_EQ(PixelColor(b.Glyph(), 0, 0), qRgb(0, 0, 255));
    EXPECT_EQ(PixelColor(b.Glyph(), 1, 0), qRgb(0, 100, 0));
    EXPECT_EQ(PixelColor(b.Glyph(), 3, 0), qRgb(0, 0, 255));
}

TEST(GlyphButton, CreateGlyphButtonSetsItUp)
{
    QWidget parent;
    int clicked = 0;
    // The handler gets the button itself and reads the tag 3 back from it.
    TGlyphButton *b = CreateGlyphButton(
        7, 9, &parent, 3, QStringLiteral("Mixer"), [&](TGlyphButton *btn) { clicked = btn->Tag(); },
        QStringLiteral("PULTBTN4"));
    EXPECT_EQ(b->pos(), QPoint(7, 9));
    EXPECT_EQ(b->toolTip(), QStringLiteral("Mixer"));
    EXPECT_EQ(b->GlyphName(), QStringLiteral("PULTBTN4"));
    parent.show();
    QTest::mouseClick(b, Qt::LeftButton, {}, QPoint(3, 3));
    EXPECT_EQ(clicked, 3);
}

TEST(CaptionButton, ChainsFromTheRightEdge)
{
    QWidget form;
    form.resize(300, 120);
    form.show();
    TCaptionMetrics &m = TCaptionButton::Metrics();
    const TCaptionMetrics saved = m;
    // The metrics are returned by reference and serve both buttons. Fixed numbers, with F = 1 and
    // H = 17 in the sums below, make the places independent of the platform's title bar.
    m = { 1, 18, 17 };
    TCaptionButton first(&form, nullptr, 0, QStringLiteral("TRAYBTN"));
    TCaptionButton second(&form, &first, 2, QStringLiteral("MINIMIZEBTN"));
    // top = F + 2 = 3, bottom = H + top - 4 = 16; right = 300 - (1 + 18 + 2) = 279, left = right - 18 + 2.
    EXPECT_EQ(first.ButtonRect(), QRect(QPoint(263, 3), QPoint(279, 16)));
    // Both corners of the rectangle belong to it: 279 - 263 + 1 = 17 and 16 - 3 + 1 = 14.
    EXPECT_EQ(first.Width(), 17);
    EXPECT_EQ(first.Height(), 14);
    // Shifted by Extent(first) = 17 + 0 - 1 and by its own spacing 2.
    EXPECT_EQ(second.ButtonRect(), QRect(QPoint(263 - 18, 3), QPoint(279 - 18, 16)));
    // Hidden the Qt way, the button leaves the chain and its neighbour closes up.
    first.hide();
    EXPECT_FALSE(first.Visible());
    EXPECT_FALSE(first.isVisible());
    // Only the second button's own spacing of 2 is left of the shift.
    EXPECT_EQ(second.ButtonRect().right(), 279 - 2);
    first.show();
    EXPECT_TRUE(first.isVisible());
    EXPECT_EQ(second.ButtonRect().right(), 279 - 18);
    form.resize(400, 120);
    // The form's resize alone moves the chain: 400 - 21 = 379 for the first button, 18 less for
    // the second.
    EXPECT_EQ(second.ButtonRect().right(), 379 - 18);
    EXPECT_EQ(second.geometry(), second.ButtonRect());
    m = saved;
}

TEST(CaptionButton, ClickOnReleaseInsideAndTooWideGlyph)
{
    QWidget form;
    form.resize(200, 40);
    TCaptionButton b(&form, nullptr, 0, QStringLiteral("NEXT1"));
    form.show();
    int clicks = 0;
    b.OnClick = [&](TCaptionButton *) { ++clicks; };
    QTest::mousePress(&b, Qt::LeftButton, {}, QPoint(3, 3));
    EXPECT_TRUE(b.Pushed());
    QTest::mouseMove(&b, QPoint(60, 3));
    EXPECT_FALSE(b.Pushed());
    QTest::mouseRelease(&b, Qt::LeftButton, {}, QPoint(60, 3));
    EXPECT_EQ(clicks, 0);
    QTest::mouseClick(&b, Qt::LeftButton, {}, QPoint(3, 3));
    EXPECT_EQ(clicks, 1);

    // A glyph wider than the button less 4 pixels shows as a black rectangle.
    QImage wide(b.Width() - 3, 4, QImage::Format_RGB32);
    wide.fill(Qt::white);
    b.SetGlyphImage(wide);
    const QImage shot = b.grab().toImage();
    EXPECT_EQ(PixelColor(shot, 3, 3), qRgb(0, 0, 0));
    EXPECT_EQ(PixelColor(shot, b.Width() - 6, b.Height() - 6), qRgb(0, 0, 0));
    // The black rectangle ends at 6 pixels from the far edges; the next pixel diagonally is
    // already outside it.
    EXPECT_NE(PixelColor(shot, b.Width() - 5, b.Height() - 5), qRgb(0, 0, 0));
}

TEST(CaptionButton, GlyphSilverTakesTheButtonFace)
{
    QWidget form;
    form.resize(200, 40);
    TCaptionButton b(&form, nullptr, 0, QStringLiteral("PREV2"));
    // The alpha bits are set because PixelColor gives opaque colours, and the comparison covers
    // all 32 bits.
    EXPECT_EQ(PixelColor(b.Glyph(), 0, 0), SystemButtonFace() | 0xFF000000u);
}
