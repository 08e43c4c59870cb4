// Screen module: modes, frame buffer, primitives and blits (see zu_screen.h).
//
// The per-channel arithmetic of the draw modes is the one of zu_drawmode.h,
// instantiated here over the 16-bit frame buffer: the pixel primitive in its
// pixel variant, the line and the box in their line variant, the blits in
// their blit variant. The blits decode their source pixels with the bitmap
// module's decoders and choose one inner loop per (mode, source depth) pair
// once per call.
#include "zu_screen.h"

#include <cstring>
#include <utility>

#include "zu_array.h"
#include "zu_bitmap.h"
#include "zu_bitmap_pixel.h"
#include "zu_drawmode.h"
#include "zu_driver.h"
#include "zu_dsp.h"
#include "zu_math.h"
#include "zu_mem.h"
#include "zu_numeric.h"
#include "zu_pointerimports.h"
#include "zu_profile.h"
#include "zu_str.h"

namespace {

constexpr const char* ZU_SCREEN_SRC = "zu_screen";

zu_tscreenbase s_screen;

}  // namespace

zu_tscreenbase* ptr_tscreenbase = &s_screen;

namespace {

// ---- pixels of the frame buffer ----

inline zu_tdrawcolor unpack(const uint8_t* p)
{
    return {0, p[1] & 0xF8, ((p[1] & 7) << 5) | ((p[0] & 0xE0) >> 3), (p[0] & 0x1F) << 3};
}

inline void pack(uint8_t* p, int32_t r, int32_t g, int32_t b)
{
    p[1] = static_cast<uint8_t>((r & 0xF8) | (g >> 5));
    p[0] = static_cast<uint8_t>(((g & 0x1C) << 3) | (b >> 3));
}

inline void packcolor(uint8_t* p, const zu_tdrawcolor& c)
{
    pack(p, zu_drawmode_clamp255(c.r), zu_drawmode_clamp255(c.g), zu_drawmode_clamp255(c.b));
}

uint8_t* framebuffer() { return static_cast<uint8_t*>(s_screen.buffer); }

// Frame buffer and its size, or false when there is nothing to draw into.
bool target(uint8_t*& buffer, int32_t& width, int32_t& height)
{
    buffer = framebuffer();
    width = s_screen.current.sizex;
    height = s_screen.current.sizey;
    return buffer && width > 0 && height > 0;
}

void callhooks()
{
    // A copy: a hook may remove itself.
    zu_tscreenhook hooks[ZU_SCREEN_MAXHOOK];
    std::memcpy(hooks, s_screen.hooks, sizeof hooks);
    for (const zu_tscreenhook& h : hooks)
        if (h.hook) h.hook(h.user);
}

bool validmode(int32_t i) { return i >= 0 && i < s_screen.nbmode && s_screen.modes; }

const char* nonull(const char* text) { return text ? text : ""; }

// Depth rank of the closest-mode search: true when a mode of depth
// challenger takes the place of one of depth holder at an equal distance.
bool preferdepth(int32_t holder, int32_t challenger)
{
    switch (holder) {
    case 15: return challenger == 16;
    case 32: return challenger == 15 || challenger == 16;
    case 24: return challenger == 16 || challenger == 15 || challenger == 32;
    default: return false;
    }
}

// Closest mode of the named driver; fit limits the search to the modes that
// fit inside the request. -1 when no mode qualifies.
int32_t closestmode(int32_t width, int32_t height, const char* name, bool fit)
{
    int32_t best = -1;
    int32_t bestdistance = 2147483647;
    int32_t bestdepth = 0;
    for (int32_t i = 0; i < s_screen.nbmode; i++) {
        const zu_tscreenmode& m = s_screen.modes[i];
        if (zu_str_cmpcase(m.drivername, name) != 0) continue;
        if (fit && (m.sizex > width || m.sizey > height)) continue;
        // 32-bit signed arithmetic, wrapping as the original did.
        const int32_t ex = zu_wrapsub(width, m.sizex), ey = zu_wrapsub(height, m.sizey);
        const int32_t distance = zu_wrapadd(zu_wrapmul(ex, ex), zu_wrapmul(ey, ey));
        if (distance < bestdistance || (distance == bestdistance && preferdepth(bestdepth, m.bitpixel))) {
            best = i;
            bestdistance = distance;
            bestdepth = m.bitpixel;
        }
    }
    return bestdistance == 2147483647 ? -1 : best;
}

// Draw-mode arguments of the pixel, line and box: colour clamped, modulators
// in their primitive form.
struct primitive {
    zu_tdrawcolor c;
    zu_tdrawcolor m;
};

primitive primitiveargs(int32_t alpha, int32_t red, int32_t green, int32_t blue, int32_t malpha, int32_t mred,
                        int32_t mgreen, int32_t mblue)
{
    return {{zu_drawmode_clamp255(alpha), zu_drawmode_clamp255(red), zu_drawmode_clamp255(green),
             zu_drawmode_clamp255(blue)},
            zu_drawmode_normalise({malpha, mred, mgreen, mblue}, ZU_DRAW_LINE)};
}

// Reduces the mode of a line or a box and folds each odd mode into the even
// one below it with the colour modulated once. -1: nothing to draw.
int32_t reduceprimitive(int32_t mode, primitive& p)
{
    if (mode < 0 || mode >= ZU_DRAWMODE_COUNT) return -1;
    mode = zu_drawmode_reduce(mode, p.m);
    if (mode < 0) return -1;
    if ((mode == 8 || mode == 9) && p.c.a < 128) return -1;
    if (mode & 1) {
        p.c.r = (p.c.r * p.m.r) >> 8;
        p.c.g = (p.c.g * p.m.g) >> 8;
        p.c.b = (p.c.b * p.m.b) >> 8;
        mode -= 1;
    }
    // Modes 0 and 8 both write the colour now.
    return mode == 8 ? 0 : mode;
}

// Combines the colour into one frame buffer pixel through an even mode.
template <int MODE>
inline void plotline(uint8_t* p, const zu_tdrawcolor& c, const zu_tdrawcolor& m)
{
    zu_tdrawcolor out;
    if (zu_drawmode_combine<MODE, ZU_DRAW_LINE>(c, unpack(p), m, out)) packcolor(p, out);
}

// ---- blits ----

constexpr bool hasalpha(int SD) { return SD == 8 || SD == 12 || SD == 15 || SD == 32; }

// Blit arguments: modulators in blit form and the reduced mode; false when
// nothing is to be drawn.
bool blitargs(int32_t& mode, zu_tdrawcolor& m, int32_t malpha, int32_t mred, int32_t mgreen, int32_t mblue)
{
    if (mode < 0 || mode >= ZU_DRAWMODE_COUNT) return false;
    m = zu_drawmode_normalise({malpha, mred, mgreen, mblue}, ZU_DRAW_BLIT);
    mode = zu_drawmode_reduce(mode, m);
    return mode >= 0;
}

// Combines source pixel s (depth SD) into frame buffer pixel d.
template <int MODE, int SD>
inline void blitpixel(uint8_t* d, const uint8_t* s, const uint8_t* palette, const zu_tdrawcolor& m)
{
    using namespace zu_drawmode_detail;
    if constexpr (MODE == 0 || MODE == 8) {
        // The copy word: the palette's 16-bit copy, the stored word, or the
        // channels packed.
        if constexpr (SD == 8) {
            if constexpr (MODE == 8) {
                if (palette[s[0] * 4] < 128) return;
            }
            const uint8_t* w = palette + ZU_BITMAP_PALETTE16 + s[0] * 2;
            d[0] = w[0];
            d[1] = w[1];
        } else if constexpr (SD == 16) {
            d[0] = s[0];
            d[1] = s[1];
        } else {
            const zu_tdrawcolor c = zu_bitmap_decode<SD, true>(s, palette);
            if constexpr (MODE == 8 && hasalpha(SD)) {
                if (c.a < 128) return;
            }
            pack(d, c.r, c.g, c.b);
        }
    } else if constexpr ((MODE == 10 || MODE == 11) && !hasalpha(SD)) {
        // Sources without alpha blend by the alpha modulator alone.
        const zu_tdrawcolor c = zu_bitmap_decode<SD, true>(s, palette);
        const zu_tdrawcolor dc = unpack(d);
        const int32_t t = m.a;
        if constexpr (MODE == 10)
            pack(d, blend(t, c.r, dc.r), blend(t, c.g, dc.g), blend(t, c.b, dc.b));
        else
            pack(d, blend(t, mod(c.r, m.r), dc.r), blend(t, mod(c.g, m.g), dc.g), blend(t, mod(c.b, m.b), dc.b));
    } else {
        const zu_tdrawcolor c = zu_bitmap_decode<SD, true>(s, palette);
        zu_tdrawcolor dc{0, 0, 0, 0};
        if constexpr (zu_drawmode_readsdest(MODE)) dc = unpack(d);
        zu_tdrawcolor out;
        // Sources without alpha read as alpha 255 and so always pass modes 8 and 9.
        if (zu_drawmode_combine<MODE, ZU_DRAW_BLIT>(c, dc, m, out)) packcolor(d, out);
    }
}

// Calls f.template operator()<MODE, DEPTH>() for a reduced mode and a source depth.
template <typename F>
void blitdispatch(int32_t mode, int32_t depth, F&& f)
{
    zu_drawmode_dispatch(mode, [&]<int M>() {
        zu_bitmap_depthdispatch(depth, [&]<int D>() { f.template operator()<M, D>(); });
    });
}

// True when the a bytes at pa and the b bytes at pb do not overlap.
bool screen_apart(const uint8_t* pa, int64_t a, const uint8_t* pb, int64_t b)
{
    const auto at = [](const uint8_t* p) { return reinterpret_cast<uintptr_t>(p); };
    return at(pa) + uintptr_t(a) <= at(pb) || at(pb) + uintptr_t(b) <= at(pa);
}

// Unpacks the source; false when it cannot be read as width x height raw
// pixels of one of the six depths.
bool blitsource(zu_tbitmap* b)
{
    if (!b) return false;
    zu_bitmap_crunch(b, 0);
    const int32_t bpp = zu_bitmap_bytesperpixel(b->bitpixel);
    return b->crunch == 0 && b->picture && b->palette && b->sizex > 0 && b->sizey > 0 && bpp &&
           int64_t(b->sizex) * b->sizey * bpp <= b->size;
}

}  // namespace

void zu_screen_reset()
{
    zu_screen_freemode();
    zu_mem_deallocdebug(s_screen.buffer, ZU_SCREEN_SRC, __LINE__);
    std::memset(&s_screen, 0, sizeof s_screen);
}

// ---- mode list ----

void zu_screen_insertmode(int32_t width, int32_t height, int32_t bitpixel, int32_t driverid, void* buffer1,
                          void* buffer2, const char* drivername)
{
    const char* name = nonull(drivername);
    for (int32_t i = 0; i < s_screen.nbmode; i++) {
        const zu_tscreenmode& m = s_screen.modes[i];
        if (m.sizex == width && m.sizey == height && m.bitpixel == bitpixel && m.driverid == driverid &&
            m.buffer1 == buffer1 && m.buffer2 == buffer2 && zu_str_cmpcase(m.drivername, name) == 0)
            return;
    }
    // The list grows one zeroed cell at a time.
    void* list = s_screen.modes;
    int32_t count = s_screen.nbmode;
    auto* cell = static_cast<zu_tscreenmode*>(zu_array_insertcelldebug(
        &count, &list, static_cast<int32_t>(sizeof(zu_tscreenmode)), count, ZU_SCREEN_SRC, __LINE__));
    if (!cell) return;
    s_screen.modes = static_cast<zu_tscreenmode*>(list);
    s_screen.nbmode = count;
    zu_tscreenmode& m = *cell;
    zu_str_copy(m.drivername, name);
    m.sizex = width;
    m.sizey = height;
    m.bitpixel = bitpixel;
    m.driverid = driverid;
    m.buffer1 = buffer1;
    m.buffer2 = buffer2;
}

void zu_screen_freemode()
{
    void* list = s_screen.modes;
    zu_array_freedebug(&s_screen.nbmode, &list, ZU_SCREEN_SRC, __LINE__);
    s_screen.modes = nullptr;
    s_screen.nbmode = 0;
}

int32_t zu_screen_getnbmode() { return s_screen.nbmode; }
int32_t zu_screen_getmodesizex(int32_t i) { return validmode(i) ? s_screen.modes[i].sizex : 0; }
int32_t zu_screen_getmodesizey(int32_t i) { return validmode(i) ? s_screen.modes[i].sizey : 0; }
int32_t zu_screen_getmodesize(int32_t i)
{
    return validmode(i) ? zu_wrapmul(zu_wrapmul(s_screen.modes[i].sizex, s_screen.modes[i].sizey), 2) : 0;
}
int32_t zu_screen_getmodebitpixel(int32_t i) { return validmode(i) ? s_screen.modes[i].bitpixel : 0; }
int32_t zu_screen_getmodedriverid(int32_t i) { return validmode(i) ? s_screen.modes[i].driverid : 0; }
void* zu_screen_getmodebuffer1(int32_t i) { return validmode(i) ? s_screen.modes[i].buffer1 : nullptr; }
void* zu_screen_getmodebuffer2(int32_t i) { return validmode(i) ? s_screen.modes[i].buffer2 : nullptr; }
char* zu_screen_getmodedrivername(int32_t i) { return validmode(i) ? s_screen.modes[i].drivername : nullptr; }

// ---- current mode ----

void zu_screen_setmode(int32_t width, int32_t height, int32_t bitpixel, int32_t index, const char* drivername)
{
    if (s_screen.nbmode <= 0 || !s_screen.modes) return;
    if (!validmode(index)) index = -1;
    // The wanted name is copied: it may be a mode's own text.
    char name[ZU_SCREEN_NAMESIZE];
    zu_str_copy(name, drivername && drivername[0] ? drivername : s_screen.modes[0].drivername);

    int32_t choice = index;
    if (choice < 0) {
        for (int32_t i = 0; i < s_screen.nbmode; i++) {
            const zu_tscreenmode& m = s_screen.modes[i];
            if (m.sizex == width && m.sizey == height && m.bitpixel == bitpixel &&
                zu_str_cmpcase(m.drivername, name) == 0) {
                choice = i;
                break;
            }
        }
    }
    if (choice < 0) choice = closestmode(width, height, name, true);
    if (choice < 0) choice = closestmode(width, height, name, false);
    if (choice < 0) choice = 0;

    s_screen.current = s_screen.modes[choice];
    zu_driver_screensetmode(choice);
    s_screen.currentmode = choice;
    callhooks();
    // The pointer's clip box follows the mode (zu_pointerimports.h).
    if (const auto screenmode = zu_pointerimports_get()->screenmode) screenmode();
}

int32_t zu_screen_getcurrentmode() { return s_screen.currentmode; }
int32_t zu_screen_getsizex() { return s_screen.current.sizex; }
int32_t zu_screen_getsizey() { return s_screen.current.sizey; }
int32_t zu_screen_getsize() { return zu_wrapmul(zu_wrapmul(s_screen.current.sizex, s_screen.current.sizey), 2); }
int32_t zu_screen_getbitpixel() { return s_screen.current.bitpixel; }
void zu_screen_setbitpixel(int32_t bitpixel) { s_screen.current.bitpixel = bitpixel; }
int32_t zu_screen_getdriverid() { return s_screen.current.driverid; }
char* zu_screen_getdrivername() { return s_screen.current.drivername; }
void* zu_screen_getbuffer1() { return s_screen.current.buffer1; }
void zu_screen_setbuffer1(void* buffer) { s_screen.current.buffer1 = buffer; }
void* zu_screen_getbuffer2() { return s_screen.current.buffer2; }
void zu_screen_setbuffer2(void* buffer) { s_screen.current.buffer2 = buffer; }

// ---- frame buffer ----

void* zu_screen_getbuffer() { return s_screen.buffer; }

void zu_screen_setbuffer(void* buffer)
{
    if (buffer == s_screen.buffer) return;
    s_screen.buffer = buffer;
    callhooks();
}

void zu_screen_allocbuffer()
{
    // The driver's mode switch allocates through the same allocator.
    zu_mem_deallocdebug(s_screen.buffer, ZU_SCREEN_SRC, __LINE__);
    s_screen.buffer = nullptr;
    const int64_t bytes = int64_t(s_screen.current.sizex) * s_screen.current.sizey * 2;
    void* block = nullptr;
    if (bytes > 0 && bytes <= 0xFFFFFFFFll)
        block = zu_mem_clearallocdebug(static_cast<uint32_t>(bytes), ZU_SCREEN_SRC, __LINE__);
    s_screen.buffer = block;
    callhooks();
}

void zu_screen_deallocbuffer()
{
    if (!s_screen.buffer) return;
    zu_mem_deallocdebug(s_screen.buffer, ZU_SCREEN_SRC, __LINE__);
    s_screen.buffer = nullptr;
    callhooks();
}

int32_t zu_screen_addchangehook(zu_tscreenchangehook hook, void* user)
{
    if (!hook) return 0;
    for (const zu_tscreenhook& h : s_screen.hooks)
        if (h.hook == hook && h.user == user) return 1;
    for (zu_tscreenhook& h : s_screen.hooks) {
        if (!h.hook) {
            h = {hook, user};
            return 1;
        }
    }
    return 0;
}

void zu_screen_removechangehook(zu_tscreenchangehook hook, void* user)
{
    for (zu_tscreenhook& h : s_screen.hooks)
        if (h.hook == hook && h.user == user) h = {nullptr, nullptr};
}

void zu_screen_clear()
{
    uint8_t* buffer;
    int32_t width, height;
    if (!target(buffer, width, height)) return;
    int64_t bytes = int64_t(width) * height * 2;
    // The block fill takes a 32-bit size.
    while (bytes > 0) {
        const int32_t part = bytes > 0x40000000 ? 0x40000000 : static_cast<int32_t>(bytes);
        zu_dsp_fill(buffer, 0, part);
        buffer += part;
        bytes -= part;
    }
}

void zu_screen_flush()
{
    // The flush closes the profiler's frame and times itself as "Flush";
    // nothing inside the driver's flush updates other elements.
    zu_profile_clear();
    zu_profile_beginelementtime(ZU_PROFILE_FLUSH);
    zu_profile_lock();
    zu_driver_screenflush2d();
    zu_profile_unlock();
    zu_profile_endelementtime(ZU_PROFILE_FLUSH);
}

void zu_screen_getpixel(int32_t x, int32_t y, int32_t* red, int32_t* green, int32_t* blue)
{
    zu_tdrawcolor c{0, 0, 0, 0};
    uint8_t* buffer;
    int32_t width, height;
    if (target(buffer, width, height) && static_cast<uint32_t>(x) < static_cast<uint32_t>(width) &&
        static_cast<uint32_t>(y) < static_cast<uint32_t>(height))
        c = unpack(buffer + (int64_t(y) * width + x) * 2);
    if (red) *red = c.r;
    if (green) *green = c.g;
    if (blue) *blue = c.b;
}

void zu_screen_capturebitmap(int32_t x, int32_t y, zu_tbitmap* bitmap)
{
    uint8_t* buffer;
    int32_t width, height;
    if (!bitmap || bitmap->bitpixel != 16 || !target(buffer, width, height)) return;
    if (x >= width || y >= height) return;
    zu_bitmap_crunch(bitmap, 0);
    if (!bitmap->picture || bitmap->crunch != 0 || int64_t(bitmap->sizex) * bitmap->sizey * 2 > bitmap->size) return;
    int64_t w = bitmap->sizex, h = bitmap->sizey, bx = 0, by = 0, sx = x, sy = y;
    if (sx < 0) {
        bx = -sx;
        w += sx;
        sx = 0;
    }
    if (sy < 0) {
        by = -sy;
        h += sy;
        sy = 0;
    }
    if (sx + w > width) w = width - sx;
    if (sy + h > height) h = height - sy;
    if (w <= 0 || h <= 0) return;
    for (int64_t row = 0; row < h; row++)
        zu_dsp_move(buffer + ((sy + row) * width + sx) * 2, bitmap->picture + ((by + row) * bitmap->sizex + bx) * 2,
                    static_cast<int32_t>(w * 2));
}

// ---- primitives ----

void zu_screen_drawpixel(int32_t x, int32_t y, int32_t alpha, int32_t red, int32_t green, int32_t blue, int32_t mode,
                         int32_t malpha, int32_t mred, int32_t mgreen, int32_t mblue)
{
    uint8_t* buffer;
    int32_t width, height;
    if (!target(buffer, width, height)) return;
    if (static_cast<uint32_t>(x) >= static_cast<uint32_t>(width) ||
        static_cast<uint32_t>(y) >= static_cast<uint32_t>(height))
        return;
    const primitive p = primitiveargs(alpha, red, green, blue, malpha, mred, mgreen, mblue);
    uint8_t* d = buffer + (int64_t(y) * width + x) * 2;
    // No reduction here: a mode outside 0-11 writes the colour like mode 0.
    if (static_cast<uint32_t>(mode) >= static_cast<uint32_t>(ZU_DRAWMODE_COUNT)) mode = 0;
    zu_drawmode_dispatch(mode, [&]<int M>() {
        zu_tdrawcolor out;
        if (zu_drawmode_combine<M, ZU_DRAW_PIXEL>(p.c, unpack(d), p.m, out)) packcolor(d, out);
    });
}

void zu_screen_drawbox(int32_t x, int32_t y, int32_t width, int32_t height, int32_t alpha, int32_t red, int32_t green,
                       int32_t blue, int32_t mode, int32_t malpha, int32_t mred, int32_t mgreen, int32_t mblue)
{
    uint8_t* buffer;
    int32_t sw, sh;
    if (!target(buffer, sw, sh)) return;
    int64_t x1 = x, y1 = y, x2 = int64_t(x) + width, y2 = int64_t(y) + height;
    if (x1 > x2) std::swap(x1, x2);
    if (y1 > y2) std::swap(y1, y2);
    if (x1 < 0) x1 = 0;
    if (x2 > sw) x2 = sw;
    if (y1 < 0) y1 = 0;
    if (y2 > sh) y2 = sh;
    primitive p = primitiveargs(alpha, red, green, blue, malpha, mred, mgreen, mblue);
    mode = reduceprimitive(mode, p);
    if (mode < 0 || x1 >= x2 || y1 >= y2) return;
    if (mode == 0) {
        uint8_t word[2];
        pack(word, p.c.r, p.c.g, p.c.b);
        for (int64_t j = y1; j < y2; j++) {
            uint8_t* d = buffer + (j * sw + x1) * 2;
            for (int64_t i = x1; i < x2; i++, d += 2) {
                d[0] = word[0];
                d[1] = word[1];
            }
        }
        return;
    }
    zu_drawmode_dispatch(mode, [&]<int M>() {
        for (int64_t j = y1; j < y2; j++) {
            uint8_t* d = buffer + (j * sw + x1) * 2;
            for (int64_t i = x1; i < x2; i++, d += 2) plotline<M>(d, p.c, p.m);
        }
    });
}

void zu_screen_drawline(float x1, float y1, float x2, float y2, int32_t alpha, int32_t red, int32_t green,
                        int32_t blue, int32_t mode, int32_t malpha, int32_t mred, int32_t mgreen, int32_t mblue)
{
    uint8_t* buffer;
    int32_t sw, sh;
    if (!target(buffer, sw, sh)) return;
    if (!zu_bitmap_clipline(x1, y1, x2, y2, sw, sh)) return;
    primitive p = primitiveargs(alpha, red, green, blue, malpha, mred, mgreen, mblue);
    mode = reduceprimitive(mode, p);
    if (mode < 0) return;
    const float dx = x2 - x1, dy = y2 - y1;
    const float adx = dx < 0.0f ? -dx : dx, ady = dy < 0.0f ? -dy : dy;
    // The clipped line spans at most the screen; a count beyond that only
    // comes from non-finite input.
    const int32_t n = zu_ftoi(adx > ady ? adx : ady) + 1;
    if (n <= 0 || n > sw + sh + 2) return;
    const float stepx = dx / static_cast<float>(n), stepy = dy / static_cast<float>(n);
    zu_drawmode_dispatch(mode, [&]<int M>() {
        float px = x1, py = y1;
        for (int32_t i = 0; i < n; i++) {
            const int32_t ix = zu_ftoi(px), iy = zu_ftoi(py);
            if (static_cast<uint32_t>(ix) < static_cast<uint32_t>(sw) &&
                static_cast<uint32_t>(iy) < static_cast<uint32_t>(sh))
                plotline<M>(buffer + (int64_t(iy) * sw + ix) * 2, p.c, p.m);
            px += stepx;
            py += stepy;
        }
    });
}

// ---- blits ----

void zu_screen_drawbitmap(int32_t x, int32_t y, zu_tbitmap* bitmap, int32_t mode, int32_t malpha, int32_t mred,
                          int32_t mgreen, int32_t mblue)
{
    if (!bitmap) return;
    zu_screen_drawbitmapblock(x, y, 0, 0, bitmap->sizex, bitmap->sizey, bitmap, mode, malpha, mred, mgreen, mblue);
}

void zu_screen_drawbitmapblock(int32_t x, int32_t y, int32_t sx, int32_t sy, int32_t width, int32_t height,
                               zu_tbitmap* bitmap, int32_t mode, int32_t malpha, int32_t mred, int32_t mgreen,
                               int32_t mblue)
{
    if (!bitmap) return;
    zu_tdrawcolor m;
    if (!blitargs(mode, m, malpha, mred, mgreen, mblue)) return;
    if (!blitsource(bitmap)) return;
    uint8_t* buffer;
    int32_t sw, sh;
    if (!target(buffer, sw, sh)) return;

    zu_tblitclip clip;
    if (!zu_bitmap_clipblock(x, y, sx, sy, width, height, sw, sh, bitmap->sizex, bitmap->sizey, clip)) return;
    const int64_t dx = clip.dx, dy = clip.dy, ssx = clip.sx, ssy = clip.sy, x2 = clip.x2, y2 = clip.y2;
    const int64_t bw = bitmap->sizex;

    const int64_t n = x2 - dx;
    const uint8_t* palette = bitmap->palette;
    const int32_t depth = bitmap->bitpixel;
    const int32_t bpp = zu_bitmap_bytesperpixel(depth);
    // Plain copies of 16-bit sources move whole rows.
    if (depth == 16 && (mode == 0 || mode == 8)) {
        for (int64_t j = dy; j < y2; j++)
            std::memcpy(buffer + (j * sw + dx) * 2, bitmap->picture + ((ssy + (j - dy)) * bw + ssx) * 2,
                        static_cast<size_t>(n) * 2);
        return;
    }
    // Modes 2 to 7 from 16-bit sources lying apart from the frame buffer:
    // whole rows, vectorised.
    if (depth == 16 && mode >= 2 && mode <= 7 &&
        screen_apart(bitmap->picture, bw * bitmap->sizey * 2, buffer, int64_t(sw) * sh * 2)) {
        zu_drawmode_dispatch(mode, [&]<int M>() {
            if constexpr (M >= 2 && M <= 7)
                for (int64_t j = dy; j < y2; j++)
                    zu_bitmap_moderow16<M>(buffer + (j * sw + dx) * 2,
                                           bitmap->picture + ((ssy + (j - dy)) * bw + ssx) * 2, static_cast<int32_t>(n),
                                           m);
        });
        return;
    }
    // The alpha modes from 16- and 32-bit sources: whole rows, vectorised.
    if ((mode == 10 || mode == 11) && zu_bitmap_alpharowdepth(depth)) {
        auto rows = [&]<int M, int SD>() {
            for (int64_t j = dy; j < y2; j++)
                zu_bitmap_alpharow<M, SD, 16, true>(buffer + (j * sw + dx) * 2,
                                                    bitmap->picture + ((ssy + (j - dy)) * bw + ssx) * bpp,
                                                    static_cast<int32_t>(n), m);
        };
        if (mode == 10)
            depth == 16 ? rows.template operator()<10, 16>() : rows.template operator()<10, 32>();
        else
            depth == 16 ? rows.template operator()<11, 16>() : rows.template operator()<11, 32>();
        return;
    }
    // The loop works on copies of what it reads: through the captures, every
    // pixel stored might change them, and they would be loaded again.
    blitdispatch(mode, depth, [&]<int M, int SD>() {
        const uint8_t* const pal = palette;
        const uint8_t* const picture = bitmap->picture;
        const zu_tdrawcolor mm = m;
        for (int64_t j = dy; j < y2; j++) {
            uint8_t* d = buffer + (j * sw + dx) * 2;
            const uint8_t* s = picture + ((ssy + (j - dy)) * bw + ssx) * bpp;
            for (int64_t i = 0; i < n; i++, d += 2, s += bpp) blitpixel<M, SD>(d, s, pal, mm);
        }
    });
}

void zu_screen_drawbitmapzoom(int32_t x, int32_t y, int32_t dw, int32_t dh, int32_t sx, int32_t sy, int32_t sw,
                              int32_t sh, zu_tbitmap* bitmap, int32_t mode, int32_t malpha, int32_t mred,
                              int32_t mgreen, int32_t mblue)
{
    if (dw == sw && dh == sh) {
        zu_screen_drawbitmapblock(x, y, sx, sy, sw, sh, bitmap, mode, malpha, mred, mgreen, mblue);
        return;
    }
    if (!bitmap || dw < 1 || dh < 1 || sw < 1 || sh < 1) return;
    if (!blitsource(bitmap)) return;
    uint8_t* buffer;
    int32_t width, height;
    if (!target(buffer, width, height)) return;

    // 20.12 fixed point, evaluated in 64 bits.
    const int64_t stepx = (int64_t(sw) << 12) / dw, stepy = (int64_t(sh) << 12) / dh;
    int64_t dx = x, dy = y, w = dw, h = dh, ssx = sx, ssy = sy;
    if (dx < 0) {
        const int64_t r = (dx * stepx) >> 12;
        w += dx;
        dx = 0;
        ssx -= r;
    }
    if (dx + w > width) w -= dx + w - width;
    if (dy < 0) {
        const int64_t r = (dy * stepy) >> 12;
        h += dy;
        dy = 0;
        ssy -= r;
    }
    if (dy + h > height) h -= dy + h - height;
    const int64_t bw = bitmap->sizex, bh = bitmap->sizey;
    if (ssx >= bw || ssy >= bh || w <= 0 || h <= 0) return;
    // A source rectangle reaching beyond the bitmap: the destination columns
    // and rows whose samples fall outside it are cut, the rest stays where the
    // uncut blit puts it. The samples grow with the column, so the columns
    // kept form one run.
    int64_t first = 0, last = w;
    while (first < last && ((ssx << 12) + first * stepx) >> 12 < 0) first++;
    while (last > first && ((ssx << 12) + (last - 1) * stepx) >> 12 >= bw) last--;
    int64_t top = 0, bottom = h;
    while (top < bottom && ((ssy << 12) + top * stepy) >> 12 < 0) top++;
    while (bottom > top && ((ssy << 12) + (bottom - 1) * stepy) >> 12 >= bh) bottom--;
    if (first >= last || top >= bottom) return;

    zu_tdrawcolor m;
    if (!blitargs(mode, m, malpha, mred, mgreen, mblue)) return;
    const uint8_t* palette = bitmap->palette;
    const int32_t bpp = zu_bitmap_bytesperpixel(bitmap->bitpixel);
    // A bitmap whose pixels lie apart from the frame buffer: a copied row
    // depends on its source row alone, so a row that repeats the previous
    // source row repeats the previous destination row; the alpha modes from
    // 16- and 32-bit sources take each source row's samples once, as stored,
    // and blend them as whole rows, vectorised.
    const uint8_t* picture = bitmap->picture;
    const auto at = [](const uint8_t* p) { return reinterpret_cast<uintptr_t>(p); };
    const bool apart = at(picture) + uintptr_t(bw * bh * bpp) <= at(buffer) ||
                       at(buffer) + uintptr_t(int64_t(width) * height * 2) <= at(picture);
    const int64_t cols = last - first;
    if (apart && mode == 0) {
        zu_bitmap_depthdispatch(bitmap->bitpixel, [&]<int SD>() {
            int64_t sv = (ssy << 12) + top * stepy, previous = -1;
            const uint8_t* previousrow = nullptr;
            for (int64_t r = top; r < bottom; r++, sv += stepy) {
                uint8_t* d = buffer + ((dy + r) * width + dx + first) * 2;
                if ((sv >> 12) == previous) {
                    std::memcpy(d, previousrow, static_cast<size_t>(cols) * 2);
                } else {
                    const uint8_t* srow = picture + (sv >> 12) * bw * bpp;
                    uint8_t* p = d;
                    int64_t su = (ssx << 12) + first * stepx;
                    if constexpr (SD == 16) {
                        for (int64_t i = 0; i < cols; i++, p += 2, su += stepx)
                            std::memcpy(p, srow + (su >> 12) * 2, 2);
                    } else {
                        for (int64_t i = 0; i < cols; i++, p += 2, su += stepx)
                            blitpixel<0, SD>(p, srow + (su >> 12) * bpp, palette, m);
                    }
                }
                previous = sv >> 12;
                previousrow = d;
            }
        });
        return;
    }
    if (apart && (mode == 10 || mode == 11) && zu_bitmap_alpharowdepth(bitmap->bitpixel)) {
        // In runs of columns, so that the samples fit on the stack.
        constexpr int64_t kRun = 1024;
        alignas(16) uint8_t samples[kRun * 4];
        auto rows = [&]<int M, int SD>() {
            for (int64_t c = first; c < last; c += kRun) {
                const int32_t n = static_cast<int32_t>(last - c < kRun ? last - c : kRun);
                int64_t sv = (ssy << 12) + top * stepy, previous = -1;
                for (int64_t r = top; r < bottom; r++, sv += stepy) {
                    if ((sv >> 12) != previous) {
                        const uint8_t* srow = picture + (sv >> 12) * bw * SD / 8;
                        int64_t su = (ssx << 12) + c * stepx;
                        for (int32_t i = 0; i < n; i++, su += stepx)
                            std::memcpy(samples + i * (SD / 8), srow + (su >> 12) * (SD / 8), SD / 8);
                        previous = sv >> 12;
                    }
                    zu_bitmap_alpharow<M, SD, 16, true>(buffer + ((dy + r) * width + dx + c) * 2, samples, n, m);
                }
            }
        };
        if (mode == 10)
            bitmap->bitpixel == 16 ? rows.template operator()<10, 16>() : rows.template operator()<10, 32>();
        else
            bitmap->bitpixel == 16 ? rows.template operator()<11, 16>() : rows.template operator()<11, 32>();
        return;
    }
    blitdispatch(mode, bitmap->bitpixel, [&]<int M, int SD>() {
        int64_t sv = (ssy << 12) + top * stepy;
        for (int64_t r = top; r < bottom; r++, sv += stepy) {
            const uint8_t* srow = bitmap->picture + (sv >> 12) * bw * bpp;
            uint8_t* d = buffer + ((dy + r) * width + dx + first) * 2;
            int64_t su = (ssx << 12) + first * stepx;
            for (int64_t i = first; i < last; i++, d += 2, su += stepx)
                blitpixel<M, SD>(d, srow + (su >> 12) * bpp, palette, m);
        }
    });
}

void zu_screen_drawbitmaprotozoom(int32_t x, int32_t y, int32_t dw, int32_t dh, int32_t sx, int32_t sy, int32_t sw,
                                  int32_t sh, int32_t angle, zu_tbitmap* bitmap, int32_t mode, int32_t malpha,
                                  int32_t mred, int32_t mgreen, int32_t mblue)
{
    if (angle == 0) {
        zu_screen_drawbitmapzoom(x, y, dw, dh, sx, sy, sw, sh, bitmap, mode, malpha, mred, mgreen, mblue);
        return;
    }
    if (!bitmap || dw < 1 || dh < 1 || sw < 1 || sh < 1) return;
    if (!blitsource(bitmap)) return;
    uint8_t* buffer;
    int32_t width, height;
    if (!target(buffer, width, height)) return;

    // The source rectangle is cut to the bitmap; the destination is not.
    const int64_t bw = bitmap->sizex, bh = bitmap->sizey;
    int64_t ssx = sx < 0 ? 0 : sx, ssy = sy < 0 ? 0 : sy, ssw = sw, ssh = sh;
    if (ssx + ssw > bw) ssw = bw - ssx;
    if (ssy + ssh > bh) ssh = bh - ssy;
    if (ssw <= 0 || ssh <= 0) return;

    const int64_t csx = ssx + (ssw >> 1), csy = ssy + (ssh >> 1);
    const int64_t cx = int64_t(x) + (dw >> 1), cy = int64_t(y) + (dh >> 1);
    const float kx = static_cast<float>(ssw) / static_cast<float>(dw);
    const float ky = static_cast<float>(ssh) / static_cast<float>(dh);
    const int32_t a = zu_wrapadd(angle, 2048);
    const float cs = zu_math_getfcos(a), sn = zu_math_getfsin(a);
    const float kxcs = kx * cs, kxsn = kx * sn, kycs = ky * cs, kysn = ky * sn;
    const int64_t CX = zu_ftoi(4096.0f * kxcs), SX = zu_ftoi(4096.0f * kxsn);
    const int64_t CY = zu_ftoi(4096.0f * kycs), SY = zu_ftoi(4096.0f * kysn);
    const float hw = static_cast<float>(dw >> 1), hh = static_cast<float>(dh >> 1);
    const int64_t R = zu_ftoi(zu_driver_sqrt(hw * hw + hh * hh));
    auto clampto = [](int64_t v, int64_t lo, int64_t hi) { return v < lo ? lo : (v > hi ? hi : v); };
    const int64_t x0 = clampto(cx - R, 0, width - 1), x1 = clampto(cx + R, 0, width);
    const int64_t y0 = clampto(cy - R, 0, height - 1), y1 = clampto(cy + R, 0, height);
    if (x >= x1 || y >= y1 || x0 >= x1 || y0 >= y1) return;

    zu_tdrawcolor m;
    if (!blitargs(mode, m, malpha, mred, mgreen, mblue)) return;
    const uint8_t* palette = bitmap->palette;
    const int32_t bpp = zu_bitmap_bytesperpixel(bitmap->bitpixel);
    const int64_t ulo = ssx, uhi = ssx + ssw, vlo = ssy, vhi = ssy + ssh;
    const uint8_t* picture = bitmap->picture;
    // Along a row u and v each move one way, so the columns whose samples
    // fall inside the source rectangle form one run: found from both ends,
    // then drawn without tests. The alpha modes from 16- and 32-bit sources
    // lying apart from the frame buffer gather the run's samples as stored
    // and blend them as whole rows, vectorised.
    const bool rows = (mode == 10 || mode == 11) && zu_bitmap_alpharowdepth(bitmap->bitpixel) &&
                      screen_apart(picture, bw * bh * bpp, buffer, int64_t(width) * height * 2);
    blitdispatch(mode, bitmap->bitpixel, [&]<int M, int SD>() {
        constexpr int64_t kRun = 1024;
        alignas(16) uint8_t samples[kRun * 4];
        int64_t rowcx = (y0 - cy) * CX, rowsy = (y0 - cy) * SY;
        for (int64_t py = y0; py < y1; py++, rowcx += CX, rowsy += SY) {
            auto u = [&](int64_t px) { return csx + (((px - cx) * SX + rowcx) >> 12); };
            auto v = [&](int64_t px) { return csy - (((px - cx) * CY - rowsy) >> 12); };
            auto inside = [&](int64_t px) {
                const int64_t pu = u(px), pv = v(px);
                return pu >= ulo && pu < uhi && pv >= vlo && pv < vhi;
            };
            int64_t first = x0, last = x1;
            while (first < last && !inside(first)) first++;
            while (last > first && !inside(last - 1)) last--;
            uint8_t* d = buffer + (py * width + first) * 2;
            if constexpr ((M == 10 || M == 11) && (SD == 16 || SD == 32)) {
                if (rows) {
                    for (int64_t c = first; c < last; c += kRun) {
                        const int32_t n = static_cast<int32_t>(last - c < kRun ? last - c : kRun);
                        for (int32_t i = 0; i < n; i++)
                            std::memcpy(samples + i * (SD / 8), picture + (v(c + i) * bw + u(c + i)) * (SD / 8), SD / 8);
                        zu_bitmap_alpharow<M, SD, 16, true>(buffer + (py * width + c) * 2, samples, n, m);
                    }
                    continue;
                }
            }
            for (int64_t px = first; px < last; px++, d += 2)
                blitpixel<M, SD>(d, picture + (v(px) * bw + u(px)) * bpp, palette, m);
        }
    });
}

void zu_screen::drawbitmap(int32_t x, int32_t y, zu_bitmap* bitmap, int32_t mode, int32_t malpha, int32_t mred,
                           int32_t mgreen, int32_t mblue)
{
    if (!bitmap) return;
    zu_screen_drawbitmap(x, y, bitmap->getbaseclass(), mode, malpha, mred, mgreen, mblue);
}
