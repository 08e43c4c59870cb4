// 8-bit strings: buffer limits, copy/append, compare, search, edit, case, CRC.
#include <cstring>
#include <string>

#include "zu_str.h"
#include "zu_sys.h"
#include "zu_testfixture.h"

namespace {

// Checks the 8-bit string calls on fixed buffers of ZU_STR_SIZE bytes, where a text holds at most
// 511 characters and its terminator sits at byte 511 at the latest. A typical test puts a start
// text in a Buf, runs a call on its raw array, reads the text back with str() and asks
// guardintact() whether the bytes behind it survived. Tables pair each input with a result written
// by hand, while the random CRC test computes its expected values one zu_sys_getcrc step at a
// time.
class StrTest : public ZuTest {
protected:
    // Guard bytes behind every test buffer catch writes past byte 511.
    struct Buf {
        char b[ZU_STR_SIZE];
        char guard[64];
        // Only the guard and b[0] are set, so the rest of b is indeterminate until a test fills
        // it. 0x5A is below 128 and compares equal whether char is signed or not.
        Buf() { std::memset(guard, 0x5A, sizeof guard); b[0] = 0; }
        // Runs Buf() first so that the guard is filled before the text goes in. s may have at most
        // 511 characters, because its terminator is copied too.
        explicit Buf(const std::string& s) : Buf() { std::memcpy(b, s.c_str(), s.size() + 1); }
        bool guardintact() const
        {
            for (char c : guard)
                if (c != 0x5A) return false;
            return true;
        }
        // Needs a 0 somewhere in b: the read stops at the first one and would otherwise run on
        // into the guard bytes.
        std::string str() const { return std::string(b); }
    };
};

std::string rep(char c, size_t n) { return std::string(n, c); }

TEST_F(StrTest, CopyCutsAt511AndAcceptsNullAndSelf)
{
    // 600 bytes with no terminator in the first 512: the copy keeps 511.
    std::string big = rep('q', 600);
    Buf d;
    zu_str_copy(d.b, big.c_str());
    EXPECT_EQ(d.str(), rep('q', 511));
    EXPECT_TRUE(d.guardintact());

    Buf e("keep");
    // A null source counts as an empty text, so "keep" must be gone afterwards rather than left in
    // place.
    zu_str_copy(e.b, nullptr);
    EXPECT_EQ(e.str(), "");

    Buf s("same");
    zu_str_copy(s.b, s.b);
    EXPECT_EQ(s.str(), "same");
}

TEST_F(StrTest, GetsizeCountsAtMost511)
{
    std::string big = rep('x', 700);
    EXPECT_EQ(zu_str_getsize(big.c_str()), 511);
    // 510 lies just under the limit and is counted exactly, which shows that 511 above is a cap
    // and not a fixed answer.
    EXPECT_EQ(zu_str_getsize(rep('x', 510).c_str()), 510);
    EXPECT_EQ(zu_str_getsize(""), 0);
    EXPECT_EQ(zu_str_getsize(nullptr), 0);
}

TEST_F(StrTest, AppendIsCutAt511Characters)
{
    // With 509 characters there is room for two more: "x" and "y" land on bytes 509 and 510, the
    // terminator on 511, and "z" is dropped.
    Buf d(rep('a', 509));
    zu_str_append(d.b, "xyz");
    EXPECT_EQ(d.str(), rep('a', 509) + "xy");
    EXPECT_TRUE(d.guardintact());

    Buf full(rep('a', 511));
    zu_str_append(full.b, "xyz");
    EXPECT_EQ(full.str(), rep('a', 511));

    Buf j("foo");
    zu_str_append(j.b, "bar");
    EXPECT_EQ(j.str(), "foobar");

    // Appending a text to itself joins two copies of it.
    Buf self("abc");
    // The first character appended lands on the terminator that also ends the source, so the
    // source's length has to be settled before writing starts.
    zu_str_append(self.b, self.b);
    EXPECT_EQ(self.str(), "abcabc");
    // 300 + 300 would be 600 characters, so only 211 of the second copy fit.
    Buf selflong(rep('s', 300));
    zu_str_append(selflong.b, selflong.b);
    EXPECT_EQ(selflong.str(), rep('s', 511));
    EXPECT_TRUE(selflong.guardintact());
}

TEST_F(StrTest, AppendRepairsABufferWithoutTerminator)
{
    // Each append form, given 512 bytes without a 0, writes 0 at byte 511
    // and appends nothing.
    using Op = void (*)(char*);
    // Lambdas without captures convert to plain function pointers, which lets calls with different
    // parameters share one table.
    const Op ops[] = {
        [](char* b) { zu_str_append(b, "x"); },     [](char* b) { zu_str_appendchar(b, 'x'); },
        [](char* b) { zu_str_appendcr(b); },        [](char* b) { zu_str_appendtab(b); },
        [](char* b) { zu_str_appenddirseparator(b); }, [](char* b) { zu_str_appenddec(b, 7); },
    };
    for (Op op : ops) {
        Buf d;
        // Fills all 512 bytes of b, leaving no 0 before the guard; a call that looked for the end
        // without a limit would walk out of the buffer.
        std::memset(d.b, 'm', ZU_STR_SIZE);
        op(d.b);
        EXPECT_EQ(d.b[511], 0);
        EXPECT_EQ(d.str(), rep('m', 511));
        EXPECT_TRUE(d.guardintact());
    }
}

TEST_F(StrTest, AppendSingleCharacters)
{
    Buf d("ab");
    zu_str_appendchar(d.b, 'c');
    zu_str_appendchar(d.b, 0x100 + 'd');  // only the low byte counts
    zu_str_appendcr(d.b);
    zu_str_appendtab(d.b);
    zu_str_appendchar(d.b, 0);  // changes nothing
    EXPECT_EQ(d.str(), "abcd\n\t");

    Buf full(rep('a', 511));
    zu_str_appendchar(full.b, 'z');
    EXPECT_EQ(full.str(), rep('a', 511));
    // 510 characters leave exactly one free place, so this append succeeds where the one on the
    // full buffer above changed nothing.
    Buf last(rep('a', 510));
    zu_str_appendchar(last.b, 'z');
    EXPECT_EQ(last.str(), rep('a', 510) + "z");
    EXPECT_TRUE(last.guardintact());
}

TEST_F(StrTest, AppendDirSeparator)
{
    // Only a trailing "/" counts as already separated. A ":" or a backslash still gets one added,
    // and an empty text stays empty so that it does not turn into the root directory.
    struct Case { const char* in; const char* out; } cases[] = {
        {"", ""}, {"data", "data/"}, {"data/", "data/"}, {"c:", "c:/"}, {"dir\\", "dir\\/"},
    };
    for (const auto& c : cases) {
        Buf d(c.in);
        zu_str_appenddirseparator(d.b);
        EXPECT_EQ(d.str(), c.out) << c.in;
    }
    Buf full(rep('a', 511));
    zu_str_appenddirseparator(full.b);
    EXPECT_EQ(full.str(), rep('a', 511));
}

TEST_F(StrTest, CmpAnswersOnlyZeroOrMinusOne)
{
    // The result tells equal from different and gives no order: "abc" against "abd" is -1 both
    // ways round. A null on either side, or on both, also counts as different.
    struct Case { const char* a; const char* b; int32_t r; } cases[] = {
        {"abc", "abc", 0}, {"abc", "abd", -1}, {"abd", "abc", -1}, {"ab", "abc", -1},
        {"abc", "ab", -1}, {"", "", 0},         {"ABC", "abc", -1}, {nullptr, "a", -1},
        {"a", nullptr, -1}, {nullptr, nullptr, -1},
    };
    for (const auto& c : cases)
        EXPECT_EQ(zu_str_cmp(c.a, c.b), c.r) << (c.a ? c.a : "null") << " / " << (c.b ? c.b : "null");
    // 512 equal bytes with no terminator never compare equal.
    std::string big = rep('z', 600);
    // Even the same address on both sides gives -1, so equality depends on reaching a terminator
    // within the first 512 bytes.
    EXPECT_EQ(zu_str_cmp(big.c_str(), big.c_str()), -1);
}

TEST_F(StrTest, CmpcaseOrdersLowerCasedSignedBytes)
{
    // Unlike zu_str_cmp this one orders, with 1 for greater. Two nulls are equal, but a single
    // null gives -1 on whichever side it stands, so swapping the arguments does not flip the sign
    // there. "Zebra" against "apple" shows the fold: "z" (122) is above "a" (97), while an
    // unfolded "Z" (90) would be below it.
    struct Case { const char* a; const char* b; int32_t r; } cases[] = {
        {"ABC", "abc", 0},  {"abd", "abc", 1},   {"abc", "abd", -1}, {"abc", "ab", 1},
        {"ab", "abc", -1},  {nullptr, nullptr, 0}, {"a", nullptr, -1}, {nullptr, "a", -1},
        // Bytes from 128 up rank as negative values and sort before ASCII.
        {"\xC8", "a", -1},  {"a", "\xC8", 1},
        // Only A-Z fold: "[" (91) against "{" (123) keeps its order.
        {"[", "{", -1},     {"Zebra", "apple", 1}, {"", "", 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(zu_str_cmpcase(c.a, c.b), c.r) << (c.a ? c.a : "null") << " / " << (c.b ? c.b : "null");
}

TEST_F(StrTest, FindForms)
{
    enum Kind { Exact, Case, Word, CaseWord };
    // r is the offset of the first match, or -1. An empty pattern matches at 0 unless the text is
    // empty too. In the word forms letters and "_" join a word, so "concat cat" skips offset 3 and
    // answers 7, but a byte above 127 does not: "cat" is found right after \xE9. That literal is
    // split in two because the hex escape would otherwise swallow the "c" and "a".
    struct Case { Kind k; const char* text; const char* pat; int32_t r; } cases[] = {
        {Exact, "hello", "l", 2},         {Exact, "hello", "", 0},          {Exact, "", "", -1},
        {Exact, "hello", "lo", 3},        {Exact, "hello", "hello!", -1},   {Exact, "Hello", "HELLO", -1},
        {Case, "Hello", "HELLO", 0},      {Case, "xxABcd", "abC", 2},       {Case, "a\xC9", "\xE9", -1},
        {Word, "cat concat cat", "cat", 0}, {Word, "concat cat", "cat", 7}, {Word, "cat_1 cat", "cat", 6},
        {Word, "cats", "cat", -1},        {Word, "a cat.", "cat", 2},       {Word, "x\xE9" "cat", "cat", 2},
        {Word, "Cat cat", "cat", 4},      {CaseWord, "Cat cat", "cat", 0},  {CaseWord, "CATS cAt", "cat", 5},
        {CaseWord, "concat", "CAT", -1},  {Exact, nullptr, "a", -1},        {Exact, "a", nullptr, -1},
    };
    for (const auto& c : cases) {
        // No row expects -2, so a kind that the switch fails to handle shows up as a mismatch.
        int32_t r = -2;
        switch (c.k) {
        case Exact: r = zu_str_find(c.text, c.pat); break;
        case Case: r = zu_str_findcase(c.text, c.pat); break;
        case Word: r = zu_str_findwordonly(c.text, c.pat); break;
        case CaseWord: r = zu_str_findcasewordonly(c.text, c.pat); break;
        }
        EXPECT_EQ(r, c.r) << c.k << " '" << (c.text ? c.text : "null") << "' / '" << (c.pat ? c.pat : "null") << "'";
    }
}

TEST_F(StrTest, FindLooksAtTheFirst511CharactersOnly)
{
    std::string t = rep('a', 508) + "xyz" + "tail";  // xyz ends at character 510
    EXPECT_EQ(zu_str_find(t.c_str(), "xyz"), 508);
    // "z" is character 510, the last one searched, so a match that needs the "t" at 511 is not
    // found.
    EXPECT_EQ(zu_str_find(t.c_str(), "zt"), -1);
    // "cat" fills characters 508 to 510 and fits the searched range, yet the "s" at 511 still
    // counts as its neighbour and spoils the word edge.
    EXPECT_EQ(zu_str_findwordonly((rep(' ', 508) + "cat" + "s").c_str(), "cat"), -1);
}

TEST_F(StrTest, ReplaceForms)
{
    enum Kind { Exact, Case, Word, CaseWord };
    // r is the offset of the replaced match, or -1 with the buffer left as it was. Only the first
    // match changes: "abcb" becomes "axyzcb" and keeps its second "b". A null replacement deletes
    // the match, as an empty one does.
    struct Case { Kind k; const char* in; const char* pat; const char* rep; int32_t r; const char* out; } cases[] = {
        {Exact, "abcb", "b", "xyz", 1, "axyzcb"},
        {Exact, "abcb", "q", "xyz", -1, "abcb"},
        {Exact, "abc", "abc", "", 0, ""},
        {Exact, "abc", "c", nullptr, 2, "ab"},
        {Case, "One TWO two", "two", "2", 4, "One 2 two"},
        {Word, "concat cat", "cat", "dog", 7, "concat dog"},
        {Word, "Cat cat", "cat", "dog", 4, "Cat dog"},
        {CaseWord, "scat Cat", "cat", "dog", 5, "scat dog"},
        {CaseWord, "cats", "cat", "dog", -1, "cats"},
    };
    for (const auto& c : cases) {
        Buf d(c.in);
        int32_t r = -2;
        switch (c.k) {
        case Exact: r = zu_str_replace(d.b, c.pat, c.rep); break;
        case Case: r = zu_str_replacecase(d.b, c.pat, c.rep); break;
        case Word: r = zu_str_replacewordonly(d.b, c.pat, c.rep); break;
        case CaseWord: r = zu_str_replacecasewordonly(d.b, c.pat, c.rep); break;
        }
        EXPECT_EQ(r, c.r) << c.in;
        EXPECT_EQ(d.str(), c.out) << c.in;
    }
}

TEST_F(StrTest, ReplaceResultIsCutAt511)
{
    // The full result would be 500 + 50 + 1 = 551 characters. The cut keeps 11 of the "r" and
    // loses the "Y", which is why the expected text below leaves it out.
    Buf d(rep('a', 500) + "XY");
    std::string longrep = rep('r', 50);
    EXPECT_EQ(zu_str_replace(d.b, "X", longrep.c_str()), 500);
    EXPECT_EQ(d.str(), (rep('a', 500) + longrep).substr(0, 511));
    EXPECT_TRUE(d.guardintact());

    // The replacement may be a piece of the buffer itself.
    Buf s("ab-cd");
    // s.b + 3 is "cd". Moving the tail or writing the result changes those bytes, so the
    // replacement must be read as it stood before the call.
    EXPECT_EQ(zu_str_replace(s.b, "-", s.b + 3), 2);
    EXPECT_EQ(s.str(), "abcdcd");
}

TEST_F(StrTest, Middle)
{
    // r is the number of characters copied less one, and 0 when none are: "cde" gives 2, while "f"
    // and an empty piece both give 0, so r alone cannot tell those apart. A negative start yields
    // an empty piece. With the count 0x7FFFFFFF, start + count would overflow an int32_t, and the
    // answer must still be the rest of the text.
    struct Case { const char* src; int32_t start; int32_t count; int32_t r; const char* out; } cases[] = {
        {"abcdef", 2, 3, 2, "cde"}, {"abcdef", 4, 10, 1, "ef"},  {"abcdef", 6, 1, 0, ""},
        {"abcdef", 0, 0, 0, ""},    {"abcdef", -1, 2, 0, ""},    {"abcdef", 5, 1, 0, "f"},
        {"abcdef", 1, 0x7FFFFFFF, 4, "bcdef"}, {nullptr, 0, 3, 0, ""}, {"", 0, 3, 0, ""},
    };
    for (const auto& c : cases) {
        // The old content proves that an empty result is really written, also for a null source.
        Buf d("junk");
        EXPECT_EQ(zu_str_middle(d.b, c.src, c.start, c.count), c.r) << c.start << "," << c.count;
        EXPECT_EQ(d.str(), c.out) << c.start << "," << c.count;
    }
    EXPECT_EQ(zu_str_middle(nullptr, "abc", 0, 2), 0);

    // A piece of the destination itself.
    Buf self("abcdef");
    // The source is "bcdef" inside the destination, so start 1 counts from its "b" and the piece
    // moves down over bytes it is read from.
    EXPECT_EQ(zu_str_middle(self.b, self.b + 1, 1, 3), 2);
    EXPECT_EQ(self.str(), "cde");
}

TEST_F(StrTest, CaseChangeTouchesAsciiLettersOnly)
{
    Buf u("aZ09_\xE9q");
    zu_str_ucase(u.b);
    EXPECT_EQ(u.str(), "AZ09_\xE9Q");
    // Starts from the upper-cased text, so the "Z" that was a capital from the outset is lowered
    // as well.
    zu_str_lcase(u.b);
    EXPECT_EQ(u.str(), "az09_\xE9q");
    zu_str_ucase(nullptr);
    zu_str_lcase(nullptr);
}

TEST_F(StrTest, Trims)
{
    // Blanks here are spaces and tabs. Each trim works on its own end and leaves the inner space
    // of "ab c" alone; a text of blanks only becomes empty.
    struct Case { const char* in; const char* l; const char* r; } cases[] = {
        {"  \tab c ", "ab c ", "  \tab c"},
        {" ab c \t ", "ab c \t ", " ab c"},
        {" \t ", "", ""},
        {"", "", ""},
        {"x", "x", "x"},
    };
    for (const auto& c : cases) {
        Buf l(c.in), r(c.in);
        zu_str_ltrim(l.b);
        zu_str_rtrim(r.b);
        EXPECT_EQ(l.str(), c.l) << "'" << c.in << "'";
        EXPECT_EQ(r.str(), c.r) << "'" << c.in << "'";
    }
    zu_str_ltrim(nullptr);
    zu_str_rtrim(nullptr);
}

TEST_F(StrTest, GetcharAndSetcharStayInsideTheBuffer)
{
    Buf d("abc");
    // Byte 511 lies far behind the terminator of "abc": the index is checked against the buffer's
    // size, not the text's length.
    d.b[511] = 'e';
    EXPECT_EQ(zu_str_getchar(d.b, 1), 'b');
    EXPECT_EQ(zu_str_getchar(d.b, 511), 'e');
    EXPECT_EQ(zu_str_getchar(d.b, 512), 0);
    EXPECT_EQ(zu_str_getchar(d.b, uint32_t(-1)), 0);
    d.b[0] = char(0xE9);
    EXPECT_EQ(zu_str_getchar(d.b, 0), 233);  // as 0-255, not negative

    zu_str_setchar(d.b, 1, 0x100 + 'X');
    zu_str_setchar(d.b, 512, 'Y');
    // As an unsigned index, -1 is 4294967295 and falls outside the buffer like 512 does; index 512
    // would have hit the first guard byte.
    zu_str_setchar(d.b, uint32_t(-1), 'Y');
    EXPECT_EQ(d.b[1], 'X');
    EXPECT_TRUE(d.guardintact());
    // The bytes after 3 were never set, so from here on the buffer must not be read as a text;
    // only the single byte is checked.
    zu_str_setchar(d.b, 3, 'd');  // the terminator is overwritten, no new one is made
    EXPECT_EQ(d.b[3], 'd');
}

TEST_F(StrTest, CrcUsesTheSystemStepWithoutComplement)
{
    // All spellings of "abc" share one value in the case-free form because letters are lowered
    // before they enter the step; the exact form must tell "ABC" apart.
    EXPECT_EQ(zu_str_getcrc("abc"), 0xCA6598D0u);
    EXPECT_EQ(zu_str_getcrccase("abc"), 0xCA6598D0u);
    EXPECT_EQ(zu_str_getcrccase("ABC"), 0xCA6598D0u);
    EXPECT_EQ(zu_str_getcrccase("aBc"), 0xCA6598D0u);
    EXPECT_NE(zu_str_getcrc("ABC"), 0xCA6598D0u);
    EXPECT_EQ(zu_str_getcrc(""), 0u);

    // Bytes from 128 up are caseless and enter the step as unsigned bytes.
    uint32_t expect = zu_sys_getcrc(zu_sys_getcrc(0, 0xC9), 'x');
    // The exact form feeds "X" unchanged, the case-free one feeds "x", and 0xC9 goes in as it is
    // in both.
    EXPECT_EQ(zu_str_getcrc("\xC9X"), zu_sys_getcrc(zu_sys_getcrc(0, 0xC9), 'X'));
    EXPECT_EQ(zu_str_getcrccase("\xC9X"), expect);

    // The CRC runs to the terminator, past 511 characters.
    std::string big = rep('k', 700);
    EXPECT_NE(zu_str_getcrc(big.c_str()), zu_str_getcrc(rep('k', 511).c_str()));
}

// The CRC's loop reads the step's table itself: on random texts (every byte
// value, both cases, lengths past 511) it answers what zu_sys_getcrc byte by
// byte answers, with and without case folding.
TEST_F(StrTest, CrcMatchesThePlainStep)
{
    // A fixed seed gives the same texts on every run, so a failing round number can be reproduced.
    // The unsigned arithmetic wraps by design, and the shift drops the low bits, which repeat
    // soonest in such a generator.
    uint32_t seed = 12345u;
    auto next = [&seed] {
        seed = seed * 1664525u + 1013904223u;
        return seed >> 8;
    };
    // Half the texts are drawn mostly from the bytes around the letters'
    // bounds, the same with the top bit set, and 127/128/255.
    static const uint8_t kEdges[] = {'@', 'A', 'B', 'Y', 'Z', '[', '`', 'a', 'z', '{', 0xC0, 0xC1, 0xDA, 0xDB,
                                     0xE1, 0xFA, 0x7F, 0x80, 0xFF, 0x01, 0x3F, 0x5F};
    for (int32_t round = 0; round < 1000; ++round) {
        // In each block of 500 rounds the first 450 texts have 0 to 39 characters and the last 50
        // have up to 899, enough to pass 511.
        std::string text(size_t(next() % (round % 500 < 450 ? 40 : 900)), 'a');
        // Neither source of bytes yields 0 (1 + n % 255 spans 1 to 255), so the text ends where
        // std::string says and both sides read the same length.
        for (char& c : text)
            c = round >= 500 && next() % 4 != 0 ? char(kEdges[next() % sizeof(kEdges)]) : char(1 + next() % 255);
        uint32_t plain = 0, folded = 0;
        for (const char c : text) {
            const auto b = uint8_t(c);
            plain = zu_sys_getcrc(plain, b);
            folded = zu_sys_getcrc(folded, b >= 'A' && b <= 'Z' ? uint8_t(b + 32) : b);
        }
        EXPECT_EQ(zu_str_getcrc(text.c_str()), plain) << round;
        EXPECT_EQ(zu_str_getcrccase(text.c_str()), folded) << round;
    }
}

TEST_F(StrTest, FacadeForwards)
{
    Buf d;
    // The calls build on one another's buffers, so their order matters: "Name.txt" becomes
    // "file.txt", then "file.dat", whose name part is "file".
    zu_str::copy(d.b, "Name");
    zu_str::append(d.b, ".txt");
    EXPECT_EQ(zu_str::getsize(d.b), 8);
    EXPECT_EQ(zu_str::cmp(d.b, "Name.txt"), 0);
    EXPECT_EQ(zu_str::cmpcase(d.b, "NAME.TXT"), 0);
    EXPECT_EQ(zu_str::find(d.b, "txt"), 5);
    EXPECT_EQ(zu_str::findcase(d.b, "TXT"), 5);
    EXPECT_EQ(zu_str::replacecase(d.b, "NAME", "file"), 0);
    EXPECT_EQ(zu_str::replace(d.b, "txt", "dat"), 5);
    Buf n;
    zu_str::getfilename(n.b, d.b);
    EXPECT_EQ(n.str(), "file");
    zu_str::inttodec(n.b, 12);
    zu_str::appenddec(n.b, -3);
    EXPECT_EQ(zu_str::dectoint(n.b), 12);  // reading stops at "-"
    EXPECT_EQ(n.str(), "12-3");
    zu_str::clear(n.b);
    EXPECT_EQ(n.str(), "");
    char16_t w[ZU_STR_SIZE];
    zu_str::convertunicode(w, "hi");
    EXPECT_EQ(std::u16string(w), u"hi");
}

}  // namespace
