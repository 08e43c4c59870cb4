// The zutc texture block codec: fixed-size colour blocks, no header.
//
//   kind  block  bytes  layout
//   0     4x4    8      colour 0, colour 1 (RGB565 low byte first), 4 index
//                       bytes (row y in byte 4 + y, pixel x in bits 2x, 2x+1)
//   1     4x4    16     8 bytes of 4-bit alphas (row y in bytes 2y, 2y + 1,
//                       the even pixel in the low nibble), then as kind 0
//   2     4x4    16     alpha 0, alpha 1, 16 x 3-bit alpha indices as a 48-bit
//                       little-endian string, then as kind 0
//   3     8x8    24     colours 0-3 (RGB565 high byte first), 16 index bytes
//                       (row y in bytes 8 + 2y, 9 + 2y, the first pixel in
//                       bits 7-6)
//   4     8x8    28     four entries of alpha and RGB565 (high byte first),
//                       then the index bytes of kind 3
// Blocks run from the top-left pixel, rows of blocks top to bottom; block
// pixels past the right or bottom edge are coded but dropped on decoding.
// Kinds -1 and -2 choose 2 or 0, and 4 or 3, by whether the picture's alpha is
// uniform.
//
// Decoding widens a colour word without replicating its high bits. Kind 0
// takes the four-colour rule when colour 0 > colour 1 and otherwise the mean
// and an opaque black; kinds 1 and 2 always take the four-colour rule; kind 1
// alpha is the nibble x 16 (so 240 at most).
//
// Encoding works block by block through a small scratch picture of the
// block's size, as if it were a bitmap: the block is copied into it, its
// colours are limited to 2 (kinds 0-2) or 4 (kinds 3-4) with the codebook
// generator on single pixels, the block palette is built from them and the
// block is copied again taking for each pixel the nearest palette entry
// (least squared distance over alpha, red, green and blue, the lowest entry on
// ties). Scratch pixels past the picture's edge are not covered by the copies
// and keep what the scratch held (black at first, afterwards the previous
// block's coded colours), so they take part in the colour choice as they
// would in a scratch bitmap. Kinds 0-2 order their two colour words so that
// colour 0 is the greater (a decoder always takes the four-colour rule); two
// equal words are made different by moving the second colour's green by 4.
//
// Decisions of this file:
// - The decoder takes the stream length and refuses a stream shorter than the
//   picture's blocks (the picture is then zero-filled, with a console line).
// - Decoded pixels are stored straight into the raw picture: the channel
//   write mask, a painting aid, does not apply to decoding.
#include <cstddef>
#include <utility>

#include "zu_bitmap.h"
#include "zu_bitmap_codec.h"
#include "zu_bitmap_pixel.h"

namespace {

constexpr const char* kBitmapZutcDecoder = "zu_bitmap_convertfromzutc";
constexpr int32_t kBlockBytes[5] = {8, 16, 16, 24, 28};

int32_t blockside(int32_t kind) { return kind <= 2 ? 4 : 8; }

int32_t resolve(zu_tbitmap* b, int32_t kind)
{
    if (kind == -1) return zu_bitmap_isalphapresent(b) ? 2 : 0;
    if (kind == -2) return zu_bitmap_isalphapresent(b) ? 4 : 3;
    return kind;
}

int64_t streamsize(const zu_tbitmap* b, int32_t kind)
{
    if (!b || kind < 0 || kind > 4) return 0;
    const int32_t s = blockside(kind);
    return ((int64_t(b->sizex) + s - 1) / s) * ((int64_t(b->sizey) + s - 1) / s) * kBlockBytes[kind];
}

int32_t dist(const zu_tdrawcolor& p, const zu_tdrawcolor& q)
{
    const int32_t da = p.a - q.a, dr = p.r - q.r, dg = p.g - q.g, db = p.b - q.b;
    return da * da + dr * dr + dg * dg + db * db;
}

// The scratch picture of one encoding call, B x B pixels: either direct
// colours (24 bits, alpha read as 255, or 32 bits) or palette indices.
struct Scratch {
    int32_t side = 4;
    int32_t n = 16;
    zu_tdrawcolor px[64];
    uint8_t index[64];
    zu_tdrawcolor palette[8];  // one period of the repeated palette
    int32_t period = 1;
    bool paletted = false;

    // The source block: its pixels (as the blits read them) and which scratch
    // pixels it covers.
    zu_tdrawcolor src[64];
    bool inside[64];

    Scratch(int32_t s, int32_t depth) : side(s), n(s * s)
    {
        for (int32_t i = 0; i < n; i++) px[i] = {depth == 32 ? 0 : 255, 0, 0, 0};
        for (int32_t i = 0; i < n; i++) index[i] = 0;
    }

    void to(int32_t depth)
    {
        if (paletted) {
            for (int32_t i = 0; i < n; i++) px[i] = palette[index[i] % period];
            paletted = false;
        }
        if (depth == 24)
            for (int32_t i = 0; i < n; i++) px[i].a = 255;
    }

    // Draws the source block over the scratch (copy mode); 24 bits keep no alpha.
    void copy(int32_t depth)
    {
        for (int32_t i = 0; i < n; i++)
            if (inside[i]) {
                px[i] = src[i];
                if (depth == 24) px[i].a = 255;
            }
    }

    // Limits the scratch to count colours; the codewords go to words.
    void limit(int32_t count, zu_tdrawcolor* words)
    {
        struct cell {
            uint8_t p[4];
            int32_t slot;
        };
        cell blocks[64];
        cell book[4];
        for (int32_t i = 0; i < n; i++) {
            blocks[i].p[0] = static_cast<uint8_t>(px[i].a);
            blocks[i].p[1] = static_cast<uint8_t>(px[i].r);
            blocks[i].p[2] = static_cast<uint8_t>(px[i].g);
            blocks[i].p[3] = static_cast<uint8_t>(px[i].b);
        }
        int64_t sums[4 * 4];  // count x 4 channels
        int32_t counts[4];
        const zu_tvqblocks view{reinterpret_cast<uint8_t*>(blocks), static_cast<int32_t>(sizeof(cell)),
                                static_cast<int32_t>(offsetof(cell, slot)), n};
        zu_bitmap_vqgenerate<1>(view, reinterpret_cast<uint8_t*>(book), static_cast<int32_t>(sizeof(cell)), count,
                                sums, counts);
        for (int32_t k = 0; k < count; k++) words[k] = {book[k].p[0], book[k].p[1], book[k].p[2], book[k].p[3]};
        for (int32_t i = 0; i < n; i++) index[i] = static_cast<uint8_t>(blocks[i].slot);
        paletted = true;
    }

    // Sets the palette and draws the source block into the paletted scratch:
    // each covered pixel takes its nearest entry.
    void nearest(const zu_tdrawcolor* entries, int32_t count)
    {
        for (int32_t k = 0; k < count; k++) palette[k] = entries[k];
        period = count;
        for (int32_t i = 0; i < n; i++) {
            if (!inside[i]) continue;
            int32_t best = 0, bestdist = dist(src[i], entries[0]);
            for (int32_t k = 1; k < count && bestdist > 0; k++) {
                const int32_t d = dist(src[i], entries[k]);
                if (d < bestdist) {
                    bestdist = d;
                    best = k;
                }
            }
            index[i] = static_cast<uint8_t>(best);
        }
    }
};

// The colour part of kinds 0 to 2 (8 bytes at o), the scratch at 24 bits.
void colourpart(Scratch& s, uint8_t* o)
{
    s.to(24);
    s.copy(24);
    zu_tdrawcolor w[2];
    s.limit(2, w);
    zu_tdrawcolor e0 = w[0], e1 = w[1];
    int32_t q0 = zu_bitmap_codecword(e0.r, e0.g, e0.b), q1 = zu_bitmap_codecword(e1.r, e1.g, e1.b);
    if (q0 == q1) {
        e1.g = e1.g + 4 > 255 ? e1.g - 4 : e1.g + 4;
        q1 = zu_bitmap_codecword(e1.r, e1.g, e1.b);
    }
    if (!(q0 > q1)) {
        std::swap(e0, e1);
        std::swap(q0, q1);
    }
    const zu_tdrawcolor pal[4] = {
        {255, e0.r, e0.g, e0.b},
        {255, e1.r, e1.g, e1.b},
        {255, (2 * e0.r + e1.r + 1) / 3, (2 * e0.g + e1.g + 1) / 3, (2 * e0.b + e1.b + 1) / 3},
        {255, (e0.r + 2 * e1.r + 1) / 3, (e0.g + 2 * e1.g + 1) / 3, (e0.b + 2 * e1.b + 1) / 3},
    };
    s.nearest(pal, 4);
    o[0] = static_cast<uint8_t>(q0);
    o[1] = static_cast<uint8_t>(q0 >> 8);
    o[2] = static_cast<uint8_t>(q1);
    o[3] = static_cast<uint8_t>(q1 >> 8);
    for (int32_t y = 0; y < 4; y++) {
        const uint8_t* r = s.index + y * 4;
        o[4 + y] = static_cast<uint8_t>((r[0] & 3) | ((r[1] & 3) << 2) | ((r[2] & 3) << 4) | ((r[3] & 3) << 6));
    }
}

// The interpolated alpha part of kind 2 (8 bytes at o).
void alphapart(Scratch& s, uint8_t* o)
{
    s.to(32);
    s.copy(32);
    for (int32_t i = 0; i < s.n; i++) s.px[i] = {s.px[i].a, 0, 0, 0};
    zu_tdrawcolor w[2];
    s.limit(2, w);
    const int32_t a0 = w[0].a > w[1].a ? w[0].a : w[1].a;
    const int32_t a1 = w[0].a > w[1].a ? w[1].a : w[0].a;
    zu_tdrawcolor levels[8] = {{a0, 0, 0, 0}, {a1, 0, 0, 0}};
    for (int32_t k = 1; k <= 6; k++) levels[k + 1] = {((7 - k) * a0 + k * a1 + 3) / 7, 0, 0, 0};
    s.nearest(levels, 8);
    o[0] = static_cast<uint8_t>(a0);
    o[1] = static_cast<uint8_t>(a1);
    uint64_t bits = 0;
    for (int32_t i = 0; i < 16; i++) bits |= uint64_t(s.index[i] & 7) << (3 * i);
    for (int32_t i = 0; i < 6; i++) o[2 + i] = static_cast<uint8_t>(bits >> (8 * i));
    s.to(24);
}

// Kinds 3 and 4 (24 or 28 bytes at o).
void fourcolours(Scratch& s, bool alpha, uint8_t* o)
{
    const int32_t depth = alpha ? 32 : 24;
    s.to(depth);
    s.copy(depth);
    zu_tdrawcolor w[4];
    s.limit(4, w);
    if (!alpha)
        for (zu_tdrawcolor& c : w) c.a = 255;
    s.nearest(w, 4);
    for (int32_t k = 0; k < 4; k++) {
        const int32_t q = zu_bitmap_codecword(w[k].r, w[k].g, w[k].b);
        if (alpha) *o++ = static_cast<uint8_t>(w[k].a);
        *o++ = static_cast<uint8_t>(q >> 8);
        *o++ = static_cast<uint8_t>(q);
    }
    for (int32_t i = 0; i < 64; i += 4)
        *o++ = static_cast<uint8_t>(((s.index[i] & 3) << 6) | ((s.index[i + 1] & 3) << 4) |
                                    ((s.index[i + 2] & 3) << 2) | (s.index[i + 3] & 3));
}

// Reads the source block at (bx, by) into the scratch's source pixels.
template <int SD>
void readblock(const zu_tbitmap* b, int32_t bx, int32_t by, Scratch& s)
{
    constexpr int32_t bpp = zu_bitmap_bytesperpixel(SD);
    for (int32_t y = 0; y < s.side; y++)
        for (int32_t x = 0; x < s.side; x++) {
            const int32_t i = y * s.side + x;
            s.inside[i] = bx + x < b->sizex && by + y < b->sizey;
            if (s.inside[i])
                s.src[i] = zu_bitmap_decode<SD, true>(b->picture + (int64_t(by + y) * b->sizex + bx + x) * bpp, b->palette);
        }
}

// --- decoding ---

struct rgb {
    uint8_t r, g, b;
};

rgb widen(int32_t w)
{
    uint8_t c[3];
    zu_bitmap_codecunword(w, c);
    return {c[0], c[1], c[2]};
}

// The four colours of a kinds 0-2 colour part (two words low byte first).
void colours(const uint8_t* p, bool fourrule, rgb out[4])
{
    const int32_t w0 = p[0] | (p[1] << 8), w1 = p[2] | (p[3] << 8);
    const rgb e0 = widen(w0), e1 = widen(w1);
    out[0] = e0;
    out[1] = e1;
    if (fourrule || w0 > w1) {
        out[2] = {uint8_t((2 * e0.r + e1.r + 1) / 3), uint8_t((2 * e0.g + e1.g + 1) / 3), uint8_t((2 * e0.b + e1.b + 1) / 3)};
        out[3] = {uint8_t((e0.r + 2 * e1.r + 1) / 3), uint8_t((e0.g + 2 * e1.g + 1) / 3), uint8_t((e0.b + 2 * e1.b + 1) / 3)};
    } else {
        out[2] = {uint8_t((e0.r + e1.r) / 2), uint8_t((e0.g + e1.g) / 2), uint8_t((e0.b + e1.b) / 2)};
        out[3] = {0, 0, 0};
    }
}

// The sixteen alphas of a kind 2 alpha part.
void interpolatedalpha(const uint8_t* p, uint8_t out[16])
{
    const int32_t a0 = p[0], a1 = p[1];
    int32_t level[8] = {a0, a1, 0, 0, 0, 0, 0, 255};
    if (a0 > a1) {
        for (int32_t k = 1; k <= 6; k++) level[k + 1] = ((7 - k) * a0 + k * a1 + 3) / 7;
    } else {
        for (int32_t k = 1; k <= 4; k++) level[k + 1] = ((5 - k) * a0 + k * a1 + 2) / 5;
    }
    uint64_t bits = 0;
    for (int32_t i = 0; i < 6; i++) bits |= uint64_t(p[2 + i]) << (8 * i);
    for (int32_t i = 0; i < 16; i++) out[i] = static_cast<uint8_t>(level[(bits >> (3 * i)) & 7]);
}

template <int KIND>
void decodeblocks(zu_tbitmap* b, const uint8_t* s)
{
    constexpr int32_t side = KIND <= 2 ? 4 : 8;
    constexpr bool alpha = KIND == 1 || KIND == 2 || KIND == 4;
    constexpr int32_t bpp = alpha ? 4 : 3;
    const int32_t w = b->sizex, h = b->sizey;
    for (int32_t by = 0; by < h; by += side)
        for (int32_t bx = 0; bx < w; bx += side, s += kBlockBytes[KIND]) {
            uint8_t a[64];  // per pixel
            uint8_t pal[4][4];  // alpha, red, green, blue
            uint8_t idx[64];
            if constexpr (KIND <= 2) {
                const uint8_t* c = KIND == 0 ? s : s + 8;
                if constexpr (KIND == 0) {
                    for (int32_t i = 0; i < 16; i++) a[i] = 255;
                } else if constexpr (KIND == 1) {
                    for (int32_t i = 0; i < 16; i++) a[i] = static_cast<uint8_t>(((s[i / 2] >> (4 * (i & 1))) & 15) << 4);
                } else {
                    interpolatedalpha(s, a);
                }
                rgb col[4];
                colours(c, KIND != 0, col);
                for (int32_t k = 0; k < 4; k++) {
                    pal[k][1] = col[k].r;
                    pal[k][2] = col[k].g;
                    pal[k][3] = col[k].b;
                }
                for (int32_t y = 0; y < 4; y++)
                    for (int32_t x = 0; x < 4; x++) idx[y * 4 + x] = static_cast<uint8_t>((c[4 + y] >> (2 * x)) & 3);
            } else {
                const uint8_t* p = s;
                for (int32_t k = 0; k < 4; k++) {
                    pal[k][0] = KIND == 4 ? *p++ : 255;
                    const int32_t word = (p[0] << 8) | p[1];
                    p += 2;
                    zu_bitmap_codecunword(word, pal[k] + 1);
                }
                for (int32_t i = 0; i < 64; i++) idx[i] = static_cast<uint8_t>((p[i / 4] >> (6 - 2 * (i & 3))) & 3);
            }
            for (int32_t y = 0; y < side && by + y < h; y++) {
                uint8_t* d = b->picture + (int64_t(by + y) * w + bx) * bpp;
                for (int32_t x = 0; x < side && bx + x < w; x++, d += bpp) {
                    const int32_t i = y * side + x;
                    const uint8_t* c = pal[idx[i]];
                    if constexpr (alpha) {
                        d[0] = KIND == 4 ? c[0] : a[i];
                        d[1] = c[1];
                        d[2] = c[2];
                        d[3] = c[3];
                    } else {
                        d[0] = c[1];
                        d[1] = c[2];
                        d[2] = c[3];
                    }
                }
            }
        }
}

}  // namespace

int64_t zu_bitmap_getzutcsize(zu_tbitmap* b, int32_t kind) { return streamsize(b, resolve(b, kind)); }

int32_t zu_bitmap_converttozutc(zu_tbitmap* b, uint8_t* buffer, int32_t kind)
{
    kind = resolve(b, kind);
    if (kind < 0 || kind > 4 || !b || !buffer) return kind;
    zu_bitmap_crunch(b, 0);
    if (!zu_bitmap_bytesperpixel(b->bitpixel) || !b->picture || !b->palette) return kind;
    const int32_t side = blockside(kind);
    Scratch s(side, kind == 4 ? 32 : 24);
    uint8_t* o = buffer;
    for (int32_t by = 0; by < b->sizey; by += side)
        for (int32_t bx = 0; bx < b->sizex; bx += side) {
            zu_bitmap_depthdispatch(b->bitpixel, [&]<int SD>() { readblock<SD>(b, bx, by, s); });
            switch (kind) {
            case 0: colourpart(s, o); break;
            case 1:
                for (int32_t y = 0; y < 4; y++)
                    for (int32_t x = 0; x < 4; x += 2) {
                        int32_t a0 = 0, a1 = 0;
                        zu_bitmap_getpixel(b, bx + x, by + y, &a0, nullptr, nullptr, nullptr);
                        zu_bitmap_getpixel(b, bx + x + 1, by + y, &a1, nullptr, nullptr, nullptr);
                        o[2 * y + x / 2] = static_cast<uint8_t>((a0 >> 4) | ((a1 >> 4) << 4));
                    }
                colourpart(s, o + 8);
                break;
            case 2:
                alphapart(s, o);
                colourpart(s, o + 8);
                break;
            default: fourcolours(s, kind == 4, o); break;
            }
            o += kBlockBytes[kind];
        }
    return kind;
}

int32_t zu_bitmap_convertfromzutc(zu_tbitmap* b, const uint8_t* buffer, int32_t kind, int64_t length)
{
    if (!b || kind < 0 || kind > 4) return -1;
    zu_bitmap_crunch(b, 0);
    const bool alpha = kind == 1 || kind == 2 || kind == 4;
    if (alpha) zu_bitmap_convert32(b);
    else zu_bitmap_convert24(b);
    if (b->bitpixel != (alpha ? 32 : 24) || b->crunch != 0 || !b->picture) return -1;
    if (!zu_bitmap_codecstreamok(b, buffer, length, streamsize(b, kind), kBitmapZutcDecoder)) return -1;
    switch (kind) {
    case 0: decodeblocks<0>(b, buffer); break;
    case 1: decodeblocks<1>(b, buffer); break;
    case 2: decodeblocks<2>(b, buffer); break;
    case 3: decodeblocks<3>(b, buffer); break;
    default: decodeblocks<4>(b, buffer); break;
    }
    return 0;
}
