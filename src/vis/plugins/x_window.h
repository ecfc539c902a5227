/* A window of a plug-in's own, drawn with plain Xlib: opened in init, drawn into an off-screen
 * picture and shown in render, its events handled there too (the player has no event loop for
 * plug-ins). Without a display nothing opens and init fails cleanly. */
#ifndef VADREL_PLUGIN_X_WINDOW_H
#define VADREL_PLUGIN_X_WINDOW_H

#include <X11/Xlib.h>
#include <stdint.h>

typedef struct PluginWindow
{
    Display *display;
    Window window;
    Pixmap picture; /* the frame being drawn, as large as the window */
    GC gc;
    Atom closeAtom;
    int width;
    int height;
    int closed; /* the user closed the window: nothing more is drawn */
} PluginWindow;

/* Opens a window of `width` × `height` titled `title`, kept above the player's window `parent`
 * when there is one. 0 when it is open; -1 without a display. */
int plugin_window_open(PluginWindow *w, const char *title, int width, int height, uintptr_t parent);
/* Handles the events that came since the last call: resizing, exposure, closing. 0 while open. */
int plugin_window_pump(PluginWindow *w);
/* An RGB colour of the display. */
unsigned long plugin_window_color(const PluginWindow *w, int red, int green, int blue);
/* Shows the picture drawn since the last call. */
void plugin_window_show(PluginWindow *w);
void plugin_window_close(PluginWindow *w);

/* A small window with the lines of `text` until the user closes it, clicks or presses a key:
 * the settings dialog of a plug-in that has no settings. Returns at once without a display. */
void plugin_about_box(const char *title, const char *const *lines, int count, uintptr_t parent);

#endif
