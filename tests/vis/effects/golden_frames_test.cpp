// Frames of the built-in effects compared pixel for pixel with stored pictures: a fixed signal
// that changes from frame to frame, fixed settings, eight frames, and the 332 x 132 pixels the
// window shows. Run with VADREL_UPDATE_GOLDEN=1 to write the pictures anew (then look at them
// before committing them).
#include <gtest/gtest.h>

#include "case_names.h"
#include "effects_test_support.h"
#include "vis/vis_options.h"
#include "vis/vis_render_frame.h"

#include <QDir>
#include <QFileInfo>

namespace {

// Renders a short run of frames for each case and compares the last one with a PNG in the test
// data. Each case starts from plainSettings(), changes a few fields through its `set` function,
// and goes through renderFrames(), which turns the settings into options and feeds fixedSignal()
// to RenderFrame(). Only the last frame is compared, but with a transition on it carries traces of
// the earlier ones, so another frame count means new pictures. In update mode the picture is
// written and the test skipped.
constexpr int kFrames = 8;

// `file` names both the stored picture and the one saved after a mismatch, so two cases must not
// share it. `set` is a plain function pointer, so the lambdas given for it cannot capture
// anything.
struct GoldenCase
{
    const char *what;
    const char *file;
    void (*set)(TSettings &);
};

class VisGoldenFrames : public ::testing::TestWithParam<GoldenCase>
{ };

// Every transition off, stereo waveform as lines at full resolution; the case changes the rest.
TSettings plainSettings()
{
    // Only the fade and the channels are set here. The rest comes from defaultSettings(), so
    // changing a default there can change the picture of a case that does not set that field.
    TSettings s = defaultSettings();
    s.VisFadeout = false;
    s.VisChannels = 2;
    return s;
}

void allTransitions(TSettings &s)
{
    s.VisFeedback = s.VisFadeout = s.VisRotation = s.VisBlur = true;
}

QImage renderFrames(const TSettings &settings)
{
    const TVisOptions options = VisOptionsFromSettings(settings);
    // The frames and colours outlive the loop: each frame builds on what the one before left in
    // them. `shown` points to the picture RenderFrame returned, which is why the result is copied
    // out before `frames` goes away.
    TVisFrames frames;
    TVisColors colors;
    TWaveBytes wave {};
    TSpectrumBytes spectrum {};
    const TVisPicture *shown = nullptr;
    for (int frame = 0; frame < kFrames; ++frame) {
        fixedSignal(frame, wave, spectrum);
        shown = &RenderFrame(frames, colors, options, wave, spectrum);
    }
    // What the window shows: the picture drawn at (-1, -1) into 332 x 132 pixels.
    return shown->image().copy(1, 1, 332, 132).convertToFormat(QImage::Format_RGB32);
}

TEST_P(VisGoldenFrames, MatchTheStoredPicture)
{
    const GoldenCase &c = GetParam();
    TSettings settings = plainSettings();
    c.set(settings);
    const QImage image = renderFrames(settings);
    const QString golden = QStringLiteral(VADREL_TEST_DATA_DIR "/vis/effects/") + QString::fromLatin1(c.file);
    // Only the presence of the variable counts, so a value of 0 also writes the pictures.
    if (qEnvironmentVariableIsSet("VADREL_UPDATE_GOLDEN")) {
        QDir().mkpath(QFileInfo(golden).path());
        ASSERT_TRUE(image.save(golden)) << qPrintable(golden);
        // Skipped rather than passed, so that a run which compared nothing does not look like a
        // match.
        GTEST_SKIP() << "written " << qPrintable(golden);
    }
    QImage expected(golden);
    ASSERT_FALSE(expected.isNull()) << "missing " << qPrintable(golden);
    // The loaded file may have another pixel format; in RGB32 both sides have the same opaque
    // alpha, and pixel() differs only by colour.
    expected = expected.convertToFormat(QImage::Format_RGB32);
    // The loop below takes its bounds from `image` alone, so a smaller stored picture would be
    // read out of range.
    ASSERT_EQ(image.size(), expected.size());
    int differing = 0;
    QPoint first(-1, -1);
    // The count goes up only where the pixels differ, and it is still 0 just once, so `first` is
    // the leftmost difference in the topmost row that has one.
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixel(x, y) != expected.pixel(x, y) && differing++ == 0)
                first = QPoint(x, y);
    if (differing) {
        // Goes to the build directory, so a failing run leaves the stored picture alone and the
        // two can be laid side by side.
        const QString actual = QStringLiteral(VADREL_BINARY_DIR "/golden/vis/effects/") + QString::fromLatin1(c.file);
        QDir().mkpath(QFileInfo(actual).path());
        image.save(actual);
        FAIL() << c.what << ": " << differing << " pixels differ, the first at " << first.x() << ", " << first.y()
               << "; the picture is in " << qPrintable(actual);
    }
}

// The first cases turn on one transition each, the resolution cases all of them together, and the
// style cases none. "lines" changes nothing and so pins plainSettings() itself.
INSTANTIATE_TEST_SUITE_P(VisEffects, VisGoldenFrames,
    ::testing::Values(GoldenCase { "zoom feedback", "feedback.png",
                          [](TSettings &s) {
                              s.VisFeedback = true;
                              s.VisFeedbackLevel1 = 5;
                              s.VisFeedbackLevel2 = 2;
                          } },
        GoldenCase { "fade", "fade.png",
            [](TSettings &s) {
                s.VisFadeout = true;
                s.VisFadeoutLevel = 20;
                s.VisSpectrumMode = true;
                s.VisDrawStyle = 1;
            } },
        GoldenCase { "rotation", "rotation.png",
            [](TSettings &s) {
                s.VisRotation = true;
                s.VisRotationSpeed = 3.0;
            } },
        GoldenCase { "blur", "blur.png",
            [](TSettings &s) {
                s.VisBlur = true;
                s.VisBlurLevel = 1;
                s.VisChannels = 1;
            } },
        GoldenCase { "full resolution, every transition", "resolution_full.png",
            [](TSettings &s) {
                allTransitions(s);
                s.VisBlurLevel = 2;
                s.VisFadeoutLevel = 10;
            } },
        GoldenCase { "half resolution, every transition, shrinking", "resolution_half.png",
            [](TSettings &s) {
                allTransitions(s);
                s.VisResolution = 2;
                // Negative levels shrink the picture, and the negative speed turns it the other
                // way than the "rotation" case does.
                s.VisFeedbackLevel1 = -3;
                s.VisFeedbackLevel2 = -2;
                s.VisRotationSpeed = -5.0;
                s.VisFadeoutLevel = 10;
            } },
        GoldenCase { "quarter resolution, every transition, cycling colours", "resolution_quarter.png",
            [](TSettings &s) {
                allTransitions(s);
                s.VisResolution = 4;
                s.VisSpectrumMode = true;
                s.VisDrawStyle = 1;
                // One TVisColors serves all frames of the case, so cycling colours can move on
                // from frame to frame.
                s.VisColorsCycling = true;
                s.VisColorsCyclingSpeed = 0.6;
            } },
        GoldenCase { "lines", "style_lines.png", [](TSettings &) {} },
        GoldenCase { "solid spectrum, the right channel mirrored", "style_solid.png",
            [](TSettings &s) {
                s.VisSpectrumMode = true;
                s.VisDrawStyle = 1;
            } },
        GoldenCase { "dots, mono", "style_dots.png",
            [](TSettings &s) {
                s.VisDrawStyle = 2;
                s.VisChannels = 1;
            } }),
    CaseNameFromWhat());

} // namespace
