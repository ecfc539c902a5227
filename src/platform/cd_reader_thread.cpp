// The CD device's reader thread.
#include "platform/cd_reader_thread.h"

#include "platform/cdio_log.h"

#include <algorithm>
#include <cdio/cdio.h>
#include <cstring>

namespace {

// Unreadable sectors in a row after which the drive counts as gone (2 seconds of sound).
constexpr int kGiveUpSectors = 2 * kFramesPerSecond;

} // namespace

CdReaderThread::CdReaderThread(Run &run, AudioOutput &output, Clock &clock, ThreadFaultSink *faults)
    : m_run(run)
    , m_output(output)
    , m_clock(clock)
    , m_faults(faults)
{ }

CdReaderThread::~CdReaderThread()
{
    stop();
}

void CdReaderThread::allocateBuffer()
{
    m_buffer.assign(size_t(kBatchSectors) * kSamplesPerSector, 0);
}

void CdReaderThread::start(CdIo_t *cdio)
{
    m_cdio = cdio;
    m_cancel = false;
    m_state = State::Running;
    m_unreadable = 0;
    m_thread = std::thread(&CdReaderThread::readerMain, this);
}

void CdReaderThread::stop()
{
    if (!m_thread.joinable())
        return;
    m_cancel = true;
    m_output.interrupt();
    m_clock.wakeWaiters();
    {
        std::lock_guard lock(m_run.mutex);
        m_run.changed.notify_all();
    }
    m_thread.join();
    m_cancel = false;
}

bool CdReaderThread::isMuted(CdChannel channel) const
{
    return (channel == CdChannel::Left ? m_leftMuted : m_rightMuted).load();
}

void CdReaderThread::setMuted(CdChannel channel, bool muted)
{
    (channel == CdChannel::Left ? m_leftMuted : m_rightMuted) = muted;
}

bool CdReaderThread::readSectors(int32_t lba, int count, int16_t *samples)
{
    for (int attempt = 0; attempt < 2; ++attempt) {
        if (cdio_read_audio_sectors(m_cdio, samples, lba, uint32_t(count)) == DRIVER_OP_SUCCESS)
            return true;
        if (m_cancel.load())
            return false;
    }
    // Sector by sector: the good ones play, the bad ones become silence and are counted.
    int failed = 0;
    int failedInRow = 0;
    for (int i = 0; i < count; ++i) {
        int16_t *sector = samples + size_t(i) * kSamplesPerSector;
        bool ok = false;
        // After three bad sectors in a row the rest of the step is not tried: a dying drive
        // would take long for each.
        for (int attempt = 0; attempt < 2 && !ok && failedInRow < 3 && !m_cancel.load(); ++attempt)
            ok = cdio_read_audio_sectors(m_cdio, sector, lba + i, 1) == DRIVER_OP_SUCCESS;
        if (!ok) {
            std::memset(sector, 0, kSamplesPerSector * sizeof(int16_t));
            ++failed;
            ++failedInRow;
        } else {
            failedInRow = 0;
        }
    }
    m_unreadable += uint64_t(failed);
    return failed < count;
}

void CdReaderThread::muteChannels(int16_t *samples, long frames) const
{
    const bool muteLeft = m_leftMuted.load();
    const bool muteRight = m_rightMuted.load();
    if (!muteLeft && !muteRight)
        return;
    for (long i = 0; i < frames; ++i) {
        if (muteLeft)
            samples[2 * i] = 0;
        if (muteRight)
            samples[2 * i + 1] = 0;
    }
}

bool CdReaderThread::queueSamples(const int16_t *samples, long frames)
{
    for (long done = 0; done < frames;) {
        if (m_cancel.load())
            return false;
        done += std::max(0L, m_output.write(samples + 2 * done, frames - done, m_cancel));
    }
    return true;
}

void CdReaderThread::readerMain()
{
    if (!runGuarded(m_faults, QStringLiteral("CD reader"), "CdReaderThread", this, [this] { readRun(); }))
        m_state = State::Faulted;
}

void CdReaderThread::readRun()
{
    CdioLogCapture quiet; // read errors are counted, not printed
    int16_t *const samples = m_buffer.data();
    int badInRow = 0;
    int64_t queuedSectors = 0;
    while (!m_cancel.load()) {
        {
            std::unique_lock lock(m_run.mutex);
            if (m_run.reserved >= m_run.chain.totalSectors()) {
                if (!m_run.chain.awaitsDecision()) {
                    m_run.ending = true;
                    break;
                }
                // The player has not yet said what follows: nothing is played that it did not
                // choose. Bounded, so that the cancel flag is looked at now and then.
                m_run.changed.wait_for(lock, std::chrono::seconds(1), [&] {
                    return m_cancel.load() || m_run.reserved < m_run.chain.totalSectors()
                        || !m_run.chain.awaitsDecision();
                });
                continue;
            }
        }
        // Whole sectors only: a remainder of a sector waits for the next request.
        const long room = m_output.waitForRoom(kFramesPerSector, m_cancel);
        if (m_cancel.load())
            return;
        if (room < kFramesPerSector)
            continue;
        // The queue grows by doubling after a start, so that a slow drive has the first sound
        // out quickly and never lets the queue run dry while it reads a large batch.
        const int64_t limit = std::clamp<int64_t>(queuedSectors, kChunkSectors, kBatchSectors);
        const int wanted = int(std::min<int64_t>(room / kFramesPerSector, limit));
        QList<CdRunChain::Piece> pieces;
        {
            std::lock_guard lock(m_run.mutex);
            pieces = m_run.chain.piecesFrom(m_run.reserved, wanted);
            for (const CdRunChain::Piece &piece : pieces)
                m_run.reserved += piece.count;
        }
        int filled = 0;
        for (const CdRunChain::Piece &piece : pieces) {
            for (int done = 0; done < piece.count;) {
                const int count = std::min(kChunkSectors, piece.count - done);
                if (readSectors(piece.sector + done, count, samples + size_t(filled) * kSamplesPerSector)) {
                    badInRow = 0;
                } else {
                    badInRow += count;
                    if (badInRow >= kGiveUpSectors) {
                        m_state = State::Failed;
                        return;
                    }
                }
                filled += count;
                done += count;
                if (m_cancel.load())
                    return;
            }
        }
        const long frames = long(filled) * kFramesPerSector;
        muteChannels(samples, frames);
        if (!queueSamples(samples, frames))
            return;
        queuedSectors += filled;
    }
    if (m_cancel.load())
        return;
    m_output.endOfData();
    m_state = State::Done;
}
