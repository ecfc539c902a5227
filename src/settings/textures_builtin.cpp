// The built-in texture tiles, drawn in code: seamless light-grey pictures that colour mapping
// tints. Each is made from periodic functions of the tile's own size, so copies join without seams,
// then reduced to its grey levels (16, or 256 for HEARTS) around its target brightness.
#include "settings/textures.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <numbers>
#include <vector>

namespace {

constexpr double kPi = std::numbers::pi;

// A fixed hash, so that every run draws the same tiles.
uint32_t hash3(uint32_t a, uint32_t b, uint32_t seed)
{
    uint32_t h = a * 0x8DA6B343u ^ b * 0xD8163841u ^ seed * 0xCB1AB31Fu;
    h ^= h >> 13;
    h *= 0x5BD1E995u;
    h ^= h >> 15;
    return h;
}

double lattice(int ix, int iy, int cellsX, int cellsY, uint32_t seed)
{
    ix = ((ix % cellsX) + cellsX) % cellsX;
    iy = ((iy % cellsY) + cellsY) % cellsY;
    return (hash3(uint32_t(ix), uint32_t(iy), seed) & 0xFFFF) / 65535.0;
}

// Value noise that repeats every cellsX by cellsY cells; u, v in cells.
double periodicNoise(double u, double v, int cellsX, int cellsY, uint32_t seed)
{
    const int x0 = int(std::floor(u));
    const int y0 = int(std::floor(v));
    double fx = u - x0;
    double fy = v - y0;
    fx = fx * fx * (3 - 2 * fx);
    fy = fy * fy * (3 - 2 * fy);
    const double a = lattice(x0, y0, cellsX, cellsY, seed);
    const double b = lattice(x0 + 1, y0, cellsX, cellsY, seed);
    const double c = lattice(x0, y0 + 1, cellsX, cellsY, seed);
    const double d = lattice(x0 + 1, y0 + 1, cellsX, cellsY, seed);
    return (a + (b - a) * fx) * (1 - fy) + (c + (d - c) * fx) * fy;
}

// Fractal noise over a w x h tile, repeating at the tile's edges; result about 0..1.
double tileNoise(double x, double y, int w, int h, int baseCells, int octaves, uint32_t seed)
{
    double sum = 0, norm = 0, amp = 1;
    int cells = baseCells;
    for (int o = 0; o < octaves; ++o) {
        sum += amp * periodicNoise(x * cells / w, y * cells / h, cells, cells, seed + uint32_t(o) * 101u);
        norm += amp;
        amp *= 0.5;
        cells *= 2;
    }
    return sum / norm;
}

using Field = std::function<double(int x, int y)>;

// Turns a field of values into grey levels: scaled to the contrast around the mean, reduced to
// `levels` grey values, and shifted so that the mean comes out at `target` (exactly, for the
// 16-level tiles, through the pair of levels one apart around the target).
QImage greyTile(int w, int h, const Field &field, double target, double contrast, int levels)
{
    std::vector<double> v(size_t(w) * size_t(h));
    double mean = 0;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            mean += v[size_t(y) * size_t(w) + size_t(x)] = field(x, y);
    mean /= double(v.size());
    double dev = 0;
    for (double a : v)
        dev += (a - mean) * (a - mean);
    dev = std::sqrt(dev / double(v.size()));
    if (dev <= 0)
        dev = 1;

    // The palette: around the target, finer near it, with target - 1, target, target + 1 in it.
    std::vector<int> palette;
    if (levels >= 256) {
        for (int g = 0; g < 256; ++g)
            palette.push_back(g);
    } else {
        const int t = int(std::lround(target));
        const int offsets[16] = { -44, -32, -23, -16, -10, -6, -3, -1, 0, 1, 3, 6, 10, 15, 22, 30 };
        for (int o : offsets)
            palette.push_back(std::clamp(t + o, 0, 255));
    }
    auto nearest = [&palette](double g) {
        size_t best = 0;
        for (size_t i = 1; i < palette.size(); ++i)
            if (std::abs(palette[i] - g) < std::abs(palette[best] - g))
                best = i;
        return best;
    };

    std::vector<size_t> idx(v.size());
    long long sum = 0;
    for (size_t i = 0; i < v.size(); ++i) {
        idx[i] = nearest(target + (v[i] - mean) / dev * contrast);
        sum += palette[idx[i]];
    }
    // Bring the sum to the target: step pixels to a neighbouring level, preferring steps of one.
    const long long want = std::llround(target * double(v.size()));
    for (int pass = 0; pass < 4 && sum != want; ++pass) {
        for (size_t i = 0; i < v.size() && sum != want; ++i) {
            const size_t k = idx[i];
            if (sum < want && k + 1 < palette.size()) {
                const int step = palette[k + 1] - palette[k];
                if (step <= want - sum && (step == 1 || pass > 0)) {
                    idx[i] = k + 1;
                    sum += step;
                }
            } else if (sum > want && k > 0) {
                const int step = palette[k] - palette[k - 1];
                if (step <= sum - want && (step == 1 || pass > 0)) {
                    idx[i] = k - 1;
                    sum -= step;
                }
            }
        }
    }

    QImage image(w, h, QImage::Format_RGB32);
    for (int y = 0; y < h; ++y) {
        auto *line = reinterpret_cast<QRgb *>(image.scanLine(y));
        for (int x = 0; x < w; ++x) {
            const int g = palette[idx[size_t(y) * size_t(w) + size_t(x)]];
            line[x] = qRgb(g, g, g);
        }
    }
    return image;
}

// Fine stipple over soft clouds: the quiet default.
QImage defaultTile()
{
    const int w = 71, h = 87;
    return greyTile(
        w, h,
        [=](int x, int y) {
            return 0.55 * tileNoise(x, y, w, h, 3, 3, 11) + 0.45 * (hash3(uint32_t(x), uint32_t(y), 5) & 255) / 255.0;
        },
        192, 9, 16);
}

// Woven threads: warp and weft alternating over and under.
QImage linenTile()
{
    const int w = 64, h = 64;
    return greyTile(
        w, h,
        [=](int x, int y) {
            const bool warpOnTop = ((x / 2) + (y / 2)) % 2 == 0;
            const double thread = warpOnTop ? std::sin(kPi * ((x % 2) + 0.5) / 2) : std::sin(kPi * ((y % 2) + 0.5) / 2);
            const double slub = tileNoise(warpOnTop ? x : 0, warpOnTop ? 0 : y, w, h, 8, 2, warpOnTop ? 3u : 4u);
            return 0.6 * thread + 0.5 * slub + 0.25 * tileNoise(x, y, w, h, 16, 1, 9);
        },
        206, 14, 16);
}

// Bricks in running bond with sunken mortar joints.
QImage wallTile()
{
    const int w = 96, h = 170;
    const int rows = 10, rowH = h / rows, brickW = 48;
    return greyTile(
        w, h,
        [=](int x, int y) {
            const int row = y / rowH;
            const int shift = (row % 2) * (brickW / 2);
            const int bx = (x + shift) % brickW;
            const int by = y % rowH;
            const int brick = ((x + shift) / brickW) % (w / brickW);
            const double grain = tileNoise(x, y, w, h, 12, 3, 21);
            if (by >= rowH - 2 || bx >= brickW - 2)
                return 0.05 + 0.2 * grain; // mortar
            double v = 0.65 + 0.25 * (hash3(uint32_t(brick), uint32_t(row), 7) & 255) / 255.0 + 0.35 * grain;
            if (by == 0 || bx == 0)
                v += 0.25; // lit upper and left edges
            if (by == rowH - 3 || bx == brickW - 3)
                v -= 0.2;
            return v;
        },
        200, 16, 16);
}

// Rough paper: grain with a few long fibres.
QImage paperTile()
{
    const int w = 128, h = 128;
    return greyTile(
        w, h,
        [=](int x, int y) {
            double fibre = 0;
            for (int f = 0; f < 12; ++f) {
                const double a = kPi * (hash3(uint32_t(f), 1, 31) & 1023) / 1023.0;
                const int kx = int(std::lround(std::cos(a) * 3));
                const int ky = int(std::lround(std::sin(a) * 3));
                const double phase = (hash3(uint32_t(f), 2, 31) & 1023) / 1023.0 * 2 * kPi;
                const double s = std::sin(2 * kPi * (kx * x / double(w) + ky * y / double(h)) + phase);
                fibre += std::pow(std::max(0.0, s), 40) * 0.5;
            }
            return 0.5 * tileNoise(x, y, w, h, 4, 4, 41) + 0.3 * (hash3(uint32_t(x), uint32_t(y), 43) & 255) / 255.0
                + fibre;
        },
        212, 8, 16);
}

// Rippled water: interfering waves whose crests bunch into caustic lines.
QImage waterTile(uint32_t seed, double target)
{
    const int w = 120, h = 120;
    return greyTile(
        w, h,
        [=](int x, int y) {
            const double warpX = 6 * tileNoise(x, y, w, h, 3, 2, seed);
            const double warpY = 6 * tileNoise(x, y, w, h, 3, 2, seed + 7);
            double s = 0;
            const int waves[4][2] = { { 2, 1 }, { -1, 3 }, { 3, -2 }, { 1, 4 } };
            for (int i = 0; i < 4; ++i) {
                const int kx = waves[(i + int(seed)) % 4][0];
                const int ky = waves[(i + int(seed)) % 4][1];
                s += std::cos(2 * kPi * (kx * (x + warpX) / w + ky * (y + warpY) / h));
            }
            return std::pow(std::abs(s) / 4, 0.6) * (seed % 2 ? 1.0 : -1.0);
        },
        target, 13, 16);
}

// Wood grain: rings bent by noise, with fine pores along the grain.
QImage woodTile(int size, uint32_t seed, int rings, double target)
{
    const int w = size, h = size;
    return greyTile(
        w, h,
        [=](int x, int y) {
            const double bend = 3.0 * tileNoise(x, y, w, h, 2, 3, seed);
            const double ring = std::sin(2 * kPi * (rings * y / double(h) + bend + 0.5 * std::sin(2 * kPi * x / w)));
            const double pores = tileNoise(x, y * 8.0, w, h * 8, 32, 1, seed + 3);
            return 0.7 * std::pow((ring + 1) / 2, 2.5) + 0.3 * pores;
        },
        target, 12, 16);
}

// Embossed hearts in a diagonal lattice; the only tile with 256 grey levels for smooth edges.
QImage heartsTile()
{
    const int w = 75, h = 75;
    // Signed distance-like value of a heart centred at (cx, cy) with size s, positive inside.
    auto heart = [](double px, double py, double s) {
        const double x = px / s, y = -py / s + 0.25;
        const double a = x * x + y * y - 1;
        return -(a * a * a - x * x * y * y * y);
    };
    return greyTile(
        w, h,
        [=](int x, int y) {
            double best = -1e9, lit = 0;
            // Hearts at the corners and the centre of the tile, so copies continue the lattice.
            const double centres[5][2] = { { 0, 0 }, { 75, 0 }, { 0, 75 }, { 75, 75 }, { 37.5, 37.5 } };
            for (const auto &c : centres) {
                double acc = 0;
                // 4 x 4 samples per pixel for a smooth rim.
                for (int sy = 0; sy < 4; ++sy)
                    for (int sx = 0; sx < 4; ++sx)
                        acc += heart(x + (sx + 0.5) / 4 - c[0], y + (sy + 0.5) / 4 - c[1], 13) > 0 ? 1 : 0;
                acc /= 16;
                if (acc > 0) {
                    const double shade = heart(x - 1.2 - c[0], y - 1.2 - c[1], 13) > 0 ? 0.0 : 1.0;
                    lit = std::max(lit, acc * (0.55 + 0.45 * shade));
                    best = std::max(best, acc);
                }
            }
            const double ground = 0.25 * tileNoise(x, y, w, h, 5, 2, 61);
            return best > 0 ? ground + lit + 0.4 : ground;
        },
        205, 12, 256);
}

} // namespace

QStringList BuiltinTextureNames()
{
    return { QStringLiteral("DEFAULT"), QStringLiteral("LINEN"), QStringLiteral("WALL"), QStringLiteral("PAPER"),
        QStringLiteral("WATER1"), QStringLiteral("WATER2"), QStringLiteral("WOOD1"), QStringLiteral("WOOD2"),
        QStringLiteral("HEARTS") };
}

QImage BuiltinTexture(const QString &name)
{
    const QString n = name.toUpper();
    if (n == QLatin1String("DEFAULT"))
        return defaultTile();
    if (n == QLatin1String("LINEN"))
        return linenTile();
    if (n == QLatin1String("WALL"))
        return wallTile();
    if (n == QLatin1String("PAPER"))
        return paperTile();
    if (n == QLatin1String("WATER1"))
        return waterTile(1, 204);
    if (n == QLatin1String("WATER2"))
        return waterTile(2, 198);
    if (n == QLatin1String("WOOD1"))
        return woodTile(100, 71, 5, 200);
    if (n == QLatin1String("WOOD2"))
        return woodTile(96, 73, 8, 196);
    if (n == QLatin1String("HEARTS"))
        return heartsTile();
    return {};
}
