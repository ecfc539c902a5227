// A CD device over disc images for tests: the images get the letters D, E, F …, time comes from
// `clock` (a VirtualClock lets a test play a track in milliseconds) and sound goes to `output`,
// by default a silent output that keeps that clock's time.
#pragma once

#include "platform/audio_output.h"
#include "platform/cd_device.h"
#include "platform/clock.h"

#include <QStringList>
#include <memory>

std::unique_ptr<CdDevice> createImageCdDevice(
    const QStringList &images, std::shared_ptr<Clock> clock, std::unique_ptr<AudioOutput> output = {});
