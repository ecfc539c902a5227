// The extra preferences' file.
#include "settings/extra_settings.h"

#include "platform/app_paths.h"

#include <QCoreApplication>

TExtraSettings ExtraSettings;

namespace {

const QString kVisualisation = QStringLiteral("Visualisation");
const QString kCaptureSource = QStringLiteral("CaptureSource");

// A source name as the sound server takes it: no control characters, a sane length. Anything
// else in a hand-edited file means the default.
QString checkedSourceName(const QString &name)
{
    if (name.size() > 255)
        return {};
    for (const QChar c : name)
        if (c.category() == QChar::Other_Control)
            return {};
    return name.trimmed();
}

} // namespace

TExtraSettingsFile::TExtraSettingsFile(QString path)
    : m_path(std::move(path))
{ }

bool TExtraSettingsFile::LoadExtraSettings()
{
    ExtraSettings = {};
    m_stored = {};
    m_error.clear();
    m_readable = m_file.load(m_path);
    if (!m_readable) {
        m_error = QCoreApplication::translate("TExtraSettingsFile", "%1 cannot be read: %2")
                      .arg(m_path, m_file.errorText());
        return false;
    }
    ExtraSettings.CaptureSource = checkedSourceName(m_file.readString(kVisualisation, kCaptureSource, {}));
    m_stored = ExtraSettings;
    return true;
}

bool TExtraSettingsFile::SaveExtraSettings()
{
    if (ExtraSettings == m_stored)
        return true;
    if (!m_readable)
        return false; // never written over a file that could not be read
    if (ExtraSettings.CaptureSource.isEmpty())
        m_file.deleteKey(kVisualisation, kCaptureSource);
    else
        m_file.writeString(kVisualisation, kCaptureSource, ExtraSettings.CaptureSource);
    AppPaths::ensureParentDir(m_path);
    const SaveResult saved = m_file.save();
    if (!saved) {
        m_error = saved.error;
        return false;
    }
    m_stored = ExtraSettings;
    return true;
}
