// Moving a strip's sliders: what is written to the line, the balance snap, the value shown while
// dragging, and lines or the whole server going away in the middle of a drag.
#include <QTest>

#include "mixer/widgets/strip_widgets.h"
#include "mixer_window_rig.h"
#include "settings/color_schemes.h"
#include "settings/color_schemes_image.h"
#include "toolkit/artwork.h"
#include "toolkit/bevel_panel.h"
#include "toolkit/digit_drawing.h"
#include "toolkit/glyph_track_bar.h"
#include "toolkit/image_helpers.h"

namespace {

// The glyph of digit set 1 (7 x 13) drawn at place p (0 the rightmost) of a number ending at
// column 36, with a gap of 2.
bool showsGlyph(const QImage &picture, int place, int glyph)
{
    const QImage set = LoadDigitSet(1, ColorToRgb(Settings.DisplayBackgroundColor),
        ColorToRgb(Settings.ActiveElementColor), ColorToRgb(Settings.InactiveElementColor));
    const int left = 36 - 7 - place * 9;
    return picture.copy(left, 2, 7, 13) == set.copy(glyph * 7, 0, 7, 13).convertToFormat(picture.format());
}

// Whether any pixel of the columns x0..x1 has the active colour.
bool lit(const QImage &picture, int x0, int x1)
{
    const QRgb active = ColorToRgb(Settings.ActiveElementColor);
    for (int y = 0; y < picture.height(); ++y)
        for (int x = x0; x <= x1; ++x)
            if (PixelColor(picture, x, y) == active)
                return true;
    return false;
}

} // namespace

TEST_F(MixerWindow, BalanceWritesTheQuieterChannelInProportion)
{
    addDestinations();
    const uint32_t music = addSource(0, MixerComponent::WaveOut, QStringLiteral("Music"), { 40000, 40000 });
    const uint32_t mono = addSource(0, MixerComponent::Microphone, QStringLiteral("Mono"), { 40000 }, false, 1);
    open();
    balanceSlider(1)->ChangePosition(-500000, true);
    EXPECT_EQ(volumeOf(music), (std::vector<uint32_t> { 40000, 20000 }));
    balanceSlider(1)->ChangePosition(500000, true);
    EXPECT_EQ(volumeOf(music), (std::vector<uint32_t> { 20000, 40000 }));
    volumeSlider(1)->ChangePosition(65535 - 10000, false);
    EXPECT_EQ(volumeOf(music), (std::vector<uint32_t> { 5000, 10000 })) << "the balance holds at another volume";
    volumeSlider(2)->ChangePosition(65535 - 12345, false);
    EXPECT_EQ(volumeOf(mono), std::vector<uint32_t> { 12345 });
    EXPECT_EQ(balanceSlider(2)->Position(), 0);
}

TEST_F(MixerWindow, BalanceSnapsToTheCentreWhenMovedCloseToIt)
{
    addDestinations();
    const uint32_t music = addSource(0, MixerComponent::WaveOut, QStringLiteral("Music"), { 40000, 40000 });
    open();
    struct Case
    {
        int chosen, position;
        std::vector<uint32_t> written;
    };
    const Case cases[] = { { -600000, -600000, { 40000, 16000 } }, { 199999, 0, { 40000, 40000 } },
        { -250000, -250000, { 40000, 30000 } }, { -199999, 0, { 40000, 40000 } },
        { 200000, 200000, { 32000, 40000 } } };
    for (const Case &c : cases) {
        balanceSlider(1)->ChangePosition(c.chosen, true);
        EXPECT_EQ(balanceSlider(1)->Position(), c.position) << c.chosen;
        EXPECT_EQ(volumeOf(music), c.written) << c.chosen;
    }
    // Keys step without the snap.
    balanceSlider(1)->SetPosition(0);
    QTest::keyClick(balanceSlider(1), Qt::Key_Right);
    EXPECT_EQ(balanceSlider(1)->Position(), 40000);
}

TEST_F(MixerWindow, DraggingShowsTheValueInsteadOfTheIcon)
{
    addDestinations();
    addSource(0, MixerComponent::WaveOut, QStringLiteral("Music"), { 0, 0 });
    open();
    TGlyphTrackBar *volume = volumeSlider(1);
    // Row 21 of the track is 15 of its 60 steps from the top: 75 %.
    QTest::mousePress(volume, Qt::LeftButton, {}, QPoint(18, 21));
    ASSERT_TRUE(volume->Dragging());
    const QImage &shown = icon(1)->Picture();
    EXPECT_TRUE(showsGlyph(shown, 2, 0) && showsGlyph(shown, 1, 7) && showsGlyph(shown, 0, 5)) << "075";
    EXPECT_FALSE(lit(shown, 0, 10) || lit(shown, 37, 48)) << "no side marks for the volume";
    QTest::mouseRelease(volume, Qt::LeftButton, {}, QPoint(18, 21));
    EXPECT_EQ(icon(1)->Picture(), expectedIcon(1, false)) << "the icon is back after the drag";

    struct Case
    {
        int x;
        int glyphs[3];
        bool left, right;
    };
    // Column 6 is full left, 40 full right; 13 is (13 - 6) * 2000001 div 34 - 1000000 = -588236.
    for (const Case &c : { Case { 6, { 1, 0, 0 }, true, false }, Case { 40, { 1, 0, 0 }, false, true },
             Case { 13, { 0, 5, 8 }, true, false } }) {
        TGlyphTrackBar *balance = balanceSlider(1);
        balance->SetPosition(0);
        QTest::mousePress(balance, Qt::LeftButton, {}, QPoint(c.x, 8));
        const QImage &value = icon(1)->Picture();
        EXPECT_TRUE(
            showsGlyph(value, 2, c.glyphs[0]) && showsGlyph(value, 1, c.glyphs[1]) && showsGlyph(value, 0, c.glyphs[2]))
            << "column " << c.x;
        EXPECT_EQ(lit(value, 3, 9), c.left) << "\"<\", column " << c.x;
        EXPECT_EQ(lit(value, 38, 44), c.right) << "\">\", column " << c.x;
        QTest::mouseRelease(balance, Qt::LeftButton, {}, QPoint(c.x, 8));
    }
}

TEST_F(MixerWindow, TheServerLeavingDuringADragBreaksNothing)
{
    addDestinations();
    addSource(0, MixerComponent::WaveOut, QStringLiteral("Music"), { 0, 0 });
    open();
    TGlyphTrackBar *volume = volumeSlider(1);
    QTest::mousePress(volume, Qt::LeftButton, {}, QPoint(18, 21));
    ASSERT_TRUE(volume->Dragging());
    // The server goes away in the middle of the drag: the strips empty, the drag ends and later
    // moves write nothing.
    const int writes = mixer.writes();
    mixer.setConnected(false);
    EXPECT_FALSE(volume->Dragging());
    QTest::mouseMove(volume, QPoint(18, 40));
    QTest::mouseRelease(volume, Qt::LeftButton, {}, QPoint(18, 40));
    EXPECT_EQ(mixer.writes(), writes);
    EXPECT_EQ(icon(1)->Picture().pixel(20, 8), SystemButtonFace() | 0xFF000000u);
}

TEST_F(MixerWindow, ALineLeavingDuringADragIsNeverWrittenForAnother)
{
    addDestinations();
    const uint32_t a = addSource(0, MixerComponent::WaveOut, QStringLiteral("A"), { 0, 0 });
    const uint32_t b = addSource(0, MixerComponent::WaveOut, QStringLiteral("B"), { 0, 0 });
    const uint32_t c = addSource(0, MixerComponent::WaveOut, QStringLiteral("C"), { 0, 0 });
    open();

    // A drag on B's strip while a line after it comes and goes: B's strip stays, and so does the drag.
    TGlyphTrackBar *second = volumeSlider(2);
    QTest::mousePress(second, Qt::LeftButton, {}, QPoint(18, 21));
    EXPECT_EQ(volumeOf(b), (std::vector<uint32_t> { 49151, 49151 }));
    const uint32_t d = addSource(0, MixerComponent::WaveOut, QStringLiteral("D"), { 0, 0 });
    EXPECT_TRUE(second->Dragging());
    QTest::mouseMove(second, QPoint(18, 36));
    EXPECT_EQ(volumeOf(b), (std::vector<uint32_t> { 32767, 32767 }));

    // A leaves: B moves to strip 1 and C to strip 2, the drag on strip 2 ends and writes to nobody.
    mixer.removeLine(a);
    EXPECT_FALSE(second->Dragging());
    EXPECT_EQ(form->Strip(2).LineID, c);
    const int writes = mixer.writes();
    QTest::mouseMove(second, QPoint(18, 60));
    QTest::mouseRelease(second, Qt::LeftButton, {}, QPoint(18, 60));
    EXPECT_EQ(mixer.writes(), writes);
    EXPECT_EQ(volumeOf(c), (std::vector<uint32_t> { 0, 0 }));
    EXPECT_EQ(volumeOf(d), (std::vector<uint32_t> { 0, 0 }));
    EXPECT_EQ(volumeOf(b), (std::vector<uint32_t> { 32767, 32767 }));
    EXPECT_EQ(volumeSlider(1)->Position(), 65535 - 32767) << "B's new strip reads it";
}
