// The audio mixer: lines with volume and mute controls, grouped under destinations, as the
// player's faders and its mixer window use them. On Linux the one mixer device is the sound
// server. Destination 0 "Playback" is the default output, whose source lines are the streams
// playing on it; destination 1 "Recording" is the default input, whose source lines are the
// inputs. The player's own CD stream is the line of component CompactDisc: a logical line that
// keeps its identity, volume and mute while the stream behind it is recreated.
//
// Everything here runs on the user-interface thread; changes made elsewhere (by other programs,
// by the desktop's volume control) arrive as signals, never by polling.
#pragma once

#include <QList>
#include <QObject>
#include <QString>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

enum class MixerComponent {
    Destination,
    WaveOut, // a playback stream of another program
    Synthesizer,
    CompactDisc, // the player's own CD stream
    LineIn,
    Microphone,
    PcSpeaker,
    Telephone,
    Unlisted, // monitors, digital, auxiliary and unknown inputs: not shown in the mixer window
};

struct MixerLine
{
    uint32_t id = 0; // stable while the line exists; 0 is no line
    int destination = 0;
    int source = -1; // index among the destination's sources; -1 for the destination itself
    MixerComponent component = MixerComponent::Unlisted;
    int channels = 2; // the first two are the ones the mixer shows and sets
    QString shortName;
    QString name;
    bool hasVolume = true;
    bool hasMute = true;
    // The sound server's name of the device behind an output or input line (what a capture or a
    // stream is opened on); empty for streams and logical lines.
    QString deviceName;
    // An input that records what an output plays.
    bool monitor = false;
};

class Mixer : public QObject
{
    Q_OBJECT
public:
    // Volumes of every control: 65535 is 100 % (unamplified); louder settings read as 65535.
    static constexpr uint32_t kVolumeMin = 0;
    static constexpr uint32_t kVolumeMax = 65535;

    using QObject::QObject;

    // The mixer devices: the sound server, while it can be reached.
    virtual int deviceCount() const = 0;
    virtual QString deviceName(int device) const = 0;
    virtual bool connected() const = 0;

    virtual int destinationCount() const = 0;
    virtual std::optional<MixerLine> destinationLine(int destination) const = 0;
    // The destination's sources in their order.
    virtual QList<MixerLine> sourceLines(int destination) const = 0;
    // The first line of `component` (the CD line), of any destination.
    virtual std::optional<MixerLine> lineOfComponent(MixerComponent component) const = 0;

    // One value per channel (at most two); false when the line has no such control or is gone.
    virtual bool readVolume(uint32_t line, std::vector<uint32_t> &channels) const = 0;
    // Sets the first channels to `channels` (one value sets a mono line or both channels alike).
    virtual bool writeVolume(uint32_t line, const std::vector<uint32_t> &channels) = 0;
    virtual std::optional<bool> readMute(uint32_t line) const = 0;
    virtual bool writeMute(uint32_t line, bool muted) = 0;

Q_SIGNALS:
    // A line's volume or mute changed (from anywhere, our own writes included). A burst of
    // changes gives one signal per line.
    void controlChanged(uint32_t line);
    // Lines came or went, or a destination now stands for another device (the default output
    // changed).
    void linesChanged();
    // The sound server was reached or lost.
    void connectionChanged(bool connected);
};

// The sound server's mixer (PulseAudio, or PipeWire through its PulseAudio service). It
// connects at once and again whenever the server comes back.
std::unique_ptr<Mixer> createSoundServerMixer();
