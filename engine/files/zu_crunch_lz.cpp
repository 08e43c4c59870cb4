// Run-length (method 1) and LZ (method 3) packing and unpacking.
//
// Decisions:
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
#include <algorithm>
#include <bit>
#include <cstring>

#include "zu_crunch.h"
#include "zu_crunch_internal.h"

namespace zu_crunch_internal {

namespace {

// Longest walk of the short-match search (positions with the same two bytes).
constexpr int32_t ZU_CRUNCH_LZCANDIDATES = 4096;

}  // namespace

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

namespace {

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
// only (a ring of one window: a link is overwritten once its position has
// left it), the forward links of a class of equal strings within two
// windows (a position whose link is read is at most two windows old). Equal
// strings share a bucket, so the nearest equal one on a chain does not
// depend on how many buckets there are: twice as many as the positions of a
// window at most. The rings and the buckets are one work block.
constexpr int32_t kClassRing = 2 * kWindow;
constexpr int32_t kChainRing = kWindow;
int32_t* lz_oldest64(const uint8_t* s, int32_t end)
{
    const int32_t count = end - kMatchMax + 1;
    if (count < 1) return nullptr;
    const int32_t size = ringsize(kClassRing, count), chainsize = ringsize(kChainRing, count);
    int32_t bits = 6;
    while (bits < 17 && (1 << bits) < std::min(count, kWindow) * 2) ++bits;
    int32_t* oldest = static_cast<int32_t*>(cr_alloc(int64_t(count) * 4, __LINE__));
    int32_t* work = static_cast<int32_t*>(cr_alloc((int64_t(size) + chainsize + (int64_t(1) << bits)) * 4, __LINE__));
    int32_t* next = work;
    int32_t* chain = work ? next + size : nullptr;
    int32_t* bucket = work ? chain + chainsize : nullptr;
    if (!oldest || !work) {
        cr_free(oldest, __LINE__);
        oldest = nullptr;
    } else {
        const int32_t ring = size - 1, chainring = chainsize - 1;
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
            for (int32_t c = bucket[b]; c >= 0 && c >= q - kWindow; c = chain[c & chainring]) {
                if (std::memcmp(s + c, s + q, kMatchMax) == 0) {
                    found = c;
                    break;
                }
            }
            chain[q & chainring] = bucket[b];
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
    cr_free(work, __LINE__);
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
// input (at most kRing, kPairRing and 2^16 entries). The tables per pair of
// leading bytes are indexed by the pair itself once the input may hold most
// of the 65536 pairs; below that by a slot of an open-addressed table of
// twice the input's positions, so that a short text does not pay for
// clearing the whole key space.
struct lzchains {
    int32_t hashbits, ring, pairring, pairbits;
    int32_t *head3, *head4, *head8;
    int32_t *link3, *link4, *link8;
    int32_t *prev, *next;
    // Per pair of leading bytes: the last position, how many in the window,
    // and while more than a walk visits, the farthest one it reaches.
    int32_t *last, *inwindow, *far;
    // The pair held by each slot (-1: free); null when pairs are slots.
    int32_t* pairkey;
    int32_t* block;

    // Words of the block kept on the caller's stack: a short text's tables
    // need no work block from the heap.
    static constexpr int64_t kLocalWords = 2048;

    bool start(int32_t end, int32_t* local)
    {
        hashbits = 4;
        while (hashbits < 16 && (1 << hashbits) < end) ++hashbits;
        ring = ringsize(kRing, end);
        pairring = ringsize(kPairRing, end);
        pairbits = 4;
        while (pairbits < 16 && (1 << pairbits) < 2 * int64_t(end)) ++pairbits;
        const bool direct = pairbits == 16;
        const int64_t heads = int64_t(1) << hashbits;
        const int64_t pairs = int64_t(1) << pairbits;
        const int64_t words = 3 * heads + 3 * int64_t(ring) + 2 * int64_t(pairring) + (direct ? 3 : 4) * pairs;
        block = words <= kLocalWords ? nullptr : static_cast<int32_t*>(cr_alloc(words * 4, __LINE__));
        if (!block && words > kLocalWords) return false;
        int32_t* at = block ? block : local;
        auto take = [&](int64_t n) {
            int32_t* p = at;
            at += n;
            return p;
        };
        head3 = take(heads), head4 = take(heads), head8 = take(heads);
        link3 = take(ring), link4 = take(ring), link8 = take(ring);
        prev = take(pairring), next = take(pairring);
        last = take(pairs), inwindow = take(pairs), far = take(pairs);
        pairkey = direct ? nullptr : take(pairs);
        std::fill(head3, head3 + 3 * heads, -1);
        std::fill(last, last + pairs, -1);
        std::fill(inwindow, inwindow + pairs, 0);
        std::fill(far, far + pairs, -1);
        if (pairkey) std::fill(pairkey, pairkey + pairs, -1);
        return true;
    }
    // Slot of a pair of leading bytes (taken on first sight): the table has
    // at least twice as many slots as the input has positions.
    int32_t slot(int32_t key)
    {
        if (!pairkey) return key;
        const uint32_t mask = (1u << pairbits) - 1;
        uint32_t x = (uint32_t(key) * 2654435761u) >> (32 - pairbits);
        while (pairkey[x] != key) {
            if (pairkey[x] < 0) {
                pairkey[x] = key;
                break;
            }
            x = (x + 1) & mask;
        }
        return static_cast<int32_t>(x);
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
int32_t lz_pack_searched(const uint8_t* s, int32_t h, int32_t n, uint8_t* d)
{
    const int32_t end = h + n;
    int32_t* oldest = lz_oldest64(s, end);
    lzchains chains;
    lzchains* k = &chains;
    int32_t local[lzchains::kLocalWords];
    if (!k->start(end, local) || (!oldest && end >= kMatchMax)) {
        if (k->block) cr_free(k->block, __LINE__);
        cr_free(oldest, __LINE__);
        return -1;
    }
    const int32_t ring = k->ring - 1, pairring = k->pairring - 1;
    auto prev = [&](int32_t q) { return k->prev[q & pairring]; };
    auto pairof = [&](int32_t q) { return k->slot((s[q] << 8) | s[q + 1]); };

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

}  // namespace

bool s_plainliterals = false;

int32_t lz_pack(const uint8_t* s, int32_t h, int32_t n, uint8_t* d)
{
    // A short text whose pairs of bytes are all different holds no match at
    // all: the search would find none at any position and give runs of
    // literals, which are written without building its chains.
    if (!s_plainliterals && h == 0 && n > 0 && n < kShortLiterals && lz_pairsdiffer(s, n)) {
        int32_t o = 0;
        for (int32_t i = 0; i < n; i += 128) {
            const int32_t lit = n - i < 128 ? n - i : 128;
            d[o++] = static_cast<uint8_t>(lit - 1);
            std::memcpy(d + o, s + i, static_cast<size_t>(lit));
            o += lit;
        }
        return o;
    }
    return lz_pack_searched(s, h, n, d);
}

bool lz_pairsdiffer(const uint8_t* s, int32_t n)
{
    if (n >= kShortLiterals) return false;
    // An open-addressed set of the pairs seen, twice as many slots as pairs.
    uint16_t pair[2 * kShortLiterals];
    uint64_t used[2 * kShortLiterals / 64] = {};
    constexpr uint32_t mask = 2 * kShortLiterals - 1;
    for (int32_t q = 0; q + 1 < n; ++q) {
        const uint16_t key = static_cast<uint16_t>(s[q] << 8 | s[q + 1]);
        uint32_t x = (uint32_t(key) * 2654435761u) >> 25 & mask;
        while (used[x >> 6] >> (x & 63) & 1) {
            if (pair[x] == key) return false;
            x = (x + 1) & mask;
        }
        used[x >> 6] |= uint64_t(1) << (x & 63);
        pair[x] = key;
    }
    return true;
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

}  // namespace zu_crunch_internal
