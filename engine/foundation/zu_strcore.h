// Shared core of the two string modules: zu_str (8-bit text) and zu_unicode
// (16-bit text). Private to zu_str.cpp and zu_unicode.cpp; nobody else
// includes it.
//
// Every operation is written once over the unit type U (uint8_t for 8-bit
// text, char16_t for 16-bit text), so the two modules cannot drift apart.
// Where they differ (ordering of units above 127 in the case-free compare,
// what a null copy source means) the caller passes the choice in.
//
// Buffers hold kSize units: at most kMaxLen characters and a terminating 0.
// Measuring stops at kMaxLen units; appending measures up to kSize units and
// repairs a buffer that holds no terminator. No function here writes outside
// the kSize units of its destination, and none reads further than kSize units
// into a source, except the case changes and CRCs, which run to the
// terminator of the caller's text.
//
// 8-bit text measures, copies and searches through the C library's bounded
// primitives (strnlen, strstr, memchr, memcmp, memmove), and its exact search
// through a 32-byte-wide scan where the processor has one (chosen at run
// time); each of those paths gives the result of its plain loop (the *_plain
// templates, which 16-bit text uses and the string tests compare against on
// random texts).
#pragma once
#include <cstdint>
#include <cstring>
#include <functional>

#if defined(__x86_64__) && defined(__GNUC__)
#include <immintrin.h>
#endif

#include "zu_numeric.h"
#include "zu_sys.h"

namespace zu_strcore {

constexpr int32_t kSize = 512;
constexpr int32_t kMaxLen = kSize - 1;

// --- unit classes (ASCII only; a unit is tested on its whole value) ---

template <class U> inline bool isupper(U c) { return c >= U('A') && c <= U('Z'); }
template <class U> inline bool islower(U c) { return c >= U('a') && c <= U('z'); }
template <class U> inline bool isdigit(U c) { return c >= U('0') && c <= U('9'); }
template <class U> inline bool isblank(U c) { return c == U(9) || c == U(32); }
template <class U> inline bool isword(U c) { return isdigit(c) || isupper(c) || islower(c) || c == U('_'); }
template <class U> inline bool issep(U c) { return c == U(92) || c == U('/') || c == U(':'); }
template <class U> inline U fold(U c) { return isupper(c) ? U(c + 32) : c; }

// True when p points into the kSize units of buffer b.
template <class U> inline bool inside(const U* p, const U* b)
{
    std::less_equal<const U*> le;
    std::less<const U*> lt;
    return le(b, p) && lt(p, b + kSize);
}

// --- measuring ---

// Units before the terminator, at most limit.
template <class U> int32_t measure_plain(const U* t, int32_t limit)
{
    int32_t n = 0;
    while (n < limit && t[n] != 0) ++n;
    return n;
}

template <class U> int32_t measure(const U* t, int32_t limit)
{
    if constexpr (sizeof(U) == 1) {
        return int32_t(::strnlen(reinterpret_cast<const char*>(t), size_t(limit)));
    } else {
        return measure_plain(t, limit);
    }
}

template <class U> int32_t getsize(const U* t)
{
    if (!t) return 0;
    return measure(t, kMaxLen);
}

// Length for appending: up to kSize (a buffer without terminator).
template <class U> int32_t appendsize(const U* t) { return measure(t, kSize); }

// True when the n units from a and the m units from b share an address.
template <class U> inline bool overlaps(const U* a, size_t n, const U* b, size_t m)
{
    const auto pa = reinterpret_cast<uintptr_t>(a), pb = reinterpret_cast<uintptr_t>(b);
    return pa < pb + m * sizeof(U) && pb < pa + n * sizeof(U);
}

// Copies units from s to d until a terminator (copied) or room units; gives
// true when the terminator was copied. The plain loop reads each unit before
// it writes it, in ascending order.
template <class U> bool copyunits_plain(U* d, const U* s, int32_t room)
{
    for (int32_t i = 0; i < room; ++i) {
        d[i] = s[i];
        if (s[i] == 0) return true;
    }
    return false;
}

template <class U> bool copyunits(U* d, const U* s, int32_t room)
{
    if constexpr (sizeof(U) == 1) {
        // The bytes the plain loop reads: the text and its terminator, or room.
        const int32_t len = measure(s, room);
        const size_t take = size_t(len < room ? len + 1 : room);
        // A destination above the source inside the bytes read would see
        // bytes it wrote itself: the plain loop keeps that result.
        if (d > s && overlaps(d, take, s, take)) return copyunits_plain(d, s, room);
        std::memmove(d, s, take);
        return len < room;
    } else {
        return copyunits_plain(d, s, room);
    }
}

// Measures a destination for appending; repairs an unterminated buffer. Gives
// the length, or -1 when nothing may be appended.
template <class U> int32_t appendstart(U* d)
{
    int32_t n = appendsize(d);
    if (n == kSize) {
        d[kMaxLen] = 0;
        return -1;
    }
    if (n == kMaxLen) return -1;
    return n;
}

template <class U> int32_t getchar(const U* t, uint32_t index)
{
    if (!t || index > uint32_t(kMaxLen)) return 0;
    return int32_t(t[index]);
}

template <class U> void setchar(U* b, uint32_t index, int32_t c)
{
    if (!b || index > uint32_t(kMaxLen)) return;
    b[index] = U(uint32_t(c));
}

template <class U> void clear(U* b)
{
    if (b) b[0] = 0;
}

// Copies at most kSize units, terminator included; a source longer than
// kMaxLen keeps its first kMaxLen units. The source may be the destination.
// nullempty: a null source empties the destination; otherwise it is ignored.
template <class U> void copy(U* d, const U* s, bool nullempty)
{
    if (!d) return;
    if (!s) {
        if (nullempty) d[0] = 0;
        return;
    }
    if (!copyunits(d, s, kSize)) d[kMaxLen] = 0;
}

template <class U> void append(U* d, const U* s)
{
    if (!d || !s) return;
    int32_t n = appendstart(d);
    if (n < 0) return;
    // A source inside the destination (appending a text to itself) is read
    // from a copy, or the first units written would be read back.
    U tmp[kSize];
    if (inside(s, d)) {
        int32_t avail = int32_t(d + kSize - s);
        int32_t i = 0;
        for (; i < avail && s[i] != 0; ++i) tmp[i] = s[i];
        tmp[i < kSize ? i : kMaxLen] = 0;
        s = tmp;
    }
    if (!copyunits(d + n, s, kSize - n)) d[kMaxLen] = 0;
}

template <class U> void appendchar(U* d, U c)
{
    if (!d) return;
    int32_t n = appendstart(d);
    if (n < 0) return;
    d[n] = c;
    d[n + 1] = 0;
}

template <class U> void appenddirseparator(U* d)
{
    if (!d || d[0] == 0) return;
    int32_t n = appendstart(d);
    if (n < 0) return;
    if (d[n - 1] == U('/')) return;
    d[n] = U('/');
    d[n + 1] = 0;
}

// --- comparing ---

template <class U> int32_t cmp(const U* a, const U* b)
{
    if (!a || !b) return -1;
    for (int32_t i = 0; i < kSize; ++i) {
        if (b[i] == 0) return a[i] == 0 ? 0 : -1;
        if (a[i] != b[i]) return -1;
    }
    return -1;
}

// order(u) gives the rank of a folded unit: 8-bit text ranks bytes as signed
// values, 16-bit text ranks units as unsigned values.
template <class U, class Order> int32_t cmpcase(const U* a, const U* b, Order order)
{
    if (!b) return a ? -1 : 0;
    if (!a) return -1;
    for (int32_t i = 0; i < kSize; ++i) {
        if (b[i] == 0) return a[i] != 0 ? 1 : 0;
        if (a[i] == 0) return -1;
        if (a[i] != b[i]) {
            int32_t ra = order(fold(a[i]));
            int32_t rb = order(fold(b[i]));
            if (rb < ra) return 1;
            if (rb > ra) return -1;
        }
    }
    return -1;
}

// --- searching ---

// First position of the pattern in the text (exact or without case), that
// also stands as a whole word when word is set; -1 when there is none. An
// empty pattern is found at 0 in any non-empty text.
template <class U> int32_t find_plain(const U* t, const U* p, bool nocase, bool word)
{
    if (!t || !p) return -1;
    int32_t m = getsize(t);
    int32_t n = getsize(p);
    if (m == 0 || m < n) return -1;
    if (p[n] != 0) return -1;  // a pattern longer than any text
    for (int32_t i = 0; i + n <= m && i < m; ++i) {
        int32_t j = 0;
        if (nocase) {
            while (j < n && fold(t[i + j]) == fold(p[j])) ++j;
        } else {
            while (j < n && t[i + j] == p[j]) ++j;
        }
        if (j < n) continue;
        if (word && ((i > 0 && isword(t[i - 1])) || isword(t[i + n]))) continue;
        return i;
    }
    return -1;
}

// The first units of a text searched before the rest is measured.
constexpr int32_t kHead = 64;
// Candidates tried in the head before the full search takes over.
constexpr int32_t kHeadTries = 4;
// Candidates that may fail in the wide scan before strstr takes over.
constexpr int32_t kScanTries = 8;

// Exact 8-bit search of a pattern of n units (0 < n < kSize) whose matches
// starting before from are ruled out, the first known units of the text
// holding no terminator (from <= known): strstr in a terminated text, else
// the first unit by memchr and the rest by memcmp.
template <class U> int32_t find_exact_rest(const U* t, const U* p, int32_t n, bool word, int32_t from, int32_t known)
{
    const auto* text = reinterpret_cast<const char*>(t);
    const auto* pat = reinterpret_cast<const char*>(p);
    const auto accept = [&](int32_t i) { return !word || !((i > 0 && isword(t[i - 1])) || isword(t[i + n])); };
    const int32_t m = known + measure(t + known, kMaxLen - known);
    if (m < n) return -1;
    if (t[m] == 0) {
        // A text ended by its terminator: strstr reads no further.
        for (const char* at = text + from;;) {
            const char* hit = std::strstr(at, pat);
            if (!hit) return -1;
            const int32_t i = int32_t(hit - text);
            if (accept(i)) return i;
            at = hit + 1;
        }
    }
    // A text cut at kMaxLen units.
    const int32_t last = m - n;  // the last place a match can start
    for (int32_t i = from; i <= last;) {
        const void* hit = std::memchr(text + i, p[0], size_t(last - i + 1));
        if (!hit) return -1;
        i = int32_t(static_cast<const char*>(hit) - text);
        if (std::memcmp(text + i + 1, p + 1, size_t(n - 1)) == 0 && accept(i)) return i;
        ++i;
    }
    return -1;
}

// Exact 8-bit search through the C library alone: the text's first kHead
// units are looked at before the rest is measured. A text that ends there
// goes to strstr at once, and a match lying wholly inside them is the first
// match of the whole text, so an early match in a long text costs no more
// than the head.
template <class U> [[gnu::always_inline]] inline int32_t find_exact_lib(const U* t, const U* p, int32_t n, bool word)
{
    const auto* text = reinterpret_cast<const char*>(t);
    const auto* pat = reinterpret_cast<const char*>(p);
    const auto accept = [&](int32_t i) { return !word || !((i > 0 && isword(t[i - 1])) || isword(t[i + n])); };
    const int32_t h = measure(t, kHead);
    if (h < kHead) {
        // A short text, ended by its terminator: strstr reads no further.
        if (h < n) return -1;
        for (const char* at = text;;) {
            const char* hit = std::strstr(at, pat);
            if (!hit) return -1;
            const int32_t i = int32_t(hit - text);
            if (accept(i)) return i;
            at = hit + 1;
        }
    }
    // Every match starting before from has been ruled out.
    int32_t from = 0;
    if (n <= kHead) {
        // Matches wholly inside the head (the head holds no terminator; a
        // word check reads at most unit kHead).
        const int32_t last = kHead - n;
        for (int32_t tries = 0; from <= last && tries < kHeadTries; ++tries) {
            const void* hit = std::memchr(text + from, p[0], size_t(last - from + 1));
            if (!hit) {
                from = last + 1;
                break;
            }
            const int32_t i = int32_t(static_cast<const char*>(hit) - text);
            int32_t j = 1;
            while (j < n && t[i + j] == p[j]) ++j;
            if (j == n && accept(i)) return i;
            from = i + 1;
        }
    }
    return find_exact_rest(t, p, n, word, from, kHead);
}

#if defined(__x86_64__) && defined(__GNUC__)
// The wide scan reads the text 32 bytes at a time, one pass that finds both
// the terminator and the places where the pattern's first two units stand
// side by side. It reads whole blocks past the terminator (and before the
// text), but never out of a page holding a byte of the text or the pattern:
// an aligned block lies in the page of any byte in it, and an unaligned
// read is made only where it ends in the page it starts in. So it cannot
// fault, and it is exempt from the address checker for that reason alone;
// it takes no byte beyond the text into its result.
inline const bool kWideScan = [] {
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx2");
}();

constexpr uintptr_t kScanPage = 4096;  // the smallest page
constexpr int32_t kScanGoOn = -2;      // no match yet, the text goes on

// Two units compared as the search compares them: folded without case.
template <bool kCase> inline bool unit_same(uint8_t a, uint8_t b) { return kCase ? fold(a) == fold(b) : a == b; }

// True when the 32 bytes from a lie in one page.
inline bool scan_inpage(uintptr_t a) { return (a & (kScanPage - 1)) <= kScanPage - 32; }

// Without case, a text unit x matches a pattern unit c when fold(x) ==
// fold(c), that is, when c is a letter, when x | 0x20 == c | 0x20, and
// otherwise when x == c (no unit but an upper-case letter folds to another).
// So the scan sets in each text unit the bits of the mask that this gives
// for the pattern unit it is compared with (0x20 for a letter, else none),
// and compares with the pattern unit, the same bits set in it.

// The case mask of the 32 units of x.
[[gnu::target("avx2"), gnu::always_inline]] inline __m256i scan_casemask(__m256i x)
{
    const __m256i d = _mm256_sub_epi8(_mm256_or_si256(x, _mm256_set1_epi8(0x20)), _mm256_set1_epi8('a'));
    const __m256i letter = _mm256_cmpeq_epi8(_mm256_min_epu8(d, _mm256_set1_epi8(25)), d);
    return _mm256_and_si256(letter, _mm256_set1_epi8(0x20));
}

// Confirms the candidates of one block of the scan: the bits of c mark
// candidates (each starting lead units before its bit), the bits of z the
// text's end; off is the block's place in the text. Gives the first match,
// -1 when the text has none, or kScanGoOn. kCase: without case, pm holding
// the case masks of the pattern's first units (set in those of pv).
template <bool kWord, bool kCase>
[[gnu::target("avx2"), gnu::always_inline]] __attribute__((no_sanitize_address)) inline int32_t scan_confirm(
    const uint8_t* t, const uint8_t* p, int32_t n, __m256i pv, __m256i pm, uint32_t need, int32_t lead, int32_t off,
    uint32_t z, uint32_t c, int32_t& misses)
{
    if (z) {
        // The text ends in this block: a candidate must end before.
        const int32_t lim = __builtin_ctz(z) - n + 1 + lead;  // marks below lim
        c = lim <= 0 ? 0 : lim >= 32 ? c : c & ((1u << lim) - 1);
    }
    for (; c; c &= c - 1) {
        const int32_t i = off + __builtin_ctz(c) - lead;
        if (i + n > kMaxLen) return -1;
        bool same;
        if (scan_inpage(reinterpret_cast<uintptr_t>(t + i))) {
            // 32 units from the candidate against the pattern's first 32
            // (a terminator in the text differs from every pattern unit).
            __m256i x = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(t + i));
            if constexpr (kCase) x = _mm256_or_si256(x, pm);
            same = (~uint32_t(_mm256_movemask_epi8(_mm256_cmpeq_epi8(x, pv))) & need) == 0;
            if (same && n > 32) {
                int32_t j = 32;
                while (j < n && unit_same<kCase>(t[i + j], p[j])) ++j;
                same = j == n;
            }
        } else {
            // The candidate's first unit is known to match (see scan_text).
            int32_t j = 1;
            while (j < n && unit_same<kCase>(t[i + j], p[j])) ++j;
            same = j == n;
        }
        if (same && (!kWord || !((i > 0 && isword(t[i - 1])) || isword(t[i + n])))) return i;
        // Many near misses (a text of repeats): strstr does not slow down on
        // them. The case-free search has no such road and goes on here, each
        // miss costing no more than one in the plain loop.
        if constexpr (!kCase) {
            if (++misses == kScanTries) return find_exact_rest(t, p, n, kWord, i + 1, i + 1);
        }
    }
    return z ? -1 : kScanGoOn;
}

// The units of x that stand for v (marked by all ones), with the bits of m
// set in them first when the search is without case.
template <bool kCase>
[[gnu::target("avx2"), gnu::always_inline]] inline __m256i scan_is(__m256i x, __m256i m, __m256i v)
{
    if constexpr (kCase) x = _mm256_or_si256(x, m);
    return _mm256_cmpeq_epi8(x, v);
}

// The scan proper, for a pattern of n units (0 < n < kSize) whose first 32
// units (those past n masked off) are in pv. kPair: the pattern has two
// units or more; candidates are then marked on the second of the pair (bit
// k of a block is a pair ending at k, starting at k - 1), so the shifted
// read goes back into the block before, never forward into one that may not
// exist. kWord: whole words only. kCase: without case, pm holding the case
// masks of the pattern's first units (set in those of pv); a candidate's
// first units then match for certain, as in the exact scan.
template <bool kPair, bool kWord, bool kCase>
[[gnu::target("avx2"), gnu::always_inline]] __attribute__((no_sanitize_address)) inline int32_t scan_text(
    const uint8_t* t, const uint8_t* p, int32_t n, __m256i pv, __m256i pm)
{
    const uintptr_t start = reinterpret_cast<uintptr_t>(t);
    const uintptr_t stop = start + uintptr_t(kMaxLen);  // the text is cut here at the latest
    const uintptr_t stopblk = stop & ~uintptr_t(31);
    const __m256i zero = _mm256_setzero_si256();
    __m256i v0, v1, m0, m1;  // the first two units and their case masks
    if constexpr (kCase) {
        const __m128i lo = _mm256_castsi256_si128(pv), mlo = _mm256_castsi256_si128(pm);
        v0 = _mm256_broadcastb_epi8(lo);
        m0 = _mm256_broadcastb_epi8(mlo);
        v1 = kPair ? _mm256_broadcastb_epi8(_mm_srli_si128(lo, 1)) : v0;
        m1 = kPair ? _mm256_broadcastb_epi8(_mm_srli_si128(mlo, 1)) : m0;
    } else {
        v0 = _mm256_set1_epi8(char(p[0]));
        v1 = _mm256_set1_epi8(char(kPair ? p[1] : p[0]));
        m0 = m1 = pm;
    }
    constexpr int32_t kLead = kPair ? 1 : 0;
    const auto load = [](uintptr_t at) { return reinterpret_cast<const __m256i*>(at); };
    const uint32_t need = n >= 32 ? ~0u : (1u << n) - 1;
    int32_t misses = 0;

    uintptr_t blk;
    __m256i a;
    uint32_t z, c;
    if (scan_inpage(start)) {
        // The text's first 32 units at once: a short text ends here.
        a = _mm256_loadu_si256(load(start));
        z = uint32_t(_mm256_movemask_epi8(_mm256_cmpeq_epi8(a, zero)));
        c = uint32_t(_mm256_movemask_epi8(scan_is<kCase>(a, m0, v0)));
        if constexpr (kPair) c = (c << 1) & uint32_t(_mm256_movemask_epi8(scan_is<kCase>(a, m1, v1)));
        if (z | c) {
            const int32_t r = scan_confirm<kWord, kCase>(t, p, n, pv, pm, need, kLead, 0, z, c, misses);
            if (r != kScanGoOn) return r;
        }
        // Then the aligned block holding unit 32, without the marks seen.
        blk = (start + 32) & ~uintptr_t(31);
        const uint32_t skip = ~0u << (start + 32 - blk);
        a = _mm256_load_si256(load(blk));
        z = uint32_t(_mm256_movemask_epi8(_mm256_cmpeq_epi8(a, zero))) & skip;
        if constexpr (kPair) {
            const __m256i b = _mm256_loadu_si256(load(blk - 1));
            c = uint32_t(_mm256_movemask_epi8(_mm256_and_si256(scan_is<kCase>(b, m0, v0), scan_is<kCase>(a, m1, v1))));
        } else {
            c = uint32_t(_mm256_movemask_epi8(scan_is<kCase>(a, m0, v0)));
        }
        c &= skip;
    } else {
        // The aligned block holding the text's start, without the bits
        // before it.
        blk = start & ~uintptr_t(31);
        const uint32_t skip = ~0u << (start - blk);
        a = _mm256_load_si256(load(blk));
        z = uint32_t(_mm256_movemask_epi8(_mm256_cmpeq_epi8(a, zero))) & skip;
        c = uint32_t(_mm256_movemask_epi8(scan_is<kCase>(a, m0, v0))) & skip;
        if constexpr (kPair) c = (c << 1) & uint32_t(_mm256_movemask_epi8(scan_is<kCase>(a, m1, v1)));
    }
    for (;;) {
        if (blk == stopblk) z |= ~0u << (stop - blk);
        if (z | c) {
            const int32_t r = scan_confirm<kWord, kCase>(t, p, n, pv, pm, need, kLead, int32_t(blk - start), z, c, misses);
            if (r != kScanGoOn) return r;
        }
        if ((blk & 32) != 0 && blk + 64 < stopblk) {
            // Pairs of blocks before the last, each pair a 64-byte line (so
            // in one page), are passed over while they hold neither a
            // terminator nor a candidate.
            __m256i a1, a2, h1, h2;
            bool hit = false;
            do {
                a1 = _mm256_load_si256(load(blk + 32));
                a2 = _mm256_load_si256(load(blk + 64));
                h1 = scan_is<kCase>(a1, m1, v1);
                h2 = scan_is<kCase>(a2, m1, v1);
                if constexpr (kPair) {
                    h1 = _mm256_and_si256(h1, scan_is<kCase>(_mm256_loadu_si256(load(blk + 31)), m0, v0));
                    h2 = _mm256_and_si256(h2, scan_is<kCase>(_mm256_loadu_si256(load(blk + 63)), m0, v0));
                }
                const __m256i e = _mm256_cmpeq_epi8(_mm256_min_epu8(a1, a2), zero);
                if (_mm256_movemask_epi8(_mm256_or_si256(e, _mm256_or_si256(h1, h2))) != 0) {
                    hit = true;
                    break;
                }
                blk += 64;
            } while (blk + 64 < stopblk);
            if (hit) {
                // Go on at the first block of the pair that holds something.
                z = uint32_t(_mm256_movemask_epi8(_mm256_cmpeq_epi8(a1, zero)));
                c = uint32_t(_mm256_movemask_epi8(h1));
                if ((z | c) == 0) {
                    blk += 32;
                    z = uint32_t(_mm256_movemask_epi8(_mm256_cmpeq_epi8(a2, zero)));
                    c = uint32_t(_mm256_movemask_epi8(h2));
                }
                blk += 32;
                continue;
            }
        }
        blk += 32;
        a = _mm256_load_si256(load(blk));
        z = uint32_t(_mm256_movemask_epi8(_mm256_cmpeq_epi8(a, zero)));
        if constexpr (kPair) {
            const __m256i b = _mm256_loadu_si256(load(blk - 1));
            c = uint32_t(_mm256_movemask_epi8(_mm256_and_si256(scan_is<kCase>(b, m0, v0), scan_is<kCase>(a, m1, v1))));
        } else {
            c = uint32_t(_mm256_movemask_epi8(scan_is<kCase>(a, m0, v0)));
        }
    }
}

// 8-bit search by the wide scan, exact or (kCase) without case; the
// pattern is measured here too.
template <bool kWord, bool kCase>
[[gnu::target("avx2"), gnu::noinline]] __attribute__((no_sanitize_address)) int32_t find_wide(const uint8_t* t,
                                                                                              const uint8_t* p)
{
    const __m256i zero = _mm256_setzero_si256();
    __m256i pv;
    int32_t n;
    if (scan_inpage(reinterpret_cast<uintptr_t>(p))) {
        pv = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p));
        const uint32_t ends = uint32_t(_mm256_movemask_epi8(_mm256_cmpeq_epi8(pv, zero)));
        n = ends ? __builtin_ctz(ends) : 32 + measure(p + 32, kSize - 32);
    } else {
        // A whole read would leave the pattern's page: its first units are
        // copied.
        uint8_t first[32] = {};
        n = 0;
        while (n < 32 && p[n] != 0) {
            first[n] = p[n];
            ++n;
        }
        if (n == 32) n += measure(p + 32, kSize - 32);
        pv = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(first));
    }
    // A pattern without a terminator in its first kSize units is longer
    // than any text.
    if (n == kSize) return -1;
    if (n == 0) return find_plain(t, p, kCase, kWord);
    const __m256i pm = kCase ? scan_casemask(pv) : zero;
    if constexpr (kCase) pv = _mm256_or_si256(pv, pm);
    return n > 1 ? scan_text<true, kWord, kCase>(t, p, n, pv, pm) : scan_text<false, kWord, kCase>(t, p, n, pv, pm);
}
#else
inline const bool kWideScan = false;
template <bool kWord, bool kCase> int32_t find_wide(const uint8_t* t, const uint8_t* p)
{
    return find_plain(t, p, kCase, kWord);  // never called: kWideScan is false
}
#endif

// The wide scan's two searches by name (used where the processor has it).
template <bool kWord> inline int32_t find_exact_wide(const uint8_t* t, const uint8_t* p)
{
    return find_wide<kWord, false>(t, p);
}
template <bool kWord> inline int32_t find_case_wide(const uint8_t* t, const uint8_t* p)
{
    return find_wide<kWord, true>(t, p);
}

// The 8-bit search: by the wide scan where the processor has it; else an
// exact search through the C library, and without case candidates by the
// first unit through memchr, each confirmed as find_plain would; in every
// case the same first match. Inlined into each caller, whose flags are
// constants there.
template <class U> [[gnu::always_inline]] inline int32_t find(const U* t, const U* p, bool nocase, bool word)
{
    if constexpr (sizeof(U) != 1) {
        return find_plain(t, p, nocase, word);
    } else {
        if (!t || !p) return -1;
        if (kWideScan) {
            if (nocase) return word ? find_wide<true, true>(t, p) : find_wide<false, true>(t, p);
            return word ? find_wide<true, false>(t, p) : find_wide<false, false>(t, p);
        }
        // A pattern without a terminator in its first kSize units is longer
        // than any text.
        // Patterns are mostly short: their first units are counted in line.
        int32_t n = 0;
        while (n < 16 && p[n] != 0) ++n;
        if (n == 16) n += measure(p + 16, kSize - 16);
        if (n == kSize) return -1;
        if (n == 0) return find_plain(t, p, nocase, word);
        if (!nocase) return find_exact_lib(t, p, n, word);
        const auto* text = reinterpret_cast<const char*>(t);
        const auto accept = [&](int32_t i) { return !word || !((i > 0 && isword(t[i - 1])) || isword(t[i + n])); };
        const int32_t m = getsize(t);
        if (m == 0 || m < n) return -1;
        const U lo = fold(p[0]);
        const U up = islower(lo) ? U(lo - 32) : lo;
        // The next place of each form of the first unit at or after i.
        auto next = [&](U c, int32_t from) {
            const void* hit = from < m ? std::memchr(text + from, c, size_t(m - from)) : nullptr;
            return hit ? int32_t(static_cast<const char*>(hit) - text) : m;
        };
        int32_t nlo = next(lo, 0), nup = up != lo ? next(up, 0) : m;
        for (;;) {
            const int32_t i = nlo < nup ? nlo : nup;
            if (i + n > m) return -1;
            int32_t j = 1;
            while (j < n && fold(t[i + j]) == fold(p[j])) ++j;
            if (j == n && accept(i)) return i;
            if (nlo == i) nlo = next(lo, i + 1);
            if (nup == i) nup = up != lo ? next(up, i + 1) : m;
        }
    }
}

// --- editing ---

template <class U> int32_t replace(U* b, const U* p, const U* r, bool nocase, bool word)
{
    if (!b) return -1;
    int32_t idx = find(b, p, nocase, word);
    if (idx < 0) return -1;
    int32_t n = getsize(p);
    U src[kSize];
    copy(src, static_cast<const U*>(b), true);
    U tmp[kSize];
    copy(tmp, static_cast<const U*>(src), true);
    tmp[idx] = 0;
    if (r) {
        // The replacement may lie inside the buffer: it is still unchanged here.
        append(tmp, r);
    }
    append(tmp, static_cast<const U*>(src + idx + n));
    copy(b, static_cast<const U*>(tmp), true);
    return idx;
}

// Copies count characters of the text from start; gives the number of units
// copied minus one (so 0 both for one character and for a failure).
template <class U> int32_t middle(U* d, const U* s, int32_t start, int32_t count)
{
    if (!d) return 0;
    // A piece of the destination itself is taken from a copy.
    U tmp[kSize];
    if (s && inside(s, d)) {
        int32_t avail = int32_t(d + kSize - s);
        int32_t i = 0;
        for (; i < avail && s[i] != 0; ++i) tmp[i] = s[i];
        tmp[i < kSize ? i : kMaxLen] = 0;
        s = tmp;
    }
    d[0] = 0;
    if (!s || start < 0 || count < 1) return 0;
    int32_t len = getsize(s);
    if (start >= len) return 0;
    int32_t take = (int64_t(start) + count >= len) ? len - start : count;
    int32_t copied = 0;
    while (copied < take) {
        U c = s[start + copied];
        d[copied++] = c;
        if (c == 0) break;
    }
    d[copied] = 0;
    return copied - 1;
}

template <class U> void ucase(U* b)
{
    if (!b) return;
    for (; *b != 0; ++b)
        if (islower(*b)) *b = U(*b - 32);
}

template <class U> void lcase(U* b)
{
    if (!b) return;
    for (; *b != 0; ++b)
        if (isupper(*b)) *b = U(*b + 32);
}

template <class U> void ltrim(U* b)
{
    if (!b) return;
    int32_t n = getsize(b);
    int32_t k = 0;
    while (k < n && isblank(b[k])) ++k;
    if (k == 0) return;
    for (int32_t i = 0; i < n - k; ++i) b[i] = b[i + k];
    b[n - k] = 0;
}

template <class U> void rtrim(U* b)
{
    if (!b) return;
    int32_t n = getsize(b);
    while (n > 0 && isblank(b[n - 1])) b[--n] = 0;
}

// CRC-32 step of the system services (zu_sys_getcrc, here through its table
// in the loop) over the low 8 bits of each unit, the register starting at 0
// and not inverted at the end.
template <class U> uint32_t getcrc(const U* t, bool casefold)
{
    if (!t) return 0;
    uint32_t crc = 0;
    for (; *t != 0; ++t) {
        U c = casefold ? fold(*t) : *t;
        crc = (crc >> 8) ^ zu_sys_crctable[(crc ^ (uint32_t(c) & 0xFFu)) & 0xFFu];
    }
    return crc;
}

// --- reading numbers ---
// These work on a terminated text (the public entry points copy the caller's
// text into a buffer first), so every read stays inside that buffer.

template <class U> bool issign(U c) { return c == U('-') || c == U('+') || c == U('~'); }

template <class U> bool ishexform(const U* s, int32_t n)
{
    return (n > 2 && s[0] == U('0') && s[1] == U('x')) || (n > 3 && s[1] == U('0') && s[2] == U('x'));
}

template <class U> bool isbinform(const U* s, int32_t n)
{
    return (n > 2 && s[0] == U('0') && s[1] == U('b')) ||
           (n > 3 && s[0] == U('-') && s[1] == U('0') && s[2] == U('b'));
}

template <class U> int32_t hexdigit(U c)
{
    if (isdigit(c)) return int32_t(c - U('0'));
    if (c >= U('a') && c <= U('f')) return int32_t(c - U('a')) + 10;
    if (c >= U('A') && c <= U('F')) return int32_t(c - U('A')) + 10;
    return -1;
}

// Reads the digits of a hexadecimal or base-2 text (the forms above); the
// value wraps modulo 2^32. *stop receives the index where the digits ended.
template <class U> uint32_t readprefixed(const U* s, int32_t n, bool hex, int32_t* stop)
{
    uint32_t v = 0;
    int32_t i;
    if (hex) {
        i = issign(s[0]) ? 3 : 2;
        for (; i < n; ++i) {
            int32_t d = hexdigit(s[i]);
            if (d < 0) break;
            v = v * 16u + uint32_t(d);
        }
    } else {
        i = s[0] == U('-') ? 3 : 2;
        for (; i < n && (s[i] == U('0') || s[i] == U('1')); ++i) v = v * 2u + uint32_t(s[i] - U('0'));
    }
    *stop = i;
    return v;
}

template <class U> int32_t applysign(uint32_t v, U s0)
{
    if (s0 == U('-')) return int32_t(0u - v);
    if (s0 == U('~')) return int32_t(~v);
    return int32_t(v);
}

template <class U> float readfloat(const U* s);

template <class U> int32_t readint(const U* s)
{
    int32_t n = getsize(s);
    for (int32_t i = 0; i < n; ++i)
        if (s[i] == U('.')) return zu_ftoi(readfloat(s));
    U s0 = s[0];
    uint32_t v = 0;
    bool hex = ishexform(s, n);
    if (hex || isbinform(s, n)) {
        int32_t stop;
        v = readprefixed(s, n, hex, &stop);
    } else {
        for (int32_t i = issign(s0) ? 1 : 0; i < n && isdigit(s[i]); ++i) v = v * 10u + uint32_t(s[i] - U('0'));
    }
    return applysign(v, s0);
}

template <class U> float readfloat(const U* s)
{
    int32_t n = getsize(s);
    U s0 = s[0];
    bool hex = ishexform(s, n);
    if (hex || isbinform(s, n)) {
        int32_t i;
        int32_t v = int32_t(readprefixed(s, n, hex, &i));
        if (i < n && (s[i] == U('e') || s[i] == U('E'))) {
            int64_t k = readint(s + i + 1);
            // Once the value is 0 further steps change nothing; a nonzero
            // value wraps to 0 within 32 multiplications and reaches 0 within
            // 10 divisions, so these loops are short whatever k is.
            for (; k > 0 && v != 0; --k) v = zu_wrapmul(v, 10);
            for (; k < 0 && v != 0; ++k) v = zu_div(v, 10);
        }
        return float(applysign(uint32_t(v), s0));
    }
    int32_t i = issign(s0) ? 1 : 0;
    float v = 0.0f;
    for (; i < n && isdigit(s[i]); ++i) v = v * 10.0f + float(int32_t(s[i] - U('0')));
    if (i < n && s[i] == U('.')) {
        ++i;
        float place = 10.0f;
        for (; i < n && isdigit(s[i]); ++i) {
            v = v + float(int32_t(s[i] - U('0'))) / place;
            place = place * 10.0f;
            if (place >= 10000000.0f) break;  // six fraction digits at most
        }
    }
    if (i < n && (s[i] == U('e') || s[i] == U('E'))) {
        int64_t k = readint(s + i + 1);
        // The steps stop once the value no longer changes (0 or infinity),
        // which keeps a huge exponent from spinning.
        for (; k > 0; --k) {
            float nv = v * 10.0f;
            if (nv == v || nv != nv) break;
            v = nv;
        }
        for (; k < 0; ++k) {
            float nv = v / 10.0f;
            if (nv == v || nv != nv) break;
            v = nv;
        }
    }
    if (s0 == U('-')) return -v;
    if (s0 == U('~')) return float(~zu_ftoi(v));
    return v;
}

template <class U> int32_t dectoint(const U* text)
{
    if (!text) return 0;
    U buf[kSize];
    copy(buf, text, true);
    return readint(static_cast<const U*>(buf));
}

template <class U> float dectofloat(const U* text)
{
    if (!text) return 0.0f;
    U buf[kSize];
    copy(buf, text, true);
    return readfloat(static_cast<const U*>(buf));
}

// --- writing numbers ---

template <class U> void inttodec(U* b, int32_t value)
{
    if (!b) return;
    int32_t k = 0;
    uint32_t mag = uint32_t(value);
    if (value < 0) {
        b[k++] = U('-');
        mag = 0u - mag;  // the magnitude of the most negative int fits unsigned
    }
    U digits[12];
    int32_t nd = 0;
    do {
        digits[nd++] = U('0' + mag % 10u);
        mag /= 10u;
    } while (mag != 0);
    while (nd > 0) b[k++] = digits[--nd];
    b[k] = 0;
}

template <class U> void inttohex(U* b, int32_t value)
{
    if (!b) return;
    static const char kHex[] = "0123456789abcdef";
    uint32_t v = uint32_t(value);
    b[0] = U('0');
    b[1] = U('x');
    for (int32_t i = 0; i < 8; ++i) b[2 + i] = U(kHex[(v >> (28 - 4 * i)) & 15u]);
    b[10] = 0;
}

template <class U> void inttobin(U* b, int32_t value)
{
    if (!b) return;
    uint32_t v = uint32_t(value);
    b[0] = U('0');
    b[1] = U('b');
    for (int32_t i = 0; i < 32; ++i) b[2 + i] = U((v >> (31 - i)) & 1u ? '1' : '0');
    b[34] = 0;
}

// Writes the number into a temporary buffer with the writer and appends it.
template <class U, class Writer, class V> void appendnumber(U* b, V value, Writer write)
{
    if (!b) return;
    U tmp[kSize];
    write(tmp, value);
    append(b, static_cast<const U*>(tmp));
}

// --- widening and narrowing ---

// Each source unit becomes a destination unit of its low bits (8 when
// narrowing); the copy ends after the first 0 stored. A source without such a
// unit in its first kSize units is cut at kMaxLen, like copy.
template <class D, class S> void convert(D* d, const S* s)
{
    if (!d || !s) return;
    for (int32_t i = 0; i < kSize; ++i) {
        D c = D(s[i]);
        d[i] = c;
        if (c == 0) return;
    }
    d[kMaxLen] = 0;
}

// --- file-name parts ---

template <class U> void getfiledirectory(U* b, const U* path, bool nullempty)
{
    if (!b) return;
    if (!path && !nullempty) return;
    copy(b, path, true);
    for (int32_t i = getsize(static_cast<const U*>(b)) - 1; i >= 0; --i) {
        if (issep(b[i])) {
            b[i + 1] = 0;
            return;
        }
    }
    b[0] = 0;
}

template <class U> void getfilename(U* b, const U* path)
{
    if (!b || !path) return;
    int32_t start = 0;
    for (int32_t i = getsize(path) - 1; i >= 0; --i) {
        if (issep(path[i])) {
            start = i + 1;
            break;
        }
    }
    // At most kSize - start units are read from the path (its first kSize);
    // a name that runs to that end is terminated right behind what was
    // copied, so nothing of the buffer's old text shows behind it.
    int32_t j = 0;
    for (; j < kSize - start; ++j) {
        U c = path[start + j];
        if (c == U('.')) c = 0;
        b[j] = c;
        if (c == 0) return;
    }
    b[j < kMaxLen ? j : kMaxLen] = 0;
}

template <class U> void getfileextension(U* b, const U* path)
{
    if (!b || !path) return;
    int32_t dot = -1;
    for (int32_t i = getsize(path) - 1; i >= 0; --i) {
        if (path[i] == U('.')) {
            dot = i;
            break;
        }
    }
    if (dot < 0) {
        b[0] = 0;
        return;
    }
    // The extension runs to the path's terminator but never past the
    // destination's last character.
    const U* s = path + dot + 1;
    int32_t j = 0;
    for (; j < kMaxLen && s[j] != 0; ++j) b[j] = s[j];
    b[j] = 0;
}

}  // namespace zu_strcore
