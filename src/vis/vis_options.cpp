// The effects' settings, brought into their ranges.
#include "vis/vis_options.h"

#include "vis/capture_settings.h"

#include <algorithm>
#include <cmath>

namespace {

// A value that is no number at all takes the default; any other is held to the range.
double clampReal(double value, double low, double high, double fallback)
{
    return std::isfinite(value) ? std::clamp(value, low, high) : fallback;
}

} // namespace

int MaintainedFps(int32_t visMaintainFps)
{
    return visMaintainFps > 0 ? std::clamp(visMaintainFps, 10, 60) : 0;
}

TVisOptions VisOptionsFromSettings(const TSettings &s)
{
    const TVisOptions defaults;
    TVisOptions o;
    o.VisSpectrumMode = s.VisSpectrumMode;
    o.VisDrawStyle = s.VisDrawStyle <= 2 ? s.VisDrawStyle : defaults.VisDrawStyle;
    o.VisChannelEnabled = s.VisChannelEnabled;
    for (size_t c = 0; c < 2; ++c)
        o.VisChannelLevel[c] = std::clamp(s.VisChannelLevel[c], 0, 90);
    // Drawn as the capture takes the channel count.
    o.VisChannels = CaptureSettingsInUse(s).channels;
    o.VisColorsCycling = s.VisColorsCycling;
    // The speed slider's range; beyond it the phase would run away from the colour table.
    o.VisColorsCyclingSpeed = clampReal(s.VisColorsCyclingSpeed, -0.6, 0.6, defaults.VisColorsCyclingSpeed);
    o.VisBlur = s.VisBlur;
    o.VisBlurLevel = std::clamp(s.VisBlurLevel, 0, 5);
    o.VisFadeout = s.VisFadeout;
    o.VisFadeoutLevel = std::clamp(s.VisFadeoutLevel, 0, 80);
    o.VisRotation = s.VisRotation;
    o.VisRotationSpeed = clampReal(s.VisRotationSpeed, -7.0, 7.0, defaults.VisRotationSpeed);
    o.VisFeedback = s.VisFeedback;
    o.VisFeedbackLevel1 = std::clamp(s.VisFeedbackLevel1, -20, 20);
    o.VisFeedbackLevel2 = std::clamp(s.VisFeedbackLevel2, -20, 20);
    o.VisResolution = s.VisResolution == 2 || s.VisResolution == 4 ? s.VisResolution : 1;
    o.VisMaintainFPS = MaintainedFps(s.VisMaintainFPS);
    return o;
}
