// What the compression module's files share: the work blocks, the bounded bit
// stream of the decoders, the methods' packers and decoders that the front
// calls, and the bitmap module's operations that the block codec and the
// picture forwarders use. Private to the module (zu_crunch*.cpp).
#pragma once

#include <cstdint>
#include <cstring>

#include "zu_bitmapimports.h"
#include "zu_crunch.h"

namespace zu_crunch_internal {

constexpr int32_t kWindow = 65536;
constexpr int32_t kMatchMax = 64;

// Work blocks: null, never the fatal stop, when the heap cannot hold one (a
// stream that declares more than the engine can hold is damage).
void* cr_alloc(int64_t size, int32_t line);
void cr_free(void* p, int32_t line);
// Reports damaged packed data of a method; answers -1.
int32_t damaged(int32_t method);

inline int64_t capacity(int32_t n) { return 2 * static_cast<int64_t>(n) + 65536; }

// Most bytes the run-length or LZ tokens of n bytes take, the size of the
// packers' work blocks that hold them: a group of literals (at most 128)
// costs a byte more than its bytes, a run or a match at most the bytes it
// stands for and fewer unless at least 124 literals come before it in its
// group, so that at most one byte in 124, and the last group's, is extra.
inline int64_t tokenroom(int32_t n) { return static_cast<int64_t>(n) + n / 64 + 16; }

// --- bounded reading over the system bit stream ---

// The decoders' bit stream: the system bit stream's order (each byte from its
// top bit down), read here over the bounded bytes without the shared state.
// Headers are read bit field by bit field; Huffman codes go through the
// tables of zu_crunch_huffman.cpp.

// Test controls (zu_crunch_huffman.cpp): every symbol walks the tree bit by
// bit; streams decoded through the tables.
extern bool s_plainhuffman;
extern int32_t s_tablestreams;
// Test control (zu_crunch_lz.cpp): every LZ input goes through the search.
extern bool s_plainliterals;

struct BitIn {
    const uint8_t* p;
    int64_t bytes;
    int64_t bitsleft;
    int64_t bitsread;
    bool ok;
};

inline void bin_start(BitIn& b, const uint8_t* p, int64_t bytes)
{
    b.p = p;
    b.bytes = bytes;
    b.bitsleft = bytes * 8;
    b.bitsread = 0;
    b.ok = true;
}

inline uint32_t bin_bit(const BitIn& b, int64_t at) { return (uint32_t(b.p[at >> 3]) >> (7 - (at & 7))) & 1u; }

inline int32_t bin_read(BitIn& b, int32_t n)
{
    if (b.bitsleft < n) {
        b.ok = false;
        b.bitsleft = 0;
        return 0;
    }
    uint32_t r = 0;
    for (int32_t i = 0; i < n; ++i) r = (r << 1) | bin_bit(b, b.bitsread + i);
    b.bitsleft -= n;
    b.bitsread += n;
    return static_cast<int32_t>(r);
}

// Ends the stream; answers the bytes touched (a partial byte counts).
inline int32_t bin_stop(BitIn& b) { return static_cast<int32_t>((b.bitsread + 7) / 8); }

inline int32_t read_le32(const uint8_t* p)
{
    return static_cast<int32_t>(uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24);
}

inline void write_le32(uint8_t* p, int32_t v)
{
    const uint32_t u = static_cast<uint32_t>(v);
    p[0] = static_cast<uint8_t>(u);
    p[1] = static_cast<uint8_t>(u >> 8);
    p[2] = static_cast<uint8_t>(u >> 16);
    p[3] = static_cast<uint8_t>(u >> 24);
}

// Copies a match of len bytes from distance dist; the caller checked bounds.
inline void lz_copy(uint8_t* d, int32_t pos, int32_t dist, int32_t len)
{
    if (dist >= len) {
        std::memcpy(d + pos, d + pos - dist, static_cast<size_t>(len));
    } else {
        for (int32_t k = 0; k < len; ++k) d[pos + k] = d[pos + k - dist];
    }
}

// --- run-length and LZ (zu_crunch_lz.cpp) ---

int32_t rle_pack(const uint8_t* s, uint8_t* d, int32_t n);
bool rle_unpack(const uint8_t*& p, const uint8_t* end, uint8_t* d, int32_t n);
int32_t lz_pack(const uint8_t* s, int32_t h, int32_t n, uint8_t* d);
// lz_pack gives the tokens of its match search without running it for a
// short input (below kShortLiterals bytes, no history) whose pairs of bytes
// all differ (lz_pairsdiffer), which holds no match.
constexpr int32_t kShortLiterals = 64;
bool lz_pairsdiffer(const uint8_t* s, int32_t n);
bool lz_unpack(const uint8_t*& p, const uint8_t* end, uint8_t* d, int32_t n, int32_t history);

// --- Huffman (zu_crunch_huffman.cpp) ---

void tree_clear(zu_tcrunchunpack4* st);
int32_t tree_read(BitIn& b, zu_tcrunchunpack4* st);
int32_t tree_readcounts(BitIn& b, zu_tcrunchunpack4* st);
int32_t huff_pack(const uint8_t* s, int32_t n, uint8_t* d, int64_t cap);
int32_t huff_open(BitIn& b, zu_tcrunchunpack4* st, const uint8_t* p, int32_t avail, bool& marker);

// What the Huffman-coded symbols of a stream are.
enum class Tokens { kBytes, kRuns, kCountedRuns, kLz };

bool huff_decode(BitIn& b, const zu_tcrunchunpack4* st, int32_t root, Tokens kind, uint8_t* d, int32_t n,
                 int32_t extra);

// --- the front (zu_crunch.cpp) ---

int32_t unpack_at(int32_t method, zu_tcrunchunpack4* st, const uint8_t* p, int32_t avail, uint8_t* d, int32_t n,
                  int32_t history);
int32_t pack_front(int32_t method, const void* source, void* destination, int32_t history, int32_t* size);

// --- pictures (zu_crunch_block.cpp, zu_crunch_picture.cpp) ---

inline bool picture_ok(int32_t w, int32_t h) { return w > 0 && h > 0 && int64_t(w) * h <= 0x1FFFFFFF / 4; }

// The bitmap module's operations (zu_bitmapimports.h).
inline const zu_tbitmapimports* bitmaps() { return zu_bitmapimports_get(); }

}  // namespace zu_crunch_internal
