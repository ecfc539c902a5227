// What the entry store tells the user when cdplayer.ini cannot be saved.
#pragma once

#include <QString>

class MessageDialogs;

// Shows that the disc database was not saved, with the reason.
void ReportDatabaseSaveFailure(MessageDialogs &messages, const QString &reason);
