// 8-bit strings: reading and writing numbers, widening, file-name parts.
#include <climits>
#include <cmath>
#include <cstring>
#include <string>

#include "zu_str.h"
#include "zu_testfixture.h"

namespace {

// Checks how 8-bit strings turn into numbers and back, widen to 16-bit units and split into
// file-name parts. Tables list the input beside the exact result, odd spellings included, so they
// pin down what the readers accept. Integers written as text are read back with zu_str_dectoint to
// show that both directions agree. Where length matters, marker values behind the 512-unit buffer
// reveal a write past its end.
class StrNumbersTest : public ZuTest {};

std::string rep(char c, size_t n) { return std::string(n, c); }

TEST_F(StrNumbersTest, DecToInt)
{
    // "~" complements what follows, so "~" alone is ~0 = -1. Prefixes are lower case only: "0XFF"
    // gives 0. "+" goes with "0x" but not with "0b", and "10x5" gives 0 although "12abc" gives 12.
    // Whole numbers keep their low 32 bits, so 4294967297 (2^32 + 1) reads as 1. A "." makes the
    // text a float, which is cut toward zero: "-3.7" gives -3.
    struct Case { const char* in; int32_t out; } cases[] = {
        {"123", 123}, {"-123", -123}, {"+7", 7}, {"~0", -1}, {"~", -1}, {"-", 0},
        {"0x1F", 31}, {"0x1f", 31}, {"-0x10", -16}, {"~0x0", -1}, {"+0x10", 16},
        {"0b101", 5}, {"-0b11", -3}, {"+0b11", 0}, {"10x5", 0}, {"0x", 0}, {"0XFF", 0},
        {"12abc", 12}, {" 12", 0}, {"", 0}, {"2147483648", INT_MIN}, {"4294967297", 1},
        {"0xffffffff", -1}, {"0x123456789", 0x23456789},
        {"3.7", 3}, {"-3.7", -3}, {"-2.25e2", -225}, {"1.12345e3", 1123},
        // Floats beyond the int range saturate.
        {"9999999999.0", INT_MAX}, {"-9999999999.0", INT_MIN}, {"1e400.", INT_MAX},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(zu_str_dectoint(c.in), c.out) << "'" << c.in << "'";
        // The long form must give the same 32-bit answers, wrapped and saturated values included.
        EXPECT_EQ(zu_str_dectolong(c.in), c.out) << "'" << c.in << "'";
    }
    EXPECT_EQ(zu_str_dectoint(nullptr), 0);
}

TEST_F(StrNumbersTest, DecToFloat)
{
    // Single precision step by step, as the reader computes.
    volatile float hundredth = 1.0f;
    // Two divisions by 10 may round differently from the literal 0.01f. volatile makes each step a
    // real float store, so no wider intermediate value slips into the expected result.
    hundredth = hundredth / 10.0f;
    hundredth = hundredth / 10.0f;
    // A prefixed number is scaled as an integer before it becomes a float: "0b11E-1" is 3 / 10 =
    // 0, not 0.3. The exponent takes the same signs as a number, so "1e~0" has the exponent -1 and
    // gives 0.1.
    struct Case { const char* in; float out; } cases[] = {
        {"1.5", 1.5f},     {".5", 0.5f},        {"5.", 5.0f},       {"-2.25e2", -225.0f},
        {"1e-2", hundredth}, {"0b101e2", 500.0f}, {"0x1F", 31.0f},  {"~5", -6.0f},
        {"-0b11", -3.0f},  {"0b11E-1", 0.0f},   {"12", 12.0f},      {"+2.5", 2.5f},
        {"abc", 0.0f},     {"", 0.0f},          {"2.5E1", 25.0f},   {"1e~0", 0.1f},
        {"0b1e40", 0.0f},  // the integer wraps to 0 under repeated * 10
    };
    for (const auto& c : cases) EXPECT_EQ(zu_str_dectofloat(c.in), c.out) << "'" << c.in << "'";
    EXPECT_EQ(zu_str_dectofloat(nullptr), 0.0f);
    // After six fraction digits the exponent is not read.
    EXPECT_EQ(zu_str_dectofloat("1.1234567e3"), zu_str_dectofloat("1.123456"));
    // Five fraction digits leave the exponent readable. The expected value multiplies by 10 three
    // times, since one multiplication by 1000 could round differently.
    EXPECT_EQ(zu_str_dectofloat("1.12345e3"), zu_str_dectofloat("1.12345") * 10.0f * 10.0f * 10.0f);
}

TEST_F(StrNumbersTest, HugeExponentsEndQuickly)
{
    // A loop taking one step per unit of the exponent would need two billion steps here, though
    // the value stops changing after a few dozen.
    EXPECT_TRUE(std::isinf(zu_str_dectofloat("1e2147483647")));
    EXPECT_TRUE(std::isinf(zu_str_dectofloat("-1e99999")));
    EXPECT_EQ(zu_str_dectofloat("1e-2147483648"), 0.0f);
    // Zero has to stay zero: multiplying it by a power that had already become infinite would give
    // NaN.
    EXPECT_EQ(zu_str_dectofloat("0e2147483647"), 0.0f);
    EXPECT_EQ(zu_str_dectofloat("0b1e2147483647"), 0.0f);
    EXPECT_EQ(zu_str_dectofloat("0b1e-2147483648"), 0.0f);
    EXPECT_EQ(zu_str_dectoint("1e2147483647."), INT_MAX);
    // Exponents nested through "." in the exponent text.
    std::string nested;
    // 200 times "1e" plus "1." makes 402 characters, within the 511 limit. The result is ignored;
    // what counts is that the nested reading comes back.
    for (int i = 0; i < 200; ++i) nested += "1e";
    nested += "1.";
    (void)zu_str_dectoint(nested.c_str());
}

TEST_F(StrNumbersTest, IntToText)
{
    // Hex text has a fixed eight digits and shows the two's complement, so -45 is 0xffffffd3.
    // INT_MIN is listed because its positive counterpart does not fit an int32_t.
    struct Case { int32_t v; const char* dec; const char* hex; } cases[] = {
        {0, "0", "0x00000000"},
        {-45, "-45", "0xffffffd3"},
        {255, "255", "0x000000ff"},
        {-1, "-1", "0xffffffff"},
        {INT_MAX, "2147483647", "0x7fffffff"},
        {INT_MIN, "-2147483648", "0x80000000"},
    };
    char b[ZU_STR_SIZE];
    for (const auto& c : cases) {
        zu_str_inttodec(b, c.v);
        EXPECT_STREQ(b, c.dec);
        zu_str_longtodec(b, c.v);
        EXPECT_STREQ(b, c.dec);
        EXPECT_EQ(zu_str_dectoint(b), c.v);  // the text reads back as the same int
        zu_str_inttohex(b, c.v);
        EXPECT_STREQ(b, c.hex);
        zu_str_longtohex(b, c.v);
        EXPECT_STREQ(b, c.hex);
        EXPECT_EQ(zu_str_dectoint(b), c.v);
    }
    zu_str_inttobin(b, 5);
    // Binary text has a fixed 32 digits: 29 zeros and "101" for 5.
    EXPECT_EQ(std::string(b), "0b" + rep('0', 29) + "101");
    zu_str_longtobin(b, INT_MIN);
    EXPECT_EQ(std::string(b), "0b1" + rep('0', 31));
    EXPECT_EQ(zu_str_dectoint(b), INT_MIN);
    // Null buffers are ignored.
    zu_str_inttodec(nullptr, 1);
    zu_str_inttohex(nullptr, 1);
    zu_str_inttobin(nullptr, 1);
    zu_str_floattodec(nullptr, 1.0f);
}

TEST_F(StrNumbersTest, FloatToTextTruncatesDigitByDigit)
{
    // Five fraction digits are cut, not rounded: 0.999999 gives 0.99999. They are worked out in
    // single precision, whose error can show, as in 1234567.0 giving "1234567.04000". From 1e10
    // up, infinity included, the text stays at "10000000000.0" with its sign; NaN gives zero and
    // -0.0 loses its minus.
    struct Case { float v; const char* out; } cases[] = {
        {1.5f, "1.50000"},          {0.25f, "0.25000"},        {-3.0f, "-3.00000"},
        {0.0f, "0.00000"},          {-0.0f, "0.00000"},        {0.999999f, "0.99999"},
        {123.456f, "123.45601"},    {1234567.0f, "1234567.04000"}, {1.0e11f, "10000000000.0"},
        {1.0e10f, "10000000000.0"}, {-1.0e11f, "-10000000000.0"}, {10.0f, "10.00000"},
        {-0.5f, "-0.50000"},        {INFINITY, "10000000000.0"}, {NAN, "0.00000"},
    };
    char b[ZU_STR_SIZE];
    for (const auto& c : cases) {
        zu_str_floattodec(b, c.v);
        EXPECT_STREQ(b, c.out) << c.v;
    }
}

TEST_F(StrNumbersTest, AppendFormsAreCutAt511)
{
    char b[ZU_STR_SIZE + 16];
    std::memset(b + ZU_STR_SIZE, 0x5A, 16);
    std::string base = rep('a', 509);
    std::strcpy(b, base.c_str());
    // 509 characters leave room for two digits, so the number is cut in the middle and "1234"
    // arrives as "12".
    zu_str_appenddec(b, 1234);
    EXPECT_EQ(std::string(b), base + "12");
    EXPECT_EQ(b[ZU_STR_SIZE], 0x5A);

    struct Case { void (*op)(char*); const char* out; } cases[] = {
        {[](char* d) { zu_str_appenddec(d, -7); }, "x-7"},
        {[](char* d) { zu_str_appendlongdec(d, 42); }, "x42"},
        {[](char* d) { zu_str_appendhex(d, 16); }, "x0x00000010"},
        {[](char* d) { zu_str_appendlonghex(d, -1); }, "x0xffffffff"},
        {[](char* d) { zu_str_appendbin(d, 1); }, "x0b00000000000000000000000000000001"},
        {[](char* d) { zu_str_appendlongbin(d, 2); }, "x0b00000000000000000000000000000010"},
        {[](char* d) { zu_str_appendfloat(d, 2.5f); }, "x2.50000"},
    };
    for (const auto& c : cases) {
        // Each form starts from a fresh "x", so the result shows that the old text is kept and the
        // number follows it directly.
        std::strcpy(b, "x");
        c.op(b);
        EXPECT_STREQ(b, c.out);
    }
}

TEST_F(StrNumbersTest, ConvertUnicodeWidensBytes)
{
    char16_t w[ZU_STR_SIZE + 8];
    zu_str_convertunicode(w, "a\xE9z");
    EXPECT_EQ(w[0], u'a');
    // The byte 0xE9 must widen to 233; sign extension from a signed char would give 0xFFE9.
    EXPECT_EQ(w[1], char16_t(233));
    EXPECT_EQ(w[2], u'z');
    EXPECT_EQ(w[3], 0);

    // A source without a terminator in its first 512 bytes ends at unit 511.
    std::string big = rep('b', 600);
    // A marker in every unit shows where writing stopped: 511 holds the terminator and 512 must be
    // untouched.
    for (auto& u : w) u = 0x7777;
    zu_str_convertunicode(w, big.c_str());
    EXPECT_EQ(w[510], u'b');
    EXPECT_EQ(w[511], 0);
    EXPECT_EQ(w[512], 0x7777);
    zu_str_convertunicode(nullptr, "a");
    zu_str_convertunicode(w, nullptr);
}

TEST_F(StrNumbersTest, FileNameParts)
{
    // The directory runs through the last "/", backslash or ":". The name ends at the first "."
    // after that, the extension starts after the last "." of the whole path: "c:file.tar.gz" gives
    // "file" and "gz". A dot in a directory counts as well, so "a.b/c" has the extension "b/c".
    struct Case { const char* path; const char* dir; const char* name; const char* ext; } cases[] = {
        {"a/b/c.txt", "a/b/", "c", "txt"},
        {"c:file.tar.gz", "c:", "file", "gz"},
        {"dir\\file", "dir\\", "file", ""},
        {"file", "", "file", ""},
        {"a/b/", "a/b/", "", ""},
        {".hidden", "", "", "hidden"},
        {"a.b/c", "a.b/", "c", "b/c"},
        {"", "", "", ""},
        {"x.", "", "x", ""},
    };
    char b[ZU_STR_SIZE];
    for (const auto& c : cases) {
        // Refilled before each call, so that an empty part must have been written and cannot be
        // left over from the call before.
        std::strcpy(b, "junk");
        zu_str_getfiledirectory(b, c.path);
        EXPECT_STREQ(b, c.dir) << c.path;
        std::strcpy(b, "junk");
        zu_str_getfilename(b, c.path);
        EXPECT_STREQ(b, c.name) << c.path;
        std::strcpy(b, "junk");
        zu_str_getfileextension(b, c.path);
        EXPECT_STREQ(b, c.ext) << c.path;
    }
    std::strcpy(b, "junk");
    zu_str_getfiledirectory(b, nullptr);
    EXPECT_STREQ(b, "");
    std::strcpy(b, "junk");
    // With a null path the extension call leaves the buffer as it was, while the directory call
    // above empties it.
    zu_str_getfileextension(b, nullptr);
    EXPECT_STREQ(b, "junk");

    // In place: the buffer holding the path receives the part.
    std::strcpy(b, "dir/name.ext");
    // The part lies further along in the same buffer, so it is moved to the front over the path it
    // is read from.
    zu_str_getfileextension(b, b);
    EXPECT_STREQ(b, "ext");
    std::strcpy(b, "dir/name.ext");
    zu_str_getfilename(b, b);
    EXPECT_STREQ(b, "name");
}

TEST_F(StrNumbersTest, FileNamePartsOfOverlongPathsStayInTheBuffer)
{
    // A path far longer than a buffer, its last "." within the first 511
    // characters: the parts are cut at 511 characters.
    std::string path = "d/n." + rep('x', 1000);
    char b[ZU_STR_SIZE + 16];
    std::memset(b + ZU_STR_SIZE, 0x5A, 16);
    zu_str_getfileextension(b, path.c_str());
    EXPECT_EQ(std::string(b), rep('x', 511));
    // The name starts at byte 4 and is taken up to byte 511, which makes 508 characters.
    zu_str_getfilename(b, ("dir/" + rep('y', 1000)).c_str());
    EXPECT_EQ(std::string(b), rep('y', 508));
    // The only "/" is at offset 600, beyond the stretch that is looked at, so the path counts as
    // having no directory.
    zu_str_getfiledirectory(b, (rep('z', 600) + "/f").c_str());
    EXPECT_STREQ(b, "");
    for (int i = 0; i < 16; ++i) EXPECT_EQ(b[ZU_STR_SIZE + i], 0x5A);
}

}  // namespace
