// What the picture codecs of the bitmap module share: the codebook generator
// of the vector quantiser, written once over blocks held anywhere (the cells
// of a block table, a codec's own small arrays), and the stream checks of the
// decoders.
#pragma once
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "zu_bitmap.h"

// Error between two blocks of n x n pixels (alpha, red, green, blue bytes,
// pixel x, y at 4 (x + y n)): per row and channel the differences b - a are
// summed, and the result is the sum of the absolute row sums. Differences
// inside a row may cancel; for n = 1 it is the sum of the absolute channel
// differences.
template <int N>
inline int32_t zu_bitmap_vqerror(const uint8_t* a, const uint8_t* b)
{
    int32_t e = 0;
    for (int32_t y = 0; y < N; y++)
        for (int32_t c = 0; c < 4; c++) {
            int32_t s = 0;
            for (int32_t x = 0; x < N; x++) s += b[(x + y * N) * 4 + c] - a[(x + y * N) * 4 + c];
            e += s < 0 ? -s : s;
        }
    return e;
}

// Blocks for the generator: count cells of stride bytes, the pixels at the
// start of each cell and a 32-bit slot at indexoffset that receives the
// block's codeword index (and holds its distance while seeding).
struct zu_tvqblocks {
    uint8_t* cells;
    int32_t stride;
    int32_t indexoffset;
    int32_t count;
    uint8_t* pixels(int32_t i) const { return cells + static_cast<int64_t>(i) * stride; }
    int32_t getslot(int32_t i) const
    {
        int32_t v;
        std::memcpy(&v, pixels(i) + indexoffset, 4);
        return v;
    }
    void setslot(int32_t i, int32_t v) const { std::memcpy(pixels(i) + indexoffset, &v, 4); }
};

// Codebook generation with count codewords (each n x n pixels of 4 bytes at
// words + k x wordstride; they are cleared first). Codeword 0 is a copy of
// block 0; each further one a copy of the block farthest from every codeword
// so far (the first on ties) while some block is still at a distance above 0;
// the rest stay zero. Then every block takes its nearest codeword (the lowest
// index on ties), each codeword that has blocks becomes their truncated mean
// pixel by pixel, and every block takes its nearest codeword again. sums must
// hold count x n x n x 4 64-bit totals and counts count integers (null: the
// averaging pass is skipped, which only the callers that cannot allocate do).
template <int N>
void zu_bitmap_vqgenerate(const zu_tvqblocks& blocks, uint8_t* words, int32_t wordstride, int32_t count,
                          int64_t* sums, int32_t* counts)
{
    constexpr int32_t kBytes = N * N * 4;
    if (count < 1) return;
    for (int32_t k = 0; k < count; k++) std::memset(words + static_cast<int64_t>(k) * wordstride, 0, kBytes);
    if (blocks.count < 1) return;
    auto word = [&](int32_t k) { return words + static_cast<int64_t>(k) * wordstride; };

    std::memcpy(word(0), blocks.pixels(0), kBytes);
    for (int32_t i = 0; i < blocks.count; i++) blocks.setslot(i, zu_bitmap_vqerror<N>(blocks.pixels(i), word(0)));
    for (int32_t k = 1; k < count; k++) {
        int32_t far = -1;
        int32_t fardistance = 0;
        const uint8_t* last = word(k - 1);
        for (int32_t i = 0; i < blocks.count; i++) {
            int32_t d = blocks.getslot(i);
            const int32_t e = zu_bitmap_vqerror<N>(blocks.pixels(i), last);
            if (e < d) {
                d = e;
                blocks.setslot(i, d);
            }
            if (d > fardistance) {
                fardistance = d;
                far = i;
            }
        }
        if (far < 0) break;
        std::memcpy(word(k), blocks.pixels(far), kBytes);
    }

    auto assign = [&]() {
        for (int32_t i = 0; i < blocks.count; i++) {
            const uint8_t* p = blocks.pixels(i);
            int32_t best = 0;
            int32_t bestdistance = zu_bitmap_vqerror<N>(p, word(0));
            for (int32_t k = 1; k < count && bestdistance > 0; k++) {
                const int32_t e = zu_bitmap_vqerror<N>(p, word(k));
                if (e < bestdistance) {
                    bestdistance = e;
                    best = k;
                }
            }
            blocks.setslot(i, best);
        }
    };
    assign();
    if (!sums || !counts) return;
    std::memset(sums, 0, sizeof(int64_t) * static_cast<size_t>(count) * kBytes);
    std::memset(counts, 0, sizeof(int32_t) * static_cast<size_t>(count));
    for (int32_t i = 0; i < blocks.count; i++) {
        const int32_t k = blocks.getslot(i);
        const uint8_t* p = blocks.pixels(i);
        int64_t* s = sums + static_cast<int64_t>(k) * kBytes;
        for (int32_t j = 0; j < kBytes; j++) s[j] += p[j];
        counts[k]++;
    }
    for (int32_t k = 0; k < count; k++) {
        if (!counts[k]) continue;
        uint8_t* w = word(k);
        const int64_t* s = sums + static_cast<int64_t>(k) * kBytes;
        for (int32_t j = 0; j < kBytes; j++) w[j] = static_cast<uint8_t>(s[j] / counts[k]);
    }
    assign();
}

// Runs the generator for a block size of 1, 2 or 4 (nothing for another).
void zu_bitmap_vqgenerateany(int32_t n, const zu_tvqblocks& blocks, uint8_t* words, int32_t wordstride,
                             int32_t count, int64_t* sums, int32_t* counts);

// A decoder's check of its stream: true when length holds need bytes (and the
// buffer is there); ZU_BITMAP_ENCODEDLENGTH stands for need. Otherwise the
// picture of b is zero-filled and the console names the decoder; false.
bool zu_bitmap_codecstreamok(zu_tbitmap* b, const uint8_t* buffer, int64_t length, int64_t need, const char* decoder);

// The 16-bit colour words of the codecs: RGB565 from 8-bit channels (the low
// bits dropped) and back (the low bits left zero).
inline int32_t zu_bitmap_codecword(int32_t r, int32_t g, int32_t b)
{
    return ((r & 0xF8) << 8) | ((g & 0xFC) << 3) | (b >> 3);
}
inline void zu_bitmap_codecunword(int32_t w, uint8_t* rgb)
{
    rgb[0] = static_cast<uint8_t>((w >> 8) & 0xF8);
    rgb[1] = static_cast<uint8_t>((w >> 3) & 0xFC);
    rgb[2] = static_cast<uint8_t>((w << 3) & 0xF8);
}
