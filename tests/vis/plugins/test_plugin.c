/* Plug-ins for the tests, one library per behaviour, chosen with TEST_PLUGIN_<BEHAVIOUR> when
 * the library is built: a recorder that writes every call to a file, and plug-ins that crash, hang,
 * break their records or are no plug-ins at all. */
#include "test_plugin_record.h"

#include <fcntl.h>
#include <signal.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>
#include <vadrel/vis_plugin.h>

#define MODULES 3

// Shared by all the functions here: set_up fills it at load, get_module hands out pointers into
// it, and the host's calls come back with those pointers.
static VadrelVisModule modules[MODULES];

// Pointer subtraction gives the index, so &modules[2] gives 2. It holds just for pointers that
// get_module handed out.
static int index_of(const VadrelVisModule *module)
{
    return (int)(module - modules);
}

// Opens, writes and closes the file on each call, so a record is already in the file when the
// caller goes on to crash, hang or exit. Without the variable nothing is recorded.
static void record(const char *event, const VadrelVisModule *module)
{
    const char *path = getenv(TEST_PLUGIN_RECORD_VARIABLE);
    if (!path)
        return;
    TestPluginRecord entry;
    memset(&entry, 0, sizeof entry);
    // One byte less than the field, which was zeroed before, so the name stays terminated: at most
    // 7 characters, and "config" takes 6.
    strncpy(entry.event, event, sizeof entry.event - 1);
    entry.module = index_of(module);
    entry.sampleRate = module->sampleRate;
    entry.channelCount = module->channelCount;
    entry.instanceSet = module->libraryInstance != NULL;
    entry.parentWindow = module->parentWindow;
    memcpy(entry.spectrum, module->spectrumData, sizeof entry.spectrum);
    memcpy(entry.waveform, module->waveformData, sizeof entry.waveform);
    // Appending keeps the records in call order and leaves those of an earlier run in place.
    const int fd = open(path, O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
    if (fd < 0)
        return;
    // A partial record would shift all that follow it for a reader that takes them by size, so the
    // process ends here instead.
    if (write(fd, &entry, sizeof entry) != (ssize_t)sizeof entry)
        abort();
    close(fd);
}

static void hang(void)
{
    // pause returns after a handled signal, hence the loop.
    for (;;)
        pause();
}

static void configure(VadrelVisModule *module)
{
    record("config", module);
#if defined(TEST_PLUGIN_CRASH_CONFIG)
    raise(SIGSEGV);
#elif defined(TEST_PLUGIN_SLOW_CONFIG)
    usleep(1500 * 1000); /* a dialog the user keeps open */
#endif
}

static int32_t init(VadrelVisModule *module)
{
    record("init", module);
    return 0;
}

static int32_t render(VadrelVisModule *module)
{
    record("render", module);
#if defined(TEST_PLUGIN_CRASH_RENDER)
    raise(SIGSEGV);
#elif defined(TEST_PLUGIN_HANG_RENDER)
    hang();
#elif defined(TEST_PLUGIN_EXIT_RENDER)
    // Ends the process at once with status 3, with no signal and no exit handlers.
    _exit(3);
#endif
    return 0;
}

static void quit(VadrelVisModule *module)
{
    record("quit", module);
#ifdef TEST_PLUGIN_HANG_QUIT
    hang();
#endif
}

#if defined(TEST_PLUGIN_CRASH_LOAD)
// A constructor runs while the library is being loaded, before its header can be asked for.
__attribute__((constructor)) static void crash_at_load(void)
{
    raise(SIGSEGV);
}
#elif defined(TEST_PLUGIN_HANG_LOAD)
__attribute__((constructor)) static void hang_at_load(void)
{
    hang();
}
#endif

#ifdef TEST_PLUGIN_BAD_TEXT
/* No terminating zero within the first 300 bytes (the rest of the array is zero). */
static char unterminated[400];
#endif

static VadrelVisModule *get_module(int32_t index)
{
#ifdef TEST_PLUGIN_ENDLESS_MODULES
    (void)index;
    // No index gives NULL, so a caller that counts modules until NULL needs a limit of its own.
    return &modules[0];
#else
    // 0 to 2 give a module; -1 and 3 give NULL, which marks the end of the list.
    return index >= 0 && index < MODULES ? &modules[index] : NULL;
#endif
}

static VadrelVisHeader header = { VADREL_VIS_VERSION, "Test plug-in " TEST_PLUGIN_NAME, get_module };

// Runs at load, so the modules are complete before the header function can be called.
__attribute__((constructor)) static void set_up(void)
{
    static const char *const names[MODULES] = { "Recorder module 0", "Recorder module 1", "Recorder module 2" };
    for (int i = 0; i < MODULES; ++i) {
        modules[i].description = names[i];
        modules[i].configure = configure;
        modules[i].init = init;
        modules[i].render = render;
        modules[i].quit = quit;
    }
#ifdef TEST_PLUGIN_BAD_TEXT
    memset(unterminated, 'A', 300);
    header.description = unterminated;
    // A hex escape takes in as many hex digits as follow it; the space and the "m" end these two.
    modules[1].description = "Caf\xe9 cr\xe8me"; /* Latin-1, not UTF-8 */
    modules[2].description = (const char *)(uintptr_t)16; /* not mapped */ // NOLINT(performance-no-int-to-ptr)
#endif
#ifdef TEST_PLUGIN_WILD_TEXT
    header.description = (const char *)(uintptr_t)16; // NOLINT(performance-no-int-to-ptr)
#endif
}

#ifdef TEST_PLUGIN_NO_EXPORT
VADREL_VIS_EXPORT VadrelVisHeader *someOtherFunction(void)
#else
VadrelVisHeader *winampVisGetHeader(void)
#endif
{
#ifdef TEST_PLUGIN_NULL_HEADER
    return NULL;
#else
    return &header;
#endif
}
