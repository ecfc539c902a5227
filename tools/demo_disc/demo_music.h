// A small synthesizer for the demo disc: chords on a soft pad, a bass line and a plucked melody
// over a repeating progression, rendered into 44.1 kHz stereo samples.
#pragma once

#include <cstdint>
#include <vector>

struct DemoPiece
{
    double seconds; // length of the piece
    double beatsPerMinute;
    int rootMidi; // key note of the piece (60 = middle C)
    bool minor;
    int progression[4]; // chord roots as scale degrees (0 = I)
    uint32_t seed; // shapes the melody
};

// Interleaved left/right 16-bit samples of the whole piece.
std::vector<int16_t> renderDemoPiece(const DemoPiece &piece);
