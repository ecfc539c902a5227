// Small helpers for tests that play a disc image through the program's CDDevice.
#pragma once

#include <QList>
#include <initializer_list>

#include "platform/testing/disc_image_writer.h"

// Tracks of silence, `seconds` long each (sparse, so cheap).
QList<ImageTrack> silentTracks(std::initializer_list<int> seconds);

// No track chosen and no device opened, as at the program's start.
void resetPlaybackState();
// Closes CDDevice and lets go of it and of CD; the settings go back to their defaults.
void releasePlayer();

// Where CDDevice stands: its track, the seconds into it, its mode.
int deviceTrack();
int deviceSeconds();
int deviceMode();
