// The untextured span fillers, the ordered dither and the depth-tested wire
// line (see zu_render_softfill.h and zu_render_soft.h).
#include "zu_render_softfill.h"

#include <cmath>

#include "zu_eng3d.h"
#include "zu_render.h"
#include "zu_screen.h"

using namespace zu_softfill;

// Nonzero keeps fill on the baseline build and makes that build take the plain road, with the
// separate depth span test; the binary members take that road whatever the value.
int32_t zu_render_plainfill = 0;
// Upper limit on the build: fill uses the smaller of this and zu_render_widecpu(), so 0 forces the
// baseline, 1 stops at AVX2 and 2 also allows AVX-512.
int32_t zu_render_widefill = 2;

int32_t zu_render_widecpu()
{
#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
    // The static local runs the processor test on the first call only; fill asks for the answer on
    // each polygon.
    static const int32_t wide = [] {
        __builtin_cpu_init();
        // The tests here and below must cover every feature in the target lists of
        // ZU_SOFTFILL_AVX2 and ZU_SOFTFILL_AVX512, or fill could pick a build with instructions
        // the processor lacks.
        if (!(__builtin_cpu_supports("avx2") && __builtin_cpu_supports("bmi") && __builtin_cpu_supports("bmi2") &&
              __builtin_cpu_supports("popcnt")))
            return 0;
        if (!(__builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512vl") &&
              __builtin_cpu_supports("avx512bw") && __builtin_cpu_supports("avx512dq") &&
              __builtin_cpu_supports("avx512cd")))
            return 1;
        return 2;
    }();
    return wide;
#else
    return 0;
#endif
}

// Indexed by channel (0 red and blue, 1 green), y & 3, then column. Green stops at 2 because pack
// drops only its two low bits, against three for red and blue.
const int32_t zu_render_ditheringmatrix[2][4][4] = {
    {{0, 4, 2, 6}, {6, 2, 4, 0}, {3, 7, 1, 5}, {5, 1, 7, 3}},
    {{0, 2, 1, 2}, {2, 1, 2, 0}, {1, 2, 0, 2}, {2, 0, 2, 1}},
};

namespace {

zu_softfill::ditherlanes makelanes()
{
    zu_softfill::ditherlanes t{};
    for (int32_t c = 0; c < 2; ++c)
        for (int32_t y = 0; y < 4; ++y)
            for (int32_t k = 0; k < 4; ++k)
                for (int32_t i = 0; i < 8; ++i) {
                    // The column wraps, so k = 3 fills the lanes from columns 3, 0, 1, 2 and so
                    // on.
                    const int32_t v = zu_render_ditheringmatrix[c][y][(k + i) & 3];
                    if (i < 4) t.w32[c][y][k][i] = v;
                    t.w16[c][y][k][i] = static_cast<int16_t>(v);
                }
    return t;
}

}  // namespace

const zu_softfill::ditherlanes zu_softfill::ditherlane = makelanes();

// The trans members draw nothing at alpha 0 and pass alpha 255 to the opaque filler, which also
// writes depth.
void zu_render_flat16() { fill<0, FLAT, OPAQUE>(); }
void zu_render_flattrans16() { fill<0, FLAT, TRANS>(); }
void zu_render_flatadd16() { fill<0, FLAT, ADD>(); }
void zu_render_flatsub16() { fill<0, FLAT, SUB>(); }
void zu_render_flatmul16() { fill<0, FLAT, MUL>(); }
void zu_render_gour16() { fill<0, GOUR, OPAQUE>(); }
void zu_render_gourtrans16() { fill<0, GOUR, TRANS>(); }
void zu_render_gouradd16() { fill<0, GOUR, ADD>(); }
void zu_render_goursub16() { fill<0, GOUR, SUB>(); }
void zu_render_gourmul16() { fill<0, GOUR, MUL>(); }

// Lines with a coordinate that is not finite draw nothing; points outside the
// clip box are skipped.
void zu_render_wire16(int32_t red, int32_t green, int32_t blue, float x0, float y0, float q0, float x1, float y1,
                      float q1)
{
    const zu_teng3d& e = ptr_teng3d;
    auto* frame = static_cast<uint8_t*>(zu_screen_getbuffer());
    const int32_t width = e.screenx;
    if (!frame || !zu_render_zbuffer || width <= 0 || width != zu_render_zbufferwidth()) return;
    if (!std::isfinite(x0) || !std::isfinite(y0) || !std::isfinite(x1) || !std::isfinite(y1)) return;
    const uint16_t colour = static_cast<uint16_t>(((red & 0xF8) << 8) | ((green & 0xFC) << 3) | ((blue >> 3) & 0x1F));
    float d0 = 512.0f / q0, d1 = 512.0f / q1;
    if (x0 >= e.fxmax1) x0 = static_cast<float>(e.xmax);
    if (x1 >= e.fxmax1) x1 = static_cast<float>(e.xmax);
    if (y0 >= e.fymax1) y0 = static_cast<float>(e.ymax);
    if (y1 >= e.fymax1) y1 = static_cast<float>(e.ymax);
    // Draws from the smaller y down; the depths must swap along with their ends.
    if (y0 > y1) {
        float t = x0;
        x0 = x1;
        x1 = t;
        t = y0;
        y0 = y1;
        y1 = t;
        t = d0;
        d0 = d1;
        d1 = t;
    }
    const float ax = std::fabs(x1 - x0), ay = std::fabs(y1 - y0);
    // One point per pixel of the longer axis: x from 0 to 9 gives n = 9 and steps of 0.9, so the
    // ten points run from 0 to 8.1.
    const int32_t n = zu_ftoi(ax > ay ? ax : ay);
    if (n < 0 || n > 1 << 20) return;
    const float inv = static_cast<float>(n + 1);
    const float sx = (x1 - x0) / inv, sy = (y1 - y0) / inv, sd = (d1 - d0) / inv;
    float x = x0, y = y0, d = d0;
    const int32_t h = zu_screen_getsizey();
    for (int32_t i = 0; i <= n; ++i) {
        const int32_t xi = zu_ftoi(x), yi = zu_ftoi(y);
        if (xi >= e.xmin && xi <= e.xmax && yi >= e.ymin && yi <= e.ymax && xi >= 0 && xi < width && yi >= 0 &&
            yi < h) {
            const int64_t at = int64_t(yi) * width + xi;
            const uint32_t v = zu_render_depthword(d);
            // A tie passes, so a line shows over a surface already drawn at the same depth word.
            if (v <= zu_render_zbuffer[at]) {
                zu_render_zbuffer[at] = v;
                frame[at * 2] = static_cast<uint8_t>(colour);
                frame[at * 2 + 1] = static_cast<uint8_t>(colour >> 8);
            }
        }
        x += sx;
        y += sy;
        d += sd;
    }
}
