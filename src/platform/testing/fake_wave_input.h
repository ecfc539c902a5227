// A capture in a test's hands: the test hands it blocks, which reach the handler on the calling
// thread, as the capture thread would hand them on.
#pragma once

#include "platform/wave_input.h"

#include <vector>

class FakeWaveInput : public WaveInput
{
public:
    bool open(const WaveFormat &format, size_t blockBytes, const QString &source, BlockHandler handler,
        LossHandler lost) override;
    void close() override;
    bool active() const override { return m_active; }
    QString sourceName() const override { return m_source; }
    bool setPriority(int level) override;

    // The test's side.
    void feed(const std::vector<uint8_t> &block);
    // The capture stops by itself, as when the server goes away.
    void lose();
    bool refuseOpen = false;
    QString refuseSource; // a source that cannot be opened
    bool refusePriority = false;
    WaveFormat format;
    size_t blockBytes = 0;
    QString wantedSource;
    int opens = 0;
    int priority = 0;

private:
    bool m_active = false;
    QString m_source;
    BlockHandler m_handler;
    LossHandler m_lost;
};
