// The byte image of the settings record in vadrel.cfg: field offsets, encoding and the
// byte-wise overlay rule for files shorter or longer than the record.
#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <vector>

#include "settings/settings_record.h"

// The whole record as the 3060 bytes of the file. Padding and unused string bytes are zero;
// ProxyUserPass is written as it is held (SaveSettings empties it first).
QByteArray encodeSettings(const TSettings &settings);

// Replaces the first bytes of the record's image by `fileBytes` (at most 3060 of them are used)
// and decodes the result: a short file changes only the bytes it has.
TSettings overlaySettings(const TSettings &base, QByteArrayView fileBytes);

struct TSettingsFieldInfo
{
    QString name;
    int offset;
    int size; // bytes of the value itself, without padding
};

// Every field of the image in file order; array elements are listed one by one ("ToolWindows[1].Docked").
std::vector<TSettingsFieldInfo> settingsFieldTable();
