// Writes CUE/BIN disc images for tests and tools: each track a tone, silence, a data track or
// samples from a generator. Silence and data tracks are left as holes in the BIN file, so a
// 79-minute image of silence takes no disc space.
//
//     writeCueBinImage(dir + "/disc.cue", {ImageTrack::tone(3, 440), ImageTrack::data(2)});
//
// writes dir/disc.cue and dir/disc.bin: track 1 three seconds of a 440 Hz tone, track 2 a
// MODE1/2352 data track. Tracks follow each other without gaps; track 1 starts at sector 0
// (absolute 00:02:00).
#pragma once

#include <QList>
#include <QString>
#include <cstdint>
#include <functional>
#include <optional>

struct ImageTrack
{
    enum class Kind { Tone, Silence, Data, Samples };
    // Fills `count` stereo frames (2 × count interleaved samples) starting `firstFrame` frames
    // into the track.
    using Generator = std::function<void(int64_t firstFrame, int16_t *samples, int count)>;

    Kind kind = Kind::Silence;
    int sectors = 0; // length in sectors (CD frames, 75 per second)
    double frequency = 0; // Tone: hertz
    double amplitude = 0.5; // Tone: part of full scale
    Generator generate; // Samples

    static ImageTrack tone(double seconds, double frequency, double amplitude = 0.5);
    static ImageTrack silence(double seconds);
    static ImageTrack data(double seconds);
    static ImageTrack samples(double seconds, Generator generate);
    // The same with an exact length in sectors.
    ImageTrack withSectors(int count) const;
};

struct WrittenImage
{
    QString cuePath;
    QString binPath;
    QList<int32_t> trackStarts; // sector of each track
    int32_t leadout = 0; // sectors in all
};

// Writes the image; the BIN file takes the CUE file's name with ".bin". Returns nothing and
// sets `error` when a file cannot be written.
std::optional<WrittenImage> writeCueBinImage(
    const QString &cuePath, const QList<ImageTrack> &tracks, QString *error = nullptr);
