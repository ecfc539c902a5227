// The colour scheme table and the element fields of the settings record.
#include "settings/color_schemes.h"

namespace {

// Written as red-green-blue like the table people read; stored as the record keeps colours.
constexpr TColor32 rgb(uint32_t rrggbb)
{
    // Red and blue change places: 0x00FF3D is stored as 0x3DFF00.
    return RgbToColor(rrggbb);
}

// Position carries the meaning: a row's index is the k of ApplyColorScheme, and a colour's index
// is its TDisplayElement, so the seventh colour is the hybrid CD icon. A colour left out at the
// end of a row would compile and become 0, which is black.
const std::array<TColorScheme, kColorSchemeCount> kSchemes { {
    { "Emerald (default)", "*DEFAULT",
        { rgb(0x00FF3D), rgb(0x006400), rgb(0x00350B), rgb(0x00FF3D), rgb(0x006400), rgb(0x00FF3D), rgb(0xFFFF00),
            rgb(0xFF0000), rgb(0xDDFFDD) } },
    { "Ruby", "*LINEN",
        { rgb(0xFF3030), rgb(0x700000), rgb(0x400000), rgb(0xFF3030), rgb(0x700000), rgb(0xFF3030), rgb(0xFFFF00),
            rgb(0xFF7070), rgb(0xFF8080) } },
    { "Topaz", "*WALL",
        { rgb(0x8BE2D6), rgb(0x306561), rgb(0x020202), rgb(0x8BE2D6), rgb(0x306561), rgb(0x8BE2D6), rgb(0xFFFF00),
            rgb(0xFF0000), rgb(0x8BE2D6) } },
    { "Orange", "*PAPER",
        { rgb(0xFFC848), rgb(0x64531E), rgb(0x3E3013), rgb(0xFFC848), rgb(0x64531E), rgb(0xFFC848), rgb(0xFFFF00),
            rgb(0xFF0000), rgb(0xFFC848) } },
    { "LCD Style", "*WATER1",
        { rgb(0x303740), rgb(0x90C79F), rgb(0xC0D8C0), rgb(0x90C79F), rgb(0x303740), rgb(0x303740), rgb(0xFFFF00),
            rgb(0xFF0000), rgb(0xC0D8C0) } },
    { "Zelvan Commander", "*WATER2",
        { rgb(0x00FFFF), rgb(0x005AB4), rgb(0x000080), rgb(0xFFFF00), rgb(0x000080), rgb(0x00FFFF), rgb(0xFFFF00),
            rgb(0xFF0000), rgb(0x00FFFF) } },
    { "Reggae", "*WOOD1",
        { rgb(0x646407), rgb(0xDDDD47), rgb(0xFFFF66), rgb(0xFF0000), rgb(0x9B9B0B), rgb(0x9B9B0B), rgb(0xFF8000),
            rgb(0xFF0000), rgb(0xFFFF66) } },
    { "Soft Black", "*WOOD2",
        { rgb(0xEBEBEB), rgb(0x515151), rgb(0x373737), rgb(0xEBEBEB), rgb(0x373737), rgb(0xEBEBEB), rgb(0xFFFF00),
            rgb(0xFF0000), rgb(0xEBEBEB) } },
    { "Contrast White", "*HEARTS",
        { rgb(0x000000), rgb(0xD7D7D7), rgb(0xF5F5F5), rgb(0xFFFFFF), rgb(0x000000), rgb(0x000000), rgb(0xFFFF00),
            rgb(0xFF0000), rgb(0xFFFFFF) } },
} };

} // namespace

const std::array<TColorScheme, kColorSchemeCount> &ColorSchemes()
{
    // The caller gets a reference to the constant table, not a copy; it stays valid while the
    // program runs.
    return kSchemes;
}

QString DisplayElementText(int element)
{
    switch (element) {
    case deActiveElement:
        return QStringLiteral("Active display element");
    case deInactiveElement:
        return QStringLiteral("Inactive display element");
    case deDisplayBackground:
        return QStringLiteral("Digital display background");
    case deActiveButton:
        return QStringLiteral("Active navigation button");
    case deInactiveButton:
        return QStringLiteral("Inactive navigation button");
    case deAudioCDIcon:
        return QStringLiteral("\"Pure Audio CD\" icon");
    case deHybridCDIcon:
        return QStringLiteral("\"Hybrid CD\" icon");
    case deUnplayableCDIcon:
        return QStringLiteral("\"Unplayable CD\" icon");
    case deHint:
        return QStringLiteral("Baloon help");
    default:
        return {};
    }
}

// Returns the field itself, so one switch serves both reading and writing. A new element needs a
// case here, a text in DisplayElementText and a colour in each scheme.
TColor32 &ElementColor(TSettings &s, int element)
{
    switch (element) {
    case deInactiveElement:
        return s.InactiveElementColor;
    case deDisplayBackground:
        return s.DisplayBackgroundColor;
    case deActiveButton:
        return s.ActiveButtonColor;
    case deInactiveButton:
        return s.InactiveButtonColor;
    case deAudioCDIcon:
        return s.AudioCDIconColor;
    case deHybridCDIcon:
        return s.HybridCDIconColor;
    case deUnplayableCDIcon:
        return s.UnplayableCDIconColor;
    case deHint:
        return s.HintColor;
    // deActiveElement has no case of its own and lands here, as does any number out of range. A
    // write with a wrong number would therefore change the active element's colour, so callers
    // keep to 0..8.
    default:
        return s.ActiveElementColor;
    }
}

TColor32 ElementColor(const TSettings &s, int element)
{
    // The cast picks the overload with the switch; without it this function would call itself
    // without end. The record is only read, since the colour is returned by value.
    return ElementColor(const_cast<TSettings &>(s), element);
}

void ApplyColorScheme(TSettings &settings, int k)
{
    // The test comes before k is used as an index: 8 is the last scheme, and 9 leaves the record
    // untouched.
    if (k < 0 || k >= kColorSchemeCount)
        return;
    for (int i = 0; i < kDisplayElementCount; ++i)
        ElementColor(settings, i) = kSchemes[size_t(k)].Colors[size_t(i)];
}

void ApplyColorScheme(int k)
{
    // Changes the shared record in memory only; saving or redrawing is up to the caller.
    ApplyColorScheme(Settings, k);
}
