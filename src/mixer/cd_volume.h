// The CD line of the mixer behind the main window's volume faders and its mute command. Fader
// positions run upside down: the top (position 0) is the loudest.
#pragma once

#include <QObject>
#include <cstdint>
#include <optional>

class Mixer;
class MessageDialogs;

class CDVolume : public QObject
{
    Q_OBJECT
public:
    CDVolume(Mixer &mixer, MessageDialogs &messages);

    // Finds the mixer's CD line. Without one, the warning (while WarnBadAudio is on) and the
    // faders do nothing; when the sound server comes back, the line is found again silently.
    void InitCDVolume();
    void DoneCDVolume();
    bool isOpen() const { return CDMixer; }

    // The CD line's volume as fader positions; false (positions unchanged) without the line.
    bool ReadCDVolume(int &left, int &right);
    void WriteCDVolume(int left, int right);
    // nullopt without the line.
    std::optional<bool> CDMute();
    // True when the mute was written.
    bool SetCDMute(bool muted);

    // The fader range the CD line's volume control has.
    static constexpr int kFaderMin = 0;
    static constexpr int kFaderMax = 65535;

Q_SIGNALS:
    // The CD line's volume changed (here or in another program).
    void cdVolumeChanged();

private:
    bool findLine();
    bool lineReady();
    void connectionChanged(bool connected);

    Mixer &m_mixer;
    MessageDialogs &m_messages;
    bool CDMixer = false;
    uint32_t CDVolumeControl = 0;
    uint32_t CDMuteControl = 0;
};
