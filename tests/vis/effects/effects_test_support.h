// What the tests of the built-in effects share: pictures of known or random pixels, a fixed
// signal for each frame, and comparing areas of pictures.
#pragma once

#include "vis/spectrum.h"
#include "vis/vis_picture.h"

#include <QRgb>
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <random>
#include <string>

// Every byte of the picture random, from `seed`.
inline void fillRandom(TVisPicture &picture, uint32_t seed)
{
    std::mt19937 random(seed);
    for (int y = 0; y < kVisPictureHeight; ++y)
        for (int i = 0; i < kVisPictureWidth * 3; ++i)
            picture.row(y)[i] = uint8_t(random());
}

// Every byte of the picture `value`.
inline void fillBytes(TVisPicture &picture, uint8_t value)
{
    for (int y = 0; y < kVisPictureHeight; ++y)
        for (int i = 0; i < kVisPictureWidth * 3; ++i)
            picture.row(y)[i] = value;
}

inline QRgb pixelColor(const TVisPicture &picture, int x, int y)
{
    const uint8_t *p = picture.pixel(x, y);
    return qRgb(p[2], p[1], p[0]);
}

// The first pixel of the rectangle where the two pictures differ, as "x, y", or empty.
inline std::string firstDifference(const TVisPicture &a, const TVisPicture &b, int left, int top, int right, int bottom)
{
    for (int y = top; y < bottom; ++y)
        for (int x = left; x < right; ++x)
            if (pixelColor(a, x, y) != pixelColor(b, x, y))
                return std::to_string(x) + ", " + std::to_string(y);
    return {};
}

// The first pixel outside the working area whose bytes are not all `value`, or empty.
inline std::string firstChangeOutside(const TVisPicture &picture, const TWorkSize &size, uint8_t value)
{
    for (int y = 0; y < kVisPictureHeight; ++y)
        for (int x = 0; x < kVisPictureWidth; ++x) {
            if (x < size.WorkWidth && y < size.WorkHeight)
                continue;
            const uint8_t *p = picture.pixel(x, y);
            if (p[0] != value || p[1] != value || p[2] != value)
                return std::to_string(x) + ", " + std::to_string(y);
        }
    return {};
}

// A bump of height 128 over each half of a period of 256, integer arithmetic only.
inline int bump(int phase)
{
    phase &= 255;
    return phase < 128 ? phase * (128 - phase) / 32 : -((phase - 128) * (256 - phase)) / 32;
}

// The waveform and spectrum of frame `frame` of the fixed input: two waves mixed, and a hump
// with ripples moving along the spectrum, different in each channel.
inline void fixedSignal(int frame, TWaveBytes &wave, TSpectrumBytes &spectrum)
{
    for (int c = 0; c < 2; ++c) {
        for (int i = 0; i < kWaveFrames; ++i) {
            const int v = bump(i * 3 + frame * 17 + c * 64) * 3 / 4 + bump(i * 11 + frame * 5) / 4;
            wave[size_t(c)][size_t(i)] = int8_t(std::clamp(v, -128, 127));
        }
        const int centre = (60 + frame * 20 + c * 100) % kSpectrumColumns;
        for (int i = 0; i < kSpectrumColumns; ++i) {
            const int hump = std::max(0, 110 - std::abs(i - centre) * 110 / 50);
            spectrum[size_t(c)][size_t(i)] = uint8_t(std::min(127, hump + (i * 37 + frame * 13) % 17));
        }
    }
}
