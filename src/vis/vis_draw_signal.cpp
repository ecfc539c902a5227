// The signal of a frame.
#include "vis/vis_draw_signal.h"

#include "vis/vis_raster.h"

#include <algorithm>
#include <array>

// Both numbers scale with r. At r = 1 a mono waveform has y0 65 and divisor 2, so 127 lands on row
// 2 and -128 on row 129. The stereo spectra start at 66 and 68 with divisors 2 and -2, so 127
// reaches rows 3 and 131.
TSignalBaseline SignalBaseline(bool mono, bool spectrum, int channel, int r)
{
    if (mono)
        return spectrum ? TSignalBaseline { 130 / r + 1, r } : TSignalBaseline { 64 / r + 1, 2 * r };
    if (!spectrum)
        return channel == 0 ? TSignalBaseline { 32 / r + 1, 4 * r } : TSignalBaseline { 96 / r + 1, 4 * r };
    // The second channel's spectrum hangs from just below the first one's, mirroring it.
    return channel == 0 ? TSignalBaseline { 66 / r, 2 * r } : TSignalBaseline { (r + 67) / r, -2 * r };
}

void DrawSignal(TVisPicture &picture, const TWorkSize &size, const TVisOptions &options, TVisColors &colors,
    const TWaveBytes &wave, const TSpectrumBytes &spectrum)
{
    // Done before the width test, so that cycling goes on even when nothing is drawn.
    UpdateVisColors(colors, options);
    const int r = size.resolution;
    const int w = std::clamp(size.WorkWidth, 0, kVisPictureWidth);
    // From 3 up there are at least two points, which leaves one for the styles that drop the last.
    if (w < 3)
        return;
    const bool mono = options.VisChannels == 1;
    const int channels = mono ? 1 : 2;
    // ys[x - 1] is the height at picture column x, for x = 1 .. W - 1.
    std::array<int, kVisPictureWidth> ys {};
    const size_t points = size_t(w - 1);
    for (int c = 0; c < channels; ++c) {
        if (!options.VisChannelEnabled[size_t(c)])
            continue;
        const TSignalBaseline base = SignalBaseline(mono, options.VisSpectrumMode, c, r);
        for (size_t i = 0; i < points; ++i) {
            // Every resolution spans the entries 0 .. 332.
            const size_t entry = std::min(i * size_t(r), size_t(kVisRowLength - 1));
            const int value = options.VisSpectrumMode ? int(spectrum[size_t(c)][entry]) : int(wave[size_t(c)][entry]);
            // The division truncates towards zero: with divisor 2, both -1 and 1 stay on the
            // baseline.
            ys[i] = base.y0 - value / base.divisor;
        }
        TVisCanvas canvas(picture, size, colors.ChannelColors[size_t(c)]);
        const std::span<const int> curve(ys.data(), points);
        switch (options.VisDrawStyle) {
        // Fill and dots leave out the last point: a width of 332 gives points at columns 1..331,
        // of which they draw 1..330.
        case 1:
            canvas.fillToBaseline(1, curve.first(points - 1), base.y0);
            break;
        case 2:
            for (size_t i = 0; i + 1 < points; ++i)
                canvas.setPixel(1 + int(i), curve[i]);
            break;
        // Any other style number draws lines, through all the points.
        default:
            canvas.drawPolyline(1, curve);
            break;
        }
    }
}
