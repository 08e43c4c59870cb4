// Resizing in place: canvas change, nearest-pixel and filtered resampling.
#include <cstring>

#include "zu_bitmap.h"
#include "zu_bitmap_pixel.h"
#include "zu_mem.h"
#include "zu_numeric.h"
#include "zu_report.h"

namespace {

uint8_t* newpicture(zu_tbitmap* b, int32_t width, int32_t height, const char* who)
{
    const int32_t size = zu_bitmap_calculatepixelsize(width, height, b->bitpixel);
    auto* p = size > 0 ? static_cast<uint8_t*>(zu_mem_clearallocdebug(static_cast<uint32_t>(size), ZU_BITMAP_SRC, __LINE__))
                       : nullptr;
    if (!p) zu_report_outofmemory(who);
    return p;
}

void replacepicture(zu_tbitmap* b, uint8_t* picture, int32_t width, int32_t height)
{
    zu_mem_deallocdebug(b->picture, ZU_BITMAP_SRC, __LINE__);
    b->picture = picture;
    b->size = zu_bitmap_calculatepixelsize(width, height, b->bitpixel);
    b->sizex = width;
    b->sizey = height;
}

// One pass of the filtered resample along x (horizontal) or y (vertical):
// reads from src, writes into dst (32 bits) through the pixel writer.
void resamplepass(zu_tbitmap* src, zu_tbitmap* dst, bool horizontal)
{
    const int32_t oldn = horizontal ? src->sizex : src->sizey;
    const int32_t newn = horizontal ? dst->sizex : dst->sizey;
    const int32_t lines = horizontal ? dst->sizey : dst->sizex;
    const float ratio = static_cast<float>(oldn) / static_cast<float>(newn);
    auto get = [&](int32_t pos, int32_t line, int32_t* c) {
        if (horizontal) zu_bitmap_getpixel(src, pos, line, &c[0], &c[1], &c[2], &c[3]);
        else zu_bitmap_getpixel(src, line, pos, &c[0], &c[1], &c[2], &c[3]);
    };
    for (int32_t line = 0; line < lines; line++) {
        for (int32_t i = 0; i < newn; i++) {
            int32_t out[4] = {0, 0, 0, 0};
            if (newn < oldn) {
                const int32_t p0 = zu_ftoi(static_cast<float>(i) * ratio);
                const int32_t p1 = zu_ftoi(static_cast<float>(i + 1) * ratio);
                int32_t n = p1 - p0;
                if (n < 1) n = 1;
                for (int32_t k = 0; k < n; k++) {
                    int32_t c[4] = {0, 0, 0, 0};
                    get(p0 + k, line, c);
                    for (int32_t ch = 0; ch < 4; ch++) out[ch] += c[ch];
                }
                if (n > 1)
                    for (int32_t ch = 0; ch < 4; ch++) out[ch] = zu_div(out[ch], n);
            } else {
                const float f = static_cast<float>(i) * ratio;
                const int32_t p0 = zu_ftoi(f);
                const float t = f - static_cast<float>(p0);
                int32_t c0[4] = {0, 0, 0, 0};
                get(p0, line, c0);
                if (t < 1.0f / 256.0f) {
                    for (int32_t ch = 0; ch < 4; ch++) out[ch] = c0[ch];
                } else {
                    int32_t c1[4] = {0, 0, 0, 0};
                    get(p0 + 1, line, c1);
                    for (int32_t ch = 0; ch < 4; ch++)
                        out[ch] = zu_ftoi(static_cast<float>(c0[ch]) + t * static_cast<float>(c1[ch] - c0[ch]));
                }
            }
            const int32_t x = horizontal ? i : line, y = horizontal ? line : i;
            zu_bitmap_drawpixel(dst, x, y, out[0], out[1], out[2], out[3], 0, 255, 255, 255, 255);
        }
    }
}

}  // namespace

void zu_bitmap_setsize(zu_tbitmap* b, int32_t width, int32_t height)
{
    if (!b || (width == b->sizex && height == b->sizey)) return;
    // A size below 1 cannot hold a picture: such a request leaves the bitmap as it is.
    if (width < 1 || height < 1) return;
    zu_bitmap_crunch(b, 0);
    const int32_t bpp = zu_bitmap_bytesperpixel(b->bitpixel);
    if (!bpp || !b->picture) return;
    uint8_t* p = newpicture(b, width, height, "zu_bitmap_setsize");
    if (!p) return;
    const int32_t cw = width < b->sizex ? width : b->sizex, ch = height < b->sizey ? height : b->sizey;
    for (int32_t y = 0; y < ch; y++)
        std::memcpy(p + static_cast<int64_t>(y) * width * bpp, b->picture + static_cast<int64_t>(y) * b->sizex * bpp,
                    static_cast<size_t>(cw) * static_cast<size_t>(bpp));
    replacepicture(b, p, width, height);
}

void zu_bitmap_fastchangesize(zu_tbitmap* b, int32_t width, int32_t height)
{
    if (!b || (width == b->sizex && height == b->sizey) || width <= 0 || height <= 0) return;
    zu_bitmap_crunch(b, 0);
    const int32_t bpp = zu_bitmap_bytesperpixel(b->bitpixel);
    if (!bpp || !b->picture) return;
    uint8_t* p = newpicture(b, width, height, "zu_bitmap_fastchangesize");
    if (!p) return;
    // 8.8 fixed point steps, in 64 bits so that wide pictures cannot overflow.
    const int64_t stepx = (int64_t(b->sizex) * 256) / width, stepy = (int64_t(b->sizey) * 256) / height;
    int64_t rowacc = 0;
    uint8_t* d = p;
    for (int32_t j = 0; j < height; j++, rowacc += stepy) {
        const uint8_t* srow = b->picture + (rowacc >> 8) * b->sizex * bpp;
        int64_t colacc = 0;
        for (int32_t i = 0; i < width; i++, colacc += stepx, d += bpp) std::memcpy(d, srow + (colacc >> 8) * bpp, static_cast<size_t>(bpp));
    }
    replacepicture(b, p, width, height);
}

void zu_bitmap_changesize(zu_tbitmap* b, int32_t width, int32_t height)
{
    if (!b || (width == b->sizex && height == b->sizey) || width <= 0 || height <= 0) return;
    zu_bitmap_crunch(b, 0);
    const int32_t depth = b->bitpixel;
    // Horizontal pass into I.
    zu_tbitmap* inter = nullptr;
    if (width == b->sizex) {
        inter = zu_bitmap_copy(b);
    } else {
        inter = zu_bitmap_create(b->name, width, b->sizey, 32);
        if (inter) resamplepass(b, inter, true);
    }
    if (!inter) return;
    // Vertical pass from I into R.
    zu_tbitmap* result = inter;
    if (height != b->sizey) {
        result = zu_bitmap_create(b->name, width, height, 32);
        if (!result) {
            zu_bitmap_free(inter);
            return;
        }
        resamplepass(inter, result, false);
        zu_bitmap_free(inter);
    }
    zu_bitmap_convert(result, depth);
    zu_bitmap_merge(b, result);
    zu_bitmap_free(result);
}
