// The 8-bit strings' library paths (strnlen, memchr, memmem, memmove) against
// the plain loops of the string core on random texts: the same results.
#include <algorithm>
#include <cstring>
#include <iterator>
#include <random>
#include <string>
#include <vector>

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

// Texts in buffers of exactly kSize bytes (so that a read past one is
// caught), ended near the head's edge, at kMaxLen or not at all, with the
// pattern placed so that it ends just before, on or after the head's last
// unit; patterns up to and past kMaxLen, some without a terminator.
TEST_F(StrPathsTest, SearchesInLongAndUnterminatedBuffersMatchThePlainLoop)
{
    std::mt19937 rng(79);
    const int32_t kLengths[] = {1, 5, core::kHead - 1, core::kHead, core::kHead + 1, 100, 300,
                                core::kMaxLen - 1, core::kMaxLen, core::kSize};
    for (int round = 0; round < 6000; ++round) {
        const int32_t len = rng() % 3 == 0 ? int32_t(rng() % (core::kSize + 1)) : kLengths[rng() % std::size(kLengths)];
        std::vector<char> text(core::kSize);
        const std::string fill = randomtext(rng, size_t(len));
        std::memcpy(text.data(), fill.data(), fill.size());
        for (char& c : text)
            if (c == 0) c = 'a';
        if (len < core::kSize) text[size_t(len)] = 0;

        // Pattern lengths: short, around the head, long; one in eight kSize
        // units without a terminator.
        const bool unterminated = rng() % 8 == 0;
        const int32_t plen = unterminated ? core::kSize
                             : rng() % 6 == 0 ? int32_t(rng() % (core::kSize))
                             : rng() % 4 == 0 ? core::kHead - 3 + int32_t(rng() % 6)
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
            std::memcpy(pattern.data(), text.data() + at, size_t(plen));
            if (rng() % 5 == 0) pattern[rng() % size_t(plen)] ^= 0x20;
        }
        const auto* t = reinterpret_cast<const u8*>(text.data());
        const auto* p = reinterpret_cast<const u8*>(pattern.data());
        for (int mode = 0; mode < 4; ++mode) {
            const bool nocase = mode & 1, word = mode & 2;
            ASSERT_EQ(core::find(t, p, nocase, word), core::find_plain(t, p, nocase, word))
                << "round " << round << " length " << len << " pattern " << plen << " mode " << mode;
        }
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
