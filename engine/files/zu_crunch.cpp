// Compression front end and the lossless methods 0 to 6.
//
// Decisions of this module (see also the header):
// - The decoders take the packed size and bound every read by it; they
//   answer -1 on damaged input instead of trusting it.
// - The LZ match search gives the result of an exhaustive walk over every
//   earlier position with the same two leading bytes: the longest match (at
//   most 64), the nearest one among equal lengths, except that among
//   64-byte matches the oldest in the window wins. A 64-byte match is found
//   in constant time through classes of equal 64-byte strings; shorter
//   matches are searched from the nearest position backwards over at most
//   ZU_CRUNCH_LZCANDIDATES positions, so that data with very many equal
//   prefixes cannot make packing quadratic. Where the window holds fewer
//   candidates the result is the exhaustive one.
// - The comparison of a candidate never runs past the end of the input;
//   among candidates that reach the end the nearest wins.
// - Huffman codes of any length are written (in pieces of 32 branches).
#include "zu_crunch.h"

#include <algorithm>
#include <bit>
#include <cstdio>
#include <cstring>
#include <type_traits>

#include "zu_bitmapimports.h"
#include "zu_mem.h"
#include "zu_numeric.h"
#include "zu_report.h"
#include "zu_sys.h"

namespace {

constexpr const char* kSource = "zu_crunch";
constexpr int32_t kWindow = 65536;
constexpr int32_t kMatchMax = 64;
// Longest walk of the short-match search (positions with the same two bytes).
constexpr int32_t ZU_CRUNCH_LZCANDIDATES = 4096;

// Work blocks: null, never the fatal stop, when the heap cannot hold one (a
// stream that declares more than the engine can hold is damage).
void* cr_alloc(int64_t size, int32_t line)
{
    if (size < 1 || size > 0x7FFFFFFF || !zu_mem_canalloc(static_cast<uint32_t>(size))) return nullptr;
    return zu_mem_allocdebug(static_cast<uint32_t>(size), kSource, line);
}

void cr_free(void* p, int32_t line)
{
    if (p) zu_mem_deallocdebug(p, kSource, line);
}

int32_t damaged(int32_t method)
{
    char line[64];
    std::snprintf(line, sizeof line, "zu_crunch: damaged packed data (method %d)", static_cast<int>(method));
    zu_report_print(line);
    return -1;
}

int64_t capacity(int32_t n) { return 2 * static_cast<int64_t>(n) + 65536; }

// --- bounded reading over the system bit stream ---

// The decoders' bit stream: the system bit stream's order (each byte from its
// top bit down), read here over the bounded bytes without the shared state.
// Headers are read bit field by bit field; Huffman codes go through the
// tables below (see "Huffman decoding through tables").

// Test controls: every symbol walks the tree bit by bit; streams decoded
// through the tables.
bool s_plainhuffman = false;
int32_t s_tablestreams = 0;

struct BitIn {
    const uint8_t* p;
    int64_t bytes;
    int64_t bitsleft;
    int64_t bitsread;
    bool ok;
};

void bin_start(BitIn& b, const uint8_t* p, int64_t bytes)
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
int32_t bin_stop(BitIn& b) { return static_cast<int32_t>((b.bitsread + 7) / 8); }

// --- run-length (method 1) ---

int32_t rle_pack(const uint8_t* s, uint8_t* d, int32_t n)
{
    int32_t o = 0;
    int32_t i = 0;
    while (i < n) {
        int32_t lit = 0;
        int32_t run = 0;
        for (int32_t p = i; p < n; ++p) {
            if (p > 0) {
                const int32_t lim = std::min(128, n - p);
                int32_t k = 1;
                while (k < lim && s[p + k] == s[p]) ++k;
                if (k > 2 || (k > 1 && lit >= 125)) {
                    run = k;
                    break;
                }
            }
            if (++lit == 128) break;
        }
        if (lit > 0) {
            d[o++] = static_cast<uint8_t>((lit - 1) | 0x80);
            std::memcpy(d + o, s + i, static_cast<size_t>(lit));
            o += lit;
            i += lit;
        }
        if (run > 0) {
            d[o++] = static_cast<uint8_t>(run - 1);
            d[o++] = s[i];
            i += run;
        }
    }
    return o;
}

// Expands run-length tokens from [*p, end) until n bytes exist.
bool rle_unpack(const uint8_t*& p, const uint8_t* end, uint8_t* d, int32_t n)
{
    int32_t pos = 0;
    while (pos < n) {
        if (p >= end) return false;
        const uint8_t k = *p++;
        if (k & 0x80) {
            const int32_t c = (k & 0x7F) + 1;
            if (c > n - pos || c > end - p) return false;
            std::memcpy(d + pos, p, static_cast<size_t>(c));
            p += c;
            pos += c;
        } else {
            const int32_t c = k + 1;
            if (c > n - pos || p >= end) return false;
            std::memset(d + pos, *p++, static_cast<size_t>(c));
            pos += c;
        }
    }
    return true;
}

// --- LZ (method 3) ---

// A ring of at least limit entries, or of the whole input when that is
// smaller (then nothing wraps): a power of two.
int32_t ringsize(int32_t limit, int32_t n)
{
    int32_t r = 1;
    while (r < limit && r < n) r <<= 1;
    return r;
}

// Oldest earlier position within the window whose next 64 bytes equal those
// at q (q itself when there is none), for every q with q + 64 <= end. The
// links live in rings: the bucket chains are followed within the window
// only, the forward links of a class of equal strings within two windows.
constexpr int32_t kClassRing = 4 * kWindow;
int32_t* lz_oldest64(const uint8_t* s, int32_t end)
{
    const int32_t count = end - kMatchMax + 1;
    if (count < 1) return nullptr;
    const int32_t size = ringsize(kClassRing, count);
    int32_t* oldest = static_cast<int32_t*>(cr_alloc(int64_t(count) * 4, __LINE__));
    int32_t* next = static_cast<int32_t*>(cr_alloc(int64_t(size) * 4, __LINE__));
    int32_t* chain = static_cast<int32_t*>(cr_alloc(int64_t(size) * 4, __LINE__));
    int32_t bits = 10;
    while (bits < 18 && (1 << bits) < count * 2) ++bits;
    int32_t* bucket = static_cast<int32_t*>(cr_alloc(int64_t(4) << bits, __LINE__));
    if (!oldest || !next || !chain || !bucket) {
        cr_free(oldest, __LINE__);
        oldest = nullptr;
    } else {
        const int32_t ring = size - 1;
        std::fill(bucket, bucket + (size_t(1) << bits), -1);
        constexpr uint64_t base = 0x100000001B3ull;
        uint64_t top = 1;  // base^63
        for (int i = 0; i < kMatchMax - 1; ++i) top *= base;
        uint64_t hash = 0;
        for (int i = 0; i < kMatchMax; ++i) hash = hash * base + s[i];
        for (int32_t q = 0; q < count; ++q) {
            if (q > 0) hash = (hash - s[q - 1] * top) * base + s[q + kMatchMax - 1];
            const uint32_t b = static_cast<uint32_t>((hash * 0x9E3779B97F4A7C15ull) >> (64 - bits));
            int32_t found = -1;
            for (int32_t c = bucket[b]; c >= 0 && c >= q - kWindow; c = chain[c & ring]) {
                if (std::memcmp(s + c, s + q, kMatchMax) == 0) {
                    found = c;
                    break;
                }
            }
            chain[q & ring] = bucket[b];
            bucket[b] = q;
            if (found < 0) {
                oldest[q] = q;
            } else {
                next[found & ring] = q;
                int32_t o = oldest[found];
                while (o < q - kWindow) o = next[o & ring];
                oldest[q] = o;
            }
        }
    }
    cr_free(next, __LINE__);
    cr_free(chain, __LINE__);
    cr_free(bucket, __LINE__);
    return oldest;
}

// Chains of the LZ match search over the last positions only (rings: a
// position's link is overwritten once it has left the window): the previous
// position with the same two leading bytes, and the previous ones whose
// next four and eight bytes hash alike.
constexpr int32_t kRing = 65536;
constexpr int32_t kPairRing = 2 * kRing;
static_assert(kRing >= kWindow, "the chains must cover the window");

// The chains in one work block, their rings and hash tables sized to the
// input (at most kRing, kPairRing and 2^16 entries).
struct lzchains {
    int32_t hashbits, ring, pairring;
    int32_t *head3, *head4, *head8;
    int32_t *link3, *link4, *link8;
    int32_t *prev, *next;
    // Per pair of leading bytes: the last position, how many in the window,
    // and while more than a walk visits, the farthest one it reaches.
    int32_t *last, *inwindow, *far;
    int32_t* block;

    bool start(int32_t end)
    {
        hashbits = 10;
        while (hashbits < 16 && (1 << hashbits) < end) ++hashbits;
        ring = ringsize(kRing, end);
        pairring = ringsize(kPairRing, end);
        const int64_t heads = int64_t(1) << hashbits;
        block = static_cast<int32_t*>(
            cr_alloc((3 * heads + 3 * int64_t(ring) + 2 * int64_t(pairring) + 3 * 65536) * 4, __LINE__));
        if (!block) return false;
        int32_t* at = block;
        auto take = [&](int64_t n) {
            int32_t* p = at;
            at += n;
            return p;
        };
        head3 = take(heads), head4 = take(heads), head8 = take(heads);
        link3 = take(ring), link4 = take(ring), link8 = take(ring);
        prev = take(pairring), next = take(pairring);
        last = take(65536), inwindow = take(65536), far = take(65536);
        std::fill(head3, head3 + 3 * heads, -1);
        std::fill(last, last + 65536, -1);
        std::fill(inwindow, inwindow + 65536, 0);
        std::fill(far, far + 65536, -1);
        return true;
    }
    uint32_t hash3(const uint8_t* q) const
    {
        return ((uint32_t(q[0]) << 16 | uint32_t(q[1]) << 8 | q[2]) * 2654435761u) >> (32 - hashbits);
    }
    uint32_t hash4(const uint8_t* q) const
    {
        return ((uint32_t(q[0]) << 24 | uint32_t(q[1]) << 16 | uint32_t(q[2]) << 8 | q[3]) * 2654435761u) >>
               (32 - hashbits);
    }
    uint32_t hash8(const uint8_t* q) const
    {
        uint64_t w;
        std::memcpy(&w, q, 8);
        return static_cast<uint32_t>((w * 0x9E3779B97F4A7C15ull) >> (64 - hashbits));
    }
};

// Length of the common run of a and b, from have up to cap.
inline int32_t lz_extend(const uint8_t* a, const uint8_t* b, int32_t have, int32_t cap)
{
    int32_t len = have;
    while (len + 8 <= cap) {
        uint64_t x, y;
        std::memcpy(&x, a + len, 8);
        std::memcpy(&y, b + len, 8);
        if (x != y) {
            if constexpr (std::endian::native == std::endian::little)
                return len + (std::countr_zero(x ^ y) >> 3);
            break;
        }
        len += 8;
    }
    while (len < cap && a[len] == b[len]) ++len;
    return len;
}

// Packs s[h .. end) as LZ tokens into d; answers the size or -1 (no memory).
//
// The search's answer is the one of the walk over the previous positions
// with the same two leading bytes (nearest first, at most
// ZU_CRUNCH_LZCANDIDATES of them, within the window): the longest match, the
// nearest of equal length. The walk's reach is followed position by position
// (its farthest candidate, limit below), so that the answer can be found
// over fewer candidates: a match of four bytes or more is among the
// positions with the same four leading bytes (of more than eight, among
// those with the same eight), one of three bytes the nearest with the same
// three, one of two the nearest with the same two.
int32_t lz_pack(const uint8_t* s, int32_t h, int32_t n, uint8_t* d)
{
    const int32_t end = h + n;
    int32_t* oldest = lz_oldest64(s, end);
    lzchains chains;
    lzchains* k = &chains;
    if (!k->start(end) || (!oldest && end >= kMatchMax)) {
        if (k->block) cr_free(k->block, __LINE__);
        cr_free(oldest, __LINE__);
        return -1;
    }
    const int32_t ring = k->ring - 1, pairring = k->pairring - 1;
    auto prev = [&](int32_t q) { return k->prev[q & pairring]; };
    auto pairof = [&](int32_t q) { return (s[q] << 8) | s[q + 1]; };

    // Every position before the one searched joins the chains, and the one
    // searched joins its pair's chain. reach: the farthest position of the
    // searched one's walk when its pair has more earlier positions in the
    // window than the walk visits (found again by a walk when the pair
    // becomes that frequent, then moved on by one at each new position), -1
    // when the walk ends at the window.
    int32_t hashed = 0, paired = 0, reach = -1;
    auto join = [&](int32_t p) {
        for (; paired <= p && paired + 1 < end; ++paired) {
            const int32_t q = paired;
            const int32_t gone = q - kWindow - 1;
            if (gone >= 0) k->inwindow[pairof(gone)]--;
            const int32_t key = pairof(q);
            const int32_t before = k->last[key];
            k->prev[q & pairring] = before;
            // Only a position still in the window can be a walk's reach.
            if (before >= q - kWindow) k->next[before & pairring] = q;
            k->last[key] = q;
            if (k->inwindow[key]++ < ZU_CRUNCH_LZCANDIDATES) {
                k->far[key] = -1;
            } else if (k->far[key] >= 0) {
                k->far[key] = k->next[k->far[key] & pairring];
            } else {
                int32_t c = before;
                for (int32_t steps = 1; steps < ZU_CRUNCH_LZCANDIDATES; ++steps) c = prev(c);
                k->far[key] = c;
            }
            reach = k->far[key];
        }
        for (; hashed < p; ++hashed) {
            const int32_t q = hashed, slot = q & ring;
            if (q + 3 > end) continue;
            uint32_t x = k->hash3(s + q);
            k->link3[slot] = k->head3[x];
            k->head3[x] = q;
            if (q + 4 > end) continue;
            x = k->hash4(s + q);
            k->link4[slot] = k->head4[x];
            k->head4[x] = q;
            if (q + 8 > end) continue;
            x = k->hash8(s + q);
            k->link8[slot] = k->head8[x];
            k->head8[x] = q;
        }
    };

    // The walk itself, for the last few positions (fewer than four bytes left).
    auto walk = [&](int32_t p, int32_t lo, int32_t cap, int32_t stop, int32_t& m, int32_t& q) {
        int32_t steps = 0;
        for (int32_t c = prev(p); c >= lo && steps < ZU_CRUNCH_LZCANDIDATES; c = prev(c), ++steps) {
            if (m > 0 && s[c + m] != s[p + m]) continue;
            int32_t len = 2;
            while (len < cap && s[c + len] == s[p + len]) ++len;
            if (len > m) {
                m = len;
                q = c;
                if (m >= stop) break;
            }
        }
    };

    // Best match at p: its length in m, its position in q.
    auto search = [&](int32_t p, int32_t& m, int32_t& q) {
        m = 0;
        q = -1;
        join(p);
        if (p + 1 >= end) return;
        const int32_t lo = std::max(0, p - kWindow);
        const int32_t cap = std::min(kMatchMax, end - p);
        if (cap == kMatchMax && oldest[p] < p) {
            m = kMatchMax;
            q = oldest[p];
            return;
        }
        const int32_t stop = cap == kMatchMax ? kMatchMax - 1 : cap;
        if (cap < 4) return walk(p, lo, cap, stop, m, q);
        const int32_t limit = std::max(lo, reach);
        const uint8_t* at = s + p;
        int32_t c = k->head4[k->hash4(at)];
        for (; c >= limit && m < 8; c = k->link4[c & ring]) {
            const uint8_t* cand = s + c;
            if (cand[m] != at[m] || std::memcmp(cand, at, 4) != 0) continue;
            const int32_t len = lz_extend(cand, at, 4, cap);
            if (len > m) {
                m = len;
                q = c;
                if (m >= stop) return;
            }
        }
        if (m >= 8) {
            // A longer match shares eight bytes: the rest of the walk goes
            // over those, from the ones older than the present match on.
            c = k->head8[k->hash8(at)];
            while (c >= q) c = k->link8[c & ring];
            for (; c >= limit; c = k->link8[c & ring]) {
                const uint8_t* cand = s + c;
                if (cand[m] != at[m] || std::memcmp(cand, at, 8) != 0) continue;
                const int32_t len = lz_extend(cand, at, 8, cap);
                if (len > m) {
                    m = len;
                    q = c;
                    if (m >= stop) return;
                }
            }
        }
        if (m > 0) return;
        for (c = k->head3[k->hash3(at)]; c >= limit; c = k->link3[c & ring])
            if (s[c] == at[0] && s[c + 1] == at[1] && s[c + 2] == at[2]) {
                m = 3;
                q = c;
                return;
            }
        if (prev(p) >= lo) {
            m = 2;
            q = prev(p);
        }
    };

    int32_t o = 0;
    int32_t i = h;
    while (i < end) {
        int32_t lit = 0;
        int32_t m = 0;
        int32_t dist = 0;
        for (int32_t p = i; p < end; ++p) {
            int32_t len;
            int32_t q;
            search(p, len, q);
            if (len > 0) {
                const int32_t dd = p - q;
                const bool take = dd <= 256 ? (len > 2 || (len > 1 && lit >= 124)) : (len > 3 || (len > 2 && lit >= 125));
                if (take) {
                    m = len;
                    dist = dd;
                    break;
                }
            }
            if (++lit == 128) break;
        }
        if (lit > 0) {
            d[o++] = static_cast<uint8_t>(lit - 1);
            std::memcpy(d + o, s + i, static_cast<size_t>(lit));
            o += lit;
            i += lit;
        }
        if (m > 0) {
            if (dist <= 256) {
                d[o++] = static_cast<uint8_t>((m - 1) | 0xC0);
                d[o++] = static_cast<uint8_t>(dist - 1);
            } else {
                d[o++] = static_cast<uint8_t>((m - 1) | 0x80);
                d[o++] = static_cast<uint8_t>((dist - 1) >> 8);
                d[o++] = static_cast<uint8_t>((dist - 1) & 0xFF);
            }
            i += m;
        }
    }
    cr_free(k->block, __LINE__);
    cr_free(oldest, __LINE__);
    return o;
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

bool lz_unpack(const uint8_t*& p, const uint8_t* end, uint8_t* d, int32_t n, int32_t history)
{
    int32_t pos = 0;
    while (pos < n) {
        if (p >= end) return false;
        const uint8_t t = *p++;
        if (t < 0x80) {
            const int32_t c = t + 1;
            if (c > n - pos || c > end - p) return false;
            std::memcpy(d + pos, p, static_cast<size_t>(c));
            p += c;
            pos += c;
            continue;
        }
        const int32_t len = (t & 0x3F) + 1;
        int32_t dist;
        if (t < 0xC0) {
            if (end - p < 2) return false;
            dist = ((p[0] << 8) | p[1]) + 1;
            p += 2;
        } else {
            if (p >= end) return false;
            dist = *p++ + 1;
        }
        if (len > n - pos || dist > pos + history) return false;
        lz_copy(d, pos, dist, len);
        pos += len;
    }
    return true;
}

// --- Huffman trees ---

void tree_clear(zu_tcrunchunpack4* st)
{
    for (int32_t i = 0; i < ZU_CRUNCH_NODES; ++i) {
        zu_tcrunchnode& nd = st->nodes[i];
        nd = zu_tcrunchnode{};
        nd.value = i < 256 ? i : -1;
        nd.child0 = nd.child1 = nd.parent = nd.prev = nd.next = -1;
    }
    st->nodecount = 256;
}

// Reads the tree form (after the marker); answers the root or -1.
int32_t tree_read(BitIn& b, zu_tcrunchunpack4* st)
{
    for (int32_t i = 0; i < ZU_CRUNCH_NODES; ++i) st->nodes[i].value = i < 256 ? i : -1;
    const int32_t root = bin_read(b, 9);
    const int32_t count = 256 + bin_read(b, 8);
    st->nodecount = count;
    for (int32_t i = 256; i < count; ++i) {
        st->nodes[i].child0 = bin_read(b, 9);
        st->nodes[i].child1 = bin_read(b, 9);
        if (st->nodes[i].child0 >= count || st->nodes[i].child1 >= count) return -1;
    }
    if (!b.ok || root >= count) return -1;
    return root;
}

// Reads the 256 counts of the frequency form and builds the tree.
int32_t tree_readcounts(BitIn& b, zu_tcrunchunpack4* st)
{
    tree_clear(st);
    for (int32_t v = 0; v < 256; ++v) {
        if (bin_read(b, 1)) {
            const int32_t width = 8 * (bin_read(b, 2) + 1);
            st->nodes[v].weight = bin_read(b, width);
        }
    }
    if (!b.ok) return -1;
    st->nodecount = 256;
    return zu_crunch_pack4_buildtree(st);
}

// Decodes one symbol from node with steps branches allowed; -1 when the
// bits run out or the tree loops.
int32_t tree_walk(BitIn& b, const zu_tcrunchunpack4* st, int32_t node, int32_t steps)
{
    while (st->nodes[node].value < 0) {
        if (--steps < 0) return -1;  // deeper than the tree has nodes: a cycle
        const int32_t bit = bin_read(b, 1);
        if (!b.ok) return -1;
        node = bit ? st->nodes[node].child1 : st->nodes[node].child0;
    }
    return st->nodes[node].value;
}

// --- Huffman decoding through tables ---
//
// A tree whose nodes reachable from the root form no cycle is decoded
// through tables: a top table of kTopBits bits whose entries hold one symbol,
// or two (a short code and the next one when both fit in the bits), or lead
// to the subtable of the node that a longer code reaches there (at most
// kSubBits bits, again leading on for longer codes). The bits come through a
// 64-bit buffer refilled eight bytes at a time. A code that runs past the
// packed bytes is decoded with zero bits in their place and refused once its
// length is known, as the walk refuses it when the bits run out. Only the
// walk counts its steps, which matters for a tree with a cycle (damage): such
// a tree, and any tree while the test control is on or when the tables find
// no memory, is walked bit by bit. Both give the same symbols, consume the
// same bits and write the same bytes up to a refusal.

constexpr int32_t kTopBits = 12;
constexpr int32_t kSubBits = 8;

// An entry: the bits of the whole entry (bits 0-5, where a shift takes its
// count from, so that consuming them costs no extraction), the bits of
// symbol 1 (6-11), the symbols held (12-13), symbol 1 (16-23), symbol 2
// (24-31; symbol 1 again when the entry holds one). An entry holding none
// leads on: the bits to consume before its subtable (0-5), the subtable's
// bits (6-11), the subtable (16-31, an index into the subtables).
inline uint32_t ent_leaf(int32_t v, int32_t len)
{
    const uint32_t s = uint32_t(v) & 0xFF;
    return (s << 24) | (s << 16) | (1u << 12) | (uint32_t(len) << 6) | uint32_t(len);
}
inline uint32_t ent_count(uint32_t e) { return (e >> 12) & 3; }
inline int32_t ent_bits(uint32_t e) { return int32_t(e & 0x3F); }
inline int32_t ent_bits1(uint32_t e) { return int32_t((e >> 6) & 0x3F); }
inline int32_t ent_sym1(uint32_t e) { return int32_t((e >> 16) & 0xFF); }
inline int32_t ent_sym2(uint32_t e) { return int32_t(e >> 24); }
inline uint32_t ent_sub(uint32_t e) { return e >> 16; }

struct HuffTables {
    uint32_t* top;  // 1 << kTopBits entries, the subtables after them (one work block)
    uint32_t* sub;
    int32_t at[ZU_CRUNCH_NODES];      // a node's subtable (index into sub), -1 none
    int8_t bits[ZU_CRUNCH_NODES];     // its index bits
    int16_t height[ZU_CRUNCH_NODES];  // longest walk down to a leaf; -1 not seen, -2 being walked
};

// Heights of the nodes below node; false when a walk from it can loop.
bool ht_heights(HuffTables& h, const zu_tcrunchnode* nd, int32_t node)
{
    if (node < 0 || node >= ZU_CRUNCH_NODES) return false;
    if (nd[node].value >= 0) {
        h.height[node] = 0;
        return true;
    }
    if (h.height[node] == -2) return false;
    if (h.height[node] >= 0) return true;
    h.height[node] = -2;
    const int32_t c0 = nd[node].child0, c1 = nd[node].child1;
    if (!ht_heights(h, nd, c0) || !ht_heights(h, nd, c1)) return false;
    h.height[node] = static_cast<int16_t>(1 + std::max(h.height[c0], h.height[c1]));
    return true;
}

// Lists the inner nodes that a walk from node reaches after limit - depth
// more branches, each once (they need a subtable); answers the list's length.
int32_t ht_gather(HuffTables& h, const zu_tcrunchnode* nd, int32_t node, int32_t depth, int32_t limit, int32_t* list,
                  int32_t count)
{
    if (depth + h.height[node] <= limit) return count;  // ends within the table
    if (depth == limit) {
        if (h.at[node] < 0) {
            h.at[node] = 0;
            h.bits[node] = static_cast<int8_t>(std::min<int32_t>(h.height[node], kSubBits));
            list[count++] = node;
        }
        return count;
    }
    count = ht_gather(h, nd, nd[node].child0, depth + 1, limit, list, count);
    return ht_gather(h, nd, nd[node].child1, depth + 1, limit, list, count);
}

// Fills the table of limit bits for the walk from node (code: the bits so far).
void ht_fill(const HuffTables& h, const zu_tcrunchnode* nd, uint32_t* t, int32_t node, int32_t depth, int32_t limit,
             uint32_t code)
{
    if (nd[node].value >= 0) {
        const uint32_t first = code << (limit - depth);
        std::fill(t + first, t + first + (1u << (limit - depth)), ent_leaf(nd[node].value, depth));
        return;
    }
    if (depth == limit) {
        t[code] = (uint32_t(h.at[node]) << 16) | (uint32_t(h.bits[node]) << 6) | uint32_t(limit);
        return;
    }
    ht_fill(h, nd, t, nd[node].child0, depth + 1, limit, code << 1);
    ht_fill(h, nd, t, nd[node].child1, depth + 1, limit, code << 1 | 1);
}

// Makes the tables of the tree at root; false for a tree with a cycle or
// when the work block cannot be had (the walk decodes then).
bool ht_make(HuffTables& h, const zu_tcrunchunpack4* st, int32_t root)
{
    const zu_tcrunchnode* nd = st->nodes;
    std::fill(h.height, h.height + ZU_CRUNCH_NODES, int16_t(-1));
    std::fill(h.at, h.at + ZU_CRUNCH_NODES, -1);
    if (!ht_heights(h, nd, root)) return false;
    // Every inner node is listed once at most: 255 subtables of 256 entries.
    int32_t list[ZU_CRUNCH_NODES];
    int32_t count = ht_gather(h, nd, root, 0, kTopBits, list, 0);
    for (int32_t k = 0; k < count; ++k) count = ht_gather(h, nd, list[k], 0, h.bits[list[k]], list, count);
    int32_t size = 0;
    for (int32_t k = 0; k < count; ++k) {
        h.at[list[k]] = size;
        size += 1 << h.bits[list[k]];
    }
    h.top = static_cast<uint32_t*>(cr_alloc((int64_t(1 << kTopBits) + size) * 4, __LINE__));
    if (!h.top) return false;
    h.sub = h.top + (1 << kTopBits);
    ht_fill(h, nd, h.top, root, 0, kTopBits, 0);
    for (int32_t k = 0; k < count; ++k) ht_fill(h, nd, h.sub + h.at[list[k]], list[k], 0, h.bits[list[k]], 0);
    // Pairs: a short code followed by one that ends within the same bits.
    constexpr uint32_t mask = (1u << kTopBits) - 1;
    for (uint32_t v = 0; v <= mask; ++v) {
        const uint32_t e = h.top[v];
        const int32_t len = ent_bits1(e);
        if (ent_count(e) != 1 || len >= kTopBits) continue;
        const uint32_t e2 = h.top[(v << len) & mask];
        if (ent_count(e2) == 0 || ent_bits1(e2) > kTopBits - len) continue;
        h.top[v] = (uint32_t(ent_sym1(e2)) << 24) | (uint32_t(ent_sym1(e)) << 16) | (2u << 12) | (uint32_t(len) << 6) |
                   uint32_t(len + ent_bits1(e2));
    }
    return true;
}

// The tables' bit buffer over the packed bytes. buf holds the next bits from
// its top bit down, cnt of them counted; the bits below may already hold the
// following bytes (loaded again, the same bits, on the next refill). Past the
// packed bytes it holds zero bits.
struct FastIn {
    const uint8_t* p;
    int64_t bytes;
    int64_t bits;  // bits in the packed bytes
    int64_t pos;   // next byte to load
    uint64_t buf;
    int32_t cnt;
};

inline int64_t fin_consumed(const FastIn& f) { return f.pos * 8 - f.cnt; }

inline void fin_consume(FastIn& f, int32_t n)
{
    f.buf <<= n;
    f.cnt -= n;
}

// At least 56 bits held; eight bytes from pos lie within the packed bytes.
inline void fin_refill_fast(FastIn& f)
{
    uint64_t w;
    std::memcpy(&w, f.p + f.pos, 8);
    if constexpr (std::endian::native == std::endian::little) w = __builtin_bswap64(w);
    f.buf |= w >> f.cnt;
    f.pos += (63 - f.cnt) >> 3;
    f.cnt |= 56;
}

// At least 56 bits held, zero bits past the packed bytes.
inline void fin_refill(FastIn& f)
{
    if (f.pos + 8 <= f.bytes) return fin_refill_fast(f);
    for (; f.cnt <= 56; f.cnt += 8, ++f.pos)
        if (f.pos < f.bytes) f.buf |= uint64_t(f.p[f.pos]) << (56 - f.cnt);
}

void fin_start(FastIn& f, const BitIn& b)
{
    f.p = b.p;
    f.bytes = b.bytes;
    f.bits = b.bytes * 8;
    f.pos = b.bitsread >> 3;
    f.buf = 0;
    f.cnt = 0;
    fin_refill(f);
    fin_consume(f, int32_t(b.bitsread & 7));
}

// The bit stream after the codes decoded.
void fin_stop(const FastIn& f, BitIn& b)
{
    b.bitsread = fin_consumed(f);
    b.bitsleft = b.bytes * 8 - b.bitsread;
}

// A code longer than the top table, from its top entry e; the caller checks
// that it ended within the packed bytes.
int32_t fin_long(FastIn& f, const uint32_t* sub, uint32_t e)
{
    do {
        fin_consume(f, ent_bits(e));
        fin_refill(f);
        e = sub[ent_sub(e) + uint32_t(f.buf >> (64 - ent_bits1(e)))];
    } while (ent_count(e) == 0);
    fin_consume(f, ent_bits1(e));
    return ent_sym1(e);
}

// Writes c bytes of value v at d, room bytes from d to the end of the
// output (c <= room). A short run is one 8-byte store that puts the bytes
// after it back as they were.
inline void fill_run(uint8_t* d, int32_t v, int32_t c, int32_t room)
{
    if (c <= 8 && room >= 8) {
        // Byte k of w is d[k] (little-endian order).
        uint64_t w;
        std::memcpy(&w, d, 8);
        if constexpr (std::endian::native == std::endian::big) w = __builtin_bswap64(w);
        const uint64_t keep = c == 8 ? 0 : ~uint64_t(0) << (8 * c);
        const uint64_t run = uint64_t(0x0101010101010101ull) * uint8_t(v);
        w = (w & keep) | (run & ~keep);
        if constexpr (std::endian::native == std::endian::big) w = __builtin_bswap64(w);
        std::memcpy(d, &w, 8);
        return;
    }
    std::memset(d, v, static_cast<size_t>(c));
}

template <class Symbols>
bool rle_fromsymbols(Symbols& sy, uint8_t* d, int32_t n);

// The symbol sources of the token decoders: next() answers a symbol or -1
// (bits run out, or the walk loops), run() decodes c symbols into d (false
// as next() fails, the symbols before written).
struct TableSymbols {
    FastIn f;
    const uint32_t* top;
    const uint32_t* sub;

    int32_t next()
    {
        // While eight bytes are left to load, a code of the top table lies
        // within the packed bytes (the buffer refilled when it holds fewer
        // bits than two entries may take).
        if (f.pos + 8 <= f.bytes) {
            if (f.cnt < 2 * kTopBits) fin_refill_fast(f);
            const uint32_t e = top[f.buf >> (64 - kTopBits)];
            if (ent_count(e) != 0) {
                fin_consume(f, ent_bits1(e));
                return ent_sym1(e);
            }
        }
        return next_checked();
    }

    int32_t next_checked()
    {
        fin_refill(f);
        const uint32_t e = top[f.buf >> (64 - kTopBits)];
        int32_t v;
        if (ent_count(e) != 0) {
            fin_consume(f, ent_bits1(e));
            v = ent_sym1(e);
        } else {
            v = fin_long(f, sub, e);
        }
        return fin_consumed(f) > f.bits ? -1 : v;
    }

    // The next symbol and, when the same entry holds it, the one after: as
    // an entry (ent_count 1 or 2), 0 when the bits run out.
    uint32_t pair()
    {
        if (f.pos + 8 <= f.bytes) {
            if (f.cnt < 2 * kTopBits) fin_refill_fast(f);
            const uint32_t e = top[f.buf >> (64 - kTopBits)];
            if (ent_count(e) != 0) {
                fin_consume(f, ent_bits(e));
                return e;
            }
        }
        const int32_t v = next_checked();
        return v < 0 ? 0 : ent_leaf(v, 0);
    }

    __attribute__((always_inline)) bool run(uint8_t* d, int32_t c)
    {
        int32_t i = 0;
        // While eight bytes are left to load: up to three entries a refill
        // (56 bits held, at most kTopBits an entry), each writing its symbols
        // as two stores (the second the same place again for one symbol),
        // within c proven before.
        auto step = [&]() {
            const uint32_t e = top[f.buf >> (64 - kTopBits)];
            const uint32_t k = ent_count(e);
            if (k == 0) return false;
            d[i] = static_cast<uint8_t>(e >> 16);
            d[i + int32_t(k) - 1] = static_cast<uint8_t>(e >> 24);
            i += int32_t(k);
            fin_consume(f, ent_bits(e));
            return true;
        };
        while (i < c - 1 && f.pos + 8 <= f.bytes) {
            fin_refill_fast(f);
            if (step() && (i > c - 4 || (step() && step()))) continue;
            // A longer code (room for it: every step above left two bytes).
            const int32_t v = fin_long(f, sub, top[f.buf >> (64 - kTopBits)]);
            if (fin_consumed(f) > f.bits) return false;
            d[i++] = static_cast<uint8_t>(v);
        }
        for (; i < c; ++i) {
            const int32_t v = next();
            if (v < 0) return false;
            d[i] = static_cast<uint8_t>(v);
        }
        return true;
    }

    // Run-length tokens from pos on into n bytes at d, in batches of symbols:
    // the symbols of a batch are decoded into a row with no regard for the
    // tokens (every symbol comes through the same tables, so the tokens change
    // nothing in how one is decoded), and the tokens are expanded from the
    // row decoded before, in the same loop: the two chains of work do not wait
    // for each other. Neither branches on the symbols but for the rare long
    // codes and tokens of more than eight bytes, so that the lengths of the
    // literal stretches cost no mispredicted branches. The symbols of a token
    // that the row ends within go before the next row. A token is expanded
    // only while 128 bytes of output are left (none is refused then), as one
    // 8-byte store that ends where the token ends, its first bytes the output
    // before it (kept in a register), so that nothing past the token is
    // touched. Needs pos >= 8. The stream is left after the last token
    // expanded (the bits of the symbols decoded ahead are given back);
    // answers the position reached.
    int32_t batches(uint8_t* d, int32_t n, int32_t pos)
    {
        constexpr int32_t kRow = 2048;
        constexpr int32_t kToken = 129;  // the most symbols a token takes
        constexpr int32_t kBefore = 136;  // room for the symbols of a token begun in the row before
        // Each row: the symbols, then the bits of each one's code.
        constexpr int32_t kBits = kBefore + kRow + 16;
        uint8_t rows[2][2 * kBits];
        const uint8_t* const p = f.p;
        const uint32_t* const top = this->top;  // not reloaded after every byte written
        const int64_t last = f.bytes - 8;
        uint64_t buf = f.buf;
        int32_t cnt = f.cnt;
        int64_t at = f.pos;
        // The first lookup takes the bits held (real bits of the packed bytes).
        if (at > last || cnt < kTopBits) return pos;
        auto refill = [&] {
            uint64_t w;
            std::memcpy(&w, p + at, 8);
            w = __builtin_bswap64(w);
            buf |= w >> cnt;
            at += (63 - cnt) >> 3;
            cnt |= 56;
        };

        // Decoding: the row being filled and its end; false once the bytes
        // left to load (or a long code running past them) end the batches.
        int32_t a = 0, fill = kBefore;
        uint8_t* sa = rows[0];
        bool more = true;
        // One entry into row a (at least kTopBits real bits held); false when
        // the row is full or the batches end.
        auto decode = [&]() -> bool {
            const uint32_t e = top[buf >> (64 - kTopBits)];
            refill();
            if (ent_count(e) == 0) [[unlikely]] {
                f.buf = buf;
                f.cnt = cnt;
                f.pos = at;
                const int64_t before = fin_consumed(f);
                const int32_t v = fin_long(f, sub, e);
                if (fin_consumed(f) > f.bits) {  // past the bytes: not decoded here
                    more = false;
                    return false;
                }
                sa[fill] = static_cast<uint8_t>(v);
                sa[kBits + fill++] = static_cast<uint8_t>(fin_consumed(f) - before);
                buf = f.buf;
                cnt = f.cnt;
                at = f.pos;
            } else {
                const uint16_t two = static_cast<uint16_t>(e >> 16);
                const uint32_t b = uint32_t(ent_bits(e)), b1 = uint32_t(ent_bits1(e));
                const uint16_t bits = static_cast<uint16_t>(b1 | ((b - b1) << 8));
                std::memcpy(sa + fill, &two, 2);
                std::memcpy(sa + kBits + fill, &bits, 2);
                fill += int32_t(ent_count(e));
                buf <<= b;
                cnt -= int32_t(b);
            }
            if (at > last) more = false;
            return more && fill < kBefore + kRow;
        };

        // Expanding: the row read, the next token in it and the row's end.
        int32_t r = 0, j = kBefore, rend = kBefore;
        const uint8_t* sr = rows[0];
        uint64_t hist;  // the 8 bytes before pos
        std::memcpy(&hist, d + pos - 8, 8);
        const int32_t end = n - 128;  // a token starting at or before it fits
        // One token of row r; false when the next one may not be whole in it
        // or the output has no room for it.
        auto expand = [&]() -> bool {
            const uint8_t* const s = sr + j;
            const int32_t t = static_cast<int8_t>(s[0]);
            const int32_t lit = t >> 7;  // -1 for a literal stretch, 0 for a run
            const int32_t c = (t & 0x7F) + 1;
            uint64_t word;
            std::memcpy(&word, s + 1, 8);
            const uint64_t m = uint64_t(int64_t(lit));
            word = (word & m) | ((uint64_t(s[1]) * 0x0101010101010101ull) & ~m);
            if (c <= 8) {
                hist = ((hist >> 8) >> (8 * (c - 1))) | (word << (8 * (8 - c)));
                std::memcpy(d + pos + c - 8, &hist, 8);
            } else {
                // 8-byte pieces, the last one ending where the token ends.
                uint8_t* const q = d + pos;
                for (int32_t k = 0; k < c - 8; k += 8) {
                    if (lit) std::memcpy(&word, s + 1 + k, 8);
                    std::memcpy(q + k, &word, 8);
                }
                if (lit) std::memcpy(&word, s + 1 + c - 8, 8);
                std::memcpy(q + c - 8, &word, 8);
                hist = word;
            }
            pos += c;
            j += ((c - 1) & lit) + 2;
            return j <= rend - kToken && pos <= end;
        };

        while (decode()) {
        }
        rend = fill;
        for (;;) {
            // Row r is expanded while row a fills.
            a = 1 - r;
            sa = rows[a];
            fill = kBefore;
            bool decoding = more, expanding = j <= rend - kToken && pos <= end;
            while (decoding && expanding) {
                decoding = decode();
                expanding = expand();
            }
            while (decoding) decoding = decode();
            while (expanding) expanding = expand();
            if (pos > end) break;
            // The symbols of the token begun go before the new row.
            const int32_t k = rend - j;
            std::memcpy(sa + kBefore - k, sr + j, size_t(k));
            std::memcpy(sa + kBits + kBefore - k, sr + kBits + j, size_t(k));
            r = a;
            sr = sa;
            j = kBefore - k;
            rend = fill;
            fill = kBefore;
            if (!more && j > rend - kToken) break;
        }
        // Back to the bit after the last token expanded.
        int64_t at_bit = at * 8 - cnt;
        for (int32_t k = j; k < rend; ++k) at_bit -= sr[kBits + k];
        for (int32_t k = kBefore; k < fill; ++k) at_bit -= sa[kBits + k];
        f.pos = at_bit >> 3;
        f.buf = 0;
        f.cnt = 0;
        fin_refill(f);
        fin_consume(f, int32_t(at_bit & 7));
        return pos;
    }

    // Run-length tokens into n bytes at d, as rle_fromsymbols decodes them,
    // token by token in one loop over a copy of the bit buffer in locals
    // (written back around the rare calls, so that it stays in registers).
    // The buffer is refilled before each entry while eight bytes are left to
    // load, so every code of the top table lies within the packed bytes and
    // needs no check; a longer code and the last bytes of the stream take the
    // checked road.
    bool runs(uint8_t* d, int32_t n)
    {
        const uint8_t* const p = f.p;
        const uint32_t* const top = this->top;  // not reloaded after every byte written
        const int64_t last = f.bytes - 8;  // the last byte position a refill may load from
        uint64_t buf = f.buf;
        int32_t cnt = f.cnt;
        int64_t at = f.pos;
        auto refill = [&] {
            uint64_t w;
            std::memcpy(&w, p + at, 8);
            if constexpr (std::endian::native == std::endian::little) w = __builtin_bswap64(w);
            buf |= w >> cnt;
            at += (63 - cnt) >> 3;
            cnt |= 56;
        };
        auto consume = [&](int32_t k) {
            buf <<= k;
            cnt -= k;
        };
        auto save = [&] {
            f.buf = buf;
            f.cnt = cnt;
            f.pos = at;
        };
        auto load = [&] {
            buf = f.buf;
            cnt = f.cnt;
            at = f.pos;
        };
        // A code longer than the top table (-1 when it runs past the bytes).
        auto longcode = [&](uint32_t e) {
            save();
            const int32_t v = fin_long(f, sub, e);
            load();
            return fin_consumed(f) > f.bits ? -1 : v;
        };
        // Every entry is looked up with at least kTopBits bits held (real
        // bits of the packed bytes) and the buffer refilled after it, so
        // that the lookup does not wait for the load of the refill.
        if (cnt < kTopBits && at <= last) refill();
        int32_t pos = 0;
        // The batches while the output has room for them (after the first
        // tokens: they need eight bytes before them).
        bool batched = std::endian::native != std::endian::little || n < 1024;
        while (pos < n && at <= last && cnt >= kTopBits) {
            if (!batched && pos >= 8) {
                batched = true;
                save();
                pos = batches(d, n, pos);
                load();
                continue;
            }
            uint32_t e = top[buf >> (64 - kTopBits)];
            refill();
            if (ent_count(e) == 0) break;  // a longer token code: the checked road
            const uint32_t t = uint32_t(ent_sym1(e));
            if (t & 0x80) {
                const int32_t c = int32_t(t & 0x7F) + 1;
                if (c > n - pos) return false;
                uint8_t* q = d + pos;
                pos += c;
                int32_t i = 0;
                consume(ent_bits(e));
                if (ent_count(e) == 2) q[i++] = static_cast<uint8_t>(ent_sym2(e));
                while (i < c) {
                    e = top[buf >> (64 - kTopBits)];
                    // Twice the top table's bits held after this entry.
                    if (cnt < 2 * kTopBits) {
                        if (at > last) {
                            save();
                            if (!run(q + i, c - i)) return false;
                            load();
                            break;
                        }
                        refill();
                    }
                    if (ent_count(e) == 0) {
                        const int32_t v = longcode(e);
                        if (v < 0) return false;
                        q[i++] = static_cast<uint8_t>(v);
                        continue;
                    }
                    // Both symbols of the entry when the literals need them.
                    // The whole entry's bits are consumed where possible:
                    // they come out of the entry without a shift.
                    q[i] = static_cast<uint8_t>(e >> 16);
                    if (ent_count(e) == 2) {
                        if (i + 1 < c) {
                            q[i + 1] = static_cast<uint8_t>(e >> 24);
                            consume(ent_bits(e));
                            i += 2;
                        } else {
                            consume(ent_bits1(e));
                            ++i;
                        }
                        continue;
                    }
                    consume(ent_bits(e));
                    ++i;
                }
            } else {
                const int32_t c = int32_t(t) + 1;
                int32_t v;
                if (ent_count(e) == 2) {
                    consume(ent_bits(e));
                    v = ent_sym2(e);
                } else {
                    // At least 44 bits left after the token's code (an
                    // entry of one symbol: its bits are the whole entry's).
                    consume(ent_bits(e));
                    e = top[buf >> (64 - kTopBits)];
                    if (ent_count(e) == 1) {
                        consume(ent_bits(e));
                        v = ent_sym1(e);
                    } else if (ent_count(e) == 2) {
                        consume(ent_bits1(e));
                        v = ent_sym1(e);
                    } else {
                        v = longcode(e);
                        if (v < 0) return false;
                    }
                }
                if (c > n - pos) return false;
                fill_run(d + pos, v, c, n - pos);
                pos += c;
            }
        }
        save();
        return pos >= n || rle_fromsymbols(*this, d + pos, n - pos);
    }
};

// The walk bit by bit, with as many steps a symbol as the tree has inner nodes.
struct WalkSymbols {
    BitIn* b;
    const zu_tcrunchunpack4* st;
    int32_t root;
    int32_t steps;

    int32_t next() { return tree_walk(*b, st, root, steps); }

    uint32_t pair()
    {
        const int32_t v = next();
        return v < 0 ? 0 : ent_leaf(v, 0);
    }

    bool run(uint8_t* d, int32_t c)
    {
        for (int32_t i = 0; i < c; ++i) {
            const int32_t v = next();
            if (v < 0) return false;
            d[i] = static_cast<uint8_t>(v);
        }
        return true;
    }
};

// Packs n bytes as a tree-form Huffman stream into d, at most cap bytes.
// Answers the size, or -1 when the stream would not fit (or no memory).
int32_t huff_pack(const uint8_t* s, int32_t n, uint8_t* d, int64_t cap)
{
    zu_tcrunchunpack4* st = zu_crunch_startunpack4();
    uint32_t* codes = static_cast<uint32_t*>(cr_alloc(256 * 8 * 4, __LINE__));
    if (!st || !codes) {
        zu_crunch_endunpack4(st);
        cr_free(codes, __LINE__);
        return -1;
    }
    int64_t counts[256] = {};
    for (int32_t i = 0; i < n; ++i) ++counts[s[i]];
    for (int32_t v = 0; v < 256; ++v) st->nodes[v].weight = static_cast<int32_t>(counts[v]);
    const int32_t root = zu_crunch_pack4_buildtree(st);

    // Codes, root branch first: branch k of leaf v is bit (k & 31) of word
    // codes[v * 8 + k / 32]. A code is at most 255 branches long.
    int64_t bits = 17 + int64_t(st->nodecount - 256) * 18;
    std::memset(codes, 0, 256 * 8 * 4);
    for (int32_t v = 0; v < 256; ++v) {
        int32_t len = 0;
        for (int32_t nd = v; st->nodes[nd].parent >= 0; nd = st->nodes[nd].parent) ++len;
        int32_t k = len;
        for (int32_t nd = v; st->nodes[nd].parent >= 0; nd = st->nodes[nd].parent) {
            --k;
            if (st->nodes[st->nodes[nd].parent].child1 == nd) codes[v * 8 + k / 32] |= 1u << (k & 31);
        }
        st->nodes[v].codelength = len;
        st->nodes[v].codebits = codes[v * 8];
        bits += counts[v] * len;
    }
    const int64_t bytes = (bits + 7) / 8 + 1;
    int32_t result = -1;
    if (bytes <= cap) {
        d[0] = 0xFF;
        zu_sys_bitstreamstart(d + 1);
        zu_sys_bitstreamwrite(9, root);
        zu_sys_bitstreamwrite(8, st->nodecount - 256);
        for (int32_t i = 256; i < st->nodecount; ++i) {
            zu_sys_bitstreamwrite(9, st->nodes[i].child0);
            zu_sys_bitstreamwrite(9, st->nodes[i].child1);
        }
        for (int32_t i = 0; i < n; ++i) {
            const int32_t v = s[i];
            const int32_t len = st->nodes[v].codelength;
            if (len <= 32) {
                zu_sys_bitstreamwriteinvert(len, static_cast<int32_t>(st->nodes[v].codebits));
            } else {
                for (int32_t k = 0; k < len; k += 32)
                    zu_sys_bitstreamwriteinvert(std::min(32, len - k), static_cast<int32_t>(codes[v * 8 + k / 32]));
            }
        }
        result = zu_sys_bitstreamstop() + 1;
    }
    zu_crunch_endunpack4(st);
    cr_free(codes, __LINE__);
    return result;
}

// Opens a Huffman stream of either form at p (bytes available): reads the
// tree and leaves the bit stream at the first code. Answers the root or -1.
int32_t huff_open(BitIn& b, zu_tcrunchunpack4* st, const uint8_t* p, int32_t avail, bool& marker)
{
    if (avail < 1) return -1;
    marker = p[0] == 0xFF;
    if (marker) {
        bin_start(b, p + 1, avail - 1);
        return tree_read(b, st);
    }
    bin_start(b, p, avail);
    return tree_readcounts(b, st);
}

// Decodes n LZ bytes from Huffman-coded tokens. The symbol after a token
// often comes in the same table entry (pair()).
template <class Symbols>
bool lz_fromsymbols(Symbols& sy, uint8_t* d, int32_t n, int32_t history)
{
    int32_t pos = 0;
    while (pos < n) {
        const uint32_t e = sy.pair();
        if (e == 0) return false;
        const int32_t t = ent_sym1(e);
        const bool two = ent_count(e) == 2;
        const int32_t after = two ? ent_sym2(e) : sy.next();
        if (t < 0x80) {
            const int32_t c = t + 1;
            if (c > n - pos) return false;
            if (after < 0) return false;
            d[pos] = static_cast<uint8_t>(after);
            if (!sy.run(d + pos + 1, c - 1)) return false;
            pos += c;
            continue;
        }
        const int32_t len = (t & 0x3F) + 1;
        int32_t dist;
        if (t < 0xC0) {
            const int32_t lo = sy.next();
            if (after < 0 || lo < 0) return false;
            dist = ((after << 8) | lo) + 1;
        } else {
            if (after < 0) return false;
            dist = after + 1;
        }
        if (len > n - pos || dist > pos + history) return false;
        lz_copy(d, pos, dist, len);
        pos += len;
    }
    return true;
}

// Decodes n bytes from Huffman-coded run-length tokens.
template <class Symbols>
bool rle_fromsymbols(Symbols& sy, uint8_t* d, int32_t n)
{
    int32_t pos = 0;
    while (pos < n) {
        const uint32_t e = sy.pair();
        if (e == 0) return false;
        const int32_t k = ent_sym1(e);
        const bool two = ent_count(e) == 2;
        if (k & 0x80) {
            const int32_t c = (k & 0x7F) + 1;
            if (c > n - pos) return false;
            if (two) {
                d[pos] = static_cast<uint8_t>(ent_sym2(e));
                if (!sy.run(d + pos + 1, c - 1)) return false;
            } else if (!sy.run(d + pos, c)) {
                return false;
            }
            pos += c;
        } else {
            const int32_t c = k + 1;
            const int32_t v = two ? ent_sym2(e) : sy.next();
            if (v < 0 || c > n - pos) return false;
            fill_run(d + pos, v, c, n - pos);
            pos += c;
        }
    }
    return true;
}

// The older form of method 2: n bytes from exactly tokens Huffman-coded
// run-length tokens. Decoded as they come, so nothing but the output is held
// however many tokens the stream declares; the tokens after the last one the
// output needs are read and dropped.
template <class Symbols>
bool rle_fromtokens(Symbols& sy, uint8_t* d, int32_t n, int32_t tokens)
{
    int32_t left = tokens;
    auto next = [&]() { return left-- > 0 ? sy.next() : -1; };
    int32_t pos = 0;
    while (pos < n) {
        const int32_t k = next();
        if (k < 0) return false;
        const int32_t c = (k & 0x7F) + 1;
        if (c > n - pos) return false;
        if (k & 0x80) {
            for (int32_t i = 0; i < c; ++i) {
                const int32_t v = next();
                if (v < 0) return false;
                d[pos++] = static_cast<uint8_t>(v);
            }
        } else {
            const int32_t v = next();
            if (v < 0) return false;
            std::memset(d + pos, v, static_cast<size_t>(c));
            pos += c;
        }
    }
    while (left > 0)
        if (next() < 0) return false;
    return true;
}

// What the Huffman-coded symbols of a stream are.
enum class Tokens { kBytes, kRuns, kCountedRuns, kLz };

// The decoders work on a copy of the symbol source, which the compiler can
// keep in registers (the bytes they write might otherwise be its own).
template <class Symbols>
bool huff_tokens(Symbols& source, Tokens kind, uint8_t* d, int32_t n, int32_t extra)
{
    Symbols sy = source;
    bool ok;
    switch (kind) {
    case Tokens::kBytes: ok = sy.run(d, n); break;
    case Tokens::kRuns:
        if constexpr (std::is_same_v<Symbols, TableSymbols>) ok = sy.runs(d, n);
        else ok = rle_fromsymbols(sy, d, n);
        break;
    case Tokens::kCountedRuns: ok = rle_fromtokens(sy, d, n, extra); break;
    default: ok = lz_fromsymbols(sy, d, n, extra); break;
    }
    source = sy;
    return ok;
}

// Decodes the codes after the tree at root into n bytes of output; extra is
// the token count of the older method 2 form or the LZ history.
bool huff_decode(BitIn& b, const zu_tcrunchunpack4* st, int32_t root, Tokens kind, uint8_t* d, int32_t n,
                 int32_t extra)
{
    HuffTables h;
    if (!s_plainhuffman && ht_make(h, st, root)) {
        ++s_tablestreams;
        TableSymbols sy{{}, h.top, h.sub};
        fin_start(sy.f, b);
        const bool ok = huff_tokens(sy, kind, d, n, extra);
        fin_stop(sy.f, b);
        cr_free(h.top, __LINE__);
        return ok;
    }
    WalkSymbols sy{&b, st, root, st->nodecount - 256};
    return huff_tokens(sy, kind, d, n, extra);
}

int32_t read_le32(const uint8_t* p)
{
    return static_cast<int32_t>(uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24);
}

void write_le32(uint8_t* p, int32_t v)
{
    const uint32_t u = static_cast<uint32_t>(v);
    p[0] = static_cast<uint8_t>(u);
    p[1] = static_cast<uint8_t>(u >> 8);
    p[2] = static_cast<uint8_t>(u >> 16);
    p[3] = static_cast<uint8_t>(u >> 24);
}

// Packers sharing one shape: size of the packed data, or -1 when refused.
int32_t pack_method(int32_t method, const uint8_t* s, int32_t h, int32_t n, uint8_t* d, int64_t cap)
{
    switch (method) {
    case 0:
        std::memcpy(d, s, static_cast<size_t>(n));
        return n;
    case 1:
        return rle_pack(s, d, n);
    case 2: {
        uint8_t* tmp = static_cast<uint8_t*>(cr_alloc(capacity(n), __LINE__));
        if (!tmp) return -1;
        const int32_t t = rle_pack(s, tmp, n);
        write_le32(d, t);
        const int32_t r = huff_pack(tmp, t, d + 4, cap - 4);
        cr_free(tmp, __LINE__);
        return r < 0 ? -1 : r + 4;
    }
    case 3:
        return lz_pack(s, h, n, d);
    case 4:
        return huff_pack(s, n, d, cap);
    case 5: {
        uint8_t* tmp = static_cast<uint8_t*>(cr_alloc(capacity(n), __LINE__));
        if (!tmp) return -1;
        const int32_t t = lz_pack(s, h, n, tmp);
        const int32_t r = t < 0 ? -1 : huff_pack(tmp, t, d, cap);
        cr_free(tmp, __LINE__);
        return r;
    }
    default:
        return -1;
    }
}

// Best of methods 1 to 5. Every trial packs the n bytes after the history.
int32_t pack6(const uint8_t* s, int32_t h, int32_t n, uint8_t* d)
{
    const int64_t cap = capacity(n);
    int32_t best = -1;
    int32_t bestsize = 0;
    for (int32_t m = 1; m <= 5; ++m) {
        const bool lz = m == 3 || m == 5;
        const int32_t r = pack_method(m, lz ? s : s + h, lz ? h : 0, n, d, cap);
        if (r >= 0 && (best < 0 || r < bestsize)) {
            best = m;
            bestsize = r;
        }
    }
    if (best < 0 || bestsize > n) best = 0;
    d[0] = static_cast<uint8_t>(best);
    const bool lz = best == 3 || best == 5;
    const int32_t r = pack_method(best, lz ? s : s + h, lz ? h : 0, n, d + 1, cap - 1);
    return r < 0 ? -1 : r + 1;
}

// --- decoders on a bounded source ---

int32_t finish(const uint8_t** source, uint8_t** destination, int32_t consumed, int32_t n)
{
    *source += consumed;
    *destination += n;
    return 0;
}

bool valid_args(const uint8_t** source, uint8_t** destination, int32_t packedsize)
{
    return source && destination && *destination && packedsize >= 0 && (*source || packedsize == 0);
}

// Method 2 body at p: answers the bytes consumed or -1.
int32_t unpack2_at(zu_tcrunchunpack4* st, const uint8_t* p, int32_t avail, uint8_t* d, int32_t n)
{
    if (avail < 5) return -1;
    const int32_t tokens = read_le32(p);
    BitIn b;
    bool marker = false;
    const int32_t root = huff_open(b, st, p + 4, avail - 4, marker);
    if (root < 0) {
        bin_stop(b);
        return -1;
    }
    bool ok;
    if (marker) {
        ok = huff_decode(b, st, root, Tokens::kRuns, d, n, 0);
    } else {
        // The older form: a count of tokens, then the tokens.
        if (tokens < 1 || tokens > capacity(n)) {
            bin_stop(b);
            return -1;
        }
        ok = huff_decode(b, st, root, Tokens::kCountedRuns, d, n, tokens);
    }
    const int32_t used = bin_stop(b);
    return ok ? 4 + (marker ? 1 : 0) + used : -1;
}

int32_t unpack4_at(zu_tcrunchunpack4* st, const uint8_t* p, int32_t avail, uint8_t* d, int32_t n)
{
    BitIn b;
    bool marker = false;
    const int32_t root = huff_open(b, st, p, avail, marker);
    const bool ok = root >= 0 && huff_decode(b, st, root, Tokens::kBytes, d, n, 0);
    const int32_t used = bin_stop(b);
    return ok ? used + (marker ? 1 : 0) : -1;
}

int32_t unpack5_at(zu_tcrunchunpack4* st, const uint8_t* p, int32_t avail, uint8_t* d, int32_t n, int32_t history)
{
    BitIn b;
    bool marker = false;
    const int32_t root = huff_open(b, st, p, avail, marker);
    const bool ok = root >= 0 && huff_decode(b, st, root, Tokens::kLz, d, n, history);
    const int32_t used = bin_stop(b);
    return ok ? used + (marker ? 1 : 0) : -1;
}

// Any lossless method at p: answers the bytes consumed or -1.
int32_t unpack_at(int32_t method, zu_tcrunchunpack4* st, const uint8_t* p, int32_t avail, uint8_t* d, int32_t n,
                  int32_t history)
{
    switch (method) {
    case 0:
        if (n > avail) return -1;
        std::memcpy(d, p, static_cast<size_t>(n));
        return n;
    case 1: {
        const uint8_t* q = p;
        return rle_unpack(q, p + avail, d, n) ? static_cast<int32_t>(q - p) : -1;
    }
    case 3: {
        const uint8_t* q = p;
        return lz_unpack(q, p + avail, d, n, history) ? static_cast<int32_t>(q - p) : -1;
    }
    case 2:
    case 4:
    case 5: {
        zu_tcrunchunpack4* own = st ? nullptr : zu_crunch_startunpack4();
        zu_tcrunchunpack4* use = st ? st : own;
        int32_t r = -1;
        if (use) {
            if (method == 2) r = unpack2_at(use, p, avail, d, n);
            else if (method == 4) r = unpack4_at(use, p, avail, d, n);
            else r = unpack5_at(use, p, avail, d, n, history);
        }
        zu_crunch_endunpack4(own);
        return r;
    }
    case 6: {
        if (avail < 1) return -1;
        const int32_t m = static_cast<int8_t>(p[0]);
        if (m < 0 || m > 5) return -1;
        const int32_t r = unpack_at(m, st, p + 1, avail - 1, d, n, history);
        return r < 0 ? -1 : r + 1;
    }
    default:
        return -1;
    }
}

// Shared front of every decoder.
int32_t unpack_front(int32_t method, zu_tcrunchunpack4* st, const uint8_t** source, uint8_t** destination, int32_t n,
                     int32_t packedsize, int32_t history)
{
    if (n < 1) return 0;
    if (!valid_args(source, destination, packedsize) || history < 0) return damaged(method);
    const int32_t used = unpack_at(method, st, *source, packedsize, *destination, n, history);
    if (used < 0) return damaged(method);
    return finish(source, destination, used, n);
}

int32_t pack_front(int32_t method, const void* source, void* destination, int32_t history, int32_t* size)
{
    if (!size || !source || !destination) return -1;
    const int32_t n = *size;
    if (method == 0) {
        if (n > 0) std::memcpy(destination, source, static_cast<size_t>(n));
        return 0;
    }
    if (n < 1) return 0;
    if (history < 0) return -1;
    const auto* s = static_cast<const uint8_t*>(source);
    auto* d = static_cast<uint8_t*>(destination);
    int32_t r;
    if (method == 6) r = pack6(s, history, n, d);
    else r = pack_method(method, s, method == 3 || method == 5 ? history : 0, n, d, capacity(n));
    if (r < 0) return -1;
    *size = r;
    return 0;
}

}  // namespace

int32_t zu_crunch_getsize(int32_t n)
{
    const int64_t r = capacity(n);
    return r > 0x7FFFFFFF ? 0x7FFFFFFF : static_cast<int32_t>(r);
}

int32_t zu_crunch_pack(const void* source, void*, void* destination, int32_t history, int32_t* size, int32_t method)
{
    if (method < 0 || method > 6) return -1;
    return pack_front(method, source, destination, history, size);
}

int32_t zu_crunch_unpack(const uint8_t** source, uint8_t** destination, int32_t n, int32_t method, int32_t packedsize,
                         int32_t history)
{
    if (method < 0 || method > 6) return -1;
    return unpack_front(method, nullptr, source, destination, n, packedsize, history);
}

int32_t zu_crunch_pack1(const void* s, void* d, int32_t* size) { return pack_front(1, s, d, 0, size); }
int32_t zu_crunch_pack2(const void* s, void* d, int32_t* size) { return pack_front(2, s, d, 0, size); }
int32_t zu_crunch_pack3(const void* s, void* d, int32_t h, int32_t* size) { return pack_front(3, s, d, h, size); }
int32_t zu_crunch_pack4(const void* s, void* d, int32_t* size) { return pack_front(4, s, d, 0, size); }
int32_t zu_crunch_pack5(const void* s, void* d, int32_t h, int32_t* size) { return pack_front(5, s, d, h, size); }
int32_t zu_crunch_pack6(const void* s, void* d, int32_t h, int32_t* size) { return pack_front(6, s, d, h, size); }

int32_t zu_crunch_unpack1(const uint8_t** s, uint8_t** d, int32_t n, int32_t ps) { return unpack_front(1, nullptr, s, d, n, ps, 0); }
int32_t zu_crunch_unpack2(const uint8_t** s, uint8_t** d, int32_t n, int32_t ps) { return unpack_front(2, nullptr, s, d, n, ps, 0); }
int32_t zu_crunch_unpack3(const uint8_t** s, uint8_t** d, int32_t n, int32_t ps, int32_t h)
{
    return unpack_front(3, nullptr, s, d, n, ps, h);
}
int32_t zu_crunch_unpack4(const uint8_t** s, uint8_t** d, int32_t n, int32_t ps) { return unpack_front(4, nullptr, s, d, n, ps, 0); }
int32_t zu_crunch_unpack5(const uint8_t** s, uint8_t** d, int32_t n, int32_t ps, int32_t h)
{
    return unpack_front(5, nullptr, s, d, n, ps, h);
}
int32_t zu_crunch_unpack6(const uint8_t** s, uint8_t** d, int32_t n, int32_t ps, int32_t h)
{
    return unpack_front(6, nullptr, s, d, n, ps, h);
}

int32_t zu_crunch_fastunpack2(zu_tcrunchunpack4* st, uint8_t*, const uint8_t** s, uint8_t** d, int32_t n, int32_t ps)
{
    if (n < 1) return 0;
    if (!st || !valid_args(s, d, ps)) return damaged(2);
    const int32_t used = unpack2_at(st, *s, ps, *d, n);
    if (used < 0) return damaged(2);
    return finish(s, d, used, n);
}

int32_t zu_crunch_fastunpack4(zu_tcrunchunpack4* st, const uint8_t** s, uint8_t** d, int32_t n, int32_t ps)
{
    if (!st) return damaged(4);
    return unpack_front(4, st, s, d, n, ps, 0);
}

int32_t zu_crunch_fastunpack5(zu_tcrunchunpack4* st, const uint8_t** s, uint8_t** d, int32_t n, int32_t ps, int32_t h)
{
    if (!st) return damaged(5);
    return unpack_front(5, st, s, d, n, ps, h);
}

int32_t zu_crunch_fastunpack6(zu_tcrunchunpack4* st, const uint8_t** s, uint8_t** d, int32_t n, int32_t ps, int32_t h)
{
    if (!st) return damaged(6);
    return unpack_front(6, st, s, d, n, ps, h);
}

int32_t zu_crunch_fastunpack4v1(zu_tcrunchunpack4* st, const uint8_t** s, uint8_t** d, int32_t n, int32_t ps)
{
    if (n < 1) return 0;
    if (!st || !valid_args(s, d, ps)) return damaged(4);
    BitIn b;
    bin_start(b, *s, ps);
    const int32_t root = tree_readcounts(b, st);
    const bool ok = root >= 0 && huff_decode(b, st, root, Tokens::kBytes, *d, n, 0);
    const int32_t used = bin_stop(b);
    if (!ok) return damaged(4);
    return finish(s, d, used, n);
}

int32_t zu_crunch_fastunpack5v1(zu_tcrunchunpack4* st, const uint8_t** s, uint8_t** d, int32_t n, int32_t ps, int32_t h)
{
    if (n < 1) return 0;
    if (!st || !valid_args(s, d, ps) || h < 0) return damaged(5);
    BitIn b;
    bin_start(b, *s, ps);
    const int32_t root = tree_readcounts(b, st);
    const bool ok = root >= 0 && huff_decode(b, st, root, Tokens::kLz, *d, n, h);
    const int32_t used = bin_stop(b);
    if (!ok) return damaged(5);
    return finish(s, d, used, n);
}

int32_t zu_crunch_fastunpack2v2(zu_tcrunchunpack4* st, const uint8_t** s, uint8_t** d, int32_t n, int32_t ps)
{
    if (n < 1) return 0;
    if (!st || !valid_args(s, d, ps) || ps < 1 || (*s)[0] != 0xFF) return damaged(2);
    BitIn b;
    bin_start(b, *s + 1, ps - 1);
    const int32_t root = tree_read(b, st);
    const bool ok = root >= 0 && huff_decode(b, st, root, Tokens::kRuns, *d, n, 0);
    const int32_t used = bin_stop(b);
    if (!ok) return damaged(2);
    return finish(s, d, used + 1, n);
}

zu_tcrunchunpack4* zu_crunch_startunpack4()
{
    auto* st = static_cast<zu_tcrunchunpack4*>(cr_alloc(sizeof(zu_tcrunchunpack4), __LINE__));
    if (st) tree_clear(st);
    return st;
}

void zu_crunch_endunpack4(zu_tcrunchunpack4* state) { cr_free(state, __LINE__); }

int32_t zu_crunch_pack4_buildtree(zu_tcrunchunpack4* st)
{
    if (!st) return -1;
    zu_tcrunchnode* nd = st->nodes;
    // The construction list: the 256 leaves in value order.
    for (int32_t i = 0; i < 256; ++i) {
        nd[i].value = i;
        nd[i].parent = -1;
        nd[i].prev = i - 1;
        nd[i].next = i < 255 ? i + 1 : -1;
    }
    int32_t first = 0;
    int32_t count = 256;
    int32_t next = st->nodecount < 256 ? 256 : st->nodecount;
    while (count > 1 && next < ZU_CRUNCH_NODES) {
        const int32_t second = nd[first].next;
        bool lighter = false;
        for (int32_t k = nd[first].next; k >= 0 && !lighter; k = nd[k].next) lighter = nd[k].weight < nd[first].weight;
        const int32_t b = lighter ? first : second;
        int32_t a = -1;
        for (int32_t k = first; k >= 0; k = nd[k].next)
            if (nd[k].weight < nd[b].weight) a = k;
        if (a < 0) a = first;
        // The new node takes A's place; B leaves the list.
        zu_tcrunchnode& n = nd[next];
        n.value = -1;
        n.weight = zu_wrapadd(nd[a].weight, nd[b].weight);
        n.child0 = a;
        n.child1 = b;
        n.parent = -1;
        n.prev = nd[a].prev;
        n.next = nd[a].next;
        if (n.prev >= 0) nd[n.prev].next = next;
        else first = next;
        if (n.next >= 0) nd[n.next].prev = next;
        nd[a].parent = next;
        nd[b].parent = next;
        if (nd[b].prev >= 0) nd[nd[b].prev].next = nd[b].next;
        else first = nd[b].next;
        if (nd[b].next >= 0) nd[nd[b].next].prev = nd[b].prev;
        ++next;
        --count;
    }
    st->nodecount = next;
    return first;
}

void zu_crunch_reset()
{
    s_plainhuffman = false;
    s_tablestreams = 0;
}

// ---------------------------------------------------------------------------
// The lossy block codec (methods 10 and 11): RGB565 pictures cut into 8x8
// blocks, each a copy of the previous frame at a small offset or one of nine
// colour layouts.
//
// The packer's cell candidates resample and reduce the block with the bitmap
// module (averaging shrink, nearest-pixel growth, vector-quantised colour
// reduction, nearest-palette drawing); their exact colours follow from those
// services.
// ---------------------------------------------------------------------------

namespace {

struct Rgb {
    int32_t r, g, b;
};

Rgb expand(uint16_t v) { return Rgb{(v >> 8) & 0xF8, (v >> 3) & 0xFC, (v << 3) & 0xF8}; }

uint16_t reduce(const Rgb& c)
{
    return static_cast<uint16_t>(((c.r & 0xF8) << 8) | ((c.g & 0xFC) << 3) | ((c.b & 0xFF) >> 3));
}

// Mode-2 palette from two colours, per expanded component.
void palette2(uint16_t e0, uint16_t e1, uint16_t pal[4])
{
    const Rgb a = expand(e0);
    const Rgb b = expand(e1);
    pal[0] = e0;
    pal[1] = reduce(Rgb{(2 * a.r + b.r + 1) / 3, (2 * a.g + b.g + 1) / 3, (2 * a.b + b.b + 1) / 3});
    pal[2] = reduce(Rgb{(a.r + 2 * b.r + 1) / 3, (a.g + 2 * b.g + 1) / 3, (a.b + 2 * b.b + 1) / 3});
    pal[3] = e1;
}

uint16_t blend7(uint16_t p, uint16_t q, int32_t s)
{
    const Rgb a = expand(p);
    const Rgb b = expand(q);
    return reduce(Rgb{((7 - s) * a.r + s * b.r) / 7, ((7 - s) * a.g + s * b.g) / 7, ((7 - s) * a.b + s * b.b) / 7});
}

// Gradient block between four corner colours.
void gradient(const uint16_t c[4], uint16_t out[64])
{
    for (int32_t y = 0; y < 8; ++y) {
        out[y * 8] = blend7(c[0], c[2], y);
        out[y * 8 + 7] = blend7(c[1], c[3], y);
    }
    out[0] = c[0];
    out[7] = c[1];
    out[56] = c[2];
    out[63] = c[3];
    for (int32_t y = 0; y < 8; ++y)
        for (int32_t x = 1; x < 7; ++x) out[y * 8 + x] = blend7(out[y * 8], out[y * 8 + 7], x);
}

// Layouts of the palette indices: the place k of pixel (x, y) in the index
// stream (byte k / 4, the first index in the top bits).
enum Layout { kM2S0, kM2S1, kM2S2, kM2S3, kM3S1, kM3S2, kM3S3 };
constexpr int32_t kIndexBytes[] = {1, 2, 2, 4, 8, 8, 16};

int32_t indexplace(int32_t layout, int32_t x, int32_t y)
{
    switch (layout) {
    case kM2S0: return (y / 4) * 2 + x / 4;
    case kM2S1: return (y / 4) * 4 + x / 4 + 2 * ((y % 4) / 2);
    case kM2S2: return (y / 4) * 4 + x / 2;
    case kM2S3: return (y / 2) * 4 + x / 2;
    case kM3S1: return y * 4 + x / 2;
    case kM3S2: return ((y / 2) * 2 + x / 4) * 4 + x % 4;
    default: return (y * 2 + x / 4) * 4 + x % 4;
    }
}

struct Reader {
    const uint8_t* p;
    const uint8_t* end;
    uint8_t modebyte;
    int32_t used;
    bool ok;

    int32_t byte()
    {
        if (p >= end) {
            ok = false;
            return 0;
        }
        return *p++;
    }
    uint16_t colour()
    {
        const int32_t hi = byte();
        return static_cast<uint16_t>((hi << 8) | byte());
    }
    int32_t field()
    {
        if (used == 4) {
            modebyte = static_cast<uint8_t>(byte());
            used = 0;
        }
        return (modebyte >> (6 - 2 * used++)) & 3;
    }
};

bool decode10(const uint8_t*& src, const uint8_t* end, const uint16_t* previous, uint16_t* dst, int32_t w, int32_t h)
{
    Reader r{src, end, 0, 0, true};
    r.modebyte = static_cast<uint8_t>(r.byte());
    uint16_t block[64];
    for (int32_t by = 0; by + 8 <= h && r.ok; by += 8) {
        for (int32_t bx = 0; bx + 8 <= w && r.ok; bx += 8) {
            const int32_t mode = r.field();
            if (mode == 0) {
                const int32_t b = r.byte();
                const int32_t sx = bx + (b & 15) - 8;
                const int32_t sy = by + (b >> 4) - 8;
                if (!r.ok || !previous || sx < 0 || sy < 0 || sx > w - 8 || sy > h - 8) return false;
                for (int32_t y = 0; y < 8; ++y)
                    std::memcpy(block + y * 8, previous + size_t(sy + y) * size_t(w) + size_t(sx), 16);
            } else if (mode == 1) {
                const uint16_t c = r.colour();
                for (auto& v : block) v = c;
            } else {
                const int32_t sub = r.field();
                uint16_t pal[4];
                int32_t layout = -1;
                if (mode == 3 && sub == 0) {
                    for (auto& c : pal) c = r.colour();
                    gradient(pal, block);
                } else if (mode == 2) {
                    const uint16_t e0 = r.colour();
                    const uint16_t e1 = r.colour();
                    palette2(e0, e1, pal);
                    layout = kM2S0 + sub;
                } else {
                    for (auto& c : pal) c = r.colour();
                    layout = kM3S1 + sub - 1;
                }
                if (layout >= 0) {
                    uint8_t idx[16] = {};
                    const int32_t count = kIndexBytes[std::clamp(layout, 0, 6)];
                    for (int32_t i = 0; i < count && i < 16; ++i) idx[i] = static_cast<uint8_t>(r.byte());
                    for (int32_t y = 0; y < 8; ++y)
                        for (int32_t x = 0; x < 8; ++x) {
                            const int32_t k = indexplace(layout, x, y);
                            block[y * 8 + x] = pal[(idx[k >> 2] >> (6 - 2 * (k & 3))) & 3];
                        }
                }
            }
            if (!r.ok) return false;
            for (int32_t y = 0; y < 8; ++y) std::memcpy(dst + size_t(by + y) * size_t(w) + size_t(bx), block + y * 8, 16);
        }
    }
    if (!r.ok) return false;
    src = r.p;
    return true;
}

}  // namespace

namespace {

constexpr int32_t kTooFar = 0x7FFFFFFF;

// Filtered Y, Cb, Cr sums of one 8x8 block of 24-bit pixels.
struct Filtered {
    int32_t y[64], cb[64], cr[64];
};

void filterblock(const uint8_t* blk, int32_t t, Filtered& f)
{
    int32_t Y[64], Cb[64], Cr[64];
    for (int32_t i = 0; i < 64; ++i) {
        const int32_t r = blk[i * 3], g = blk[i * 3 + 1], b = blk[i * 3 + 2];
        Y[i] = zu_sar(66 * r + 129 * g + 25 * b + 128, 8) + 16;
        Cb[i] = zu_sar(-38 * r - 74 * g + 112 * b + 128, 8) + 128;
        Cr[i] = zu_sar(112 * r - 94 * g - 18 * b + 128, 8) + 128;
    }
    static const int32_t dx[8] = {1, -1, 0, 0, 1, -1, 1, -1};
    static const int32_t dy[8] = {0, 0, 1, -1, 1, 1, -1, -1};
    const int32_t ty = t >> 1;
    for (int32_t y = 0; y < 8; ++y)
        for (int32_t x = 0; x < 8; ++x) {
            const int32_t i = y * 8 + x;
            int32_t ay = 4 * Y[i], acb = 4 * Cb[i], acr = 4 * Cr[i];
            for (int32_t k = 0; k < 8; ++k) {
                const int32_t nx = std::clamp(x + dx[k], 0, 7), ny = std::clamp(y + dy[k], 0, 7);
                const int32_t j = ny * 8 + nx;
                const bool near = std::abs(ay - Y[j]) <= ty && std::abs(acb - Cb[j]) <= t && std::abs(acr - Cr[j]) <= t;
                const int32_t s = near ? j : i;
                ay += Y[s];
                acb += Cb[s];
                acr += Cr[s];
            }
            f.y[i] = ay;
            f.cb[i] = acb;
            f.cr[i] = acr;
        }
}

int32_t blockerror(const Filtered& a, const Filtered& b, int32_t t)
{
    int32_t total = 0;
    for (int32_t y = 0; y < 8; ++y) {
        int32_t sy = 0, scb = 0, scr = 0;
        for (int32_t x = 0; x < 8; ++x) {
            const int32_t i = y * 8 + x;
            sy += 2 * (zu_sar(b.y[i], 4) - zu_sar(a.y[i], 4));
            scb += zu_sar(b.cb[i], 4) - zu_sar(a.cb[i], 4);
            scr += zu_sar(b.cr[i], 4) - zu_sar(a.cr[i], 4);
            if (std::abs(sy) > t || std::abs(scb) > t || std::abs(scr) > t) return kTooFar;
        }
        total += std::abs(sy) + std::abs(scb) + std::abs(scr);
    }
    return total;
}

int32_t error24(const uint8_t* a, const uint8_t* b, int32_t t)
{
    Filtered fa, fb;
    filterblock(a, t, fa);
    filterblock(b, t, fb);
    return blockerror(fa, fb, t);
}

void put565(uint8_t* blk, int32_t i, uint16_t c)
{
    const Rgb e = expand(c);
    blk[i * 3] = static_cast<uint8_t>(e.r);
    blk[i * 3 + 1] = static_cast<uint8_t>(e.g);
    blk[i * 3 + 2] = static_cast<uint8_t>(e.b);
}

int32_t nearest(const Rgb* pal, int32_t r, int32_t g, int32_t b)
{
    int32_t best = 0, bestd = kTooFar;
    for (int32_t k = 0; k < 4; ++k) {
        const int32_t d = (r - pal[k].r) * (r - pal[k].r) + (g - pal[k].g) * (g - pal[k].g) + (b - pal[k].b) * (b - pal[k].b);
        if (d < bestd) {
            bestd = d;
            best = k;
        }
    }
    return best;
}

// The bitmap module's operations (zu_bitmapimports.h).
const zu_tbitmapimports* bitmaps() { return zu_bitmapimports_get(); }

// Every row the block packer works with is there.
bool packerrows()
{
    const zu_tbitmapimports& b = *bitmaps();
    return b.create && b.copy && b.free && b.getsizex && b.getsizey && b.getbitpixel && b.getpicture &&
           b.getpalette && b.setpalette && b.limitcolor && b.changesize && b.fastchangesize && b.drawbitmap &&
           b.getglobalflag && b.setglobalflag;
}

// Working bitmaps of one packing call: the 24-bit working block, and an 8-bit
// block whose 256 palette entries repeat the 4-entry mode-2 palette, so that
// drawing a picture into it picks the nearest entry with an index of 0 to 3.
struct Tools {
    zu_tbitmap* block = nullptr;
    zu_tbitmap* nearest = nullptr;
};

constexpr const char* kWorkName = "Crunch10";

void loadblock(zu_tbitmap* b, const uint8_t* work) { std::memcpy(bitmaps()->getpicture(b), work, 192); }

// A copy of the working block shrunk by averaging to cw x ch cells, or null.
zu_tbitmap* cellcopy(const Tools& tl, int32_t cw, int32_t ch)
{
    zu_tbitmap* b = bitmaps()->copy(tl.block);
    if (!b) return nullptr;
    bitmaps()->changesize(b, cw, ch);
    if (bitmaps()->getsizex(b) != cw || bitmaps()->getsizey(b) != ch || bitmaps()->getbitpixel(b) != 24) {
        bitmaps()->free(b);
        return nullptr;
    }
    return b;
}

Rgb paletteentry(zu_tbitmap* b, int32_t i)
{
    int32_t a = 0, r = 0, g = 0, bl = 0;
    bitmaps()->getpalette(b, i, &a, &r, &g, &bl);
    return Rgb{r, g, bl};
}

// Mode-2 palette of e0 and e1 in 8-bit components.
void palette2rgb(const Rgb& e0, const Rgb& e1, Rgb pal[4])
{
    pal[0] = e0;
    pal[1] = Rgb{(2 * e0.r + e1.r + 1) / 3, (2 * e0.g + e1.g + 1) / 3, (2 * e0.b + e1.b + 1) / 3};
    pal[2] = Rgb{(e0.r + 2 * e1.r + 1) / 3, (e0.g + 2 * e1.g + 1) / 3, (e0.b + 2 * e1.b + 1) / 3};
    pal[3] = e1;
}

// Two-colour cell candidate on a grid of cw x ch cells: e0 and e1 come from
// the cells reduced to two colours; the cells grown back to 8x8 take the
// nearest entry of their mode-2 palette. False when a bitmap could not be made.
bool twocolour(const Tools& tl, int32_t cw, int32_t ch, uint8_t* cand, uint8_t* idx64, uint16_t* colours)
{
    zu_tbitmap* b = cellcopy(tl, cw, ch);
    if (!b) return false;
    bitmaps()->limitcolor(b, 2);
    const bool reduced = bitmaps()->getbitpixel(b) == 8;
    const Rgb e0 = paletteentry(b, 0), e1 = paletteentry(b, 1);
    bitmaps()->free(b);
    if (!reduced) return false;
    Rgb pal[4];
    palette2rgb(e0, e1, pal);
    for (int32_t i = 0; i < 256; ++i)
        bitmaps()->setpalette(tl.nearest, i, 255, pal[i & 3].r, pal[i & 3].g, pal[i & 3].b);
    b = cellcopy(tl, cw, ch);
    if (!b) return false;
    bitmaps()->fastchangesize(b, 8, 8);
    const bool grown = bitmaps()->getsizex(b) == 8 && bitmaps()->getsizey(b) == 8;
    if (grown) bitmaps()->drawbitmap(tl.nearest, 0, 0, b, 0, 255, 255, 255, 255);
    bitmaps()->free(b);
    if (!grown) return false;
    const uint8_t* pic = bitmaps()->getpicture(tl.nearest);
    for (int32_t i = 0; i < 64; ++i) {
        idx64[i] = static_cast<uint8_t>(pic[i] & 3);
        const Rgb& c = pal[idx64[i]];
        cand[i * 3] = static_cast<uint8_t>(c.r);
        cand[i * 3 + 1] = static_cast<uint8_t>(c.g);
        cand[i * 3 + 2] = static_cast<uint8_t>(c.b);
    }
    colours[0] = reduce(e0);
    colours[1] = reduce(e1);
    return true;
}

// Four-colour candidate on a grid of cw x ch cells (8 x 8: one per pixel):
// the cells reduced to four colours and grown back to 8x8. The rendering
// shows the colours as the stream carries them (RGB565).
bool fourcolour(const Tools& tl, int32_t cw, int32_t ch, uint8_t* cand, uint8_t* idx64, uint16_t* colours)
{
    zu_tbitmap* b = cw == 8 && ch == 8 ? bitmaps()->copy(tl.block) : cellcopy(tl, cw, ch);
    if (!b) return false;
    bitmaps()->limitcolor(b, 4);
    bitmaps()->fastchangesize(b, 8, 8);
    const bool ok = bitmaps()->getbitpixel(b) == 8 && bitmaps()->getsizex(b) == 8 && bitmaps()->getsizey(b) == 8;
    if (ok) {
        for (int32_t k = 0; k < 4; ++k) colours[k] = reduce(paletteentry(b, k));
        const uint8_t* pic = bitmaps()->getpicture(b);
        for (int32_t i = 0; i < 64; ++i) {
            idx64[i] = static_cast<uint8_t>(pic[i] & 3);
            put565(cand, i, colours[idx64[i]]);
        }
    }
    bitmaps()->free(b);
    return ok;
}

struct Writer {
    uint8_t* d;
    int32_t o;
    int32_t modepos;
    int32_t used;
    void byte(int32_t v) { d[o++] = static_cast<uint8_t>(v); }
    void colour(uint16_t c)
    {
        byte(c >> 8);
        byte(c & 0xFF);
    }
    void field(int32_t f)
    {
        if (used == 4) {
            modepos = o++;
            d[modepos] = 0;
            used = 0;
        }
        d[modepos] = static_cast<uint8_t>(d[modepos] | (f << (6 - 2 * used++)));
    }
    void indices(int32_t layout, const uint8_t* idx64)
    {
        uint8_t idx[16] = {};
        for (int32_t y = 0; y < 8; ++y)
            for (int32_t x = 0; x < 8; ++x) {
                const int32_t k = indexplace(layout, x, y);
                const int32_t sh = 6 - 2 * (k & 3);
                idx[k >> 2] = static_cast<uint8_t>((idx[k >> 2] & ~(3 << sh)) | ((idx64[y * 8 + x] & 3) << sh));
            }
        for (int32_t i = 0; i < kIndexBytes[layout]; ++i) byte(idx[i]);
    }
};

enum Kind { kCl11, kCp88, kCl22, kCl24, kCl42, kCl44, kGrd, kCl48, kCl84, kCl88, kKinds };

// Packs the picture; answers the stream size, or -1 when the working bitmaps
// could not be made.
int32_t encode10(const uint16_t* cur, const uint16_t* prev, uint8_t* dst, int32_t w, int32_t h, int32_t t)
{
    if (!packerrows()) return -1;
    Tools tl;
    tl.block = bitmaps()->create(kWorkName, 8, 8, 24);
    tl.nearest = bitmaps()->create(kWorkName, 8, 8, 8);
    // The resampling draws through the bitmap module's channel write mask: all
    // four channels are written for the duration of the call.
    const int32_t mask = bitmaps()->getglobalflag();
    bitmaps()->setglobalflag(15);
    bool failed = !tl.block || !tl.nearest;
    Writer wr{dst, 1, 0, 0};
    dst[0] = 0;
    int32_t stats[kKinds] = {};
    uint8_t work[192], cand[192], other[192];
    for (int32_t by = 0; by + 8 <= h && !failed; by += 8) {
        for (int32_t bx = 0; bx + 8 <= w && !failed; bx += 8) {
            for (int32_t i = 0; i < 64; ++i) put565(work, i, cur[size_t(by + i / 8) * size_t(w) + size_t(bx + i % 8)]);
            loadblock(tl.block, work);
            auto passes = [&](int32_t thr) {
                Filtered fwt, fc;
                filterblock(work, thr, fwt);
                filterblock(cand, thr, fc);
                return blockerror(fwt, fc, thr) != kTooFar;
            };
            // Intra candidates, cheapest first; the first that passes is taken.
            uint16_t colours[4] = {};
            uint8_t idx64[64] = {};
            auto cl11 = [&] {
                int32_t sum[3] = {};
                for (int32_t i = 0; i < 64; ++i)
                    for (int32_t c = 0; c < 3; ++c) sum[c] += work[i * 3 + c];
                colours[0] = reduce(Rgb{sum[0] >> 6, sum[1] >> 6, sum[2] >> 6});
                for (int32_t i = 0; i < 64; ++i) put565(cand, i, colours[0]);
                return passes(t);
            };
            auto cl22 = [&] {
                // Quadrant means, then the nearest of the 2-colour palette.
                Rgb q[4];
                for (int32_t k = 0; k < 4; ++k) {
                    int32_t s[3] = {};
                    for (int32_t y = 0; y < 4; ++y)
                        for (int32_t x = 0; x < 4; ++x)
                            for (int32_t c = 0; c < 3; ++c) s[c] += work[((k / 2 * 4 + y) * 8 + k % 2 * 4 + x) * 3 + c];
                    q[k] = Rgb{s[0] >> 4, s[1] >> 4, s[2] >> 4};
                }
                int32_t light = 0, dark = 0;
                for (int32_t k = 1; k < 4; ++k) {
                    const int32_t v = q[k].r + q[k].g + q[k].b;
                    if (v > q[light].r + q[light].g + q[light].b) light = k;
                    if (v < q[dark].r + q[dark].g + q[dark].b) dark = k;
                }
                Rgb pal[4];
                palette2rgb(q[light], q[dark], pal);
                for (int32_t i = 0; i < 64; ++i) {
                    const Rgb& c = q[(i / 32) * 2 + (i % 8) / 4];
                    idx64[i] = static_cast<uint8_t>(nearest(pal, c.r, c.g, c.b));
                    const Rgb& p = pal[idx64[i]];
                    cand[i * 3] = static_cast<uint8_t>(p.r);
                    cand[i * 3 + 1] = static_cast<uint8_t>(p.g);
                    cand[i * 3 + 2] = static_cast<uint8_t>(p.b);
                }
                colours[0] = reduce(pal[0]);
                colours[1] = reduce(pal[3]);
                return passes(t);
            };
            auto cells2 = [&](int32_t cw, int32_t ch, int32_t thr) {
                if (!twocolour(tl, cw, ch, cand, idx64, colours)) {
                    failed = true;
                    return false;
                }
                return passes(thr);
            };
            auto grd = [&] {
                uint16_t g[64];
                for (int32_t k = 0; k < 4; ++k) {
                    const int32_t i = (k / 2) * 56 + (k % 2) * 7;
                    colours[k] = reduce(Rgb{work[i * 3], work[i * 3 + 1], work[i * 3 + 2]});
                }
                gradient(colours, g);
                for (int32_t i = 0; i < 64; ++i) put565(cand, i, g[i]);
                return passes(4 * t);
            };
            auto cells4 = [&](int32_t cw, int32_t ch, int32_t thr) {
                if (!fourcolour(tl, cw, ch, cand, idx64, colours)) {
                    failed = true;
                    return false;
                }
                return thr < 0 || passes(thr);
            };
            int32_t kind = kCl88;
            if (cl11()) kind = kCl11;
            else if (cl22()) kind = kCl22;
            else if (cells2(2, 4, t)) kind = kCl24;
            else if (!failed && cells2(4, 2, t)) kind = kCl42;
            else if (!failed && cells2(4, 4, 4 * t)) kind = kCl44;
            else if (!failed && grd()) kind = kGrd;
            else if (cells4(4, 8, 8 * t)) kind = kCl48;
            else if (!failed && cells4(8, 4, 8 * t)) kind = kCl84;
            else if (!failed) cells4(8, 8, -1);
            if (failed) break;
            std::memcpy(work, cand, sizeof work);

            // Copy from the previous frame.
            int32_t copy = -1;
            if (prev && !(kind == kCl11 && t < 6)) {
                Filtered fa, fb;
                filterblock(work, 4 * t, fa);
                auto prevblock = [&](int32_t sx, int32_t sy) {
                    for (int32_t i = 0; i < 64; ++i)
                        put565(other, i, prev[size_t(sy + i / 8) * size_t(w) + size_t(sx + i % 8)]);
                    filterblock(other, 4 * t, fb);
                    return blockerror(fa, fb, 4 * t);
                };
                if (prevblock(bx, by) != kTooFar) {
                    copy = 0x88;
                } else {
                    int32_t best = kTooFar;
                    for (int32_t b = 0; b < 256 && best != 0; ++b) {
                        const int32_t sx = bx + (b & 15) - 8, sy = by + (b >> 4) - 8;
                        if (b == 0x88 || sx < 0 || sy < 0 || sx > w - 8 || sy > h - 8) continue;
                        const int32_t e = prevblock(sx, sy);
                        if (e < best) {
                            best = e;
                            copy = b;
                        }
                    }
                }
            }

            if (copy >= 0) {
                ++stats[kCp88];
                wr.field(0);
                wr.byte(copy);
                continue;
            }
            ++stats[kind];
            // Mode, sub-mode and index layout of each intra kind.
            static const int32_t kModes[kKinds][3] = {
                {1, -1, -1},   {0, -1, -1},   {2, 0, kM2S0}, {2, 1, kM2S1}, {2, 2, kM2S2},
                {2, 3, kM2S3}, {3, 0, -1},    {3, 1, kM3S1}, {3, 2, kM3S2}, {3, 3, kM3S3}};
            const int32_t* m = kModes[kind];
            wr.field(m[0]);
            if (m[1] >= 0) wr.field(m[1]);
            if (m[0] == 1) {
                wr.colour(colours[0]);
            } else if (m[0] == 2) {
                wr.colour(colours[0]);
                wr.colour(colours[1]);
            } else {
                for (uint16_t c : colours) wr.colour(c);
            }
            if (m[2] >= 0) wr.indices(m[2], idx64);
        }
    }
    bitmaps()->setglobalflag(mask);
    bitmaps()->free(tl.block);
    bitmaps()->free(tl.nearest);
    if (failed) {
        zu_report_outofmemory("zu_crunch_pack10", zu_color::kBlack);
        return -1;
    }
    if (zu_sys_getdebugmode() != 0) {
        char line[200];
        std::snprintf(line, sizeof line, "cl11:%d,cp88:%d,cl22:%d,cl24:%d,cl42:%d,cl44:%d,grd:%d,cl48:%d,cl84:%d,cl88:%d",
                      stats[kCl11], stats[kCp88], stats[kCl22], stats[kCl24], stats[kCl42], stats[kCl44], stats[kGrd],
                      stats[kCl48], stats[kCl84], stats[kCl88]);
        zu_report_print(line);
    }
    return wr.o;
}

bool picture_ok(int32_t w, int32_t h) { return w > 0 && h > 0 && int64_t(w) * h <= 0x1FFFFFFF / 4; }

}  // namespace

int32_t zu_crunch_packgetblock10error(const uint8_t* a, const uint8_t* b, int32_t t)
{
    if (!a || !b) return kTooFar;
    return error24(a, b, t);
}

int32_t zu_crunch_pack10(const uint16_t* current, const uint16_t* previous, void* destination, int32_t w, int32_t h,
                         int32_t* size, int32_t t)
{
    if (!size || *size <= 0) return 0;
    if (!current || !destination || !picture_ok(w, h)) return -1;
    const int32_t s = encode10(current, previous, static_cast<uint8_t*>(destination), w, h, t);
    if (s < 0) return -1;
    *size = s;
    return 0;
}

int32_t zu_crunch_pack11(const uint16_t* current, const uint16_t* previous, void* destination, int32_t w, int32_t h,
                         int32_t* size, int32_t t)
{
    if (!size || *size <= 0) return 0;
    if (!current || !destination || !picture_ok(w, h)) return -1;
    auto* tmp = static_cast<uint8_t*>(cr_alloc(capacity(2 * w * h), __LINE__));
    if (!tmp) return -1;
    const int32_t s = encode10(current, previous, tmp, w, h, t);
    if (s < 0) {
        cr_free(tmp, __LINE__);
        return -1;
    }
    auto* d = static_cast<uint8_t*>(destination);
    write_le32(d, s);
    int32_t packed = s;
    const int32_t r = pack_front(6, tmp, d + 4, 0, &packed);
    cr_free(tmp, __LINE__);
    if (r != 0) return -1;
    *size = 4 + packed;
    return 0;
}

int32_t zu_crunch_unpack10(const uint8_t** source, const uint16_t* previous, uint16_t** destination, int32_t w, int32_t h,
                           int32_t n)
{
    if (n <= 0) return 0;
    if (!source || !*source || !destination || !*destination || !picture_ok(w, h)) return damaged(10);
    const uint8_t* p = *source;
    if (!decode10(p, p + n, previous, *destination, w, h)) return damaged(10);
    *source = p;
    *destination += size_t(w) * size_t(h);
    return 0;
}

int32_t zu_crunch_fastunpack11(zu_tcrunchunpack4* state, void* temporary, const uint8_t** source, const uint16_t* previous,
                               uint16_t** destination, int32_t w, int32_t h, int32_t n)
{
    if (n <= 0) return 0;
    if (!state || !source || !*source || !destination || !*destination || !picture_ok(w, h) || n < 5) return damaged(11);
    const int64_t room = 4 * int64_t(w) * h + 65536;
    const int32_t s = read_le32(*source);
    if (s < 1 || s > room) return damaged(11);
    // The method 6 stage's output: s bytes, as the stream says.
    auto* tmp = static_cast<uint8_t*>(temporary ? temporary : cr_alloc(s, __LINE__));
    if (!tmp) return damaged(11);
    int32_t r = -1;
    const int32_t used = unpack_at(6, state, *source + 4, n - 4, tmp, s, 0);
    const uint8_t* p = tmp;
    if (used >= 0 && decode10(p, tmp + s, previous, *destination, w, h)) r = 0;
    if (tmp != temporary) cr_free(tmp, __LINE__);
    if (r != 0) return damaged(11);
    *source += 4 + used;
    *destination += size_t(w) * size_t(h);
    return 0;
}

int32_t zu_crunch_unpack11(const uint8_t** source, const uint16_t* previous, uint16_t** destination, int32_t w, int32_t h,
                           int32_t n)
{
    if (n <= 0) return 0;
    zu_tcrunchunpack4* st = zu_crunch_startunpack4();
    const int32_t r = zu_crunch_fastunpack11(st, nullptr, source, previous, destination, w, h, n);
    zu_crunch_endunpack4(st);
    return r;
}

// ---------------------------------------------------------------------------
// Methods 7 to 9: the bitmap module's picture codecs, reached through the
// coders it registers with its bitmaps.
// ---------------------------------------------------------------------------

namespace {

int32_t packpicture(int32_t kind, const uint16_t* picture, void* destination, int32_t w, int32_t h, int32_t* size)
{
    if (!size || *size <= 0) return 0;
    if (!picture || !destination || !picture_ok(w, h) || !bitmaps()->packpicture) return -1;
    const int32_t packed =
        bitmaps()->packpicture(kind, picture, w, h, static_cast<uint8_t*>(destination), zu_crunch_getsize(2 * w * h));
    if (packed < 0) return -1;
    *size = packed;
    return 0;
}

int32_t unpackpicture(int32_t kind, const uint8_t** source, uint16_t** destination, int32_t w, int32_t h, int32_t n)
{
    if (n <= 0) return 0;
    if (!source || !*source || !destination || !*destination || !picture_ok(w, h)) return damaged(kind);
    if (!bitmaps()->unpackpicture || bitmaps()->unpackpicture(kind, *source, n, *destination, w, h) != 0)
        return damaged(kind);
    *source += n;
    *destination += size_t(w) * size_t(h);
    return 0;
}

}  // namespace

int32_t zu_crunch_pack7(const uint16_t* picture, void* destination, int32_t w, int32_t h, int32_t* size)
{
    return packpicture(7, picture, destination, w, h, size);
}
int32_t zu_crunch_pack8(const uint16_t* picture, void* destination, int32_t w, int32_t h, int32_t* size)
{
    return packpicture(8, picture, destination, w, h, size);
}
int32_t zu_crunch_pack9(const uint16_t* picture, void* destination, int32_t w, int32_t h, int32_t* size)
{
    return packpicture(9, picture, destination, w, h, size);
}
int32_t zu_crunch_unpack7(const uint8_t** source, uint16_t** destination, int32_t w, int32_t h, int32_t n)
{
    return unpackpicture(7, source, destination, w, h, n);
}
int32_t zu_crunch_unpack8(const uint8_t** source, uint16_t** destination, int32_t w, int32_t h, int32_t n)
{
    return unpackpicture(8, source, destination, w, h, n);
}
int32_t zu_crunch_unpack9(const uint8_t** source, uint16_t** destination, int32_t w, int32_t h, int32_t n)
{
    return unpackpicture(9, source, destination, w, h, n);
}

void zu_crunch_plainhuffman_for_test(int32_t on) { s_plainhuffman = on != 0; }

int32_t zu_crunch_tablestreams_for_test() { return s_tablestreams; }
