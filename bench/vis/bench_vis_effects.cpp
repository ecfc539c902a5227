// One frame of the built-in effects at full resolution with all four transitions on, against
// copying both frame pictures once (the least any frame that reads one picture and writes the
// other could cost), and each transition alone, so a slow frame says where its time goes. The
// goal: at most 2 ms a frame, printed at the end with the ratio to the copy.
#include "vis/vis_draw_signal.h"
#include "vis/vis_render_frame.h"
#include "vis/vis_transitions.h"

#include <benchmark/benchmark.h>
#include <cstdio>
#include <cstring>
#include <map>
#include <random>
#include <string>

namespace {

std::map<std::string, double> g_seconds; // per iteration

TVisOptions everyTransition()
{
    TVisOptions o;
    o.VisFeedback = o.VisFadeout = o.VisRotation = o.VisBlur = true;
    o.VisFeedbackLevel1 = 5;
    o.VisFeedbackLevel2 = 2;
    o.VisFadeoutLevel = 20;
    o.VisRotationSpeed = 3.0;
    o.VisBlurLevel = 1;
    o.VisResolution = 1;
    return o;
}

struct Scene
{
    TVisFrames frames;
    TVisColors colors;
    TWaveBytes wave {};
    TSpectrumBytes spectrum {};

    Scene()
    {
        std::mt19937 random(42);
        for (auto &row : wave)
            for (auto &v : row)
                v = int8_t(random());
        for (auto &row : spectrum)
            for (auto &v : row)
                v = uint8_t(random() % 128);
        // A picture full of trails, as after a while of playing.
        for (int i = 0; i < 20; ++i)
            RenderFrame(frames, colors, everyTransition(), wave, spectrum);
    }
};

void BM_CopyBothPictures(benchmark::State &state)
{
    Scene scene;
    for (auto _ : state) {
        for (int y = 0; y < kVisPictureHeight; ++y)
            std::memcpy(scene.frames.Spare().row(y), scene.frames.Current().row(y), TVisPicture::kBytesPerRow);
        scene.frames.SwapFrames();
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_CopyBothPictures)->Unit(benchmark::kMicrosecond);

void BM_RenderFrameEveryTransition(benchmark::State &state)
{
    Scene scene;
    const TVisOptions options = everyTransition();
    for (auto _ : state) {
        benchmark::DoNotOptimize(&RenderFrame(scene.frames, scene.colors, options, scene.wave, scene.spectrum));
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_RenderFrameEveryTransition)->Unit(benchmark::kMicrosecond);

// Each part of the frame alone, over the same full picture.
void BM_Part(benchmark::State &state, int part)
{
    Scene scene;
    const TVisOptions options = everyTransition();
    const TWorkSize size = WorkSizeForResolution(1);
    TVisFrames &f = scene.frames;
    for (auto _ : state) {
        switch (part) {
        case 0:
            zoomPicture(f.Current(), f.Spare(), size, 5, 2);
            break;
        case 1:
            fadePicture(f.Current(), size, 20);
            break;
        case 2:
            rotatePicture(f.Current(), f.Spare(), size, 3.0, 166, 66);
            break;
        case 3:
            blurPicture(f.Current(), f.Spare(), size, 1);
            break;
        default:
            DrawSignal(f.Current(), size, options, scene.colors, scene.wave, scene.spectrum);
            break;
        }
        f.SwapFrames();
        benchmark::ClobberMemory();
    }
}
BENCHMARK_CAPTURE(BM_Part, Zoom, 0)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_Part, Fade, 1)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_Part, Rotation, 2)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_Part, Blur, 3)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_Part, DrawSignal, 4)->Unit(benchmark::kMicrosecond);

class RecordingReporter : public benchmark::ConsoleReporter
{
public:
    void ReportRuns(const std::vector<Run> &runs) override
    {
        for (const Run &run : runs)
            if (run.iterations > 0)
                g_seconds[run.run_name.function_name] = run.real_accumulated_time / double(run.iterations);
        ConsoleReporter::ReportRuns(runs);
    }
};

} // namespace

int main(int argc, char **argv)
{
    benchmark::Initialize(&argc, argv);
    RecordingReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    const double frame = g_seconds["BM_RenderFrameEveryTransition"];
    const double copy = g_seconds["BM_CopyBothPictures"];
    if (frame > 0) {
        const double ms = frame * 1000.0;
        std::printf("\n%-52s %8.3f ms  (goal <= 2.00 ms)  %s\n", "RenderFrame, full resolution, every transition", ms,
            ms <= 2.0 ? "met" : "MISSED");
        if (copy > 0)
            std::printf("%-52s %8.1fx\n", "the same / copying both pictures", frame / copy);
    }
    return 0;
}
