// The capture chain.
#include "vis/audio_capture.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <algorithm>
#include <cstring>

namespace {

// Passes captured sound through the equaliser to the live output and to the analysing window, one
// block behind the input. Blocks are processed on the capture thread, while opening, closing,
// retries and signals belong to the object's own thread, reached by queued calls. A generation
// number that changes with each opening, close or loss lets those calls recognise that they are
// stale. The live buffers are shared between the threads under a lock. A lost capture is closed
// and then reopened by a single-shot timer with growing delays.
QString lostText()
{
    return QCoreApplication::translate("TAudioCapture",
        "The sound capture stopped: the sound server or the input cannot be reached. It will be tried again.");
}

QString backText()
{
    return QCoreApplication::translate("TAudioCapture", "The sound capture works again.");
}

QString stoppedText()
{
    return QCoreApplication::translate("TAudioCapture",
        "The sound capture stays off: the sound server or the input cannot be reached. Close and "
        "open the visualisation to try again.");
}

QString fallbackText(const QString &source)
{
    return QCoreApplication::translate(
        "TAudioCapture", "The input \"%1\" cannot be captured; the visualisation shows what is playing instead.")
        .arg(source);
}

int nativePriorityLevel(int priority)
{
    // Maps 3, 4 and 5 to 0, 1 and 2.
    return std::clamp(priority, TAudioCapture::kPriorityNormal, TAudioCapture::kPriorityHighest)
        - TAudioCapture::kPriorityNormal;
}

} // namespace

TAudioCapture::TAudioCapture(WaveInput &input, WaveOutput &output, TEqualizer &equalizer, QObject *parent)
    : QObject(parent)
    , m_input(input)
    , m_output(output)
    , m_equalizer(equalizer)
{
    m_retryTimer.setSingleShot(true);
    connect(&m_retryTimer, &QTimer::timeout, this, &TAudioCapture::retryOpen);
}

TAudioCapture::~TAudioCapture()
{
    // The output goes first because the capture thread still feeds it; closing the input then ends
    // the callbacks that use this object's buffers.
    CloseWaveOut();
    CloseWaveIn();
}

bool TAudioCapture::OpenWaveIn(int sampleRate, int bits, int channels, const QString &source)
{
    CloseWaveIn();
    m_retryTimer.stop();
    // A requested opening gets the full series of retries again, whatever an earlier loss used up.
    m_retriesDone = 0;
    const std::optional<TBlockSizes> sizes = BlockSizesForRate(sampleRate);
    if (!sizes || (bits != 8 && bits != 16) || (channels != 1 && channels != 2))
        return false;
    m_sizes = *sizes;
    m_format = { channels, bits, sizes->blockFrames, sizes->overlapFrames };
    m_waveFormat = { sampleRate, channels, bits };
    m_source = source;
    // 1792 frames of 16-bit stereo give 1792 * 4 = 7168 bytes, exactly kMaxBlockBytes.
    m_blockBytes = size_t(sizes->blockFrames) * size_t(channels * bits / 8);
    return openInput();
}

bool TAudioCapture::RestartCapture(const TCaptureSettings &settings, const QString &source,
    const std::array<int32_t, TEqualizer::kBands> &equalizerLevels)
{
    // Read before the closing below clears it.
    const bool wasLive = WaveOutActive();
    CloseWaveOut();
    CloseWaveIn();
    // The capture is closed at this point, so this only stores the value; openInput applies it to
    // the new thread.
    SetCapturePriority(settings.priority);
    bool opened = OpenWaveIn(settings.sampleRate, settings.bits, settings.channels, source);
    if (!opened && !source.isEmpty()) {
        opened = OpenWaveIn(settings.sampleRate, settings.bits, settings.channels);
        if (opened)
            Q_EMIT captureNotice(fallbackText(source));
    }
    if (opened) {
        // Needs the block sizes that OpenWaveIn has just stored, so it cannot move above the
        // opening.
        m_equalizer.UpdateEqGains(equalizerLevels, settings.sampleRate, BlockFrames(), OverlapFrames());
        if (wasLive)
            OpenWaveOut(settings.sampleRate, settings.bits, settings.channels);
    }
    BlockWanted = true;
    return opened;
}

bool TAudioCapture::openInput()
{
    // Reset before the input opens, since the capture thread reads it from its first block on.
    // That block is only stored, so sound from an earlier opening never meets the new one.
    m_havePrevious = false;
    BlockWanted = true;
    // Blocks of this opening carry its number; what a notice from an earlier one says is stale.
    const uint64_t generation = ++m_generation;
    m_active = m_input.open(
        m_waveFormat, m_blockBytes, m_source, [this](const uint8_t *block, size_t bytes) { takeBlock(block, bytes); },
        [this, generation] {
            QMetaObject::invokeMethod(
                this, [this, generation] { inputLost(generation); }, Qt::QueuedConnection);
        });
    // Each opening runs on a new thread, which starts at the normal priority.
    if (m_active && m_priority != kPriorityNormal)
        m_input.setPriority(nativePriorityLevel(m_priority));
    return m_active;
}

void TAudioCapture::CloseWaveIn()
{
    m_retryTimer.stop();
    // The capture ends before anything it uses is touched: no block is processed after this.
    m_input.close();
    // Makes notices already queued by this opening stale, so that neither a block nor a loss is
    // reported after the close.
    if (m_active)
        ++m_generation;
    m_active = false;
}

bool TAudioCapture::OpenWaveOut(int sampleRate, int bits, int channels)
{
    CloseWaveOut();
    if (!m_active || m_blockBytes == 0)
        return false;
    // Blocks of 3584 bytes make buffers of 17920 bytes and a store of 53760.
    const size_t bufferBytes = m_blockBytes * kLiveBlocksPerBuffer;
    const std::lock_guard lock(m_liveLock);
    m_liveFill = 0;
    m_liveIndex = 1;
    if (!m_output.open({ sampleRate, channels, bits }, bufferBytes * kLiveBuffers, m_input.sourceName(),
            [this] { QMetaObject::invokeMethod(this, &TAudioCapture::outputLost, Qt::QueuedConnection); }))
        return false;
    m_liveBuffers.assign(bufferBytes * kLiveBuffers, 0);
    // Set last, once the buffers exist, because the capture thread tests this flag before it plays
    // a block.
    m_liveActive = true;
    return true;
}

bool TAudioCapture::CloseWaveOut()
{
    // Waits for a block that is being copied in, so the buffers are not freed under it. The result
    // is also false when the output was not on.
    const std::lock_guard lock(m_liveLock);
    if (!m_liveActive.load())
        return false;
    if (!m_output.close())
        return false; // the buffers stay, and so does the output
    m_liveActive = false;
    m_liveBuffers = {};
    return true;
}

bool TAudioCapture::SetCapturePriority(int priority)
{
    // An out-of-range value falls back to normal and is not clamped: 7 becomes 3, not 5. With no
    // capture open the value is kept but the result is false.
    m_priority = priority >= kPriorityNormal && priority <= kPriorityHighest ? priority : kPriorityNormal;
    return m_active && m_input.setPriority(nativePriorityLevel(m_priority));
}

void TAudioCapture::takeBlock(const uint8_t *block, size_t bytes)
{
    const size_t size = std::min(m_blockBytes, kMaxBlockBytes);
    std::memcpy(m_currentBlock.data(), block, std::min(bytes, size));
    // A short block is filled up with silence, which is 128 in unsigned 8-bit samples and 0 in
    // 16-bit ones.
    if (bytes < size)
        std::memset(m_currentBlock.data() + bytes, m_format.bits == 8 ? 128 : 0, size - bytes);
    if (m_havePrevious) {
        // When block 2 arrives, block 1 is equalised with block 2 as its look-ahead, then played
        // and offered to the window.
        m_equalizer.ProcessEqualizer(m_previousBlock.data(), m_currentBlock.data(), m_format, EqEnabled.load());
        if (m_liveActive.load())
            playLive();
        bool wanted = true;
        // Testing and clearing in one step claims the window's request once. While it is unset,
        // blocks are still equalised and played, but m_visBlock stays untouched for the reader.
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

void TAudioCapture::playLive()
{
    const std::lock_guard lock(m_liveLock);
    // Checked again under the lock, because the output may have closed since takeBlock tested the
    // flag.
    if (!m_liveActive.load() || m_liveBuffers.empty())
        return;
    const size_t bufferBytes = m_blockBytes * kLiveBlocksPerBuffer;
    uint8_t *buffer = m_liveBuffers.data() + size_t(m_liveIndex - 1) * bufferBytes;
    // With 3584-byte blocks, buffer 2 and fill 3 give the offset 17920 + 10752 = 28672.
    std::memcpy(buffer + size_t(m_liveFill) * m_blockBytes, m_previousBlock.data(), m_blockBytes);
    if (++m_liveFill == kLiveBlocksPerBuffer) {
        m_output.write(buffer, bufferBytes);
        m_liveFill = 0;
        // Runs 1, 2, 3 and back to 1.
        m_liveIndex = m_liveIndex % kLiveBuffers + 1;
    }
}

void TAudioCapture::deliver(uint64_t generation)
{
    if (generation != m_generation.load())
        return; // from before a restart or a close: its block is not this opening's
    Q_EMIT blockReady();
}

void TAudioCapture::inputLost(uint64_t generation)
{
    // A loss notice may still be queued when the capture is closed or reopened; acting on it would
    // shut down the newer opening.
    if (generation != m_generation.load() || !m_active)
        return;
    // The input's thread has ended its capture; closing it here frees what it left.
    CloseWaveOut();
    m_input.close();
    // Blocks queued before the loss are dropped by deliver from here on.
    ++m_generation;
    m_active = false;
    Q_EMIT captureStateChanged(false);
    if (m_retriesDone == 0)
        Q_EMIT captureNotice(lostText());
    if (m_retriesDone < m_retryDelays.size())
        m_retryTimer.start(m_retryDelays[m_retriesDone]);
}

void TAudioCapture::retryOpen()
{
    // Counted before the attempt, so that a failure picks the next delay. With 1000, 3000 and
    // 10000 the tries follow waits of 1, 3 and 10 seconds, and the third failure ends them.
    ++m_retriesDone;
    if (openInput()) {
        // A later loss starts again with the first delay and its own notice.
        m_retriesDone = 0;
        Q_EMIT captureStateChanged(true);
        Q_EMIT captureNotice(backText());
        return;
    }
    if (m_retriesDone < m_retryDelays.size())
        m_retryTimer.start(m_retryDelays[m_retriesDone]);
    else
        Q_EMIT captureNotice(stoppedText());
}

void TAudioCapture::outputLost()
{
    const std::lock_guard lock(m_liveLock);
    // An output that is active again has been reopened since this notice was queued, so the notice
    // is ignored.
    if (!m_liveActive.load() || m_output.active())
        return;
    m_output.close();
    m_liveActive = false;
    m_liveBuffers = {};
    Q_EMIT liveOutputStopped();
}
