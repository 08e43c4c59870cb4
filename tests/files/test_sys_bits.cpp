// Raw memory access, bit streams and fixed point of the system module.
#include <array>
#include <climits>
#include <cstring>
#include <limits>
#include <vector>

#include "zu_sys.h"
#include "zu_testfixture.h"

class SysBitsTest : public ZuTest {};

// --- raw memory access ---

TEST_F(SysBitsTest, RawGettersExtendBySignOrZero)
{
    uint8_t buf[16] = {};
    buf[1] = 0xFF;
    buf[2] = 0x00;  // 0x8000 little-endian at offset 2
    buf[3] = 0x80;
    // The same byte 0xFF reads as -1 through the signed getter and as 255 through the unsigned
    // one; 0x8000 likewise gives -32768 or 32768.
    EXPECT_EQ(zu_sys_getint8(buf, 1), -1);
    EXPECT_EQ(zu_sys_getuint8(buf, 1), 255);
    EXPECT_EQ(zu_sys_getint16(buf, 2), -32768);
    EXPECT_EQ(zu_sys_getuint16(buf, 2), 32768);
    // A negative offset reaches back from the address.
    EXPECT_EQ(zu_sys_getint8(buf + 2, -1), -1);

    zu_sys_setint32(buf, 4, -2);
    EXPECT_EQ(zu_sys_getint32(buf, 4), -2);
    EXPECT_EQ(zu_sys_getuint32(buf, 4), 0xFFFFFFFEu);
    // Setters keep only their width.
    zu_sys_setint8(buf, 8, 0x1234);
    zu_sys_setint16(buf, 10, 0x12345678);
    // Bytes 9 and 12 lie just past the two written fields. They must still be 0, which shows that
    // the upper parts of 0x1234 and 0x12345678 were dropped and did not spill into the neighbours.
    EXPECT_EQ(buf[8], 0x34);
    EXPECT_EQ(buf[9], 0x00);
    EXPECT_EQ(zu_sys_getuint16(buf, 10), 0x5678);
    EXPECT_EQ(buf[12], 0x00);
}

TEST_F(SysBitsTest, ScriptLongMembersMoveOne32BitWord)
{
    uint8_t buf[12];
    // A fill other than zero makes a stray write visible, even one that writes zeros, as the upper
    // half of a true 64-bit store of this value would.
    std::memset(buf, 0xAA, sizeof buf);
    zu_sys_setint64(buf, 2, 0x01020304);
    // Exactly four bytes written, little-endian on this host.
    const uint8_t want[12] = {0xAA, 0xAA, 0x04, 0x03, 0x02, 0x01, 0xAA, 0xAA, 0xAA, 0xAA, 0xAA, 0xAA};
    EXPECT_EQ(std::memcmp(buf, want, sizeof buf), 0);
    EXPECT_EQ(zu_sys_getint64(buf, 2), 0x01020304);
    EXPECT_EQ(zu_sys_getuint64(buf, 6), 0xAAAAAAAAu);  // reads four bytes, not eight
    // The long member is four bytes wide too: it covers offsets 6 to 9, so byte 10 must keep its
    // fill.
    zu_sys_setlong(buf, 6, -5);
    EXPECT_EQ(zu_sys_getlong(buf, 6), -5);
    EXPECT_EQ(buf[10], 0xAA);
}

TEST_F(SysBitsTest, FloatAndPointerMembers)
{
    uint8_t buf[32] = {};
    double d = 0.1;
    std::memcpy(buf + 1, &d, sizeof d);  // unaligned on purpose
    // The member in memory is a double, but the getter answers a float. The stored 0.1 is
    // therefore narrowed, and equals 0.1f, not the double 0.1.
    EXPECT_EQ(zu_sys_getfloat64(buf, 1), 0.1f);
    zu_sys_setfloat64(buf, 16, 1.5f);
    double back;
    std::memcpy(&back, buf + 16, sizeof back);
    // An exact comparison works because 1.5 has the same value as a float and as a double.
    EXPECT_EQ(back, 1.5);

    zu_sys_setfloat32(buf, 0, -2.25f);
    EXPECT_EQ(zu_sys_getfloat32(buf, 0), -2.25f);
    zu_sys_setfloat(buf, 4, 3.5f);
    EXPECT_EQ(zu_sys_getfloat(buf, 4), 3.5f);
    zu_sys_setint(buf, 8, 77);
    EXPECT_EQ(zu_sys_getint(buf, 8), 77);

    // Pointers are native width in memory.
    int target = 0;
    zu_sys_setvoid(buf, 3, &target);
    EXPECT_EQ(zu_sys_getvoid(buf, 3), &target);
    void* raw;
    // The slot starts at offset 3, where pointer alignment is not guaranteed, so the raw bytes are
    // copied out and not read through a cast pointer.
    std::memcpy(&raw, buf + 3, sizeof raw);
    EXPECT_EQ(raw, &target);
    EXPECT_EQ(zu_sys_getaddress(buf, 5), buf + 5);
    // A null base stays null and does not become address 5, so a caller can still test the result
    // for null.
    EXPECT_EQ(zu_sys_getaddress(nullptr, 5), nullptr);
}

TEST_F(SysBitsTest, NullAddressGivesZeroAndWritesNothing)
{
    // The offset is nonzero on purpose: the test for null has to look at the base address, since
    // base plus offset would no longer compare as null.
    EXPECT_EQ(zu_sys_getint8(nullptr, 3), 0);
    EXPECT_EQ(zu_sys_getuint8(nullptr, 3), 0);
    EXPECT_EQ(zu_sys_getint16(nullptr, 3), 0);
    EXPECT_EQ(zu_sys_getuint16(nullptr, 3), 0);
    EXPECT_EQ(zu_sys_getint32(nullptr, 3), 0);
    EXPECT_EQ(zu_sys_getuint32(nullptr, 3), 0u);
    EXPECT_EQ(zu_sys_getint64(nullptr, 3), 0);
    EXPECT_EQ(zu_sys_getuint64(nullptr, 3), 0u);
    EXPECT_EQ(zu_sys_getfloat32(nullptr, 3), 0.0f);
    EXPECT_EQ(zu_sys_getfloat64(nullptr, 3), 0.0f);
    EXPECT_EQ(zu_sys_getint(nullptr, 3), 0);
    EXPECT_EQ(zu_sys_getfloat(nullptr, 3), 0.0f);
    EXPECT_EQ(zu_sys_getlong(nullptr, 3), 0);
    EXPECT_EQ(zu_sys_getvoid(nullptr, 3), nullptr);
    // Setters on null return without touching anything (ASan would catch a write).
    zu_sys_setint8(nullptr, 3, 1);
    zu_sys_setint16(nullptr, 3, 1);
    zu_sys_setint32(nullptr, 3, 1);
    zu_sys_setint64(nullptr, 3, 1);
    zu_sys_setfloat32(nullptr, 3, 1.0f);
    zu_sys_setfloat64(nullptr, 3, 1.0f);
    zu_sys_setint(nullptr, 3, 1);
    zu_sys_setfloat(nullptr, 3, 1.0f);
    zu_sys_setlong(nullptr, 3, 1);
    zu_sys_setvoid(nullptr, 3, nullptr);
}

// --- bit streams ---

namespace {

// Read and Write take the bits of a value from the highest down, while the Inv forms start with
// the lowest bit. Stop ends the stream and answers how many bytes it used.
enum class Op { Read, ReadInv, Write, WriteInv, Stop };
// For Stop, n has no meaning and is 0 in the table; for the other operations it is the width in
// bits, which may be zero or negative to test that nothing is read.
struct BitStep {
    Op op;
    int32_t n;
    int32_t value;  // written value, or expected result of a read or a stop
};
// Both buffers are compared as whole vectors, so output must be as long as input, including bytes
// the stream never reaches.
struct BitCase {
    const char* name;
    std::vector<uint8_t> input;  // buffer content before the steps
    std::vector<BitStep> steps;
    std::vector<uint8_t> output;  // buffer content after the steps
};

}  // namespace

TEST_F(SysBitsTest, BitStreamTable)
{
    // Worked example: 0x1E is 0001 1110, so reading from the top gives 1, then 14. The reversed
    // reader meets 0,1,1,1 from the bottom and makes the first bit the highest, giving 7, then
    // 1,0,0,0 for 8. Writing 5 in three bits puts 101 at the top and clears the rest of the byte,
    // giving 0xA0; the reversed writer sends 6 as 0,1,1, giving 0x60.
    const BitCase cases[] = {
        {"read nibbles from the top", {0x1E}, {{Op::Read, 4, 1}, {Op::Read, 4, 14}, {Op::Stop, 0, 1}}, {0x1E}},
        {"reversed reader from the bottom", {0x1E}, {{Op::ReadInv, 4, 7}, {Op::ReadInv, 4, 8}, {Op::Stop, 0, 1}}, {0x1E}},
        {"partly read byte counts", {0x1E, 0x00}, {{Op::Read, 3, 0}, {Op::Stop, 0, 1}}, {0x1E, 0x00}},
        {"read across bytes", {0xAB, 0xCD}, {{Op::Read, 4, 0xA}, {Op::Read, 8, 0xBC}, {Op::Read, 4, 0xD}, {Op::Stop, 0, 2}},
         {0xAB, 0xCD}},
        {"read 32 bits", {0x12, 0x34, 0x56, 0x78}, {{Op::Read, 32, 0x12345678}, {Op::Stop, 0, 4}}, {0x12, 0x34, 0x56, 0x78}},
        {"read below one bit reads nothing", {0xFF}, {{Op::Read, 0, 0}, {Op::Read, -3, 0}, {Op::Stop, 0, 0}}, {0xFF}},
        {"write 3 bits pads the low end", {0xFF}, {{Op::Write, 3, 5}, {Op::Stop, 0, 1}}, {0xA0}},
        {"reversed writer", {0xFF}, {{Op::WriteInv, 3, 6}, {Op::Stop, 0, 1}}, {0x60}},
        {"write 16 bits high byte first", {0, 0, 0xEE}, {{Op::Write, 16, 0x1234}, {Op::Stop, 0, 2}}, {0x12, 0x34, 0xEE}},
        {"write keeps only the low bits", {0, 0}, {{Op::Write, 4, 0x7F}, {Op::Write, 4, 0}, {Op::Stop, 0, 1}}, {0xF0, 0}},
        {"write 32 bits", {0, 0, 0, 0}, {{Op::Write, 32, int32_t(0x89ABCDEF)}, {Op::Stop, 0, 4}}, {0x89, 0xAB, 0xCD, 0xEF}},
        // Above 32 bits, the extra high bits repeat bit 31.
        {"write 36 bits of a negative", {0, 0, 0, 0, 0}, {{Op::Write, 36, -2}, {Op::Stop, 0, 5}},
         {0xFF, 0xFF, 0xFF, 0xFF, 0xE0}},
        {"write 36 bits of a positive", {0xFF, 0xFF, 0xFF, 0xFF, 0xFF}, {{Op::Write, 36, 1}, {Op::Stop, 0, 5}},
         {0, 0, 0, 0, 0x10}},
        {"stop on an untouched stream", {0x55}, {{Op::Stop, 0, 0}}, {0x55}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<uint8_t> buf = c.input;
        // The calls take no stream handle: the module holds one current stream. Each case
        // therefore ends with a Stop before the next one starts.
        zu_sys_bitstreamstart(buf.data());
        for (const auto& s : c.steps) {
            switch (s.op) {
            case Op::Read: EXPECT_EQ(zu_sys_bitstreamread(s.n), s.value); break;
            case Op::ReadInv: EXPECT_EQ(zu_sys_bitstreamreadinver(s.n), s.value); break;
            case Op::Write: zu_sys_bitstreamwrite(s.n, s.value); break;
            case Op::WriteInv: zu_sys_bitstreamwriteinvert(s.n, s.value); break;
            // A partly used byte counts as a whole one, so three bits answer 1 and 36 bits answer
            // 5.
            case Op::Stop: EXPECT_EQ(zu_sys_bitstreamstop(), s.value); break;
            }
        }
        EXPECT_EQ(buf, c.output);
    }
}

TEST_F(SysBitsTest, BitStreamRoundTripOfMixedWidths)
{
    // What the compressors do: write codes of many widths, read them back.
    std::array<uint8_t, 64> buf{};
    // The widths mix single bits, odd sizes and a full word, so fields start at many different bit
    // positions. They add up to 119 bits, which is 15 bytes after rounding up and well inside the
    // buffer.
    const int32_t widths[] = {1, 7, 13, 32, 5, 9, 16, 3, 31, 2};
    zu_sys_bitstreamstart(buf.data());
    int32_t bits = 0;
    for (int32_t i = 0; i < 10; ++i) {
        // The whole 32-bit pattern is passed whatever the width, so the writer itself has to cut
        // it. The exclusive or changes the pattern per field (0x5A5A5A5A, then 0x5B5B5B5B), which
        // helps to expose fields read back in the wrong order.
        zu_sys_bitstreamwrite(widths[i], 0x5A5A5A5A ^ (i * 0x01010101));
        bits += widths[i];
    }
    EXPECT_EQ(zu_sys_bitstreamstop(), (bits + 7) / 8);
    zu_sys_bitstreamstart(buf.data());
    for (int32_t i = 0; i < 10; ++i) {
        uint32_t v = static_cast<uint32_t>(0x5A5A5A5A ^ (i * 0x01010101));
        // Width 32 needs its own mask, because shifting a 32-bit value by 32 is undefined in C++.
        uint32_t mask = widths[i] == 32 ? 0xFFFFFFFFu : ((1u << widths[i]) - 1u);
        EXPECT_EQ(static_cast<uint32_t>(zu_sys_bitstreamread(widths[i])), v & mask) << "field " << i;
    }
    EXPECT_EQ(zu_sys_bitstreamstop(), (bits + 7) / 8);
}

TEST_F(SysBitsTest, BitStreamWithoutStartTouchesNothing)
{
    // Before any start and after a stop there is no current byte.
    EXPECT_EQ(zu_sys_bitstreamread(8), 0);
    zu_sys_bitstreamwrite(8, 0xFF);
    EXPECT_EQ(zu_sys_bitstreamstop(), 0);
    uint8_t b = 0x80;
    zu_sys_bitstreamstart(&b);
    EXPECT_EQ(zu_sys_bitstreamread(1), 1);
    EXPECT_EQ(zu_sys_bitstreamstop(), 1);
    // The byte still holds 0x80, so a reader that had kept the old address would answer 1 here; 0
    // shows that the stop dropped it.
    EXPECT_EQ(zu_sys_bitstreamread(1), 0);
    EXPECT_EQ(zu_sys_bitstreamstop(), 0);
}

// --- fixed point ---

TEST_F(SysBitsTest, FixedPointIntTable)
{
    using F1 = int32_t (*)(int32_t);
    using F2 = int32_t (*)(int32_t, int32_t);
    struct U {
        const char* name;
        F1 f;
        int32_t a, want;
    };
    struct B {
        const char* name;
        F2 f;
        int32_t a, b, want;
    };
    // The 16-bit format has 10 fraction bits (3 becomes 3 x 1024 = 3072) and the 32-bit one has 12
    // (-2 becomes -8192). Wrapping to 16 bits does not reinterpret the sign: 40 gives 40960, not
    // -25536, while 64 gives 65536 and so 0. Going back is an arithmetic shift that rounds down,
    // so -6 >> 2 is -2.
    const U unary[] = {
        {"inttofixed16 3", zu_sys_inttofixed16, 3, 3072},
        {"inttofixed16 40 stays positive", zu_sys_inttofixed16, 40, 40960},
        {"inttofixed16 -3", zu_sys_inttofixed16, -3, -3072},
        {"inttofixed16 64 wraps to 0", zu_sys_inttofixed16, 64, 0},
        {"fixed16toint 3072", zu_sys_fixed16toint, 3072, 3},
        {"fixed16toint -1 is arithmetic", zu_sys_fixed16toint, -1, -1},
        {"fixed16tofixed32", zu_sys_fixed16tofixed32, 1024, 4096},
        {"fixed16tofixed32 negative", zu_sys_fixed16tofixed32, -1024, -4096},
        {"fixed32tofixed16", zu_sys_fixed32tofixed16, 4096, 1024},
        {"fixed32tofixed16 wraps", zu_sys_fixed32tofixed16, 0x40000, 0},
        {"fixed32tofixed16 negative", zu_sys_fixed32tofixed16, -6, -2},
        {"inttofixed32", zu_sys_inttofixed32, -2, -8192},
        {"inttofixed32 wraps in 32 bits", zu_sys_inttofixed32, 0x80000, INT32_MIN},
        {"fixed32toint", zu_sys_fixed32toint, 10000, 2},
        {"fixed32toint negative floors", zu_sys_fixed32toint, -1, -1},
    };
    // Division takes the integer quotient first and scales it afterwards: 1536 / 1024 is 1, which
    // becomes 1024, so 1.5 / 1 loses its half. A zero divisor, and INT32_MIN by -1, whose quotient
    // does not fit in 32 bits, both answer 0. The 32-bit product shifts each factor right by 6
    // before multiplying: 6144 and 8192 become 96 and 128, and 96 x 128 is 12288.
    const B binary[] = {
        {"fixed16add", zu_sys_fixed16add, 1024, 512, 1536},
        {"fixed16add wraps", zu_sys_fixed16add, 0x8000, 0x8000, 0},
        {"fixed16sub 0-1", zu_sys_fixed16sub, 0, 1, -1},
        {"fixed16mul 1.5*1", zu_sys_fixed16mul, 1536, 1024, 1536},
        {"fixed16mul -1.5*2", zu_sys_fixed16mul, -1536, 2048, -3072},
        {"fixed16div drops the fraction", zu_sys_fixed16div, 1536, 1024, 1024},
        {"fixed16div negative", zu_sys_fixed16div, -3, 1, -3072},
        {"fixed16div by 0", zu_sys_fixed16div, 1536, 0, 0},
        {"fixed16div INT_MIN by -1", zu_sys_fixed16div, INT32_MIN, -1, 0},
        {"fixed32add", zu_sys_fixed32add, 4096, -8192, -4096},
        {"fixed32add wraps", zu_sys_fixed32add, INT32_MAX, 1, INT32_MIN},
        {"fixed32sub wraps", zu_sys_fixed32sub, INT32_MIN, 1, INT32_MAX},
        {"fixed32mul 1.5*2", zu_sys_fixed32mul, 6144, 8192, 12288},
        {"fixed32div", zu_sys_fixed32div, 12288, 4096, 12288},
        {"fixed32div by 0", zu_sys_fixed32div, 12288, 0, 0},
        {"fixed32div INT_MIN by -1", zu_sys_fixed32div, INT32_MIN, -1, 0},
    };
    for (const auto& c : unary) EXPECT_EQ(c.f(c.a), c.want) << c.name;
    for (const auto& c : binary) EXPECT_EQ(c.f(c.a, c.b), c.want) << c.name;
    // A product beyond 32 bits wraps instead of trapping.
    EXPECT_EQ(zu_sys_fixed32mul(INT32_MAX, INT32_MAX),
              static_cast<int32_t>(static_cast<uint32_t>(INT32_MAX >> 6) * static_cast<uint32_t>(INT32_MAX >> 6)));
}

TEST_F(SysBitsTest, FixedPointFloatConversions)
{
    struct C {
        float f;
        int32_t fixed16, fixed32;
    };
    // Conversion multiplies by 1024 or 4096 and drops the fraction toward zero: -0.0001 x 4096 is
    // about -0.41 and gives 0, where rounding down would give -1. For 1e30 the value is first held
    // at INT32_MAX, whose low 16 bits are 0xFFFF. NaN gives 0 in both formats.
    const C cases[] = {
        {1.0f, 1024, 4096},
        {-1.5f, -1536, -6144},
        {0.0009765625f, 1, 4},          // 1/1024
        {-0.0001f, 0, 0},               // truncated toward zero
        {40.0f, 40960, 163840},         // 16-bit result stays positive
        {1e30f, 0xFFFF, INT32_MAX},     // saturated, then wrapped to 16 bits
        {std::numeric_limits<float>::quiet_NaN(), 0, 0},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(zu_sys_floattofixed16(c.f), c.fixed16) << c.f;
        EXPECT_EQ(zu_sys_floattofixed32(c.f), c.fixed32) << c.f;
    }
    // The scales are powers of two and the inputs small, so these quotients are exact floats and
    // can be compared without a tolerance.
    EXPECT_EQ(zu_sys_fixed32tofloat(-6144), -1.5f);
    EXPECT_EQ(zu_sys_fixed32tofloat(2), 2.0f / 4096.0f);
    EXPECT_EQ(zu_sys_fixed16tofloat(-1536), -1.5f);
    EXPECT_EQ(zu_sys_fixed16tofloat(1), 1.0f / 1024.0f);
}
