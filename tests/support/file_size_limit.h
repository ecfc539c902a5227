// Writes that stop short, as on a full disk: a limit on the size of the files the process writes.
#pragma once

#include <csignal>
#include <functional>
#include <sys/resource.h>

// While it lives, no file of this process may grow beyond `bytes`: a write past the limit comes
// back short (the signal that would end the process is ignored).
class FileSizeLimit
{
public:
    explicit FileSizeLimit(rlim_t bytes);
    ~FileSizeLimit();
    FileSizeLimit(const FileSizeLimit &) = delete;
    FileSizeLimit &operator=(const FileSizeLimit &) = delete;

private:
    rlimit m_saved {};
    void (*m_savedHandler)(int) = SIG_DFL;
};

// Runs `body` in a child process under a FileSizeLimit of `bytes` and returns what it returned
// (0 to 255); -1, with a failure of the current test, when the child could not run or did not end
// normally. The child keeps the test's own writes out of the limit.
int runWithFileSizeLimit(rlim_t bytes, const std::function<int()> &body);
