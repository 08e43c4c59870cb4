// Compression front end: the public entry points of the lossless methods 0 to
// 6 and their shared packing and decoding fronts, with the helpers the parts
// of the module share (zu_crunch_internal.h). Run-length and LZ are in
// zu_crunch_lz.cpp, Huffman in zu_crunch_huffman.cpp, the block codec
// (methods 10 and 11) in zu_crunch_block.cpp and the picture forwarders
// (methods 7 to 9) in zu_crunch_picture.cpp.
//
// Decisions of this module (see also the header):
// - The decoders take the packed size and bound every read by it; they
//   answer -1 on damaged input instead of trusting it.
#include "zu_crunch.h"

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstring>

#include "zu_crunch_internal.h"
#include "zu_mem.h"
#include "zu_numeric.h"
#include "zu_report.h"

namespace zu_crunch_internal {

namespace {

constexpr const char* kSource = "zu_crunch";

}  // namespace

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

namespace {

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
        uint8_t* tmp = static_cast<uint8_t*>(cr_alloc(tokenroom(n), __LINE__));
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
        uint8_t* tmp = static_cast<uint8_t*>(cr_alloc(tokenroom(n), __LINE__));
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
// The LZ tokens are made once: method 3 is them, method 5 their Huffman
// coding (each packer alone when the heap cannot hold them).
int32_t pack6(const uint8_t* s, int32_t h, int32_t n, uint8_t* d)
{
    const int64_t cap = capacity(n);
    uint8_t* tokens = static_cast<uint8_t*>(cr_alloc(tokenroom(n), __LINE__));
    const int32_t t = tokens ? lz_pack(s, h, n, tokens) : -1;
    auto trial = [&](int32_t m, uint8_t* to, int64_t room) {
        if (tokens && t >= 0 && m == 3) {
            std::memcpy(to, tokens, static_cast<size_t>(t));
            return t;
        }
        if (tokens && t >= 0 && m == 5) return huff_pack(tokens, t, to, room);
        const bool lz = m == 3 || m == 5;
        return pack_method(m, lz ? s : s + h, lz ? h : 0, n, to, room);
    };
    int32_t best = -1;
    int32_t bestsize = 0;
    for (int32_t m = 1; m <= 5; ++m) {
        const int32_t r = trial(m, d, cap);
        if (r >= 0 && (best < 0 || r < bestsize)) {
            best = m;
            bestsize = r;
        }
    }
    if (best < 0 || bestsize > n) best = 0;
    d[0] = static_cast<uint8_t>(best);
    const int32_t r = trial(best, d + 1, cap - 1);
    cr_free(tokens, __LINE__);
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

}  // namespace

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


namespace {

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

}  // namespace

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

}  // namespace zu_crunch_internal

using namespace zu_crunch_internal;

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

// The construction list keeps its order in slots: the 256 leaves start in
// slots 0 to 255, a new node takes the slot of the node it replaces, a node
// that leaves the list frees its slot. The two searches of a step (is a later
// node lighter than the first one; the last node lighter than B) go over a
// tree of the slots' smallest weights instead of along the list: the same
// nodes, in 8 steps instead of up to 256. A free slot weighs INT32_MAX, which
// is lighter than nothing, as a node of that weight is.
namespace {

struct crunch_slots {
    static constexpr int32_t kSlots = 256;
    int32_t least[2 * kSlots];  // least[kSlots + s]: slot s's weight; least[i]: the smaller of its two halves
    int32_t node[kSlots];       // the node in each slot

    void set(int32_t slot, int32_t weight)
    {
        int32_t i = kSlots + slot;
        least[i] = weight;
        for (i >>= 1; i >= 1; i >>= 1) least[i] = std::min(least[2 * i], least[2 * i + 1]);
    }
    // The smallest weight in the slots after slot.
    int32_t leastafter(int32_t slot) const
    {
        int32_t m = INT32_MAX;
        int32_t lo = kSlots + slot + 1, hi = 2 * kSlots;
        while (lo < hi) {
            if (lo & 1) m = std::min(m, least[lo++]);
            if (hi & 1) m = std::min(m, least[--hi]);
            lo >>= 1;
            hi >>= 1;
        }
        return m;
    }
    // The last slot whose weight is below t, -1 when none is.
    int32_t lastbelow(int32_t t) const
    {
        if (!(least[1] < t)) return -1;
        int32_t i = 1;
        while (i < kSlots) i = least[2 * i + 1] < t ? 2 * i + 1 : 2 * i;
        return i - kSlots;
    }
};

}  // namespace

int32_t zu_crunch_pack4_buildtree(zu_tcrunchunpack4* st)
{
    if (!st) return -1;
    zu_tcrunchnode* nd = st->nodes;
    // The construction list: the 256 leaves in value order.
    crunch_slots slots;
    int32_t slotof[ZU_CRUNCH_NODES];
    for (int32_t i = 0; i < 256; ++i) {
        nd[i].value = i;
        nd[i].parent = -1;
        nd[i].prev = i - 1;
        nd[i].next = i < 255 ? i + 1 : -1;
        slots.least[crunch_slots::kSlots + i] = nd[i].weight;
        slots.node[i] = i;
        slotof[i] = i;
    }
    for (int32_t i = crunch_slots::kSlots - 1; i >= 1; --i) slots.least[i] = std::min(slots.least[2 * i], slots.least[2 * i + 1]);
    int32_t first = 0;
    int32_t count = 256;
    int32_t next = st->nodecount < 256 ? 256 : st->nodecount;
    while (count > 1 && next < ZU_CRUNCH_NODES) {
        // Is a later node lighter than the first: then B is the first, else
        // the second. A: the last node lighter than B, else the first.
        const int32_t second = nd[first].next;
        const bool lighter = slots.leastafter(slotof[first]) < nd[first].weight;
        const int32_t b = lighter ? first : second;
        const int32_t last = slots.lastbelow(nd[b].weight);
        const int32_t a = last < 0 ? first : slots.node[last];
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
        const int32_t at = slotof[a];
        slotof[next] = at;
        slots.node[at] = next;
        slots.set(at, n.weight);
        slots.set(slotof[b], INT32_MAX);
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
    s_plainliterals = false;
}

void zu_crunch_plainhuffman_for_test(int32_t on) { s_plainhuffman = on != 0; }

void zu_crunch_plainliterals_for_test(int32_t on) { s_plainliterals = on != 0; }

int32_t zu_crunch_tablestreams_for_test() { return s_tablestreams; }
