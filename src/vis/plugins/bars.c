/* The spectrum bars that come with Vadrel Studio: bars over frequency bands spaced like musical
 * octaves, with peaks that fall slowly, in a window of their own. */
#include "x_window.h"

#include <math.h>
#include <vadrel/vis_plugin.h>

#define BARS 40
/* The spectrum's meaningful entries: linear in frequency up to half the capture rate. */
#define BARS_COLUMNS 332
#define BARS_PEAK_FALL 2

static PluginWindow bars_window;
static int bars_open;
static int bars_edges[BARS + 1]; /* the first spectrum entry of each bar */
static int bars_peaks[BARS];
static unsigned long bars_background, bars_low, bars_middle, bars_high, bars_peak;

static void bars_configure(VadrelVisModule *module)
{
    static const char *const lines[] = {
        "Vadrel spectrum bars",
        "The spectrum of both channels; it has no settings.",
        "Click or press a key to close this window.",
    };
    plugin_about_box("Vadrel spectrum bars", lines, 3, module->parentWindow);
}

static int32_t bars_init(VadrelVisModule *module)
{
    if (plugin_window_open(&bars_window, "Vadrel spectrum bars", 480, 240, module->parentWindow) != 0)
        return 1;
    /* Geometric edges from entry 2 (below lies the constant part) to the last, each bar at least one
     * entry wide. */
    bars_edges[0] = 2;
    for (int i = 1; i <= BARS; ++i) {
        const int edge = (int)lround(pow((double)BARS_COLUMNS, (double)i / BARS));
        bars_edges[i] = edge > bars_edges[i - 1] ? edge : bars_edges[i - 1] + 1;
    }
    bars_edges[BARS] = BARS_COLUMNS;
    for (int i = 0; i < BARS; ++i)
        bars_peaks[i] = 0;
    bars_background = plugin_window_color(&bars_window, 0, 0, 0);
    bars_low = plugin_window_color(&bars_window, 40, 200, 90);
    bars_middle = plugin_window_color(&bars_window, 230, 210, 50);
    bars_high = plugin_window_color(&bars_window, 240, 70, 50);
    bars_peak = plugin_window_color(&bars_window, 220, 220, 240);
    bars_open = 1;
    return 0;
}

/* The bar's height from the loudest entry of its band, on a square-root scale so that quiet
 * music still moves. */
static int bar_height(const VadrelVisModule *module, int bar, int height)
{
    int loudest = 0;
    const int channels = module->channelCount == 1 ? 1 : 2;
    for (int c = 0; c < channels; ++c)
        for (int i = bars_edges[bar]; i < bars_edges[bar + 1] && i < BARS_COLUMNS; ++i)
            if (module->spectrumData[c][i] > loudest)
                loudest = module->spectrumData[c][i];
    const double level = sqrt(loudest / 127.0);
    return (int)(level > 1 ? height : level * height);
}

static int32_t bars_render(VadrelVisModule *module)
{
    if (!bars_open || plugin_window_pump(&bars_window) != 0)
        return 1;
    PluginWindow *w = &bars_window;
    XSetForeground(w->display, w->gc, bars_background);
    XFillRectangle(w->display, w->picture, w->gc, 0, 0, (unsigned)w->width, (unsigned)w->height);
    const int slot = w->width / BARS > 2 ? w->width / BARS : 2;
    for (int i = 0; i < BARS; ++i) {
        const int h = bar_height(module, i, w->height - 4);
        bars_peaks[i] = h > bars_peaks[i] - BARS_PEAK_FALL ? h : bars_peaks[i] - BARS_PEAK_FALL;
        const int x = i * slot;
        XSetForeground(w->display, w->gc,
            h > w->height * 2 / 3   ? bars_high
                : h > w->height / 3 ? bars_middle
                                    : bars_low);
        XFillRectangle(w->display, w->picture, w->gc, x + 1, w->height - h, (unsigned)(slot - 2), (unsigned)h);
        XSetForeground(w->display, w->gc, bars_peak);
        XFillRectangle(w->display, w->picture, w->gc, x + 1, w->height - bars_peaks[i] - 3, (unsigned)(slot - 2), 2);
    }
    plugin_window_show(w);
    return 0;
}

static void bars_quit(VadrelVisModule *module)
{
    (void)module;
    if (bars_open)
        plugin_window_close(&bars_window);
    bars_open = 0;
}

static VadrelVisModule bars_module = {
    .description = "Spectrum bars",
    .configure = bars_configure,
    .init = bars_init,
    .render = bars_render,
    .quit = bars_quit,
};

static VadrelVisModule *bars_get_module(int32_t index)
{
    return index == 0 ? &bars_module : NULL;
}

static VadrelVisHeader bars_header = { VADREL_VIS_VERSION, "Vadrel spectrum bars", bars_get_module };

VadrelVisHeader *winampVisGetHeader(void)
{
    return &bars_header;
}
