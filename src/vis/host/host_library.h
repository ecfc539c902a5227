// Loading one plug-in library by its absolute path and reading its records with care: the library
// is an ELF shared object, exports the header function, and its header, module records and texts
// are readable before the helper uses them.
#pragma once

#include "vis/plugin_wire.h"

#include <string>
#include <vadrel/vis_plugin.h>

struct TLoadedPlugin
{
    void *handle = nullptr; // from dlopen; null when nothing is loaded
    VadrelVisHeader header {}; // a copy of the library's header
    std::string description; // the header's description, at most kMaxPluginText bytes
};

// Loads `path` and reads its header. On anything but Done nothing stays loaded and `details` says
// what went wrong (dlerror's text for a library that does not load).
TPluginEnd LoadVisPlugin(const char *path, TLoadedPlugin &plugin, std::string &details);
void UnloadVisPlugin(TLoadedPlugin &plugin);

// The module at `index` (null when the getter has none) after a check that its record can be
// read; BadModule when it cannot.
TPluginEnd GetPluginModule(const TLoadedPlugin &plugin, int index, VadrelVisModule *&module);
// The module's description; false when it cannot be read.
bool ReadModuleDescription(const VadrelVisModule *module, std::string &description);
