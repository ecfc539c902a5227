// The player's connections to the sound server: each backend (playback, mixer, capture) has one,
// named after the player so that the desktop's mixers show whose it is.
#pragma once

struct pa_context;
struct pa_threaded_mainloop;

// A new, unconnected context on `loop`, under the player's application name, id and icon (the
// desktop lists every part's streams as the player's). Null when libpulse cannot make one.
pa_context *newPlayerContext(pa_threaded_mainloop *loop);

// Disconnects and frees `context` (with the loop's lock held) after taking its callbacks away, so
// that nothing calls back into an object that is going; sets it to null.
void dropPlayerContext(pa_context *&context);
