// The disc-image CD device of the tests.
#include "platform/testing/image_cd_device.h"

#include "platform/cd_device_factory.h"
#include "platform/null_audio_output.h"

// `clock` is used twice: the default silent output copies the pointer first, and only then is it
// moved into the parts, so these steps cannot change places.
std::unique_ptr<CdDevice> createImageCdDevice(
    const QStringList &images, std::shared_ptr<Clock> clock, std::unique_ptr<AudioOutput> output)
{
    CdDeviceParts parts;
    parts.drives = [images] { return CdDriveTable({}, images); };
    parts.output = output ? std::move(output) : std::make_unique<NullAudioOutput>(clock);
    parts.clock = std::move(clock);
    return createCdDevice(std::move(parts));
}
