// The helper's two ways of working: running one module of a plug-in for the player, and
// describing libraries for the player's menus.
#pragma once

#include <cstdint>

struct TRunRequest
{
    const char *library = nullptr; // absolute path
    int module = 0;
    int channels = 2;
    uintptr_t parentWindow = 0;
};

// Loads the library, runs the module until the player asks it to quit, and unloads it. The
// descriptors of plugin_wire.h are open. Returns the process's exit code.
int RunPlugin(const TRunRequest &request);

// Answers the player's Describe messages until the player closes the socket.
int DescribePlugins();
