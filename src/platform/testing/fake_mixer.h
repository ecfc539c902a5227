// A mixer in a test's hands: lines, volumes and mutes that the test sets, as another program or
// the desktop would, with the same signals the sound server's mixer gives.
#pragma once

#include "platform/mixer.h"

#include <QHash>

class FakeMixer : public Mixer
{
public:
    explicit FakeMixer(QString deviceName = QStringLiteral("Fake sound server"));

    int deviceCount() const override { return m_connected ? 1 : 0; }
    QString deviceName(int device) const override;
    bool connected() const override { return m_connected; }
    int destinationCount() const override { return m_connected ? 2 : 0; }
    std::optional<MixerLine> destinationLine(int destination) const override;
    QList<MixerLine> sourceLines(int destination) const override;
    std::optional<MixerLine> lineOfComponent(MixerComponent component) const override;
    bool readVolume(uint32_t line, std::vector<uint32_t> &channels) const override;
    bool writeVolume(uint32_t line, const std::vector<uint32_t> &channels) override;
    std::optional<bool> readMute(uint32_t line) const override;
    bool writeMute(uint32_t line, bool muted) override;

    // The test's side. A destination line is added with source -1; sources in order of adding.
    uint32_t addLine(MixerLine line, std::vector<uint32_t> volume = { 49151, 49151 }, bool muted = false);
    void removeLine(uint32_t line);
    // Changes made "elsewhere": the signals follow as the server's would.
    void setVolumeFromOutside(uint32_t line, std::vector<uint32_t> volume);
    void setMuteFromOutside(uint32_t line, bool muted);
    void setConnected(bool connected);
    // What our side wrote, in order.
    int writes() const { return m_writes; }

private:
    struct State
    {
        MixerLine line;
        std::vector<uint32_t> volume;
        bool muted = false;
    };
    QString m_deviceName;
    bool m_connected = true;
    QList<uint32_t> m_order;
    QHash<uint32_t, State> m_lines;
    uint32_t m_nextId = 1;
    int m_writes = 0;
};
