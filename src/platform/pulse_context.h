// The player's connections to the sound server: each backend (playback, mixer, capture) has one,
// named after the player so that the desktop's mixers show whose it is.
#pragma once

#include <functional>

#include <pulse/channelmap.h>
#include <pulse/sample.h>

struct WaveFormat;
struct pa_context;
struct pa_threaded_mainloop;

// A new, unconnected context on `loop`, under the player's application name, id and icon (the
// desktop lists every part's streams as the player's). Null when libpulse cannot make one.
pa_context *newPlayerContext(pa_threaded_mainloop *loop);

// A new context on `loop` (its lock held) that starts connecting to the default server, its state
// reported to `onState`; null when it cannot even start (nothing is left behind then).
pa_context *connectPlayerContext(pa_threaded_mainloop *loop, void (*onState)(pa_context *, void *), void *self);

// Waits with the loop's lock held, letting the loop run, while `pending` holds, for at most
// `timeoutMs`: a server that does not answer is given up on.
void waitOnLoop(pa_threaded_mainloop *loop, const std::function<bool()> &pending, int timeoutMs);

// The server's description of a capture or live-output format, and its usual channel map.
pa_sample_spec pulseSampleSpec(const WaveFormat &format);
pa_channel_map pulseChannelMap(const pa_sample_spec &spec);

// Disconnects and frees `context` (with the loop's lock held) after taking its callbacks away, so
// that nothing calls back into an object that is going; sets it to null.
void dropPlayerContext(pa_context *&context);
