// The CUE/BIN image writer for tests and tools.
#include "platform/testing/disc_image_writer.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

namespace {

constexpr int kSectorBytes = 2352;
// 588 stereo frames of 4 bytes make the 2352 bytes of a sector, so whole sectors of audio always
// end on a sector boundary.
constexpr int kFramesPerSector = 588;

// Rounds to the nearest sector, halves away from zero: 0.5 seconds is 37.5 and becomes 38 sectors.
// Use withSectors() where the exact length matters.
int secondsToSectors(double seconds)
{
    return int(std::lround(seconds * 75.0));
}

// Minutes, seconds and sectors, with 4500 sectors to the minute: 100000 gives 22:13:25, since 22
// minutes take 99000 sectors and 13 seconds another 975.
QString msf(int32_t sectors)
{
    return QStringLiteral("%1:%2:%3")
        .arg(sectors / 4500, 2, 10, QLatin1Char('0'))
        .arg(sectors / 75 % 60, 2, 10, QLatin1Char('0'))
        .arg(sectors % 75, 2, 10, QLatin1Char('0'));
}

// Returns false so that a bool function can report and fail in one statement; a null `error` drops
// the text.
bool setError(QString *error, const QString &text)
{
    if (error)
        *error = text;
    return false;
}

// Writes the track at the file's current position, so the caller seeks first. Memory use stays at
// one second of audio however long the track is.
bool writeAudio(QFile &bin, const ImageTrack &track, QString *error)
{
    constexpr int kSectorsPerStep = 75;
    std::vector<int16_t> samples(size_t(kSectorsPerStep) * kFramesPerSector * 2);
    const double step = 2 * std::numbers::pi * track.frequency / 44100.0;
    // The clamp keeps the scaled sine within ±32767, so the cast to int16_t below cannot overflow.
    const double scale = 32767.0 * std::clamp(track.amplitude, 0.0, 1.0);
    for (int64_t sector = 0; sector < track.sectors; sector += kSectorsPerStep) {
        // The last step may be short: a track of 100 sectors is written as 75 and then 25.
        const int count = int(std::min<int64_t>(kSectorsPerStep, track.sectors - sector));
        const int frames = count * kFramesPerSector;
        // Frames are counted from the start of the track, not of the step, which keeps the sine's
        // phase unbroken from one step to the next.
        const int64_t first = sector * kFramesPerSector;
        if (track.kind == ImageTrack::Kind::Samples) {
            // The generator must be set for this kind, as calling an empty std::function throws.
            // It has to fill all the frames asked for, or samples of the previous step are written
            // again.
            track.generate(first, samples.data(), frames);
        } else {
            for (int i = 0; i < frames; ++i) {
                const auto value = int16_t(std::lround(scale * std::sin(step * double(first + i))));
                samples[2 * size_t(i)] = value;
                samples[2 * size_t(i) + 1] = value;
            }
        }
        // CD audio is little-endian, as is every machine this runs on.
        const qint64 bytes = qint64(frames) * 4;
        if (bin.write(reinterpret_cast<const char *>(samples.data()), bytes) != bytes)
            return setError(error, QStringLiteral("cannot write %1: %2").arg(bin.fileName(), bin.errorString()));
    }
    return true;
}

} // namespace

ImageTrack ImageTrack::tone(double seconds, double frequency, double amplitude)
{
    ImageTrack track;
    track.kind = Kind::Tone;
    track.sectors = secondsToSectors(seconds);
    track.frequency = frequency;
    track.amplitude = amplitude;
    return track;
}

ImageTrack ImageTrack::silence(double seconds)
{
    ImageTrack track;
    track.kind = Kind::Silence;
    track.sectors = secondsToSectors(seconds);
    return track;
}

ImageTrack ImageTrack::data(double seconds)
{
    ImageTrack track;
    track.kind = Kind::Data;
    track.sectors = secondsToSectors(seconds);
    return track;
}

ImageTrack ImageTrack::samples(double seconds, Generator generate)
{
    ImageTrack track;
    track.kind = Kind::Samples;
    track.sectors = secondsToSectors(seconds);
    track.generate = std::move(generate);
    return track;
}

ImageTrack ImageTrack::withSectors(int count) const
{
    ImageTrack track = *this;
    track.sectors = count;
    return track;
}

std::optional<WrittenImage> writeCueBinImage(const QString &cuePath, const QList<ImageTrack> &tracks, QString *error)
{
    WrittenImage image;
    image.cuePath = cuePath;
    const QFileInfo cueInfo(cuePath);
    // Only the last suffix is replaced: "a.b.cue" gives "a.b.bin".
    image.binPath = cueInfo.path() + QLatin1Char('/') + cueInfo.completeBaseName() + QStringLiteral(".bin");

    QFile bin(image.binPath);
    if (!bin.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        setError(error, QStringLiteral("cannot create %1: %2").arg(image.binPath, bin.errorString()));
        return std::nullopt;
    }
    // The CUE names the BIN without its folder, so the two files can be moved together.
    QString cue = QStringLiteral("FILE \"%1\" BINARY\n").arg(QFileInfo(image.binPath).fileName());
    int32_t sector = 0;
    for (int i = 0; i < tracks.size(); ++i) {
        const ImageTrack &track = tracks[i];
        // Recorded before the track's length is added, so this is its first sector, counted from
        // the start of the BIN file.
        image.trackStarts << sector;
        const bool data = track.kind == ImageTrack::Kind::Data;
        cue += QStringLiteral("  TRACK %1 %2\n    INDEX 01 %3\n")
                   .arg(i + 1, 2, 10, QLatin1Char('0'))
                   .arg(data ? QStringLiteral("MODE1/2352") : QStringLiteral("AUDIO"), msf(sector));
        // Seeking past the end skips the space of silent and data tracks before this one. After
        // 225 sectors of silence, a tone starts at byte 529200.
        const qint64 offset = qint64(sector) * kSectorBytes;
        if (track.kind == ImageTrack::Kind::Tone || track.kind == ImageTrack::Kind::Samples) {
            if (!bin.seek(offset) || !writeAudio(bin, track, error))
                return std::nullopt;
        }
        sector += track.sectors;
    }
    // The sum of the lengths also fixes the size of the BIN file. The flush after the resize makes
    // a failed buffered write show up here, while the function can still report it.
    image.leadout = sector;
    // Silence and data at the end stay a hole.
    if (!bin.resize(qint64(sector) * kSectorBytes) || !bin.flush()) {
        setError(error, QStringLiteral("cannot write %1: %2").arg(image.binPath, bin.errorString()));
        return std::nullopt;
    }
    bin.close();

    // The CUE comes last and appears under its name only on commit, so a failure before that
    // leaves any earlier CUE file as it was.
    QSaveFile cueFile(cuePath);
    if (!cueFile.open(QIODevice::WriteOnly) || cueFile.write(cue.toUtf8()) != cue.toUtf8().size()
        || !cueFile.commit()) {
        setError(error, QStringLiteral("cannot write %1: %2").arg(cuePath, cueFile.errorString()));
        return std::nullopt;
    }
    return image;
}
