// Small helpers for tests that play a disc image through the program's CDDevice.
#pragma once

#include <QList>
#include <initializer_list>

#include "platform/testing/disc_image_writer.h"

// Tracks of silence, `seconds` long each (sparse, so cheap).
QList<ImageTrack> silentTracks(std::initializer_list<int> seconds);

// Where CDDevice stands: its track, the seconds into it, its mode.
int deviceTrack();
int deviceSeconds();
int deviceMode();
