// Settings out of their ranges, as a hand-edited or damaged settings file brings them: each is
// held to its range (or falls back to its default) before a frame uses it, and frames drawn with
// them, with every transition on, stay inside the pictures (run this under the address
// sanitizer to see the last part checked byte by byte).
#include <gtest/gtest.h>

#include "case_names.h"
#include "effects_test_support.h"
#include "vis/vis_options.h"
#include "vis/vis_render_frame.h"

#include <cmath>
#include <limits>

namespace {

// Comparisons with NaN are false, so a plain check against the lower and upper limit can let it
// through. It needs cases of its own, and it falls back to the default because it has no nearest
// limit.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
// Infinity is treated like NaN and not like a very large number: a cycling speed of -1e300 is held
// to -0.6, but minus infinity gives the default 0.2.
constexpr double kInfinity = std::numeric_limits<double>::infinity();

// One damaged setting and the value expected in its place. Both members are plain function
// pointers, so the lambdas in the table must not capture anything; they can use kNaN and kInfinity
// because those are constants at namespace scope.
struct BadCase
{
    const char *what;
    void (*set)(TSettings &);
    bool (*used)(const TVisOptions &); // the value the frame works with
};

class VisBadSettings : public ::testing::TestWithParam<BadCase>
{ };

// Two stages: VisOptionsFromSettings has to repair the value, then three frames are drawn with the
// repaired options and the steepest signal there is.
TEST_P(VisBadSettings, AreHeldToTheirRangeAndFramesStayInsideThePictures)
{
    const BadCase &c = GetParam();
    TSettings settings = defaultSettings();
    // All four are switched on before the case changes anything, so that a level that got past its
    // limit would be used by a real frame and not only stored.
    settings.VisFeedback = settings.VisFadeout = settings.VisRotation = settings.VisBlur = true;
    c.set(settings);
    const TVisOptions options = VisOptionsFromSettings(settings);
    EXPECT_TRUE(c.used(options)) << c.what;

    // The most extreme rows the arrays can hold.
    TWaveBytes wave {};
    TSpectrumBytes spectrum {};
    // Neighbouring entries jump between 127 and -128, the two ends of a signed byte, which gives
    // the longest lines; the spectrum stands at its top value throughout.
    for (size_t i = 0; i < kVisRowLength; ++i) {
        wave[0][i] = wave[1][i] = int8_t(i % 2 ? -128 : 127);
        spectrum[0][i] = spectrum[1][i] = 255;
    }
    // Picture and colours are made once, outside the loop, so what one frame leaves behind goes
    // into the next and an error can build up.
    TVisFrames frames;
    TVisColors colors;
    // Each style once, over the waveform and the spectrum.
    for (int style = 0; style < 3; ++style) {
        // A copy, so that the style set here does not stay in the options. It also replaces the
        // style of the cases that damage the style, so those are proved by the check above and not
        // by the drawing.
        TVisOptions drawn = options;
        drawn.VisDrawStyle = style;
        // Style 1 runs over the spectrum, styles 0 and 2 over the waveform.
        drawn.VisSpectrumMode = style == 1;
        // The result is compared by address: it has to be one of the two pictures that frames
        // owns, not a copy or a third one.
        const TVisPicture &shown = RenderFrame(frames, colors, drawn, wave, spectrum);
        EXPECT_TRUE(&shown == &frames.Current() || &shown == &frames.Spare()) << c.what;
    }
    // The phase helps to pick an entry of the colour circle, so it must not turn negative. This
    // check fails for NaN too but would pass plus infinity, which is why the next line is needed.
    EXPECT_GE(colors.CyclePhase, 0.0) << c.what;
    EXPECT_TRUE(std::isfinite(colors.CyclePhase)) << c.what;
}

// Two kinds of repair are listed. Values on a scale go to the nearest limit: a frame rate of 61
// becomes 60, 5 becomes 10, and -1000 becomes 0. Values that pick one of a few choices go to the
// default, however near another choice is: resolution 3 becomes 1 and not 4, and draw style 3
// becomes 0 and not 2. Limits are tried from just outside and also from far away, where careless
// arithmetic could overflow.
INSTANTIATE_TEST_SUITE_P(VisEffects, VisBadSettings,
    ::testing::Values(BadCase { "resolution 3 is full", [](TSettings &s) { s.VisResolution = 3; },
                          [](const TVisOptions &o) { return o.VisResolution == 1; } },
        BadCase { "resolution 0 is full", [](TSettings &s) { s.VisResolution = 0; },
            [](const TVisOptions &o) { return o.VisResolution == 1; } },
        BadCase { "resolution minus 4 is full", [](TSettings &s) { s.VisResolution = -4; },
            [](const TVisOptions &o) { return o.VisResolution == 1; } },
        BadCase { "quarter resolution shrunk by the most",
            [](TSettings &s) {
                // Nothing is out of range here, and both values must come through unchanged. The
                // case is listed for its frames: the strongest shrinking on the quarter-size
                // picture.
                s.VisResolution = 4;
                s.VisFeedbackLevel1 = s.VisFeedbackLevel2 = -20;
            },
            [](const TVisOptions &o) { return o.VisResolution == 4 && o.VisFeedbackLevel2 == -20; } },
        BadCase { "left level below 0", [](TSettings &s) { s.VisChannelLevel[0] = -5; },
            [](const TVisOptions &o) { return o.VisChannelLevel[0] == 0; } },
        BadCase { "right level above 90", [](TSettings &s) { s.VisChannelLevel[1] = 1000; },
            [](const TVisOptions &o) { return o.VisChannelLevel[1] == 90; } },
        BadCase { "blur level below 0", [](TSettings &s) { s.VisBlurLevel = -1; },
            [](const TVisOptions &o) { return o.VisBlurLevel == 0; } },
        BadCase { "blur level above 5", [](TSettings &s) { s.VisBlurLevel = 6; },
            [](const TVisOptions &o) { return o.VisBlurLevel == 5; } },
        BadCase { "fade level below 0", [](TSettings &s) { s.VisFadeoutLevel = -10; },
            [](const TVisOptions &o) { return o.VisFadeoutLevel == 0; } },
        BadCase { "fade level above 80", [](TSettings &s) { s.VisFadeoutLevel = 300; },
            [](const TVisOptions &o) { return o.VisFadeoutLevel == 80; } },
        BadCase { "rotation above 7 degrees", [](TSettings &s) { s.VisRotationSpeed = 8; },
            [](const TVisOptions &o) { return o.VisRotationSpeed == 7.0; } },
        BadCase { "rotation far below minus 7 degrees", [](TSettings &s) { s.VisRotationSpeed = -1e300; },
            [](const TVisOptions &o) { return o.VisRotationSpeed == -7.0; } },
        BadCase { "rotation not a number", [](TSettings &s) { s.VisRotationSpeed = kNaN; },
            [](const TVisOptions &o) { return o.VisRotationSpeed == 3.0; } },
        BadCase { "rotation infinite", [](TSettings &s) { s.VisRotationSpeed = kInfinity; },
            [](const TVisOptions &o) { return o.VisRotationSpeed == 3.0; } },
        BadCase { "horizontal feedback below minus 20", [](TSettings &s) { s.VisFeedbackLevel1 = -21; },
            [](const TVisOptions &o) { return o.VisFeedbackLevel1 == -20; } },
        BadCase { "vertical feedback far above 20", [](TSettings &s) { s.VisFeedbackLevel2 = 1000000; },
            [](const TVisOptions &o) { return o.VisFeedbackLevel2 == 20; } },
        BadCase { "cycling speed not a number",
            [](TSettings &s) {
                // Cycling has to be on for the speed to matter: without it the phase is set to
                // zero on each update, and the checks after the drawing would pass whatever the
                // speed was.
                s.VisColorsCycling = true;
                s.VisColorsCyclingSpeed = kNaN;
            },
            [](const TVisOptions &o) { return o.VisColorsCyclingSpeed == 0.2; } },
        BadCase { "cycling speed huge",
            [](TSettings &s) {
                s.VisColorsCycling = true;
                s.VisColorsCyclingSpeed = 1e300;
            },
            [](const TVisOptions &o) { return o.VisColorsCyclingSpeed == 0.6; } },
        BadCase { "cycling speed hugely negative",
            [](TSettings &s) {
                // Still a finite number, so it is held to the limit on its own side and keeps its
                // sign.
                s.VisColorsCycling = true;
                s.VisColorsCyclingSpeed = -1e300;
            },
            [](const TVisOptions &o) { return o.VisColorsCyclingSpeed == -0.6; } },
        BadCase { "cycling speed minus infinity",
            [](TSettings &s) {
                // Not finite, so the default applies, and that is positive although the damaged
                // value was negative.
                s.VisColorsCycling = true;
                s.VisColorsCyclingSpeed = -kInfinity;
            },
            [](const TVisOptions &o) { return o.VisColorsCyclingSpeed == 0.2; } },
        BadCase { "frame rate above 60", [](TSettings &s) { s.VisMaintainFPS = 61; },
            [](const TVisOptions &o) { return o.VisMaintainFPS == 60; } },
        BadCase { "frame rate positive below 10", [](TSettings &s) { s.VisMaintainFPS = 5; },
            [](const TVisOptions &o) { return o.VisMaintainFPS == 10; } },
        BadCase { "frame rate off far below", [](TSettings &s) { s.VisMaintainFPS = -1000; },
            [](const TVisOptions &o) { return o.VisMaintainFPS == 0; } },
        BadCase { "draw style 3 draws lines", [](TSettings &s) { s.VisDrawStyle = 3; },
            [](const TVisOptions &o) { return o.VisDrawStyle == 0; } },
        BadCase { "draw style 255 draws lines", [](TSettings &s) { s.VisDrawStyle = 255; },
            [](const TVisOptions &o) { return o.VisDrawStyle == 0; } },
        BadCase { "channels 0 is stereo", [](TSettings &s) { s.VisChannels = 0; },
            [](const TVisOptions &o) { return o.VisChannels == 2; } }),
    CaseNameFromWhat());

} // namespace
