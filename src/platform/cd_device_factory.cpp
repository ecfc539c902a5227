// The one place that puts a CD device together.
#include "platform/cd_device_factory.h"

#include "platform/cd_libcdio_device.h"
#include "platform/pulse_audio_output.h"

std::unique_ptr<CdDevice> createCdDevice(CdDriveSource drives, ThreadFaultSink *faults)
{
    CdDeviceParts parts;
    parts.drives = std::move(drives);
    parts.faults = faults;
    return createCdDevice(std::move(parts));
}

// Fills in a default for each of the drives, clock and output that is empty and keeps those given,
// so a caller can replace just one of them.
std::unique_ptr<CdDevice> createCdDevice(CdDeviceParts parts)
{
    if (!parts.drives)
        parts.drives = systemCdDrives();
    if (!parts.clock)
        parts.clock = std::make_shared<SystemClock>();
    // Made after the clock is settled, because the default output gets the same clock as the
    // device.
    if (!parts.output)
        parts.output = std::make_unique<PulseAudioOutput>(parts.clock);
    return std::make_unique<LibcdioCdDevice>(
        std::move(parts.drives), std::move(parts.clock), std::move(parts.output), parts.faults);
}
