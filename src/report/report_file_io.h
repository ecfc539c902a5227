// The report file's low-level writing, shared by the report and the crash guard: only system
// calls, so that a signal handler may use it.
#pragma once

#include <QString>
#include <cstddef>

// Opens the report file for one entry by the size rule: a regular file of 1 to 50000 bytes is
// opened for appending; a missing, empty or larger one is emptied. A symbolic link is refused
// (it could point the emptying at another file). The descriptor, or -1 with errno set.
int openReportFile(const char *path);

// Writes all `size` bytes, going on after interruptions and short writes; false (errno set)
// when the system refuses (a full disk, an I/O error).
bool writeWholly(int fd, const char *data, size_t size);

// A sentence for the user: why the report file could not be written.
QString reportFileError(const QString &path, int error);
