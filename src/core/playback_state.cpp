// The playback state globals.
#include "core/playback_state.h"

uint16_t CurrentTrack = 0;
int32_t PlaylistPos = 0;
uint16_t LastTrack = 0;
uint16_t LastDiscSecond = 0;
