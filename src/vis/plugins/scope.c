/* The oscilloscope that comes with Vadrel Studio: the waveform of each channel, one above the
 * other, in a window of its own. */
#include "x_window.h"

#include <vadrel/vis_plugin.h>

/* The player fills at least this many samples of each channel's 576. */
#define SCOPE_SAMPLES 448

static PluginWindow scope_window;
/* Set once init has a window and cleared only by quit. It stays 1 when the user closes the window,
   so that quit still releases the connection and the picture. */
static int scope_open;
static unsigned long scope_background, scope_axis, scope_trace[2];

static void scope_configure(VadrelVisModule *module)
{
    static const char *const lines[] = {
        "Vadrel oscilloscope",
        "The waveform of each channel; it has no settings.",
        "Click or press a key to close this window.",
    };
    plugin_about_box("Vadrel oscilloscope", lines, 3, module->parentWindow);
}

static int32_t scope_init(VadrelVisModule *module)
{
    if (plugin_window_open(&scope_window, "Vadrel oscilloscope", 576, 256, module->parentWindow) != 0)
        return 1;
    /* Colours are allocated on the window's display, so this has to follow a successful open. */
    scope_background = plugin_window_color(&scope_window, 0, 0, 0);
    scope_axis = plugin_window_color(&scope_window, 40, 60, 40);
    scope_trace[0] = plugin_window_color(&scope_window, 80, 255, 80);
    scope_trace[1] = plugin_window_color(&scope_window, 255, 200, 60);
    scope_open = 1;
    return 0;
}

static int32_t scope_render(VadrelVisModule *module)
{
    /* Pumping comes before any drawing because a resize replaces the picture and changes the width
       and height read below. Once the window is closed, each further call returns 1 here. */
    if (!scope_open || plugin_window_pump(&scope_window) != 0)
        return 1;
    PluginWindow *w = &scope_window;
    XSetForeground(w->display, w->gc, scope_background);
    XFillRectangle(w->display, w->picture, w->gc, 0, 0, (unsigned)w->width, (unsigned)w->height);
    /* Any count other than 1 is drawn as two channels, reading rows 0 and 1. */
    const int channels = module->channelCount == 1 ? 1 : 2;
    /* At a height of 256, two channels get bands of 128 with their axes at 64 and 192; a single
       one has its axis at 128. */
    const int band = w->height / channels;
    XPoint points[SCOPE_SAMPLES];
    for (int c = 0; c < channels; ++c) {
        const int middle = band * c + band / 2;
        XSetForeground(w->display, w->gc, scope_axis);
        XDrawLine(w->display, w->picture, w->gc, 0, middle, w->width, middle);
        for (int i = 0; i < SCOPE_SAMPLES; ++i) {
            /* Multiplying before dividing spreads the samples over the full width: at 576 pixels,
               sample 0 lands on 0 and sample 447 on 575. */
            points[i].x = (short)(i * (w->width - 1) / (SCOPE_SAMPLES - 1));
            /* Subtracted because y grows downwards. In a band of 128, a value of 64 lies 32 pixels
               above the axis. */
            points[i].y = (short)(middle - module->waveformData[c][i] * (band / 2) / 128);
        }
        XSetForeground(w->display, w->gc, scope_trace[c]);
        XDrawLines(w->display, w->picture, w->gc, points, SCOPE_SAMPLES, CoordModeOrigin);
    }
    plugin_window_show(w);
    return 0;
}

static void scope_quit(VadrelVisModule *module)
{
    (void)module;
    if (scope_open)
        plugin_window_close(&scope_window);
    scope_open = 0;
}

static VadrelVisModule scope_module = {
    .description = "Oscilloscope",
    .configure = scope_configure,
    .init = scope_init,
    .render = scope_render,
    .quit = scope_quit,
};

static VadrelVisModule *scope_get_module(int32_t index)
{
    return index == 0 ? &scope_module : NULL;
}

static VadrelVisHeader scope_header = { VADREL_VIS_VERSION, "Vadrel oscilloscope", scope_get_module };

VadrelVisHeader *winampVisGetHeader(void)
{
    return &scope_header;
}
