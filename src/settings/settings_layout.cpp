/*
 * Turns the settings record into its file image and back, and lists which bytes each value takes.
 * The public functions each send a small visitor through the same walk over the fields: Encoder
 * copies values into the image, Decoder copies them out, Lister notes name, offset and size. The
 * field's C++ type picks the visitor's overload and so the number of bytes used, which means that
 * the offsets and the record's types have to agree. An overlay uses both directions: the base is
 * encoded, the file's bytes replace the front, and the full image is decoded.
 */
#include "settings/settings_layout.h"

#include <cstring>

namespace {

// Walks every field of the record with its name and offset. The visitor decides whether it
// reads, writes or only lists; so the layout is written down once.
template<class Record, class Visitor> void visitLayout(Record &s, Visitor &v)
{
    // Offsets are fixed by hand and not taken from the struct, so reordering members of TSettings
    // does not move anything in the file, while changing a number here makes existing files read
    // differently. ViewFlags uses one byte of its four-byte slot; bytes 1 to 3 are padding.
    v("ViewFlags", 0x000, s.ViewFlags);
    v("Minimized", 0x004, s.Minimized);
    v("TimeDisplayMode", 0x008, s.TimeDisplayMode);
    v("GaugeShowsDisc", 0x00C, s.GaugeShowsDisc);
    v("ColorScheme", 0x010, s.ColorScheme);
    v("ShuffleMode", 0x014, s.ShuffleMode);
    v("PlaylistMode", 0x018, s.PlaylistMode);
    v("RepeatMode", 0x01C, s.RepeatMode);
    v("IntroscanMode", 0x020, s.IntroscanMode);
    v("DiscScaleMode", 0x024, s.DiscScaleMode);
    v("TrackScaleMode", 0x028, s.TrackScaleMode);
    v("ShowHints", 0x02C, s.ShowHints);
    v("LockChannels", 0x030, s.LockChannels);
    v("TimeBlink", 0x034, s.TimeBlink);
    v("Autorewind", 0x038, s.Autorewind);
    v("Snap", 0x03C, s.Snap);
    v("SnapPixels", 0x040, s.SnapPixels);
    v("Animation", 0x044, s.Animation);
    v("Transition", 0x048, s.Transition);
    v("TrackAccessOffset", 0x04C, s.TrackAccessOffset);
    v("DriveLetter", 0x050, s.DriveLetter);
    // A string field takes 256 bytes, length byte included: 0x054 + 0x100 gives 0x154, the next
    // offset.
    v("Texture", 0x054, s.Texture);
    v("ColorMapping", 0x154, s.ColorMapping);
    v("WarnUnknownDisc", 0x158, s.WarnUnknownDisc);
    v("AutoDownloadUnknown", 0x15C, s.AutoDownloadUnknown);
    v("CDDBServer", 0x160, s.CDDBServer);
    v("EMail", 0x260, s.EMail);
    v("ProxyServer", 0x360, s.ProxyServer);
    v("ProxyPort", 0x460, s.ProxyPort);
    v("ProxyUserName", 0x560, s.ProxyUserName);
    v("ProxyUserPass", 0x660, s.ProxyUserPass);
    // Each window takes 12 bytes: two integers and a flag padded to four. Window 1 starts at 0x76C
    // with its flag at 0x774, and four windows end at 0x790, where DockedWindows begins; a larger
    // kToolWindowCount would run into it.
    for (int i = 0; i < kToolWindowCount; ++i) {
        const int base = 0x760 + 12 * i;
        const QString prefix = QStringLiteral("ToolWindows[%1].").arg(i);
        v(prefix + QStringLiteral("OffsetX"), base, s.ToolWindows[i].OffsetX);
        v(prefix + QStringLiteral("OffsetY"), base + 4, s.ToolWindows[i].OffsetY);
        v(prefix + QStringLiteral("Docked"), base + 8, s.ToolWindows[i].Docked);
    }
    for (int i = 0; i < 4; ++i)
        v(QStringLiteral("DockedWindows[%1]").arg(i), 0x790 + i, s.DockedWindows[i]);
    v("DatabaseWasOpen", 0x794, s.DatabaseWasOpen);
    v("DatabaseSize.Width", 0x798, s.DatabaseSize.X);
    v("DatabaseSize.Height", 0x79C, s.DatabaseSize.Y);
    v("CompactWindowPos.Left", 0x7A0, s.CompactWindowPos.X);
    v("CompactWindowPos.Top", 0x7A4, s.CompactWindowPos.Y);
    v("FullWindowPos.Left", 0x7A8, s.FullWindowPos.X);
    v("FullWindowPos.Top", 0x7AC, s.FullWindowPos.Y);
    v("CDDBWindowPos.Left", 0x7B0, s.CDDBWindowPos.X);
    v("CDDBWindowPos.Top", 0x7B4, s.CDDBWindowPos.Y);
    v("CDDBWindowWidth", 0x7B8, s.CDDBWindowWidth);
    v("DatabasePos.X", 0x7BC, s.DatabasePos.X);
    v("DatabasePos.Y", 0x7C0, s.DatabasePos.Y);
    v("DatabaseView", 0x7C4, s.DatabaseView);
    for (int i = 0; i < 3; ++i)
        v(QStringLiteral("DatabaseSortColumns[%1]").arg(i), 0x7C8 + 4 * i, s.DatabaseSortColumns[i]);
    // The flags are packed at 0x7D4 to 0x7D6; one padding byte brings the next integer to 0x7D8.
    for (int i = 0; i < 3; ++i)
        v(QStringLiteral("DatabaseSortFlags[%1]").arg(i), 0x7D4 + i, s.DatabaseSortFlags[i]);
    v("DatabaseLeftWidth", 0x7D8, s.DatabaseLeftWidth);
    v("VisPage", 0x7DC, s.VisPage);
    v("VisMaintainFPS", 0x7E0, s.VisMaintainFPS);
    v("VisResolution", 0x7E4, s.VisResolution);
    v("VisAudioPriority", 0x7E8, s.VisAudioPriority);
    v("VisSampleRate", 0x7EC, s.VisSampleRate);
    v("VisChannels", 0x7F0, s.VisChannels);
    v("VisBits", 0x7F4, s.VisBits);
    v("VisSpectrumMode", 0x7F8, s.VisSpectrumMode);
    v("VisDrawStyle", 0x7FC, s.VisDrawStyle);
    v("VisChannelEnabled[0]", 0x800, s.VisChannelEnabled[0]);
    v("VisChannelEnabled[1]", 0x801, s.VisChannelEnabled[1]);
    v("VisChannelLevel[0]", 0x804, s.VisChannelLevel[0]);
    v("VisChannelLevel[1]", 0x808, s.VisChannelLevel[1]);
    v("VisColorsCycling", 0x80C, s.VisColorsCycling);
    // A double fills eight bytes, hence the step from 0x810 to 0x818.
    v("VisColorsCyclingSpeed", 0x810, s.VisColorsCyclingSpeed);
    v("VisBlur", 0x818, s.VisBlur);
    v("VisBlurLevel", 0x81C, s.VisBlurLevel);
    v("VisFadeout", 0x820, s.VisFadeout);
    v("VisFadeoutLevel", 0x824, s.VisFadeoutLevel);
    v("VisRotation", 0x828, s.VisRotation);
    v("VisRotationSpeed", 0x82C, s.VisRotationSpeed);
    v("VisFeedback", 0x834, s.VisFeedback);
    v("VisFeedbackLevel1", 0x838, s.VisFeedbackLevel1);
    v("VisFeedbackLevel2", 0x83C, s.VisFeedbackLevel2);
    v("VisEqEnabled", 0x840, s.VisEqEnabled);
    // Eleven bands of four bytes are 0x2C bytes and end exactly at 0x870, where the plug-ins
    // folder starts.
    for (int i = 0; i < 11; ++i)
        v(QStringLiteral("VisEqBands[%1]").arg(i), 0x844 + 4 * i, s.VisEqBands[i]);
    v("VisPluginsDir", 0x870, s.VisPluginsDir);
    v("VisPluginFile", 0x970, s.VisPluginFile);
    v("VisPluginModule", 0xA70, s.VisPluginModule);
    v("MixerDevice", 0xA74, s.MixerDevice);
    v("MixerLine", 0xA78, s.MixerLine);
    v("ActiveElementColor", 0xA7C, s.ActiveElementColor);
    v("InactiveElementColor", 0xA80, s.InactiveElementColor);
    v("DisplayBackgroundColor", 0xA84, s.DisplayBackgroundColor);
    v("ActiveButtonColor", 0xA88, s.ActiveButtonColor);
    v("InactiveButtonColor", 0xA8C, s.InactiveButtonColor);
    v("AudioCDIconColor", 0xA90, s.AudioCDIconColor);
    v("HybridCDIconColor", 0xA94, s.HybridCDIconColor);
    v("UnplayableCDIconColor", 0xA98, s.UnplayableCDIconColor);
    v("HintColor", 0xA9C, s.HintColor);
    // Carried like any other field, so a value read from a file is written back unchanged.
    v("Reserved", 0xAA0, s.Reserved);
    v("Seeking", 0xAA4, s.Seeking);
    v("IntroscanSeconds", 0xAA8, s.IntroscanSeconds);
    v("SeekDelta", 0xAAC, s.SeekDelta);
    v("TrayTooltip", 0xAB0, s.TrayTooltip);
    v("WarnDefPlayer", 0xBB0, s.WarnDefPlayer);
    v("WarnBadAudio", 0xBB4, s.WarnBadAudio);
    v("WarnNonAudioDisc", 0xBB8, s.WarnNonAudioDisc);
    v("PlayOnStartup", 0xBBC, s.PlayOnStartup);
    v("OpenTrayOnStartup", 0xBC0, s.OpenTrayOnStartup);
    v("StopOnExit", 0xBC4, s.StopOnExit);
    v("EjectOnExit", 0xBC8, s.EjectOnExit);
    v("PlayKnownDisc", 0xBCC, s.PlayKnownDisc);
    v("PropsKnownDisc", 0xBD0, s.PropsKnownDisc);
    v("PlayUnknownDisc", 0xBD4, s.PlayUnknownDisc);
    v("PropsUnknownDisc", 0xBD8, s.PropsUnknownDisc);
    v("MinimizeOnPlay", 0xBDC, s.MinimizeOnPlay);
    v("MinimizeToTray", 0xBE0, s.MinimizeToTray);
    v("ShowCDDBStatus", 0xBE4, s.ShowCDDBStatus);
    v("AskBeforeDownload", 0xBE8, s.AskBeforeDownload);
    v("UseFirstCDDBMatch", 0xBEC, s.UseFirstCDDBMatch);
    // The last slot: 0xBF0 is 3056, and one byte plus three of padding reach kSettingsFileSize. A
    // field added after it needs a larger image.
    v("SavePassword", 0xBF0, s.SavePassword);
}

// Little-endian integers of any width, independent of the host's byte order.
template<class T> void putLE(char *at, T value)
{
    // Widened to 64 bits so that one loop serves all widths and the shift, up to 56, stays
    // defined. The colour 0x003DFF00 comes out as 00 FF 3D 00.
    auto bits = static_cast<uint64_t>(value);
    for (size_t i = 0; i < sizeof(T); ++i)
        at[i] = char((bits >> (8 * i)) & 0xFF);
}

template<class T> T getLE(const char *at)
{
    uint64_t bits = 0;
    // The cast to uint8_t comes first because char may be signed: a byte of 0xFF would otherwise
    // be sign-extended and set all the higher bits.
    for (size_t i = 0; i < sizeof(T); ++i)
        bits |= uint64_t(uint8_t(at[i])) << (8 * i);
    return static_cast<T>(bits);
}

struct Encoder
{
    // Borrowed; it must point to kSettingsFileSize bytes already set to zero, as the overloads
    // write only the value's own bytes.
    char *image;
    template<class Name> void operator()(const Name &, int at, uint8_t value) { putLE(image + at, value); }
    template<class Name> void operator()(const Name &, int at, char value) { image[at] = value; }
    template<class Name> void operator()(const Name &, int at, bool value) { image[at] = value ? 1 : 0; }
    // Made unsigned first, so that a negative number is stored as two's complement: -40 becomes D8
    // FF FF FF.
    template<class Name> void operator()(const Name &, int at, int32_t value) { putLE(image + at, uint32_t(value)); }
    template<class Name> void operator()(const Name &, int at, uint32_t value) { putLE(image + at, value); }
    template<class Name> void operator()(const Name &, int at, double value)
    {
        uint64_t bits;
        // Copies the bit pattern, not the numeric value, so a double comes back exactly as it was.
        std::memcpy(&bits, &value, sizeof bits);
        putLE(image + at, bits);
    }
    template<class Name> void operator()(const Name &, int at, const Str255 &value)
    {
        const std::string &bytes = value.bytes();
        // Keeps the length within its single byte and the text within the field's 256 bytes.
        const size_t n = std::min<size_t>(bytes.size(), 255);
        image[at] = char(n);
        std::memcpy(image + at + 1, bytes.data(), n);
    }
};

// The overloads take references and assign through them, so the walk must be given a record that
// is not const; the encoder's may be const, which is why the record type is a template parameter.
struct Decoder
{
    const char *image;
    template<class Name> void operator()(const Name &, int at, uint8_t &value) { value = uint8_t(image[at]); }
    template<class Name> void operator()(const Name &, int at, char &value) { value = image[at]; }
    // Any byte other than zero reads as true and is written as 1 at the next save. The slot's
    // padding is not looked at.
    template<class Name> void operator()(const Name &, int at, bool &value) { value = image[at] != 0; }
    template<class Name> void operator()(const Name &, int at, int32_t &value)
    {
        value = int32_t(getLE<uint32_t>(image + at));
    }
    template<class Name> void operator()(const Name &, int at, uint32_t &value) { value = getLE<uint32_t>(image + at); }
    template<class Name> void operator()(const Name &, int at, double &value)
    {
        const uint64_t bits = getLE<uint64_t>(image + at);
        std::memcpy(&value, &bits, sizeof bits);
    }
    template<class Name> void operator()(const Name &, int at, Str255 &value)
    {
        // Read as unsigned: a length of 200 is stored as 0xC8, which a signed char would turn into
        // -56 and then into a huge size.
        const auto n = size_t(uint8_t(image[at]));
        value.setBytes(std::string(image + at + 1, n));
    }
};

// Looks only at each value's type; the contents do not matter.
struct Lister
{
    std::vector<TSettingsFieldInfo> &fields;
    template<class T> void operator()(const QString &name, int at, const T &)
    {
        fields.push_back({ name, at, int(sizeof(T)) });
    }
    template<class T> void operator()(const char *name, int at, const T &value)
    {
        (*this)(QString::fromLatin1(name), at, value);
    }
    // Being no template, this overload is preferred for strings. sizeof(Str255) would give the
    // size of the class in memory instead of the 256 bytes in the file.
    void operator()(const QString &name, int at, const Str255 &) { fields.push_back({ name, at, 256 }); }
    void operator()(const char *name, int at, const Str255 &value) { (*this)(QString::fromLatin1(name), at, value); }
};

} // namespace

QByteArray encodeSettings(const TSettings &settings)
{
    // The zero fill supplies the padding and the unused tails of strings, so equal records give
    // equal images.
    QByteArray image(kSettingsFileSize, '\0');
    Encoder encoder { image.data() };
    visitLayout(settings, encoder);
    return image;
}

TSettings overlaySettings(const TSettings &base, QByteArrayView fileBytes)
{
    // Bytes beyond the end of a short file come from this image. The cut may fall inside a value:
    // with 66 bytes, SnapPixels at 0x40 takes its low two bytes from the file and its high two
    // from the base.
    QByteArray image = encodeSettings(base);
    // Whatever a longer file has after the record is ignored.
    const qsizetype n = std::min<qsizetype>(fileBytes.size(), kSettingsFileSize);
    // An empty file may come without any data pointer, which memcpy must never be given.
    if (n > 0)
        std::memcpy(image.data(), fileBytes.data(), size_t(n));
    TSettings result = base;
    Decoder decoder { image.constData() };
    visitLayout(result, decoder);
    return result;
}

std::vector<TSettingsFieldInfo> settingsFieldTable()
{
    std::vector<TSettingsFieldInfo> fields;
    Lister lister { fields };
    TSettings probe;
    visitLayout(probe, lister);
    // The order is that of the calls in visitLayout, so new fields belong there at their place by
    // offset.
    return fields;
}
