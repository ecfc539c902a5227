// The libcdio CD device: medium handling, positions, and the runs of its reader thread.
#include "platform/cd_libcdio_device.h"

#include "platform/cd_toc_paths.h"
#include "platform/cdio_log.h"

#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <cdio/cdio.h>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <linux/cdrom.h>
#include <mutex>
#include <sys/ioctl.h>
#include <unistd.h>

namespace {

using SteadyClock = std::chrono::steady_clock;

// Drive status is asked at most this often; the TOC of an unreadable disc at most every 2 s.
constexpr auto kStatusInterval = std::chrono::milliseconds(200);
constexpr auto kTocRetryInterval = std::chrono::seconds(2);
// A silent run starts again with sound, once the sound server is back, at most this often.
constexpr auto kSoundRestartInterval = std::chrono::seconds(5);

// The image file now, from a plain stat() since it runs at every poll; a file that cannot be
// looked at counts as gone.
FileStamp imageStamp(const QString &path)
{
    return currentFileStamp(path).value_or(FileStamp());
}

// The plain wording of an error number; errorText() prefers the detail that fail() stored for it.
QString defaultErrorText(int error)
{
    switch (error) {
    case cdeNone:
        return QStringLiteral("The command was carried out.");
    case cdeNoDrive:
        return QStringLiteral("No CD drive was found.");
    case cdeCannotOpen:
        return QStringLiteral("The CD drive cannot be opened.");
    case cdeNotOpen:
        return QStringLiteral("The CD device is not open.");
    case cdeNoMedia:
        return QStringLiteral("There is no disc in the drive.");
    case cdeBadImage:
        return QStringLiteral("The disc image cannot be read.");
    case cdeBadTrack:
        return QStringLiteral("The disc has no such track.");
    case cdeBadPosition:
        return QStringLiteral("The position is outside the disc.");
    case cdeNoAudio:
        return QStringLiteral("There is no audio track to play from this position.");
    case cdeReadFailed:
        return QStringLiteral("The table of contents of the disc cannot be read.");
    case cdeDoorFailed:
        return QStringLiteral("The drive door cannot be moved.");
    case cdeNoAudioOutput:
        return QStringLiteral("There is no audio output: the disc plays without sound.");
    case cdeDriveLost:
        return QStringLiteral("The drive stopped answering; playback has ended.");
    case cdeNotReady:
        return QStringLiteral("The disc is not ready yet.");
    default:
        return QStringLiteral("Unknown CD device error %1.").arg(error);
    }
}

} // namespace

// The reader is bound to the dereferenced output and clock, so neither pointer may be null.
LibcdioCdDevice::LibcdioCdDevice(std::function<CdDriveTable()> drives, std::shared_ptr<Clock> clock,
    std::unique_ptr<AudioOutput> output, ThreadFaultSink *faults)
    : m_drives(std::move(drives))
    , m_clock(std::move(clock))
    , m_output(std::move(output))
    , m_reader(m_run, *m_output, *m_clock, faults)
{
    installCdioLogHandler();
}

LibcdioCdDevice::~LibcdioCdDevice()
{
    LibcdioCdDevice::close(); // named: a destructor reaches no override
}

// Returns false so that a command can end with it. The detail replaces the plain wording for this
// number until the number fails again; an empty one removes what an earlier failure left.
bool LibcdioCdDevice::fail(int error, const QString &detail)
{
    m_lastError = error;
    if (detail.isEmpty())
        m_errorDetail.remove(error);
    else
        m_errorDetail.insert(error, detail);
    return false;
}

// Clears the number but keeps the stored details, so errorText() can still word an earlier error.
bool LibcdioCdDevice::succeed()
{
    m_lastError = cdeNone;
    return true;
}

QString LibcdioCdDevice::errorText(int error) const
{
    return m_errorDetail.value(error, defaultErrorText(error));
}

// The device's own message goes first; one waiting at the output is left there for the next call.
QString LibcdioCdDevice::takeNotice()
{
    if (!m_notice.isEmpty())
        return std::exchange(m_notice, QString());
    return m_output->takeNotice();
}

// Takes effect at the next open(); a drive already open stays as it is.
void LibcdioCdDevice::configure(const QString &element)
{
    m_element = element;
}

// Closes the earlier drive first, even if the new one then turns out not to exist. An image must
// load its table of contents here, or open() fails. A real drive needs no more than its status
// handle: the disc is read later by refreshMedium(), so an empty drive opens too.
bool LibcdioCdDevice::open()
{
    close();
    // Only the first character counts: "d:" gives 'D'. A blank or empty element finds no drive and
    // gets the plain error wording.
    const char letter = m_element.isEmpty() ? ' ' : m_element.at(0).toUpper().toLatin1();
    const CdDriveTable table = m_drives();
    const CdDrive *drive = table.find(letter);
    if (!drive) {
        return fail(cdeNoDrive,
            letter == ' ' ? QString() : QStringLiteral("There is no CD drive %1:.").arg(QChar::fromLatin1(letter)));
    }
    // Copied, because the pointer leads into the table, which lives only as long as this call.
    m_drive = *drive;
    m_reader.allocateBuffer();
    m_doorOpen = false;
    m_notReady = false;
    m_mediumProblem.clear();
    // Zero time points let the first poll ask the drive and read the disc without delay.
    m_nextStatus = {};
    m_nextTocAttempt = {};
    if (m_drive.isImage) {
        QString problem;
        // Taken before the file is read, so that a file replaced during loading differs from the
        // stamp at the next poll and is loaded again.
        m_imageStamp = imageStamp(m_drive.path);
        if (!loadMedium(problem))
            return fail(
                cdeBadImage, QStringLiteral("The disc image %1 cannot be used: %2.").arg(m_drive.path, problem));
    } else {
        QString problem;
        if (!openStatusHandle(problem)) {
            return fail(cdeCannotOpen,
                QStringLiteral("The CD drive %1 (%2) cannot be opened: %3.")
                    .arg(QChar::fromLatin1(m_drive.letter))
                    .arg(m_drive.path, problem));
        }
    }
    // Without a sound server the device still works; play() says so.
    m_output->open();
    m_open = true;
    return succeed();
}

// Also cleans up after an open() that failed halfway. The reader stops before the medium it reads
// from is destroyed and before the output closes; the output is closed only if open() got as far
// as opening it.
void LibcdioCdDevice::close()
{
    if (m_playing)
        endPlayback(m_position);
    m_reader.stop();
    dropMedium();
    closeStatusHandle();
    if (m_open)
        m_output->close();
    m_open = false;
}

bool LibcdioCdDevice::openStatusHandle(QString &problem)
{
    closeStatusHandle();
    // Non-blocking: opening must not wait for a disc, nor lock the door.
    m_statusFd = ::open(QFile::encodeName(m_drive.path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (m_statusFd < 0) {
        problem = QString::fromLocal8Bit(std::strerror(errno));
        return false;
    }
    return true;
}

// Resetting to -1 makes a second call harmless and tells refreshDrive() to open the handle again.
void LibcdioCdDevice::closeStatusHandle()
{
    if (m_statusFd >= 0)
        ::close(m_statusFd);
    m_statusFd = -1;
}

// Replaces the current medium by the one in m_drive: opens it with libcdio, reads and checks the
// table of contents, then publishes it in m_toc. On failure m_cdio is null, m_toc is empty and
// `problem` holds a phrase that the callers put into a sentence.
bool LibcdioCdDevice::loadMedium(QString &problem)
{
    dropMedium();
    CdioLogCapture log;
    const QByteArray path = QFile::encodeName(m_drive.path);
    if (m_drive.isImage) {
        const QFileInfo info(m_drive.path);
        if (!info.exists()) {
            problem = QStringLiteral("the file does not exist");
            return false;
        }
        if (!info.isFile() || !info.isReadable()) {
            problem = QStringLiteral("the file cannot be read");
            return false;
        }
        const QString suffix = info.suffix().toLower();
        // A known suffix settles the driver; a file with another name is tried with each image
        // driver in turn.
        QList<driver_id_t> drivers;
        if (suffix == QLatin1String("cue") || suffix == QLatin1String("bin"))
            drivers = { DRIVER_BINCUE };
        else if (suffix == QLatin1String("toc"))
            drivers = { DRIVER_CDRDAO };
        else if (suffix == QLatin1String("nrg"))
            drivers = { DRIVER_NRG };
        else
            drivers = { DRIVER_BINCUE, DRIVER_CDRDAO, DRIVER_NRG };
        // The first driver that opens the file wins. A cdrdao file of which no copy can be made
        // leaves m_cdio null, so the search goes on.
        for (driver_id_t driver : drivers) {
            if (driver == DRIVER_CDRDAO) {
                // Only the parse needs the copy; the data files are named absolutely in it.
                if (const auto copy = tocWithAbsolutePaths(m_drive.path))
                    m_cdio = cdio_open(QFile::encodeName(copy->fileName()).constData(), driver);
            } else {
                m_cdio = cdio_open(path.constData(), driver);
            }
            if (m_cdio)
                break;
        }
        if (!m_cdio) {
            problem = QStringLiteral("it is not a CUE/BIN, cdrdao TOC or NRG image, or a file it names is missing");
            if (!log.text().isEmpty())
                problem += QStringLiteral(" (%1)").arg(log.text());
            return false;
        }
    } else {
        m_cdio = cdio_open(path.constData(), DRIVER_DEVICE);
        if (!m_cdio) {
            problem = QStringLiteral("the drive does not answer");
            return false;
        }
    }

    CdToc toc;
    const track_t first = cdio_get_first_track_num(m_cdio);
    const track_t count = cdio_get_num_tracks(m_cdio);
    if (first == CDIO_INVALID_TRACK || count == CDIO_INVALID_TRACK || count == 0) {
        problem = QStringLiteral("its table of contents cannot be read");
        dropMedium();
        return false;
    }
    // Tracks are kept by place, not by their number on the disc: if the first is number 3, it
    // lands at index 0 and counts as track 1 for the callers.
    for (int i = 0; i < count; ++i) {
        const track_t number = track_t(first + i);
        const lsn_t start = cdio_get_track_lsn(m_cdio, number);
        if (start == CDIO_INVALID_LSN) {
            problem = QStringLiteral("the start of track %1 cannot be read").arg(i + 1);
            dropMedium();
            return false;
        }
        toc.tracks.append(CdToc::Track { start, cdio_get_track_format(m_cdio, number) == TRACK_FORMAT_AUDIO, 0 });
    }
    toc.leadout = cdio_get_track_lsn(m_cdio, CDIO_CDROM_LEADOUT_TRACK);
    // Also the check on the lead-out just stored, which is not tested by itself as the track
    // starts are.
    if (const auto bad = toc.problem()) {
        problem = *bad;
        dropMedium();
        return false;
    }
    // For an image, or when the last session cannot be told, 0 is passed as the session's start.
    lsn_t lastSession = 0;
    if (m_drive.isImage || cdio_get_last_session(m_cdio, &lastSession) != DRIVER_OP_SUCCESS)
        lastSession = 0;
    toc.computeReadableEnds(lastSession);
    // Set only after every check has passed, so a filled m_toc means a usable medium. The position
    // starts at the first track.
    m_toc = toc;
    m_position = toc.tracks.first().start;
    m_mediumProblem.clear();
    return true;
}

// The reader goes first, since it reads through m_cdio, which is destroyed next. Calling this
// without a medium does no harm.
void LibcdioCdDevice::dropMedium()
{
    m_reader.stop();
    m_playing = false;
    if (m_cdio)
        cdio_destroy(m_cdio);
    m_cdio = nullptr;
    m_toc.reset();
    m_position = 0;
}

void LibcdioCdDevice::refreshMedium()
{
    if (!m_open)
        return;
    if (m_drive.isImage)
        refreshImage();
    else
        refreshDrive();
}

void LibcdioCdDevice::refreshImage()
{
    // An image taken out by setDoorOpen(true) stays out until the door is closed, whatever happens
    // to its file.
    if (m_doorOpen)
        return;
    // A stat() per poll: the file may be replaced or removed while the program runs.
    const FileStamp stamp = imageStamp(m_drive.path);
    // This also holds after a failed load: an unusable image is not parsed at every poll, only
    // once its file changes.
    if (stamp == m_imageStamp)
        return;
    const bool hadMedium = m_toc.has_value();
    if (m_playing)
        endPlayback(currentSector());
    dropMedium();
    m_imageStamp = stamp;
    if (!stamp.exists) {
        m_mediumProblem = QStringLiteral("The disc image %1 is no longer there.").arg(m_drive.path);
        // Reported only when a loaded disc disappears. The stamp stored above keeps later polls
        // from coming here again while the file stays away.
        if (hadMedium)
            m_notice = m_mediumProblem;
        return;
    }
    QString problem;
    if (!loadMedium(problem))
        m_mediumProblem = QStringLiteral("The disc image %1 cannot be used: %2.").arg(m_drive.path, problem);
}

// Brings m_toc in line with the drive. When no disc is loaded, m_notReady tells a disc that may
// still become readable from an empty or missing drive; requireMedium() and mode() choose their
// answer by it.
void LibcdioCdDevice::refreshDrive()
{
    const auto now = SteadyClock::now();
    // Queries come far more often than the drive should be asked. With 200 ms between requests,
    // calls at 0, 50 and 210 ms reach it twice; the middle one uses what is already known.
    if (now < m_nextStatus)
        return;
    m_nextStatus = now + kStatusInterval;
    if (m_statusFd < 0) {
        QString problem;
        if (!openStatusHandle(problem)) {
            m_notReady = false;
            m_mediumProblem = QStringLiteral("The CD drive %1 is not there any more.").arg(m_drive.path);
            return;
        }
    }
    const int status = ::ioctl(m_statusFd, CDROM_DRIVE_STATUS, CDSL_CURRENT);
    // These errors alone mean that the drive is gone. After another failure, such as a request the
    // drive does not support, the status stays negative, falls to the default case below, and the
    // disc is tried anyway.
    if (status < 0 && (errno == ENODEV || errno == ENXIO || errno == EIO || errno == ENOENT)) {
        // The drive went away (unplugged, or the node vanished).
        if (m_playing)
            m_notice = defaultErrorText(cdeDriveLost);
        dropMedium();
        closeStatusHandle();
        m_notReady = false;
        m_mediumProblem = QStringLiteral("The CD drive %1 is not there any more.").arg(m_drive.path);
        return;
    }
    switch (status) {
    case CDS_TRAY_OPEN:
    case CDS_NO_DISC:
        if (m_toc)
            dropMedium();
        m_notReady = false;
        m_mediumProblem.clear();
        return;
    case CDS_DRIVE_NOT_READY:
        if (m_toc)
            dropMedium();
        m_notReady = true;
        return;
    default: // CDS_DISC_OK, or a drive that cannot tell: try the disc
        break;
    }
    // Asking clears the flag, so a change has to be acted on in this same poll.
    const bool changed = ::ioctl(m_statusFd, CDROM_MEDIA_CHANGED, CDSL_CURRENT) == 1;
    if (m_toc && !changed) {
        m_notReady = false;
        return;
    }
    if (m_toc) {
        if (m_playing)
            endPlayback(m_toc->tracks.first().start);
        dropMedium();
    }
    // An unreadable disc is not read again at each status poll: with 2 s against 200 ms, at most
    // about one poll in ten tries.
    if (now < m_nextTocAttempt) {
        m_notReady = true;
        return;
    }
    QString problem;
    if (loadMedium(problem)) {
        m_notReady = false;
        // Reading the TOC may itself raise the changed flag; clear it for the next poll.
        ::ioctl(m_statusFd, CDROM_MEDIA_CHANGED, CDSL_CURRENT);
    } else {
        m_notReady = true;
        m_nextTocAttempt = now + kTocRetryInterval;
        m_mediumProblem = QStringLiteral("The disc in %1 cannot be read: %2.").arg(m_drive.path, problem);
    }
}

// The gate for commands that need a disc: after true, m_toc is filled and callers use it
// unchecked. The medium is refreshed before playback is checked, so that a run whose disc has gone
// is not examined any further.
bool LibcdioCdDevice::requireMedium()
{
    if (!m_open)
        return fail(cdeNotOpen);
    refreshMedium();
    checkPlayback();
    if (m_toc)
        return true;
    if (!m_drive.isImage && m_notReady)
        return fail(cdeNotReady, m_mediumProblem);
    return fail(cdeNoMedia, m_mediumProblem);
}

// Four of the modes occur. A paused run reports Stopped, because pause() ends the run and merely
// keeps its position; Open stands for a drive without a usable disc.
CdMode LibcdioCdDevice::mode()
{
    if (!m_open)
        return CdMode::NotReady;
    refreshMedium();
    checkPlayback();
    if (m_playing)
        return CdMode::Playing;
    if (m_toc)
        return CdMode::Stopped;
    if (!m_drive.isImage && m_notReady)
        return CdMode::NotReady;
    return CdMode::Open;
}

// No value means that the device is not open; false means that it is open but holds no disc it
// could read.
std::optional<bool> LibcdioCdDevice::mediaPresent()
{
    if (!m_open) {
        fail(cdeNotOpen);
        return std::nullopt;
    }
    refreshMedium();
    checkPlayback();
    return m_toc.has_value();
}

bool LibcdioCdDevice::trackCount(int &count)
{
    if (!requireMedium())
        return false;
    count = m_toc->trackCount();
    return succeed();
}

bool LibcdioCdDevice::trackPosition(int track, uint32_t &position)
{
    if (!requireMedium())
        return false;
    if (track < 1 || track > m_toc->trackCount())
        return fail(cdeBadTrack, QStringLiteral("The disc has no track %1.").arg(track));
    // In TMSF a track's position is its own beginning, so only the track number is set: track 3
    // gives 3:00:00:00.
    position = m_format == CdTimeFormat::MSF ? lbaToMsf(m_toc->tracks[track - 1].start) : packTMSF(track, 0, 0, 0);
    return succeed();
}

bool LibcdioCdDevice::trackLength(int track, uint32_t &length)
{
    if (!requireMedium())
        return false;
    if (track < 1 || track > m_toc->trackCount())
        return fail(cdeBadTrack, QStringLiteral("The disc has no track %1.").arg(track));
    // A length is packed as MSF in both time formats.
    length = framesToMsf(m_toc->reportedLength(track));
    return succeed();
}

std::optional<bool> LibcdioCdDevice::trackIsAudio(int track)
{
    if (!requireMedium())
        return std::nullopt;
    if (track < 1 || track > m_toc->trackCount()) {
        fail(cdeBadTrack, QStringLiteral("The disc has no track %1.").arg(track));
        return std::nullopt;
    }
    succeed();
    return m_toc->tracks[track - 1].audio;
}

bool LibcdioCdDevice::mediaIdentity(QString &identity)
{
    if (!requireMedium())
        return false;
    identity = m_toc->mediaIdentity().left(128);
    return succeed();
}

bool LibcdioCdDevice::position(uint32_t &position)
{
    if (!requireMedium())
        return false;
    const int32_t lba = currentSector();
    if (m_format == CdTimeFormat::MSF) {
        position = lbaToMsf(lba);
    } else {
        const int track = m_toc->trackAt(lba);
        // Keeps the offset from going negative should the sector lie before the track's start. In
        // track 2, 1,000 frames after its start are 13 seconds and 25 frames, packed as
        // 2:00:13:25.
        const int32_t offset = std::max(0, lba - m_toc->tracks[track - 1].start);
        const uint32_t msf = framesToMsf(offset);
        position = packTMSF(track, msfMinutes(msf), msfSeconds(msf), msfFrames(msf));
    }
    return succeed();
}

// Turns a packed position in the current time format into a sector of the disc; m_toc must be
// filled. In TMSF a track outside the disc fails, while times beyond the disc are pulled back to
// its last sector.
bool LibcdioCdDevice::targetToSector(uint32_t target, int32_t &lba)
{
    const int32_t last = m_toc->leadout - 1;
    if (m_format == CdTimeFormat::MSF) {
        const int32_t frames
            = int32_t((msfMinutes(target) * 60 + msfSeconds(target)) * kFramesPerSecond + msfFrames(target));
        // MSF times include the 2-second lead-in: 00:04:00 is 300 frames, less 150 gives sector
        // 150. Anything inside the lead-in becomes sector 0.
        lba = std::clamp(frames - kLeadInFrames, 0, last);
        return true;
    }
    const int track = int(tmsfTrack(target));
    if (track < 1 || track > m_toc->trackCount())
        return fail(cdeBadTrack, QStringLiteral("The disc has no track %1.").arg(track));
    const int32_t offset
        = int32_t((tmsfMinutes(target) * 60 + tmsfSeconds(target)) * kFramesPerSecond + tmsfFrames(target));
    // The offset is not held to the track: one longer than the track lands in a later track, and
    // only the end of the disc limits it.
    lba = std::min(m_toc->tracks[track - 1].start + offset, last);
    return true;
}

int64_t LibcdioCdDevice::heardSectors()
{
    // One sector is 44,100 / 75 = 588 stereo frames. The division drops a sector heard in part:
    // 1,000 frames count as 1 sector.
    return m_output->playedFrames() / kFramesPerSector;
}

// During a run m_position still holds the run's start. The place heard now comes from the output's
// count mapped through the chain, which may jump between tracks.
int32_t LibcdioCdDevice::currentSector()
{
    if (!m_playing)
        return m_position;
    return m_run.chain.pointAfter(heardSectors()).sector;
}

// Ends or renews a run according to what has happened since the last call. The end of a run is
// noticed here and not signalled, so the queries and commands call this before they rely on
// m_playing.
void LibcdioCdDevice::checkPlayback()
{
    if (!m_playing)
        return;
    const int64_t heard = heardSectors();
    // All heard, and nothing more to come: a chain that waits for the player's choice goes on.
    if (heard >= m_run.chain.totalSectors() && !m_run.chain.awaitsDecision()) {
        const CdRunChain::Point end = m_run.chain.pointAfter(heard);
        const CdRunChain::Stretch &last = m_run.chain.stretches()[end.stretch];
        endPlayback(end.sector);
        // Set after endPlayback(), which clears it. heardStretch() can then still name the stretch
        // at whose end the run stopped by itself.
        m_finished = { last.serial, last.follows, true };
    } else if (m_reader.state() == CdReaderThread::State::Failed) {
        endPlayback(m_run.chain.pointAfter(heard).sector);
        m_notice = defaultErrorText(cdeDriveLost);
    } else if (m_reader.state() == CdReaderThread::State::Faulted) {
        endPlayback(m_run.chain.pointAfter(heard).sector);
        m_notice = QStringLiteral("Playback stopped after an internal error of the CD reader");
    } else if (!m_output->audible() && m_output->reachable() && SteadyClock::now() >= m_nextSoundRestart) {
        // The sound server is there again (it came back, or it was still starting when the run
        // began): play on from what is heard now, with sound. At most every few seconds, in
        // case the server takes the stream and then refuses its sound.
        m_nextSoundRestart = SteadyClock::now() + kSoundRestartInterval;
        // The restart happens in the middle of some other query or command, and startRun() sets
        // the error number; the caller should find the number as it was.
        const int error = m_lastError;
        restartAtHeard();
        m_lastError = error;
    }
}

// Each new run takes a fresh serial, so that a serial the player kept from an earlier run does not
// name this one.
void LibcdioCdDevice::startPlayback()
{
    startRun(CdRunChain(*m_toc, m_position, ++m_lastSerial));
}

// Starts the reader and the output on a chain that begins at its first sector. The outcome is left
// in m_playing and m_lastError: callers must look there, as nothing is returned.
void LibcdioCdDevice::startRun(CdRunChain chain)
{
    m_reader.stop();
    // Nothing to play, and no choice of the player that could still add something, for instance
    // when no audio follows the position.
    if (chain.totalSectors() == 0 && !chain.awaitsDecision()) {
        m_playing = false;
        fail(cdeNoAudio);
        return;
    }
    {
        std::lock_guard lock(m_run.mutex);
        m_run.chain = std::move(chain);
        m_run.reserved = 0;
        m_run.ending = false;
    }
    m_finished = {};
    // Sets the count of heard frames back to 0 before the reader can queue anything, so that the
    // count and the new chain begin at the same point.
    m_output->start();
    m_reader.start(m_cdio);
    m_playing = true;
    // Without sound the run still goes on: m_playing stays true and play() succeeds, with the
    // error number telling why nothing is heard.
    if (m_output->audible())
        succeed();
    else
        fail(cdeNoAudioOutput, m_output->problem());
}

// What is queued at the output is dropped and the run goes on from the sector heard now, with
// the same chain: the sound of a change (a muted channel, a new play-ahead, the server back) is
// heard at once, however long the queue.
void LibcdioCdDevice::restartAtHeard()
{
    const int64_t heard = heardSectors();
    // Everything has been heard and the reader is done, so there is nothing to go on with;
    // checkPlayback() deals with the end.
    if (heard >= m_run.chain.totalSectors() && m_reader.state() != CdReaderThread::State::Running)
        return;
    // The rest of the chain and the sector are worked out before startRun() replaces the chain and
    // the output begins to count anew. The time heard may run past the chain's end, hence the
    // limit.
    CdRunChain rest = m_run.chain.restartedAt(*m_toc, std::min(heard, m_run.chain.totalSectors()));
    const int32_t at = m_run.chain.pointAfter(heard).sector;
    m_reader.stop();
    m_output->halt();
    m_position = at;
    startRun(std::move(rest));
}

// Callers work out `at` before the call: once m_playing is false, currentSector() would return the
// old m_position. Clearing m_finished marks the run as ended from outside; checkPlayback() fills
// it in again for a run that ended by itself.
void LibcdioCdDevice::endPlayback(int32_t at)
{
    m_reader.stop();
    m_output->halt();
    m_playing = false;
    m_position = at;
    m_finished = {};
}

CdHeardStretch LibcdioCdDevice::heardStretch()
{
    if (!m_open)
        return {};
    checkPlayback();
    // Either the stretch at whose end the run stopped, or serial 0 when there is none to report.
    if (!m_playing)
        return m_finished;
    const CdRunChain::Stretch &heard = m_run.chain.stretches()[m_run.chain.pointAfter(heardSectors()).stretch];
    return { heard.serial, heard.follows, false };
}

// Puts the player's choice into the running chain. If what the reader has already taken is the
// same in both chains, the new one is swapped in unheard; otherwise the queued sound is dropped
// and the run restarts at the sector heard now. False without a run, or when the chain does not
// accept the play-ahead.
bool LibcdioCdDevice::setPlayAhead(const CdPlayAhead &ahead)
{
    if (!m_open || !m_toc)
        return false;
    checkPlayback();
    if (!m_playing)
        return false;
    const int64_t heard = heardSectors();
    // The next serial is only offered here; it is used up below if a follow-up was really given.
    std::optional<CdRunChain> chain = m_run.chain.withPlayAhead(*m_toc, ahead, heard, m_lastSerial + 1);
    if (!chain)
        return false;
    if (ahead.next)
        ++m_lastSerial;
    {
        std::lock_guard lock(m_run.mutex);
        // Compared and swapped under one lock, so that the reader cannot take more sectors between
        // the two. A run already marked as ending goes the way of a restart.
        if (!m_run.ending && chain->startsLike(m_run.chain, m_run.reserved)) {
            // The reader has not read past where the chains part: it reads on in the new one.
            m_run.chain = std::move(*chain);
            // Wakes a reader that has come to the end of a stretch and waits for this decision.
            m_run.changed.notify_all();
            return true;
        }
    }
    // Sound already queued would play what the player no longer wants. The reader stops before
    // the chain changes, so that it never reads the new chain at the old one's place.
    const int error = m_lastError;
    m_reader.stop();
    {
        std::lock_guard lock(m_run.mutex);
        m_run.chain = std::move(*chain);
    }
    restartAtHeard();
    m_lastError = error;
    return true;
}

// On a run already going this succeeds without touching it. Otherwise startPlayback() shows its
// failure by leaving m_playing false, which becomes the result.
bool LibcdioCdDevice::play()
{
    if (!requireMedium())
        return false;
    if (m_playing)
        return succeed();
    startPlayback();
    return m_playing;
}

bool LibcdioCdDevice::playFrom(uint32_t start)
{
    if (!requireMedium())
        return false;
    int32_t lba;
    // Checked before anything is stopped: a bad target leaves the current run playing.
    if (!targetToSector(start, lba))
        return false;
    if (m_playing)
        endPlayback(lba);
    // endPlayback() has set this already if a run was going; the line serves the stopped device.
    m_position = lba;
    startPlayback();
    return m_playing;
}

// Ends a run and stands at the target; a later play() starts from there. As in playFrom(), a bad
// target changes nothing.
bool LibcdioCdDevice::seek(uint32_t target)
{
    if (!requireMedium())
        return false;
    int32_t lba;
    if (!targetToSector(target, lba))
        return false;
    if (m_playing)
        endPlayback(lba);
    m_position = lba;
    return succeed();
}

bool LibcdioCdDevice::rewind()
{
    if (!requireMedium())
        return false;
    const int32_t start = m_toc->tracks.first().start;
    if (m_playing)
        endPlayback(start);
    m_position = start;
    return succeed();
}

// Needs no disc and succeeds when nothing plays. The place heard last becomes m_position, so
// play() goes on from it, but as a new run: the chain of the old one is not kept.
bool LibcdioCdDevice::pause()
{
    if (!m_open)
        return fail(cdeNotOpen);
    checkPlayback();
    if (m_playing)
        endPlayback(currentSector());
    return succeed();
}

// Does not go back to the start: the position stays where the sound ended, and rewind() is the
// command that moves it.
bool LibcdioCdDevice::stop()
{
    return pause();
}

// Moves a real drive's tray through libcdio. An image has no door, so opening drops its medium and
// closing loads the file again.
bool LibcdioCdDevice::setDoorOpen(bool open)
{
    if (!m_open)
        return fail(cdeNotOpen);
    if (m_playing)
        endPlayback(currentSector());
    if (m_drive.isImage) {
        if (open) {
            dropMedium();
            m_doorOpen = true;
            m_mediumProblem.clear();
            return succeed();
        }
        // Closing a door that is already closed over a loaded image must not read it again, which
        // would reset the position.
        if (!m_doorOpen && m_toc)
            return succeed();
        m_doorOpen = false;
        QString problem;
        m_imageStamp = imageStamp(m_drive.path);
        if (!loadMedium(problem)) {
            m_mediumProblem = QStringLiteral("The disc image %1 cannot be used: %2.").arg(m_drive.path, problem);
            return fail(cdeBadImage, m_mediumProblem);
        }
        return succeed();
    }
    // The kernel ejects only for its sole user, so our own handles are closed meanwhile.
    dropMedium();
    closeStatusHandle();
    const QByteArray path = QFile::encodeName(m_drive.path);
    CdioLogCapture log;
    const driver_return_code_t result
        = open ? cdio_eject_media_drive(path.constData()) : cdio_close_tray(path.constData(), nullptr);
    QString ignored;
    // A failure may be ignored here, as refreshDrive() tries again while the handle is negative.
    openStatusHandle(ignored);
    // The tray has just moved, so the next poll should look at the drive without waiting out the
    // intervals.
    m_nextStatus = {};
    m_nextTocAttempt = {};
    if (result != DRIVER_OP_SUCCESS) {
        return fail(cdeDoorFailed,
            QStringLiteral("The door of %1 cannot be %2: %3.")
                .arg(m_drive.path, open ? QStringLiteral("opened") : QStringLiteral("closed"),
                    QString::fromUtf8(cdio_driver_errmsg(result))));
    }
    return succeed();
}

bool LibcdioCdDevice::setChannelEnabled(CdChannel channel, bool enabled)
{
    // Nothing changes, so a restart with its break in the sound is spared.
    if (m_reader.isMuted(channel) == !enabled)
        return succeed();
    m_reader.setMuted(channel, !enabled);
    // The sound queued at the server was read before the change; playing on from what is heard
    // now makes the change heard at once, however long the queue.
    if (m_playing) {
        // restartAtHeard() may set cdeNoAudioOutput or clear an error that belongs to an earlier
        // command.
        const int error = m_lastError;
        restartAtHeard();
        m_lastError = error;
    }
    return succeed();
}
