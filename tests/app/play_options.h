// The command line of a player started on one disc image with /PLAY.
#pragma once

#include "app/command_line.h"

inline TProgramOptions playOptions(const QString &image)
{
    TProgramOptions options;
    options.discImages = { image };
    options.parameters = { QStringLiteral("/PLAY") };
    return options;
}
