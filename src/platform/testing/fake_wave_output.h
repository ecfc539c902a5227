// A live output in a test's hands: it keeps what it is given.
#pragma once

#include "platform/wave_output.h"

#include <vector>

class FakeWaveOutput : public WaveOutput
{
public:
    bool open(const WaveFormat &format, size_t queueBytes, const QString &capturedSource, LossHandler lost) override;
    bool close() override;
    bool active() const override { return m_active; }
    void write(const uint8_t *data, size_t bytes) override;

    // The test's side.
    void lose(); // the output stops by itself
    bool refuseOpen = false;
    bool refuseClose = false;
    WaveFormat format;
    size_t queueBytes = 0;
    QString capturedSource;
    std::vector<std::vector<uint8_t>> writes;

private:
    bool m_active = false;
    LossHandler m_lost;
};
