#include "zu_dsp.h"

#include <bit>
#include <cstddef>
#include <cstring>

#if defined(__x86_64__)
#include <immintrin.h>
#endif

#include "zu_crcslices.h"
#include "zu_driver.h"
#include "zu_numeric.h"
#include "zu_sys.h"

// The module has no state. Units are moved through memcpy of their width,
// which compiles to single loads and stores and is defined at any alignment.

namespace {

template <typename U>
inline U load(const uint8_t* p)
{
    U v;
    std::memcpy(&v, p, sizeof v);
    return v;
}

template <typename U>
inline void store(uint8_t* p, U v)
{
    std::memcpy(p, &v, sizeof v);
}

inline uint16_t ld16(const uint8_t* base, size_t index) { return load<uint16_t>(base + 2 * index); }
inline void st16(uint8_t* base, size_t index, uint16_t v) { store(base + 2 * index, v); }
inline uint16_t swap16(uint16_t v) { return static_cast<uint16_t>((v >> 8) | (v << 8)); }
// Average of two RGB565 values with the low bit of red and green cleared
// first, so that no carry crosses into the next channel.
inline uint16_t blur(uint16_t a, uint16_t b) { return static_cast<uint16_t>(((a & 0xF7DFu) + (b & 0xF7DFu)) >> 1); }

}  // namespace

namespace {

inline void blockmove(const void* source, void* destination, int32_t size)
{
    if (size <= 0 || source == destination) return;
    std::memmove(destination, source, static_cast<size_t>(size));
}

// The CRC tables, sixteen bytes a step.
constexpr const zu_tcrcslices& kDspCrc = zu_crcslices;

inline uint32_t le32(const uint8_t* p)
{
    return uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16) | (uint32_t(p[3]) << 24);
}

}  // namespace

void zu_dsp_move8(const void* source, void* destination, int32_t size) { blockmove(source, destination, size); }
void zu_dsp_move16(const void* source, void* destination, int32_t size) { blockmove(source, destination, size); }
void zu_dsp_move32(const void* source, void* destination, int32_t size) { blockmove(source, destination, size); }

namespace {

// The system's CRC step (zu_sys_getcrc), sixteen bytes a step through the
// sliced tables, the tail byte by byte, continuing from the register `crc`.
uint32_t crctables(uint32_t crc, const uint8_t* p, size_t n)
{
    const auto& t = kDspCrc.t;
    for (; n >= 16; n -= 16, p += 16) {
        const uint32_t a = le32(p) ^ crc, b = le32(p + 4), c = le32(p + 8), d = le32(p + 12);
        crc = t[15][a & 0xFFu] ^ t[14][(a >> 8) & 0xFFu] ^ t[13][(a >> 16) & 0xFFu] ^ t[12][a >> 24] ^
              t[11][b & 0xFFu] ^ t[10][(b >> 8) & 0xFFu] ^ t[9][(b >> 16) & 0xFFu] ^ t[8][b >> 24] ^
              t[7][c & 0xFFu] ^ t[6][(c >> 8) & 0xFFu] ^ t[5][(c >> 16) & 0xFFu] ^ t[4][c >> 24] ^
              t[3][d & 0xFFu] ^ t[2][(d >> 8) & 0xFFu] ^ t[1][(d >> 16) & 0xFFu] ^ t[0][d >> 24];
    }
    for (; n; --n) crc = (crc >> 8) ^ t[0][(crc ^ *p++) & 0xFFu];
    return crc;
}

#if defined(__x86_64__)

// The same register through carry-less multiplication: the block is folded
// 64 bytes a step in four 128-bit lanes (each lane's two halves multiplied by
// the powers of x, modulo the polynomial, that carry them 512 bits on), the
// lanes then folded into one, the remaining 16-byte runs folded into it, and
// the 128 bits reduced to 32 (a fold to 64 bits, then Barrett's reduction).
// The constants are in the reflected bit order of the register; the last
// pair is the polynomial 0x104C11DB7 and its Barrett quotient. Takes at least
// 64 bytes, a multiple of 16.
[[gnu::target("pclmul,sse4.1")]] inline __m128i crcin(const uint8_t* q)
{
    return _mm_loadu_si128(reinterpret_cast<const __m128i*>(q));
}

// One lane folded over 128 bits (k: the two powers of x) and the next 16 bytes added.
[[gnu::target("pclmul,sse4.1")]] inline __m128i crcstep(__m128i x, __m128i k, __m128i next)
{
    return _mm_xor_si128(_mm_xor_si128(_mm_clmulepi64_si128(x, k, 0x00), _mm_clmulepi64_si128(x, k, 0x11)), next);
}

[[gnu::target("pclmul,sse4.1")]] uint32_t crcfold(uint32_t crc, const uint8_t* p, size_t n)
{
    alignas(16) static const uint64_t k1k2[2] = {0x0154442BD4ull, 0x01C6E41596ull};
    alignas(16) static const uint64_t k3k4[2] = {0x01751997D0ull, 0x00CCAA009Eull};
    alignas(16) static const uint64_t k5k0[2] = {0x0163CD6124ull, 0};
    alignas(16) static const uint64_t poly[2] = {0x01DB710641ull, 0x01F7011641ull};
    __m128i x1 = _mm_xor_si128(crcin(p), _mm_cvtsi32_si128(int(crc)));
    __m128i x2 = crcin(p + 16), x3 = crcin(p + 32), x4 = crcin(p + 48);
    p += 64;
    n -= 64;
    __m128i k = _mm_load_si128(reinterpret_cast<const __m128i*>(k1k2));
    for (; n >= 64; n -= 64, p += 64) {
        x1 = crcstep(x1, k, crcin(p));
        x2 = crcstep(x2, k, crcin(p + 16));
        x3 = crcstep(x3, k, crcin(p + 32));
        x4 = crcstep(x4, k, crcin(p + 48));
    }
    k = _mm_load_si128(reinterpret_cast<const __m128i*>(k3k4));
    x1 = crcstep(x1, k, x2);
    x1 = crcstep(x1, k, x3);
    x1 = crcstep(x1, k, x4);
    for (; n >= 16; n -= 16, p += 16) x1 = crcstep(x1, k, crcin(p));
    // 128 bits to 64.
    const __m128i low32 = _mm_setr_epi32(-1, 0, -1, 0);
    x2 = _mm_clmulepi64_si128(x1, k, 0x10);
    x1 = _mm_xor_si128(_mm_srli_si128(x1, 8), x2);
    k = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(k5k0));
    x2 = _mm_srli_si128(x1, 4);
    x1 = _mm_xor_si128(_mm_clmulepi64_si128(_mm_and_si128(x1, low32), k, 0x00), x2);
    // Barrett's reduction to 32 bits.
    k = _mm_load_si128(reinterpret_cast<const __m128i*>(poly));
    x2 = _mm_clmulepi64_si128(_mm_and_si128(x1, low32), k, 0x10);
    x2 = _mm_clmulepi64_si128(_mm_and_si128(x2, low32), k, 0x00);
    x1 = _mm_xor_si128(x1, x2);
    return uint32_t(_mm_extract_epi32(x1, 1));
}

const bool kCrcFold = [] {
    __builtin_cpu_init();
    return __builtin_cpu_supports("pclmul") && __builtin_cpu_supports("sse4.1");
}();

#endif

}  // namespace

uint32_t zu_dsp_getcrc(const void* buffer, int32_t size)
{
    if (size <= 0) return 0;
    const auto* p = static_cast<const uint8_t*>(buffer);
    const size_t n = static_cast<size_t>(size);
#if defined(__x86_64__)
    // Blocks of 64 bytes and more through the folding loop where the
    // processor multiplies without carries, the last bytes (under 16)
    // through the tables: the same register either way.
    if (kCrcFold && n >= 64) {
        const size_t folded = n & ~size_t(15);
        return crctables(crcfold(0, p, folded), p + folded, n - folded);
    }
#endif
    return crctables(0, p, n);
}

// --- line conversions ---

namespace {

inline uint32_t entry32(const void* table, uint16_t index) { return load<uint32_t>(static_cast<const uint8_t*>(table) + 4u * index); }

}  // namespace

void zu_dsp_flush8to16(const void* source, void* destination, const void* table16, int32_t count)
{
    const auto* s = static_cast<const uint8_t*>(source);
    auto* d = static_cast<uint8_t*>(destination);
    const auto* t = static_cast<const uint8_t*>(table16);
    for (int32_t i = 0; i < count; ++i) st16(d, i, ld16(t, s[i]));
}

void zu_dsp_flushdouble16(const void* source, void* destination, int32_t count)
{
    const auto* s = static_cast<const uint8_t*>(source);
    auto* d = static_cast<uint8_t*>(destination);
    for (int32_t i = 0; i < count; ++i) {
        uint16_t v = ld16(s, i);
        st16(d, 2 * size_t(i), v);
        st16(d, 2 * size_t(i) + 1, v);
    }
}

void zu_dsp_flush16to8(const void* source, void* destination, const void* table8, int32_t count)
{
    const auto* s = static_cast<const uint8_t*>(source);
    auto* d = static_cast<uint8_t*>(destination);
    const auto* t = static_cast<const uint8_t*>(table8);
    for (int32_t i = 0; i < count; ++i) d[i] = t[ld16(s, i)];
}

void zu_dsp_flushdouble16to8(const void* source, void* destination, const void* table8, int32_t count)
{
    const auto* s = static_cast<const uint8_t*>(source);
    auto* d = static_cast<uint8_t*>(destination);
    const auto* t = static_cast<const uint8_t*>(table8);
    for (int32_t i = 0; i < count; ++i) d[2 * size_t(i)] = d[2 * size_t(i) + 1] = t[ld16(s, i)];
}

void zu_dsp_flush16to15(const void* source, void* destination, const void* table32, int32_t count)
{
    const auto* s = static_cast<const uint8_t*>(source);
    auto* d = static_cast<uint8_t*>(destination);
    for (int32_t i = 0; i < count; ++i) st16(d, i, static_cast<uint16_t>(entry32(table32, ld16(s, i))));
}

void zu_dsp_flushdouble16to15(const void* source, void* destination, const void* table32, int32_t count)
{
    const auto* s = static_cast<const uint8_t*>(source);
    auto* d = static_cast<uint8_t*>(destination);
    for (int32_t i = 0; i < count; ++i) {
        auto v = static_cast<uint16_t>(entry32(table32, ld16(s, i)));
        st16(d, 2 * size_t(i), v);
        st16(d, 2 * size_t(i) + 1, v);
    }
}

void zu_dsp_flush16to24(const void* source, void* destination, const void* table32, int32_t count)
{
    const auto* s = static_cast<const uint8_t*>(source);
    auto* d = static_cast<uint8_t*>(destination);
    for (int32_t i = 0; i < count; ++i, d += 3) {
        uint32_t e = entry32(table32, ld16(s, i));
        d[0] = static_cast<uint8_t>(e >> 16);
        d[1] = static_cast<uint8_t>(e >> 8);
        d[2] = static_cast<uint8_t>(e);
    }
}

void zu_dsp_flushdouble16to24(const void* source, void* destination, const void* table32, int32_t count)
{
    const auto* s = static_cast<const uint8_t*>(source);
    auto* d = static_cast<uint8_t*>(destination);
    for (int32_t i = 0; i < count; ++i, d += 6) {
        uint32_t e = entry32(table32, ld16(s, i));
        d[0] = d[3] = static_cast<uint8_t>(e);
        d[1] = d[4] = static_cast<uint8_t>(e >> 8);
        d[2] = d[5] = static_cast<uint8_t>(e >> 16);
    }
}

void zu_dsp_flush16to32(const void* source, void* destination, const void* table32, int32_t count)
{
    const auto* s = static_cast<const uint8_t*>(source);
    auto* d = static_cast<uint8_t*>(destination);
    for (int32_t i = 0; i < count; ++i) store(d + 4 * size_t(i), entry32(table32, ld16(s, i)));
}

void zu_dsp_flushdouble16to32(const void* source, void* destination, const void* table32, int32_t count)
{
    const auto* s = static_cast<const uint8_t*>(source);
    auto* d = static_cast<uint8_t*>(destination);
    for (int32_t i = 0; i < count; ++i) {
        uint32_t e = entry32(table32, ld16(s, i));
        store(d + 8 * size_t(i), e);
        store(d + 8 * size_t(i) + 4, e);
    }
}

void zu_dsp_flushblur16(const void* source, void* destination, int32_t count)
{
    const auto* s = static_cast<const uint8_t*>(source);
    auto* d = static_cast<uint8_t*>(destination);
    for (int32_t i = 0; i < count; ++i) st16(d, i, blur(ld16(s, i), ld16(d, i)));
}

// --- boxes ---

void zu_dsp_boxdouble16(const void* source, void* destination, int32_t width, int32_t height)
{
    if (width <= 0 || height <= 0) return;
    const auto* s = static_cast<const uint8_t*>(source);
    auto* d = static_cast<uint8_t*>(destination);
    const size_t w = static_cast<size_t>(width), h = static_cast<size_t>(height);
    const size_t dw = 2 * w;  // destination stride in pixels
    // Even rows: the source pixels with the average of each pair between.
    for (size_t y = 0; y < h; ++y) {
        const uint8_t* sr = s + 2 * w * y;
        uint8_t* dr = d + 2 * dw * (2 * y);
        for (size_t x = 0; x + 1 < w; ++x) {
            uint16_t p = ld16(sr, x);
            st16(dr, 2 * x, p);
            st16(dr, 2 * x + 1, blur(ld16(sr, x + 1), p));
        }
        uint16_t last = ld16(sr, w - 1);
        st16(dr, dw - 2, last);
        st16(dr, dw - 1, last);
    }
    // Odd rows but the last: the average of the row above and the row below,
    // the latter taken one pixel to the right except in the final column.
    for (size_t y = 1; y + 2 < 2 * h; y += 2) {
        const uint8_t* above = d + 2 * dw * (y - 1);
        const uint8_t* below = d + 2 * dw * (y + 1);
        uint8_t* dr = d + 2 * dw * y;
        for (size_t x = 0; x + 1 < dw; ++x) st16(dr, x, blur(ld16(above, x), ld16(below, x + 1)));
        st16(dr, dw - 1, blur(ld16(above, dw - 1), ld16(below, dw - 1)));
    }
    // The last row repeats the one above it.
    zu_dsp_move(d + 2 * dw * (2 * h - 2), d + 2 * dw * (2 * h - 1), static_cast<int32_t>(2 * dw));
}

void zu_dsp_boxdoubleinvert16(const void* source, void* destination, int32_t width, int32_t height)
{
    if (width <= 0 || height <= 0) return;
    const auto* s = static_cast<const uint8_t*>(source);
    auto* d = static_cast<uint8_t*>(destination);
    const size_t w = static_cast<size_t>(width), h = static_cast<size_t>(height);
    const size_t dw = 2 * w;
    for (size_t y = 0; y < h; ++y) {
        const uint8_t* sr = s + 2 * w * y;
        uint8_t* dr = d + 2 * dw * (2 * y);
        for (size_t x = 0; x < w; ++x) {
            uint16_t p = swap16(ld16(sr, x));
            st16(dr, 2 * x, p);
            st16(dr, 2 * x + 1, p);
        }
        if (2 * y + 1 < 2 * h - 1) {
            uint8_t* next = dr + 2 * dw;
            for (size_t x = 0; x < dw; ++x) st16(next, x, ld16(dr, x));
        }
    }
    zu_dsp_move(d + 2 * dw * (2 * h - 2), d + 2 * dw * (2 * h - 1), static_cast<int32_t>(2 * dw));
}

namespace {

template <bool Invert>
void boxzoom(const void* source, int32_t sw, int32_t sh, void* destination, int32_t dw, int32_t dh)
{
    if (sw <= 0 || sh <= 0 || dw <= 0 || dh <= 0) return;
    const auto* s = static_cast<const uint8_t*>(source);
    auto* d = static_cast<uint8_t*>(destination);
    // 16.16 steps; held in 64 bits so that very wide boxes cannot overflow.
    const int64_t xstep = (int64_t(sw) << 16) / dw;
    const int64_t ystep = (int64_t(sh) << 16) / dh;
    // A destination lying apart from the source: a row that takes the same
    // source row as the row before it is a copy of that row.
    const auto at = [](const uint8_t* p) { return reinterpret_cast<uintptr_t>(p); };
    const size_t sbytes = 2 * size_t(sw) * size_t(sh), dbytes = 2 * size_t(dw) * size_t(dh);
    const bool apart = at(s) + sbytes <= at(d) || at(d) + dbytes <= at(s);
    size_t out = 0;
    int64_t yacc = 0, previous = -1;
    for (int32_t y = 0; y < dh; ++y, yacc += ystep) {
        if (apart && (yacc >> 16) == previous) {
            std::memcpy(d + 2 * out, d + 2 * (out - size_t(dw)), 2 * size_t(dw));
            out += size_t(dw);
            continue;
        }
        previous = yacc >> 16;
        const uint8_t* row = s + 2 * size_t(yacc >> 16) * size_t(sw);
        int64_t xacc = 0;
        for (int32_t x = 0; x < dw; ++x, xacc += xstep) {
            uint16_t p = ld16(row, size_t(xacc >> 16));
            st16(d, out++, Invert ? swap16(p) : p);
        }
    }
}

}  // namespace

void zu_dsp_boxzoom16(const void* source, int32_t sw, int32_t sh, void* destination, int32_t dw, int32_t dh)
{
    boxzoom<false>(source, sw, sh, destination, dw, dh);
}

void zu_dsp_boxzoominvert16(const void* source, int32_t sw, int32_t sh, void* destination, int32_t dw, int32_t dh)
{
    boxzoom<true>(source, sw, sh, destination, dw, dh);
}

void zu_dsp_invert16(const void* source, void* destination, int32_t size)
{
    if (size <= 1) return;
    const auto* s = static_cast<const uint8_t*>(source);
    auto* d = static_cast<uint8_t*>(destination);
    const size_t units = static_cast<size_t>(size) >> 1;
    for (size_t i = 0; i < units; ++i) st16(d, i, swap16(ld16(s, i)));
}

// --- bilinear resize along one axis ---

namespace {

struct Rgb {
    int32_t r, g, b;
};

// Channels widened to 8 bits with their low bits zero.
inline Rgb unpack(const uint8_t* p)
{
    return {p[1] & 0xF8, ((p[1] & 7) << 5) | ((p[0] & 0xE0) >> 3), (p[0] & 0x1F) << 3};
}

inline void pack(uint8_t* p, Rgb c)
{
    p[0] = static_cast<uint8_t>(((c.g & 0x1C) << 3) | ((c.b & 0xFF) >> 3));
    p[1] = static_cast<uint8_t>((c.r & 0xF8) | ((c.g & 0xFF) >> 5));
}

inline int32_t dsp_lerp(int32_t a, int32_t b, float f)
{
    return zu_ftoi(static_cast<float>(a) + f * static_cast<float>(b - a));
}

// Resizes `lines` lines of S pixels into lines of D pixels. Pixel k of line l
// is at byte (l * linestep + k * pixelstep) * 2 in the source, and the
// destination is written pixel after pixel in the order given by dstindex.
template <typename DstIndex>
void bilinear(const uint8_t* s, int32_t S, int32_t D, int32_t lines, size_t linestep, size_t pixelstep, float threshold,
              uint8_t* d, DstIndex dstindex)
{
    const float r = static_cast<float>(S) / static_cast<float>(D);
    for (int32_t l = 0; l < lines; ++l) {
        const uint8_t* line = s + 2 * linestep * size_t(l);
        for (int32_t k = 0; k < D; ++k) {
            uint8_t* out = d + 2 * dstindex(l, k);
            if (D < S) {
                int32_t start = zu_ftoi(static_cast<float>(k) * r);
                int32_t n = zu_ftoi(static_cast<float>(k + 1) * r) - start;
                if (start > S - 1) start = S - 1;
                if (n < 1) n = 1;
                if (n > S - start) n = S - start;
                Rgb sum{0, 0, 0};
                for (int32_t i = 0; i < n; ++i) {
                    Rgb c = unpack(line + 2 * pixelstep * size_t(start + i));
                    sum.r += c.r, sum.g += c.g, sum.b += c.b;
                }
                if (n > 1) sum = {sum.r / n, sum.g / n, sum.b / n};
                pack(out, sum);
            } else {
                float p = static_cast<float>(k) * r;
                int32_t i = zu_ftoi(p);
                if (i > S - 1) i = S - 1;
                float f = p - static_cast<float>(i);
                Rgb a = unpack(line + 2 * pixelstep * size_t(i));
                if (f >= threshold && i + 1 < S) {
                    Rgb b = unpack(line + 2 * pixelstep * size_t(i + 1));
                    a = {dsp_lerp(a.r, b.r, f), dsp_lerp(a.g, b.g, f), dsp_lerp(a.b, b.b, f)};
                }
                pack(out, a);
            }
        }
    }
}

}  // namespace

void zu_dsp_bilinearzoomx16(const void* source, int32_t sourcewidth, int32_t height, void* destination,
                            int32_t destinationwidth)
{
    if (sourcewidth <= 0 || height <= 0 || destinationwidth <= 0) return;
    if (sourcewidth == destinationwidth) {
        zu_dsp_move(source, destination, zu_wrapmul(zu_wrapmul(sourcewidth, height), 2));
        return;
    }
    const size_t dw = static_cast<size_t>(destinationwidth);
    bilinear(static_cast<const uint8_t*>(source), sourcewidth, destinationwidth, height, size_t(sourcewidth), 1,
             std::bit_cast<float>(0x3B820821u), static_cast<uint8_t*>(destination),
             [dw](int32_t line, int32_t k) { return size_t(line) * dw + size_t(k); });
}

void zu_dsp_bilinearzoomy16(const void* source, int32_t width, int32_t sourceheight, void* destination,
                            int32_t destinationheight)
{
    if (width <= 0 || sourceheight <= 0 || destinationheight <= 0) return;
    if (sourceheight == destinationheight) {
        zu_dsp_move(source, destination, zu_wrapmul(zu_wrapmul(width, sourceheight), 2));
        return;
    }
    // Each column is a line of the resize; rows stay contiguous in the destination.
    const size_t w = static_cast<size_t>(width);
    bilinear(static_cast<const uint8_t*>(source), sourceheight, destinationheight, width, 1, w, 1.0f / 256.0f,
             static_cast<uint8_t*>(destination), [w](int32_t column, int32_t k) { return size_t(k) * w + size_t(column); });
}
