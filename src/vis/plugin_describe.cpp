/*
 * Asks a helper process to describe a list of libraries and turns whatever happens into one result
 * per path. DescribeLibraries walks the paths in order with a single TDescriber, which starts a
 * helper on demand and keeps it for the next path after a normal answer. A hang, a crash or a
 * closed socket resets m_process, and that empty pointer is what makes the next attempt start a
 * new helper.
 */
#include "vis/plugin_describe.h"

#include "vis/plugin_process.h"

#include <chrono>
#include <memory>
#include <unistd.h>

namespace {

using Clock = std::chrono::steady_clock;

int msSince(Clock::time_point start)
{
    return int(std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count());
}

class TDescriber
{
public:
    TDescriber(const std::string &helper, bool withModules, const TDescribeLimits &limits)
        : m_helper(helper)
        , m_withModules(withModules)
        , m_limits(limits)
    { }
    ~TDescriber()
    {
        if (m_process)
            m_process->finish(200);
    }

    void describe(const std::string &path, TDescribed &result)
    {
        // A helper that dies or hangs before it accepted the library did so in the previous one's
        // unload: that costs a second helper, not this library's entry.
        for (int attempt = 0; attempt < 2; ++attempt) {
            if (!m_process && !startHelper(result))
                return;
            if (describeWith(path, result))
                return;
        }
    }

private:
    bool startHelper(TDescribed &result)
    {
        m_process = std::make_unique<TPluginProcess>();
        std::string error;
        if (!m_process->start(m_helper, { "describe", std::to_string(getpid()) }, false, error)) {
            m_process.reset();
            result.outcome = TDescribeOutcome::NoHelper;
            result.details = error;
            return false;
        }
        return true;
    }

    // False when the helper went before it accepted the library (`result` says how).
    bool describeWith(const std::string &path, TDescribed &result)
    {
        const auto start = Clock::now();
        bool accepted = false;
        if (!m_process->send(TWireKind::Describe, m_withModules ? 1 : 0, path)) {
            result.signal = dropHelper();
            result.outcome = TDescribeOutcome::Crashed;
            return false;
        }
        for (;;) {
            TWireMessage message;
            // One time budget covers the whole exchange, not each message: with a limit of 1000 ms
            // and 300 ms gone, the next wait gets 700 ms.
            const TWireRead read = m_process->receive(message, m_limits.fileTimeoutMs - msSince(start));
            if (read == TWireRead::Again) {
                m_process->kill();
                m_process.reset();
                result.outcome = TDescribeOutcome::Hung;
                // Before acceptance this is false and describe() may try once more; afterwards the
                // hang counts against this library.
                return accepted;
            }
            if (read != TWireRead::Message) {
                result.signal = dropHelper();
                result.outcome = TDescribeOutcome::Crashed;
                return accepted;
            }
            switch (message.kind) {
            case TWireKind::Accepted:
                accepted = true;
                break;
            case TWireKind::Description:
                result.description = message.text;
                break;
            case TWireKind::Module:
                // Entries past kMaxPluginModules are dropped here, however many the helper sends.
                if (result.modules.size() < size_t(kMaxPluginModules))
                    result.modules.push_back(message.text);
                break;
            case TWireKind::Described:
                // Only this message ends the loop with the helper kept for the next library.
                result.outcome = TDescribeOutcome::Answered;
                result.end = TPluginEnd(message.value);
                result.details = message.text;
                return true;
            default:
                break;
            }
        }
    }

    // The helper has closed its socket or broken the protocol: it goes; its signal, if it died of one.
    int dropHelper()
    {
        // A helper that has closed its socket may still be on its way out; the short wait lets it
        // end by itself before kill() is used.
        if (!m_process->waitForExit(200))
            m_process->kill();
        // Read before the reset, because end() belongs to the process object.
        const int signal = m_process->end().signal;
        m_process.reset();
        return signal;
    }

    std::string m_helper;
    bool m_withModules;
    TDescribeLimits m_limits;
    std::unique_ptr<TPluginProcess> m_process;
};

} // namespace

std::vector<TDescribed> DescribeLibraries(
    const std::string &helper, const std::vector<std::string> &paths, bool withModules, const TDescribeLimits &limits)
{
    std::vector<TDescribed> results(paths.size());
    TDescriber describer(helper, withModules, limits);
    const auto start = Clock::now();
    for (size_t i = 0; i < paths.size(); ++i) {
        // Checked only between libraries, so a total limit of 5000 ms does not cut short a library
        // begun at 4990 ms. Paths not reached keep the default outcome NotDescribed.
        if (msSince(start) >= limits.totalTimeoutMs)
            break;
        describer.describe(paths[i], results[i]);
        if (results[i].outcome == TDescribeOutcome::NoHelper) {
            // Without a helper the remaining paths cannot be described either, so they get this
            // result unasked.
            for (size_t rest = i + 1; rest < paths.size(); ++rest)
                results[rest] = results[i];
            break;
        }
    }
    return results;
}
