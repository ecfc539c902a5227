// The playback state kept beside the disc model and shared by the device operations, the
// playback engine and the main window.
#pragma once

#include <cstdint>

// 1-based number of the track being played or shown; 0 = none.
extern uint16_t CurrentTrack;
// 1-based position in the disc's playlist while the playlist mode plays.
extern int32_t PlaylistPos;
// Track number seen by the previous playing tick (track-change detection).
extern uint16_t LastTrack;
// Disc second seen by the previous playing tick.
extern uint16_t LastDiscSecond;
