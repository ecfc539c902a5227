// The frame pictures and the working size.
#include "vis/vis_picture.h"

#include <algorithm>
#include <cstring>

// Keeps each frame picture as one zeroed block of bytes reached through a table of row pointers,
// which stay good only because the block is never resized, and derives the working size from the
// drawing resolution.
TVisPicture::TVisPicture()
    : m_bytes(size_t(kBytesPerRow) * kVisPictureHeight, 0)
{
    for (int y = 0; y < kVisPictureHeight; ++y)
        m_rows[size_t(y)] = m_bytes.data() + size_t(y) * kBytesPerRow;
}

void TVisPicture::fillBlack()
{
    std::fill(m_bytes.begin(), m_bytes.end(), uint8_t(0));
}

void TVisPicture::clearArea(int width, int height)
{
    width = std::clamp(width, 0, kVisPictureWidth);
    height = std::clamp(height, 0, kVisPictureHeight);
    for (int y = 0; y < height; ++y)
        std::memset(row(y), 0, size_t(width) * 3);
}

QImage TVisPicture::image() const
{
    return QImage(m_bytes.data(), kVisPictureWidth, kVisPictureHeight, kBytesPerRow, QImage::Format_BGR888);
}

void TVisFrames::fillBlack()
{
    for (TVisPicture &picture : m_pictures)
        picture.fillBlack();
}

TWorkSize WorkSizeForResolution(int resolution)
{
    const int r = resolution == 2 || resolution == 4 ? resolution : 1;
    // 83 and 33 cells of 4 / r pixels, and the hidden border on each side.
    const int f = 4 / r;
    // Full gives 334 x 134, the whole picture; half gives 168 x 68 and quarter 85 x 35, as the
    // border stays one pixel wide at each scale.
    return { 83 * f + 2, 33 * f + 2, r };
}
