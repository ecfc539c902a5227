// The demo disc's synthesizer.
#include "demo_music.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

// Turns a piece's tempo, key and chord progression into 16-bit stereo samples. Notes are laid out
// bar by bar, and each is added at once into one shared float mix, so their order doesn't shape
// the sound. The mix is scaled to its loudest sample only after the last note is in, then faded
// and rounded. The melody comes from a generator seeded by the piece, so the same piece gives the
// same tune again.
constexpr double kRate = 44100.0;
constexpr double kTwoPi = 2 * std::numbers::pi;

double midiToHz(double note)
{
    // Twelve semitones double the frequency, counted from note 69 at 440 Hz: note 60 gives 440 *
    // 2^(-9/12), about 261.6 Hz.
    return 440.0 * std::pow(2.0, (note - 69.0) / 12.0);
}

enum class Voice { Pad, Bass, Pluck };

struct Note
{
    double start; // seconds
    double length; // seconds the note is held
    double midi;
    double gain;
    double pan; // -1 left … 1 right
    Voice voice;
};

// One note added into the float buffer, with its envelope.
void renderNote(std::vector<float> &out, const Note &note)
{
    const double hz = midiToHz(note.midi);
    // Frames rendered past the held length. The pad only starts to fade there and is down to
    // exp(-4.8), under 1%, when cut; the other voices decay from their onset, so for them length
    // just sets the cut.
    const double release = note.voice == Voice::Pad ? 1.2 : 0.6;
    const auto first = size_t(note.start * kRate);
    const auto frames = size_t((note.length + release) * kRate);
    // Square roots keep left² + right² at 1, so a note is equally strong wherever it is panned;
    // the centre gives about 0.71 on each side.
    const double left = std::sqrt(0.5 * (1 - note.pan));
    const double right = std::sqrt(0.5 * (1 + note.pan));
    // The bound tests the right sample's index, so a tail running past the end of the piece is
    // dropped, not written outside the buffer.
    for (size_t i = 0; i < frames && 2 * (first + i) + 1 < out.size(); ++i) {
        const double t = double(i) / kRate;
        double env;
        double value;
        switch (note.voice) {
        case Voice::Pad: {
            const double attack = std::min(1.0, t / 0.5);
            const double fade = t > note.length ? std::exp(-(t - note.length) * 4.0) : 1.0;
            env = attack * fade;
            // The second sine is 0.4% sharp and drifts against the first: at 250 Hz they beat once
            // a second.
            value = std::sin(kTwoPi * hz * t) + 0.45 * std::sin(kTwoPi * hz * 1.004 * t)
                + 0.25 * std::sin(kTwoPi * hz * 2 * t) + 0.1 * std::sin(kTwoPi * hz * 3 * t);
            value *= 0.5 + 0.08 * std::sin(kTwoPi * 0.3 * t); // slow shimmer
            break;
        }
        case Voice::Bass:
            env = std::min(1.0, t / 0.01) * std::exp(-t * 1.8);
            value = std::sin(kTwoPi * hz * t) + 0.3 * std::sin(kTwoPi * hz * 2 * t);
            break;
        case Voice::Pluck:
        default:
            env = std::min(1.0, t / 0.004) * std::exp(-t * 3.5);
            value = std::sin(kTwoPi * hz * t) + 0.35 * std::sin(kTwoPi * hz * 2 * t) * std::exp(-t * 6)
                + 0.12 * std::sin(kTwoPi * hz * 3 * t) * std::exp(-t * 9);
            break;
        }
        const double sample = value * env * note.gain;
        out[2 * (first + i)] += float(sample * left);
        out[2 * (first + i) + 1] += float(sample * right);
    }
}

// Degree of the scale → semitones above the key note.
int scaleStep(bool minor, int degree)
{
    static const int major[] = { 0, 2, 4, 5, 7, 9, 11 };
    static const int natural[] = { 0, 2, 3, 5, 7, 8, 10 };
    // Rounds down for negative degrees too, keeping index within 0..6: degree -1 gives octave -1,
    // index 6, so -1 semitone in major.
    const int octave = degree >= 0 ? degree / 7 : (degree - 6) / 7;
    const int index = degree - octave * 7;
    return octave * 12 + (minor ? natural : major)[index];
}

} // namespace

std::vector<int16_t> renderDemoPiece(const DemoPiece &piece)
{
    const auto frames = size_t(piece.seconds * kRate);
    std::vector<float> mix(frames * 2, 0.0f);
    const double beat = 60.0 / piece.beatsPerMinute;
    const double bar = 4 * beat;
    uint32_t seed = piece.seed;
    auto next = [&seed](int n) {
        seed = seed * 1664525u + 1013904223u;
        // Scales the top 24 bits to 0..n-1; the 64-bit product can't overflow. Each call advances
        // the seed, so adding or reordering calls changes the whole melody after it.
        return int((uint64_t(seed >> 8) * uint64_t(n)) >> 24);
    };

    int melodyDegree = 4;
    for (int barIndex = 0; barIndex * bar < piece.seconds - 2.5; ++barIndex) {
        const double barStart = barIndex * bar;
        const int chord = piece.progression[barIndex % 4];
        // Pad: a triad, spread across the stereo field.
        for (int voice = 0; voice < 3; ++voice) {
            // Stacking every second scale degree makes the chord major or minor by itself: chord 5
            // in a major key gives semitones 9, 12, 16, a minor triad.
            const int degree = chord + 2 * voice;
            renderNote(mix,
                { barStart, bar * 0.95, double(piece.rootMidi + scaleStep(piece.minor, degree)), 0.11,
                    -0.5 + 0.5 * voice, Voice::Pad });
        }
        // Bass: the chord's root on beats 1 and 3.
        for (int b : { 0, 2 }) {
            renderNote(mix,
                { barStart + b * beat, beat * 1.8, double(piece.rootMidi - 24 + scaleStep(piece.minor, chord)), 0.32,
                    0.0, Voice::Bass });
        }
        // Melody from the second bar: steps of the scale, mostly on chord tones, in eighths and
        // quarters, resting now and then.
        if (barIndex == 0)
            continue;
        // The small margin stops rounding in the summed lengths from starting an extra note at the
        // bar line.
        for (double t = 0; t < 4 * beat - 1e-9;) {
            const double length = next(3) == 0 ? beat : beat / 2;
            if (next(6) != 0) {
                melodyDegree += next(5) - 2;
                // Pulls the walk into range of the current chord, since the degree carries over
                // from the previous bar and through rests.
                melodyDegree = std::clamp(melodyDegree, chord + 2, chord + 9);
                if (t == 0) // land on a chord tone at the start of the bar
                    melodyDegree = chord + 7 + 2 * next(2);
                renderNote(mix,
                    { barStart + t, length * 0.9, double(piece.rootMidi + 12 + scaleStep(piece.minor, melodyDegree)),
                        0.2, 0.25 * std::sin(barStart + t), Voice::Pluck });
            }
            t += length;
        }
    }
    // A final chord that rings out.
    const double end = std::floor((piece.seconds - 2.5) / bar) * bar;
    for (int voice = 0; voice < 3; ++voice) {
        renderNote(mix,
            { end, 1.0, double(piece.rootMidi + scaleStep(piece.minor, 2 * voice)), 0.12, -0.5 + 0.5 * voice,
                Voice::Pad });
    }

    // Starts above zero so that a silent mix doesn't divide by zero below.
    float peak = 1e-6f;
    for (float v : mix)
        peak = std::max(peak, std::abs(v));
    const double scale = 0.7 * 32767.0 / peak;
    std::vector<int16_t> samples(mix.size());
    for (size_t i = 0; i < frames; ++i) {
        const double t = double(i) / kRate;
        // Rises over the first 0.3 s and falls over the last 1.5 s; the smallest term wins, so
        // 0.75 s before the end the factor is 0.5.
        const double fade = std::min({ 1.0, t / 0.3, (piece.seconds - t) / 1.5 });
        for (int c = 0; c < 2; ++c)
            samples[2 * i + c] = int16_t(std::lround(std::clamp(mix[2 * i + c] * scale * fade, -32767.0, 32767.0)));
    }
    return samples;
}
