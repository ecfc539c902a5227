// Reading the disc sections of cdplayer.ini for the database window and the wizards: one
// read-only pass over the whole file that takes only the keys a list needs.
#pragma once

#include "database/disc_index.h"

#include <QString>
#include <functional>
#include <vector>

struct TDiscSectionsRead
{
    std::vector<TDiscSectionRecord> sections; // in file order
    bool complete = true; // false when the read was stopped
    QString error; // why the file could not be read; empty when it could (or is missing)
};

// `keepGoing` is asked now and then, with how far the read is (0..1); returning false stops it
// there, with the sections read so far.
TDiscSectionsRead ReadDiscSections(const QString &path, const std::function<bool(double progress)> &keepGoing = {});
TDiscSectionsRead ReadDiscSectionsFromBytes(const QByteArray &bytes);
