// The visualisation window over a test capture: its options and sliders write the settings at
// once, its indicators restart the capture in the new format, each block reaches the meter (not
// while paused), and its read-outs and lights follow.
#include <QLabel>
#include <QStackedWidget>

#include "settings/color_schemes.h"
#include "toolkit/glyph_track_bar.h"
#include "vis/widgets/vss_widgets.h"
#include "vis_window_rig.h"

TEST_F(VisWindow, OpensTheCaptureInTheSettingsFormatAndClosesItWithTheWindow)
{
    Settings.VisSampleRate = 44100;
    Settings.VisBits = 16;
    Settings.VisChannels = 1;
    open();
    EXPECT_TRUE(input.active());
    EXPECT_EQ(input.format.sampleRate, 44100);
    EXPECT_EQ(input.format.bits, 16);
    EXPECT_EQ(input.format.channels, 1);
    // 1792 frames of one channel at 2 bytes each, 3584 bytes in all.
    EXPECT_EQ(input.blockBytes, 1792U * 2);
    EXPECT_TRUE(input.wantedSource.isEmpty()) << "what plays";
    EXPECT_EQ(part<QLabel>("optLeft")->text(), QStringLiteral("C:")) << "mono";
    EXPECT_FALSE(part("optRight")->isEnabled());
    // Destroying the window is what has to close the capture; the test does not close it itself.
    form.reset();
    EXPECT_FALSE(input.active());
}

// All the options are clicked in one window, one after the other, so each case starts from what
// the earlier ones left on.
TEST_F(VisWindow, EachOptionWritesItsSettingAtOnce)
{
    open();
    struct Case
    {
        const char *option;
        std::function<bool()> written;
        // Null for an option that has no slider of its own to check.
        const char *slider = nullptr; // enabled with the option
    };
    const Case cases[] = {
        { "optSpectrum", [] { return Settings.VisSpectrumMode; } },
        { "optSolid", [] { return Settings.VisDrawStyle == 1; } },
        { "optDots", [] { return Settings.VisDrawStyle == 2; } },
        { "optCycling", [] { return Settings.VisColorsCycling; }, "Slider1" },
        { "optBlur", [] { return Settings.VisBlur; }, "Slider10" },
        { "optRotation", [] { return Settings.VisRotation; }, "Slider12" },
        { "optFeedback", [] { return Settings.VisFeedback; }, "Slider14" },
        { "optMaintain", [] { return Settings.VisMaintainFPS == 40; }, "Slider20" },
        { "optQuarter", [] { return Settings.VisResolution == 4; } },
        { "optHighest", [this] { return Settings.VisAudioPriority == 5 && input.priority == 2; } },
        { "optEqualizer", [this] { return Settings.VisEqEnabled && form->Capture().EqEnabled.load(); }, "Slider35" },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.option);
        // Checked before the click as well, so a slider that was enabled all along does not pass.
        if (c.slider) {
            EXPECT_FALSE(part(c.slider)->isEnabled());
        }
        click(c.option);
        EXPECT_TRUE(c.written());
        EXPECT_TRUE(part<TVssOptionLabel>(c.option)->On());
        if (c.slider) {
            EXPECT_TRUE(part(c.slider)->isEnabled());
        }
    }
    // Radio buttons: the one before goes off; a check box goes off again.
    EXPECT_FALSE(part<TVssOptionLabel>("optLines")->On());
    // Unlike the options in the table this one starts on, so a single click has to clear the
    // setting and disable its slider.
    click("optFadeout");
    EXPECT_FALSE(Settings.VisFadeout);
    EXPECT_FALSE(part("Slider11")->isEnabled());
    // Frame-rate maintenance is a sign: the rate stays.
    click("optMaintain");
    EXPECT_EQ(Settings.VisMaintainFPS, -40);
    click("optMaintain");
    EXPECT_EQ(Settings.VisMaintainFPS, 40);
}

// Positions are not stored as they are in each case: -35 becomes a cycling speed of -0.35, -70 a
// rotation speed of -7.0, and blur and fade-out have scales of their own. The speeds are compared
// exactly, so a conversion that rounds differently fails. The equaliser sliders count from 30, so
// Slider30 is band 0 and Slider40 is band 10.
TEST_F(VisWindow, EachSliderWritesItsSettingAtOnce)
{
    Settings.VisEqEnabled = true;
    // Negative means that maintenance is off with a rate of 40 remembered. Moving Slider20 to 25
    // must therefore give -25: a new rate, still off.
    Settings.VisMaintainFPS = -40;
    open();
    struct Case
    {
        const char *slider;
        int position;
        std::function<bool()> written;
    };
    const Case cases[] = {
        { "Slider-1", 10, [] { return Settings.VisChannelLevel[0] == 10; } },
        { "Slider-2", 90, [] { return Settings.VisChannelLevel[1] == 90; } },
        { "Slider1", -35, [] { return Settings.VisColorsCyclingSpeed == -0.35; } },
        { "Slider10", 1, [] { return Settings.VisBlurLevel == 4; } },
        { "Slider11", 80, [] { return Settings.VisFadeoutLevel == 0; } },
        { "Slider12", -70, [] { return Settings.VisRotationSpeed == -7.0; } },
        { "Slider13", -20, [] { return Settings.VisFeedbackLevel1 == -20; } },
        { "Slider14", 7, [] { return Settings.VisFeedbackLevel2 == 7; } },
        { "Slider20", 25, [] { return Settings.VisMaintainFPS == -25; } }, // still off
        { "Slider30", -50, [] { return Settings.VisEqBands[0] == -50; } },
        { "Slider40", 33, [] { return Settings.VisEqBands[10] == 33; } },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.slider);
        // Sets the position directly, without the mouse; dragging has a test of its own below.
        part<TGlyphTrackBar>(c.slider)->ChangePosition(c.position, true);
        EXPECT_TRUE(c.written());
    }
}

TEST_F(VisWindow, AnEqualiserSliderDraggedNearTheMiddleSnapsToIt)
{
    // Slider35 is disabled while the equaliser is off, and a disabled widget takes no mouse input.
    Settings.VisEqEnabled = true;
    // Starts well away from the middle, so reading 0 at the end takes a real move.
    Settings.VisEqBands[5] = 30;
    // Widgets on a page that is not the current one of the stack are hidden, so the page has to be
    // chosen before the window opens.
    Settings.VisPage = 3; // the equaliser's page shown
    open();
    auto *band = part<TGlyphTrackBar>("Slider35");
    // Three pixels below the thumb's own position, to take hold of the thumb itself.
    const QPoint thumb(band->width() / 2, band->ThumbY() + 3);
    // Dragged down to a level of about 4: it reads 0.
    QTest::mousePress(band, Qt::LeftButton, {}, thumb);
    const int target = band->PixelOfPosition(4);
    // Built by hand to report a move with the left button held. The thumb is shifted by the
    // distance between the pixels of 30 and 4, so the 3-pixel offset of the grip is kept and the
    // level comes out near 4.
    QMouseEvent move(QEvent::MouseMove, QPointF(thumb.x(), thumb.y() + (target - band->PixelOfPosition(30))),
        band->mapToGlobal(QPointF(thumb.x(), thumb.y() + (target - band->PixelOfPosition(30)))), Qt::NoButton,
        Qt::LeftButton, {});
    QCoreApplication::sendEvent(band, &move);
    QTest::mouseRelease(band, Qt::LeftButton, {}, QPoint(thumb.x(), band->PixelOfPosition(0)));
    EXPECT_EQ(band->Position(), 0);
    EXPECT_EQ(Settings.VisEqBands[5], 0);
}

// The rates form a ring: right from 8000 wraps to 48000, and left from 48000 wraps back to 8000.
// Each click is checked both in the settings and in the format the fake input was opened with, as
// the setting alone would not show a restart.
TEST_F(VisWindow, TheSamplingIndicatorsRestartTheCaptureInTheNewFormat)
{
    Settings.VisSampleRate = 8000;
    open();
    click("pbFreq", Qt::RightButton);
    EXPECT_EQ(Settings.VisSampleRate, 48000) << "right: the rate before 8000";
    EXPECT_EQ(input.format.sampleRate, 48000);
    click("pbFreq");
    EXPECT_EQ(Settings.VisSampleRate, 8000) << "left: the rate after 48000";
    // Written behind the window's back: the click has to start from the setting as it is now.
    // Taken as 8000, the next rate is 11025.
    Settings.VisSampleRate = 12345; // not one of the rates: counts as 8000
    click("pbFreq");
    EXPECT_EQ(Settings.VisSampleRate, 11025);

    click("pbBits");
    EXPECT_EQ(Settings.VisBits, 16);
    EXPECT_EQ(input.format.bits, 16);

    // The count of opens tells a restart in the same format from no restart at all, which the
    // format could not show.
    const int opens = input.opens;
    click("pbStereo");
    EXPECT_EQ(input.opens, opens) << "already stereo: no restart";
    click("pbMono");
    EXPECT_EQ(Settings.VisChannels, 1);
    EXPECT_EQ(input.format.channels, 1);
    EXPECT_EQ(part<QLabel>("optLeft")->text(), QStringLiteral("C:"));
}

TEST_F(VisWindow, BlocksReachTheMeterExceptWhilePaused)
{
    // At 16 bits, level 0 is a block of zero bytes.
    Settings.VisBits = 16;
    open();
    handleBlock(0.0);
    EXPECT_EQ(meterHeight(), 0) << "silence";
    handleBlock(1.0);
    handleBlock(1.0);
    EXPECT_GT(meterHeight(), 100) << "full scale";
    EXPECT_TRUE(form->Capture().BlockWanted.load()) << "ready for the next block";

    click("VisPB"); // paused
    EXPECT_TRUE(form->Effects().VisPaused.load());
    // The reference is taken after the pause. handleBlock still requires the blocks to be counted
    // as handled, so this shows that a paused window goes on taking blocks and just leaves the
    // meter alone.
    const int full = meterHeight();
    handleBlock(0.0);
    handleBlock(0.0);
    EXPECT_EQ(meterHeight(), full) << "the meter stays as it was";
    // Paused with one part and resumed with another: a click on the meter ends the pause too.
    click("MeterImg"); // going on
    EXPECT_FALSE(form->Effects().VisPaused.load());
    handleBlock(0.0);
    EXPECT_EQ(meterHeight(), 0);
}

TEST_F(VisWindow, ThePagesTurnFromTheCaptionAndTheSelector)
{
    // Starts on the last of the pages 0 to 3, so one step forward shows the wrap to 0 and one step
    // back the wrap to 3.
    Settings.VisPage = 3;
    open();
    auto *pages = part<QStackedWidget>("pcCPL");
    EXPECT_EQ(pages->currentIndex(), 3);
    QTest::mouseClick(part("CaptionClicks"), Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_EQ(pages->currentIndex(), 0) << "forward, round to the first";
    EXPECT_EQ(Settings.VisPage, 0);
    EXPECT_EQ(part<QLabel>("CaptionText")->text(), QStringLiteral(" Signal Options"));
    QTest::mouseClick(part("CaptionClicks"), Qt::RightButton, {}, QPoint(5, 5));
    EXPECT_EQ(pages->currentIndex(), 3) << "backward";
    // The selector goes straight to a page, here from 3 to 1, and the caption has to follow it as
    // it does the clicks.
    part<TGlyphTrackBar>("PageSelector")->ChangePosition(1, true);
    EXPECT_EQ(pages->currentIndex(), 1);
    EXPECT_EQ(part<QLabel>("CaptionText")->text(), QStringLiteral(" Transitions"));
}

TEST_F(VisWindow, TheLightsShowTheCaptureTheLiveOutputAndTheEqualiser)
{
    open();
    // Samples one pixel inside light k, at x = 25 + 38k and y = 12, so at 25, 63 and 101. The
    // picture is fetched anew on each call, so a light can be read before and after a click.
    auto lit = [this](int k) {
        const QColor c = form->StatusPicture().pixel(15 + 38 * k + 10, 2 + 10);
        return c.rgb() == QColor::fromRgb(ColorToRgb(Settings.ActiveElementColor)).rgb();
    };
    EXPECT_TRUE(lit(0)) << "recording";
    EXPECT_FALSE(lit(1));
    EXPECT_FALSE(lit(2));
    click("optEqualizer");
    EXPECT_TRUE(lit(2));

    // Live output of what plays would play it into itself: refused, and said why.
    output.refuseOpen = true;
    click("bpLive");
    EXPECT_FALSE(lit(1));
    ASSERT_EQ(notices.size(), 1);
    output.refuseOpen = false;
    click("bpLive");
    EXPECT_TRUE(form->Capture().WaveOutActive());
    EXPECT_TRUE(lit(1));
    // The same button switches live output off again.
    click("bpLive");
    EXPECT_FALSE(form->Capture().WaveOutActive());
}

TEST_F(VisWindow, TheFrameRateReadsDashesUntilMeasured)
{
    // No block has been fed, so there is no rate to show yet.
    open();
    // The tens place of the frame rate (x 11..21): the dash is the middle segment only.
    const QImage &picture = form->RatePicture();
    const QRgb on = QColor::fromRgb(ColorToRgb(Settings.ActiveElementColor)).rgb();
    // Row 3 crosses the top segment and rows 11 and 12 the middle one. A 0 would light the top and
    // a blank neither, so no top and some middle tells the dash from both.
    int litTop = 0, litMiddle = 0;
    for (int x = 11; x < 22; ++x) {
        litTop += picture.pixel(x, 3) == on;
        litMiddle += picture.pixel(x, 11) == on || picture.pixel(x, 12) == on;
    }
    EXPECT_EQ(litTop, 0);
    EXPECT_GT(litMiddle, 0);
}
