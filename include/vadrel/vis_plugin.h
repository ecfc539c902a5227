/* Visualisation plug-ins of Vadrel Studio: what a plug-in library exports and the records the
 * player and the plug-in share.
 *
 * A plug-in is a shared library (*.so) in the player's plug-ins folder. It exports one function,
 * winampVisGetHeader, which returns the library's header record; the header lists the library's
 * modules (one library may hold several visualisations). The records keep the field order of the
 * classic visualisation plug-in interface, with pointers and window ids at the machine's native
 * size, so a plug-in written for that interface needs only its drawing code ported.
 *
 * The player runs a plug-in in a helper process of its own and calls everything from one thread
 * of that process, in this order: the module getter, init once, then render for every block of
 * sound the player captures (about 25 times a second; blocks the plug-in was too slow for are
 * skipped, never queued), and quit when the user stops the plug-in. A configure-only run calls
 * configure instead of init and then ends without render or quit. There is no event loop of the
 * host: a plug-in that opens windows handles their events itself, in render (and, for a dialog,
 * inside configure until the dialog closes).
 *
 * A call that does not return within a second (configure excepted) ends the helper process: the
 * player goes on without the plug-in and tells the user. See docs/vis-plugins.md. */
#ifndef VADREL_VIS_PLUGIN_H
#define VADREL_VIS_PLUGIN_H

#include <stddef.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

/* The name of the function a plug-in library exports. */
#define VADREL_VIS_HEADER_FUNCTION "winampVisGetHeader"
/* The interface version a plug-in puts into its header (the player does not check it). */
#define VADREL_VIS_VERSION 0x101
/* Entries per channel in the sound data of a module record. */
#define VADREL_VIS_SAMPLES 576
/* The player asks a module getter for indices 0, 1, 2 … and stops at the first null or here. */
#define VADREL_VIS_MAX_MODULES 64
/* Texts longer than this (in bytes, without the terminating zero) are cut. */
#define VADREL_VIS_MAX_TEXT 255

typedef struct VadrelVisModule VadrelVisModule;

/* One visualisation. The library owns the record and keeps it alive while it is loaded; the player
 * writes the fields marked "player" before it calls init and before every render. */
struct VadrelVisModule
{
    const char *description; /* UTF-8, shown in the player's module menu */
    uintptr_t parentWindow; /* player: the X11 window id of the visualisation window, or 0 when
                               there is none (Wayland, no display); a plug-in draws in a window of
                               its own and may use this one as the transient parent */
    void *libraryInstance; /* player: the library's handle from dlopen */
    int32_t sampleRate; /* player: always 100 (the classic interface's value, not the capture's) */
    int32_t channelCount; /* player: 1 or 2, the capture's channels */
    int32_t latencyMs; /* not read by the player */
    int32_t delayMs; /* not read by the player */
    int32_t spectrumChannels; /* not read: both channels are always written */
    int32_t waveformChannels; /* not read: both channels are always written */
    /* player, before each render: the magnitude spectrum of channel 0 then channel 1, entries 0 to
     * 331 linear in frequency from 0 to half the capture rate, the rest 0 */
    uint8_t spectrumData[2][VADREL_VIS_SAMPLES];
    /* player, before each render: signed 8-bit samples of channel 0 then channel 1 (512, or 448
     * at the lowest capture rates, then zeros); with one capture channel, channel 1 is all 0 */
    int8_t waveformData[2][VADREL_VIS_SAMPLES];
    void (*configure)(VadrelVisModule *module); /* shows the module's settings */
    int32_t (*init)(VadrelVisModule *module); /* 0 when ready; the player does not examine it */
    int32_t (*render)(VadrelVisModule *module); /* one frame; the result is not examined */
    void (*quit)(VadrelVisModule *module); /* the last call of a run that called init */
    void *userData; /* the plug-in's own; the player never touches it */
};

/* What winampVisGetHeader returns; owned by the library. */
typedef struct VadrelVisHeader
{
    int32_t version; /* VADREL_VIS_VERSION */
    const char *description; /* UTF-8, shown in the player's plug-in menu */
    VadrelVisModule *(*getModule)(int32_t index); /* the module at index, or null past the last */
} VadrelVisHeader;

typedef VadrelVisHeader *(*VadrelVisHeaderFunction)(void);

#define VADREL_VIS_EXPORT __attribute__((visibility("default")))

/* Defined by the plug-in. */
VADREL_VIS_EXPORT VadrelVisHeader *winampVisGetHeader(void);

#ifdef __cplusplus
}
#endif

/* The layout on 64-bit machines, checked where the header is compiled. */
#if UINTPTR_MAX == 0xFFFFFFFFFFFFFFFFu
#ifdef __cplusplus
#define VADREL_VIS_ASSERT static_assert
#else
#define VADREL_VIS_ASSERT _Static_assert
#endif
VADREL_VIS_ASSERT(offsetof(VadrelVisModule, sampleRate) == 24, "module record layout");
VADREL_VIS_ASSERT(offsetof(VadrelVisModule, spectrumData) == 48, "module record layout");
VADREL_VIS_ASSERT(offsetof(VadrelVisModule, waveformData) == 1200, "module record layout");
VADREL_VIS_ASSERT(offsetof(VadrelVisModule, configure) == 2352, "module record layout");
VADREL_VIS_ASSERT(offsetof(VadrelVisModule, userData) == 2384, "module record layout");
VADREL_VIS_ASSERT(offsetof(VadrelVisHeader, getModule) == 16, "header record layout");
#undef VADREL_VIS_ASSERT
#endif

#endif /* VADREL_VIS_PLUGIN_H */
