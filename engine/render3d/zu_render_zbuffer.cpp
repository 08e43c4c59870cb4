// The software depth buffer and its span test (see zu_render_soft.h).
#include "zu_dsp.h"
#include "zu_eng3d.h"
#include "zu_mem.h"
#include "zu_render.h"
#include "zu_screen.h"

// Keeps a screen-sized array of 32-bit depth words and cuts horizontal pixel runs down to their
// visible parts. Installing allocates the depth words and the sub-span list together, resetting
// refills the depth words with 0xFF bytes, and uninstalling drops both. The two span tests share
// one template that walks a row, compares interpolated depths and leaves the visible runs in the
// shared list. The next test overwrites that list, so a caller has to use the runs first.
uint32_t* zu_render_zbuffer = nullptr;
zu_trenderspan* ptr_trenderzbufscan = nullptr;

namespace {

constexpr const char* kRenderZbufferSource = "zu_render_zbuffer";

int32_t s_zwidth;   // size of the depth buffer
int32_t s_zheight;

// Tests the span's pixels inside the clip box and the depth buffer; every
// other pixel counts as hidden.
template <bool Write>
int32_t span(int32_t x0, int32_t x1, int32_t y, float q0, float q1)
{
    const zu_teng3d& e = ptr_teng3d;
    if (!zu_render_zbuffer || !ptr_trenderzbufscan) return 0;
    if (y < 0 || y >= s_zheight || y < e.ymin || y > e.ymax) return 0;
    // 64-bit ends keep the width and the loop counter from overflowing for extreme x values.
    int64_t lo = x0, hi = x1;
    if (lo < e.xmin) lo = e.xmin;
    if (lo < 0) lo = 0;
    if (hi > e.xmax) hi = e.xmax;
    if (hi >= s_zwidth) hi = s_zwidth - 1;
    if (lo > hi) return 0;
    const float dl = 512.0f / q0, dr = 512.0f / q1;
    // With q0 = 256, q1 = 128 and x from 10 to 13, dl is 2, dr is 4 and the step 0.5, so the
    // pixels get 2, 2.5, 3 and 3.5.
    const float step = (dr - dl) / static_cast<float>(int64_t(x1) - int64_t(x0) + 1);
    // A span clipped on the left starts at the depth of its first kept pixel: in that example, x =
    // 12 starts at 3.
    float d = lo == x0 ? dl : dl + step * static_cast<float>(lo - int64_t(x0));
    uint32_t* z = zu_render_zbuffer + int64_t(y) * s_zwidth;
    zu_trenderspan* out = ptr_trenderzbufscan;
    int32_t count = 0;
    bool open = false;
    for (int64_t x = lo; x <= hi; ++x) {
        const uint32_t v = zu_render_depthword(d);
        // An equal depth passes, so a later span at the same depth draws over an earlier one.
        if (v <= z[x]) {
            if constexpr (Write) z[x] = v;
            if (!open) {
                out[count].left = static_cast<int32_t>(x);
                ++count;
                open = true;
            }
        } else if (open) {
            out[count - 1].right = static_cast<int32_t>(x - 1);
            open = false;
        }
        d += step;
    }
    // A run still visible at the clipped end has met no hidden pixel to close it.
    if (open) out[count - 1].right = static_cast<int32_t>(hi);
    return count;
}

}  // namespace

void zu_render_zbufferinstall()
{
    zu_render_zbufferuninstall();
    // Both pointers stay null in hardware mode, so the span tests answer 0.
    if (ptr_teng3d.flag & ZU_ENG3D_HARDWARE) return;
    const int32_t w = zu_screen_getsizex(), h = zu_screen_getsizey();
    if (w <= 0 || h <= 0) return;
    const uint64_t bytes = uint64_t(w) * uint64_t(h) * 4;
    // The fill takes its size as a signed 32-bit count.
    if (bytes > 0x7FFFFFFFu) return;
    // One entry per column: a span test never yields more sub-spans.
    ptr_trenderzbufscan = static_cast<zu_trenderspan*>(
        zu_mem_allocdebug(uint32_t(w) * uint32_t(sizeof(zu_trenderspan)), kRenderZbufferSource, __LINE__));
    zu_render_zbuffer = static_cast<uint32_t*>(zu_mem_allocdebug(uint32_t(bytes), kRenderZbufferSource, __LINE__));
    // The two blocks exist together or not at all.
    if (!ptr_trenderzbufscan || !zu_render_zbuffer) {
        zu_render_zbufferuninstall();
        return;
    }
    s_zwidth = w;
    s_zheight = h;
    zu_dsp_fill(zu_render_zbuffer, 0xFF, static_cast<int32_t>(bytes));
}

void zu_render_zbufferuninstall()
{
    if (ptr_trenderzbufscan) zu_mem_deallocdebug(ptr_trenderzbufscan, kRenderZbufferSource, __LINE__);
    if (zu_render_zbuffer) zu_mem_deallocdebug(zu_render_zbuffer, kRenderZbufferSource, __LINE__);
    zu_render_zbuffer = nullptr;
    ptr_trenderzbufscan = nullptr;
    s_zwidth = s_zheight = 0;
}

void zu_render_zbufferreset()
{
    if (!zu_render_zbuffer) return;
    // The buffer keeps the size it was made at; a mode change remakes it.
    zu_dsp_fill(zu_render_zbuffer, 0xFF, static_cast<int32_t>(int64_t(s_zwidth) * s_zheight * 4));
}

int32_t zu_render_zbufferspan(int32_t x0, int32_t x1, int32_t y, float q0, float q1)
{
    return span<true>(x0, x1, y, q0, q1);
}

int32_t zu_render_zbufferspanreadonly(int32_t x0, int32_t x1, int32_t y, float q0, float q1)
{
    return span<false>(x0, x1, y, q0, q1);
}

int32_t zu_render_zbufferwidth() { return zu_render_zbuffer ? s_zwidth : 0; }
int32_t zu_render_zbufferheight() { return zu_render_zbuffer ? s_zheight : 0; }
