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
#include <cstdio>
#include <cstring>

#include "zu_mem.h"
#include "zu_numeric.h"
#include "zu_sys.h"
#include "zu_winbox.h"

namespace {

constexpr const char* kSource = "zu_crunch";
constexpr int32_t kWindow = 65536;
constexpr int32_t kMatchMax = 64;
// Longest walk of the short-match search (positions with the same two bytes).
constexpr int32_t ZU_CRUNCH_LZCANDIDATES = 4096;

void* cr_alloc(int64_t size, int32_t line)
{
    if (size < 1 || size > 0x7FFFFFFF) return nullptr;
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
    zu_winbox_printconsol(line);
    return -1;
}

int64_t capacity(int32_t n) { return 2 * static_cast<int64_t>(n) + 65536; }

// --- bounded reading over the system bit stream ---

struct BitIn {
    int64_t bitsleft;
    int64_t bitsread;
    bool ok;
};

void bin_start(BitIn& b, const uint8_t* p, int64_t bytes)
{
    zu_sys_bitstreamstart(const_cast<uint8_t*>(p));
    b.bitsleft = bytes * 8;
    b.bitsread = 0;
    b.ok = true;
}

inline int32_t bin_read(BitIn& b, int32_t n)
{
    if (b.bitsleft < n) {
        b.ok = false;
        b.bitsleft = 0;
        return 0;
    }
    b.bitsleft -= n;
    b.bitsread += n;
    return zu_sys_bitstreamread(n);
}

// Ends the stream; answers the bytes touched (a partial byte counts).
int32_t bin_stop(BitIn& b)
{
    zu_sys_bitstreamstop();
    return static_cast<int32_t>((b.bitsread + 7) / 8);
}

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

// Oldest earlier position within the window whose next 64 bytes equal those
// at q (q itself when there is none), for every q with q + 64 <= end.
int32_t* lz_oldest64(const uint8_t* s, int32_t end)
{
    const int32_t count = end - kMatchMax + 1;
    if (count < 1) return nullptr;
    int32_t* oldest = static_cast<int32_t*>(cr_alloc(int64_t(count) * 4, __LINE__));
    int32_t* next = static_cast<int32_t*>(cr_alloc(int64_t(count) * 4, __LINE__));
    int32_t* chain = static_cast<int32_t*>(cr_alloc(int64_t(count) * 4, __LINE__));
    int32_t bits = 10;
    while (bits < 18 && (1 << bits) < count * 2) ++bits;
    int32_t* bucket = static_cast<int32_t*>(cr_alloc(int64_t(4) << bits, __LINE__));
    if (!oldest || !next || !chain || !bucket) {
        cr_free(oldest, __LINE__);
        oldest = nullptr;
    } else {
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
            for (int32_t c = bucket[b]; c >= 0 && c >= q - kWindow; c = chain[c]) {
                if (std::memcmp(s + c, s + q, kMatchMax) == 0) {
                    found = c;
                    break;
                }
            }
            chain[q] = bucket[b];
            bucket[b] = q;
            next[q] = -1;
            if (found < 0) {
                oldest[q] = q;
            } else {
                next[found] = q;
                int32_t o = oldest[found];
                while (o < q - kWindow) o = next[o];
                oldest[q] = o;
            }
        }
    }
    cr_free(next, __LINE__);
    cr_free(chain, __LINE__);
    cr_free(bucket, __LINE__);
    return oldest;
}

// Packs s[h .. end) as LZ tokens into d; answers the size or -1 (no memory).
int32_t lz_pack(const uint8_t* s, int32_t h, int32_t n, uint8_t* d)
{
    const int32_t end = h + n;
    int32_t* prev = static_cast<int32_t*>(cr_alloc(int64_t(end) * 4, __LINE__));
    int32_t* last = static_cast<int32_t*>(cr_alloc(int64_t(65536) * 4, __LINE__));
    int32_t* oldest = lz_oldest64(s, end);
    if (!prev || !last || (!oldest && end >= kMatchMax)) {
        cr_free(prev, __LINE__);
        cr_free(last, __LINE__);
        cr_free(oldest, __LINE__);
        return -1;
    }
    std::fill(last, last + 65536, -1);
    for (int32_t p = 0; p + 1 < end; ++p) {
        const int32_t key = (s[p] << 8) | s[p + 1];
        prev[p] = last[key];
        last[key] = p;
    }
    cr_free(last, __LINE__);

    // Best match at p: its length in m, its position in q.
    auto search = [&](int32_t p, int32_t& m, int32_t& q) {
        m = 0;
        q = -1;
        if (p + 1 >= end) return;
        const int32_t lo = std::max(0, p - kWindow);
        const int32_t cap = std::min(kMatchMax, end - p);
        if (cap == kMatchMax && oldest[p] < p) {
            m = kMatchMax;
            q = oldest[p];
            return;
        }
        const int32_t stop = cap == kMatchMax ? kMatchMax - 1 : cap;
        int32_t steps = 0;
        for (int32_t c = prev[p]; c >= lo && steps < ZU_CRUNCH_LZCANDIDATES; c = prev[c], ++steps) {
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
    cr_free(prev, __LINE__);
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

// Decodes one symbol; -1 when the bits run out or the tree loops.
inline int32_t tree_symbol(BitIn& b, const zu_tcrunchunpack4* st, int32_t root)
{
    int32_t node = root;
    int32_t steps = st->nodecount - 256;
    while (st->nodes[node].value < 0) {
        if (--steps < 0) return -1;  // deeper than the tree has nodes: a cycle
        const int32_t bit = bin_read(b, 1);
        if (!b.ok) return -1;
        node = bit ? st->nodes[node].child1 : st->nodes[node].child0;
    }
    return st->nodes[node].value;
}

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

// Decodes n LZ bytes from Huffman-coded tokens.
bool lz_fromsymbols(BitIn& b, const zu_tcrunchunpack4* st, int32_t root, uint8_t* d, int32_t n, int32_t history)
{
    int32_t pos = 0;
    while (pos < n) {
        const int32_t t = tree_symbol(b, st, root);
        if (t < 0) return false;
        if (t < 0x80) {
            const int32_t c = t + 1;
            if (c > n - pos) return false;
            for (int32_t k = 0; k < c; ++k) {
                const int32_t v = tree_symbol(b, st, root);
                if (v < 0) return false;
                d[pos++] = static_cast<uint8_t>(v);
            }
            continue;
        }
        const int32_t len = (t & 0x3F) + 1;
        int32_t dist;
        if (t < 0xC0) {
            const int32_t hi = tree_symbol(b, st, root);
            const int32_t lo = tree_symbol(b, st, root);
            if (hi < 0 || lo < 0) return false;
            dist = ((hi << 8) | lo) + 1;
        } else {
            const int32_t v = tree_symbol(b, st, root);
            if (v < 0) return false;
            dist = v + 1;
        }
        if (len > n - pos || dist > pos + history) return false;
        lz_copy(d, pos, dist, len);
        pos += len;
    }
    return true;
}

// Decodes n symbols straight into d.
bool huff_symbols(BitIn& b, const zu_tcrunchunpack4* st, int32_t root, uint8_t* d, int32_t n)
{
    for (int32_t i = 0; i < n; ++i) {
        const int32_t v = tree_symbol(b, st, root);
        if (v < 0) return false;
        d[i] = static_cast<uint8_t>(v);
    }
    return true;
}

// Decodes n bytes from Huffman-coded run-length tokens.
bool rle_fromsymbols(BitIn& b, const zu_tcrunchunpack4* st, int32_t root, uint8_t* d, int32_t n)
{
    int32_t pos = 0;
    while (pos < n) {
        const int32_t k = tree_symbol(b, st, root);
        if (k < 0) return false;
        if (k & 0x80) {
            const int32_t c = (k & 0x7F) + 1;
            if (c > n - pos || !huff_symbols(b, st, root, d + pos, c)) return false;
            pos += c;
        } else {
            const int32_t c = k + 1;
            const int32_t v = tree_symbol(b, st, root);
            if (v < 0 || c > n - pos) return false;
            std::memset(d + pos, v, static_cast<size_t>(c));
            pos += c;
        }
    }
    return true;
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
int32_t unpack2_at(zu_tcrunchunpack4* st, uint8_t* temporary, const uint8_t* p, int32_t avail, uint8_t* d, int32_t n)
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
        ok = rle_fromsymbols(b, st, root, d, n);
    } else {
        // The older form decodes the tokens first.
        if (tokens < 1 || tokens > capacity(n)) {
            bin_stop(b);
            return -1;
        }
        uint8_t* tmp = temporary ? temporary : static_cast<uint8_t*>(cr_alloc(capacity(n), __LINE__));
        ok = tmp && huff_symbols(b, st, root, tmp, tokens);
        if (ok) {
            const uint8_t* tp = tmp;
            ok = rle_unpack(tp, tmp + tokens, d, n);
        }
        if (tmp != temporary) cr_free(tmp, __LINE__);
    }
    const int32_t used = bin_stop(b);
    return ok ? 4 + (marker ? 1 : 0) + used : -1;
}

int32_t unpack4_at(zu_tcrunchunpack4* st, const uint8_t* p, int32_t avail, uint8_t* d, int32_t n)
{
    BitIn b;
    bool marker = false;
    const int32_t root = huff_open(b, st, p, avail, marker);
    const bool ok = root >= 0 && huff_symbols(b, st, root, d, n);
    const int32_t used = bin_stop(b);
    return ok ? used + (marker ? 1 : 0) : -1;
}

int32_t unpack5_at(zu_tcrunchunpack4* st, const uint8_t* p, int32_t avail, uint8_t* d, int32_t n, int32_t history)
{
    BitIn b;
    bool marker = false;
    const int32_t root = huff_open(b, st, p, avail, marker);
    const bool ok = root >= 0 && lz_fromsymbols(b, st, root, d, n, history);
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
            if (method == 2) r = unpack2_at(use, nullptr, p, avail, d, n);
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

int32_t zu_crunch_fastunpack2(zu_tcrunchunpack4* st, uint8_t* temporary, const uint8_t** s, uint8_t** d, int32_t n, int32_t ps)
{
    if (n < 1) return 0;
    if (!st || !valid_args(s, d, ps)) return damaged(2);
    const int32_t used = unpack2_at(st, temporary, *s, ps, *d, n);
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
    const bool ok = root >= 0 && huff_symbols(b, st, root, *d, n);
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
    const bool ok = root >= 0 && lz_fromsymbols(b, st, root, *d, n, h);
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
    const bool ok = root >= 0 && rle_fromsymbols(b, st, root, *d, n);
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

void zu_crunch_reset() {}
