// Pixel fonts, pixel shapes and button bodies for the artwork.
#include "toolkit/artwork_paint.h"

#include <cstring>

namespace {

// Draws pixel art into a QImage: single pixels, lines, boxes, text patterns and the shaded key.
// Shapes and letters end in setPx, which clips to the image. For text, findGlyph picks an entry
// from the font's table and drawPattern paints its rows, while the pen moves on by the width of
// the glyph's first row plus a blank column. Later calls paint over earlier ones, so the order of
// drawing decides which colour stays.
struct Glyph
{
    char ch;
    // The small font fills five entries and the other two stay null, so read just the first
    // rowCount rows. The length of rows[0] is taken as the glyph's width, so keep the rows of one
    // glyph equally long.
    const char *rows[7];
};

// 3 x 5 capitals and digits (M, N, W wider); rows of '#'.
const Glyph kSmall[] = {
    { 'A', { ".#.", "#.#", "###", "#.#", "#.#" } },
    { 'B', { "##.", "#.#", "##.", "#.#", "##." } },
    { 'C', { ".##", "#..", "#..", "#..", ".##" } },
    { 'D', { "##.", "#.#", "#.#", "#.#", "##." } },
    { 'E', { "###", "#..", "##.", "#..", "###" } },
    { 'F', { "###", "#..", "##.", "#..", "#.." } },
    { 'G', { ".##", "#..", "#.#", "#.#", ".##" } },
    { 'H', { "#.#", "#.#", "###", "#.#", "#.#" } },
    { 'I', { "###", ".#.", ".#.", ".#.", "###" } },
    { 'J', { "..#", "..#", "..#", "#.#", ".#." } },
    { 'K', { "#.#", "#.#", "##.", "#.#", "#.#" } },
    { 'L', { "#..", "#..", "#..", "#..", "###" } },
    { 'M', { "#...#", "##.##", "#.#.#", "#...#", "#...#" } },
    { 'N', { "#..#", "##.#", "#.##", "#..#", "#..#" } },
    { 'O', { ".#.", "#.#", "#.#", "#.#", ".#." } },
    { 'P', { "##.", "#.#", "##.", "#..", "#.." } },
    { 'Q', { ".#.", "#.#", "#.#", "##.", ".##" } },
    { 'R', { "##.", "#.#", "##.", "#.#", "#.#" } },
    { 'S', { ".##", "#..", ".#.", "..#", "##." } },
    { 'T', { "###", ".#.", ".#.", ".#.", ".#." } },
    { 'U', { "#.#", "#.#", "#.#", "#.#", "###" } },
    { 'V', { "#.#", "#.#", "#.#", "#.#", ".#." } },
    { 'W', { "#...#", "#...#", "#.#.#", "##.##", "#...#" } },
    { 'X', { "#.#", "#.#", ".#.", "#.#", "#.#" } },
    { 'Y', { "#.#", "#.#", ".#.", ".#.", ".#." } },
    { 'Z', { "###", "..#", ".#.", "#..", "###" } },
    { '0', { "###", "#.#", "#.#", "#.#", "###" } },
    { '1', { ".#.", "##.", ".#.", ".#.", "###" } },
    { '2', { "##.", "..#", ".#.", "#..", "###" } },
    { '3', { "##.", "..#", ".#.", "..#", "##." } },
    { '4', { "#.#", "#.#", "###", "..#", "..#" } },
    { '5', { "###", "#..", "##.", "..#", "##." } },
    { '6', { ".##", "#..", "###", "#.#", "###" } },
    { '7', { "###", "..#", ".#.", ".#.", ".#." } },
    { '8', { "###", "#.#", "###", "#.#", "###" } },
    { '9', { "###", "#.#", "###", "..#", "##." } },
    { '?', { "##.", "..#", ".#.", "...", ".#." } },
    { '-', { "...", "...", "###", "...", "..." } },
    { ' ', { "..", "..", "..", "..", ".." } },
};

// 5 x 7 letters for display labels and the menu banner (proportional).
const Glyph kMedium[] = {
    { 'A', { ".###.", "#...#", "#...#", "#####", "#...#", "#...#", "#...#" } },
    { 'D', { "####.", "#...#", "#...#", "#...#", "#...#", "#...#", "####." } },
    { 'E', { "#####", "#....", "#....", "####.", "#....", "#....", "#####" } },
    { 'I', { "###", ".#.", ".#.", ".#.", ".#.", ".#.", "###" } },
    { 'L', { "#....", "#....", "#....", "#....", "#....", "#....", "#####" } },
    { 'M', { "#...#", "##.##", "#.#.#", "#.#.#", "#...#", "#...#", "#...#" } },
    { 'O', { ".###.", "#...#", "#...#", "#...#", "#...#", "#...#", ".###." } },
    { 'R', { "####.", "#...#", "#...#", "####.", "#.#..", "#..#.", "#...#" } },
    { 'S', { ".####", "#....", "#....", ".###.", "....#", "....#", "####." } },
    { 'T', { "#####", "..#..", "..#..", "..#..", "..#..", "..#..", "..#.." } },
    { 'U', { "#...#", "#...#", "#...#", "#...#", "#...#", "#...#", ".###." } },
    { 'V', { "#...#", "#...#", "#...#", "#...#", "#...#", ".#.#.", "..#.." } },
    { 'a', { "....", "....", ".##.", "...#", ".###", "#..#", ".###" } },
    { 'c', { "...", "...", ".##", "#..", "#..", "#..", ".##" } },
    { 'e', { "....", "....", ".##.", "#..#", "####", "#...", ".##." } },
    { 'f', { "..#", ".#.", "###", ".#.", ".#.", ".#.", ".#." } },
    { 'i', { "#", ".", "#", "#", "#", "#", "#" } },
    { 'k', { "#...", "#...", "#..#", "#.#.", "##..", "#.#.", "#..#" } },
    { 'l', { "#", "#", "#", "#", "#", "#", "#" } },
    { 'n', { "....", "....", "###.", "#..#", "#..#", "#..#", "#..#" } },
    { 'o', { "....", "....", ".##.", "#..#", "#..#", "#..#", ".##." } },
    { 'r', { "...", "...", "#.#", "##.", "#..", "#..", "#.." } },
    { 't', { ".#.", ".#.", "###", ".#.", ".#.", ".#.", "..#" } },
    { ' ', { "..", "..", "..", "..", "..", "..", ".." } },
};

// Returns null for a character the table lacks, such as a digit in the medium font; both text
// functions then skip it without leaving a gap.
const Glyph *findGlyph(QChar ch, PixelFont font)
{
    const Glyph *table = font == PixelFont::Small3x5 ? kSmall : kMedium;
    const size_t n = font == PixelFont::Small3x5 ? std::size(kSmall) : std::size(kMedium);
    // The small table has no lower-case letters, so 'k' must become 'K' here; the medium table has
    // both cases and needs the character unchanged.
    const char c = font == PixelFont::Small3x5 ? char(ch.toUpper().toLatin1()) : char(ch.toLatin1());
    for (size_t i = 0; i < n; ++i)
        if (table[i].ch == c)
            return &table[i];
    return nullptr;
}

int rowCount(PixelFont font)
{
    return font == PixelFont::Small3x5 ? 5 : 7;
}

} // namespace

QImage blankImage(int w, int h, QRgb fill)
{
    QImage img(w, h, QImage::Format_RGB32);
    img.fill(fill);
    return img;
}

void setPx(QImage &img, int x, int y, QRgb c)
{
    if (x >= 0 && y >= 0 && x < img.width() && y < img.height())
        img.setPixel(x, y, c);
}

void fillBox(QImage &img, int x0, int y0, int x1, int y1, QRgb c)
{
    // With corners 37, 20 and 38, 21 this sets four pixels; ends given in reverse order draw
    // nothing.
    for (int y = y0; y <= y1; ++y)
        for (int x = x0; x <= x1; ++x)
            setPx(img, x, y, c);
}

void frameBox(QImage &img, int x0, int y0, int x1, int y1, QRgb c)
{
    hLine(img, x0, x1, y0, c);
    hLine(img, x0, x1, y1, c);
    vLine(img, x0, y0, y1, c);
    vLine(img, x1, y0, y1, c);
}

void hLine(QImage &img, int x0, int x1, int y, QRgb c)
{
    for (int x = x0; x <= x1; ++x)
        setPx(img, x, y, c);
}

void vLine(QImage &img, int x, int y0, int y1, QRgb c)
{
    for (int y = y0; y <= y1; ++y)
        setPx(img, x, y, c);
}

// The caller must supply `count` non-null rows; each is read up to its terminating zero. A `c2` of
// 0 leaves the '+' pixels untouched, while opaque black, 0xFF000000, still counts as a colour.
void drawPattern(QImage &img, int x, int y, const char *const *rows, int count, QRgb c, QRgb c2)
{
    for (int r = 0; r < count; ++r)
        for (int i = 0; rows[r][i]; ++i) {
            if (rows[r][i] == '#')
                setPx(img, x + i, y + r, c);
            else if (rows[r][i] == '+' && c2)
                setPx(img, x + i, y + r, c2);
        }
}

int drawPixelText(QImage &img, int x, int y, const QString &text, QRgb c, PixelFont font)
{
    const int start = x;
    for (QChar ch : text) {
        const Glyph *g = findGlyph(ch, font);
        if (!g)
            continue;
        drawPattern(img, x, y, g->rows, rowCount(font), c);
        x += int(std::strlen(g->rows[0])) + 1;
    }
    // Takes off the blank column after the last glyph: "KHZ" from x 38 moves the pen to 50 and
    // returns 11. If no glyph was found the pen has not moved and the result is 0, not -1.
    return x - start - (x > start ? 1 : 0);
}

// Must add up the same steps as drawPixelText, or text placed by this width would be off. "MONO"
// in the small font gives 6 + 4 + 5 + 4 = 19, less the last blank column, 18.
int pixelTextWidth(const QString &text, PixelFont font)
{
    int w = 0;
    for (QChar ch : text)
        if (const Glyph *g = findGlyph(ch, font))
            w += int(std::strlen(g->rows[0])) + 1;
    return w > 0 ? w - 1 : 0;
}

void drawKeyBody(QImage &img, int x0, int y0, int x1, int y1)
{
    // Face with a faint vertical sheen, light upper-left and dark lower-right edges, outer outline.
    const int h = y1 - y0;
    for (int y = y0; y <= y1; ++y) {
        // The grey falls from 200 at the top to 184 at the bottom, passing silver, 192, halfway:
        // 200 - 10 * 16 / 20 for a key with h 20. A key one row high has h 0 and skips the
        // division.
        const int g = 200 - (h > 0 ? (y - y0) * 16 / h : 0);
        hLine(img, x0, x1, y, qRgb(g, g, g));
    }
    frameBox(img, x0, y0, x1, y1, qRgb(40, 40, 40));
    hLine(img, x0 + 1, x1 - 1, y0 + 1, qRgb(250, 250, 250));
    vLine(img, x0 + 1, y0 + 1, y1 - 1, qRgb(236, 236, 236));
    // Drawn after the light edges, so the dark shades win the two inner corners they share, at
    // lower left and upper right.
    hLine(img, x0 + 1, x1 - 1, y1 - 1, qRgb(120, 120, 120));
    vLine(img, x1 - 1, y0 + 1, y1 - 1, qRgb(132, 132, 132));
    hLine(img, x0 + 2, x1 - 2, y1 - 2, qRgb(164, 164, 164));
}
