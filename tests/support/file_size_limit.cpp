/*
 * Caps the size of files the process may write, for an object's lifetime or for a body run in a
 * forked child.
 */
#include "file_size_limit.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

FileSizeLimit::FileSizeLimit(rlim_t bytes)
{
    getrlimit(RLIMIT_FSIZE, &m_saved);
    m_savedHandler = std::signal(SIGXFSZ, SIG_IGN);
    // Only the soft limit is lowered, since an unprivileged process could not raise the hard one
    // again.
    rlimit tight = m_saved;
    tight.rlim_cur = bytes;
    setrlimit(RLIMIT_FSIZE, &tight);
}

FileSizeLimit::~FileSizeLimit()
{
    // The limit goes back before the handler, so no write can meet the tight limit with the signal
    // active.
    setrlimit(RLIMIT_FSIZE, &m_saved);
    std::signal(SIGXFSZ, m_savedHandler);
}

int runWithFileSizeLimit(rlim_t bytes, const std::function<int()> &body)
{
    const pid_t child = fork();
    if (child < 0) {
        ADD_FAILURE() << "cannot start a child process";
        return -1;
    }
    if (child == 0) {
        const FileSizeLimit fullDisk(bytes);
        // _exit skips exit handlers and the flushing of output buffers copied from the parent.
        _exit(body());
    }
    int status = 0;
    if (waitpid(child, &status, 0) != child || !WIFEXITED(status)) {
        ADD_FAILURE() << "the child process did not end normally";
        return -1;
    }
    return WEXITSTATUS(status);
}
