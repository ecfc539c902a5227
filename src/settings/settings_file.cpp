/*
 * Loads the settings file into the global Settings, writes it back, and moves the proxy password
 * between memory and the credential store. LoadSettings lays the file's bytes over what Settings
 * already holds, so defaults have to be in place before it runs. It may then start a store read
 * whose answer fills in the password through a callback. SaveSettings writes an image without the
 * password and then lets keepPassword bring the store into line. Two flags, set by the read and by
 * later store calls, tell keepPassword whether an empty password means "cleared" or merely "not
 * read yet".
 */
#include "settings/settings_file.h"

#include <QFile>
#include <QFileInfo>

#include "platform/app_paths.h"
#include "platform/credential_store.h"
#include "platform/safe_file.h"
#include "settings/settings_layout.h"

TSettingsFile::TSettingsFile(QString path, CredentialStore *store)
    : m_path(std::move(path))
    , m_store(store)
{ }

TSettingsFile::Result TSettingsFile::LoadSettings()
{
    Result result;
    // A missing file counts as success: ok stays true and Settings is left as it was.
    if (!QFileInfo::exists(m_path))
        return result;

    QFile file(m_path);
    if (!file.open(QIODevice::ReadOnly)) {
        result.ok = false;
        result.error = QStringLiteral("The settings file \"%1\" could not be read (%2). The program starts with its "
                                      "default settings.")
                           .arg(m_path, file.errorString());
        // The exchange returns the old flag and sets it, so the first failure gives report = true
        // and later ones false.
        result.report = !std::exchange(m_loadFailureReported, true);
        return result;
    }
    const QByteArray bytes = file.read(kSettingsFileSize);
    Settings = overlaySettings(Settings, bytes);
    if (Settings.SavePassword && Settings.ProxyUserPass.isEmpty())
        fetchPassword();
    return result;
}

void TSettingsFile::fetchPassword()
{
    if (!m_store)
        return;
    // Set before the call, so that an answer given within read() itself still leaves the flag
    // false.
    m_passwordReadPending = true;
    m_store->read(kProxyPasswordKey, [this](const CredentialStore::ReadResult &answer) {
        m_passwordReadPending = false;
        if (answer.status == CredentialStore::Status::Ok) {
            m_storedPasswordKnown = true;
            // The user may have typed a password meanwhile; theirs wins.
            if (Settings.ProxyUserPass.isEmpty())
                Settings.ProxyUserPass.set(answer.secret);
        } else if (answer.status == CredentialStore::Status::NotFound) {
            m_storedPasswordKnown = true;
        }
    });
}

TSettingsFile::Result TSettingsFile::SaveSettings()
{
    Result result;
    // The password is cleared in a copy only; the live record keeps it for this run and for
    // keepPassword below.
    TSettings image = Settings;
    image.ProxyUserPass.clear();

    const bool folderReady = AppPaths::ensureParentDir(m_path);
    const SaveResult saved = folderReady
        ? saveFileSafely(m_path, encodeSettings(image))
        : SaveResult { false, QStringLiteral("Cannot create the folder of \"%1\"").arg(m_path) };
    if (!saved) {
        result.ok = false;
        result.error = QStringLiteral("The settings could not be saved.\r%1").arg(saved.error);
        result.report = !std::exchange(m_saveFailureReported, true);
    }
    // Runs even when the file could not be written; the result describes the file alone.
    keepPassword();
    return result;
}

void TSettingsFile::keepPassword()
{
    if (!m_store)
        return;
    QString error;
    // Removal here does not depend on m_storedPasswordKnown: with SavePassword off, nothing is to
    // stay in the store, read or not.
    if (!Settings.SavePassword) {
        if (m_store->remove(kProxyPasswordKey, &error) == CredentialStore::Status::Ok)
            m_storedPasswordKnown = true;
        return;
    }
    // If the read failed, the known flag is still false and an empty field leaves the store alone;
    // after a successful read, an empty field means the password was cleared, and the entry goes.
    if (Settings.ProxyUserPass.isEmpty()) {
        // Only clear what we know: a password that could not be read stays where it is.
        if (m_storedPasswordKnown && !m_passwordReadPending)
            m_store->remove(kProxyPasswordKey, &error);
        return;
    }
    // When no store answers, the password stays in memory for this run and nowhere else.
    if (m_store->write(kProxyPasswordKey, Settings.ProxyUserPass.text(), &error) == CredentialStore::Status::Ok)
        m_storedPasswordKnown = true;
}
