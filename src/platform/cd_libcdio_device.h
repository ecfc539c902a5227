// The CD device over libcdio: a real drive (/dev/sr*) or a disc image (CUE/BIN, cdrdao TOC,
// NRG) picked by drive letter. Playback is digital: a reader thread reads audio sectors from the
// current position and feeds the audio output until the end of the disc; the position is what
// the output has made audible. The table of contents is read once per medium; polling the mode,
// the medium and the position costs a status request of the drive at most.
#pragma once

#include "platform/audio_output.h"
#include "platform/cd_device.h"
#include "platform/cd_drives.h"
#include "platform/cd_reader_thread.h"
#include "platform/cd_run_chain.h"
#include "platform/cd_toc.h"
#include "platform/clock.h"
#include "platform/file_stamp.h"

#include <QHash>
#include <chrono>
#include <functional>
#include <memory>

// libcdio's own name for its handle, declared here so that includers need no libcdio header.
typedef struct _CdIo CdIo_t; // NOLINT(bugprone-reserved-identifier)

class LibcdioCdDevice : public CdDevice
{
public:
    // Faults of the reader thread go to `faults` (none: they only end the run).
    LibcdioCdDevice(std::function<CdDriveTable()> drives, std::shared_ptr<Clock> clock,
        std::unique_ptr<AudioOutput> output, ThreadFaultSink *faults = nullptr);
    ~LibcdioCdDevice() override;
    LibcdioCdDevice(const LibcdioCdDevice &) = delete;
    LibcdioCdDevice &operator=(const LibcdioCdDevice &) = delete;

    void configure(const QString &element) override;
    QString element() const override { return m_element; }
    bool open() override;
    void close() override;
    bool isOpen() const override { return m_open; }

    CdMode mode() override;
    void setTimeFormat(CdTimeFormat format) override { m_format = format; }
    CdTimeFormat timeFormat() const override { return m_format; }
    bool trackCount(int &count) override;
    bool trackPosition(int track, uint32_t &position) override;
    bool trackLength(int track, uint32_t &length) override;
    bool position(uint32_t &position) override;
    std::optional<bool> mediaPresent() override;
    std::optional<bool> trackIsAudio(int track) override;
    bool mediaIdentity(QString &identity) override;

    bool seek(uint32_t target) override;
    bool rewind() override;
    bool play() override;
    bool playFrom(uint32_t start) override;
    bool pause() override;
    bool stop() override;
    bool seekAndWait(uint32_t target) override { return seek(target); }
    bool setDoorOpen(bool open) override;
    bool setChannelEnabled(CdChannel channel, bool enabled) override;
    CdHeardStretch heardStretch() override;
    bool setPlayAhead(const CdPlayAhead &ahead) override;

    int lastError() const override { return m_lastError; }
    QString errorText(int error) const override;
    QString takeNotice() override;

    // Sectors that could not be read in the current or last run, played as silence.
    uint64_t unreadableSectors() const { return m_reader.unreadableSectors(); }

private:
    bool fail(int error, const QString &detail = {});
    bool succeed();
    bool requireMedium();
    void refreshMedium();
    void refreshImage();
    void refreshDrive();
    bool loadMedium(QString &problem);
    void dropMedium();
    bool targetToSector(uint32_t target, int32_t &lba);
    int32_t currentSector();
    void checkPlayback();
    void startPlayback();
    void startRun(CdRunChain chain);
    void restartAtHeard();
    void endPlayback(int32_t at);
    int64_t heardSectors();
    void closeStatusHandle();
    bool openStatusHandle(QString &problem);

    std::function<CdDriveTable()> m_drives;
    std::shared_ptr<Clock> m_clock;
    std::unique_ptr<AudioOutput> m_output;

    QString m_element = QStringLiteral(" :");
    CdDrive m_drive;
    bool m_open = false;
    CdTimeFormat m_format = CdTimeFormat::TMSF;
    int m_lastError = cdeNone;
    QHash<int, QString> m_errorDetail;
    QString m_notice;

    // The medium.
    CdIo_t *m_cdio = nullptr;
    std::optional<CdToc> m_toc;
    bool m_doorOpen = false; // images: the medium is taken out
    bool m_notReady = false; // drives: a disc is there but not readable yet
    int m_statusFd = -1;
    std::chrono::steady_clock::time_point m_nextStatus;
    std::chrono::steady_clock::time_point m_nextTocAttempt;
    FileStamp m_imageStamp; // the image file when last loaded or tried
    QString m_mediumProblem;

    // Playback.
    int32_t m_position = 0; // sector the device stands at while not playing
    bool m_playing = false;
    CdReaderThread::Run m_run; // the chain the reader reads, shared with it
    uint64_t m_lastSerial = 0;
    CdHeardStretch m_finished; // the stretch a run ended at by itself, until the next command
    std::chrono::steady_clock::time_point m_nextSoundRestart; // see checkPlayback()
    CdReaderThread m_reader; // after the parts it uses, so that it ends before them
};
