// The test live output.
#include "platform/testing/fake_wave_output.h"

bool FakeWaveOutput::open(const WaveFormat &wanted, size_t queue, const QString &captured, LossHandler lost)
{
    // Recorded even when the opening is then refused.
    capturedSource = captured;
    if (refuseOpen)
        return false;
    format = wanted;
    queueBytes = queue;
    m_lost = std::move(lost);
    m_active = true;
    return true;
}

bool FakeWaveOutput::close()
{
    // A refused close changes nothing: the output stays active and keeps its loss handler.
    if (refuseClose)
        return false;
    m_active = false;
    m_lost = {};
    return true;
}

void FakeWaveOutput::write(const uint8_t *data, size_t bytes)
{
    if (m_active)
        writes.emplace_back(data, data + bytes);
}

void FakeWaveOutput::lose()
{
    if (!m_active)
        return;
    // The output is already inactive and its handler moved out when the call is made, so the
    // handler may open it again.
    m_active = false;
    if (LossHandler lost = std::move(m_lost))
        lost();
}
