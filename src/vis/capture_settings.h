// The capture's settings as the capture uses them, and the inputs it can be given. A stored value
// that the capture cannot take (a rate it has no block size for, a sample width or channel count
// it does not capture, an unknown priority) means its default, so a damaged or hand-edited
// settings file never stops the visualisation.
#pragma once

#include "settings/settings_record.h"

#include <QList>
#include <QString>

class Mixer;

struct TCaptureSettings
{
    int sampleRate = 22050;
    int bits = 8;
    int channels = 2;
    int priority = 3; // 3 normal, 4 above normal, 5 highest
    bool operator==(const TCaptureSettings &) const = default;
};

TCaptureSettings CaptureSettingsInUse(const TSettings &settings);

// One input the visualisation can capture.
struct TCaptureSourceChoice
{
    QString name; // for the user
    QString source; // the sound server's name; empty: what the default output plays
};

// What plays on the default output first, then every input of the mixer's Recording lines.
QList<TCaptureSourceChoice> CaptureSourceChoices(const Mixer &mixer);
