// Pixel, line and box drawing into bitmaps through the twelve draw modes.
#include <utility>

#include "zu_bitmap.h"
#include "zu_bitmap_pixel.h"
#include "zu_numeric.h"

namespace {

zu_tdrawcolor clampcolor(int32_t a, int32_t r, int32_t g, int32_t b)
{
    return {zu_drawmode_clamp255(a), zu_drawmode_clamp255(r), zu_drawmode_clamp255(g), zu_drawmode_clamp255(b)};
}

// Normalises the modulators, reduces the mode and applies the alpha test of the
// line and the box; -1 when nothing is to be drawn.
int32_t prepareline(int32_t mode, const zu_tdrawcolor& c, zu_tdrawcolor& m)
{
    // The modulators are normalised first because the mode reduction looks at them; m is a
    // reference, so the caller's spans get the normalised values too.
    m = zu_drawmode_normalise(m, ZU_DRAW_LINE);
    if (mode < 0 || mode >= ZU_DRAWMODE_COUNT) return -1;
    mode = zu_drawmode_reduce(mode, m);
    // The line and the box have one colour throughout, so this test settles the whole shape at
    // once: in modes 8 and 9 an alpha of 127 draws nothing, 128 draws.
    if ((mode == 8 || mode == 9) && c.a < 128) return -1;
    return mode;
}

}  // namespace

// Reads the pixel, combines it with the clamped colour, puts back the channels that the write mask
// protects and stores the result.
void zu_bitmap_drawpixel(zu_tbitmap* b, int32_t x, int32_t y, int32_t alpha, int32_t red, int32_t green, int32_t blue,
                         int32_t mode, int32_t malpha, int32_t mred, int32_t mgreen, int32_t mblue)
{
    if (!b || x < 0 || x >= b->sizex || y < 0 || y >= b->sizey) return;
    const zu_tdrawcolor s = clampcolor(alpha, red, green, blue);
    const zu_tdrawcolor m = zu_drawmode_normalise({malpha, mred, mgreen, mblue}, ZU_DRAW_PIXEL);
    // Comes before the depth and the picture pointer are read, so that both describe the bitmap as
    // this call leaves it.
    zu_bitmap_crunch(b, 0);
    const int32_t bpp = zu_bitmap_bytesperpixel(b->bitpixel);
    if (!bpp || !b->picture || !b->palette) return;
    uint8_t* p = b->picture + (static_cast<int64_t>(y) * b->sizex + x) * bpp;
    const zu_tdrawcolor d = zu_bitmap_decodeany(b->bitpixel, p, b->palette);
    // An unknown mode falls back to mode 0 here, whereas the line and the box draw nothing for it.
    if (mode < 0 || mode >= ZU_DRAWMODE_COUNT) mode = 0;
    zu_tdrawcolor out = s;
    bool write = true;
    zu_drawmode_dispatch(mode, [&]<int M>() { write = zu_drawmode_combine<M, ZU_DRAW_PIXEL>(s, d, m, out); });
    if (!write) return;
    // A clear bit keeps the old channel: bit 0 alpha, bit 1 red, bit 2 green, bit 3 blue. A mask
    // of 14 thus changes the colour and leaves alpha alone.
    const int32_t mask = ptr_tglobalbitmap->flag;
    if (!(mask & 1)) out.a = d.a;
    if (!(mask & 2)) out.r = d.r;
    if (!(mask & 4)) out.g = d.g;
    if (!(mask & 8)) out.b = d.b;
    out = clampcolor(out.a, out.r, out.g, out.b);
    zu_bitmap_encodeany(b->bitpixel, p, out, b->palette);
}

void zu_bitmap_drawline(zu_tbitmap* b, float x1, float y1, float x2, float y2, int32_t alpha, int32_t red,
                        int32_t green, int32_t blue, int32_t mode, int32_t malpha, int32_t mred, int32_t mgreen,
                        int32_t mblue)
{
    if (!b) return;
    zu_bitmap_crunch(b, 0);
    const int32_t bpp = zu_bitmap_bytesperpixel(b->bitpixel);
    if (!bpp || !b->picture || !b->palette) return;
    if (!zu_bitmap_clipline(x1, y1, x2, y2, b->sizex, b->sizey)) return;
    const zu_tdrawcolor c = clampcolor(alpha, red, green, blue);
    zu_tdrawcolor m{malpha, mred, mgreen, mblue};
    mode = prepareline(mode, c, m);
    if (mode < 0) return;

    const float dx = x2 - x1, dy = y2 - y1;
    const float adx = dx < 0.0f ? -dx : dx, ady = dy < 0.0f ? -dy : dy;
    const int32_t n = adx > ady ? zu_ftoi(adx) : zu_ftoi(ady);
    // The extra step keeps the divisor below above zero: a line of no length has n = 0 and gives
    // one sample. From x 0 to 9, ten samples lie 0.9 apart. A sum that wraps negative is refused
    // by the next test.
    const int32_t count = zu_wrapadd(n, 1);
    if (count <= 0) return;
    const float stepx = dx / static_cast<float>(count), stepy = dy / static_cast<float>(count);
    // Mode and depth become template arguments outside the loop, so they are chosen once per line
    // and not per sample.
    zu_drawmode_dispatch(mode, [&]<int M>() {
        zu_bitmap_depthdispatch(b->bitpixel, [&]<int D>() {
            float px = x1, py = y1;
            for (int32_t i = 0; i < count; i++) {
                const int32_t ix = zu_ftoi(px), iy = zu_ftoi(py);
                // Tests each sample after conversion to integers, so no rounding of the float
                // position can write outside the picture.
                if (ix >= 0 && ix < b->sizex && iy >= 0 && iy < b->sizey)
                    zu_bitmap_span<M, ZU_DRAW_LINE, D>(b->picture + (static_cast<int64_t>(iy) * b->sizex + ix) * bpp,
                                                       &c, 0, nullptr, 1, m, b->palette);
                px += stepx;
                py += stepy;
            }
        });
    });
}

void zu_bitmap_drawbox(zu_tbitmap* b, int32_t x, int32_t y, int32_t width, int32_t height, int32_t alpha, int32_t red,
                       int32_t green, int32_t blue, int32_t mode, int32_t malpha, int32_t mred, int32_t mgreen,
                       int32_t mblue)
{
    if (!b) return;
    zu_bitmap_crunch(b, 0);
    const int32_t bpp = zu_bitmap_bytesperpixel(b->bitpixel);
    if (!bpp || !b->picture || !b->palette) return;
    // 64-bit sums, as x + width may exceed 32 bits. The ranges are half open: x = 10 with width =
    // -4 is swapped to 6..10 and fills columns 6 to 9.
    int64_t x1 = x, x2 = int64_t(x) + width, y1 = y, y2 = int64_t(y) + height;
    if (x1 > x2) std::swap(x1, x2);
    if (y1 > y2) std::swap(y1, y2);
    if (x1 < 0) x1 = 0;
    if (x2 > b->sizex) x2 = b->sizex;
    if (y1 < 0) y1 = 0;
    if (y2 > b->sizey) y2 = b->sizey;
    const zu_tdrawcolor c = clampcolor(alpha, red, green, blue);
    zu_tdrawcolor m{malpha, mred, mgreen, mblue};
    mode = prepareline(mode, c, m);
    // Clipping can leave a range reversed: on a picture 16 wide, x = 20 with width 5 becomes
    // 20..16 and is dropped here.
    if (mode < 0 || x1 >= x2 || y1 >= y2) return;
    zu_drawmode_dispatch(mode, [&]<int M>() {
        zu_bitmap_depthdispatch(b->bitpixel, [&]<int D>() {
            for (int64_t row = y1; row < y2; row++)
                zu_bitmap_span<M, ZU_DRAW_LINE, D>(b->picture + (row * b->sizex + x1) * bpp, &c, 0, nullptr,
                                                   static_cast<int32_t>(x2 - x1), m, b->palette);
        });
    });
}
