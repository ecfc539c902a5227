// The capture chain.
#include "vis/audio_capture.h"

#include <QMetaObject>
#include <algorithm>
#include <cstring>

TAudioCapture::TAudioCapture(WaveInput &input, TEqualizer &equalizer, QObject *parent)
    : QObject(parent)
    , m_input(input)
    , m_equalizer(equalizer)
{ }

TAudioCapture::~TAudioCapture()
{
    CloseWaveIn();
}

bool TAudioCapture::OpenWaveIn(int sampleRate, int bits, int channels, const QString &source)
{
    CloseWaveIn();
    const std::optional<TBlockSizes> sizes = BlockSizesForRate(sampleRate);
    if (!sizes || (bits != 8 && bits != 16) || (channels != 1 && channels != 2))
        return false;
    m_sizes = *sizes;
    m_format = { channels, bits, sizes->blockFrames, sizes->overlapFrames };
    m_blockBytes = size_t(sizes->blockFrames) * size_t(channels * bits / 8);
    m_havePrevious = false;
    BlockWanted = true;
    // Blocks of this opening carry its number; what a notice from an earlier one says is stale.
    ++m_generation;
    m_active = m_input.open({ sampleRate, channels, bits }, m_blockBytes, source,
        [this](const uint8_t *block, size_t bytes) { takeBlock(block, bytes); });
    return m_active;
}

void TAudioCapture::CloseWaveIn()
{
    // The capture ends before anything it uses is touched: no block is processed after this.
    m_input.close();
    if (m_active)
        ++m_generation;
    m_active = false;
}

void TAudioCapture::takeBlock(const uint8_t *block, size_t bytes)
{
    const size_t size = std::min(m_blockBytes, kMaxBlockBytes);
    std::memcpy(m_currentBlock.data(), block, std::min(bytes, size));
    if (bytes < size)
        std::memset(m_currentBlock.data() + bytes, m_format.bits == 8 ? 128 : 0, size - bytes);
    if (m_havePrevious) {
        m_equalizer.ProcessEqualizer(m_previousBlock.data(), m_currentBlock.data(), m_format, EqEnabled.load());
        bool wanted = true;
        if (BlockWanted.compare_exchange_strong(wanted, false)) {
            std::memcpy(m_visBlock.data(), m_previousBlock.data(), size);
            const uint64_t generation = m_generation.load();
            QMetaObject::invokeMethod(
                this, [this, generation] { deliver(generation); }, Qt::QueuedConnection);
        }
    }
    std::memcpy(m_previousBlock.data(), m_currentBlock.data(), size);
    m_havePrevious = true;
}

void TAudioCapture::deliver(uint64_t generation)
{
    if (generation != m_generation.load())
        return; // from before a restart or a close: its block is not this opening's
    Q_EMIT blockReady();
}
