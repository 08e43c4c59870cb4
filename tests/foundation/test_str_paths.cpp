// The 8-bit strings' fast paths (strnlen, memchr, strstr, memmove, the wide
// search scan) against the plain loops of the string core on random texts:
// the same results.
#include <algorithm>
#include <cstring>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include <sys/mman.h>
#include <unistd.h>

#include "zu_str.h"
#include "zu_strcore.h"
#include "zu_testfixture.h"

namespace {

class StrPathsTest : public ZuTest {};

namespace core = zu_strcore;
using u8 = uint8_t;

// Texts over few units, so that near misses, both cases, word edges and
// bytes above 127 come often.
std::string randomtext(std::mt19937& rng, size_t length)
{
    static const char kUnits[] = {'a', 'A', 'b', 'B', '_', ' ', '1', 'n', 'N', '\xC3', '\x80'};
    std::string s;
    for (size_t i = 0; i < length; ++i) s += kUnits[rng() % sizeof kUnits];
    return s;
}

// Texts mixing both cases with units whose codes differ from a letter's or
// from one another by 0x20 only ('@' and '`', '[' and '{', digits and
// controls, bytes above 127), so that a case-free search that folds anything
// but 'A'-'Z' finds what it should not.
std::string mixedtext(std::mt19937& rng, size_t length)
{
    static const char kUnits[] = {'a', 'A', 'z', 'Z', 'q', 'Q', '@', '`', '[', '{', ']', '}', '_', '\x7F',
                                  '0', '1', '\x10', '\x11', ' ', '\xC1', '\xE1', '\xDA', '\xFA'};
    std::string s;
    for (size_t i = 0; i < length; ++i) s += kUnits[rng() % sizeof kUnits];
    return s;
}

// The exact and case-free searches by each road the processor offers (the
// C library's, the wide scan's) against the plain loop, and find itself in
// all four modes.
void expectSameSearch(const u8* t, const u8* p, const std::string& what)
{
    for (int mode = 0; mode < 4; ++mode) {
        const bool nocase = mode & 1, word = mode & 2;
        ASSERT_EQ(core::find(t, p, nocase, word), core::find_plain(t, p, nocase, word)) << what << " mode " << mode;
    }
    for (const bool word : {false, true}) {
        const int32_t want = core::find_plain(t, p, false, word);
        if (core::kWideScan) {
            ASSERT_EQ(word ? core::find_exact_wide<true>(t, p) : core::find_exact_wide<false>(t, p), want) << what << " wide, word " << word;
            ASSERT_EQ(word ? core::find_case_wide<true>(t, p) : core::find_case_wide<false>(t, p),
                      core::find_plain(t, p, true, word))
                << what << " wide without case, word " << word;
        }
        const int32_t n = core::measure_plain(p, core::kSize);
        if (n > 0 && n < core::kSize) {
            ASSERT_EQ(core::find_exact_lib(t, p, n, word), want) << what << " library, word " << word;
        }
    }
}

}  // namespace

TEST_F(StrPathsTest, SearchesFindThePlainLoopsMatch)
{
    std::mt19937 rng(77);
    for (int round = 0; round < 4000; ++round) {
        const std::string text = randomtext(rng, rng() % 8 == 0 ? 500 + rng() % 100 : rng() % 60);
        std::string pattern;
        if (rng() % 3 == 0 || text.empty()) {
            pattern = randomtext(rng, rng() % 5);
        } else {
            const size_t at = rng() % text.size();
            pattern = text.substr(at, 1 + rng() % 6);
            if (rng() % 2) pattern[0] = char(pattern[0] ^ 0x20);  // the other case, or another unit
        }
        const auto* t = reinterpret_cast<const u8*>(text.c_str());
        const auto* p = reinterpret_cast<const u8*>(pattern.c_str());
        ASSERT_EQ(zu_str_find(text.c_str(), pattern.c_str()), core::find_plain(t, p, false, false)) << text << " | " << pattern;
        ASSERT_EQ(zu_str_findcase(text.c_str(), pattern.c_str()), core::find_plain(t, p, true, false)) << text << " | " << pattern;
        ASSERT_EQ(zu_str_findwordonly(text.c_str(), pattern.c_str()), core::find_plain(t, p, false, true)) << text << " | " << pattern;
        ASSERT_EQ(zu_str_findcasewordonly(text.c_str(), pattern.c_str()), core::find_plain(t, p, true, true)) << text << " | " << pattern;
    }
}

// Texts in buffers that end exactly kSize bytes after the text's start (so
// that a read past one is caught), starting anywhere in a 64-byte line,
// ended near the head's edge, at kMaxLen or not at all, with the pattern
// placed so that it ends just before, on or after the head's last unit;
// patterns up to and past kMaxLen, some without a terminator.
TEST_F(StrPathsTest, SearchesInLongAndUnterminatedBuffersMatchThePlainLoop)
{
    std::mt19937 rng(79);
    const int32_t kLengths[] = {1, 5, 31, 32, 33, core::kHead - 1, core::kHead, core::kHead + 1, 100, 300,
                                core::kMaxLen - 1, core::kMaxLen, core::kSize};
    for (int round = 0; round < 6000; ++round) {
        const int32_t len = rng() % 3 == 0 ? int32_t(rng() % (core::kSize + 1)) : kLengths[rng() % std::size(kLengths)];
        const size_t offset = rng() % 64;
        std::vector<char> buffer(offset + core::kSize);
        char* text = buffer.data() + offset;
        const std::string fill = randomtext(rng, size_t(len));
        std::memcpy(text, fill.data(), fill.size());
        for (char* c = text; c != text + core::kSize; ++c)
            if (*c == 0) *c = 'a';
        if (len < core::kSize) text[len] = 0;

        // Pattern lengths: short, around the head, long; one in eight kSize
        // units without a terminator.
        const bool unterminated = rng() % 8 == 0;
        const int32_t plen = unterminated ? core::kSize
                             : rng() % 6 == 0 ? int32_t(rng() % (core::kSize))
                             : rng() % 4 == 0 ? core::kHead - 3 + int32_t(rng() % 6)
                             : rng() % 5 == 0 ? 30 + int32_t(rng() % 5)
                                              : int32_t(rng() % 8);
        std::vector<char> pattern(size_t(unterminated ? core::kSize : plen + 1));
        const std::string pfill = randomtext(rng, size_t(plen));
        std::memcpy(pattern.data(), pfill.data(), pfill.size());
        if (!unterminated) pattern[size_t(plen)] = 0;
        // Often the pattern is copied from the text, ending about the head's
        // last unit or anywhere, sometimes with one unit changed.
        const int32_t avail = len < core::kSize ? len : core::kMaxLen;
        if (!unterminated && plen > 0 && plen <= avail && rng() % 4 != 0) {
            const int32_t end = rng() % 2 ? core::kHead - 2 + int32_t(rng() % 5) : int32_t(rng() % (avail + 1));
            const int32_t at = std::clamp(end - plen, 0, avail - plen);
            std::memcpy(pattern.data(), text + at, size_t(plen));
            if (rng() % 5 == 0) pattern[rng() % size_t(plen)] ^= 0x20;
        }
        expectSameSearch(reinterpret_cast<const u8*>(text), reinterpret_cast<const u8*>(pattern.data()),
                         "round " + std::to_string(round) + " length " + std::to_string(len) + " pattern " +
                             std::to_string(plen) + " offset " + std::to_string(offset));
        if (HasFatalFailure()) return;
    }
}

namespace {

// Turns each letter of s to its other case or not, at random.
void flipcases(std::mt19937& rng, std::string& s)
{
    for (char& c : s)
        if (((c | 0x20) >= 'a' && (c | 0x20) <= 'z') && rng() % 2) c = char(c ^ 0x20);
}

// Two readable pages, one for texts and one for patterns, each between
// pages that may not be read.
class GuardedPages {
public:
    GuardedPages()
    {
        // Closed, text, closed, pattern, closed.
        void* area = mmap(nullptr, 5 * page, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (area == MAP_FAILED) return;
        base = static_cast<char*>(area);
        if (mprotect(base + page, page, PROT_READ | PROT_WRITE) != 0 ||
            mprotect(base + 3 * page, page, PROT_READ | PROT_WRITE) != 0) {
            munmap(base, 5 * page);
            base = nullptr;
        }
    }
    ~GuardedPages()
    {
        if (base) munmap(base, 5 * page);
    }
    GuardedPages(const GuardedPages&) = delete;
    GuardedPages& operator=(const GuardedPages&) = delete;

    const size_t page = size_t(sysconf(_SC_PAGESIZE));
    char* base = nullptr;
    char* tpage() const { return base + page; }
    char* ppage() const { return base + 3 * page; }
};

// Texts made by maketext at every length of a block or two and at the
// longest, laid against a page that may not be read (ending on the last
// byte of their page, or starting on its first), searched for patterns
// found, missed by one unit, of one unit and longer than a block (their
// letters' cases changed when flip is set), laid against their page end or
// start the same way; texts of repeats bring many near misses.
void searchAgainstPageEdges(std::mt19937& rng, std::string (*maketext)(std::mt19937&, size_t), bool flip)
{
    GuardedPages pages;
    ASSERT_NE(pages.base, nullptr);
    const size_t page = pages.page;
    char* const tpage = pages.tpage();
    char* const ppage = pages.ppage();

    std::vector<int32_t> lengths;
    for (int32_t l = 0; l <= 100; ++l) lengths.push_back(l);
    for (int32_t l = core::kMaxLen - 40; l <= core::kSize; ++l) lengths.push_back(l);
    for (const int32_t len : lengths) {
        for (int round = 0; round < 12; ++round) {
            // Text of len units; the terminator (or, without one, the
            // kSize-th unit) on the page's last byte, or the text at its start.
            const bool atEnd = round % 3 != 2;
            const int32_t size = len < core::kSize ? len + 1 : core::kSize;
            char* text = atEnd ? tpage + page - size_t(size) : tpage;
            const std::string fill = round % 4 == 3 ? std::string(size_t(len), 'a') : maketext(rng, size_t(len));
            std::memcpy(text, fill.data(), fill.size());
            if (len < core::kSize) text[len] = 0;

            // Pattern: a piece of the text (often its end), one unit
            // changed or not, a single unit, or long; laid against its page
            // end or start the same way.
            std::string pat;
            const int32_t avail = len < core::kSize ? len : core::kMaxLen;
            const int kind = int(rng() % 4);
            if (kind == 0 || avail == 0) {
                pat = maketext(rng, 1 + rng() % 40);
            } else {
                const int32_t plen = std::min<int32_t>(avail, kind == 3 ? 1 : 1 + int32_t(rng() % 48));
                const int32_t at = rng() % 2 ? avail - plen : int32_t(rng() % uint32_t(avail - plen + 1));
                pat.assign(text + at, size_t(plen));
                if (kind == 2) pat[rng() % pat.size()] ^= 0x20;
                if (round % 4 == 3) pat.back() = 'b';  // repeats with a tail: many near misses
            }
            if (flip) flipcases(rng, pat);
            char* pattern = round % 2 ? ppage + page - (pat.size() + 1) : ppage;
            std::memcpy(pattern, pat.c_str(), pat.size() + 1);

            expectSameSearch(reinterpret_cast<const u8*>(text), reinterpret_cast<const u8*>(pattern),
                             "length " + std::to_string(len) + " round " + std::to_string(round) + " pattern " + pat);
            if (::testing::Test::HasFatalFailure()) return;
        }
    }
}

}  // namespace

// The wide scan reads whole aligned blocks, past the terminator and before
// the text; it must stay in the pages holding the text and the pattern.
TEST_F(StrPathsTest, SearchesReadNothingOutsideThePagesOfTextAndPattern)
{
    std::mt19937 rng(80);
    searchAgainstPageEdges(rng, randomtext, false);
}

// The case-free searches against the plain loop on texts of units that a
// wrong fold would confuse: at page edges, and with the pattern (its
// letters' cases changed at random) starting or ending on a block's or a
// line's edge, over texts starting anywhere in a line.
TEST_F(StrPathsTest, CaseFreeSearchesMatchThePlainLoop)
{
    std::mt19937 rng(81);
    searchAgainstPageEdges(rng, mixedtext, true);
    if (HasFatalFailure()) return;

    alignas(64) char area[64 + core::kSize];
    const int32_t kLengths[] = {1, 2, 31, 32, 33, 63, 64, 65, 96, 130, 300, core::kMaxLen - 1, core::kMaxLen, core::kSize};
    for (int round = 0; round < 8000; ++round) {
        const int32_t len = rng() % 3 == 0 ? int32_t(rng() % (core::kSize + 1)) : kLengths[rng() % std::size(kLengths)];
        const size_t offset = rng() % 64;
        char* text = area + offset;
        const std::string fill = mixedtext(rng, size_t(len));
        std::memcpy(text, fill.data(), fill.size());
        if (len < core::kSize) text[len] = 0;

        const int32_t avail = len < core::kSize ? len : core::kMaxLen;
        const int32_t plen = rng() % 8 == 0 ? 1 + int32_t(rng() % 80) : 1 + int32_t(rng() % 6);
        std::string pat;
        if (plen <= avail && rng() % 5 != 0) {
            // Around an edge of a 32-byte block: starting on it, ending just
            // before or on it, or crossing it.
            const int32_t edge = int32_t(((uintptr_t(text) + 32 * (rng() % 17)) & ~uintptr_t(31)) - uintptr_t(text));
            const int32_t shift[] = {0, -plen, -plen + 1, -1, -plen / 2};
            const int32_t at = std::clamp(edge + shift[rng() % std::size(shift)], 0, avail - plen);
            pat.assign(text + at, size_t(plen));
            if (rng() % 4 == 0) pat[rng() % pat.size()] ^= 0x20;  // one unit's case, or another unit
        } else {
            pat = mixedtext(rng, size_t(plen));
        }
        flipcases(rng, pat);
        expectSameSearch(reinterpret_cast<const u8*>(text), reinterpret_cast<const u8*>(pat.c_str()),
                         "round " + std::to_string(round) + " length " + std::to_string(len) + " offset " +
                             std::to_string(offset) + " pattern " + pat);
        if (HasFatalFailure()) return;
    }
}

TEST_F(StrPathsTest, CopiesAndAppendsMatchThePlainLoops)
{
    std::mt19937 rng(78);
    for (int round = 0; round < 3000; ++round) {
        // A buffer with room around it; a text anywhere in it, possibly
        // unterminated within the buffer's 512 bytes.
        std::vector<char> area(3 * core::kSize);
        for (char& c : area) c = char('a' + rng() % 3);
        char* buffer = area.data() + core::kSize;
        const size_t dlen = rng() % 4 == 0 ? core::kSize : rng() % 520;
        if (dlen < size_t(core::kSize)) buffer[dlen] = 0;
        const std::string source = randomtext(rng, rng() % 4 == 0 ? 505 + rng() % 20 : rng() % 80);
        // Sources apart, inside the buffer, or just below or above it.
        const int kind = int(rng() % 3);
        std::vector<char> before = area;
        const char* from = source.c_str();
        if (kind > 0) {
            const ptrdiff_t shift = ptrdiff_t(rng() % 17) - 8;
            std::memcpy(buffer + shift, source.c_str(), source.size() + 1 > size_t(core::kSize) ? core::kSize : source.size() + 1);
            before = area;
            from = buffer + shift;
        }
        // The plain copy.
        std::vector<char> want = before;
        {
            u8* d = reinterpret_cast<u8*>(want.data() + core::kSize);
            const u8* s = reinterpret_cast<const u8*>(kind > 0 ? want.data() + (from - area.data()) : from);
            if (!core::copyunits_plain(d, s, core::kSize)) d[core::kMaxLen] = 0;
        }
        zu_str_copy(buffer, from);
        ASSERT_EQ(area, want) << "copy, round " << round;

        // Append onto the original buffer from a source outside it (a text
        // inside the buffer is read from a copy either way).
        area = before;
        if (kind > 0) continue;
        want = before;
        {
            u8* d = reinterpret_cast<u8*>(want.data() + core::kSize);
            const int32_t n = core::measure_plain(d, core::kSize);
            if (n == core::kSize) {
                d[core::kMaxLen] = 0;
            } else if (n < core::kMaxLen) {
                if (!core::copyunits_plain(d + n, reinterpret_cast<const u8*>(from), core::kSize - n)) d[core::kMaxLen] = 0;
            }
        }
        zu_str_append(buffer, from);
        ASSERT_EQ(area, want) << "append, round " << round;
        ASSERT_EQ(zu_str_getsize(buffer), core::measure_plain(reinterpret_cast<const u8*>(buffer), core::kMaxLen));
    }
}
