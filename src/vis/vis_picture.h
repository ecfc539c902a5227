// The frame pictures of the built-in effects: two 334 x 134 pictures of 24-bit pixels (bytes
// blue, green, red), each with its table of row starts, one current and one spare. The effects
// area shows a picture drawn at (-1, -1), so the picture's outer one-pixel border never shows.
// The working size says how much of a picture, from its top left, a frame works on.
#pragma once

#include <QImage>
#include <QPoint>
#include <array>
#include <cstdint>
#include <vector>

inline constexpr int kVisPictureWidth = 334;
inline constexpr int kVisPictureHeight = 134;
// Where the shown picture goes in the effects area.
inline constexpr QPoint kVisPictureOrigin { -1, -1 };

class TVisPicture
{
public:
    // Rows padded to whole 32-bit words, as bitmaps of the desktop keep them.
    static constexpr int kBytesPerRow = (kVisPictureWidth * 3 + 3) / 4 * 4;

    TVisPicture(); // black
    TVisPicture(const TVisPicture &) = delete;
    TVisPicture &operator=(const TVisPicture &) = delete;

    uint8_t *row(int y) { return m_rows[size_t(y)]; }
    const uint8_t *row(int y) const { return m_rows[size_t(y)]; }
    uint8_t *pixel(int x, int y) { return m_rows[size_t(y)] + 3 * x; }
    const uint8_t *pixel(int x, int y) const { return m_rows[size_t(y)] + 3 * x; }

    void fillBlack();
    // The `width` x `height` area at the top left becomes black.
    void clearArea(int width, int height);

    // A read-only view of the bytes, valid while the picture lives and unchanged.
    QImage image() const;

private:
    std::vector<uint8_t> m_bytes;
    std::array<uint8_t *, kVisPictureHeight> m_rows {};
};

// The two pictures and their roles.
class TVisFrames
{
public:
    TVisPicture &Current() { return m_pictures[m_current]; }
    TVisPicture &Spare() { return m_pictures[1 - m_current]; }
    const TVisPicture &Current() const { return m_pictures[m_current]; }
    const TVisPicture &Spare() const { return m_pictures[1 - m_current]; }
    // Picture 0 is current until the first swap.
    int CurrentIndex() const { return int(m_current); }

    void SwapFrames() { m_current = 1 - m_current; }
    void fillBlack();

private:
    std::array<TVisPicture, 2> m_pictures;
    size_t m_current = 0;
};

// The part of the pictures a frame works on, by drawing resolution.
struct TWorkSize
{
    int WorkWidth = kVisPictureWidth;
    int WorkHeight = kVisPictureHeight;
    int resolution = 1; // 1 full, 2 half, 4 quarter
};

// Any resolution other than 2 (half) or 4 (quarter) is full.
TWorkSize WorkSizeForResolution(int resolution);
