// The paint tool's pixel filters on rectangles chosen with the pointer (see
// zu_voxem.h).
#include <new>
#include <vector>

#include "zu_bitmap.h"
#include "zu_bitmap_pixel.h"
#include "zu_driver.h"
#include "zu_mouse.h"
#include "zu_numeric.h"
#include "zu_report.h"
#include "zu_voxem.h"
#include "zu_voxem_internal.h"

namespace {

using zu_voxemloop::point;

// The next rectangle, both corners included; two clicks on one pixel give
// the whole picture. False when the right button ended the filter.
bool voxemfilter_rectangle(point& a, point& b)
{
    zu_voxemloop::release();
    if (!zu_voxemloop::click()) return false;
    const point s0 = zu_voxemloop::screenpoint();
    a = zu_voxemloop::picturepoint();
    zu_voxemloop::release();
    if (!zu_voxemloop::click(zu_voxemloop::rectangleband, &s0)) return false;
    b = zu_voxemloop::picturepoint();
    if (a.x == b.x && a.y == b.y) {
        a = {0, 0};
        b = {zu_bitmap_getsizex(ptr_tvoxem->picture) - 1, zu_bitmap_getsizey(ptr_tvoxem->picture) - 1};
    }
    zu_voxemloop::normalise(a, b);
    return true;
}

void voxemfilter_write(int32_t x, int32_t y, int32_t a, int32_t r, int32_t g, int32_t b)
{
    zu_bitmap_drawpixel(ptr_tvoxem->picture, x, y, a, r, g, b, ptr_tvoxem->drawmode, 255, 255, 255, 255);
}

// Every pixel of the rectangle, rows from the top, through f (x, y, colour
// in and out); f answers false to leave the pixel alone.
template <class F>
void voxemfilter_each(point a, point b, F f)
{
    for (int32_t y = a.y; y <= b.y; ++y)
        for (int32_t x = a.x; x <= b.x; ++x) {
            int32_t c[4] = {0, 0, 0, 0};
            zu_bitmap_getpixel(ptr_tvoxem->picture, x, y, &c[0], &c[1], &c[2], &c[3]);
            if (f(x, y, c)) voxemfilter_write(x, y, c[0], c[1], c[2], c[3]);
        }
}

// A filter's run: rectangles until the right button, each filtered by f.
template <class F>
void voxemfilter_run(F f)
{
    if (!zu_voxem_isopen()) return;
    zu_voxemloop::run run;
    point a{}, b{};
    while (voxemfilter_rectangle(a, b)) f(a, b);
}

}  // namespace

void zu_voxem_filtersmooth()
{
    voxemfilter_run([](point a, point b) {
        // Each pixel becomes 8 times itself plus its eight neighbours (read
        // at the picture's edge for those beyond it), over 16, from the
        // picture as it was before: the rectangle and its border are decoded
        // once. Pixels outside the picture are not written.
        zu_tbitmap* picture = ptr_tvoxem->picture;
        const int32_t w = zu_bitmap_getsizex(picture), h = zu_bitmap_getsizey(picture);
        if (a.x < 0) a.x = 0;
        if (a.y < 0) a.y = 0;
        if (b.x > w - 1) b.x = w - 1;
        if (b.y > h - 1) b.y = h - 1;
        if (a.x > b.x || a.y > b.y) return;
        zu_bitmap_crunch(picture, 0);
        const int32_t depth = zu_bitmap_getbitpixel(picture);
        const int32_t bpp = zu_bitmap_bytesperpixel(depth);
        const uint8_t* pixels = zu_bitmap_getpicture(picture);
        const uint8_t* palette = picture->palette;
        // Without pixels or a palette no pixel is written.
        if (!bpp || !pixels || !palette) return;
        const int32_t x0 = a.x > 0 ? a.x - 1 : 0, y0 = a.y > 0 ? a.y - 1 : 0;
        const int32_t x1 = b.x < w - 1 ? b.x + 1 : w - 1, y1 = b.y < h - 1 ? b.y + 1 : h - 1;
        const size_t cw = size_t(x1 - x0 + 1), ch = size_t(y1 - y0 + 1);
        // Decoded channels are 0 to 255: four bytes a pixel.
        struct argb {
            uint8_t a, r, g, b;
        };
        std::vector<argb> before;
        try {
            before.resize(cw * ch);
        } catch (const std::bad_alloc&) {
            zu_report_outofmemory("zu_voxem_filtersmooth");
            return;
        }
        for (int32_t y = y0; y <= y1; ++y) {
            const uint8_t* row = pixels + (size_t(y) * size_t(w) + size_t(x0)) * size_t(bpp);
            argb* out = &before[size_t(y - y0) * cw];
            for (size_t x = 0; x < cw; ++x) {
                const zu_tdrawcolor c = zu_bitmap_decodeany(depth, row + x * size_t(bpp), palette);
                out[x] = {uint8_t(c.a), uint8_t(c.r), uint8_t(c.g), uint8_t(c.b)};
            }
        }
        // A row of the decoded part, and a column's index in it, the
        // picture's edge read for those beyond it.
        const auto row = [&](int32_t y) {
            y = y < 0 ? 0 : (y > h - 1 ? h - 1 : y);
            return &before[size_t(y - y0) * cw];
        };
        const auto column = [&](int32_t x) { return size_t((x < 0 ? 0 : (x > w - 1 ? w - 1 : x)) - x0); };
        // With every channel written, a row's colours go through the bitmap's
        // span routine, as drawpixel combines one pixel (same mode, unit
        // modulators); otherwise pixel by pixel under the write mask.
        const bool wholerows = (zu_bitmap_getglobalflag() & 15) == 15;
        int32_t mode = ptr_tvoxem->drawmode;
        if (mode < 0 || mode >= ZU_DRAWMODE_COUNT) mode = 0;
        const zu_tdrawcolor unit = zu_drawmode_normalise({255, 255, 255, 255}, ZU_DRAW_PIXEL);
        std::vector<zu_tdrawcolor> colours(wholerows ? size_t(b.x - a.x + 1) : 0);
        for (int32_t y = a.y; y <= b.y; ++y) {
            const argb* up = row(y - 1);
            const argb* mid = row(y);
            const argb* down = row(y + 1);
            for (int32_t x = a.x; x <= b.x; ++x) {
                const size_t l = column(x - 1), c = column(x), r = column(x + 1);
                const argb* n[8] = {&up[l], &up[c], &up[r], &mid[l], &mid[r], &down[l], &down[c], &down[r]};
                int32_t sa = 8 * mid[c].a, sr = 8 * mid[c].r, sg = 8 * mid[c].g, sb = 8 * mid[c].b;
                for (const argb* p : n) {
                    sa += p->a;
                    sr += p->r;
                    sg += p->g;
                    sb += p->b;
                }
                if (wholerows) colours[size_t(x - a.x)] = {sa >> 4, sr >> 4, sg >> 4, sb >> 4};
                else voxemfilter_write(x, y, sa >> 4, sr >> 4, sg >> 4, sb >> 4);
            }
            if (!wholerows) continue;
            uint8_t* target = zu_bitmap_getpicture(picture) + (size_t(y) * size_t(w) + size_t(a.x)) * size_t(bpp);
            zu_drawmode_dispatch(mode, [&]<int M>() {
                zu_bitmap_depthdispatch(depth, [&]<int D>() {
                    zu_bitmap_span<M, ZU_DRAW_PIXEL, D>(target, colours.data(), 1, nullptr, b.x - a.x + 1, unit,
                                                         palette);
                });
            });
        }
    });
}

void zu_voxem_filtermonochrome()
{
    voxemfilter_run([](point a, point b) {
        const float full = zu_driver_sqrt(195075.0f);
        voxemfilter_each(a, b, [full](int32_t, int32_t, int32_t* c) {
            const float r = float(c[1]), g = float(c[2]), bl = float(c[3]);
            const int32_t grey = zu_ftoi(255.0f * zu_driver_sqrt(r * r + g * g + bl * bl) / full);
            c[1] = c[2] = c[3] = grey;
            return true;
        });
    });
}

void zu_voxem_filteraddcolor()
{
    voxemfilter_run([](point a, point b) {
        voxemfilter_each(a, b, [](int32_t, int32_t, int32_t* c) {
            const zu_tvoxem& v = *ptr_tvoxem;
            const int32_t add[3] = {v.brushred, v.brushgreen, v.brushblue};
            for (int32_t k = 0; k < 3; ++k) {
                const int32_t s = zu_wrapadd(c[k + 1], add[k]);
                c[k + 1] = s > 255 ? 255 : s;
            }
            return true;
        });
    });
}

void zu_voxem_filterreplacecolor()
{
    if (!zu_voxem_isopen()) return;
    zu_voxemloop::run run;
    for (;;) {
        zu_voxemloop::release();
        if (!zu_voxemloop::click()) return;
        const point p = zu_voxemloop::picturepoint();
        int32_t ref[4] = {0, 0, 0, 0};
        zu_bitmap_getpixel(ptr_tvoxem->picture, p.x, p.y, &ref[0], &ref[1], &ref[2], &ref[3]);
        point a{}, b{};
        if (!voxemfilter_rectangle(a, b)) return;
        voxemfilter_each(a, b, [&ref](int32_t, int32_t, int32_t* c) {
            if (c[1] != ref[1] || c[2] != ref[2] || c[3] != ref[3]) return false;
            const zu_tvoxem& v = *ptr_tvoxem;
            c[0] = v.brushalpha;
            c[1] = v.brushred;
            c[2] = v.brushgreen;
            c[3] = v.brushblue;
            return true;
        });
    }
}

void zu_voxem_filterrgbtoalpha()
{
    voxemfilter_run([](point a, point b) {
        voxemfilter_each(a, b, [](int32_t, int32_t, int32_t* c) {
            c[0] = (c[1] + c[2] + c[3]) / 3;
            return true;
        });
    });
}

void zu_voxem_filteralphatorgb()
{
    voxemfilter_run([](point a, point b) {
        voxemfilter_each(a, b, [](int32_t, int32_t, int32_t* c) {
            c[1] = c[2] = c[3] = c[0];
            return true;
        });
    });
}
