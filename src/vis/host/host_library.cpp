/*
 * Opens a plug-in library, copies its header into a TLoadedPlugin and reads module records through
 * the getter in that copy. Loading goes from the file check through dlopen and the header function
 * to guarded copies of the header and its text, and the first failure decides the answer. The
 * header's pointers and the module records still belong to the library, so they hold only until
 * UnloadVisPlugin.
 */
#include "host_library.h"

#include "safe_memory.h"
#include "vis/plugin_elf.h"

#include <dlfcn.h>

namespace {

const char *elfProblem(TElfCheck check)
{
    switch (check) {
    case TElfCheck::Unreadable:
        return "the file cannot be read";
    case TElfCheck::NotElf:
        return "the file is not a program library";
    case TElfCheck::NotSharedObject:
        return "the file is not a shared library";
    case TElfCheck::OtherMachine:
        return "the library is built for another kind of computer";
    case TElfCheck::SharedObject:
        break;
    }
    return "";
}

} // namespace

// The record is reset without closing a handle it may hold, so an earlier library must be unloaded
// first. Failures after dlopen leave details empty; the returned value alone tells them apart.
TPluginEnd LoadVisPlugin(const char *path, TLoadedPlugin &plugin, std::string &details)
{
    plugin = {};
    details.clear();
    // Checked before dlopen, which would already run the library's constructors.
    const TElfCheck check = CheckElfFile(path);
    if (check != TElfCheck::SharedObject) {
        details = elfProblem(check);
        return TPluginEnd::NotALibrary;
    }
    // Clears any older error, so that the text read after a failed dlopen belongs to this library.
    dlerror();
    // RTLD_NOW: a library that lacks a symbol fails here, with dlerror's words, and not in the
    // middle of rendering.
    void *handle = dlopen(path, RTLD_NOW | RTLD_LOCAL);
    if (!handle) {
        const char *error = dlerror();
        details = error ? error : "the library cannot be loaded";
        return TPluginEnd::LoadFailed;
    }
    TPluginEnd end = TPluginEnd::Done;
    auto *function = reinterpret_cast<VadrelVisHeaderFunction>(dlsym(handle, VADREL_VIS_HEADER_FUNCTION));
    VadrelVisHeader *header = function ? function() : nullptr;
    if (!function)
        end = TPluginEnd::NoHeaderFunction;
    else if (!header)
        end = TPluginEnd::NoHeader;
    else if (!SafeCopy(&plugin.header, header, sizeof plugin.header)
        || !SafeText(plugin.header.description, kMaxPluginText, plugin.description)) {
        end = TPluginEnd::BadHeader;
    }
    // BadHeader can come after the header was copied, so the record is cleared as well; its
    // pointers would lead into an unloaded library.
    if (end != TPluginEnd::Done) {
        dlclose(handle);
        plugin = {};
        return end;
    }
    plugin.handle = handle;
    return TPluginEnd::Done;
}

// The reset nulls the handle, so a second call closes nothing.
void UnloadVisPlugin(TLoadedPlugin &plugin)
{
    if (plugin.handle)
        dlclose(plugin.handle);
    plugin = {};
}

TPluginEnd GetPluginModule(const TLoadedPlugin &plugin, int index, VadrelVisModule *&module)
{
    module = plugin.header.getModule ? plugin.header.getModule(index) : nullptr;
    if (!module)
        return TPluginEnd::NoModule;
    // The copy only proves that the whole record can be read and is then dropped. The caller gets
    // the library's own record, which the helper fills in before running the module.
    VadrelVisModule copy;
    if (!SafeCopy(&copy, module, sizeof copy)) {
        module = nullptr;
        return TPluginEnd::BadModule;
    }
    return TPluginEnd::Done;
}

bool ReadModuleDescription(const VadrelVisModule *module, std::string &description)
{
    const char *text = nullptr;
    // Two guarded reads: first the pointer stored in the record, then the text it points to, as
    // either may be unreadable.
    return SafeCopy(&text, &module->description, sizeof text) && SafeText(text, kMaxPluginText, description);
}
