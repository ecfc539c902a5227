// Preferences that the settings record has no field for, kept in extra-settings.ini beside
// vadrel.cfg: the record keeps its fixed layout, and this file takes new preferences without
// changing it. Keys this version does not know are kept as they stand.
#pragma once

#include "platform/ini_file.h"

#include <QString>

struct TExtraSettings
{
    // The sound server's name of the visualisation's input; empty: what the default output plays.
    QString CaptureSource;

    bool operator==(const TExtraSettings &) const = default;
};

// The program's one set, read at start and written at the save points with the record.
extern TExtraSettings ExtraSettings;

class TExtraSettingsFile
{
public:
    explicit TExtraSettingsFile(QString path);

    const QString &path() const { return m_path; }

    // Reads the file over `ExtraSettings`; a missing file leaves the defaults. False (with the
    // reason in errorText) when the file is there but cannot be read: the defaults are used and
    // the file is not written over.
    bool LoadExtraSettings();
    // Writes what changed since the load; nothing when nothing did.
    bool SaveExtraSettings();
    const QString &errorText() const { return m_error; }

private:
    QString m_path;
    IniFile m_file;
    TExtraSettings m_stored;
    bool m_readable = true;
    QString m_error;
};
