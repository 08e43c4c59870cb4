// The one span filler of the software rasteriser, instantiated at compile
// time over texel depth (none, 8, 12, 15, 16), colour source (flat,
// Gouraud, Gouraud red only) and blend (opaque, trans, add, sub, mul, binary,
// alpha). zu_render_softfill.cpp instantiates the ten untextured members,
// zu_render_softtex.cpp the 56 textured and Gouraud-textured ones, and
// zu_render_softavx2.cpp and zu_render_softavx512.cpp their wide builds.
//
// Every channel goes through one blend formula (blend below) on a source m:
// the colour itself for the untextured members, (texel * multiplier) >> 8 for
// the textured ones. Sums and products wrap as 32-bit ints would.
//
// The fused road of each member is compiled three times: for the baseline
// x86-64 set, for AVX2 with BMI and for AVX-512 (fill picks the widest the
// processor runs, once per polygon; the untextured flat members stop at
// AVX2). The code is the same in all three and
// names no wider instruction; the compiler only chooses the encodings, the
// registers and the shifts, so every build gives the same bits.
#pragma once
#include <bit>
#include <cstdint>
#include <cstring>
#include <type_traits>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "zu_bitmap.h"
#include "zu_eng3d.h"
#include "zu_material3d.h"
#include "zu_numeric.h"
#include "zu_render_soft.h"

namespace zu_softfill {

enum : int { OPAQUE = 0, TRANS, ADD, SUB, MUL, BINARY, ALPHA };
enum : int { FLAT = 0, GOUR, GOURRED };

inline int32_t wrap(int64_t v) { return static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint64_t>(v))); }
inline int32_t clamp(int32_t v) { return v < 0 ? 0 : (v > 255 ? 255 : v); }

// One channel: d destination, m source, dc dither, a alpha.
template <int B>
inline int32_t blend(int32_t d, int32_t m, int32_t dc, int32_t a)
{
    if constexpr (B == OPAQUE || B == BINARY) return clamp(wrap(int64_t(dc) + m));
    else if constexpr (B == TRANS || B == ALPHA)
        return clamp(wrap(int64_t(d) + dc + (wrap(int64_t(a) * wrap(int64_t(m) - d)) >> 8)));
    else if constexpr (B == ADD) return clamp(wrap(int64_t(d) + m + dc));
    else if constexpr (B == SUB) return clamp(wrap(int64_t(d) - m + dc));
    else return clamp(wrap(int64_t(dc) + (wrap(int64_t(d) * m) >> 7)));
}

// The opaque member a trans member hands a polygon of alpha 255 to: the
// Gouraud-textured members of 12, 15 and 16 bits are red only.
template <int T, int C>
constexpr int opaquecolour()
{
    return (T > 8 && C == GOUR) ? GOURRED : C;
}

struct texel {
    int32_t r, g, b;
};

template <int T>
inline texel fetch(const uint8_t* pic, const uint8_t* pal, int32_t i)
{
    if constexpr (T == 8) {
        const uint8_t* e = pal + 4 * pic[i];
        return {e[1], e[2], e[3]};
    } else {
        const int32_t t = pic[2 * i] | (pic[2 * i + 1] << 8);
        if constexpr (T == 12) return {((t >> 8) & 15) << 4, ((t >> 4) & 15) << 4, (t & 15) << 4};
        else if constexpr (T == 15) return {((t >> 10) & 31) << 3, ((t >> 5) & 31) << 3, (t & 31) << 3};
        else return {(t >> 8) & 0xF8, ((t >> 5) & 63) << 2, (t & 31) << 3};
    }
}

// Texel alpha as mapalpha reads it (0-255).
template <int T>
inline int32_t fetchalpha(const uint8_t* pic, const uint8_t* pal, int32_t i)
{
    if constexpr (T == 8) return pal[4 * pic[i]];
    else if constexpr (T == 12) {
        const int32_t a = (pic[2 * i + 1] >> 4) << 4;
        return a > 128 ? a + 15 : a;
    } else if constexpr (T == 15) return (pic[2 * i + 1] & 0x80) ? 255 : 0;
    else return 255;
}

// The binary members' test.
template <int T>
inline bool passes(const uint8_t* pic, const uint8_t* pal, int32_t i)
{
    if constexpr (T == 8) return pal[4 * pic[i]] >= 128;
    else if constexpr (T == 12) return (pic[2 * i + 1] >> 4) >= 8;
    else if constexpr (T == 15) return (pic[2 * i + 1] & 0x80) != 0;
    else return true;
}

// The colour dither of a row in lanes: [red/blue, green][y & 3][first
// column][lane], lane i the column (first + i) & 3.
struct ditherlanes {
    alignas(16) int32_t w32[2][4][4][4];
    alignas(16) int16_t w16[2][4][4][8];
};
extern const ditherlanes ditherlane;

// zu_ftoi with one test in the common case: the conversion answers INT32_MIN
// for NaN and values out of range (and for -2^31 itself), which take the
// helper's way.
inline int32_t ftoi(float f)
{
#if defined(__SSE2__)
    const int32_t r = _mm_cvttss_si32(_mm_set_ss(f));
    if (__builtin_expect(r != INT32_MIN, 1)) return r;
#endif
    return zu_ftoi(f);
}

inline uint16_t pack(int32_t r, int32_t g, int32_t b)
{
    return static_cast<uint16_t>(((r & 0xF8) << 8) | ((g & 0xFC) << 3) | (b >> 3));
}

// What one pixel loop needs.
struct pixelstate {
    int32_t dy;                  // y & 3
    int32_t col;                 // dither column
    int32_t alpha;               // polygon alpha
    int32_t mr, mg, mb;          // flat colour or multipliers
    int32_t cr, cg, cb;          // Gouraud interpolants (16.16)
    int32_t sr, sg, sb;          // their steps
    // The level's fields, copied so that the pixel stores (bytes, which may
    // alias anything) do not make the loops reload them.
    int32_t ushift, umask, vshift, vmask;
    int32_t dither[16];
    const uint8_t* pic;
    const uint8_t* pal;
    float z, dz;                 // binary members
    uint32_t* zword;
};

// The colour a member modulates its texels by, or draws with untextured: the
// flat colour, the three Gouraud interpolants, or the red interpolant for all
// three channels (the Gouraud members of 12, 15 and 16-bit textures).
struct modulation {
    int32_t r, g, b;
};

template <int C>
[[gnu::always_inline]] inline modulation modulator(const pixelstate& s)
{
    if constexpr (C == FLAT) {
        return {s.mr, s.mg, s.mb};
    } else if constexpr (C == GOUR) {
        return {s.cr >> 16, s.cg >> 16, s.cb >> 16};
    } else {
        const int32_t k = (s.cr >> 16) & 255;
        return {k, k, k};
    }
}

// Draws one pixel at p (low byte first) with texel coordinates ui, vi.
template <int T, int C, int B>
inline void pixel(pixelstate& s, uint8_t* p, int32_t ui, int32_t vi)
{
    const int32_t dr = zu_render_ditheringmatrix[0][s.dy][s.col];
    const int32_t dg = zu_render_ditheringmatrix[1][s.dy][s.col];
    int32_t a = s.alpha;
    int32_t mr, mg, mb;
    if constexpr (T == 0) {
        static_assert(C != GOURRED, "the untextured members are flat or Gouraud");
        const modulation k = modulator<C>(s);
        mr = k.r;
        mg = k.g;
        mb = k.b;
    } else {
        if constexpr (B == BINARY && T != 16) {
            const int32_t i0 = (s.umask & (ui >> s.ushift)) + (s.vmask & (vi >> s.vshift));
            if (!passes<T>(s.pic, s.pal, i0)) return;
            *s.zword = zu_render_depthword(s.z);
        }
        if constexpr (B == ALPHA && T != 16) {
            const int32_t i0 = (s.umask & (ui >> s.ushift)) + (s.vmask & (vi >> s.vshift));
            a = wrap(int64_t(fetchalpha<T>(s.pic, s.pal, i0)) * s.alpha) >> 8;
        }
        const int32_t D = s.dither[s.dy * 4 + s.col];
        const int32_t i = (s.umask & (wrap(int64_t(ui) + D) >> s.ushift)) + (s.vmask & (wrap(int64_t(vi) + D) >> s.vshift));
        const texel t = fetch<T>(s.pic, s.pal, i);
        const modulation k = modulator<C>(s);
        mr = wrap(int64_t(t.r) * k.r) >> 8;
        mg = wrap(int64_t(t.g) * k.g) >> 8;
        mb = wrap(int64_t(t.b) * k.b) >> 8;
    }
    int32_t d_r = 0, d_g = 0, d_b = 0;
    if constexpr (B != OPAQUE && B != BINARY) {
        const int32_t v = p[0] | (p[1] << 8);
        d_r = (v >> 8) & 0xF8;
        d_g = ((v >> 5) & 63) << 2;
        d_b = (v & 31) << 3;
    }
    const uint16_t out = pack(blend<B>(d_r, mr, dr, a), blend<B>(d_g, mg, dg, a), blend<B>(d_b, mb, dr, a));
    p[0] = static_cast<uint8_t>(out);
    p[1] = static_cast<uint8_t>(out >> 8);
}

template <int T, int C>
inline void stepcolour(pixelstate& s)
{
    if constexpr (C != FLAT) {
        s.cr = wrap(int64_t(s.cr) + s.sr);
        if constexpr (C == GOUR) {
            s.cg = wrap(int64_t(s.cg) + s.sg);
            s.cb = wrap(int64_t(s.cb) + s.sb);
        }
    }
}


// ---- the fused road (every member but the binary ones) ----
//
// One pass over the row's pixels inside the clip box and the depth buffer:
// each pixel's depth word is tested (and written by the opaque members), and a
// visible pixel takes its colour at once. It gives what the depth span test and the sub-span loop
// give: the depth steps in the same order, a sub-span starts where a visible
// pixel follows a hidden one (or the row's first pixel) and restarts the
// dither column and, for the textured members, the 16-pixel perspective
// blocks there. A textured run is tested 16 pixels ahead, so that a block is
// drawn whole when its 16 pixels are visible and as the sub-span's rest when
// the run ends inside it.

// What one row needs.
struct rowstate {
    int32_t y, xl, lo, hi;
    int32_t clip;                 // last pixel of the row inside the clip box and the depth buffer
    float d, step;                // depth of pixel lo and its step
    uint32_t* z;                  // the row of the depth buffer
    uint8_t* frame;               // the row of the frame buffer
    int32_t c0r, c0g, c0b;        // Gouraud at xl (16.16)
    float ql, ul, vl, dq, du, dv; // textured members
    float iql;                    // 1 / ql
};

inline void store16(uint8_t* p, uint16_t v)
{
    p[0] = static_cast<uint8_t>(v);
    p[1] = static_cast<uint8_t>(v >> 8);
}

#if defined(__SSE2__) && __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
// Stores the first n (1 to 7) of eight 16-bit pixels at p: two stores that
// may overlap, nothing past the n pixels touched (and nothing read).
[[gnu::always_inline]] inline void storefirst(uint8_t* p, __m128i v, int32_t n)
{
    alignas(16) uint8_t t[16];
    _mm_store_si128(reinterpret_cast<__m128i*>(t), v);
    if (n >= 4) {
        std::memcpy(p, t, 8);
        std::memcpy(p + 2 * (n - 4), t + 2 * (n - 4), 8);
    } else if (n >= 2) {
        std::memcpy(p, t, 4);
        std::memcpy(p + 2 * (n - 2), t + 2 * (n - 2), 4);
    } else {
        std::memcpy(p, t, 2);
    }
}
#endif

// The opaque colour of texel i under colour dither (dr, dg).
template <int T, int C>
inline uint16_t opaquetexel(const pixelstate& s, int32_t i, int32_t dr, int32_t dg)
{
    const texel t = fetch<T>(s.pic, s.pal, i);
    const modulation k = modulator<C>(s);
    const int32_t mr = zu_wrapmul(t.r, k.r) >> 8, mg = zu_wrapmul(t.g, k.g) >> 8, mb = zu_wrapmul(t.b, k.b) >> 8;
    return pack(clamp(zu_wrapadd(dr, mr)), clamp(zu_wrapadd(dg, mg)), clamp(zu_wrapadd(dr, mb)));
}

#if defined(__SSE2__)
// Eight 16-bit lanes, lane j the low half of f(j): two chains of inserts,
// joined (no small stores read back whole).
template <class F>
[[gnu::always_inline]] inline __m128i lanes16(F f)
{
    __m128i a = _mm_cvtsi32_si128(f(0)), b = _mm_cvtsi32_si128(f(4));
    a = _mm_insert_epi16(a, f(1), 1);
    b = _mm_insert_epi16(b, f(5), 1);
    a = _mm_insert_epi16(a, f(2), 2);
    b = _mm_insert_epi16(b, f(6), 2);
    a = _mm_insert_epi16(a, f(3), 3);
    b = _mm_insert_epi16(b, f(7), 3);
    return _mm_unpacklo_epi64(a, b);
}

// Eight pixels of a textured run in 16-bit lanes. Taken only where every
// product texel x multiplier lies in 0..65535 (multipliers in 0..255) and the
// polygon alpha lies in 0..255, so that the lanes give the scalar formula's
// values exactly: (t * k) >> 8 is at most 254, the destination channels at
// most 252, every sum lies well inside 16 bits and is clamped as the scalar
// clamp does, the alpha products are taken in 32 bits, and nothing wraps.
// Answers false (nothing drawn) when a multiplier is out of that range.
template <int T, int C, int B>
//
// Ub, Vb are the texel coordinates of the first four pixels (no dither),
// su4, sv4 four steps; the next four pixels lie at +su4, +sv4.
[[gnu::always_inline]] inline bool texelgroup8(const pixelstate& s, uint8_t* px, __m128i Ub, __m128i Vb, __m128i su4,
                                               __m128i sv4, __m128i D, __m128i R, __m128i G)
{
    __m128i kr, kg, kb;
    if constexpr (C == FLAT) {
        kr = _mm_set1_epi16(static_cast<int16_t>(s.mr));
        kg = _mm_set1_epi16(static_cast<int16_t>(s.mg));
        kb = _mm_set1_epi16(static_cast<int16_t>(s.mb));
    } else {
        const auto lanes = [](int32_t c, int32_t st, __m128i& lo, __m128i& hi) {
            const int32_t c1 = zu_wrapadd(c, st), c2 = zu_wrapadd(c1, st), c3 = zu_wrapadd(c2, st);
            lo = _mm_set_epi32(c3, c2, c1, c);
            hi = _mm_add_epi32(lo, _mm_set1_epi32(zu_wrapmul(st, 4)));
        };
        if constexpr (C == GOURRED) {
            __m128i lo, hi;
            lanes(s.cr, s.sr, lo, hi);
            lo = _mm_srai_epi32(lo, 16);
            hi = _mm_srai_epi32(hi, 16);
            const __m128i m = _mm_set1_epi32(255);
            kr = _mm_packs_epi32(_mm_and_si128(lo, m), _mm_and_si128(hi, m));
            kg = kb = kr;
        } else {
            // One channel's eight multipliers; out gathers the lanes outside 0..255.
            const __m128i top = _mm_set1_epi32(255), zero = _mm_setzero_si128();
            __m128i out = zero;
            const auto channel = [&](int32_t c, int32_t st) {
                __m128i lo, hi;
                lanes(c, st, lo, hi);
                lo = _mm_srai_epi32(lo, 16);
                hi = _mm_srai_epi32(hi, 16);
                out = _mm_or_si128(out, _mm_or_si128(_mm_cmpgt_epi32(lo, top), _mm_cmplt_epi32(lo, zero)));
                out = _mm_or_si128(out, _mm_or_si128(_mm_cmpgt_epi32(hi, top), _mm_cmplt_epi32(hi, zero)));
                return _mm_packs_epi32(lo, hi);
            };
            kr = channel(s.cr, s.sr);
            kg = channel(s.cg, s.sg);
            kb = channel(s.cb, s.sb);
            if (_mm_movemask_epi8(out)) return false;
        }
    }
    // Texel indices of the eight pixels.
    const __m128i U0 = _mm_add_epi32(Ub, D);
    const __m128i V0 = _mm_add_epi32(Vb, D);
    const __m128i U1 = _mm_add_epi32(U0, su4);
    const __m128i V1 = _mm_add_epi32(V0, sv4);
    const __m128i us = _mm_cvtsi32_si128(s.ushift), vs = _mm_cvtsi32_si128(s.vshift);
    const __m128i um = _mm_set1_epi32(s.umask), vm = _mm_set1_epi32(s.vmask);
    alignas(16) int32_t idx[8];
    _mm_store_si128(reinterpret_cast<__m128i*>(idx), _mm_add_epi32(_mm_and_si128(_mm_sra_epi32(U0, us), um),
                                                                   _mm_and_si128(_mm_sra_epi32(V0, vs), vm)));
    _mm_store_si128(reinterpret_cast<__m128i*>(idx + 4), _mm_add_epi32(_mm_and_si128(_mm_sra_epi32(U1, us), um),
                                                                       _mm_and_si128(_mm_sra_epi32(V1, vs), vm)));
    __m128i r, g, b;
    // The texels go into the lanes one by one (no store of small pieces read
    // back whole).
    if constexpr (T == 8) {
        const auto entry = [&](int32_t j) {
            const uint8_t* p = s.pal + 4 * s.pic[idx[j]];
            return static_cast<int32_t>(uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16) |
                                        (uint32_t(p[3]) << 24));
        };
        const __m128i e0 = _mm_set_epi32(entry(3), entry(2), entry(1), entry(0));
        const __m128i e1 = _mm_set_epi32(entry(7), entry(6), entry(5), entry(4));
        const __m128i lowbyte = _mm_set1_epi32(255);
        r = _mm_packs_epi32(_mm_and_si128(_mm_srli_epi32(e0, 8), lowbyte), _mm_and_si128(_mm_srli_epi32(e1, 8), lowbyte));
        g = _mm_packs_epi32(_mm_and_si128(_mm_srli_epi32(e0, 16), lowbyte),
                            _mm_and_si128(_mm_srli_epi32(e1, 16), lowbyte));
        b = _mm_packs_epi32(_mm_srli_epi32(e0, 24), _mm_srli_epi32(e1, 24));
    } else {
        const auto tx = [&](int32_t j) { return s.pic[2 * idx[j]] | (s.pic[2 * idx[j] + 1] << 8); };
        const __m128i tv = lanes16(tx);
        if constexpr (T == 12) {
            const __m128i m = _mm_set1_epi16(0xF0);
            r = _mm_and_si128(_mm_srli_epi16(tv, 4), m);
            g = _mm_and_si128(tv, m);
            b = _mm_and_si128(_mm_slli_epi16(tv, 4), m);
        } else if constexpr (T == 15) {
            const __m128i m = _mm_set1_epi16(0xF8);
            r = _mm_and_si128(_mm_srli_epi16(tv, 7), m);
            g = _mm_and_si128(_mm_srli_epi16(tv, 2), m);
            b = _mm_and_si128(_mm_slli_epi16(tv, 3), m);
        } else {
            r = _mm_and_si128(_mm_srli_epi16(tv, 8), _mm_set1_epi16(0xF8));
            g = _mm_and_si128(_mm_srli_epi16(tv, 3), _mm_set1_epi16(0xFC));
            b = _mm_and_si128(_mm_slli_epi16(tv, 3), _mm_set1_epi16(0xF8));
        }
    }
    const __m128i top = _mm_set1_epi16(255), zero = _mm_setzero_si128();
    r = _mm_srli_epi16(_mm_mullo_epi16(r, kr), 8);
    g = _mm_srli_epi16(_mm_mullo_epi16(g, kg), 8);
    b = _mm_srli_epi16(_mm_mullo_epi16(b, kb), 8);
    if constexpr (B == OPAQUE) {
        r = _mm_min_epi16(_mm_add_epi16(r, R), top);
        g = _mm_min_epi16(_mm_add_epi16(g, G), top);
        b = _mm_min_epi16(_mm_add_epi16(b, R), top);
    } else {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(px));
        const __m128i dr = _mm_and_si128(_mm_srli_epi16(v, 8), _mm_set1_epi16(0xF8));
        const __m128i dg = _mm_and_si128(_mm_srli_epi16(v, 3), _mm_set1_epi16(0xFC));
        const __m128i db = _mm_and_si128(_mm_slli_epi16(v, 3), _mm_set1_epi16(0xF8));
        const auto limit = [&](__m128i x) { return _mm_min_epi16(_mm_max_epi16(x, zero), top); };
        if constexpr (B == ADD) {
            r = limit(_mm_add_epi16(_mm_add_epi16(dr, r), R));
            g = limit(_mm_add_epi16(_mm_add_epi16(dg, g), G));
            b = limit(_mm_add_epi16(_mm_add_epi16(db, b), R));
        } else if constexpr (B == SUB) {
            r = limit(_mm_add_epi16(_mm_sub_epi16(dr, r), R));
            g = limit(_mm_add_epi16(_mm_sub_epi16(dg, g), G));
            b = limit(_mm_add_epi16(_mm_sub_epi16(db, b), R));
        } else if constexpr (B == MUL) {
            r = limit(_mm_add_epi16(R, _mm_srli_epi16(_mm_mullo_epi16(dr, r), 7)));
            g = limit(_mm_add_epi16(G, _mm_srli_epi16(_mm_mullo_epi16(dg, g), 7)));
            b = limit(_mm_add_epi16(R, _mm_srli_epi16(_mm_mullo_epi16(db, b), 7)));
        } else {
            // d + dc + ((a * (m - d)) >> 8), the product in 32 bits.
            __m128i a = _mm_set1_epi16(static_cast<int16_t>(s.alpha));
            if constexpr (B == ALPHA && T != 16) {
                const __m128i Ua = Ub, Va = Vb;
                const __m128i Uc = _mm_add_epi32(Ua, su4), Vc = _mm_add_epi32(Va, sv4);
                const __m128i us = _mm_cvtsi32_si128(s.ushift), vs = _mm_cvtsi32_si128(s.vshift);
                const __m128i um = _mm_set1_epi32(s.umask), vm = _mm_set1_epi32(s.vmask);
                _mm_store_si128(reinterpret_cast<__m128i*>(idx),
                                _mm_add_epi32(_mm_and_si128(_mm_sra_epi32(Ua, us), um),
                                              _mm_and_si128(_mm_sra_epi32(Va, vs), vm)));
                _mm_store_si128(reinterpret_cast<__m128i*>(idx + 4),
                                _mm_add_epi32(_mm_and_si128(_mm_sra_epi32(Uc, us), um),
                                              _mm_and_si128(_mm_sra_epi32(Vc, vs), vm)));
                const auto al = [&](int32_t j) { return fetchalpha<T>(s.pic, s.pal, idx[j]); };
                // (texel alpha * alpha) >> 8: at most 254.
                a = _mm_srli_epi16(_mm_mullo_epi16(lanes16(al), a), 8);
            }
            const auto mix = [&](__m128i d, __m128i m, __m128i dc) {
                const __m128i diff = _mm_sub_epi16(m, d);
                const __m128i lo = _mm_mullo_epi16(a, diff), hi = _mm_mulhi_epi16(a, diff);
                const __m128i p = _mm_packs_epi32(_mm_srai_epi32(_mm_unpacklo_epi16(lo, hi), 8),
                                                  _mm_srai_epi32(_mm_unpackhi_epi16(lo, hi), 8));
                return limit(_mm_add_epi16(_mm_add_epi16(d, dc), p));
            };
            r = mix(dr, r, R);
            g = mix(dg, g, G);
            b = mix(db, b, R);
        }
    }
    const __m128i out = _mm_or_si128(_mm_or_si128(_mm_slli_epi16(_mm_and_si128(r, _mm_set1_epi16(0xF8)), 8),
                                                  _mm_slli_epi16(_mm_and_si128(g, _mm_set1_epi16(0xFC)), 3)),
                                     _mm_srli_epi16(b, 3));
    // The frame is low byte first, as the lanes are stored here.
    _mm_storeu_si128(reinterpret_cast<__m128i*>(px), out);
    return true;
}
#endif

inline uint32_t depthfast(float d)
{
    return zu_render_depthword(d);
}

// ---- the depth chain in integer lanes ----
//
// The depth of a row is a chain of single-precision adds, d, d + step,
// (d + step) + step, ..., one per pixel. Inside one binade [2^e, 2^(e+1))
// every value is a whole number D of units 2^(e-23), and while the exact sums
// stay inside the binade the add rounds step to the same whole number of
// units M each time (ties to even included, once the chain has shown the same
// M three times). The chain is then D0 + k M for as long as those values stay
// inside the binade, their depth words D >> (23 - e): integer lanes give the
// words of many pixels at once, the same words as the adds. Where the chain
// does not fit (d outside 1 .. 2^24, a binade crossed, steps that disagree)
// it runs as adds, and tries the lanes again a few pixels on.
struct depthchain {
    float d, step;    // the next value while fast is 0
    int32_t D, M;     // the next value in units while fast > 0
    int32_t fast;     // values still given by D + k M
    int32_t shift;    // 23 - e
    float unit;       // 2^(e-23)
    int32_t retry;    // adds before the lanes are tried again
};

// Sets up the lanes for (at most) the next n values; leaves fast 0 when the
// chain does not fit there. A short row (4 to 7 values) takes them only
// whole.
inline void depthlanes(depthchain& c, int32_t n)
{
    c.fast = 0;
    if (n < 4) return;
    const float d0 = c.d, d1 = d0 + c.step, d2 = d1 + c.step, d3 = d2 + c.step;
    const uint32_t b0 = std::bit_cast<uint32_t>(d0), b1 = std::bit_cast<uint32_t>(d1), b2 = std::bit_cast<uint32_t>(d2),
                   b3 = std::bit_cast<uint32_t>(d3);
    const uint32_t ex = b0 >> 23;
    // Positive, 1 .. 2^24, one binade for the four.
    if (ex < 127 || ex > 150 || (b1 >> 23) != ex || (b2 >> 23) != ex || (b3 >> 23) != ex) return;
    const int32_t D0 = int32_t((b0 & 0x7FFFFF) | 0x800000), D1 = int32_t((b1 & 0x7FFFFF) | 0x800000),
                  D2 = int32_t((b2 & 0x7FFFFF) | 0x800000), D3 = int32_t((b3 & 0x7FFFFF) | 0x800000);
    const int32_t M = D1 - D0;
    if (D2 - D1 != M || D3 - D2 != M) return;
    // Every value past the first strictly inside the binade (by a unit), so
    // that each exact sum stays inside it.
    constexpr int32_t lo = 0x800001, hi = 0xFFFFFF;
    int64_t k = n;
    const int64_t last = D0 + int64_t(M) * (n - 1);
    if (last >= lo && last <= hi) {
        // The whole row.
    } else if (M > 0) {
        const int64_t room = (int64_t(hi) - D0) / M + 1;
        if (room < k) k = room;
    } else if (M < 0) {
        const int64_t room = (int64_t(D0) - lo) / -int64_t(M) + 1;
        if (room < k) k = room;
    } else if (D0 < lo || D0 > hi) {
        return;
    }
    if (D0 < lo || D0 > hi || k < (n < 8 ? n : 8)) return;
    c.D = D0;
    c.M = M;
    c.fast = int32_t(k);
    c.shift = int32_t(150 - ex);
    c.unit = std::bit_cast<float>(uint32_t(ex - 23) << 23);
}

// Starts the chain at d for a row of n values.
inline void depthstart(depthchain& c, float d, float step, int32_t n)
{
    c.d = d;
    c.step = step;
    c.retry = 0;
    depthlanes(c, n);
}

// Leaves the lanes after k of their values (k <= fast): the chain's next
// value as the adds give it.
inline void depthtake(depthchain& c, int32_t k)
{
    c.D += k * c.M;
    c.fast -= k;
    if (c.fast == 0) {
        c.d = static_cast<float>(c.D - c.M) * c.unit + c.step;
        c.retry = 8;
    }
}

// The next value's depth word as the adds give it (fast is 0).
inline uint32_t depthnext(depthchain& c)
{
    const uint32_t w = depthfast(c.d);
    c.d += c.step;
    return w;
}

#if defined(__SSE2__)
// The words of the next four values (fast >= 4), without taking them.
[[gnu::always_inline]] inline __m128i depthwords(const depthchain& c)
{
    const int32_t m = c.M;
    const __m128i D = _mm_add_epi32(_mm_set1_epi32(c.D), _mm_set_epi32(3 * m, 2 * m, m, 0));
    return _mm_srl_epi32(D, _mm_cvtsi32_si128(c.shift));
}

// Which of four words w pass the depth words at zp (bits, lane 0 first);
// with Write the passing words are stored.
template <bool Write>
[[gnu::always_inline]] inline uint32_t depthpass4(uint32_t* zp, __m128i w)
{
    const __m128i bias = _mm_set1_epi32(INT32_MIN);
    const __m128i old = _mm_loadu_si128(reinterpret_cast<const __m128i*>(zp));
    const __m128i hidden = _mm_cmpgt_epi32(_mm_xor_si128(w, bias), _mm_xor_si128(old, bias));
    if constexpr (Write)
        _mm_storeu_si128(reinterpret_cast<__m128i*>(zp),
                         _mm_or_si128(_mm_and_si128(hidden, old), _mm_andnot_si128(hidden, w)));
    return ~static_cast<uint32_t>(_mm_movemask_ps(_mm_castsi128_ps(hidden))) & 15u;
}

// As depthpass4 for the first n of the four words (n <= 4); the words past
// them are read and stored back as they were.
template <bool Write>
[[gnu::always_inline]] inline uint32_t depthpass4n(uint32_t* zp, __m128i w, int32_t n)
{
    const __m128i bias = _mm_set1_epi32(INT32_MIN);
    const __m128i inside = _mm_cmpgt_epi32(_mm_set1_epi32(n), _mm_set_epi32(3, 2, 1, 0));
    const __m128i old = _mm_loadu_si128(reinterpret_cast<const __m128i*>(zp));
    const __m128i pass = _mm_andnot_si128(_mm_cmpgt_epi32(_mm_xor_si128(w, bias), _mm_xor_si128(old, bias)), inside);
    if constexpr (Write)
        _mm_storeu_si128(reinterpret_cast<__m128i*>(zp), _mm_or_si128(_mm_and_si128(pass, w), _mm_andnot_si128(pass, old)));
    return static_cast<uint32_t>(_mm_movemask_ps(_mm_castsi128_ps(pass)));
}
#endif

// Tests the next n values of the chain (n <= 32) against the depth words at
// zp, storing the passing ones with Write; answers the passing pixels as
// bits, bit 0 the first. rest is the number of values the row still has
// from here (n included), for the lanes' set-up; room the number of words
// from zp on that may be read and stored back unchanged (the row's part of
// the clip box), so that the last values of a run go through the lanes too.
template <bool Write>
[[gnu::always_inline]] inline uint32_t depthpass(depthchain& c, uint32_t* zp, int32_t n, int32_t rest, int32_t room = 0)
{
    uint32_t m = 0;
    int32_t i = 0;
#if defined(__SSE2__)
    if (n == 8 && c.fast >= 8) {
        m = depthpass4<Write>(zp, depthwords(c));
        depthtake(c, 4);
        m |= depthpass4<Write>(zp + 4, depthwords(c)) << 4;
        depthtake(c, 4);
        return m;
    }
    if (n > 8 && c.fast >= n && (n % 4 == 0 || room >= (n + 3) / 4 * 4)) {
        // All n values in the lanes, four at a time; the last four may end
        // past n (the words there are put back as they were).
        const __m128i sh = _mm_cvtsi32_si128(c.shift), M4 = _mm_set1_epi32(4 * c.M);
        __m128i D = _mm_add_epi32(_mm_set1_epi32(c.D), _mm_set_epi32(3 * c.M, 2 * c.M, c.M, 0));
        for (; n - i >= 4; i += 4) {
            m |= depthpass4<Write>(zp + i, _mm_srl_epi32(D, sh)) << i;
            D = _mm_add_epi32(D, M4);
        }
        if (i < n) m |= depthpass4n<Write>(zp + i, _mm_srl_epi32(D, sh), n - i) << i;
        depthtake(c, n);
        return m;
    }
    if (n < 8 && c.fast >= n && room >= 8) {
        // A run's last values: eight lanes, those past n left as they were.
        const int32_t M = c.M;
        const __m128i D = _mm_add_epi32(_mm_set1_epi32(c.D), _mm_set_epi32(3 * M, 2 * M, M, 0));
        const __m128i sh = _mm_cvtsi32_si128(c.shift);
        m = depthpass4n<Write>(zp, _mm_srl_epi32(D, sh), n);
        if (n > 4) m |= depthpass4n<Write>(zp + 4, _mm_srl_epi32(_mm_add_epi32(D, _mm_set1_epi32(4 * M)), sh), n - 4) << 4;
        depthtake(c, n);
        return m;
    }
#endif
    if (c.fast == 0 && rest < 8) {
        // A short row's end: the adds alone.
        for (; i < n; ++i) {
            const uint32_t w = depthnext(c);
            if (w <= zp[i]) {
                if constexpr (Write) zp[i] = w;
                m |= 1u << i;
            }
        }
        return m;
    }
    while (i < n) {
#if defined(__SSE2__)
        if (c.fast >= 4 && n - i >= 4) {
            m |= depthpass4<Write>(zp + i, depthwords(c)) << i;
            depthtake(c, 4);
            i += 4;
            continue;
        }
        if (c.fast >= n - i && room - i >= 4) {
            m |= depthpass4n<Write>(zp + i, depthwords(c), n - i) << i;
            depthtake(c, n - i);
            break;
        }
#endif
        if (c.fast > 0) {
            const uint32_t w = static_cast<uint32_t>(c.D) >> c.shift;
            depthtake(c, 1);
            if (w <= zp[i]) {
                if constexpr (Write) zp[i] = w;
                m |= 1u << i;
            }
            ++i;
            continue;
        }
        if (c.retry == 0) {
            depthlanes(c, rest - i);
            if (c.fast > 0) continue;
            c.retry = 8;
        }
        --c.retry;
        const uint32_t w = depthnext(c);
        if (w <= zp[i]) {
            if constexpr (Write) zp[i] = w;
            m |= 1u << i;
        }
        ++i;
    }
    return m;
}

// The untextured row: the colour of a pixel does not depend on where its
// sub-span starts, but for the dither column. Eight pixels at a time: their
// depths from the chain, then, when all eight are visible, their colours at
// once (opaque members), else pixel by pixel.
template <int C, int B>
[[gnu::always_inline]] inline void untexrow(pixelstate& s, const rowstate& r)
{
    constexpr bool write = B == OPAQUE;
    uint32_t* const z = r.z;
    const int32_t lo = r.lo, hi = r.hi;
    uint16_t pat[4] = {0, 0, 0, 0};
    if constexpr (C == FLAT)
        for (int32_t c = 0; c < 4; ++c)
            pat[c] = pack(blend<OPAQUE>(0, s.mr, zu_render_ditheringmatrix[0][s.dy][c], 0),
                          blend<OPAQUE>(0, s.mg, zu_render_ditheringmatrix[1][s.dy][c], 0),
                          blend<OPAQUE>(0, s.mb, zu_render_ditheringmatrix[0][s.dy][c], 0));
    const int64_t k = int64_t(lo) - r.xl;
    if constexpr (C != FLAT) {
        s.cr = k == 0 ? r.c0r : wrap(int64_t(r.c0r) + int64_t(wrap(int64_t(s.sr) * k)));
        s.cg = k == 0 ? r.c0g : wrap(int64_t(r.c0g) + int64_t(wrap(int64_t(s.sg) * k)));
        s.cb = k == 0 ? r.c0b : wrap(int64_t(r.c0b) + int64_t(wrap(int64_t(s.sb) * k)));
    }
    depthchain chain{};
    depthstart(chain, r.d, r.step, hi - lo + 1);
    int32_t col = 0;
    bool open = false;
    int32_t x = lo;
    uint8_t* px = r.frame + int64_t(lo) * 2;
#if defined(__SSE2__) && __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
    // The eight colours of a run of visible pixels starting at each dither
    // column: the flat pattern, or the Gouraud dither in 32-bit lanes (the
    // clamp of a sum saturated to 16 bits first gives the clamp of the sum).
    __m128i P[4];
    if constexpr (B == OPAQUE && C == FLAT)
        for (int32_t c = 0; c < 4; ++c)
            P[c] = _mm_set_epi16(int16_t(pat[(c + 3) & 3]), int16_t(pat[(c + 2) & 3]), int16_t(pat[(c + 1) & 3]),
                                 int16_t(pat[c]), int16_t(pat[(c + 3) & 3]), int16_t(pat[(c + 2) & 3]),
                                 int16_t(pat[(c + 1) & 3]), int16_t(pat[c]));
    const __m128i zero = _mm_setzero_si128(), top = _mm_set1_epi16(255);
    const auto channel = [&](int32_t c, int32_t st, const int32_t* lanes) {
        const __m128i dl = _mm_load_si128(reinterpret_cast<const __m128i*>(lanes));
        const __m128i st1 = _mm_set1_epi32(st);
        // c, c + st, c + 2 st, c + 3 st, wrapping as the scalar adds do.
        const __m128i a = _mm_add_epi32(_mm_set1_epi32(c),
                                        _mm_add_epi32(_mm_unpacklo_epi64(_mm_setzero_si128(), _mm_add_epi32(st1, st1)),
                                                      _mm_and_si128(st1, _mm_set_epi32(-1, 0, -1, 0))));
        const __m128i b = _mm_add_epi32(a, _mm_slli_epi32(st1, 2));
        const __m128i v = _mm_packs_epi32(_mm_add_epi32(_mm_srai_epi32(a, 16), dl),
                                          _mm_add_epi32(_mm_srai_epi32(b, 16), dl));
        return _mm_min_epi16(_mm_max_epi16(v, zero), top);
    };
#endif
    while (x <= hi) {
        const int32_t n = hi - x >= 7 ? 8 : hi - x + 1;
        const uint32_t vis = depthpass<write>(chain, z + x, n, hi - x + 1, r.clip - x + 1);
        if (vis == 0) {
            open = false;
            if constexpr (C != FLAT) {
                s.cr = zu_wrapadd(s.cr, zu_wrapmul(s.sr, n));
                s.cg = zu_wrapadd(s.cg, zu_wrapmul(s.sg, n));
                s.cb = zu_wrapadd(s.cb, zu_wrapmul(s.sb, n));
            }
            x += n;
            px += 2 * n;
            continue;
        }
#if defined(__SSE2__) && __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
        if constexpr (B == OPAQUE && C != GOURRED) {
            // Eight visible pixels (or the row's last ones, all visible): their
            // colours at once.
            const auto group = [&](auto part) {
                constexpr bool Part = decltype(part)::value;
                if (!open) {
                    open = true;
                    col = (2 * x) & 3;
                }
                const auto put = [&](__m128i out) {
                    if constexpr (Part) storefirst(px, out, n);
                    else _mm_storeu_si128(reinterpret_cast<__m128i*>(px), out);
                };
                if constexpr (C == FLAT) {
                    put(P[col]);
                } else {
                    const __m128i cr = channel(s.cr, s.sr, ditherlane.w32[0][s.dy][col]);
                    const __m128i cg = channel(s.cg, s.sg, ditherlane.w32[1][s.dy][col]);
                    const __m128i cb = channel(s.cb, s.sb, ditherlane.w32[0][s.dy][col]);
                    const __m128i out =
                        _mm_or_si128(_mm_or_si128(_mm_slli_epi16(_mm_and_si128(cr, _mm_set1_epi16(0xF8)), 8),
                                                  _mm_slli_epi16(_mm_and_si128(cg, _mm_set1_epi16(0xFC)), 3)),
                                     _mm_srli_epi16(cb, 3));
                    put(out);
                    const int32_t k = Part ? n : 8;
                    s.cr = zu_wrapadd(s.cr, zu_wrapmul(s.sr, k));
                    s.cg = zu_wrapadd(s.cg, zu_wrapmul(s.sg, k));
                    s.cb = zu_wrapadd(s.cb, zu_wrapmul(s.sb, k));
                }
                if constexpr (Part) {
                    col = (col + n) & 3;
                    x += n;
                    px += 2 * n;
                } else {
                    x += 8;
                    px += 16;
                }
            };
            if (vis == 0xFF) {
                group(std::false_type{});
                continue;
            }
            if (n < 8 && vis == (1u << n) - 1) {
                group(std::true_type{});
                continue;
            }
        }
#endif
        for (int32_t j = 0; j < n; ++j, px += 2) {
            if (vis >> j & 1) {
                if (!open) {
                    open = true;
                    col = (2 * (x + j)) & 3;
                }
                if constexpr (B != OPAQUE) {
                    s.col = col;
                    pixel<0, C, B>(s, px, 0, 0);
                } else if constexpr (C == FLAT) {
                    store16(px, pat[col]);
                } else {
                    const int32_t dr = zu_render_ditheringmatrix[0][s.dy][col];
                    const int32_t dg = zu_render_ditheringmatrix[1][s.dy][col];
                    store16(px, pack(clamp(zu_wrapadd(dr, s.cr >> 16)), clamp(zu_wrapadd(dg, s.cg >> 16)),
                                     clamp(zu_wrapadd(dr, s.cb >> 16))));
                }
                col = (col + 1) & 3;
            } else {
                open = false;
            }
            stepcolour<0, C>(s);
        }
        x += n;
    }
}

// n pixels of a blended textured run from px on, eight texels a group;
// room is the number of pixels from px on inside the clip box. A run's last
// group of fewer than eight pixels is drawn in lanes too, on a copy of the
// pixels, of which only the run's own are put back.
template <int T, int C, int B>
[[gnu::always_inline]] inline void blendrun(pixelstate& s, uint8_t* px, int32_t n, int32_t room, int32_t ui, int32_t vi,
                                            int32_t su, int32_t sv, const int32_t* D, const int32_t* R,
                                            const int32_t* G, int32_t c0)
{
    int32_t j = 0;
#if defined(__SSE2__) && __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
    bool lanes = true;
    if constexpr (C == FLAT) lanes = s.mr >= 0 && s.mr <= 255 && s.mg >= 0 && s.mg <= 255 && s.mb >= 0 && s.mb <= 255;
    if constexpr (B == TRANS || B == ALPHA) lanes = lanes && s.alpha >= 0 && s.alpha <= 255;
    if (lanes) {
        const __m128i Dv = _mm_set_epi32(D[3], D[2], D[1], D[0]);
        const __m128i Rv = _mm_load_si128(reinterpret_cast<const __m128i*>(ditherlane.w16[0][s.dy][c0]));
        const __m128i Gv = _mm_load_si128(reinterpret_cast<const __m128i*>(ditherlane.w16[1][s.dy][c0]));
        // ui + k su, vi + k sv for k = 0 to 3, wrapping as the scalar adds.
        const __m128i su4 = _mm_set1_epi32(zu_wrapmul(su, 4)), sv4 = _mm_set1_epi32(zu_wrapmul(sv, 4));
        __m128i Ub = _mm_add_epi32(_mm_set1_epi32(ui), _mm_set_epi32(zu_wrapmul(su, 3), zu_wrapmul(su, 2), su, 0));
        __m128i Vb = _mm_add_epi32(_mm_set1_epi32(vi), _mm_set_epi32(zu_wrapmul(sv, 3), zu_wrapmul(sv, 2), sv, 0));
        for (;;) {
            if (j + 8 <= n) {
                if (!texelgroup8<T, C, B>(s, px, Ub, Vb, su4, sv4, Dv, Rv, Gv)) break;
                px += 16;
                j += 8;
                ui = zu_wrapadd(ui, zu_wrapmul(su, 8));
                vi = zu_wrapadd(vi, zu_wrapmul(sv, 8));
                Ub = _mm_add_epi32(Ub, _mm_add_epi32(su4, su4));
                Vb = _mm_add_epi32(Vb, _mm_add_epi32(sv4, sv4));
                if constexpr (C != FLAT) {
                    s.cr = zu_wrapadd(s.cr, zu_wrapmul(s.sr, 8));
                    if constexpr (C == GOUR) {
                        s.cg = zu_wrapadd(s.cg, zu_wrapmul(s.sg, 8));
                        s.cb = zu_wrapadd(s.cb, zu_wrapmul(s.sb, 8));
                    }
                }
                continue;
            }
            if (j == n) return;
            const int32_t m = n - j;
            alignas(16) uint8_t copy[16] = {};
            const bool whole = room - j >= 8;
            if (whole) _mm_store_si128(reinterpret_cast<__m128i*>(copy), _mm_loadu_si128(reinterpret_cast<const __m128i*>(px)));
            else std::memcpy(copy, px, size_t(m) * 2);
            if (!texelgroup8<T, C, B>(s, copy, Ub, Vb, su4, sv4, Dv, Rv, Gv)) break;
            if (whole) {
                const __m128i keep = _mm_cmplt_epi16(_mm_set_epi16(7, 6, 5, 4, 3, 2, 1, 0), _mm_set1_epi16(int16_t(m)));
                const __m128i old = _mm_loadu_si128(reinterpret_cast<const __m128i*>(px));
                const __m128i now = _mm_load_si128(reinterpret_cast<const __m128i*>(copy));
                _mm_storeu_si128(reinterpret_cast<__m128i*>(px),
                                 _mm_or_si128(_mm_and_si128(keep, now), _mm_andnot_si128(keep, old)));
            } else {
                std::memcpy(px, copy, size_t(m) * 2);
            }
            return;
        }
    }
#else
    (void)room;
#endif
    // The rest one pixel at a time.
    s.col = (c0 + j) & 3;
    for (; j < n; ++j, px += 2) {
        pixel<T, C, B>(s, px, ui, vi);
        ui = zu_wrapadd(ui, su);
        vi = zu_wrapadd(vi, sv);
        stepcolour<T, C>(s);
        s.col = (s.col + 1) & 3;
    }
}

// The textured row of a blended member (the depth words only read): the
// visibility of the pixels ahead comes from the chain 32 at a time into a
// window of bits, and the sub-spans and their 16-pixel blocks are read off
// it as the depth span test and the sub-span loop find them.
template <int T, int C, int B>
[[gnu::always_inline]] inline void blendtexrow(pixelstate& s, const rowstate& r)
{
    uint32_t* const z = r.z;
    const int32_t lo = r.lo, hi = r.hi;
    depthchain chain{};
    depthstart(chain, r.d, r.step, hi - lo + 1);
    int32_t Dc[4], Rc[4], Gc[4];
    for (int32_t c = 0; c < 4; ++c) {
        Dc[c] = s.dither[s.dy * 4 + c];
        Rc[c] = zu_render_ditheringmatrix[0][s.dy][c];
        Gc[c] = zu_render_ditheringmatrix[1][s.dy][c];
    }
    const float dq16 = 16.0f * r.dq, du16 = 16.0f * r.du, dv16 = 16.0f * r.dv;
    // Bit i of win: pixel x + i visible; nwin bits known, up to pixel xd.
    uint64_t win = 0;
    int32_t nwin = 0, xd = lo, x = lo;
    const auto refill = [&]() __attribute__((always_inline)) {
        while (nwin <= 32 && xd <= hi) {
            const int32_t n = hi - xd >= 31 ? 32 : hi - xd + 1;
            win |= uint64_t(depthpass<false>(chain, z + xd, n, hi - xd + 1, r.clip - xd + 1)) << nwin;
            nwin += n;
            xd += n;
        }
    };
    const auto drop = [&](int32_t t) {
        win = t >= 64 ? 0 : win >> t;
        nwin -= t;
        x += t;
    };
    while (x <= hi) {
        refill();
        if (!(win & 1)) {
            drop(win ? __builtin_ctzll(win) : nwin);
            continue;
        }
        // A sub-span starts at x.
        const int64_t k = int64_t(x) - r.xl;
        if constexpr (C != FLAT) {
            s.cr = k == 0 ? r.c0r : wrap(int64_t(r.c0r) + int64_t(wrap(int64_t(s.sr) * k)));
            if constexpr (C == GOUR) {
                s.cg = k == 0 ? r.c0g : wrap(int64_t(r.c0g) + int64_t(wrap(int64_t(s.sg) * k)));
                s.cb = k == 0 ? r.c0b : wrap(int64_t(r.c0b) + int64_t(wrap(int64_t(s.sb) * k)));
            }
        }
        const int32_t c0 = (2 * x) & 3;
        int32_t D[4], R[4], G[4];
        for (int32_t c = 0; c < 4; ++c) {
            D[c] = Dc[(c0 + c) & 3];
            R[c] = Rc[(c0 + c) & 3];
            G[c] = Gc[(c0 + c) & 3];
        }
        float q = r.ql, u = r.ul, v = r.vl;
        if (k != 0) {
            const float fk = static_cast<float>(k);
            q = r.ql + r.dq * fk;
            u = r.ul + r.du * fk;
            v = r.vl + r.dv * fk;
        }
        const float iq = k != 0 ? 1.0f / q : r.iql;
        float uf = u * iq, vf = v * iq;
        for (;;) {
            refill();
            const int32_t limit = hi - x >= 15 ? 16 : hi - x + 1;
            const uint64_t holes = ~win;
            int32_t n = holes ? __builtin_ctzll(holes) : 64;
            if (n > limit) n = limit;
            uint8_t* px = r.frame + int64_t(x) * 2;
            if (n == 16) {
                q += dq16;
                u += du16;
                v += dv16;
                const float ib = 1.0f / q;
                const float ub = u * ib, vb = v * ib;
                const int32_t su = ftoi(ub - uf) >> 4, sv = ftoi(vb - vf) >> 4;
                blendrun<T, C, B>(s, px, 16, r.clip - x + 1, ftoi(uf), ftoi(vf), su, sv, D, R, G, c0);
                uf = ub;
                vf = vb;
                drop(16);
                continue;
            }
            if (n > 0) {
                const float fe = static_cast<float>(int64_t(x + n - 1) - r.xl);
                const float qe = r.ql + r.dq * fe;
                const float ie = 1.0f / qe;
                const float ue = (r.ul + r.du * fe) * ie, ve = (r.vl + r.dv * fe) * ie;
                const float ir = 1.0f / static_cast<float>(n);
                const int32_t su = ftoi((ue - uf) * ir), sv = ftoi((ve - vf) * ir);
                blendrun<T, C, B>(s, px, n, r.clip - x + 1, ftoi(uf), ftoi(vf), su, sv, D, R, G, c0);
                drop(n);
            }
            // The hidden pixel that ended the sub-span, if any.
            if (x <= hi) drop(1);
            break;
        }
    }
}

// ---- the opaque textured row ----
//
// The depths run ahead of the colour: the chain tests and writes the next
// pixels into a window of visibility bits while the texels of the pixels
// behind them are drawn, so that its work hides under the texel work. The
// sub-spans and their 16-pixel blocks are read off the bits as the fused road
// finds them.

#if defined(__SSE2__) && __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
// What eight opaque textured pixels in 16-bit lanes need, fixed for a
// sub-span. Every product texel x multiplier is taken whole in 16 bits
// (both at most 255): a channel t comes either as t << 8, multiplied by
// k << 8 keeping the high half, or as t, multiplied by k keeping the low
// half. The dither d << 8 is added with unsigned saturation, so that the
// high byte is min((t * k >> 8) + d, 255), the scalar clamp; the 5-6-5
// fields are then cut from the high bytes.
struct opaquelanes {
    __m128i dith;            // coordinate dither of the sub-span's columns 0-3
    __m128i dr8, dg8;        // colour dither << 8 of its columns 0-7
    __m128i ushift, vshift, umask, vmask;
    __m128i kr8, kg, kb8;    // flat multipliers: red and blue << 8, green
    __m128i rampr, rampg, rampb;  // Gouraud: 0, 1, 2, 3 steps
    const uint8_t* pic;
    const uint8_t* pal;
};

// (0, a, 2a, 3a) with wrap-around.
[[gnu::always_inline]] inline __m128i ramp4(int32_t a)
{
    const __m128i t = _mm_slli_si128(_mm_set1_epi32(a), 4);
    return _mm_add_epi32(_mm_add_epi32(t, _mm_slli_si128(t, 4)), _mm_slli_si128(t, 8));
}

// Eight pixels from px on: texel coordinates U, V (dither added) of the
// first four, the next four at +su4, sv4; Gouraud interpolants c* of the
// first four likewise at +s*4 (multipliers already in range).
// With Part, only the first n pixels (fewer than eight) are drawn.
template <int T, int C, bool Part>
[[gnu::always_inline]] inline void opaquegroup8(const opaquelanes& L, uint8_t* px, __m128i U, __m128i V, __m128i su4,
                                                __m128i sv4, __m128i cr, __m128i cg, __m128i cb, __m128i sr4,
                                                __m128i sg4, __m128i sb4, int32_t n)
{
    // The indices (masked, so not negative), two at a time out of the lanes.
    const __m128i I0 = _mm_add_epi32(_mm_and_si128(_mm_sra_epi32(U, L.ushift), L.umask),
                                     _mm_and_si128(_mm_sra_epi32(V, L.vshift), L.vmask));
    const __m128i U1 = _mm_add_epi32(U, su4), V1 = _mm_add_epi32(V, sv4);
    const __m128i I1 = _mm_add_epi32(_mm_and_si128(_mm_sra_epi32(U1, L.ushift), L.umask),
                                     _mm_and_si128(_mm_sra_epi32(V1, L.vshift), L.vmask));
    const uint64_t i01 = static_cast<uint64_t>(_mm_cvtsi128_si64(I0)),
                   i23 = static_cast<uint64_t>(_mm_cvtsi128_si64(_mm_unpackhi_epi64(I0, I0))),
                   i45 = static_cast<uint64_t>(_mm_cvtsi128_si64(I1)),
                   i67 = static_cast<uint64_t>(_mm_cvtsi128_si64(_mm_unpackhi_epi64(I1, I1)));
    const uint32_t idx[8] = {uint32_t(i01), uint32_t(i01 >> 32), uint32_t(i23), uint32_t(i23 >> 32),
                             uint32_t(i45), uint32_t(i45 >> 32), uint32_t(i67), uint32_t(i67 >> 32)};
    __m128i kr8, kg, kb8;
    if constexpr (C == FLAT) {
        kr8 = L.kr8;
        kg = L.kg;
        kb8 = L.kb8;
    } else if constexpr (C == GOURRED) {
        // (c >> 16) & 255: the high half of each lane, sign-extended, packs whole.
        kg = _mm_and_si128(_mm_packs_epi32(_mm_srai_epi32(cr, 16), _mm_srai_epi32(_mm_add_epi32(cr, sr4), 16)),
                           _mm_set1_epi16(255));
        kr8 = kb8 = _mm_slli_epi16(kg, 8);
    } else {
        kr8 = _mm_slli_epi16(_mm_packs_epi32(_mm_srai_epi32(cr, 16), _mm_srai_epi32(_mm_add_epi32(cr, sr4), 16)), 8);
        kg = _mm_packs_epi32(_mm_srai_epi32(cg, 16), _mm_srai_epi32(_mm_add_epi32(cg, sg4), 16));
        kb8 = _mm_slli_epi16(_mm_packs_epi32(_mm_srai_epi32(cb, 16), _mm_srai_epi32(_mm_add_epi32(cb, sb4), 16)), 8);
    }
    __m128i pr, pg, pb;
    if constexpr (T == 8) {
        const auto entry = [&](int32_t j) {
            uint32_t e;
            std::memcpy(&e, L.pal + 4 * L.pic[uint64_t(idx[j])], 4);
            return _mm_cvtsi32_si128(static_cast<int32_t>(e));
        };
        // Entries of four pixels: alpha, red, green, blue bytes.
        const __m128i e0 = _mm_unpacklo_epi64(_mm_unpacklo_epi32(entry(0), entry(1)), _mm_unpacklo_epi32(entry(2), entry(3)));
        const __m128i e1 = _mm_unpacklo_epi64(_mm_unpacklo_epi32(entry(4), entry(5)), _mm_unpacklo_epi32(entry(6), entry(7)));
        // Low halves (alpha | red << 8) and high halves (green | blue << 8).
        const __m128i ar = _mm_packs_epi32(_mm_srai_epi32(_mm_slli_epi32(e0, 16), 16), _mm_srai_epi32(_mm_slli_epi32(e1, 16), 16));
        const __m128i gb = _mm_packs_epi32(_mm_srai_epi32(e0, 16), _mm_srai_epi32(e1, 16));
        const __m128i high = _mm_set1_epi16(static_cast<int16_t>(0xFF00));
        pr = _mm_mulhi_epu16(_mm_and_si128(ar, high), kr8);
        pg = _mm_mullo_epi16(_mm_andnot_si128(high, gb), kg);
        pb = _mm_mulhi_epu16(_mm_and_si128(gb, high), kb8);
    } else {
        const auto tx = [&](int32_t j) {
            uint16_t t;
            std::memcpy(&t, L.pic + 2 * uint64_t(idx[j]), 2);
            return static_cast<int32_t>(t);
        };
        const __m128i tv = lanes16(tx);
        __m128i r8, g, b8;
        if constexpr (T == 12) {
            r8 = _mm_and_si128(_mm_slli_epi16(tv, 4), _mm_set1_epi16(static_cast<int16_t>(0xF000)));
            g = _mm_and_si128(tv, _mm_set1_epi16(0xF0));
            b8 = _mm_slli_epi16(tv, 12);
        } else if constexpr (T == 15) {
            r8 = _mm_and_si128(_mm_slli_epi16(tv, 1), _mm_set1_epi16(static_cast<int16_t>(0xF800)));
            g = _mm_and_si128(_mm_srli_epi16(tv, 2), _mm_set1_epi16(0xF8));
            b8 = _mm_slli_epi16(tv, 11);
        } else {
            r8 = _mm_and_si128(tv, _mm_set1_epi16(static_cast<int16_t>(0xF800)));
            g = _mm_and_si128(_mm_srli_epi16(tv, 3), _mm_set1_epi16(0xFC));
            b8 = _mm_slli_epi16(tv, 11);
        }
        pr = _mm_mulhi_epu16(r8, kr8);
        pg = _mm_mullo_epi16(g, kg);
        pb = _mm_mulhi_epu16(b8, kb8);
    }
    const __m128i sr = _mm_adds_epu16(pr, L.dr8), sg = _mm_adds_epu16(pg, L.dg8), sb = _mm_adds_epu16(pb, L.dr8);
    const __m128i out = _mm_or_si128(_mm_or_si128(_mm_and_si128(sr, _mm_set1_epi16(static_cast<int16_t>(0xF800))),
                                                  _mm_and_si128(_mm_srli_epi16(sg, 5), _mm_set1_epi16(0x07E0))),
                                     _mm_srli_epi16(sb, 11));
    if constexpr (Part) storefirst(px, out, n);
    else _mm_storeu_si128(reinterpret_cast<__m128i*>(px), out);
}
#endif

template <int T, int C>
[[gnu::always_inline]] inline void opaquetexrow(pixelstate& s, const rowstate& r)
{
    uint32_t* const z = r.z;
    const int32_t lo = r.lo, hi = r.hi;
    depthchain chain{};
    depthstart(chain, r.d, r.step, hi - lo + 1);
    // The window: bit i is pixel x + i, nwin bits known; the depths are
    // tested up to xd (exclusive).
    uint64_t win = 0;
    int32_t nwin = 0, xd = lo, x = lo;
    int32_t Dc[4], Rc[4], Gc[4];
    for (int32_t c = 0; c < 4; ++c) {
        Dc[c] = s.dither[s.dy * 4 + c];
        Rc[c] = zu_render_ditheringmatrix[0][s.dy][c];
        Gc[c] = zu_render_ditheringmatrix[1][s.dy][c];
    }
    const float dq16 = 16.0f * r.dq, du16 = 16.0f * r.du, dv16 = 16.0f * r.dv;
#if defined(__SSE2__) && __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
    // Rows shorter than half a group never take the lanes: no set-up for
    // them.
    const bool wide = hi - lo >= 3;
    opaquelanes L{};
    bool flatlanes = true;
    __m128i sr4 = _mm_setzero_si128(), sg4 = sr4, sb4 = sr4, sr8 = sr4, sg8 = sr4, sb8 = sr4;
    __m128i Dv = _mm_setzero_si128();
    if (wide) {
        Dv = _mm_loadu_si128(reinterpret_cast<const __m128i*>(Dc));
        L.ushift = _mm_cvtsi32_si128(s.ushift);
        L.vshift = _mm_cvtsi32_si128(s.vshift);
        L.umask = _mm_set1_epi32(s.umask);
        L.vmask = _mm_set1_epi32(s.vmask);
        L.pic = s.pic;
        L.pal = s.pal;
        // Lanes take multipliers in 0..255 only: a flat colour is checked once,
        // Gouraud interpolants at each sub-span's ends.
        if constexpr (C == FLAT) {
            flatlanes = s.mr >= 0 && s.mr <= 255 && s.mg >= 0 && s.mg <= 255 && s.mb >= 0 && s.mb <= 255;
            L.kr8 = _mm_set1_epi16(static_cast<int16_t>(s.mr << 8));
            L.kg = _mm_set1_epi16(static_cast<int16_t>(s.mg));
            L.kb8 = _mm_set1_epi16(static_cast<int16_t>(s.mb << 8));
        } else {
            L.rampr = ramp4(s.sr);
            L.rampg = ramp4(s.sg);
            L.rampb = ramp4(s.sb);
        }
        sr4 = _mm_set1_epi32(zu_wrapmul(s.sr, 4));
        sg4 = _mm_set1_epi32(zu_wrapmul(s.sg, 4));
        sb4 = _mm_set1_epi32(zu_wrapmul(s.sb, 4));
        sr8 = _mm_add_epi32(sr4, sr4);
        sg8 = _mm_add_epi32(sg4, sg4);
        sb8 = _mm_add_epi32(sb4, sb4);
    }
    bool lanes = false;
#endif
    // The open sub-span.
    bool open = false;
    int32_t c0 = 0;
    float q = 0, u = 0, v = 0, uf = 0, vf = 0;
    while (x <= hi) {
        // Keep 32 pixels or the row's rest ahead.
        while (nwin <= 32 && xd <= hi) {
            const int32_t n = hi - xd >= 7 ? 8 : hi - xd + 1;
            win |= uint64_t(depthpass<true>(chain, z + xd, n, hi - xd + 1, r.clip - xd + 1)) << nwin;
            nwin += n;
            xd += n;
        }
        if (!(win & 1)) {
            // Hidden pixels up to the next visible one (or all that are known).
            const int32_t t = win ? __builtin_ctzll(win) : nwin;
            win = t >= 64 ? 0 : win >> t;
            nwin -= t;
            x += t;
            open = false;
            continue;
        }
        if (!open) {
            // A sub-span starts at x.
            open = true;
            const int64_t k = int64_t(x) - r.xl;
            if constexpr (C != FLAT) {
                s.cr = k == 0 ? r.c0r : wrap(int64_t(r.c0r) + int64_t(wrap(int64_t(s.sr) * k)));
                if constexpr (C == GOUR) {
                    s.cg = k == 0 ? r.c0g : wrap(int64_t(r.c0g) + int64_t(wrap(int64_t(s.sg) * k)));
                    s.cb = k == 0 ? r.c0b : wrap(int64_t(r.c0b) + int64_t(wrap(int64_t(s.sb) * k)));
                }
            }
            c0 = (2 * x) & 3;
#if defined(__SSE2__) && __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
            if (wide) {
                // The row's dither turned to start at column c0.
                switch (c0) {
                case 0: L.dith = Dv; break;
                case 1: L.dith = _mm_shuffle_epi32(Dv, _MM_SHUFFLE(0, 3, 2, 1)); break;
                case 2: L.dith = _mm_shuffle_epi32(Dv, _MM_SHUFFLE(1, 0, 3, 2)); break;
                default: L.dith = _mm_shuffle_epi32(Dv, _MM_SHUFFLE(2, 1, 0, 3)); break;
                }
                L.dr8 = _mm_slli_epi16(_mm_load_si128(reinterpret_cast<const __m128i*>(ditherlane.w16[0][s.dy][c0])), 8);
                L.dg8 = _mm_slli_epi16(_mm_load_si128(reinterpret_cast<const __m128i*>(ditherlane.w16[1][s.dy][c0])), 8);
                if constexpr (C == FLAT) {
                    lanes = flatlanes;
                } else if constexpr (C == GOURRED) {
                    lanes = true;
                } else {
                    // Every pixel up to the row's end without wrap-around and in
                    // 0..255: both ends are.
                    const int64_t m = int64_t(hi) - x;
                    const auto inside = [&](int32_t c, int32_t st) {
                        const int64_t e = int64_t(c) + int64_t(st) * m;
                        return c >= 0 && c < (256 << 16) && e >= 0 && e < (256 << 16);
                    };
                    lanes = inside(s.cr, s.sr) && inside(s.cg, s.sg) && inside(s.cb, s.sb);
                }
            }
#endif
            q = r.ql;
            u = r.ul;
            v = r.vl;
            if (k != 0) {
                const float fk = static_cast<float>(k);
                q = r.ql + r.dq * fk;
                u = r.ul + r.du * fk;
                v = r.vl + r.dv * fk;
            }
            const float iq = k != 0 ? 1.0f / q : r.iql;
            uf = u * iq;
            vf = v * iq;
        }
        // The visible run from x, up to a block.
        const int32_t ones = ~win ? __builtin_ctzll(~win) : 64;
        const int32_t n = ones < 16 ? (ones < nwin ? ones : nwin) : (nwin < 16 ? nwin : 16);
        uint8_t* const px = r.frame + int64_t(x) * 2;
        int32_t su, sv;
        const int32_t ui = ftoi(uf), vi = ftoi(vf);
        if (n == 16) {
            q += dq16;
            u += du16;
            v += dv16;
            const float ib = 1.0f / q;
            const float ub = u * ib, vb = v * ib;
            su = ftoi(ub - uf) >> 4;
            sv = ftoi(vb - vf) >> 4;
            uf = ub;
            vf = vb;
        } else {
            // The sub-span's rest: a hidden pixel or the row's end follows.
            const float fe = static_cast<float>(int64_t(x + n - 1) - r.xl);
            const float qe = r.ql + r.dq * fe;
            const float ie = 1.0f / qe;
            const float ue = (r.ul + r.du * fe) * ie, ve = (r.vl + r.dv * fe) * ie;
            const float ir = 1.0f / static_cast<float>(n);
            su = ftoi((ue - uf) * ir);
            sv = ftoi((ve - vf) * ir);
            open = false;
        }
        int32_t j = 0;
#if defined(__SSE2__) && __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
        // The lanes take groups of eight and a run's last pixels.
        if (lanes && n >= 4) {
            const __m128i su4 = _mm_set1_epi32(zu_wrapmul(su, 4)), sv4 = _mm_set1_epi32(zu_wrapmul(sv, 4));
            __m128i U = _mm_add_epi32(_mm_add_epi32(_mm_set1_epi32(ui), ramp4(su)), L.dith);
            __m128i V = _mm_add_epi32(_mm_add_epi32(_mm_set1_epi32(vi), ramp4(sv)), L.dith);
            __m128i cr = _mm_setzero_si128(), cg = cr, cb = cr;
            if constexpr (C != FLAT) {
                cr = _mm_add_epi32(_mm_set1_epi32(s.cr), L.rampr);
                if constexpr (C == GOUR) {
                    cg = _mm_add_epi32(_mm_set1_epi32(s.cg), L.rampg);
                    cb = _mm_add_epi32(_mm_set1_epi32(s.cb), L.rampb);
                }
            }
            for (;;) {
                if (n - j >= 8) {
                    opaquegroup8<T, C, false>(L, px + 2 * j, U, V, su4, sv4, cr, cg, cb, sr4, sg4, sb4, 8);
                    j += 8;
                } else {
                    opaquegroup8<T, C, true>(L, px + 2 * j, U, V, su4, sv4, cr, cg, cb, sr4, sg4, sb4, n - j);
                    j = n;
                }
                if (j == n) break;
                U = _mm_add_epi32(U, _mm_add_epi32(su4, su4));
                V = _mm_add_epi32(V, _mm_add_epi32(sv4, sv4));
                cr = _mm_add_epi32(cr, sr8);
                cg = _mm_add_epi32(cg, sg8);
                cb = _mm_add_epi32(cb, sb8);
            }
            if constexpr (C != FLAT) {
                s.cr = zu_wrapadd(s.cr, zu_wrapmul(s.sr, j));
                if constexpr (C == GOUR) {
                    s.cg = zu_wrapadd(s.cg, zu_wrapmul(s.sg, j));
                    s.cb = zu_wrapadd(s.cb, zu_wrapmul(s.sb, j));
                }
            }
        }
#endif
        if (j < n) {
            // Pixels one at a time: the run's tail, or multipliers the lanes
            // cannot take.
            int32_t uj = zu_wrapadd(ui, zu_wrapmul(su, j)), vj = zu_wrapadd(vi, zu_wrapmul(sv, j));
            uint8_t* pj = px + 2 * j;
            for (; j < n; ++j, pj += 2) {
                const int32_t l = (c0 + j) & 3;
                const int32_t i = (s.umask & (zu_wrapadd(uj, Dc[l]) >> s.ushift)) +
                                  (s.vmask & (zu_wrapadd(vj, Dc[l]) >> s.vshift));
                store16(pj, opaquetexel<T, C>(s, i, Rc[l], Gc[l]));
                uj = zu_wrapadd(uj, su);
                vj = zu_wrapadd(vj, sv);
                stepcolour<T, C>(s);
            }
        }
        win >>= n;
        nwin -= n;
        x += n;
    }
}

// The row of a member of blend B (every one but binary): opaque members
// write the depth words they pass, the others only read them.
template <int T, int C, int B>
[[gnu::always_inline]] inline void fusedrow(pixelstate& s, const rowstate& r)
{
    if constexpr (T == 0) untexrow<C, B>(s, r);
    else if constexpr (B != OPAQUE) blendtexrow<T, C, B>(s, r);
    else opaquetexrow<T, C>(s, r);
}

// The set-up of a row of the fused road: the values the plain road's set-up
// and depth span test give.
template <int T, int C>
[[gnu::always_inline]] inline void rowsetup(pixelstate& s, rowstate& rs, const zu_trenderedge& E, int32_t l, int32_t r,
                                            int32_t xr)
{
    const int32_t xl = rs.xl;
    const float ql = E.q[l], qr = E.q[r];
    const float n1 = static_cast<float>(int64_t(xr) - xl + 1);         // pixels of the row
    const float n0 = static_cast<float>(int64_t(xr) - 1 - int64_t(xl) + 1);  // depth steps
    rs.c0r = rs.c0g = rs.c0b = 0;
    rs.ql = ql;
    rs.ul = rs.vl = rs.dq = rs.du = rs.dv = 0;
    float dl, dr, fl[3] = {0, 0, 0}, fr[3] = {0, 0, 0}, inv = 0;
    bool stepped = false;
    float gs[3] = {0, 0, 0};  // untextured Gouraud: (fr - fl) / n1
#if defined(__SSE2__)
    // The quotients side by side in lanes (each lane rounds as the single
    // division would).
    alignas(16) float o[8];
    if constexpr (C == GOUR) {
        const __m128 a = _mm_div_ps(_mm_set_ps(E.b[l], E.g[l], E.r[l], 512.0f), _mm_set1_ps(ql));
        const __m128 b = _mm_div_ps(_mm_set_ps(E.b[r], E.g[r], E.r[r], 512.0f), _mm_set1_ps(qr));
        _mm_store_ps(o, a);
        _mm_store_ps(o + 4, b);
        dl = o[0];
        dr = o[4];
        for (int32_t c = 0; c < 3; ++c) {
            fl[c] = o[1 + c];
            fr[c] = o[5 + c];
        }
        if constexpr (T != 0) {
            inv = 1.0f / n1;
            rs.iql = 1.0f / ql;
        } else {
            // (dr - dl) / n0 and the three (fr - fl) / n1.
            _mm_store_ps(o, _mm_div_ps(_mm_sub_ps(b, a), _mm_set_ps(n1, n1, n1, n0)));
            rs.step = o[0];
            for (int32_t c = 0; c < 3; ++c) gs[c] = o[1 + c];
            stepped = true;
        }
    } else if constexpr (C == GOURRED) {
        _mm_store_ps(o, _mm_div_ps(_mm_set_ps(E.r[r], E.r[l], 512.0f, 512.0f), _mm_set_ps(qr, ql, qr, ql)));
        _mm_store_ps(o + 4, _mm_div_ps(_mm_set_ps(1.0f, 1.0f, 1.0f, 1.0f), _mm_set_ps(1.0f, 1.0f, ql, n1)));
        dl = o[0];
        dr = o[1];
        fl[0] = o[2];
        fr[0] = o[3];
        inv = o[4];
        rs.iql = o[5];
    } else {
        _mm_store_ps(o, _mm_div_ps(_mm_set_ps(1.0f, 1.0f, 512.0f, 512.0f), _mm_set_ps(ql, n1, qr, ql)));
        dl = o[0];
        dr = o[1];
        inv = o[2];
        rs.iql = o[3];
    }
#else
    dl = 512.0f / ql;
    dr = 512.0f / qr;
    if constexpr (C != FLAT) {
        fl[0] = E.r[l] / ql;
        fr[0] = E.r[r] / qr;
        if constexpr (C == GOUR) {
            fl[1] = E.g[l] / ql;
            fl[2] = E.b[l] / ql;
            fr[1] = E.g[r] / qr;
            fr[2] = E.b[r] / qr;
        }
    }
    if constexpr (T != 0) inv = 1.0f / n1;
    rs.iql = 1.0f / ql;
#endif
    if (!stepped) {
        rs.step = (dr - dl) / n0;
        if constexpr (T == 0 && C != FLAT)
            for (int32_t c = 0; c < 3; ++c) gs[c] = (fr[c] - fl[c]) / n1;
    }
    if constexpr (C != FLAT) {
        int32_t st[3], c0[3];
        const int32_t nch = C == GOURRED ? 1 : 3;
        for (int32_t c = 0; c < nch; ++c) {
            c0[c] = ftoi(fl[c]);
            if constexpr (T == 0) {
                st[c] = ftoi(gs[c]);
            } else {
                st[c] = zu_div(zu_shl(ftoi(fr[c] - fl[c]), 4), wrap(int64_t(xr) - xl + 1)) >> 4;
            }
        }
        rs.c0r = c0[0];
        s.sr = st[0];
        if constexpr (C == GOUR) {
            rs.c0g = c0[1];
            rs.c0b = c0[2];
            s.sg = st[1];
            s.sb = st[2];
        }
    }
    if constexpr (T != 0) {
        rs.ul = E.u[l];
        rs.vl = E.v[l];
        rs.dq = (qr - ql) * inv;
        rs.du = (E.u[r] - rs.ul) * inv;
        rs.dv = (E.v[r] - rs.vl) * inv;
    }
    rs.d = rs.lo == xl ? dl : dl + rs.step * static_cast<float>(int64_t(rs.lo) - int64_t(xl));
}

template <int T, int C, int B>
void fill();

// The filler's body. The Wide build is the same code compiled for the
// processors that have the wider instruction set (see fill): it gives the
// same results bit for bit, and only ever takes the fused road.
template <int T, int C, int B, bool Wide>
[[gnu::always_inline]] inline void fillwith()
{
    const zu_trenderpolygon& p = ptr_trenderpolygon;
    const zu_teng3d& e = ptr_teng3d;
    if (p.firsty == p.endy) return;
    if constexpr (B == TRANS) {
        if (p.alpha == 0) return;
        if (p.alpha == 255) {
            fill<T, opaquecolour<T, C>(), OPAQUE>();
            return;
        }
    }
    if (!e.screen || !e.span || !zu_render_zbuffer || !ptr_trenderzbufscan) return;
    pixelstate s{};
    s.alpha = p.alpha;
    if constexpr (C == FLAT) {
        const float inv = 1.0f / (65536.0f * p.first[2]);
        s.mr = zu_ftoi(p.first[3] * inv);
        s.mg = zu_ftoi(p.first[4] * inv);
        s.mb = zu_ftoi(p.first[5] * inv);
    }
    if constexpr (T != 0) {
        if (!p.material) return;
        const auto* tex = static_cast<const zu_trendertexture*>(p.material->handle3d);
        const int32_t li = ptr_trenderdeltamipmap.level;
        if (!tex || !tex->firstlevel || li < 0 || li >= tex->nblevel) return;
        const zu_trendermiplevel& L = tex->firstlevel[li];
        if (!L.bitmap || !L.bitmap->picture || !L.dither) return;
        s.ushift = L.ushift;
        s.umask = L.umask;
        s.vshift = L.vshift;
        s.vmask = L.vmask;
        for (int32_t i = 0; i < 16; ++i) s.dither[i] = L.dither[i];
        s.pic = L.bitmap->picture;
        s.pal = L.bitmap->palette;
        if (T == 8 && !s.pal) return;
    }
    const int32_t zwidth = zu_render_zbufferwidth();
    const int32_t zheight = zu_render_zbufferheight();
    auto* frame = reinterpret_cast<uint8_t*>(e.screen);
    const bool plain = !Wide && zu_render_plainfill != 0;
    int64_t y0 = p.firsty, y1 = int64_t(p.endy) - 1;
    if (y0 < e.ymin) y0 = e.ymin;
    if (y0 < 0) y0 = 0;
    if (y1 > e.ymax) y1 = e.ymax;
    if (y1 >= e.nbspan) y1 = int64_t(e.nbspan) - 1;
    // The depth and frame lines of a row two rows ahead are asked for
    // early: a row is short, and its lines are seldom in the cache yet.
    constexpr int32_t ahead = 2;
    const auto prefetchrow = [&](int64_t yy) {
        if (plain || yy > y1 || yy >= zheight) return;
        const zu_trenderedge& F = e.span[yy];
        const float fx = F.x[0] < F.x[1] ? F.x[0] : F.x[1];
        if (!(fx >= 0.0f && fx < static_cast<float>(zwidth))) return;
        const int64_t x = static_cast<int64_t>(fx);
        const uint32_t* zr = zu_render_zbuffer + yy * zwidth + x;
        const uint8_t* fr = frame + yy * e.pitch + 2 * x;
        __builtin_prefetch(zr, 1);
        __builtin_prefetch(zr + 16, 1);
        __builtin_prefetch(fr, 1);
        __builtin_prefetch(fr + 64, 1);
    };
    for (int64_t yy = y0; yy < y0 + ahead; ++yy) prefetchrow(yy);
    for (int64_t yy = y0; yy <= y1; ++yy) {
        prefetchrow(yy + ahead);
        const int32_t y = static_cast<int32_t>(yy);
        const zu_trenderedge& E = e.span[y];
        int32_t xl = ftoi(E.x[0]), xr = ftoi(E.x[1]);
        int32_t l = 0, r = 1;
        if (xl > xr) {
            const int32_t t = xl;
            xl = xr;
            xr = t;
            l = 1;
            r = 0;
        }
        if (int64_t(xr) - 1 < xl) continue;
        const float ql = E.q[l], qr = E.q[r];
        if constexpr (B != BINARY) {
            if (!plain) {
                // The depth span test's clipping first: a row outside needs
                // no set-up.
                if (y < 0 || y >= zheight || y < e.ymin || y > e.ymax) continue;
                int64_t lo = xl, hi = int64_t(xr) - 1;
                if (lo < e.xmin) lo = e.xmin;
                if (lo < 0) lo = 0;
                if (hi > e.xmax) hi = e.xmax;
                if (hi >= zwidth) hi = int64_t(zwidth) - 1;
                if (lo > hi) continue;
                rowstate rs;
                rs.y = y;
                rs.xl = xl;
                rs.lo = static_cast<int32_t>(lo);
                rs.hi = static_cast<int32_t>(hi);
                rs.clip = e.xmax < zwidth - 1 ? e.xmax : zwidth - 1;
                rs.z = zu_render_zbuffer + int64_t(y) * zwidth;
                rs.frame = frame + int64_t(y) * e.pitch;
                rowsetup<T, C>(s, rs, E, l, r, xr);
                s.dy = y & 3;
                fusedrow<T, C, B>(s, rs);
                continue;
            }
        }
        // Colour set-up of the row.
        int32_t c0r = 0, c0g = 0, c0b = 0;
        if constexpr (C != FLAT) {
            const float fl[3] = {E.r[l] / ql, E.g[l] / ql, E.b[l] / ql};
            const float fr[3] = {E.r[r] / qr, E.g[r] / qr, E.b[r] / qr};
            int32_t st[3], c0[3];
            const int32_t nch = C == GOURRED ? 1 : 3;
            for (int32_t c = 0; c < nch; ++c) {
                c0[c] = zu_ftoi(fl[c]);
                if constexpr (T == 0) {
                    st[c] = zu_ftoi((fr[c] - fl[c]) / static_cast<float>(int64_t(xr) - xl + 1));
                } else {
                    const int32_t n = wrap(int64_t(xr) - xl + 1);
                    st[c] = zu_div(zu_shl(zu_ftoi(fr[c] - fl[c]), 4), n) >> 4;
                }
            }
            c0r = c0[0];
            s.sr = st[0];
            if constexpr (C == GOUR) {
                c0g = c0[1];
                c0b = c0[2];
                s.sg = st[1];
                s.sb = st[2];
            }
        }
        // Texture set-up of the row.
        float dq = 0, du = 0, dv = 0, ul = 0, vl = 0;
        float z0 = 0, dz = 0;
        if constexpr (T != 0) {
            const float inv = 1.0f / static_cast<float>(int64_t(xr) - xl + 1);
            ul = E.u[l];
            vl = E.v[l];
            dq = (qr - ql) * inv;
            du = (E.u[r] - ul) * inv;
            dv = (E.v[r] - vl) * inv;
            if constexpr (B == BINARY && T != 16) {
                z0 = 512.0f / ql;
                dz = (512.0f / qr - 512.0f / ql) / static_cast<float>(int64_t(xr) - xl);
            }
        }
        constexpr bool write = B == OPAQUE || (B == BINARY && T == 16);
        const int32_t count = write ? zu_render_zbufferspan(xl, xr - 1, y, ql, qr)
                                    : zu_render_zbufferspanreadonly(xl, xr - 1, y, ql, qr);
        s.dy = y & 3;
        uint8_t* rowp = frame + int64_t(y) * e.pitch;
        for (int32_t si = 0; si < count; ++si) {
            const int32_t sx = ptr_trenderzbufscan[si].left, ex = ptr_trenderzbufscan[si].right;
            const int64_t k = int64_t(sx) - xl;
            s.col = (2 * sx) & 3;
            if constexpr (C != FLAT) {
                s.cr = k == 0 ? c0r : wrap(int64_t(c0r) + int64_t(wrap(int64_t(s.sr) * k)));
                if constexpr (C == GOUR) {
                    s.cg = k == 0 ? c0g : wrap(int64_t(c0g) + int64_t(wrap(int64_t(s.sg) * k)));
                    s.cb = k == 0 ? c0b : wrap(int64_t(c0b) + int64_t(wrap(int64_t(s.sb) * k)));
                }
            }
            uint8_t* px = rowp + int64_t(sx) * 2;
            if constexpr (T == 0 && C == FLAT && B == OPAQUE) {
                // One colour: the four dithered pixels of the row, repeated.
                uint8_t lo[4], hi[4];
                for (int32_t c = 0; c < 4; ++c) {
                    const int32_t dr = zu_render_ditheringmatrix[0][s.dy][c];
                    const int32_t dg = zu_render_ditheringmatrix[1][s.dy][c];
                    const uint16_t v = pack(blend<B>(0, s.mr, dr, 0), blend<B>(0, s.mg, dg, 0), blend<B>(0, s.mb, dr, 0));
                    lo[c] = static_cast<uint8_t>(v);
                    hi[c] = static_cast<uint8_t>(v >> 8);
                }
                int32_t col = s.col;
                for (int32_t x = sx; x <= ex; ++x, px += 2) {
                    px[0] = lo[col];
                    px[1] = hi[col];
                    col = (col + 1) & 3;
                }
            } else if constexpr (T == 0) {
                for (int32_t x = sx; x <= ex; ++x, px += 2) {
                    pixel<T, C, B>(s, px, 0, 0);
                    stepcolour<T, C>(s);
                    s.col = (s.col + 1) & 3;
                }
            } else {
                float q = ql, u = ul, v = vl;
                if (k != 0) {
                    const float fk = static_cast<float>(k);
                    q = ql + dq * fk;
                    u = ul + du * fk;
                    v = vl + dv * fk;
                }
                float iq = 1.0f / q;
                float uf = u * iq, vf = v * iq;
                if constexpr (B == BINARY && T != 16) {
                    s.z = z0 + dz * static_cast<float>(k);
                    s.dz = dz;
                    s.zword = zu_render_zbuffer + int64_t(y) * zwidth + sx;
                }
                const int32_t len = ex - sx + 1;
                const int32_t nb = len >> 4, rest = len & 15;
                const float dq16 = 16.0f * dq, du16 = 16.0f * du, dv16 = 16.0f * dv;
                for (int32_t bi = 0; bi < nb; ++bi) {
                    q += dq16;
                    u += du16;
                    v += dv16;
                    const float ib = 1.0f / q;
                    const float ub = u * ib, vb = v * ib;
                    int32_t ui = zu_ftoi(uf), vi = zu_ftoi(vf);
                    const int32_t su = zu_ftoi(ub - uf) >> 4, sv = zu_ftoi(vb - vf) >> 4;
                    for (int32_t j = 0; j < 16; ++j, px += 2) {
                        pixel<T, C, B>(s, px, ui, vi);
                        ui = wrap(int64_t(ui) + su);
                        vi = wrap(int64_t(vi) + sv);
                        stepcolour<T, C>(s);
                        s.col = (s.col + 1) & 3;
                        if constexpr (B == BINARY && T != 16) {
                            s.z += s.dz;
                            ++s.zword;
                        }
                    }
                    uf = ub;
                    vf = vb;
                }
                if (rest > 0) {
                    const float fe = static_cast<float>(int64_t(ex) - xl);
                    const float qe = ql + dq * fe;
                    const float ie = 1.0f / qe;
                    const float ue = (ul + du * fe) * ie, ve = (vl + dv * fe) * ie;
                    int32_t ui = zu_ftoi(uf), vi = zu_ftoi(vf);
                    const float ir = 1.0f / static_cast<float>(rest);
                    const int32_t su = zu_ftoi((ue - uf) * ir), sv = zu_ftoi((ve - vf) * ir);
                    for (int32_t j = 0; j < rest; ++j, px += 2) {
                        pixel<T, C, B>(s, px, ui, vi);
                        ui = wrap(int64_t(ui) + su);
                        vi = wrap(int64_t(vi) + sv);
                        stepcolour<T, C>(s);
                        s.col = (s.col + 1) & 3;
                        if constexpr (B == BINARY && T != 16) {
                            s.z += s.dz;
                            ++s.zword;
                        }
                    }
                }
            }
        }
    }
}

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
// The fused road compiled for wider instruction sets: AVX2 with BMI (three-
// operand forms, shifts and bit counts without their register constraints),
// and AVX-512 beside them (32 vector registers, mask registers). Nothing in
// it asks for these instructions by name, and the compiler may not contract
// float operations (-ffp-contract=off), so it computes what the baseline
// build computes. Each build is its own translation unit
// (zu_render_softavx2.cpp, zu_render_softavx512.cpp), instantiated for every
// member of ZU_SOFTFILL_WIDEMEMBERS.
#define ZU_SOFTFILL_AVX2 gnu::target("avx2,bmi,bmi2,popcnt"), gnu::noinline
#define ZU_SOFTFILL_AVX512 \
    gnu::target("avx2,bmi,bmi2,popcnt,avx512f,avx512vl,avx512bw,avx512dq,avx512cd"), gnu::noinline

template <int T, int C, int B>
[[ZU_SOFTFILL_AVX2]] void fillavx2();

template <int T, int C, int B>
[[ZU_SOFTFILL_AVX512]] void fillavx512();

// The members with a wide build, as X(texel depth, colour source, blend):
// the untextured flat ones (AVX2 only), then all others but the binary ones
// (a 16-bit texture's binary and alpha members are its opaque and trans ones).
#define ZU_SOFTFILL_FLATMEMBERS(X) \
    X(0, FLAT, OPAQUE) X(0, FLAT, TRANS) X(0, FLAT, ADD) X(0, FLAT, SUB) X(0, FLAT, MUL)
#define ZU_SOFTFILL_WIDEDEPTH(X, T)                                                                          \
    X(T, FLAT, OPAQUE) X(T, FLAT, TRANS) X(T, FLAT, ADD) X(T, FLAT, SUB) X(T, FLAT, MUL) X(T, FLAT, ALPHA) \
    X(T, GOUR, TRANS) X(T, GOUR, ADD) X(T, GOUR, SUB) X(T, GOUR, MUL) X(T, GOUR, ALPHA)
#define ZU_SOFTFILL_WIDEMEMBERS(X)                                                                    \
    X(0, GOUR, OPAQUE) X(0, GOUR, TRANS) X(0, GOUR, ADD) X(0, GOUR, SUB) X(0, GOUR, MUL)             \
    ZU_SOFTFILL_WIDEDEPTH(X, 8) ZU_SOFTFILL_WIDEDEPTH(X, 12) ZU_SOFTFILL_WIDEDEPTH(X, 15)            \
    X(8, GOUR, OPAQUE) X(12, GOURRED, OPAQUE) X(15, GOURRED, OPAQUE)                                   \
    X(16, FLAT, OPAQUE) X(16, FLAT, TRANS) X(16, FLAT, ADD) X(16, FLAT, SUB) X(16, FLAT, MUL)         \
    X(16, GOURRED, OPAQUE) X(16, GOUR, TRANS) X(16, GOUR, ADD) X(16, GOUR, SUB) X(16, GOUR, MUL)
#endif

// A filler: the widest build the processor runs, on the fused road, else
// the baseline build (zu_render_widefill and zu_render_plainfill are the
// tests' switches). The untextured flat members stop at AVX2: their rows are
// stores of one pattern, which the AVX-512 build draws a little slower.
template <int T, int C, int B>
void fill()
{
#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
    if constexpr (B != BINARY) {
        if (zu_render_plainfill == 0) {
            const int32_t wide = zu_render_widecpu() < zu_render_widefill ? zu_render_widecpu() : zu_render_widefill;
            if constexpr (T != 0 || C != FLAT) {
                if (wide >= 2) {
                    fillavx512<T, C, B>();
                    return;
                }
            }
            if (wide >= 1) {
                fillavx2<T, C, B>();
                return;
            }
        }
    }
#endif
    fillwith<T, C, B, false>();
}

}  // namespace zu_softfill
