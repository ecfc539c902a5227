// Making and dropping the player's sound-server connections.
#include "platform/pulse_context.h"

#include "platform/pulse_audio_output.h"
#include "platform/wave_input.h"

#include <pulse/pulseaudio.h>

// Makes, connects, waits on and releases connections to the sound server, and turns wave formats
// into the server's terms. connectPlayerContext builds on newPlayerContext and sets the state
// callback before connecting, so the first state changes are reported too. A connection that fails
// at once goes through dropPlayerContext, which is also how a caller ends a working one.
pa_context *newPlayerContext(pa_threaded_mainloop *loop)
{
    pa_proplist *props = pa_proplist_new();
    pa_proplist_sets(props, PA_PROP_APPLICATION_NAME, PulseAudioOutput::kApplicationName);
    pa_proplist_sets(props, PA_PROP_APPLICATION_ID, "vadrel");
    pa_proplist_sets(props, PA_PROP_APPLICATION_ICON_NAME, PulseAudioOutput::kIconName);
    pa_context *context
        = pa_context_new_with_proplist(pa_threaded_mainloop_get_api(loop), PulseAudioOutput::kApplicationName, props);
    // The context keeps its own copy of the properties, so the list is freed whether or not a
    // context was made.
    pa_proplist_free(props);
    return context;
}

pa_context *connectPlayerContext(pa_threaded_mainloop *loop, void (*onState)(pa_context *, void *), void *self)
{
    pa_context *context = newPlayerContext(loop);
    if (!context)
        return nullptr;
    pa_context_set_state_callback(context, onState, self);
    if (pa_context_connect(context, nullptr, PA_CONTEXT_NOAUTOSPAWN, nullptr) < 0) {
        dropPlayerContext(context);
        return nullptr;
    }
    return context;
}

void waitOnLoop(pa_threaded_mainloop *loop, const std::function<bool()> &pending, int timeoutMs)
{
    const pa_usec_t deadline = pa_rtclock_now() + pa_usec_t(timeoutMs) * 1000;
    // The lock is given up for each 5 ms sleep because libpulse's thread needs it to run the
    // callbacks that change what `pending` looks at. `pending` itself is called with the lock
    // held.
    while (pending() && pa_rtclock_now() < deadline) {
        pa_threaded_mainloop_unlock(loop);
        pa_msleep(5);
        pa_threaded_mainloop_lock(loop);
    }
}

pa_sample_spec pulseSampleSpec(const WaveFormat &format)
{
    pa_sample_spec spec;
    spec.format = format.bits == 8 ? PA_SAMPLE_U8 : PA_SAMPLE_S16LE;
    spec.rate = uint32_t(format.sampleRate);
    spec.channels = uint8_t(format.channels);
    return spec;
}

pa_channel_map pulseChannelMap(const pa_sample_spec &spec)
{
    pa_channel_map map;
    pa_channel_map_init_auto(&map, spec.channels, PA_CHANNEL_MAP_DEFAULT);
    return map;
}

void dropPlayerContext(pa_context *&context)
{
    if (!context)
        return;
    pa_context_set_state_callback(context, nullptr, nullptr);
    pa_context_set_subscribe_callback(context, nullptr, nullptr);
    pa_context_disconnect(context);
    pa_context_unref(context);
    context = nullptr;
}
