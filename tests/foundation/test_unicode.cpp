// 16-bit strings: the points where they differ from 8-bit text, and parity
// with the 8-bit operations on ASCII text everywhere else.
#include <climits>
#include <cstring>
#include <string>

#include "zu_str.h"
#include "zu_unicode.h"
#include "zu_testfixture.h"

namespace {

class UnicodeTest : public ZuTest {};

// The loop variable is unsigned so that a byte such as 0xE9 becomes unit 0x00E9; a signed char
// would be sign-extended to 0xFFE9.
std::u16string widen(const std::string& s)
{
    std::u16string w;
    for (unsigned char c : s) w += char16_t(c);
    return w;
}

// A 16-bit buffer with guard units behind it.
struct WBuf {
    char16_t b[ZU_UNICODE_SIZE];
    char16_t guard[32];
    // Only the first unit of b is set, so the text is empty but the units behind it hold no
    // defined value. The guard gets a fixed pattern that guardintact() looks for later.
    WBuf() { b[0] = 0; for (auto& g : guard) g = 0x5A5A; }
    // Copies the ending unit too, hence the + 1, and two bytes per unit. There is no length check,
    // so s must be shorter than ZU_UNICODE_SIZE.
    explicit WBuf(const std::u16string& s) : WBuf() { std::memcpy(b, s.c_str(), (s.size() + 1) * 2); }
    std::u16string str() const { return std::u16string(b); }
    bool guardintact() const
    {
        for (auto g : guard)
            if (g != 0x5A5A) return false;
        return true;
    }
};

TEST_F(UnicodeTest, CmpcaseRanksUnitsUnsigned)
{
    const char16_t e233[] = {233, 0};
    // 233 ranks above 97, the value of "a", because units compare as unsigned numbers.
    EXPECT_EQ(zu_unicode_cmpcase(e233, u"a"), 1);
    EXPECT_EQ(zu_str_cmpcase("\xE9", "a"), -1);  // the 8-bit twin ranks the byte as negative
    EXPECT_EQ(zu_unicode_cmpcase(u"ABC", u"abc"), 0);
    EXPECT_EQ(zu_unicode_cmpcase(u"ab", u"abc"), -1);
    EXPECT_EQ(zu_unicode_cmpcase(nullptr, nullptr), 0);
    // A null differs from any real text used here, while two nulls count as equal.
    EXPECT_EQ(zu_unicode_cmpcase(u"a", nullptr), -1);
    EXPECT_EQ(zu_unicode_cmp(u"abc", u"abc"), 0);
    // The result tells equal from different and nothing more, so zu_unicode_cmp cannot serve as a
    // sort order: "abd" sorts after "abc" and still gives -1.
    EXPECT_EQ(zu_unicode_cmp(u"abd", u"abc"), -1);  // never 1
    const char16_t hi[] = {0x141, 0};
    const char16_t lo[] = {0x41, 0};
    EXPECT_EQ(zu_unicode_cmp(hi, lo), -1);  // units differ in the high byte
}

TEST_F(UnicodeTest, WordTestsLookAtTheWholeUnit)
{
    const char16_t t1[] = {'c', 'a', 't', 321, 0};
    // 321 is 0x141, whose low byte 0x41 is the letter "A". Judged by that byte the word would run
    // on and "cat" would not stand alone; judged whole, the unit ends the word.
    EXPECT_EQ(zu_unicode_findwordonly(t1, u"cat"), 0);
    const char16_t t2[] = {'c', 'a', 't', 's', ' ', 321, 'c', 'a', 't', 321, 0};
    // The "cat" at 0 is refused because "s" follows it. The one at 6 has a 321 on both sides, so
    // the test covers the unit before the word as well as the one after.
    EXPECT_EQ(zu_unicode_findwordonly(t2, u"cat"), 6);
    EXPECT_EQ(zu_unicode_findcasewordonly(t2, u"CAT"), 6);
    // Unit 0x161 has the low byte of "a" but is no letter and has no case.
    const char16_t t3[] = {0x161, 'b', 0};
    EXPECT_EQ(zu_unicode_findcase(t3, u"ab"), -1);
    EXPECT_EQ(zu_unicode_findcase(t3, u"B"), 1);
}

TEST_F(UnicodeTest, CrcUsesTheLowByteOfEachUnit)
{
    EXPECT_EQ(zu_unicode_getcrc(u"abc"), 0xCA6598D0u);
    // The case-blind form folds "AbC" to the same value as "abc".
    EXPECT_EQ(zu_unicode_getcrccase(u"AbC"), 0xCA6598D0u);
    // 256 + 97 is 353, and its low byte is 97, the letter "a", so the checksum cannot tell this
    // text from "abc".
    const char16_t t[] = {256 + 97, 'b', 'c', 0};
    EXPECT_EQ(zu_unicode_getcrc(t), 0xCA6598D0u);
    // The 8-bit literal holds the single byte 0xE9 and then "x"; the escape stops there because
    // "x" is no hex digit.
    EXPECT_EQ(zu_unicode_getcrc(u"\u00e9x"), zu_str_getcrc("\xE9x"));
}

TEST_F(UnicodeTest, ConvertstrNarrowsToTheLowByte)
{
    // The 8 bytes beyond ZU_STR_SIZE are there to show a write past the end of a full-sized
    // buffer.
    char b[ZU_STR_SIZE + 8];
    // 321 is 0x141, so its low byte 0x41 comes out as "A".
    const char16_t a[] = {72, 321, 0};
    zu_unicode_convertstr(b, a);
    EXPECT_STREQ(b, "HA");
    // The low byte of 256 is 0, which ends the narrowed text early: the 73 behind it is not part
    // of the result.
    const char16_t c[] = {72, 256, 73, 0};
    zu_unicode_convertstr(b, c);
    EXPECT_STREQ(b, "H");

    // A source without an ending unit in 512 units ends at byte 511.
    std::u16string big(600, u'k');
    // Filling with 0x77 first makes a stray write visible: byte 512 must still hold it after 511
    // letters and the ending zero have been written.
    std::memset(b, 0x77, sizeof b);
    zu_unicode_convertstr(b, big.c_str());
    EXPECT_EQ(std::string(b), std::string(511, 'k'));
    EXPECT_EQ(b[512], 0x77);
}

TEST_F(UnicodeTest, NumbersOnUnits)
{
    // The integer readers accept a base prefix, also behind a sign, and drop a fraction: 0x1F is
    // 31, -0b11 is -3, and 3.7 gives 3.
    EXPECT_EQ(zu_unicode_dectoint(u"0x1F"), 31);
    EXPECT_EQ(zu_unicode_dectoint(u"3.7"), 3);
    EXPECT_EQ(zu_unicode_dectolong(u"-0b11"), -3);
    EXPECT_EQ(zu_unicode_dectofloat(u"-2.25e2"), -225.0f);
    // A unit is a digit, sign or prefix letter only on its whole value.
    const char16_t d[] = {0x131, '2', 0};  // low byte of "1"
    // The first unit is no digit, so nothing is read and the result is 0; going by low bytes it
    // would be 12.
    EXPECT_EQ(zu_unicode_dectoint(d), 0);
    const char16_t x[] = {'0', 0x178, '1', 'F', 0};  // low byte of "x"
    // Without a valid prefix letter the number is just the leading 0; going by low bytes it would
    // be 0x1F, or 31.
    EXPECT_EQ(zu_unicode_dectoint(x), 0);
    const char16_t dot[] = {'3', 0x12E, '7', 0};  // low byte of "."
    EXPECT_EQ(zu_unicode_dectoint(dot), 3);
    // Reading stops at the false dot and keeps the 3; a real dot would give 3.7 here.
    EXPECT_EQ(zu_unicode_dectofloat(dot), 3.0f);

    WBuf w;
    // INT_MIN is the edge case of both directions, since its magnitude 2147483648 does not fit in
    // an int32_t. The text must be exact and must read back to the same value.
    zu_unicode_inttodec(w.b, INT_MIN);
    EXPECT_EQ(w.str(), u"-2147483648");
    EXPECT_EQ(zu_unicode_dectoint(w.b), INT_MIN);
    // Floats are written with five decimals. 1.5 and -0.25 are exact in binary, so the expected
    // texts do not depend on rounding.
    zu_unicode_floattodec(w.b, 1.5f);
    EXPECT_EQ(w.str(), u"1.50000");
    // Appending adds no separator, so the second number follows the first directly.
    zu_unicode_appendfloat(w.b, -0.25f);
    EXPECT_EQ(w.str(), u"1.50000-0.25000");
}

TEST_F(UnicodeTest, CopyNeedsARealSource)
{
    // The old text must survive a null source, for the plain copy and for the directory function
    // alike.
    WBuf w(u"keep");
    zu_unicode_copy(w.b, nullptr);
    EXPECT_EQ(w.str(), u"keep");
    zu_unicode_getfiledirectory(w.b, nullptr);
    EXPECT_EQ(w.str(), u"keep");
    // 700 units are cut to 511 plus the ending unit, which fills the buffer without touching the
    // guard.
    std::u16string big(700, u'q');
    zu_unicode_copy(w.b, big.c_str());
    EXPECT_EQ(w.str(), std::u16string(511, u'q'));
    EXPECT_TRUE(w.guardintact());
}

TEST_F(UnicodeTest, GetcharAndSetchar)
{
    WBuf w(u"ab");
    // 0x1234 needs both bytes, so reading it back shows that the whole unit is stored and not just
    // its low byte.
    zu_unicode_setchar(w.b, 1, 0x1234);
    // Index 512 is one past the last unit of a 512-unit text: the write is ignored and the read
    // below gives 0.
    zu_unicode_setchar(w.b, 512, 'x');
    EXPECT_EQ(zu_unicode_getchar(w.b, 1), 0x1234);
    EXPECT_EQ(zu_unicode_getchar(w.b, 512), 0);
    // As an unsigned index, -1 is 4294967295, so the upper bound catches it and the read gives 0.
    EXPECT_EQ(zu_unicode_getchar(w.b, uint32_t(-1)), 0);
    EXPECT_TRUE(w.guardintact());
}

// On ASCII text every 16-bit operation gives what its 8-bit twin gives.
TEST_F(UnicodeTest, ParityWithEightBitTextOnAscii)
{
    // 509 letters leave room for two more below the limit of 511. One appended character and a
    // separator just fit, longer additions are cut, and with "zz" added the text is exactly full,
    // so replacing "zz" by "www" needs one unit too many.
    const std::string l509(509, 'a');
    struct Case { std::string text, pat, rep; } cases[] = {
        {"hello world", "o", "0"},     {"Hello World", "WORLD", "x"}, {"cat concat cat", "cat", "dog"},
        {"  \tpad me \t ", " ", "_"},  {"", "", "z"},                 {"a/b/c.tar.gz", ".", "/"},
        {"c:dir\\file", ":", "::"},    {"-0x1Fz", "x", "b"},          {"~12", "1", ""},
        {"1.125e2", "e", "E"},         {"0b101e2", "b", "x"},         {l509, "a", "xyz"},
        {l509 + "zz", "zz", "www"},    {"MiXeD_case 42", "mixed", "M"},
    };
    auto W = [](const std::string& s) { return widen(s); };
    for (const auto& c : cases) {
        // These strings must stay alive for the whole pass, because ut and the c_str() arguments
        // below point into them.
        const std::u16string wt = W(c.text), wp = W(c.pat), wr = W(c.rep);
        const char* t = c.text.c_str();
        const char16_t* ut = wt.c_str();
        SCOPED_TRACE("'" + c.text + "' / '" + c.pat + "'");

        EXPECT_EQ(zu_unicode_getsize(ut), zu_str_getsize(t));
        EXPECT_EQ(zu_unicode_cmp(ut, wp.c_str()), zu_str_cmp(t, c.pat.c_str()));
        EXPECT_EQ(zu_unicode_cmpcase(ut, wp.c_str()), zu_str_cmpcase(t, c.pat.c_str()));
        // The same pair the other way round, so the sign of the result is compared in both
        // directions.
        EXPECT_EQ(zu_unicode_cmpcase(wp.c_str(), ut), zu_str_cmpcase(c.pat.c_str(), t));
        EXPECT_EQ(zu_unicode_find(ut, wp.c_str()), zu_str_find(t, c.pat.c_str()));
        EXPECT_EQ(zu_unicode_findcase(ut, wp.c_str()), zu_str_findcase(t, c.pat.c_str()));
        EXPECT_EQ(zu_unicode_findwordonly(ut, wp.c_str()), zu_str_findwordonly(t, c.pat.c_str()));
        EXPECT_EQ(zu_unicode_findcasewordonly(ut, wp.c_str()), zu_str_findcasewordonly(t, c.pat.c_str()));
        EXPECT_EQ(zu_unicode_dectoint(ut), zu_str_dectoint(t));
        // Compared exactly, without a tolerance: both readers must arrive at the same float.
        EXPECT_EQ(zu_unicode_dectofloat(ut), zu_str_dectofloat(t));
        EXPECT_EQ(zu_unicode_getcrc(ut), zu_str_getcrc(t));
        EXPECT_EQ(zu_unicode_getcrccase(ut), zu_str_getcrccase(t));

        // Writing operations: run both and compare the texts.
        using Op8 = int32_t (*)(char*, const char*, const char*, const char*);
        using Op16 = int32_t (*)(char16_t*, const char16_t*, const char16_t*, const char16_t*);
        // Each row holds the same steps twice, once per character width, so a change to one side
        // needs the same change on the other. The arguments are buffer, source, pattern and
        // replacement. The lambdas capture nothing, which is what lets them convert to plain
        // function pointers. Rows around functions with no result to compare return 0 on both
        // sides.
        struct Pair { const char* name; Op8 a; Op16 w; } ops[] = {
            {"copy", [](char* b, const char* s, const char*, const char*) { zu_str_copy(b, s); return 0; },
             [](char16_t* b, const char16_t* s, const char16_t*, const char16_t*) { zu_unicode_copy(b, s); return 0; }},
            {"append", [](char* b, const char* s, const char*, const char*) { zu_str_copy(b, s); zu_str_append(b, s); return 0; },
             [](char16_t* b, const char16_t* s, const char16_t*, const char16_t*) { zu_unicode_copy(b, s); zu_unicode_append(b, s); return 0; }},
            {"appendchars", [](char* b, const char* s, const char*, const char*) { zu_str_copy(b, s); zu_str_appendchar(b, '!'); zu_str_appenddirseparator(b); return 0; },
             [](char16_t* b, const char16_t* s, const char16_t*, const char16_t*) { zu_unicode_copy(b, s); zu_unicode_appendchar(b, '!'); zu_unicode_appenddirseparator(b); return 0; }},
            {"appendcrtab", [](char* b, const char* s, const char*, const char*) { zu_str_copy(b, s); zu_str_appendcr(b); zu_str_appendtab(b); return 0; },
             [](char16_t* b, const char16_t* s, const char16_t*, const char16_t*) { zu_unicode_copy(b, s); zu_unicode_appendcr(b); zu_unicode_appendtab(b); return 0; }},
            {"appendnumbers", [](char* b, const char* s, const char*, const char*) { zu_str_copy(b, s); zu_str_appenddec(b, -12); zu_str_appendhex(b, 255); zu_str_appendbin(b, 3); zu_str_appendfloat(b, 0.5f); return 0; },
             [](char16_t* b, const char16_t* s, const char16_t*, const char16_t*) { zu_unicode_copy(b, s); zu_unicode_appenddec(b, -12); zu_unicode_appendhex(b, 255); zu_unicode_appendbin(b, 3); zu_unicode_appendfloat(b, 0.5f); return 0; }},
            {"appendlongs", [](char* b, const char* s, const char*, const char*) { zu_str_copy(b, s); zu_str_appendlongdec(b, 9); zu_str_appendlonghex(b, -2); zu_str_appendlongbin(b, 6); return 0; },
             [](char16_t* b, const char16_t* s, const char16_t*, const char16_t*) { zu_unicode_copy(b, s); zu_unicode_appendlongdec(b, 9); zu_unicode_appendlonghex(b, -2); zu_unicode_appendlongbin(b, 6); return 0; }},
            {"replace", [](char* b, const char* s, const char* p, const char* r) { zu_str_copy(b, s); return zu_str_replace(b, p, r); },
             [](char16_t* b, const char16_t* s, const char16_t* p, const char16_t* r) { zu_unicode_copy(b, s); return zu_unicode_replace(b, p, r); }},
            {"replacecase", [](char* b, const char* s, const char* p, const char* r) { zu_str_copy(b, s); return zu_str_replacecase(b, p, r); },
             [](char16_t* b, const char16_t* s, const char16_t* p, const char16_t* r) { zu_unicode_copy(b, s); return zu_unicode_replacecase(b, p, r); }},
            {"replacewordonly", [](char* b, const char* s, const char* p, const char* r) { zu_str_copy(b, s); return zu_str_replacewordonly(b, p, r); },
             [](char16_t* b, const char16_t* s, const char16_t* p, const char16_t* r) { zu_unicode_copy(b, s); return zu_unicode_replacewordonly(b, p, r); }},
            {"replacecasewordonly", [](char* b, const char* s, const char* p, const char* r) { zu_str_copy(b, s); return zu_str_replacecasewordonly(b, p, r); },
             [](char16_t* b, const char16_t* s, const char16_t* p, const char16_t* r) { zu_unicode_copy(b, s); return zu_unicode_replacecasewordonly(b, p, r); }},
            {"middle", [](char* b, const char* s, const char*, const char*) { return zu_str_middle(b, s, 2, 5); },
             [](char16_t* b, const char16_t* s, const char16_t*, const char16_t*) { return zu_unicode_middle(b, s, 2, 5); }},
            {"case", [](char* b, const char* s, const char*, const char*) { zu_str_copy(b, s); zu_str_ucase(b); zu_str_appendchar(b, '|'); zu_str_append(b, s); zu_str_lcase(b); return 0; },
             [](char16_t* b, const char16_t* s, const char16_t*, const char16_t*) { zu_unicode_copy(b, s); zu_unicode_ucase(b); zu_unicode_appendchar(b, '|'); zu_unicode_append(b, s); zu_unicode_lcase(b); return 0; }},
            {"trims", [](char* b, const char* s, const char*, const char*) { zu_str_copy(b, s); zu_str_ltrim(b); zu_str_rtrim(b); return 0; },
             [](char16_t* b, const char16_t* s, const char16_t*, const char16_t*) { zu_unicode_copy(b, s); zu_unicode_ltrim(b); zu_unicode_rtrim(b); return 0; }},
            {"directory", [](char* b, const char* s, const char*, const char*) { zu_str_getfiledirectory(b, s); return 0; },
             [](char16_t* b, const char16_t* s, const char16_t*, const char16_t*) { zu_unicode_getfiledirectory(b, s); return 0; }},
            {"name", [](char* b, const char* s, const char*, const char*) { zu_str_getfilename(b, s); return 0; },
             [](char16_t* b, const char16_t* s, const char16_t*, const char16_t*) { zu_unicode_getfilename(b, s); return 0; }},
            {"extension", [](char* b, const char* s, const char*, const char*) { zu_str_getfileextension(b, s); return 0; },
             [](char16_t* b, const char16_t* s, const char16_t*, const char16_t*) { zu_unicode_getfileextension(b, s); return 0; }},
            {"numbers", [](char* b, const char* s, const char*, const char*) { int32_t v = zu_str_dectoint(s); zu_str_inttodec(b, v); zu_str_append(b, ","); char t[ZU_STR_SIZE]; zu_str_inttohex(t, v); zu_str_append(b, t); zu_str_inttobin(t, v); zu_str_append(b, t); zu_str_floattodec(t, zu_str_dectofloat(s)); zu_str_append(b, t); return v; },
             [](char16_t* b, const char16_t* s, const char16_t*, const char16_t*) { int32_t v = zu_unicode_dectoint(s); zu_unicode_inttodec(b, v); zu_unicode_append(b, u","); char16_t t[ZU_UNICODE_SIZE]; zu_unicode_inttohex(t, v); zu_unicode_append(b, t); zu_unicode_inttobin(t, v); zu_unicode_append(b, t); zu_unicode_floattodec(t, zu_unicode_dectofloat(s)); zu_unicode_append(b, t); return v; }},
        };
        // Every row gets fresh buffers, so no operation sees the output of the one before. The
        // 8-bit buffer starts without defined contents, so a row must write its buffer before it
        // appends to it or edits it.
        for (const auto& op : ops) {
            char b8[ZU_STR_SIZE];
            WBuf b16;
            int32_t r8 = op.a(b8, t, c.pat.c_str(), c.rep.c_str());
            int32_t r16 = op.w(b16.b, ut, wp.c_str(), wr.c_str());
            EXPECT_EQ(r16, r8) << op.name;
            // Widening the 8-bit result gives both sides the same type, and on ASCII the values
            // carry over unchanged.
            EXPECT_EQ(b16.str(), W(b8)) << op.name;
            // This matters most for the 509 and 511 letter texts, whose results reach the end of
            // the buffer.
            EXPECT_TRUE(b16.guardintact()) << op.name;
        }
    }
}

// Runs one text through the static functions of zu_unicode: "  Mixed " is trimmed and raised to
// "MIXED", lowered, then extended to "mixed!5", which is 7 units long with "!" at index 5.
TEST_F(UnicodeTest, FacadeForwards)
{
    WBuf w;
    zu_unicode::copy(w.b, u"  Mixed ");
    zu_unicode::ltrim(w.b);
    zu_unicode::rtrim(w.b);
    zu_unicode::ucase(w.b);
    EXPECT_EQ(w.str(), u"MIXED");
    zu_unicode::lcase(w.b);
    zu_unicode::append(w.b, u"!");
    zu_unicode::appenddec(w.b, 5);
    EXPECT_EQ(zu_unicode::getsize(w.b), 7);
    EXPECT_EQ(zu_unicode::cmp(w.b, u"mixed!5"), 0);
    EXPECT_EQ(zu_unicode::cmpcase(w.b, u"MIXED!5"), 0);
    EXPECT_EQ(zu_unicode::find(w.b, u"!"), 5);
    zu_unicode::setchar(w.b, 0, 'M');
    zu_unicode::setchar(w.b, -1, 'Q');  // a negative index is out of range
    WBuf m;
    // Two units from index 0 give "Mi", with the "M" set just above, and the result 1 reports
    // success.
    EXPECT_EQ(zu_unicode::middle(m.b, w.b, 0, 2), 1);
    EXPECT_EQ(m.str(), u"Mi");
    // Writing a number replaces the former text "Mi", unlike appenddec, which adds to it.
    zu_unicode::inttodec(m.b, -9);
    EXPECT_EQ(m.str(), u"-9");
    char n[ZU_STR_SIZE];
    zu_unicode::convertstr(n, m.b);
    EXPECT_STREQ(n, "-9");
    zu_unicode::clear(m.b);
    EXPECT_EQ(m.str(), u"");
    EXPECT_TRUE(w.guardintact());
}

}  // namespace
