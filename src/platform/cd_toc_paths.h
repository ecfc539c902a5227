// cdrdao TOC files for libcdio: libcdio looks for the data files that a TOC file names relative
// to the current folder, not to the TOC file, so it is given a copy that names them absolutely.
#pragma once

#include <QString>
#include <QTemporaryFile>
#include <memory>

// A temporary copy of the TOC file at `tocPath` in which every FILE, AUDIOFILE and DATAFILE name
// is absolute (relative names taken from the TOC file's folder); null when the file cannot be
// read, is larger than a TOC file can be, or the copy cannot be written. The copy is removed
// when the returned object goes.
std::unique_ptr<QTemporaryFile> tocWithAbsolutePaths(const QString &tocPath);
