// The test capture.
#include "platform/testing/fake_wave_input.h"

bool FakeWaveInput::open(const WaveFormat &wanted, size_t bytes, const QString &source, BlockHandler handler)
{
    ++opens;
    if (refuseOpen)
        return false;
    format = wanted;
    blockBytes = bytes;
    m_source = source.isEmpty() ? QStringLiteral("default.monitor") : source;
    m_handler = std::move(handler);
    m_active = true;
    return true;
}

void FakeWaveInput::close()
{
    m_active = false;
    m_handler = {};
}

void FakeWaveInput::feed(const std::vector<uint8_t> &block)
{
    if (m_active && m_handler)
        m_handler(block.data(), block.size());
}
