// The reader thread of the CD device: it reads the audio sectors of a run from the medium, a batch
// at a time, and queues them on the audio output until the run's chain is read, the device stops
// it, or the drive stops answering. Sectors that cannot be read play as silence and are counted;
// a muted channel is silenced before its sound is queued. An exception in the reader ends the run
// (state Faulted) and goes to the fault sink.
#pragma once

#include "platform/audio_output.h"
#include "platform/cd_device.h"
#include "platform/cd_run_chain.h"
#include "platform/clock.h"
#include "platform/thread_faults.h"

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <thread>
#include <vector>

// libcdio's own name for its handle, declared here so that includers need no libcdio header.
typedef struct _CdIo CdIo_t; // NOLINT(bugprone-reserved-identifier)

class CdReaderThread
{
public:
    enum class State { Running, Done, Failed, Faulted };

    // What the device and its reader share. The chain is changed by the device's thread only,
    // under `mutex` since the reader reads it; `reserved` (sectors of the chain the reader has
    // taken) is the reader's while it runs.
    struct Run
    {
        CdRunChain chain;
        int64_t reserved = 0;
        bool ending = false; // the reader has read the whole chain and ends the run
        std::mutex mutex;
        std::condition_variable changed;
    };

    // Sectors read from the medium at a time (the reader looks at its cancel flag in between).
    static constexpr int kChunkSectors = 25;
    // Sectors queued on the output at most at a time: the reader fills the room the output
    // offers with one write, so that it wakes once per request of the sound server.
    static constexpr int kBatchSectors = 4 * 75;

    CdReaderThread(Run &run, AudioOutput &output, Clock &clock, ThreadFaultSink *faults = nullptr);
    ~CdReaderThread();
    CdReaderThread(const CdReaderThread &) = delete;
    CdReaderThread &operator=(const CdReaderThread &) = delete;

    // Allocates the sample buffer, so that starting a run allocates nothing.
    void allocateBuffer();
    // Reads the run's chain from `cdio`, from where `reserved` stands, on a thread of its own.
    void start(CdIo_t *cdio);
    // Makes the thread end and waits for it; nothing when none runs.
    void stop();

    State state() const { return m_state.load(); }
    // Sectors that could not be read in the current or last run.
    uint64_t unreadableSectors() const { return m_unreadable.load(); }
    bool isMuted(CdChannel channel) const;
    void setMuted(CdChannel channel, bool muted);

private:
    void readerMain();
    void readRun();
    bool readSectors(int32_t lba, int count, int16_t *samples);
    void muteChannels(int16_t *samples, long frames) const;
    bool queueSamples(const int16_t *samples, long frames);

    Run &m_run;
    AudioOutput &m_output;
    Clock &m_clock;
    ThreadFaultSink *m_faults;
    CdIo_t *m_cdio = nullptr;
    std::thread m_thread;
    std::atomic<bool> m_cancel { false };
    std::atomic<State> m_state { State::Done };
    std::atomic<uint64_t> m_unreadable { 0 };
    std::atomic<bool> m_leftMuted { false };
    std::atomic<bool> m_rightMuted { false };
    std::vector<int16_t> m_buffer;
};
