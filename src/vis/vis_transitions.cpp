// The transitions, on the pictures' row tables, three bytes a pixel.
#include "vis/vis_transitions.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <numbers>

namespace {

// The working size held to the pictures, in case a caller's own size is off.
TWorkSize bounded(const TWorkSize &size)
{
    return { std::clamp(size.WorkWidth, 0, kVisPictureWidth), std::clamp(size.WorkHeight, 0, kVisPictureHeight),
        size.resolution == 2 || size.resolution == 4 ? size.resolution : 1 };
}

// Nearest source of each target position: target t of the `targetLength` positions starting at
// `targetStart` samples source ((t - start) + 1/2) * sourceLength / targetLength. A target as long
// as its source maps each position onto itself.
int nearestSource(int t, int targetStart, int targetLength, int sourceLength)
{
    return int((2LL * (t - targetStart) + 1) * sourceLength / (2LL * targetLength));
}

// round() of a value well inside +-2^51, halves to the even neighbour: adding and taking away
// 1.5 * 2^52 leaves the value rounded in the default rounding mode, without a library call per byte.
inline double roundHalfEven(double value)
{
    constexpr double kShifter = 6755399441055744.0;
    return (value + kShifter) - kShifter;
}

// One byte of every 8 lanes, for per-byte work on a whole word.
constexpr uint64_t laneMask(int shift)
{
    return 0x0101010101010101ULL * (0xFFULL >> shift);
}

inline uint64_t loadWord(const uint8_t *p)
{
    uint64_t v;
    std::memcpy(&v, p, sizeof v);
    return v;
}

inline void storeWord(uint8_t *p, uint64_t v)
{
    std::memcpy(p, &v, sizeof v);
}

} // namespace

QPoint RotationCentre(int resolution)
{
    return { 166 / resolution, 65 / resolution + 1 };
}

void zoomPicture(const TVisPicture &from, TVisPicture &to, const TWorkSize &workSize, int dx, int dy)
{
    const TWorkSize size = bounded(workSize);
    const int w = size.WorkWidth;
    const int h = size.WorkHeight;
    dx = std::clamp(dx, -20, 20);
    dy = std::clamp(dy, -20, 20);
    if (dx < 0 || dy < 0)
        to.clearArea(w, h);
    const int left = -dx;
    const int top = -dy;
    const int targetWidth = w + 2 * dx;
    const int targetHeight = h + 2 * dy;
    // A quarter frame shrunk by more than its half height has nothing left to show.
    if (targetWidth <= 0 || targetHeight <= 0)
        return;
    const int x0 = std::max(left, 0);
    const int x1 = std::min(left + targetWidth, w);
    const int y0 = std::max(top, 0);
    const int y1 = std::min(top + targetHeight, h);
    std::array<int, kVisPictureWidth> sourceByte {};
    for (int x = x0; x < x1; ++x)
        sourceByte[size_t(x)] = 3 * nearestSource(x, left, targetWidth, w);
    for (int y = y0; y < y1; ++y) {
        const uint8_t *source = from.row(nearestSource(y, top, targetHeight, h));
        uint8_t *target = to.row(y);
        if (targetWidth == w) {
            std::memcpy(target + 3 * x0, source + 3 * x0, size_t(x1 - x0) * 3);
            continue;
        }
        for (int x = x0; x < x1; ++x)
            std::memcpy(target + 3 * x, source + sourceByte[size_t(x)], 3);
    }
}

void fadePicture(TVisPicture &picture, const TWorkSize &workSize, int amount)
{
    const TWorkSize size = bounded(workSize);
    const auto a = uint8_t(std::clamp(amount, 0, 255));
    if (a == 0)
        return;
    const size_t first = 3;
    const size_t end = size_t(std::max(size.WorkWidth - 1, 1)) * 3;
    for (int y = 1; y < size.WorkHeight - 1; ++y) {
        uint8_t *row = picture.row(y);
        for (size_t i = first; i < end; ++i)
            row[i] = row[i] > a ? uint8_t(row[i] - a) : uint8_t(0);
    }
}

void rotatePicture(const TVisPicture &from, TVisPicture &to, const TWorkSize &workSize, double degrees, int cx, int cy)
{
    const TWorkSize size = bounded(workSize);
    const int w = size.WorkWidth;
    const int h = size.WorkHeight;
    if (w < 3 || h < 3)
        return;
    if (!std::isfinite(degrees))
        degrees = 0;
    const double theta = degrees * 2 * std::numbers::pi / 360;
    const double s = std::sin(theta);
    const double c = std::cos(theta);
    const double spanX = w - 2;
    const double spanY = h - 2;
    // The column's share of both source coordinates, once per frame.
    std::array<double, kVisPictureWidth> columnCos {};
    std::array<double, kVisPictureWidth> columnSin {};
    for (int x = 0; x < w; ++x) {
        columnCos[size_t(x)] = (x - cx) * c;
        columnSin[size_t(x)] = (x - cx) * s;
    }
    for (int y = 0; y < h; ++y) {
        const double rowSin = (y - cy) * s;
        const double rowCos = (y - cy) * c;
        uint8_t *target = to.row(y);
        for (int x = 0; x < w; ++x) {
            double sx = columnCos[size_t(x)] - rowSin + cx;
            double sy = columnSin[size_t(x)] + rowCos + cy;
            if (sx < 0)
                sx += spanX;
            else if (sx > spanX)
                sx -= spanX;
            if (sy < 0)
                sy += spanY;
            else if (sy > spanY)
                sy -= spanY;
            // A far corner of an odd centre could still fall out after one wrap.
            sx = std::clamp(sx, 0.0, spanX);
            sy = std::clamp(sy, 0.0, spanY);
            const int ix = int(sx);
            const int iy = int(sy);
            const double fx = sx - ix;
            const double fy = sy - iy;
            const double w00 = (1 - fx) * (1 - fy);
            const double w10 = fx * (1 - fy);
            const double w01 = (1 - fx) * fy;
            const double w11 = fx * fy;
            const uint8_t *p00 = from.pixel(ix, iy);
            const uint8_t *p01 = from.pixel(ix, iy + 1);
            uint8_t *out = target + 3 * x;
            for (int b = 0; b < 3; ++b) {
                const double v = w00 * p00[b] + w10 * p00[3 + b] + w01 * p01[b] + w11 * p01[3 + b];
                out[b] = uint8_t(int(roundHalfEven(v)));
            }
        }
    }
}

void blurPicture(TVisPicture &from, TVisPicture &to, const TWorkSize &workSize, int level)
{
    const TWorkSize size = bounded(workSize);
    const int w = size.WorkWidth;
    const int h = size.WorkHeight;
    if (w < 3 || h < 3)
        return;
    level = std::clamp(level, 0, 5);
    std::memset(from.row(0), 0, size_t(w) * 3);
    std::memset(from.row(h - 1), 0, size_t(w) * 3);
    for (int y = 1; y < h - 1; ++y) {
        std::memset(from.pixel(0, y), 0, 3);
        std::memset(from.pixel(w - 1, y), 0, 3);
    }
    const int spread = level + 2;
    const uint64_t halfMask = laneMask(1);
    const uint64_t spreadMask = laneMask(spread);
    // The sum of a byte's parts never passes 255 (centre weight 1 - 2^-L, neighbours 2^-L in all),
    // so whole words add without carries between bytes; the bytes of pixels 1 .. W-2 of a row are
    // taken eight at a time, the last few one at a time.
    const size_t first = 3;
    const size_t end = size_t(w - 1) * 3;
    for (int y = 1; y < h - 1; ++y) {
        const uint8_t *centre = from.row(y);
        const uint8_t *up = from.row(y - 1);
        const uint8_t *down = from.row(y + 1);
        uint8_t *target = to.row(y);
        size_t i = first;
        for (; i + 8 <= end; i += 8) {
            uint64_t part = loadWord(centre + i);
            uint64_t sum = 0;
            for (int k = 0; k < level; ++k) {
                part = (part >> 1) & halfMask;
                sum += part;
            }
            sum += (loadWord(centre + i - 3) >> spread) & spreadMask;
            sum += (loadWord(centre + i + 3) >> spread) & spreadMask;
            sum += (loadWord(up + i) >> spread) & spreadMask;
            sum += (loadWord(down + i) >> spread) & spreadMask;
            storeWord(target + i, sum);
        }
        for (; i < end; ++i) {
            unsigned part = centre[i];
            unsigned sum = 0;
            for (int k = 0; k < level; ++k) {
                part >>= 1;
                sum += part;
            }
            sum += unsigned(centre[i - 3] >> spread) + unsigned(centre[i + 3] >> spread) + unsigned(up[i] >> spread)
                + unsigned(down[i] >> spread);
            target[i] = uint8_t(sum);
        }
    }
}

void enlargePicture(const TVisPicture &from, TVisPicture &to, const TWorkSize &workSize)
{
    const TWorkSize size = bounded(workSize);
    const int r = size.resolution;
    const int w = size.WorkWidth;
    const int h = size.WorkHeight;
    if (r == 1) {
        for (int y = 0; y < h; ++y)
            std::memcpy(to.row(y), from.row(y), size_t(w) * 3);
        return;
    }
    for (int y = 1; y < h - 1; ++y) {
        const int top = 1 + (y - 1) * r;
        if (top + r > kVisPictureHeight)
            break;
        const uint8_t *source = from.row(y);
        uint8_t *target = to.row(top);
        for (int x = 1; x < w - 1; ++x) {
            const int left = 1 + (x - 1) * r;
            if (left + r > kVisPictureWidth)
                break;
            for (int k = 0; k < r; ++k)
                std::memcpy(target + 3 * (left + k), source + 3 * x, 3);
        }
        const size_t bytes = size_t(std::min((w - 2) * r, kVisPictureWidth - 1)) * 3;
        for (int k = 1; k < r; ++k)
            std::memcpy(to.row(top + k) + 3, target + 3, bytes);
    }
}
