// Creates the CD device. The program uses the first form: the system's drives and the disc images
// given at start, sound through the desktop's sound server, the system clock. Tests pass their
// own parts (a table with disc images, a virtual clock, a silent output).
#pragma once

#include "platform/audio_output.h"
#include "platform/cd_device.h"
#include "platform/cd_drives.h"
#include "platform/clock.h"
#include "platform/thread_faults.h"

#include <functional>
#include <memory>

struct CdDeviceParts
{
    CdDriveSource drives; // empty: the system's drives, no images
    std::shared_ptr<Clock> clock; // null: the system clock
    std::unique_ptr<AudioOutput> output; // null: the sound server (PulseAudio)
    ThreadFaultSink *faults = nullptr; // where the reader thread's faults go
};

std::unique_ptr<CdDevice> createCdDevice(CdDriveSource drives, ThreadFaultSink *faults);
std::unique_ptr<CdDevice> createCdDevice(CdDeviceParts parts);
