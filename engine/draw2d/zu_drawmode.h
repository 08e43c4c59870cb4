// The twelve draw modes shared by every software drawing target.
//
// Mode numbers: 0 "drawflat", 1 "drawgour", 2 "drawflatadd", 3 "drawgouradd",
// 4 "drawflatsub", 5 "drawgoursub", 6 "drawflatmul", 7 "drawgourmul",
// 8 "drawflatbinary", 9 "drawgourbinary", 10 "drawflatalpha", 11 "drawgouralpha".
// Even modes combine the colour unchanged; the odd mode above each first
// modulates the colour by the four modulators.
//
// The arithmetic exists in three variants that differ only in a few places:
//   pixel  single-pixel primitive: modes 8/9 add malpha to the destination alpha;
//   line   line and box: mode 7 rounds the modulated colour first, modes 8/9
//          write alpha 255;
//   blit   one picture into another: modes 8/9 write alpha 255, modes 10/11
//          skip the pixel when the coverage t is 0.
// Each formula is written once below and instantiated per mode and variant, so
// a target (bitmap or screen) only supplies reading and storing of its pixels.
#pragma once
#include <cstdint>

struct zu_tdrawcolor {
    int32_t a, r, g, b;
};

enum zu_tdrawvariant : int { ZU_DRAW_PIXEL = 0, ZU_DRAW_LINE = 1, ZU_DRAW_BLIT = 2 };

constexpr int32_t ZU_DRAWMODE_COUNT = 12;

inline int32_t zu_drawmode_clamp255(int32_t v) { return v < 0 ? 0 : (v > 255 ? 255 : v); }

// Modulator normalisation of the pixel, line and box primitives:
// below 0 gives 0; above 192 it is capped at 255 and then 1 is added.
inline int32_t zu_drawmode_normpixel(int32_t m)
{
    if (m < 0) return 0;
    if (m > 192) return (m > 255 ? 255 : m) + 1;
    return m;
}

// Modulator normalisation of the blits: below 0 gives 0; above 192 1 is added
// and the result capped at 255.
inline int32_t zu_drawmode_normblit(int32_t m)
{
    if (m < 0) return 0;
    if (m > 192) return m >= 255 ? 255 : m + 1;
    return m;
}

inline zu_tdrawcolor zu_drawmode_normalise(const zu_tdrawcolor& m, zu_tdrawvariant variant)
{
    if (variant == ZU_DRAW_BLIT)
        return {zu_drawmode_normblit(m.a), zu_drawmode_normblit(m.r), zu_drawmode_normblit(m.g),
                zu_drawmode_normblit(m.b)};
    return {zu_drawmode_normpixel(m.a), zu_drawmode_normpixel(m.r), zu_drawmode_normpixel(m.g),
            zu_drawmode_normpixel(m.b)};
}

// Mode reduction of the line, the box and the blits, on normalised modulators:
// a modulated mode whose red, green and blue modulators are all full (255 or
// more) becomes its plain twin; mode 3 with all three at 0 and mode 11 with
// malpha 0 draw nothing (-1). Other modes pass unchanged.
inline int32_t zu_drawmode_reduce(int32_t mode, const zu_tdrawcolor& m)
{
    const bool full = m.r >= 255 && m.g >= 255 && m.b >= 255;
    switch (mode) {
    case 1: return full ? 0 : 1;
    case 3:
        if (m.r == 0 && m.g == 0 && m.b == 0) return -1;
        return full ? 2 : 3;
    case 5: return full ? 4 : 5;
    case 7: return full ? 6 : 7;
    case 9: return full ? 8 : 9;
    case 11:
        if (m.a == 0) return -1;
        return full ? 10 : 11;
    default: return mode;
    }
}

// True for the modes whose result depends on the destination.
constexpr bool zu_drawmode_readsdest(int32_t mode) { return mode >= 2; }

namespace zu_drawmode_detail {
inline int32_t mod(int32_t s, int32_t m) { return (s * m) >> 8; }
inline int32_t addsat(int32_t d, int32_t s) { return d + s > 255 ? 255 : d + s; }
inline int32_t subsat(int32_t d, int32_t s) { return d - s < 0 ? 0 : d - s; }
inline int32_t min255(int32_t v) { return v > 255 ? 255 : v; }
inline int32_t blend(int32_t t, int32_t s, int32_t d) { return d + ((t * (s - d)) >> 8); }
}  // namespace zu_drawmode_detail

// The alpha modes (10, 11), written once for any channel type T: int32_t in
// the pixel routines, uint16_t in the row loops (for t 0..256, modulators and
// channels 0..255 every term fits in 16 bits unsigned, which lets the
// compiler work on eight channels at a time). None of them branches.
//
// Coverage for source alpha sa under the alpha modulator ma: one more above
// 192, so that full alpha covers fully.
template <class T>
inline T zu_drawmode_coverage(T ma, T sa)
{
    const T t = static_cast<T>(static_cast<T>(ma * sa) >> 8);
    return static_cast<T>(t + (t > 192 ? 1 : 0));
}
// One colour channel: source s (modulated by m in mode 11) over destination
// d under coverage t, d + t (s - d) / 256 rounded down, as a weighted sum.
template <int MODE, class T>
inline T zu_drawmode_alphachannel(T s, T d, T m, T t)
{
    static_assert(MODE == 10 || MODE == 11);
    if constexpr (MODE == 11) s = static_cast<T>(static_cast<T>(s * m) >> 8);
    return static_cast<T>(static_cast<T>(static_cast<T>(d * static_cast<T>(256 - t)) + static_cast<T>(s * t)) >> 8);
}
// The destination's alpha: t added, at most 255.
template <class T>
inline T zu_drawmode_alphaalpha(T d, T t)
{
    const T a = static_cast<T>(d + t);
    return a > 255 ? static_cast<T>(255) : a;
}
// The whole pixel for coverage t: with t 0 the destination comes back
// unchanged, which is what a skipped pixel leaves, so the row loops store it
// instead of testing.
template <int MODE>
inline zu_tdrawcolor zu_drawmode_alphablend(const zu_tdrawcolor& s, const zu_tdrawcolor& d, const zu_tdrawcolor& m,
                                            int32_t t)
{
    return {zu_drawmode_alphaalpha(d.a, t), zu_drawmode_alphachannel<MODE>(s.r, d.r, m.r, t),
            zu_drawmode_alphachannel<MODE>(s.g, d.g, m.g, t), zu_drawmode_alphachannel<MODE>(s.b, d.b, m.b, t)};
}

// Modes 2 to 7 on one colour channel, written once for any channel type T
// wide enough for the terms: int32_t in the pixel routines; in the row loops
// uint16_t for modes 2 to 5 (each term at most 255 + 255) and uint32_t for
// modes 6 and 7 (products of two or three channels). None of them branches
// on the pixel. s and d hold 0..255, m a normalised modulator.
template <int MODE, int VARIANT, class T>
inline T zu_drawmode_channel(T s, T d, T m)
{
    static_assert(MODE >= 2 && MODE <= 7);
    constexpr T full = 255;
    if constexpr (MODE == 3 || MODE == 5 || (MODE == 7 && VARIANT == ZU_DRAW_LINE))
        s = static_cast<T>(static_cast<T>(s * m) >> 8);
    T v;
    if constexpr (MODE == 2 || MODE == 3)
        v = static_cast<T>(d + s);
    else if constexpr (MODE == 4 || MODE == 5)
        return d < s ? static_cast<T>(0) : static_cast<T>(d - s);
    else if constexpr (MODE == 6 || VARIANT == ZU_DRAW_LINE)
        v = static_cast<T>(static_cast<T>(d * s) >> 7);
    else
        v = static_cast<T>(static_cast<T>(m * s * d) >> 15);
    return v > full ? full : v;
}

// Combines colour s with destination d under modulators m (already normalised)
// into out. Returns false when the pixel is not written (failed alpha test,
// or zero coverage in the blit variant). s and d hold channels 0..255.
template <int MODE, int VARIANT>
inline bool zu_drawmode_combine(const zu_tdrawcolor& s, const zu_tdrawcolor& d, const zu_tdrawcolor& m,
                                zu_tdrawcolor& out)
{
    using namespace zu_drawmode_detail;
    if constexpr (MODE == 0) {
        out = s;
    } else if constexpr (MODE == 1) {
        out = {mod(s.a, m.a), mod(s.r, m.r), mod(s.g, m.g), mod(s.b, m.b)};
    } else if constexpr (MODE >= 2 && MODE <= 7) {
        out = {zu_drawmode_channel<MODE, VARIANT>(s.a, d.a, m.a), zu_drawmode_channel<MODE, VARIANT>(s.r, d.r, m.r),
               zu_drawmode_channel<MODE, VARIANT>(s.g, d.g, m.g), zu_drawmode_channel<MODE, VARIANT>(s.b, d.b, m.b)};
    } else if constexpr (MODE == 8 || MODE == 9) {
        if (s.a < 128) return false;
        if constexpr (MODE == 8) {
            out.r = s.r;
            out.g = s.g;
            out.b = s.b;
        } else {
            out.r = mod(s.r, m.r);
            out.g = mod(s.g, m.g);
            out.b = mod(s.b, m.b);
        }
        if constexpr (VARIANT == ZU_DRAW_PIXEL)
            out.a = MODE == 8 ? addsat(d.a, m.a) : addsat(d.a, mod(s.a, m.a));
        else
            out.a = 255;
    } else if constexpr (MODE == 10 || MODE == 11) {
        const int32_t t = zu_drawmode_coverage(m.a, s.a);
        if constexpr (VARIANT == ZU_DRAW_BLIT) {
            if (t == 0) return false;
        }
        out = zu_drawmode_alphablend<MODE>(s, d, m, t);
    } else {
        static_assert(MODE >= 0 && MODE < 12, "draw mode out of range");
    }
    return true;
}

// Calls f.template operator()<MODE>() for a run-time mode 0..11 (nothing else).
template <typename F>
inline void zu_drawmode_dispatch(int32_t mode, F&& f)
{
    switch (mode) {
    case 0: f.template operator()<0>(); break;
    case 1: f.template operator()<1>(); break;
    case 2: f.template operator()<2>(); break;
    case 3: f.template operator()<3>(); break;
    case 4: f.template operator()<4>(); break;
    case 5: f.template operator()<5>(); break;
    case 6: f.template operator()<6>(); break;
    case 7: f.template operator()<7>(); break;
    case 8: f.template operator()<8>(); break;
    case 9: f.template operator()<9>(); break;
    case 10: f.template operator()<10>(); break;
    case 11: f.template operator()<11>(); break;
    default: break;
    }
}
