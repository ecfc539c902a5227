/*
 * Gives a plug-in a window over an X connection of its own, with an off-screen picture that is
 * copied to the window once a frame is complete. After opening, each frame pumps the events, draws
 * into the picture and then shows it; closing releases what opening made. The struct's display and
 * closed fields tell the calls how much still exists. The about box shares only the window set-up
 * and the error handler: it opens a second connection and runs its own blocking event loop.
 */
#include "x_window.h"

#include <X11/Xutil.h>
#include <string.h>

/* X errors of the plug-in's requests (a player window that went away, say) must not end the
 * process: the default handler exits. */
static int ignore_x_error(Display *display, XErrorEvent *error)
{
    (void)display;
    (void)error;
    return 0;
}

static Window open_window(Display *display, const char *title, int width, int height, uintptr_t parent, Atom *closeAtom)
{
    const int screen = DefaultScreen(display);
    Window window = XCreateSimpleWindow(display, RootWindow(display, screen), 0, 0, (unsigned)width, (unsigned)height,
        0, BlackPixel(display, screen), BlackPixel(display, screen));
    XStoreName(display, window, title);
    XClassHint hint = { (char *)"vadrel-vis-plugin", (char *)"VadrelVisPlugin" };
    XSetClassHint(display, window, &hint);
    if (parent)
        XSetTransientForHint(display, window, (Window)parent);
    *closeAtom = XInternAtom(display, "WM_DELETE_WINDOW", False);
    /* With this protocol the close button arrives as a ClientMessage; without it the window
       manager may cut the whole connection. */
    XSetWMProtocols(display, window, closeAtom, 1);
    XSelectInput(display, window, ExposureMask | StructureNotifyMask | KeyPressMask | ButtonPressMask);
    XMapWindow(display, window);
    return window;
}

int plugin_window_open(PluginWindow *w, const char *title, int width, int height, uintptr_t parent)
{
    /* Clearing first leaves display null when the connection fails, which pump, show and close all
       test before doing anything. */
    memset(w, 0, sizeof *w);
    w->display = XOpenDisplay(NULL);
    if (!w->display)
        return -1;
    /* Xlib keeps one error handler per process, so this also covers the player's other Xlib
       connections and stays in place after the window closes. */
    XSetErrorHandler(ignore_x_error);
    w->width = width;
    w->height = height;
    w->window = open_window(w->display, title, width, height, parent, &w->closeAtom);
    w->gc = XCreateGC(w->display, w->window, 0, NULL);
    w->picture = XCreatePixmap(w->display, w->window, (unsigned)width, (unsigned)height,
        (unsigned)DefaultDepth(w->display, DefaultScreen(w->display)));
    XFlush(w->display);
    return 0;
}

/* A pixmap cannot change size, so it is replaced, and the new one has undefined contents until the
   caller paints all of it. ConfigureNotify also comes for mere moves, which the size comparison
   filters out. */
static void resize_picture(PluginWindow *w, int width, int height)
{
    if (width < 1 || height < 1 || (width == w->width && height == w->height))
        return;
    XFreePixmap(w->display, w->picture);
    w->width = width;
    w->height = height;
    w->picture = XCreatePixmap(w->display, w->window, (unsigned)width, (unsigned)height,
        (unsigned)DefaultDepth(w->display, DefaultScreen(w->display)));
}

int plugin_window_pump(PluginWindow *w)
{
    if (!w->display || w->closed)
        return -1;
    /* XNextEvent blocks on an empty queue; testing XPending first lets a frame go on when there
       are no events. */
    while (XPending(w->display) > 0) {
        XEvent event;
        XNextEvent(w->display, &event);
        if (event.type == ConfigureNotify)
            resize_picture(w, event.xconfigure.width, event.xconfigure.height);
        else if (event.type == ClientMessage && (Atom)event.xclient.data.l[0] == w->closeAtom)
            w->closed = 1;
    }
    /* Only the window goes here. The display, GC and picture remain until plugin_window_close,
       which checks closed so as not to destroy the window twice. */
    if (w->closed) {
        XDestroyWindow(w->display, w->window);
        XFlush(w->display);
        return -1;
    }
    return 0;
}

unsigned long plugin_window_color(const PluginWindow *w, int red, int green, int blue)
{
    XColor color;
    memset(&color, 0, sizeof color);
    /* X takes 16 bits per component, and 257 maps the ends exactly: 0 stays 0 and 255 becomes
       65535. */
    color.red = (unsigned short)(red * 257);
    color.green = (unsigned short)(green * 257);
    color.blue = (unsigned short)(blue * 257);
    color.flags = DoRed | DoGreen | DoBlue;
    if (!XAllocColor(w->display, DefaultColormap(w->display, DefaultScreen(w->display)), &color))
        return WhitePixel(w->display, DefaultScreen(w->display));
    return color.pixel;
}

void plugin_window_show(PluginWindow *w)
{
    if (!w->display || w->closed)
        return;
    XCopyArea(w->display, w->picture, w->window, w->gc, 0, 0, (unsigned)w->width, (unsigned)w->height, 0, 0);
    XFlush(w->display);
}

void plugin_window_close(PluginWindow *w)
{
    if (!w->display)
        return;
    XFreePixmap(w->display, w->picture);
    XFreeGC(w->display, w->gc);
    if (!w->closed)
        XDestroyWindow(w->display, w->window);
    XCloseDisplay(w->display);
    /* A second close finds display null and returns. */
    memset(w, 0, sizeof *w);
}

void plugin_about_box(const char *title, const char *const *lines, int count, uintptr_t parent)
{
    Display *display = XOpenDisplay(NULL);
    if (!display)
        return;
    XSetErrorHandler(ignore_x_error);
    Atom closeAtom;
    const int lineHeight = 18;
    /* Three lines give a height of 78, with text baselines at 24, 42 and 60. */
    Window window = open_window(display, title, 360, 24 + lineHeight * count, parent, &closeAtom);
    GC gc = XCreateGC(display, window, 0, NULL);
    XSetForeground(display, gc, WhitePixel(display, DefaultScreen(display)));
    for (int open = 1; open;) {
        XEvent event;
        XNextEvent(display, &event);
        /* The server need not keep the window's contents, so the text is drawn again at each
           exposure. */
        if (event.type == Expose) {
            for (int i = 0; i < count; ++i)
                XDrawString(display, window, gc, 12, 24 + lineHeight * i, lines[i], (int)strlen(lines[i]));
        } else if (event.type == KeyPress || event.type == ButtonPress
            || (event.type == ClientMessage && (Atom)event.xclient.data.l[0] == closeAtom)) {
            open = 0;
        }
    }
    XFreeGC(display, gc);
    XDestroyWindow(display, window);
    XCloseDisplay(display);
}
