// The software back end's entries (see zu_render.h).
//
// STAND-IN: the polygon entries, material loading and the screen-to-material
// copy draw and keep nothing until the software rasteriser is built.
#include "zu_driver.h"
#include "zu_eng3d.h"
#include "zu_material3d.h"
#include "zu_mem.h"
#include "zu_render.h"
#include "zu_screen.h"

int32_t* zu_render_zbuffer = nullptr;
zu_trenderspan* ptr_trenderzbufscan = nullptr;

namespace {

constexpr const char* kSource = "zu_render";

int64_t s_zcells;  // cells of the depth buffer

}  // namespace

void zu_render_start() {}
void zu_render_stop() {}

// STAND-IN: polygons are not drawn yet.
void zu_render_polygonshader(zu_tmaterial3d*, int32_t, int32_t, int32_t) {}
void zu_render_polygonbegin(int32_t) {}
void zu_render_polygonvertex(float, float, float, float, float, float, float, float) {}
void zu_render_polygonend() {}
int32_t zu_render_loadmaterial(int32_t, zu_tmaterial3d*) { return 0; }
int32_t zu_render_unloadmaterial(int32_t, zu_tmaterial3d*) { return 0; }
void zu_render_screentomaterial(zu_tmaterial3d*) {}

void zu_render_flush() { zu_driver_screenflush2d(); }

void zu_render_clearscreen()
{
    const zu_teng3d& e = ptr_teng3d;
    auto* buffer = static_cast<uint8_t*>(zu_screen_getbuffer());
    if (!(e.flag & ZU_ENG3D_CLIP) || !buffer) return;
    const int32_t w = zu_screen_getsizex(), h = zu_screen_getsizey();
    const uint16_t c = static_cast<uint16_t>(((e.red & 248) << 8) | ((e.green & 252) << 3) | (e.blue >> 3));
    for (int32_t y = e.ymin; y <= e.ymax && y < h; ++y)
        for (int32_t x = e.xmin; x <= e.xmax && x < w; ++x) {
            uint8_t* p = buffer + (size_t(y) * size_t(w) + size_t(x)) * 2;
            p[0] = static_cast<uint8_t>(c);
            p[1] = static_cast<uint8_t>(c >> 8);
        }
}

int32_t zu_render_updatematerial(zu_tmaterial3d* material)
{
    if (material && (material->flags & ZU_MATERIAL3D_DYNAMIC)) return static_cast<int32_t>(ptr_teng3d.flag);
    return 0;
}

void zu_render_screencapture(uint16_t* buffer, int32_t width, int32_t height)
{
    const auto* screen = static_cast<const uint8_t*>(zu_screen_getbuffer());
    const int32_t sw = zu_screen_getsizex(), sh = zu_screen_getsizey();
    if (!buffer || !screen || width <= 0 || height <= 0 || sw <= 0 || sh <= 0) return;
    // Nearest neighbour, the bottom row first.
    for (int32_t y = 0; y < height; ++y) {
        const int64_t sy = sh - 1 - int64_t(y) * sh / height;
        for (int32_t x = 0; x < width; ++x) {
            const int64_t sx = int64_t(x) * sw / width;
            const uint8_t* p = screen + (sy * sw + sx) * 2;
            buffer[size_t(y) * size_t(width) + size_t(x)] = static_cast<uint16_t>(p[0] | (p[1] << 8));
        }
    }
}

void zu_render_zbufferinstall()
{
    if (ptr_teng3d.flag & ZU_ENG3D_HARDWARE) return;
    zu_render_zbufferuninstall();
    const int32_t w = zu_screen_getsizex(), h = zu_screen_getsizey();
    if (w <= 0 || h <= 0) return;
    const uint64_t cells = uint64_t(w) * uint64_t(h);
    if (cells * 4 > 0xFFFFFFFFu) return;
    zu_render_zbuffer = static_cast<int32_t*>(zu_mem_clearallocdebug(uint32_t(cells * 4), kSource, __LINE__));
    s_zcells = static_cast<int64_t>(cells);
    ptr_trenderzbufscan = static_cast<zu_trenderspan*>(
        zu_mem_clearallocdebug(uint32_t(h) * uint32_t(sizeof(zu_trenderspan)), kSource, __LINE__));
}

void zu_render_zbufferuninstall()
{
    if (zu_render_zbuffer) zu_mem_deallocdebug(zu_render_zbuffer, kSource, __LINE__);
    if (ptr_trenderzbufscan) zu_mem_deallocdebug(ptr_trenderzbufscan, kSource, __LINE__);
    zu_render_zbuffer = nullptr;
    ptr_trenderzbufscan = nullptr;
    s_zcells = 0;
}

// The farthest depth is 0: the rasteriser keeps 1 / depth.
void zu_render_zbufferreset()
{
    if (!zu_render_zbuffer) return;
    for (int64_t i = 0; i < s_zcells; ++i) zu_render_zbuffer[i] = 0;
}
