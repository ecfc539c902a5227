// Describing plug-in libraries through the helper program: one helper for as long as the
// libraries behave, a fresh one after a library that hangs (killed) or crashes.
#pragma once

#include "vis/plugin_wire.h"

#include <string>
#include <vector>

enum class TDescribeOutcome {
    Answered, // `end` says how it went
    Hung, // did not answer within the time for one library
    Crashed, // the helper died while describing it (`signal`, or 0 for an exit)
    NotDescribed, // the time for the whole list ran out first
    NoHelper, // the helper program could not be started (`details`)
};

struct TDescribed
{
    TDescribeOutcome outcome = TDescribeOutcome::NotDescribed;
    TPluginEnd end = TPluginEnd::Done;
    std::string details;
    std::string description;
    std::vector<std::string> modules;
    int signal = 0;
};

struct TDescribeLimits
{
    int fileTimeoutMs = 1000;
    int totalTimeoutMs = 5000;
};

std::vector<TDescribed> DescribeLibraries(
    const std::string &helper, const std::vector<std::string> &paths, bool withModules, const TDescribeLimits &limits);
