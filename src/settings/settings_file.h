// Reading and writing the settings record's file, and keeping the proxy password in the
// desktop's credential store instead of the file.
#pragma once

#include <QString>

#include "settings/settings_record.h"

class CredentialStore;

class TSettingsFile
{
public:
    struct Result
    {
        bool ok = true;
        QString error; // what failed, for the user
        bool report = false; // true the first time a failure of this kind happens in a run
    };

    // `store` may be null (no credential store at all); it must outlive this object.
    TSettingsFile(QString path, CredentialStore *store);

    const QString &path() const { return m_path; }

    // Reads the file over `Settings`: a missing file leaves the defaults; a short file replaces only
    // the bytes it has. With SavePassword on and no password in the file, the password is fetched
    // from the credential store in the background.
    Result LoadSettings();
    // Writes the whole record (3060 bytes, the password field empty) and keeps the password in
    // the credential store, or removes it from there when SavePassword is off.
    Result SaveSettings();

    // The store's answer arrived (or none is pending).
    bool passwordReadFinished() const { return !m_passwordReadPending; }

private:
    void fetchPassword();
    void keepPassword();

    QString m_path;
    CredentialStore *m_store;
    bool m_passwordReadPending = false;
    // The store's content is known (read, or written by us), so writing an empty password cannot
    // wipe one that we never managed to read.
    bool m_storedPasswordKnown = false;
    bool m_loadFailureReported = false;
    bool m_saveFailureReported = false;
};
