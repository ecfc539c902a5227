// The settings record: every preference and every piece of window state that survives a restart.
// One global record, `Settings`, read whole from vadrel.cfg at start and written whole at the save
// points. The file is a fixed 3060-byte image; settings_layout.cpp maps the fields onto it.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include <QString>

// A text field of the file: a length byte and up to 255 bytes of UTF-8.
class Str255
{
public:
    Str255() = default;
    Str255(const char *utf8) { setBytes(utf8); }
    Str255(const QString &text) { set(text); }

    QString text() const { return QString::fromUtf8(m_bytes.data(), qsizetype(m_bytes.size())); }
    // Cuts a text longer than 255 bytes at a character boundary.
    void set(const QString &text);
    const std::string &bytes() const { return m_bytes; }
    void setBytes(std::string bytes);
    bool isEmpty() const { return m_bytes.empty(); }
    void clear() { m_bytes.clear(); }

    bool operator==(const Str255 &) const = default;

private:
    std::string m_bytes;
};

struct TIntPair
{
    int32_t X = 0;
    int32_t Y = 0;
    bool operator==(const TIntPair &) const = default;
};

// Position of one tool window as an offset from the centred position, and its docking.
struct TToolWindowPlace
{
    int32_t OffsetX = 0;
    int32_t OffsetY = 0;
    bool Docked = true;
    bool operator==(const TToolWindowPlace &) const = default;
};

// Colours are 0x00BBGGRR: red in the low byte.
using TColor32 = uint32_t;

inline constexpr int kSettingsFileSize = 3060;
inline constexpr int kToolWindowCount = 4;

// View flag bits of ViewFlags.
enum : uint8_t {
    vfMini = 1,
    vfBrief = 2,
    vfTray = 4,
    vfVolume = 8,
    vfOnTop = 16,
};

struct TSettings
{
    uint8_t ViewFlags = 0;
    bool Minimized = false;
    uint8_t TimeDisplayMode = 0;
    bool GaugeShowsDisc = false;
    int32_t ColorScheme = 0;
    bool ShuffleMode = false;
    bool PlaylistMode = false;
    int32_t RepeatMode = 1;
    bool IntroscanMode = false;
    uint8_t DiscScaleMode = 0;
    uint8_t TrackScaleMode = 1;
    bool ShowHints = true;
    bool LockChannels = true;
    bool TimeBlink = true;
    bool Autorewind = true;
    bool Snap = true;
    int32_t SnapPixels = 20;
    bool Animation = true;
    bool Transition = true;
    int32_t TrackAccessOffset = 0;
    char DriveLetter = ' ';
    Str255 Texture = "*DEFAULT";
    bool ColorMapping = true;
    bool WarnUnknownDisc = true;
    bool AutoDownloadUnknown = true;
    Str255 CDDBServer = "gnudb.gnudb.org";
    Str255 EMail = "your.name@example.invalid";
    Str255 ProxyServer;
    Str255 ProxyPort;
    Str255 ProxyUserName;
    Str255 ProxyUserPass;
    std::array<TToolWindowPlace, kToolWindowCount> ToolWindows {};
    std::array<uint8_t, 4> DockedWindows {};
    bool DatabaseWasOpen = false;
    TIntPair DatabaseSize { 677, 400 };
    TIntPair CompactWindowPos { 0, 0 };
    TIntPair FullWindowPos { 0, 0 };
    TIntPair CDDBWindowPos { -1000, 0 };
    int32_t CDDBWindowWidth = 260;
    TIntPair DatabasePos { 0, 0 };
    uint8_t DatabaseView = 1;
    std::array<int32_t, 3> DatabaseSortColumns {};
    std::array<bool, 3> DatabaseSortFlags { true, true, true };
    int32_t DatabaseLeftWidth = 234;
    int32_t VisPage = 0;
    int32_t VisMaintainFPS = -40;
    int32_t VisResolution = 1;
    uint8_t VisAudioPriority = 3;
    int32_t VisSampleRate = 22050;
    int32_t VisChannels = 2;
    int32_t VisBits = 8;
    bool VisSpectrumMode = false;
    uint8_t VisDrawStyle = 0;
    std::array<bool, 2> VisChannelEnabled { true, true };
    std::array<int32_t, 2> VisChannelLevel { 45, 77 };
    bool VisColorsCycling = false;
    double VisColorsCyclingSpeed = 0.2;
    bool VisBlur = false;
    int32_t VisBlurLevel = 0;
    bool VisFadeout = true;
    int32_t VisFadeoutLevel = 20;
    bool VisRotation = false;
    double VisRotationSpeed = 3.0;
    bool VisFeedback = false;
    int32_t VisFeedbackLevel1 = 5;
    int32_t VisFeedbackLevel2 = 2;
    bool VisEqEnabled = false;
    std::array<int32_t, 11> VisEqBands {};
    Str255 VisPluginsDir; // set by defaultSettings() to the data folder's plugins folder
    Str255 VisPluginFile;
    int32_t VisPluginModule = 0;
    int32_t MixerDevice = 0;
    int32_t MixerLine = 0;
    // Colour scheme 0.
    TColor32 ActiveElementColor = 0x003DFF00;
    TColor32 InactiveElementColor = 0x00006400;
    TColor32 DisplayBackgroundColor = 0x000B3500;
    TColor32 ActiveButtonColor = 0x003DFF00;
    TColor32 InactiveButtonColor = 0x00006400;
    TColor32 AudioCDIconColor = 0x003DFF00;
    TColor32 HybridCDIconColor = 0x0000FFFF;
    TColor32 UnplayableCDIconColor = 0x000000FF;
    TColor32 HintColor = 0x00DDFFDD;
    uint8_t Reserved = 0;
    bool Seeking = false;
    int32_t IntroscanSeconds = 10;
    int32_t SeekDelta = 2;
    Str255 TrayTooltip = "Vadrel: %A - %t [%n]  (%T)";
    bool WarnDefPlayer = true;
    bool WarnBadAudio = true;
    bool WarnNonAudioDisc = true;
    bool PlayOnStartup = false;
    bool OpenTrayOnStartup = false;
    bool StopOnExit = true;
    bool EjectOnExit = false;
    bool PlayKnownDisc = true;
    bool PropsKnownDisc = false;
    bool PlayUnknownDisc = false;
    bool PropsUnknownDisc = false;
    bool MinimizeOnPlay = false;
    bool MinimizeToTray = false;
    bool ShowCDDBStatus = true;
    bool AskBeforeDownload = false;
    bool UseFirstCDDBMatch = false;
    bool SavePassword = false;

    bool operator==(const TSettings &) const = default;
};

// The built-in defaults, with the plug-ins folder of this installation.
TSettings defaultSettings();

// The program-wide record. Written only by the user-interface thread.
extern TSettings Settings;
