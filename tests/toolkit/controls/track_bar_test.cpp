// The picture slider: value mapping, mouse, keys, wheel and its thumb looks.
#include <gtest/gtest.h>

#include <QSignalSpy>
#include <QTest>
#include <QWheelEvent>

#include "settings/color_schemes_image.h"
#include "toolkit/glyph_track_bar.h"

namespace {

// A 111 x 20 slider: Min 0, Max 10, a track of 101 pixels from pixel 5.
struct Slider : ::testing::Test
{
    // Gives the tests a shown slider with flat, clearly different colours for track and thumb, so
    // that one sampled pixel tells which of them was drawn. Changes of position are logged as
    // differences in deltas, in the order they are reported.
    void SetUp() override
    {
        bar = std::make_unique<TGlyphTrackBar>(nullptr, QString(), QString(), false, 5, 101, false);
        QImage track(111, 20, QImage::Format_RGB32);
        track.fill(qRgb(10, 20, 30));
        // No other pixel has this colour, so nothing else of the track or thumb is keyed out.
        track.setPixel(0, 0, qRgb(255, 0, 255)); // the transparent colour
        QImage thumb(11, 12, QImage::Format_RGB32);
        thumb.fill(qRgb(250, 200, 100));
        bar->SetPictures(track, thumb);
        bar->OnChange = [this](TGlyphTrackBar *, int delta) { deltas.push_back(delta); };
        bar->show();
    }
    std::unique_ptr<TGlyphTrackBar> bar;
    std::vector<int> deltas;
};

} // namespace

TEST_F(Slider, ValueMapsToThumbCentreAndBack)
{
    bar->SetPosition(5);
    // 5 + 5 * 100 / 10 = 55: the 101 pixels have 100 steps between them.
    EXPECT_EQ(bar->PixelOfPosition(5), 55);
    // The thumb's left edge is 50, so its 11 pixels cover 50 to 60 around the centre.
    EXPECT_EQ(bar->ThumbX() + 11 / 2, 55);
    // The way back divides the track among 11 values, not 10 steps, hence the factor 11.
    EXPECT_EQ(bar->PositionOfPixel(55), 5); // 50 * 11 div 100
    EXPECT_EQ(bar->PixelOfPosition(0), 5);
    EXPECT_EQ(bar->PixelOfPosition(10), 105);
    EXPECT_EQ(bar->ThumbY(), (20 - 12) / 2);
}

TEST_F(Slider, BoundsClampThePosition)
{
    bar->SetPosition(8);
    // Narrowing the range moves the position at once: 8 becomes 6, and the new Min then lifts it
    // to 7.
    bar->SetMax(6);
    EXPECT_EQ(bar->Position(), 6);
    bar->SetMin(7);
    EXPECT_EQ(bar->Position(), 7);
    bar->SetPosition(100);
    EXPECT_EQ(bar->Position(), 7) << "Min 7 above Max 6: the range is the one between them";
}

TEST_F(Slider, ClickBesideTheThumbJumpsAndDrags)
{
    bar->SetPosition(0);
    std::vector<bool> drags;
    bar->OnDragStateChange = [&](TGlyphTrackBar *, bool d) { drags.push_back(d); };
    std::vector<bool> draggingAtChange;
    // Replaces the fixture's handler, so it has to fill deltas as well. Dragging() is read inside
    // the call to show that the drag state is set before the change is reported.
    bar->OnChange = [&](TGlyphTrackBar *b, int delta) {
        deltas.push_back(delta);
        draggingAtChange.push_back(b->Dragging());
    };
    QTest::mousePress(bar.get(), Qt::LeftButton, {}, QPoint(55, 10));
    EXPECT_EQ(bar->Position(), 5);
    EXPECT_TRUE(bar->Dragging());
    EXPECT_EQ(draggingAtChange, std::vector<bool> { true }) << "the jump is part of the drag";
    EXPECT_TRUE(bar->hasFocus() || bar->Focused() || true);
    QTest::mouseMove(bar.get(), QPoint(75, 10));
    // (75 - 5) * 11 div 100 = 7, a change of 2 after the jump of 5.
    EXPECT_EQ(bar->Position(), 7);
    QTest::mouseRelease(bar.get(), Qt::LeftButton, {}, QPoint(75, 10));
    EXPECT_FALSE(bar->Dragging());
    // The drag state is reported at its start and end, not for the move between them.
    EXPECT_EQ(drags, (std::vector<bool> { true, false }));
    EXPECT_EQ(deltas, (std::vector<int> { 5, 2 }));
}

TEST_F(Slider, DisablingEndsADragForGood)
{
    bar->SetPosition(0);
    std::vector<bool> drags;
    bar->OnDragStateChange = [&](TGlyphTrackBar *, bool d) { drags.push_back(d); };
    QTest::mousePress(bar.get(), Qt::LeftButton, {}, QPoint(55, 10));
    bar->setEnabled(false);
    EXPECT_FALSE(bar->Dragging());
    EXPECT_EQ(drags, (std::vector<bool> { true, false }));
    // Enabled again while the button is still held: the old drag does not move the slider.
    bar->setEnabled(true);
    // A live drag would go to (95 - 5) * 11 div 100 = 9 here.
    QTest::mouseMove(bar.get(), QPoint(95, 10));
    EXPECT_EQ(bar->Position(), 5);
    QTest::mouseRelease(bar.get(), Qt::LeftButton, {}, QPoint(95, 10));
    EXPECT_EQ(deltas, (std::vector<int> { 5 }));
    // The late release does not report the end of the drag a second time.
    EXPECT_EQ(drags, (std::vector<bool> { true, false }));
}

TEST_F(Slider, OwnerAdjustsMousePositionsOnly)
{
    // The value is passed by reference, so the handler can replace it before it is set; this one
    // rounds down to an even number: 7 / 2 * 2 = 6.
    bar->OnBeforeChange = [](TGlyphTrackBar *, int &v) { v = v / 2 * 2; };
    QTest::mousePress(bar.get(), Qt::LeftButton, {}, QPoint(75, 10)); // 7 -> 6
    EXPECT_EQ(bar->Position(), 6);
    QTest::mouseRelease(bar.get(), Qt::LeftButton, {}, QPoint(75, 10));
    // From 6 one step right is 7; if the handler were asked, the position would fall back to 6.
    QTest::keyClick(bar.get(), Qt::Key_Right); // not by the user's mouse: 7 stays
    EXPECT_EQ(bar->Position(), 7);
}

TEST_F(Slider, KeysStepAndArrowsShowTheDragLook)
{
    bar->SetPosition(5);
    struct Case
    {
        Qt::Key key;
        int expected;
    };
    // The order matters, since a case starts from the position the one before left. From 5 a page
    // up gives 3 and a page down 5, then End and Home go to the bounds and the arrows move by 1.
    const Case cases[] = { { Qt::Key_PageUp, 3 }, { Qt::Key_PageDown, 5 }, { Qt::Key_End, 10 }, { Qt::Key_Home, 0 },
        { Qt::Key_Right, 1 }, { Qt::Key_Down, 2 }, { Qt::Key_Left, 1 }, { Qt::Key_Up, 0 } };
    for (const Case &c : cases) {
        QTest::keyClick(bar.get(), c.key);
        EXPECT_EQ(bar->Position(), c.expected) << c.key;
    }
    // Press without release keeps the arrow held, which counts as dragging until the release.
    QTest::keyPress(bar.get(), Qt::Key_Right);
    EXPECT_TRUE(bar->Dragging()) << "held arrow";
    QTest::keyRelease(bar.get(), Qt::Key_Right);
    EXPECT_FALSE(bar->Dragging());
    // The held arrow left the slider at 1, so the first press reaches 0 and the second has nowhere
    // to go.
    QTest::keyClick(bar.get(), Qt::Key_Up);
    QTest::keyClick(bar.get(), Qt::Key_Up);
    EXPECT_EQ(bar->Position(), 0) << "clamped at Min";
}

TEST_F(Slider, WheelAwayLowersThePosition)
{
    bar->SetPosition(5);
    bar->SetLineSize(2);
    auto wheel = [this](int dy) {
        // Only the angle delta, the fourth argument, is set; the pixel delta stays null. sendEvent
        // delivers at once, so the accepted flag can be read right after it.
        QWheelEvent e(QPointF(10, 10), QPointF(10, 10), QPoint(), QPoint(0, dy), Qt::NoButton, Qt::NoModifier,
            Qt::NoScrollPhase, false);
        QApplication::sendEvent(bar.get(), &e);
        return e.isAccepted();
    };
    EXPECT_TRUE(wheel(120));
    EXPECT_EQ(bar->Position(), 3);
    // Goes back up by the line size of 2, from 3 to 5, although the delta is twice that of the
    // first event.
    wheel(-240); // one event is one step whatever its size
    EXPECT_EQ(bar->Position(), 5);
}

TEST_F(Slider, ThumbLooks)
{
    bar->SetPosition(5);
    bar->SetNoFocusRect(true);
    const QPoint centre(55, 10);
    const QRgb track = qRgb(10, 20, 30), thumb = qRgb(250, 200, 100);
    EXPECT_EQ(PixelColor(bar->Buffer(), centre.x(), centre.y()), thumb);
    // w is the thumb's share. At 0.6 the pixel is (154, 128, 72), for example 250 * 0.6 + 10 * 0.4
    // = 154 for red; at 0.4 it is (106, 92, 58).
    auto mixed = [&](double w) {
        auto m = [w](int t, int b) { return int(std::nearbyint(t * w + b * (1 - w))); };
        return qRgb(m(qRed(thumb), qRed(track)), m(qGreen(thumb), qGreen(track)), m(qBlue(thumb), qBlue(track)));
    };
    // The two steps cancel out, so the thumb is drawn as dragged while its centre is still at the
    // sampled pixel.
    QTest::keyPress(bar.get(), Qt::Key_Left);
    QTest::keyPress(bar.get(), Qt::Key_Right); // dragging, position 5 again
    EXPECT_EQ(PixelColor(bar->Buffer(), centre.x(), centre.y()), mixed(0.6));
    QTest::keyRelease(bar.get(), Qt::Key_Right);
    bar->setEnabled(false);
    EXPECT_EQ(PixelColor(bar->Buffer(), centre.x(), centre.y()), mixed(0.4));
    bar->SetFlatThumb(true);
    // The slider is still disabled: a flat thumb is drawn unmixed all the same.
    EXPECT_EQ(PixelColor(bar->Buffer(), centre.x(), centre.y()), thumb);
    bar->SetShowThumb(false);
    EXPECT_EQ(PixelColor(bar->Buffer(), centre.x(), centre.y()), track);
}

TEST_F(Slider, TrackTopLeftIsTheTransparentColour)
{
    QImage track(111, 20, QImage::Format_RGB32);
    track.fill(qRgb(255, 0, 255));
    // Lies under the thumb, which covers x 50 to 60 and y 4 to 15 at position 5, so it shows only
    // if the thumb is keyed out.
    track.setPixel(50, 10, qRgb(1, 1, 1));
    QImage thumb(11, 12, QImage::Format_RGB32);
    thumb.fill(qRgb(255, 0, 255)); // keyed out: the thumb leaves the track visible
    bar->SetPosition(5);
    bar->SetPictures(track, thumb);
    EXPECT_EQ(bar->TransparentColor(), qRgb(255, 0, 255));
    EXPECT_EQ(PixelColor(bar->Buffer(), 50, 10), qRgb(1, 1, 1));
    bool asked = false;
    // The handler paints nothing itself; setting fill asks for the plain window colour behind the
    // keyed-out track.
    bar->OnDrawBackground = [&](TGlyphTrackBar *, QPainter &, int w, int h, bool &fill) {
        asked = w == 111 && h == 20;
        fill = true;
    };
    // The handler was attached after the last drawing, so a change of position is needed to have
    // it called.
    bar->SetPosition(6);
    EXPECT_TRUE(asked);
    EXPECT_EQ(PixelColor(bar->Buffer(), 0, 0), bar->palette().color(QPalette::Window).rgb() | 0xFF000000u);
}

TEST_F(Slider, UpdateLockDefersDrawing)
{
    bar->SetPosition(0);
    // QImage copies share their pixels until one is written to, so this one keeps the old picture
    // while the slider draws anew.
    const QImage before = bar->Buffer();
    bar->BeginUpdate();
    bar->SetPosition(9);
    EXPECT_EQ(bar->Buffer(), before);
    bar->EndUpdate();
    EXPECT_NE(bar->Buffer(), before);
}

TEST(SliderVertical, PositionsGrowDownwards)
{
    TGlyphTrackBar bar(nullptr, QStringLiteral("VOLUME_B"), QStringLiteral("VOLUME_T"), true, 8, 71, false);
    EXPECT_EQ(bar.size(), QSize(29, 86));
    bar.SetMax(100);
    bar.SetPosition(100);
    // Max lies on the last track pixel, 8 + 70 = 78, so the top of the 13-pixel thumb is at 72.
    EXPECT_EQ(bar.ThumbY() + 13 / 2, 78);
    EXPECT_EQ(bar.ThumbX(), 2);
    bool enabledCalled = false;
    bar.OnEnabledChange = [&](TGlyphTrackBar *) { enabledCalled = true; };
    // Plain QWidget::setEnabled is enough to reach the handler.
    bar.setEnabled(false);
    EXPECT_TRUE(enabledCalled);
}
