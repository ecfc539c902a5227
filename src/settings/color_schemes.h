// The nine display element colours, the table of named colour schemes that fills them, and the
// conversions between the settings record's colour values and Qt's.
#pragma once

#include <array>

#include <QRgb>
#include <QString>

#include "settings/settings_record.h"

inline constexpr int kDisplayElementCount = 9;
inline constexpr int kColorSchemeCount = 9;

// Element numbers, in the order of the settings record and of the setup window's list.
enum TDisplayElement : int {
    deActiveElement,
    deInactiveElement,
    deDisplayBackground,
    deActiveButton,
    deInactiveButton,
    deAudioCDIcon,
    deHybridCDIcon,
    deUnplayableCDIcon,
    deHint,
};

struct TColorScheme
{
    const char *Name;
    const char *Texture;
    std::array<TColor32, kDisplayElementCount> Colors; // 0x00BBGGRR, element order
};

// The constant scheme table.
const std::array<TColorScheme, kColorSchemeCount> &ColorSchemes();

// The text of element i in the setup window's element list; empty outside 0..8.
QString DisplayElementText(int element);

// The settings field that holds element i (0..8) of a record.
TColor32 &ElementColor(TSettings &settings, int element);
TColor32 ElementColor(const TSettings &settings, int element);

// Copies the nine colours of scheme k into the element fields of the record; the texture stays.
// Does nothing for k outside 0..8.
void ApplyColorScheme(TSettings &settings, int k);
// The same on the program-wide record.
void ApplyColorScheme(int k);

// The record keeps red in the low byte; QRgb keeps blue there. Alpha of the result is opaque.
constexpr QRgb ColorToRgb(TColor32 c)
{
    return 0xFF000000u | ((c & 0xFFu) << 16) | (c & 0xFF00u) | ((c >> 16) & 0xFFu);
}
constexpr TColor32 RgbToColor(QRgb c)
{
    return ((c >> 16) & 0xFFu) | (c & 0xFF00u) | ((c & 0xFFu) << 16);
}
