// Making and dropping the player's sound-server connections.
#include "platform/pulse_context.h"

#include "platform/pulse_audio_output.h"

#include <pulse/pulseaudio.h>

pa_context *newPlayerContext(pa_threaded_mainloop *loop)
{
    pa_proplist *props = pa_proplist_new();
    pa_proplist_sets(props, PA_PROP_APPLICATION_NAME, PulseAudioOutput::kApplicationName);
    pa_proplist_sets(props, PA_PROP_APPLICATION_ID, "vadrel");
    pa_proplist_sets(props, PA_PROP_APPLICATION_ICON_NAME, PulseAudioOutput::kIconName);
    pa_context *context
        = pa_context_new_with_proplist(pa_threaded_mainloop_get_api(loop), PulseAudioOutput::kApplicationName, props);
    pa_proplist_free(props);
    return context;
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
