// The settings the built-in effects draw with, checked once per frame: the record is read from a
// file and edited by hand now and then, so a value outside its range is brought back into it
// (or, where no neighbour makes sense, to its default) before any of it indexes a table or a
// picture.
#pragma once

#include "settings/settings_record.h"

#include <array>
#include <cstdint>

// Named as in the settings record; every value is within its range.
struct TVisOptions
{
    bool VisSpectrumMode = false;
    int VisDrawStyle = 0; // 0 lines, 1 solid, 2 dots
    std::array<bool, 2> VisChannelEnabled { true, true };
    std::array<int, 2> VisChannelLevel { 45, 77 }; // 0..90
    int VisChannels = 2; // 1 or 2
    bool VisColorsCycling = false;
    double VisColorsCyclingSpeed = 0.2; // -0.6..0.6
    bool VisBlur = false;
    int VisBlurLevel = 0; // 0..5
    bool VisFadeout = true;
    int VisFadeoutLevel = 20; // 0..80
    bool VisRotation = false;
    double VisRotationSpeed = 3.0; // degrees per frame, -7..7
    bool VisFeedback = false;
    int VisFeedbackLevel1 = 5; // -20..20
    int VisFeedbackLevel2 = 2; // -20..20
    int VisResolution = 1; // 1, 2 or 4
    int VisMaintainFPS = 0; // 10..60, or 0 when off
};

TVisOptions VisOptionsFromSettings(const TSettings &settings);

// The frame rate to keep: 0 when off (zero or negative), else the value within 10..60.
int MaintainedFps(int32_t visMaintainFps);
