// Pixel layouts of the bitmap module, shared by its implementation files.
// Every access is byte-wise: the stored order is fixed, the host's is not used.
#pragma once
#include <bit>
#include <cstdint>
#include <cstring>
#include <type_traits>

#include "zu_bitmap.h"
#include "zu_drawmode.h"

// Bytes per pixel of a depth, 0 for a depth outside the six.
constexpr int32_t zu_bitmap_bytesperpixel(int32_t depth)
{
    switch (depth) {
    case 8: return 1;
    case 12:
    case 15:
    case 16: return 2;
    case 24: return 3;
    case 32: return 4;
    default: return 0;
    }
}

// Reads one pixel as four channels 0..255. BLIT12 applies the blits' reading of
// a 12-bit alpha nibble above 8 (the low four bits filled: 9 reads as 159).
template <int DEPTH, bool BLIT12 = false>
inline zu_tdrawcolor zu_bitmap_decode(const uint8_t* p, const uint8_t* palette)
{
    if constexpr (DEPTH == 8) {
        const uint8_t* e = palette + p[0] * 4;
        return {e[0], e[1], e[2], e[3]};
    } else if constexpr (DEPTH == 12) {
        const int32_t an = p[1] >> 4;
        int32_t a = an << 4;
        if (BLIT12 && an > 8) a |= 15;
        return {a, (p[1] & 15) << 4, p[0] & 0xF0, (p[0] & 15) << 4};
    } else if constexpr (DEPTH == 15) {
        const int32_t w = p[0] | (p[1] << 8);
        return {(w & 0x8000) ? 255 : 0, ((w >> 10) & 31) << 3, ((w >> 5) & 31) << 3, (w & 31) << 3};
    } else if constexpr (DEPTH == 16) {
        const int32_t w = p[0] | (p[1] << 8);
        return {255, (w >> 11) << 3, ((w >> 5) & 63) << 2, (w & 31) << 3};
    } else if constexpr (DEPTH == 24) {
        return {255, p[0], p[1], p[2]};
    } else {
        static_assert(DEPTH == 32);
        return {p[0], p[1], p[2], p[3]};
    }
}

// Index of the palette entry nearest to the colour (least sum of squared
// channel differences, lowest index on a tie).
inline int32_t zu_bitmap_nearestentry(const uint8_t* palette, const zu_tdrawcolor& c)
{
    int32_t best = 0;
    int32_t bestdist = 0x7FFFFFFF;
    for (int32_t i = 0; i < 256; i++) {
        const uint8_t* e = palette + i * 4;
        const int32_t da = e[0] - c.a, dr = e[1] - c.r, dg = e[2] - c.g, db = e[3] - c.b;
        const int32_t dist = da * da + dr * dr + dg * dg + db * db;
        if (dist < bestdist) {
            bestdist = dist;
            best = i;
            if (dist == 0) break;
        }
    }
    return best;
}

// Stores a colour (channels 0..255) keeping the top bits of each channel.
template <int DEPTH>
inline void zu_bitmap_encode(uint8_t* p, const zu_tdrawcolor& c, const uint8_t* palette)
{
    if constexpr (DEPTH == 8) {
        p[0] = static_cast<uint8_t>(zu_bitmap_nearestentry(palette, c));
    } else if constexpr (DEPTH == 12) {
        p[0] = static_cast<uint8_t>((c.g & 0xF0) | (c.b >> 4));
        p[1] = static_cast<uint8_t>((c.a & 0xF0) | (c.r >> 4));
    } else if constexpr (DEPTH == 15) {
        const int32_t w = ((c.a & 0x80) << 8) | ((c.r & 0xF8) << 7) | ((c.g & 0xF8) << 2) | (c.b >> 3);
        p[0] = static_cast<uint8_t>(w);
        p[1] = static_cast<uint8_t>(w >> 8);
    } else if constexpr (DEPTH == 16) {
        const int32_t w = ((c.r & 0xF8) << 8) | ((c.g & 0xFC) << 3) | (c.b >> 3);
        p[0] = static_cast<uint8_t>(w);
        p[1] = static_cast<uint8_t>(w >> 8);
    } else if constexpr (DEPTH == 24) {
        p[0] = static_cast<uint8_t>(c.r);
        p[1] = static_cast<uint8_t>(c.g);
        p[2] = static_cast<uint8_t>(c.b);
    } else {
        static_assert(DEPTH == 32);
        p[0] = static_cast<uint8_t>(c.a);
        p[1] = static_cast<uint8_t>(c.r);
        p[2] = static_cast<uint8_t>(c.g);
        p[3] = static_cast<uint8_t>(c.b);
    }
}

// Calls f.template operator()<DEPTH>() for one of the six depths (nothing else).
template <typename F>
inline void zu_bitmap_depthdispatch(int32_t depth, F&& f)
{
    switch (depth) {
    case 8: f.template operator()<8>(); break;
    case 12: f.template operator()<12>(); break;
    case 15: f.template operator()<15>(); break;
    case 16: f.template operator()<16>(); break;
    case 24: f.template operator()<24>(); break;
    case 32: f.template operator()<32>(); break;
    default: break;
    }
}

// Run-time forms of the above, for the slow general paths.
inline zu_tdrawcolor zu_bitmap_decodeany(int32_t depth, const uint8_t* p, const uint8_t* palette)
{
    zu_tdrawcolor c{0, 0, 0, 0};
    zu_bitmap_depthdispatch(depth, [&]<int D>() { c = zu_bitmap_decode<D>(p, palette); });
    return c;
}
inline void zu_bitmap_encodeany(int32_t depth, uint8_t* p, const zu_tdrawcolor& c, const uint8_t* palette)
{
    zu_bitmap_depthdispatch(depth, [&]<int D>() { zu_bitmap_encode<D>(p, c, palette); });
}

// Combines n colours (src, advanced by sstride entries per pixel; 0 repeats
// one colour) with n consecutive destination pixels of depth DD. valid, when
// given, marks the pixels to touch. m holds normalised modulators.
template <int MODE, int VARIANT, int DD>
inline void zu_bitmap_span(uint8_t* d, const zu_tdrawcolor* src, int32_t sstride, const uint8_t* valid, int32_t n,
                           const zu_tdrawcolor& m, const uint8_t* dpal)
{
    constexpr int32_t bpp = zu_bitmap_bytesperpixel(DD);
    // Paletted targets remember the last colour stored, since the nearest
    // entry search is the costly part and runs of one colour are common.
    zu_tdrawcolor lastc{-1, -1, -1, -1};
    uint8_t lasti = 0;
    for (int32_t i = 0; i < n; i++, d += bpp, src += sstride) {
        if (valid && !valid[i]) continue;
        zu_tdrawcolor dc{0, 0, 0, 0};
        if constexpr (zu_drawmode_readsdest(MODE)) dc = zu_bitmap_decode<DD, VARIANT == ZU_DRAW_BLIT>(d, dpal);
        zu_tdrawcolor out;
        if (!zu_drawmode_combine<MODE, VARIANT>(*src, dc, m, out)) continue;
        out = {zu_drawmode_clamp255(out.a), zu_drawmode_clamp255(out.r), zu_drawmode_clamp255(out.g),
               zu_drawmode_clamp255(out.b)};
        if constexpr (DD == 8) {
            if (out.a != lastc.a || out.r != lastc.r || out.g != lastc.g || out.b != lastc.b) {
                lastc = out;
                lasti = static_cast<uint8_t>(zu_bitmap_nearestentry(dpal, out));
            }
            d[0] = lasti;
        } else {
            zu_bitmap_encode<DD>(d, out, dpal);
        }
    }
}

// Little-endian words of the stored pixels, whatever the host's order.
inline uint32_t zu_bitmap_load16(const uint8_t* p)
{
    uint16_t w;
    std::memcpy(&w, p, 2);
    if constexpr (std::endian::native == std::endian::big) w = static_cast<uint16_t>((w >> 8) | (w << 8));
    return w;
}
inline uint32_t zu_bitmap_load32(const uint8_t* p)
{
    uint32_t w;
    std::memcpy(&w, p, 4);
    if constexpr (std::endian::native == std::endian::big)
        w = (w >> 24) | ((w >> 8) & 0xFF00u) | ((w << 8) & 0xFF0000u) | (w << 24);
    return w;
}
inline void zu_bitmap_store16(uint8_t* p, uint32_t w)
{
    uint16_t v = static_cast<uint16_t>(w);
    if constexpr (std::endian::native == std::endian::big) v = static_cast<uint16_t>((v >> 8) | (v << 8));
    std::memcpy(p, &v, 2);
}
inline void zu_bitmap_store32(uint8_t* p, uint32_t w)
{
    if constexpr (std::endian::native == std::endian::big)
        w = (w >> 24) | ((w >> 8) & 0xFF00u) | ((w << 8) & 0xFF0000u) | (w << 24);
    std::memcpy(p, &w, 4);
}

// True for the source and destination depths the alpha rows below take.
constexpr bool zu_bitmap_alpharowdepth(int32_t depth) { return depth == 16 || depth == 32; }

// The alpha modes (10, 11) of a block blit over one row of n pixels, from a
// 16- or 32-bit source straight into a 16- or 32-bit destination that does
// not overlap it. The same arithmetic as the span routine below, written
// without a branch so that the compiler vectorises it: a pixel of zero
// coverage is stored back as it was. MODULATORCOVERS: a source without alpha
// is covered by the alpha modulator itself (the screen's blits) instead of
// by its alpha 255 under the modulator (the bitmaps' blits). m holds
// normalised modulators.
template <int MODE, int SD, int DD, bool MODULATORCOVERS>
inline void zu_bitmap_alpharow(uint8_t* __restrict d, const uint8_t* __restrict s, int32_t n, const zu_tdrawcolor& m)
{
    static_assert(zu_bitmap_alpharowdepth(SD) && zu_bitmap_alpharowdepth(DD));
    using u16 = uint16_t;
    // Blit modulators lie within 0..255 once normalised.
    const u16 ma = static_cast<u16>(m.a & 255), mr = static_cast<u16>(m.r & 255), mg = static_cast<u16>(m.g & 255),
              mb = static_cast<u16>(m.b & 255);
    for (int32_t i = 0; i < n; i++) {
        u16 sr, sg, sb, t;
        if constexpr (SD == 32) {
            const uint32_t w = zu_bitmap_load32(s + 4 * i);
            sr = static_cast<u16>((w >> 8) & 255);
            sg = static_cast<u16>((w >> 16) & 255);
            sb = static_cast<u16>(w >> 24);
            t = zu_drawmode_coverage<u16>(ma, static_cast<u16>(w & 255));
        } else {
            const u16 w = static_cast<u16>(zu_bitmap_load16(s + 2 * i));
            sr = static_cast<u16>((w >> 11) << 3);
            sg = static_cast<u16>(((w >> 5) & 63) << 2);
            sb = static_cast<u16>((w & 31) << 3);
            t = MODULATORCOVERS ? ma : zu_drawmode_coverage<u16>(ma, 255);
        }
        if constexpr (DD == 32) {
            const uint32_t w = zu_bitmap_load32(d + 4 * i);
            const u16 a = zu_drawmode_alphaalpha<u16>(static_cast<u16>(w & 255), t);
            const u16 r = zu_drawmode_alphachannel<MODE, u16>(sr, static_cast<u16>((w >> 8) & 255), mr, t);
            const u16 g = zu_drawmode_alphachannel<MODE, u16>(sg, static_cast<u16>((w >> 16) & 255), mg, t);
            const u16 b = zu_drawmode_alphachannel<MODE, u16>(sb, static_cast<u16>(w >> 24), mb, t);
            zu_bitmap_store32(d + 4 * i, uint32_t(a) | (uint32_t(r) << 8) | (uint32_t(g) << 16) | (uint32_t(b) << 24));
        } else {
            const u16 w = static_cast<u16>(zu_bitmap_load16(d + 2 * i));
            const u16 r = zu_drawmode_alphachannel<MODE, u16>(sr, static_cast<u16>((w >> 11) << 3), mr, t);
            const u16 g = zu_drawmode_alphachannel<MODE, u16>(sg, static_cast<u16>(((w >> 5) & 63) << 2), mg, t);
            const u16 b = zu_drawmode_alphachannel<MODE, u16>(sb, static_cast<u16>((w & 31) << 3), mb, t);
            zu_bitmap_store16(d + 2 * i, static_cast<u16>(((r & 0xF8) << 8) | ((g & 0xFC) << 3) | (b >> 3)));
        }
    }
}

// Modes 2 to 7 of a block blit over one row of n pixels from a 16-bit source
// straight into a 16-bit destination that does not overlap it: the channel
// formulas of zu_drawmode.h on channels widened from 565, written without a
// branch so that the compiler vectorises them (modes 2 to 5 on 16-bit lanes,
// 6 and 7 on 32-bit ones). m holds normalised modulators.
template <int MODE>
inline void zu_bitmap_moderow16(uint8_t* __restrict d, const uint8_t* __restrict s, int32_t n, const zu_tdrawcolor& m)
{
    static_assert(MODE >= 2 && MODE <= 7);
    using T = std::conditional_t<(MODE >= 6), uint32_t, uint16_t>;
    // Blit modulators lie within 0..255 once normalised.
    const T mr = static_cast<T>(m.r & 255), mg = static_cast<T>(m.g & 255), mb = static_cast<T>(m.b & 255);
    for (int32_t i = 0; i < n; i++) {
        const T sw = static_cast<T>(zu_bitmap_load16(s + 2 * i)), dw = static_cast<T>(zu_bitmap_load16(d + 2 * i));
        const T r = zu_drawmode_channel<MODE, ZU_DRAW_BLIT, T>(static_cast<T>((sw >> 11) << 3),
                                                               static_cast<T>((dw >> 11) << 3), mr);
        const T g = zu_drawmode_channel<MODE, ZU_DRAW_BLIT, T>(static_cast<T>(((sw >> 5) & 63) << 2),
                                                               static_cast<T>(((dw >> 5) & 63) << 2), mg);
        const T b = zu_drawmode_channel<MODE, ZU_DRAW_BLIT, T>(static_cast<T>((sw & 31) << 3),
                                                               static_cast<T>((dw & 31) << 3), mb);
        zu_bitmap_store16(d + 2 * i, static_cast<uint16_t>(((r & 0xF8) << 8) | ((g & 0xFC) << 3) | (b >> 3)));
    }
}

// Clips a line to a width x height picture, the upper end first; false when
// nothing of it is left. Single precision throughout.
inline bool zu_bitmap_clipline(float& x1, float& y1, float& x2, float& y2, int32_t width, int32_t height)
{
    if (y1 > y2) {
        float t = x1;
        x1 = x2;
        x2 = t;
        t = y1;
        y1 = y2;
        y2 = t;
    }
    const float bottom = static_cast<float>(height - 1);
    if (y2 < 0.0f || y1 > bottom) return false;
    if (y1 < 0.0f) {
        x1 = x1 + (-y1) * (x2 - x1) / (y2 - y1);
        y1 = 0.0f;
    }
    if (y2 > bottom) {
        x2 = x1 + (bottom - y1) * (x2 - x1) / (y2 - y1);
        y2 = bottom;
    }
    if (x1 < 0.0f) {
        if (x2 < 0.0f) return false;
        y1 = y1 + (-x1) * (y2 - y1) / (x2 - x1);
        x1 = 0.0f;
    } else if (x2 < 0.0f) {
        y2 = y2 + (-x2) * (y2 - y1) / (x2 - x1);
        x2 = 0.0f;
    }
    const float right = static_cast<float>(width - 1);
    if (x1 > right) {
        if (x2 > right) return false;
        y1 = y2 + (right - x2) * (y2 - y1) / (x2 - x1);
        x1 = right;
    } else if (x2 > right) {
        y2 = y1 + (right - x1) * (y2 - y1) / (x2 - x1);
        x2 = right;
    }
    return true;
}

// Source name passed to the allocator by every file of the module.
// The rectangle of a block blit clipped to the destination (dw x dh) and to
// the source (sw x sh), in 64 bits so that the caller's sums cannot
// overflow: destination columns dx to x2 - 1 and rows dy to y2 - 1 take the
// source from sx, sy. False when nothing is left to draw.
struct zu_tblitclip {
    int64_t dx, dy, sx, sy, x2, y2;
};

// One axis of the clipping: destination start and end, source start, length.
struct zu_tblitaxis {
    int64_t d, end, s, length;
    // Cut to the destination's 0..limit.
    void clipdestination(int64_t limit)
    {
        if (d < 0) {
            s -= d;
            length += d;
            d = 0;
        }
        if (end > limit) {
            length -= end - limit;
            end = limit;
        }
    }
    // Cut to the source's 0..size (the source start is below size).
    void clipsource(int64_t size)
    {
        if (s < 0) {
            d -= s;
            s = 0;
        }
        if (s + length > size && d + (size - s) < end) end = d + (size - s);
        // The source run never reaches past the source's edge.
        if (end - d > size - s) end = d + (size - s);
    }
};

inline bool zu_bitmap_clipblock(int32_t x, int32_t y, int32_t sx, int32_t sy, int32_t width, int32_t height,
                                int64_t dw, int64_t dh, int64_t sw, int64_t sh, zu_tblitclip& c)
{
    zu_tblitaxis h{x, int64_t(x) + width, sx, width};
    zu_tblitaxis v{y, int64_t(y) + height, sy, height};
    h.clipdestination(dw);
    v.clipdestination(dh);
    if (h.s >= sw || v.s >= sh) return false;
    h.clipsource(sw);
    v.clipsource(sh);
    if (h.d >= h.end || v.d >= v.end) return false;
    c = {h.d, v.d, h.s, v.s, h.end, v.end};
    return true;
}

constexpr const char* ZU_BITMAP_SRC = "zu_bitmap";
