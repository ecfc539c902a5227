/* A visualisation plug-in that does nothing, for measuring what the host itself costs. */
#include <vadrel/vis_plugin.h>

static int32_t idle_init(VadrelVisModule *module)
{
    (void)module;
    return 0;
}

static int32_t idle_render(VadrelVisModule *module)
{
    (void)module;
    return 0;
}

static VadrelVisModule idle_module = { .description = "Idle", .init = idle_init, .render = idle_render };

static VadrelVisModule *idle_get_module(int32_t index)
{
    return index == 0 ? &idle_module : 0;
}

static VadrelVisHeader idle_header = { VADREL_VIS_VERSION, "Idle plug-in", idle_get_module };

VadrelVisHeader *winampVisGetHeader(void)
{
    return &idle_header;
}
