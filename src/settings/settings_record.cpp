#include "settings/settings_record.h"

#include "platform/app_paths.h"

void Str255::set(const QString &text)
{
    setBytes(text.toStdString());
}

void Str255::setBytes(std::string bytes)
{
    if (bytes.size() > 255) {
        size_t cut = 255;
        // Step back over UTF-8 continuation bytes so that no character is split.
        while (cut > 0 && (uint8_t(bytes[cut]) & 0xC0) == 0x80)
            --cut;
        bytes.resize(cut);
    }
    m_bytes = std::move(bytes);
}

TSettings defaultSettings()
{
    TSettings s;
    s.VisPluginsDir.set(AppPaths::defaultPluginsDir());
    return s;
}

TSettings Settings;
