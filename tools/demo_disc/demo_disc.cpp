// Writes the demo disc image: demo_disc OUTPUT.cue (the BIN file goes beside it).
#include "demo_music.h"

#include "platform/testing/disc_image_writer.h"

#include <QString>
#include <cstdio>
#include <cstring>
#include <memory>

int main(int argc, char **argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s OUTPUT.cue\n", argv[0]);
        return 2;
    }
    const DemoPiece pieces[] = {
        { 28, 84, 60, false, { 0, 4, 5, 3 }, 11 }, // C major: I V vi IV
        { 32, 72, 57, true, { 0, 5, 2, 6 }, 23 }, // A minor: i VI III VII
        { 26, 96, 65, false, { 0, 5, 3, 4 }, 37 }, // F major: I vi IV V
        { 30, 80, 55, false, { 0, 5, 3, 4 }, 41 }, // G major: I vi IV V
    };
    QList<ImageTrack> tracks;
    for (const DemoPiece &piece : pieces) {
        auto samples = std::make_shared<std::vector<int16_t>>(renderDemoPiece(piece));
        tracks << ImageTrack::samples(piece.seconds, [samples](int64_t first, int16_t *out, int count) {
            const size_t from = size_t(first) * 2;
            const size_t wanted = size_t(count) * 2;
            const size_t have = from < samples->size() ? std::min(wanted, samples->size() - from) : 0;
            std::memcpy(out, samples->data() + from, have * sizeof(int16_t));
            std::memset(out + have, 0, (wanted - have) * sizeof(int16_t));
        });
    }
    QString error;
    if (!writeCueBinImage(QString::fromLocal8Bit(argv[1]), tracks, &error)) {
        std::fprintf(stderr, "demo_disc: %s\n", error.toLocal8Bit().constData());
        return 1;
    }
    return 0;
}
