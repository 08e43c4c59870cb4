// Huffman coding of the lossless methods 2, 4 and 5: the trees, the decoding
// through tables or bit by bit, the token decoders and the tree-form packer.
//
// Decisions:
//   among candidates that reach the end the nearest wins.
#include <algorithm>
#include <bit>
#include <cstring>
#include <type_traits>

#include "zu_crunch.h"
#include "zu_crunch_internal.h"
#include "zu_mem.h"
#include "zu_numeric.h"
#include "zu_sys.h"

namespace zu_crunch_internal {


// Test controls: every symbol walks the tree bit by bit; streams decoded
// through the tables.
bool s_plainhuffman = false;
int32_t s_tablestreams = 0;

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

namespace {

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

}  // namespace

// The leaves' codes (codes, zeroed: branch k of leaf v in bit k & 31 of
// word v * 8 + k / 32) and lengths, worked out from the root down: a node's
// code is its parent's with one more branch. That needs every parent
// numbered above its children, as the tree construction numbers them; false
// (nothing written) otherwise, when the codes are walked up leaf by leaf.
namespace {

bool huff_codesdown(zu_tcrunchunpack4* st, uint32_t* codes)
{
    const int32_t count = st->nodecount;
    if (count < 256 || count > ZU_CRUNCH_NODES) return false;
    for (int32_t nd = 0; nd < count; ++nd) {
        const int32_t p = st->nodes[nd].parent;
        if (p >= 0 && (p <= nd || p >= count)) return false;
    }
    int32_t depth[ZU_CRUNCH_NODES];
    uint32_t code[ZU_CRUNCH_NODES][8];
    for (int32_t nd = count - 1; nd >= 0; --nd) {
        const int32_t p = st->nodes[nd].parent;
        if (p < 0) {
            depth[nd] = 0;
            continue;
        }
        const int32_t d = depth[p];
        if (d >= 255) return false;
        depth[nd] = d + 1;
        for (int32_t w = 0; w < (d + 31) / 32; ++w) code[nd][w] = code[p][w];
        if ((d & 31) == 0) code[nd][d / 32] = 0;
        if (st->nodes[p].child1 == nd) code[nd][d / 32] |= 1u << (d & 31);
    }
    for (int32_t v = 0; v < 256; ++v) {
        const int32_t len = depth[v];
        for (int32_t w = 0; w < (len + 31) / 32; ++w) codes[v * 8 + w] = code[v][w];
        st->nodes[v].codelength = len;
        st->nodes[v].codebits = codes[v * 8];
    }
    return true;
}

}  // namespace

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
    if (huff_codesdown(st, codes)) {
        for (int32_t v = 0; v < 256; ++v) bits += counts[v] * st->nodes[v].codelength;
    } else {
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

namespace {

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

}  // namespace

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

}  // namespace zu_crunch_internal
