// The paint tool's pixel filters on rectangles chosen with the pointer (see
// zu_voxem.h).
#include "zu_bitmap.h"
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
        zu_tbitmap* copy = zu_bitmap_copy(ptr_tvoxem->picture);
        if (!copy) {
            zu_report_outofmemory("zu_voxem_filtersmooth");
            return;
        }
        static const int32_t kNeighbours[8][2] = {{0, -1}, {0, 1}, {-1, 0}, {1, 0}, {1, 1}, {1, -1}, {-1, -1}, {-1, 1}};
        voxemfilter_each(a, b, [copy](int32_t x, int32_t y, int32_t* c) {
            int32_t sum[4] = {0, 0, 0, 0};
            int32_t p[4] = {0, 0, 0, 0};
            zu_bitmap_getpixel(copy, x, y, &p[0], &p[1], &p[2], &p[3]);
            for (int32_t k = 0; k < 4; ++k) sum[k] = 8 * p[k];
            for (const auto& n : kNeighbours) {
                zu_bitmap_getpixel(copy, x + n[0], y + n[1], &p[0], &p[1], &p[2], &p[3]);
                for (int32_t k = 0; k < 4; ++k) sum[k] += p[k];
            }
            for (int32_t k = 0; k < 4; ++k) c[k] = sum[k] >> 4;
            return true;
        });
        zu_bitmap_free(copy);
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
