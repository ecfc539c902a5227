// What the entry store tells the user when cdplayer.ini cannot be saved.
#pragma once

#include <QString>

// Shows that the disc database was not saved, with the reason.
void ReportDatabaseSaveFailure(const QString &reason);
