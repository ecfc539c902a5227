// The hue circle and the channel colours.
#include "vis/vis_colors.h"

#include <cmath>

// Opaque colours running from red through magenta, blue, cyan, green and yellow back to red. The
// values are constants, so the default colours of a TVisColors can read them even during static
// initialisation.
const std::array<QRgb, kVisColorCount> VisColorTable = {
    // clang-format off
    0xFFFE0000, 0xFFFF000C, 0xFFFF001C, 0xFFFF0030, 0xFFFF0045, 0xFFFF005C, 0xFFFF0071, 0xFFFF0085, 0xFFFF0099, 0xFFFF00AF,
    0xFFFF00C5, 0xFFFF00D9, 0xFFFF00EB, 0xFFFF00FA, 0xFFFB00FF, 0xFFEF00FF, 0xFFE100FF, 0xFFD100FF, 0xFFBF00FF, 0xFFAD00FF,
    0xFF9B00FF, 0xFF8900FF, 0xFF7900FF, 0xFF6800FF, 0xFF5600FF, 0xFF4300FF, 0xFF3200FF, 0xFF2100FF, 0xFF1300FF, 0xFF0600FF,
    0xFF0003FF, 0xFF000FFF, 0xFF001FFF, 0xFF0032FF, 0xFF0046FF, 0xFF005AFF, 0xFF006EFF, 0xFF0081FF, 0xFF0094FF, 0xFF00A8FF,
    0xFF00BDFF, 0xFF00D1FF, 0xFF00E3FF, 0xFF00F2FF, 0xFF00FEFF, 0xFF00FFF6, 0xFF00FFEA, 0xFF00FFDB, 0xFF00FFCA, 0xFF00FFB8,
    0xFF00FFA5, 0xFF00FF94, 0xFF00FF83, 0xFF00FF72, 0xFF00FF61, 0xFF00FF4F, 0xFF00FF3C, 0xFF00FF2B, 0xFF00FF1B, 0xFF00FF0D,
    0xFF00FF02, 0xFF07FF00, 0xFF14FF00, 0xFF24FF00, 0xFF36FF00, 0xFF48FF00, 0xFF5CFF00, 0xFF6FFF00, 0xFF80FF00, 0xFF92FF00,
    0xFFA5FF00, 0xFFB8FF00, 0xFFCBFF00, 0xFFDDFF00, 0xFFEDFF00, 0xFFF9FF00, 0xFFFFFB00, 0xFFFFEF00, 0xFFFFDE00, 0xFFFFCC00,
    0xFFFFB700, 0xFFFFA300, 0xFFFF8F00, 0xFFFF7C00, 0xFFFF6900, 0xFFFF5500, 0xFFFF4000, 0xFFFF2C00, 0xFFFF1A00, 0xFFFF0B00,
    0xFFFE0000,
    // clang-format on
};

// Wraps any position onto 0..90: 95 gives 4, 90.5 gives 90 and -3 gives 88.
int VisColorIndex(double position)
{
    // Halves go to the even neighbour; the remainder is taken in double so that a phase that
    // has grown for days cannot overflow an integer.
    double index = std::fmod(std::nearbyint(position), double(kVisColorCount));
    // fmod keeps the sign of its first argument, so negatives are moved up by one circle. The
    // negated test also catches NaN, which an infinite position yields, and turns it into 0.
    if (!(index >= 0))
        index = index < 0 ? index + kVisColorCount : 0;
    return int(index);
}

void UpdateVisColors(TVisColors &colors, const TVisOptions &options)
{
    // Without cycling the slider levels alone choose the colours.
    if (!options.VisColorsCycling)
        colors.CyclePhase = 0;
    for (size_t c = 0; c < 2; ++c) {
        colors.ChannelColors[c] = VisColorTable[size_t(VisColorIndex(options.VisChannelLevel[c] + colors.CyclePhase))];
        if (options.VisColorsCycling) {
            // Stepping inside the loop puts the second channel one step ahead: from phase 10 at
            // speed 0.5, the channels use 10 and 10.5, and the next call starts at 11.
            colors.CyclePhase += options.VisColorsCyclingSpeed;
            if (colors.CyclePhase < 0)
                colors.CyclePhase += kVisColorCount;
        }
    }
}
