// The capture's settings in use.
#include "vis/capture_settings.h"

#include "platform/mixer.h"
#include "vis/block_sizes.h"

#include <QCoreApplication>

// Each field is judged on its own, so a bad value costs only itself: a stored rate of 32000 has no
// block sizes and becomes 22050, while a stored width of 16 bits beside it is kept.
TCaptureSettings CaptureSettingsInUse(const TSettings &settings)
{
    const TCaptureSettings defaults;
    TCaptureSettings used;
    used.sampleRate = BlockSizesForRate(settings.VisSampleRate) ? settings.VisSampleRate : defaults.sampleRate;
    used.bits = settings.VisBits == 8 || settings.VisBits == 16 ? settings.VisBits : defaults.bits;
    used.channels = settings.VisChannels == 1 || settings.VisChannels == 2 ? settings.VisChannels : defaults.channels;
    used.priority = settings.VisAudioPriority >= 3 && settings.VisAudioPriority <= 5 ? settings.VisAudioPriority
                                                                                     : defaults.priority;
    return used;
}

QList<TCaptureSourceChoice> CaptureSourceChoices(const Mixer &mixer)
{
    QList<TCaptureSourceChoice> choices;
    choices.append({ QCoreApplication::translate("CaptureSourceChoices", "What is playing"), QString() });
    // Lines without a device name are left out because an empty source already means the default
    // output; such an entry would capture the same sound as the first choice under another name.
    for (const MixerLine &line : mixer.sourceLines(1))
        if (!line.deviceName.isEmpty())
            choices.append({ line.name, line.deviceName });
    return choices;
}
