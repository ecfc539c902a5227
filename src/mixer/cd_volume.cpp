// The CD line's volume and mute.
#include "mixer/cd_volume.h"

#include "core/message_dlg.h"
#include "platform/mixer.h"
#include "settings/settings_record.h"

#include <algorithm>
#include <vector>

// Ties the mixer's compact disc line to two fader positions and a mute flag. The line's id is
// cached in two control fields, where 0 stands for a control the line does not have. Reads and
// writes first pass through lineReady, which searches for the line when none is held, so they also
// work before InitCDVolume, whose own search is the one that can warn. The mixer's signals clear
// or renew the cached ids and tell the faders when to read again.
CDVolume::CDVolume(Mixer &mixer, MessageDialogs &messages)
    : m_mixer(mixer)
    , m_messages(messages)
{
    connect(&m_mixer, &Mixer::controlChanged, this, [this](uint32_t line) {
        if (CDMixer && line == CDVolumeControl)
            Q_EMIT cdVolumeChanged();
    });
    connect(&m_mixer, &Mixer::connectionChanged, this, &CDVolume::connectionChanged);
}

bool CDVolume::findLine()
{
    const std::optional<MixerLine> line = m_mixer.lineOfComponent(MixerComponent::CompactDisc);
    CDMixer = line.has_value();
    CDVolumeControl = line && line->hasVolume ? line->id : 0;
    CDMuteControl = line && line->hasMute ? line->id : 0;
    return CDMixer;
}

void CDVolume::InitCDVolume()
{
    if (findLine())
        return;
    m_messages.ShowMessageDlg(QStringLiteral("Couldn't open audio mixer !\rVolume control will be inaccessible."),
        mtWarning, { mbOK }, &Settings.WarnBadAudio);
}

void CDVolume::DoneCDVolume()
{
    CDMixer = false;
    CDVolumeControl = 0;
    CDMuteControl = 0;
}

void CDVolume::connectionChanged(bool connected)
{
    // The sound server went away or came back: the faders follow it, and nobody is warned again.
    if (!connected) {
        DoneCDVolume();
        return;
    }
    if (findLine())
        Q_EMIT cdVolumeChanged();
}

bool CDVolume::lineReady()
{
    // The server may be back before its news is: the line is looked for again at once.
    return CDMixer || findLine();
}

bool CDVolume::ReadCDVolume(int &left, int &right)
{
    std::vector<uint32_t> values;
    if (!lineReady() || !CDVolumeControl || !m_mixer.readVolume(CDVolumeControl, values) || values.empty())
        return false;
    // The value is capped before the cast, so a larger reading cannot give a position below 0:
    // 65535 gives 0, 60000 gives 5535, 0 gives 65535.
    const auto position
        = [](uint32_t value) { return kFaderMax - int(std::min<uint32_t>(value, kFaderMax)) + kFaderMin; };
    left = position(values[0]);
    // A line with one channel puts both faders at the same position.
    right = position(values[values.size() > 1 ? 1 : 0]);
    return true;
}

void CDVolume::WriteCDVolume(int left, int right)
{
    if (!lineReady() || !CDVolumeControl)
        return;
    const auto value
        = [](int position) { return uint32_t(std::clamp(kFaderMax - position + kFaderMin, kFaderMin, kFaderMax)); };
    m_mixer.writeVolume(CDVolumeControl, { value(left), value(right) });
}

std::optional<bool> CDVolume::CDMute()
{
    if (!lineReady() || !CDMuteControl)
        return std::nullopt;
    return m_mixer.readMute(CDMuteControl);
}

bool CDVolume::SetCDMute(bool muted)
{
    return lineReady() && CDMuteControl && m_mixer.writeMute(CDMuteControl, muted);
}
