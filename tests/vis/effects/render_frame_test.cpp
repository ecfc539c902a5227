// Whole frames: what a frame starts from when no transition is on or only a fade of 0, and which
// picture a half or quarter frame is shown from.
#include <gtest/gtest.h>

#include "effects_test_support.h"
#include "vis/vis_draw_signal.h"
#include "vis/vis_render_frame.h"
#include "vis/vis_transitions.h"

namespace {

// Compares RenderFrame() with the same picture built by hand from DrawSignal() or
// enlargePicture(). The hand-made side has its own picture and TVisColors, so the two share no
// drawing state. At full resolution the result is looked for in the current picture of TVisFrames;
// at half and quarter resolution the current picture keeps the small frame and the spare one holds
// the enlargement. The options start from the defaults of TVisOptions with the fade switched off.
TVisOptions noTransition()
{
    TVisOptions options;
    options.VisFadeout = false;
    return options;
}

TEST(VisRenderFrame, WithoutTransitionsEveryFrameIsBlackPlusTheSignal)
{
    TWaveBytes wave {};
    TSpectrumBytes spectrum {};
    fixedSignal(3, wave, spectrum);
    TVisFrames frames;
    // Noise in both pictures: a leftover from either of them would show up in the comparison with
    // a signal drawn on a fresh picture.
    fillRandom(frames.Current(), 1);
    fillRandom(frames.Spare(), 2);
    TVisColors colors;
    const TVisPicture &shown = RenderFrame(frames, colors, noTransition(), wave, spectrum);
    EXPECT_EQ(&shown, &frames.Current());
    TVisPicture expected;
    TVisColors expectedColors;
    DrawSignal(expected, WorkSizeForResolution(1), noTransition(), expectedColors, wave, spectrum);
    EXPECT_EQ(firstDifference(shown, expected, 0, 0, kVisPictureWidth, kVisPictureHeight), "");
}

TEST(VisRenderFrame, AFadeOfZeroKeepsEverythingEverDrawn)
{
    TVisOptions options = noTransition();
    options.VisFadeout = true;
    // Not the same as no fade: the transition runs and takes nothing off, so the frame before
    // stays as the background.
    options.VisFadeoutLevel = 0;
    TVisFrames frames;
    TVisColors colors;
    TVisPicture expected;
    TVisColors expectedColors;
    TWaveBytes wave {};
    TSpectrumBytes spectrum {};
    for (int frame = 0; frame < 3; ++frame) {
        fixedSignal(frame, wave, spectrum);
        RenderFrame(frames, colors, options, wave, spectrum);
        // `expected` is never cleared, so the three signals pile up in it just as they should in
        // `frames`.
        DrawSignal(expected, WorkSizeForResolution(1), options, expectedColors, wave, spectrum);
    }
    EXPECT_EQ(firstDifference(frames.Current(), expected, 0, 0, kVisPictureWidth, kVisPictureHeight), "");
}

TEST(VisRenderFrame, HalfAndQuarterFramesAreShownEnlargedFromTheSparePicture)
{
    for (const int r : { 2, 4 }) {
        SCOPED_TRACE("resolution " + std::to_string(r));
        TVisOptions options = noTransition();
        options.VisResolution = r;
        TWaveBytes wave {};
        TSpectrumBytes spectrum {};
        fixedSignal(1, wave, spectrum);
        TVisFrames frames;
        TVisColors colors;
        const TVisPicture &shown = RenderFrame(frames, colors, options, wave, spectrum);
        EXPECT_EQ(&shown, &frames.Spare());
        TVisPicture expected;
        enlargePicture(frames.Current(), expected, WorkSizeForResolution(r));
        // The right and bottom ends are exclusive, so this covers 1 to 332 and 1 to 132. The pixel
        // border around that is left out because enlargePicture() does not write it.
        EXPECT_EQ(firstDifference(shown, expected, 1, 1, 333, 133), "");
    }
}

} // namespace
