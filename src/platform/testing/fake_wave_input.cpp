// The test capture.
#include "platform/testing/fake_wave_input.h"

bool FakeWaveInput::open(
    const WaveFormat &wanted, size_t bytes, const QString &source, BlockHandler handler, LossHandler lost)
{
    // Counted and recorded before the refusals, so a test also sees the attempts that failed.
    ++opens;
    wantedSource = source;
    // An empty refuseSource refuses nothing, so the default source can be refused only through
    // refuseOpen.
    if (refuseOpen || (!refuseSource.isEmpty() && source == refuseSource))
        return false;
    format = wanted;
    blockBytes = bytes;
    m_source = source.isEmpty() ? QStringLiteral("default.monitor") : source;
    m_handler = std::move(handler);
    m_lost = std::move(lost);
    m_active = true;
    priority = 0; // every opening has a new thread
    return true;
}

// A deliberate close drops both callbacks without calling the loss handler.
void FakeWaveInput::close()
{
    m_active = false;
    m_handler = {};
    m_lost = {};
}

bool FakeWaveInput::setPriority(int level)
{
    if (!m_active || refusePriority)
        return false;
    priority = level;
    return true;
}

void FakeWaveInput::feed(const std::vector<uint8_t> &block)
{
    if (m_active && m_handler)
        m_handler(block.data(), block.size());
}

void FakeWaveInput::lose()
{
    if (!m_active)
        return;
    m_active = false;
    m_handler = {};
    // The handler is moved out before the call, so it may open the capture again without its new
    // callbacks being cleared afterwards.
    if (LossHandler lost = std::move(m_lost))
        lost();
}
