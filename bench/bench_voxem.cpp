// The paint tool: the picture view of a 2048 x 2048 picture at zoom 2 with
// the blue channel filtered out (zu_voxem_display: the screen cleared, the
// shown part resampled and blitted) beside a plain loop that builds the same
// screen pixels from an ARGB array, one screen pixel at a time, into a
// bitmap blitted the same way (ratio_view; target at most 1.5); the fill tool
// on a 1024 x 1024 picture of one colour, one click (its undo copy, the
// tool's three frames and the fill), beside a plain scanline fill of an ARGB
// array with the same colour test (ratio_fill; target at most 3); and
// "Smooth" of the whole 1024 x 1024 picture (two clicks on one pixel: its
// undo copy, frames, and the filter) beside a plain 3 x 3 loop over an ARGB
// array (ratio_smooth; target at most 3). Each side's result is checked
// equal to the other's before timing (else the run fails). The tool's
// pointer reads are scripted through the driver's input hook.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "zu_benchcompare.h"
#include "zu_benchscreen.h"
#include "zu_bitmap.h"
#include "zu_driver.h"
#include "zu_driveroption.h"
#include "zu_joystick.h"
#include "zu_mouse.h"
#include "zu_numeric.h"
#include "zu_screen.h"
#include "zu_sys.h"
#include "zu_voxem.h"

namespace {

constexpr int32_t kSW = 640, kSH = 528;

void fail(const char* what)
{
    std::fprintf(stderr, "bench_voxem: %s\n", what);
    std::abort();
}

// --- scripted pointer reads: a few steps, then the right button held ---

struct Step {
    int32_t x, y;
    bool left;
};
std::vector<Step> g_steps;
size_t g_next = 0;

void hook()
{
    if (g_next < g_steps.size()) {
        const Step& s = g_steps[g_next++];
        zu_mouse_setposx(0, s.x);
        zu_mouse_setposy(0, s.y);
        zu_joystick_setbutton(0, 0, s.left ? ZU_JOYSTICK_PRESSED : 0);
        zu_joystick_setbutton(0, 1, 0);
        return;
    }
    zu_joystick_setbutton(0, 0, 0);
    zu_joystick_setbutton(0, 1, 1);
}

void script(std::vector<Step> steps)
{
    g_steps = std::move(steps);
    g_next = 0;
}

void setup()
{
    static bool done = false;
    if (done) return;
    done = true;
    zu_bench_configurehost(uint64_t(1) << 31);
    zu_bench_screen(kSW, kSH);
    zu_driver_extsetvoid(ZU_OPTION_INPUTHOOK, reinterpret_cast<void*>(&hook));
    zu_sys_forcetimer(16.0f);
    zu_mouse_resetclipping();
}

// A plain picture: 4 bytes a pixel, alpha, red, green, blue.
struct Plain {
    int32_t w = 0, h = 0;
    std::vector<uint8_t> p;
    uint8_t* at(int32_t x, int32_t y) { return &p[(size_t(y) * size_t(w) + size_t(x)) * 4]; }
    const uint8_t* at(int32_t x, int32_t y) const { return &p[(size_t(y) * size_t(w) + size_t(x)) * 4]; }
};

Plain plainof(zu_tbitmap* b)
{
    Plain out;
    out.w = zu_bitmap_getsizex(b);
    out.h = zu_bitmap_getsizey(b);
    out.p.resize(size_t(out.w) * size_t(out.h) * 4);
    for (int32_t y = 0; y < out.h; ++y)
        for (int32_t x = 0; x < out.w; ++x) {
            int32_t c[4] = {0, 0, 0, 0};
            zu_bitmap_getpixel(b, x, y, &c[0], &c[1], &c[2], &c[3]);
            uint8_t* d = out.at(x, y);
            for (int32_t k = 0; k < 4; ++k) d[k] = uint8_t(c[k]);
        }
    return out;
}

// A 32-bit picture of the size with a pattern of every channel.
zu_tbitmap* patterned(int32_t w, int32_t h)
{
    zu_tbitmap* b = zu_bitmap_create("Bench", w, h, 32);
    if (!b) fail("no picture");
    for (int32_t y = 0; y < h; ++y)
        for (int32_t x = 0; x < w; ++x)
            zu_bitmap_drawpixel(b, x, y, (x * 7 + y) & 255, (x * 3) & 255, (y * 5) & 255, (x ^ y) & 255, 0, 255, 255,
                                255, 255);
    return b;
}

// --- the view ---

struct Sample {
    int32_t p0, p1;
    float t;
    bool exact;
};
// The resampler's position of output sample i of n << zoom over n samples.
Sample sample(int32_t i, int32_t oldn, int32_t newn)
{
    const float ratio = float(oldn) / float(newn);
    const float f = float(i) * ratio;
    Sample s;
    s.p0 = zu_ftoi(f);
    s.t = f - float(s.p0);
    s.exact = s.t < 1.0f / 256.0f;
    s.p1 = s.p0 + 1 > oldn - 1 ? oldn - 1 : s.p0 + 1;
    return s;
}
inline int32_t clamp255(int32_t v) { return v < 0 ? 0 : (v > 255 ? 255 : v); }
inline int32_t lerp(int32_t c0, int32_t c1, float t) { return zu_ftoi(float(c0) + t * float(c1 - c0)); }

// The screen pixels of the view at (vx, vy), zoom z, blue filtered out:
// each pixel from its four source pixels, interpolated across then down.
void plainview(const Plain& src, int32_t vx, int32_t vy, int32_t z, zu_tbitmap* out, std::vector<Sample>& xs,
               std::vector<Sample>& ys)
{
    const int32_t vw = zu_bitmap_getsizex(out), vh = zu_bitmap_getsizey(out);
    for (int32_t x = 0; x < vw; ++x) xs[size_t(x)] = sample(vx + x, src.w, src.w << z);
    for (int32_t y = 0; y < vh; ++y) ys[size_t(y)] = sample(vy + y, src.h, src.h << z);
    uint8_t* dst = zu_bitmap_getpicture(out);
    for (int32_t y = 0; y < vh; ++y) {
        const Sample& sy = ys[size_t(y)];
        for (int32_t x = 0; x < vw; ++x) {
            const Sample& sx = xs[size_t(x)];
            const uint8_t* q[4] = {src.at(sx.p0, sy.p0), src.at(sx.p1, sy.p0), src.at(sx.p0, sy.p1),
                                   src.at(sx.p1, sy.p1)};
            uint8_t* d = dst + (size_t(y) * size_t(vw) + size_t(x)) * 4;
            for (int32_t k = 0; k < 3; ++k) {
                const int32_t top = sx.exact ? q[0][k] : clamp255(lerp(q[0][k], q[1][k], sx.t));
                const int32_t bottom = sx.exact ? q[2][k] : clamp255(lerp(q[2][k], q[3][k], sx.t));
                d[k] = uint8_t(clamp255(sy.exact ? top : lerp(top, bottom, sy.t)));
            }
            d[3] = 0;
        }
    }
}

std::vector<uint16_t> screenwords()
{
    const auto* p = static_cast<const uint16_t*>(zu_screen_getbuffer());
    return std::vector<uint16_t>(p, p + size_t(kSW) * kSH);
}

void BM_voxem_view(benchmark::State& state)
{
    setup();
    zu_tbitmap* picture = patterned(2048, 2048);
    const Plain src = plainof(picture);
    if (zu_voxem_open(picture) != 1) fail("the tool did not open");
    zu_tvoxem& v = *ptr_tvoxem;
    v.zoom = 2;
    v.viewflag = ZU_VOXEM_ALPHA | ZU_VOXEM_RED | ZU_VOXEM_GREEN;
    v.viewx = 3001;
    v.viewy = 4203;
    zu_mouse_setposx(0, 0);
    zu_mouse_setposy(0, 0);
    zu_tbitmap* out = zu_bitmap_create("Plain view", kSW, kSH, 32);
    std::vector<Sample> xs(kSW), ys(kSH);
    const auto reference = [&] {
        zu_screen_clear();
        plainview(src, v.viewx, v.viewy, 2, out, xs, ys);
        zu_screen_drawbitmap(0, 0, out, 0, 255, 255, 255, 255);
    };
    zu_voxem_display();
    const std::vector<uint16_t> shown = screenwords();
    reference();
    if (screenwords() != shown) fail("the view and the plain loop give other screen pixels");
    zu_bench_compare(state, "ratio_view", [] { zu_voxem_display(); }, reference);
    state.counters["target_ratio_view_max"] = 1.5;
    zu_bitmap_free(out);
    zu_bitmap_free(zu_voxem_close());
}
BENCHMARK(BM_voxem_view)->UseManualTime()->Unit(benchmark::kMillisecond);

// --- the fill and Smooth ---

constexpr int32_t kN = 1024;

// The picture the fill and Smooth start from, and the tool open on it: flat
// mode, the fill's brush colour, precision 255.
zu_tbitmap* openpicture(bool pattern)
{
    zu_tbitmap* b = pattern ? patterned(kN, kN) : zu_bitmap_create("Bench", kN, kN, 32);
    if (!b) fail("no picture");
    if (!pattern)
        zu_bitmap_drawbox(b, 0, 0, kN, kN, 255, 10, 20, 30, 0, 255, 255, 255, 255);
    if (zu_voxem_open(b) != 1) fail("the tool did not open");
    zu_tvoxem& v = *ptr_tvoxem;
    v.drawmode = 0;
    v.precision = 255;
    zu_voxem_setbrushcolor(255, 200, 40, 10);
    return b;
}

// The largest squared distance the colour test lets through at the
// precision (the test is checked to grow with the distance).
int32_t matchlimit(int32_t precision)
{
    int32_t limit = -1;
    bool ended = false;
    for (int32_t d2 = 0; d2 <= 4 * 255 * 255; ++d2) {
        // One channel's difference cannot make every d2: the test's own
        // arithmetic on the sum.
        const float s = 100.0f * zu_driver_sqrt(float(d2)) / 510.0f;
        int32_t si = zu_ftoi(s);
        si = si < 0 ? 0 : (si > 255 ? 255 : si);
        const bool match = 255 - si >= precision;
        if (match && ended) fail("the colour test does not grow with the distance");
        if (match) limit = d2;
        else ended = true;
    }
    return limit;
}

// The plain fill: rows down then up from the start while the start column
// matches, each row to the right and the left while the pixels match.
void plainfill(Plain& p, int32_t cx, int32_t cy, const uint8_t* colour, int32_t limit)
{
    uint8_t ref[4];
    std::memcpy(ref, p.at(cx, cy), 4);
    const auto matches = [&](const uint8_t* c) {
        int32_t d2 = 0;
        for (int32_t k = 0; k < 4; ++k) d2 += (int32_t(c[k]) - ref[k]) * (int32_t(c[k]) - ref[k]);
        return d2 <= limit;
    };
    const auto row = [&](int32_t y) {
        if (!matches(p.at(cx, y))) return false;
        for (int32_t x = cx; x < p.w && matches(p.at(x, y)); ++x) std::memcpy(p.at(x, y), colour, 4);
        for (int32_t x = cx - 1; x >= 0 && matches(p.at(x, y)); --x) std::memcpy(p.at(x, y), colour, 4);
        return true;
    };
    for (int32_t y = cy; y < p.h; ++y)
        if (!row(y)) break;
    for (int32_t y = cy - 1; y >= 0; --y)
        if (!row(y)) break;
}

void plainsmooth(Plain& p, std::vector<uint8_t>& copy)
{
    copy = p.p;
    const auto at = [&](int32_t x, int32_t y) {
        x = x < 0 ? 0 : (x > p.w - 1 ? p.w - 1 : x);
        y = y < 0 ? 0 : (y > p.h - 1 ? p.h - 1 : y);
        return &copy[(size_t(y) * size_t(p.w) + size_t(x)) * 4];
    };
    for (int32_t y = 0; y < p.h; ++y)
        for (int32_t x = 0; x < p.w; ++x) {
            int32_t sum[4];
            const uint8_t* c = at(x, y);
            for (int32_t k = 0; k < 4; ++k) sum[k] = 8 * c[k];
            for (int32_t dy = -1; dy <= 1; ++dy)
                for (int32_t dx = -1; dx <= 1; ++dx) {
                    if (!dx && !dy) continue;
                    const uint8_t* n = at(x + dx, y + dy);
                    for (int32_t k = 0; k < 4; ++k) sum[k] += n[k];
                }
            uint8_t* d = p.at(x, y);
            for (int32_t k = 0; k < 4; ++k) d[k] = uint8_t(sum[k] >> 4);
        }
}

// One click at (x, y) for the fill; two clicks on it for a filter.
const std::vector<Step> kFillClick = {{100, 100, false}, {100, 100, true}, {100, 100, false}};
const std::vector<Step> kTwoClicks = {{100, 100, false}, {100, 100, true}, {100, 100, false}, {100, 100, true},
                                      {100, 100, false}};

void BM_voxem_fill(benchmark::State& state)
{
    setup();
    zu_tbitmap* start = openpicture(false);
    const Plain original = plainof(start);
    const uint8_t colour[4] = {255, 200, 40, 10};
    const int32_t limit = matchlimit(255);
    Plain plain = original;
    script(kFillClick);
    zu_voxem_drawfill();
    plainfill(plain, 100, 100, colour, limit);
    if (plainof(ptr_tvoxem->picture).p != plain.p) fail("the fill and the plain fill differ");
    zu_bench_compare_eachprepared(
        state, "ratio_fill",
        [&] {
            zu_bitmap_drawbox(ptr_tvoxem->picture, 0, 0, kN, kN, 255, 10, 20, 30, 0, 255, 255, 255, 255);
            plain = original;
            script(kFillClick);
        },
        [] { zu_voxem_drawfill(); }, [&] { plainfill(plain, 100, 100, colour, limit); });
    state.counters["target_ratio_fill_max"] = 3.0;
    zu_bitmap_free(zu_voxem_close());
}
BENCHMARK(BM_voxem_fill)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_voxem_smooth(benchmark::State& state)
{
    setup();
    openpicture(true);
    Plain plain = plainof(ptr_tvoxem->picture);
    std::vector<uint8_t> copy;
    script(kTwoClicks);
    zu_voxem_filtersmooth();
    plainsmooth(plain, copy);
    if (plainof(ptr_tvoxem->picture).p != plain.p) fail("Smooth and the plain smoothing differ");
    zu_bench_compare_prepared(
        state, "ratio_smooth", [] { script(kTwoClicks); }, [] { zu_voxem_filtersmooth(); },
        [&] { plainsmooth(plain, copy); });
    state.counters["target_ratio_smooth_max"] = 3.0;
    zu_bitmap_free(zu_voxem_close());
}
BENCHMARK(BM_voxem_smooth)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
