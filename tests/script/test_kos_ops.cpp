// The instruction set, case by case: each case builds a one-instruction
// program over class variables, runs it and checks one variable or the
// result registers.
#include <bit>
#include <climits>
#include <cmath>
#include <cstring>
#include <limits>

#include "kos_testutil.h"
#include "zu_kos_internal.h"
#include "zu_sys.h"

namespace {

using KosOps = KosTest;

// Unequal to itself, which the equality jumps and casttoint have to cope with.
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

// A class variable's start value: int or float.
struct Value {
    // Tells which of i and f counts. The other one is left at 0.
    bool isfloat;
    int32_t i;
    float f;
};
Value I(int32_t v) { return {false, v, 0.0f}; }
Value F(float v) { return {true, 0, v}; }

struct Var {
    const char* name;
    Value value;
};

// Declares the variables with their start values, so the program needs no instructions to set them
// up before the one under test.
zu_kosbuilder program(const char* name, const std::vector<Var>& vars)
{
    zu_kosbuilder b(name);
    for (const Var& v : vars) {
        if (v.value.isfloat) b.dimfloat(v.name, v.value.f);
        else b.dimint(v.name, v.value.i);
    }
    return b;
}

// Floats are compared by their bits. An ordinary comparison takes 0.0 and -0.0 as equal, so the
// cases that expect -0.0 from neg and abs could not fail on the sign.
void expectvalue(zu_tkos* k, const char* var, Value want, const std::string& what)
{
    if (want.isfloat) {
        const float got = kos_float(k, var);
        EXPECT_EQ(std::bit_cast<uint32_t>(got), std::bit_cast<uint32_t>(want.f)) << what << ": " << got << " != " << want.f;
    } else {
        EXPECT_EQ(kos_int(k, var), want.i) << what;
    }
}

// One instruction with its start values. check names the single variable that is compared
// afterwards, which is why xchg needs two cases: one for each side.
struct OpCase {
    const char* what;
    std::vector<Var> vars;
    const char* keyword;
    std::vector<zu_kosoperand> operands;
    const char* check;
    Value want;
};

// Builds, loads, runs, checks and frees one class per case, so no variable carries over to the
// next. A class that fails to load ends the whole list, since nothing after it could use the null
// pointer.
void runcases(const std::vector<OpCase>& cases)
{
    for (const OpCase& c : cases) {
        zu_kosbuilder b = program("Ops", c.vars);
        // The closing end loads its operand into the result registers, so these cases can judge
        // variables but not registers.
        b.op(c.keyword, c.operands).op("end", {"0"});
        zu_tkos* k = b.load();
        ASSERT_NE(k, nullptr) << c.what;
        EXPECT_EQ(kos_run(k), 0) << c.what;
        expectvalue(k, c.check, c.want, c.what);
        zu_kos_free(k);
    }
}

TEST_F(KosOps, MovesLogicAndArithmetic)
{
    // The type of the first operand decides how the operation works: adding 1.5 to the int 1 gives
    // 2, because 1.5 is cut to 1 first. The bit operations and mod go through int even for floats:
    // not of 7.9 takes 7 and gives -8.0. Division and mod by zero give 0, and mod by 0.5 counts as
    // such. INT_MIN divided by -1 is undefined in C++, so the machine has to define it. The roots
    // of 2 and 9 are the fast estimates 1.5 and 3.125: halving the float's bits and adding
    // 0x1FC00000 gives these values.
    runcases({
        {"mov int from float truncates", {{"i", I(0)}, {"f", F(2.9f)}}, "mov", {"i", "f"}, "i", I(2)},
        {"mov float from int", {{"i", I(7)}, {"f", F(0)}}, "mov", {"f", "i"}, "f", F(7.0f)},
        {"mov int from a float constant", {{"i", I(0)}}, "mov", {"i", "-2.5"}, "i", I(-2)},
        {"xchg int and float: a gets b as int", {{"i", I(1)}, {"f", F(2.5f)}}, "xchg", {"i", "f"}, "i", I(2)},
        {"xchg int and float: b gets old a", {{"i", I(1)}, {"f", F(2.5f)}}, "xchg", {"i", "f"}, "f", F(1.0f)},
        {"not int", {{"i", I(0x0F0F0F0F)}}, "not", {"i"}, "i", I(int32_t(0xF0F0F0F0))},
        {"not float works on the int", {{"f", F(7.9f)}}, "not", {"f"}, "f", F(-8.0f)},
        {"or", {{"i", I(0x10)}}, "or", {"i", "3"}, "i", I(0x13)},
        {"and float reads both as int", {{"f", F(7.9f)}}, "and", {"f", "6"}, "f", F(6.0f)},
        {"xor", {{"i", I(0xFF)}}, "xor", {"i", "15"}, "i", I(0xF0)},
        {"neg int", {{"i", I(5)}}, "neg", {"i"}, "i", I(-5)},
        {"neg INT_MIN wraps", {{"i", I(INT_MIN)}}, "neg", {"i"}, "i", I(INT_MIN)},
        {"neg 0.0 gives -0.0", {{"f", F(0.0f)}}, "neg", {"f"}, "f", F(-0.0f)},
        {"add wraps", {{"i", I(INT_MAX)}}, "add", {"i", "1"}, "i", I(INT_MIN)},
        {"add int truncates operand 1", {{"i", I(1)}, {"f", F(1.5f)}}, "add", {"i", "f"}, "i", I(2)},
        {"add float", {{"f", F(0.5f)}, {"i", I(1)}}, "add", {"f", "i"}, "f", F(1.5f)},
        {"sub wraps", {{"i", I(INT_MIN)}}, "sub", {"i", "1"}, "i", I(INT_MAX)},
        {"mul wraps", {{"i", I(0x10000)}}, "mul", {"i", "65536"}, "i", I(0)},
        {"mul float", {{"f", F(1.5f)}}, "mul", {"f", "2.0"}, "f", F(3.0f)},
        {"div truncates toward zero", {{"i", I(-7)}}, "div", {"i", "2"}, "i", I(-3)},
        {"div by 0 gives 0", {{"i", I(9)}}, "div", {"i", "0"}, "i", I(0)},
        {"div INT_MIN by -1 wraps", {{"i", I(INT_MIN)}}, "div", {"i", "-1"}, "i", I(INT_MIN)},
        {"div float by 0.0", {{"f", F(3.0f)}, {"g", F(0.0f)}}, "div", {"f", "g"}, "f", F(0.0f)},
        {"div float by -0.0", {{"f", F(3.0f)}, {"g", F(-0.0f)}}, "div", {"f", "g"}, "f", F(0.0f)},
        {"div float", {{"f", F(3.0f)}}, "div", {"f", "2.0"}, "f", F(1.5f)},
        {"mod keeps the sign of a", {{"i", I(-7)}}, "mod", {"i", "3"}, "i", I(-1)},
        {"mod by 0 gives 0", {{"i", I(7)}}, "mod", {"i", "0"}, "i", I(0)},
        {"mod INT_MIN by -1 gives 0", {{"i", I(INT_MIN)}}, "mod", {"i", "-1"}, "i", I(0)},
        {"mod float reads both as int", {{"f", F(7.9f)}}, "mod", {"f", "3"}, "f", F(1.0f)},
        {"mod float by 0.5 (int 0)", {{"f", F(7.0f)}, {"g", F(0.5f)}}, "mod", {"f", "g"}, "f", F(0.0f)},
        {"abs int", {{"i", I(-5)}}, "abs", {"i"}, "i", I(5)},
        {"abs INT_MIN stays", {{"i", I(INT_MIN)}}, "abs", {"i"}, "i", I(INT_MIN)},
        {"abs -0.0 stays", {{"f", F(-0.0f)}}, "abs", {"f"}, "f", F(-0.0f)},
        {"abs float", {{"f", F(-2.5f)}}, "abs", {"f"}, "f", F(2.5f)},
        {"sqrt 4", {{"f", F(4.0f)}}, "sqrt", {"f"}, "f", F(2.0f)},
        {"sqrt 2 (fast root)", {{"f", F(2.0f)}}, "sqrt", {"f"}, "f", F(1.5f)},
        {"sqrt 9 (fast root)", {{"f", F(9.0f)}}, "sqrt", {"f"}, "f", F(3.125f)},
        {"sqrt -1", {{"f", F(-1.0f)}}, "sqrt", {"f"}, "f", F(0.0f)},
        {"sqrt of an int", {{"i", I(16)}}, "sqrt", {"i"}, "i", I(4)},
    });
}

TEST_F(KosOps, ShiftsByEveryCountClass)
{
    // Only the low six bits of the count matter: 65 acts as 1, so 3 becomes 6, and -1 acts as 63.
    // From 32 to 63, sal leaves 0 and sar leaves the sign, -1 or 0. C++ leaves shifts of an int by
    // 32 or more undefined, so these counts need handling of their own.
    runcases({
        {"sal 0", {{"i", I(5)}}, "sal", {"i", "0"}, "i", I(5)},
        {"sal 31", {{"i", I(1)}}, "sal", {"i", "31"}, "i", I(INT_MIN)},
        {"sal 32", {{"i", I(-1)}}, "sal", {"i", "32"}, "i", I(0)},
        {"sal 63", {{"i", I(-1)}}, "sal", {"i", "63"}, "i", I(0)},
        {"sal 65 is sal 1", {{"i", I(3)}}, "sal", {"i", "65"}, "i", I(6)},
        {"sal -1 is sal 63", {{"i", I(3)}}, "sal", {"i", "-1"}, "i", I(0)},
        {"sar 0", {{"i", I(-5)}}, "sar", {"i", "0"}, "i", I(-5)},
        {"sar 31 negative", {{"i", I(INT_MIN)}}, "sar", {"i", "31"}, "i", I(-1)},
        {"sar 31 positive", {{"i", I(INT_MAX)}}, "sar", {"i", "31"}, "i", I(0)},
        {"sar 32 negative", {{"i", I(-5)}}, "sar", {"i", "32"}, "i", I(-1)},
        {"sar 33 negative", {{"i", I(-5)}}, "sar", {"i", "33"}, "i", I(-1)},
        {"sar 63 positive", {{"i", I(12345)}}, "sar", {"i", "63"}, "i", I(0)},
        {"sal float reads both as int", {{"f", F(1.9f)}}, "sal", {"f", "3"}, "f", F(8.0f)},
    });
}

TEST_F(KosOps, CastsLoadAllThreeResultRegisters)
{
    struct Cast {
        const char* what;
        Value a;
        const char* keyword;
        int32_t d;
        float f;
    };
    // casttoint cuts the value first, so -3.5 loads -3.0 into the float register too, whereas
    // casttofloat keeps -2.75 there beside the integer -2. Values outside the int range stop at
    // its limits and NaN becomes 0, where a plain C++ conversion would be undefined.
    const Cast cases[] = {
        {"casttofloat of int 7", I(7), "casttofloat", 7, 7.0f},
        {"casttoint of -3.5", F(-3.5f), "casttoint", -3, -3.0f},
        {"casttoint of NaN", F(kNaN), "casttoint", 0, 0.0f},
        {"casttoint of 3e9", F(3e9f), "casttoint", INT_MAX, float(INT_MAX)},
        {"casttoint of -3e9", F(-3e9f), "casttoint", INT_MIN, float(INT_MIN)},
        {"casttofloat of -2.75", F(-2.75f), "casttofloat", -2, -2.75f},
        {"casttolong of int -1", I(-1), "casttolong", -1, -1.0f},
        {"casttovoid of int 9", I(9), "casttovoid", 9, 9.0f},
    };
    for (const Cast& c : cases) {
        zu_kosbuilder b = program("Cast", {{"a", c.a}});
        // Finishes with ret, because end would load its own operand over the registers being
        // checked.
        b.op(c.keyword, {"a"}).op("ret");
        zu_tkos* k = b.load();
        ASSERT_NE(k, nullptr);
        kos_run(k);
        EXPECT_EQ(zu_kos_getvariabledresult(), c.d) << c.what;
        EXPECT_EQ(zu_kos_getvariablefresult(), c.f) << c.what;
        // The address register holds the integer widened with its sign, so -1 sets every bit of
        // the pointer.
        EXPECT_EQ(zu_kos_getvariablearesult(), reinterpret_cast<void*>(intptr_t(c.d))) << c.what;
        zu_kos_free(k);
    }
}

TEST_F(KosOps, ConditionalJumpsTakenAndNotTaken)
{
    struct Jump {
        const char* keyword;
        Value a;
        Value b;
        bool taken;
    };
    // The first operand's type rules the comparison, so swapping 2 and 2.9 changes the answer. The
    // or, and and xor forms test whether the combined bits are nonzero: 2 and 1 share no bit, so
    // ifand is not taken while ifnotand is. With NaN, ifnotequ is taken, but ifequ and ifgreatequ
    // are not.
    const Jump cases[] = {
        {"ifequ", I(3), I(3), true},
        {"ifequ", I(3), I(4), false},
        {"ifequ", F(0.0f), F(-0.0f), true},
        {"ifequ", F(kNaN), F(kNaN), false},
        {"ifequ", I(2), F(2.9f), true},   // b read as int
        {"ifequ", F(2.9f), I(2), false},  // b read as float
        {"ifnotequ", I(1), I(2), true},
        {"ifnotequ", I(2), I(2), false},
        {"ifnotequ", F(kNaN), F(1.0f), true},
        {"ifgreat", I(2), I(1), true},
        {"ifgreat", I(-1), I(1), false},
        {"ifgreatequ", I(1), I(1), true},
        {"ifgreatequ", I(0), I(1), false},
        {"ifgreatequ", F(kNaN), F(0.0f), false},
        {"iflow", I(-1), I(1), true},
        {"iflow", I(1), I(1), false},
        {"iflowequ", I(1), I(1), true},
        {"iflowequ", I(2), I(1), false},
        {"ifor", I(2), I(0), true},
        {"ifor", F(0.5f), F(0.0f), false},  // both truncate to 0
        {"ifnotor", I(0), I(0), true},
        {"ifnotor", I(0), I(1), false},
        {"ifand", I(3), I(1), true},
        {"ifand", I(2), I(1), false},
        {"ifnotand", I(2), I(1), true},
        {"ifnotand", I(3), I(1), false},
        {"ifxor", I(3), I(1), true},
        {"ifxor", I(5), I(5), false},
        {"ifnotxor", I(5), I(5), true},
        {"ifnotxor", I(4), I(5), false},
    };
    for (const Jump& c : cases) {
        zu_kosbuilder b = program("Jump", {{"a", c.a}, {"b", c.b}});
        // A jump not taken falls through to the first end and gives 0, while a taken one reaches
        // yes and gives 1.
        b.op(c.keyword, {"a", "b", "yes"}).op("end", {"0"}).label("yes").op("end", {"1"});
        zu_tkos* k = b.load();
        ASSERT_NE(k, nullptr);
        kos_run(k);
        EXPECT_EQ(zu_kos_getvariabledresult(), c.taken ? 1 : 0)
            << c.keyword << " " << (c.a.isfloat ? c.a.f : float(c.a.i)) << ", " << (c.b.isfloat ? c.b.f : float(c.b.i));
        zu_kos_free(k);
    }
}

TEST_F(KosOps, PeeksOfEveryWidth)
{
    // With every bit set, a signed read gives -1 and a narrow unsigned one its largest value. The
    // 8-byte alignment suits the 64-bit peeks.
    alignas(8) uint8_t memory[16];
    std::memset(memory, 0xFF, sizeof memory);
    const double d = 2.75;
    alignas(8) uint8_t dbl[8];
    std::memcpy(dbl, &d, 8);
    const float nf = -2.75f;
    struct Peek {
        const char* keyword;
        const void* base;
        int32_t d;
        float f;
    };
    // From 32 bits upwards the unsigned peeks give -1 as well, because the result lands in a
    // signed 32-bit register and the float register follows it. The float peeks keep the fraction
    // in one register and cut it in the other: 2.75 gives 2 and 2.75.
    const Peek cases[] = {
        {"peekint8", memory, -1, -1.0f},     {"peekuint8", memory, 255, 255.0f},
        {"peekint16", memory, -1, -1.0f},    {"peekuint16", memory, 65535, 65535.0f},
        {"peekint32", memory, -1, -1.0f},    {"peekuint32", memory, -1, -1.0f},
        {"peekint64", memory, -1, -1.0f},    {"peekuint64", memory, -1, -1.0f},
        {"peekint", memory, -1, -1.0f},      {"peeklong", memory, -1, -1.0f},
        {"peekfloat64", dbl, 2, 2.75f},      {"peekfloat", &nf, -2, -2.75f},
        {"peekfloat32", &nf, -2, -2.75f},
    };
    for (const Peek& c : cases) {
        zu_kosbuilder b("Peek");
        b.op(c.keyword, {"$a0", "0"}).op("ret");
        zu_tkos* k = b.load();
        ASSERT_NE(k, nullptr);
        // The cast is needed because kos_run takes a writable pointer. The peeks themselves only
        // read.
        kos_run(k, "", 0, const_cast<void*>(c.base));
        EXPECT_EQ(zu_kos_getvariabledresult(), c.d) << c.keyword;
        EXPECT_EQ(zu_kos_getvariablefresult(), c.f) << c.keyword;
        zu_kos_free(k);
        // A null address reads 0 whatever the offset.
        zu_kosbuilder z("Peek");
        // This run gets no address, so $a0 is null. The offset 8 shows that the base is tested,
        // not the sum: the sum would be the nonzero address 8.
        z.op("setreg", {"1", "5"}).op(c.keyword, {"$a0", "8"}).op("ret");
        k = z.load();
        kos_run(k);
        EXPECT_EQ(zu_kos_getvariabledresult(), 0) << c.keyword << " null";
        EXPECT_EQ(zu_kos_getvariablefresult(), 0.0f) << c.keyword << " null";
        zu_kos_free(k);
    }
}

TEST_F(KosOps, PokesWriteTheirWidthOnly)
{
    struct Poke {
        const char* keyword;
        const char* value;
        // Writing at offset 1 leaves a guard byte in front and makes the wider writes unaligned.
        std::vector<uint8_t> bytes;  // what lands at offset 1; the rest stays 0xAA
    };
    const double onehalf = 1.5;
    std::vector<uint8_t> dbl(8);
    std::memcpy(dbl.data(), &onehalf, 8);
    const float fl = 1.5f;
    std::vector<uint8_t> flt(4);
    std::memcpy(flt.data(), &fl, 4);
    // 4660 is 0x1234, of which pokeint8 stores the low byte 0x34. 305419896 is 0x12345678 and
    // lands low byte first. pokeint64 writes four bytes just like pokeint32, so its guard byte
    // sits at offset 5.
    const Poke cases[] = {
        {"pokeint8", "4660", {0x34}},
        {"pokeint16", "-1", {0xFF, 0xFF}},
        {"pokeint32", "305419896", {0x78, 0x56, 0x34, 0x12}},
        {"pokeint64", "305419896", {0x78, 0x56, 0x34, 0x12}},
        {"pokeint", "-2", {0xFE, 0xFF, 0xFF, 0xFF}},
        {"pokelong", "7", {7, 0, 0, 0}},
        {"pokefloat32", "1.5", flt},
        {"pokefloat", "1.5", flt},
        {"pokefloat64", "1.5", dbl},
    };
    for (const Poke& c : cases) {
        uint8_t memory[16];
        std::memset(memory, 0xAA, sizeof memory);
        zu_kosbuilder b("Poke");
        b.op(c.keyword, {"$a0", "1", c.value}).op("ret");
        zu_tkos* k = b.load();
        ASSERT_NE(k, nullptr);
        kos_run(k, "", 0, memory);
        EXPECT_EQ(memory[0], 0xAA) << c.keyword;
        for (size_t i = 0; i < c.bytes.size(); ++i) EXPECT_EQ(memory[1 + i], c.bytes[i]) << c.keyword << " byte " << i;
        // The byte right behind the value must still hold the fill pattern, which catches a write
        // that is too wide.
        EXPECT_EQ(memory[1 + c.bytes.size()], 0xAA) << c.keyword;
        zu_kos_free(k);
        // A null address takes no write (and does not crash).
        zu_kosbuilder z("Poke");
        // As with the peeks, the base alone decides: null plus 16 would otherwise be taken as an
        // address.
        z.op(c.keyword, {"$a0", "16", c.value}).op("ret");
        k = z.load();
        EXPECT_EQ(kos_run(k), 0) << c.keyword;
        zu_kos_free(k);
    }
}

TEST_F(KosOps, AddressofThenPokeChangesTheVariable)
{
    zu_kosbuilder b("Addr");
    // addressof leaves the variable's address in $a0, where pokeint uses it as base. The closing
    // end then reads i again, so the result register shows whether later instructions see the
    // poked value.
    b.dimint("i", 3).op("addressof", {"i"}).op("pokeint", {"$a0", "0", "77"}).op("end", {"i"});
    zu_tkos* k = b.load();
    kos_run(k);
    EXPECT_EQ(kos_int(k, "i"), 77);
    EXPECT_EQ(zu_kos_getvariabledresult(), 77);
    zu_kos_free(k);
}

TEST_F(KosOps, AccessCodesReadAndWriteTypedCells)
{
    // The first two bytes form 0x80FF, low byte first: 33023 unsigned and -32513 signed. The bytes
    // not listed are 0, which the write test below relies on.
    alignas(8) uint8_t memory[16] = {0xFF, 0x80, 0xFF, 0xFF};
    struct Access {
        int32_t code;
        int32_t want;
    };
    // Codes 4 and 5 on the byte 0xFF; 6 and 7 on the 16-bit value at offset 0 (0x80FF).
    const Access reads[] = {{ZU_KOS_ACCESS_INT8, -1}, {ZU_KOS_ACCESS_UINT8, 255},
                            {ZU_KOS_ACCESS_INT16, int16_t(0x80FF)}, {ZU_KOS_ACCESS_UINT16, 0x80FF}};
    for (const Access& c : reads) {
        zu_kosbuilder b("Cell");
        b.dimint("i").op("mov", {"i", zu_kosoperand("$a0", c.code, 0)}).op("ret");
        zu_tkos* k = b.load();
        kos_run(k, "", 0, memory);
        EXPECT_EQ(kos_int(k, "i"), c.want) << c.code;
        zu_kos_free(k);
    }
    // A write through code 5 stores one byte; through a null base nothing.
    zu_kosbuilder w("Cell");
    // 300 is 0x12C, so one byte keeps 0x2C, or 44. The neighbour at offset 4 has to stay 0.
    w.op("mov", {zu_kosoperand("$a0", ZU_KOS_ACCESS_UINT8, 3), "300"}).op("ret");
    zu_tkos* k = w.load();
    kos_run(k, "", 0, memory);
    EXPECT_EQ(memory[3], 300 & 0xFF);
    EXPECT_EQ(memory[4], 0);
    EXPECT_EQ(kos_run(k, "", 0, nullptr), 0);
    zu_kos_free(k);
}

TEST_F(KosOps, DataStackPushPopGetPut)
{
    zu_kosbuilder b("Stack");
    b.dimint("i").dimfloat("f").dimint("depth").dimint("top");
    b.op("push", {"-2.7"}).op("pop", {"i"});            // float into int: truncated
    b.op("push", {"5"}).op("pop", {"f"});               // int into float: converted
    // The index counts down from the top: with 1 and 2 pushed, index 0 is the 2 and index 1 the 1.
    b.op("push", {"1"}).op("push", {"2"}).op("get", {"top", "1"});
    // put replaces the top entry and adds none, so the depth is still 2. The pops into a constant
    // merely discard the entries, leaving the stack empty at the end.
    b.op("put", {"f", "0"}).op("getstackpointer", {"depth"}).op("pop", {"0"}).op("pop", {"0"}).op("end", {"0"});
    zu_tkos* k = b.load();
    kos_run(k);
    EXPECT_EQ(kos_int(k, "i"), -2);
    EXPECT_EQ(kos_float(k, "f"), 5.0f);
    EXPECT_EQ(kos_int(k, "top"), 1);
    EXPECT_EQ(kos_int(k, "depth"), 2);
    zu_kos_free(k);
}

TEST_F(KosOps, RuntimeErrorsEndTheRun)
{
    struct Err {
        const char* keyword;
        std::vector<zu_kosoperand> operands;
        const char* message;
        // callfunction has already placed an entry when its target is rejected, which is why its
        // case expects 1.
        int32_t leftover;  // data-stack entries the instruction leaves
    };
    const Err cases[] = {
        {"pop", {"x"}, "Error: 'pop' stackdata empty", 0},
        {"get", {"x", "0"}, "Error: 'get' index out of range", 0},
        {"get", {"x", "-1"}, "Error: 'get' index out of range", 0},
        {"put", {"x", "0"}, "Error: 'put' index out of range", 0},
        {"goto", {"t"}, "Error: 'goto' pointer to an invalid address", 0},
        {"gosub", {"t"}, "Error: 'gosub' pointer to an invalid address", 0},
        {"ifequ", {"0", "0", "t"}, "Error: 'ifequ' pointer to an invalid address", 0},
        {"callfunction", {"t", "8"}, "Error: 'callfunction' pointer to an invalid address", 1},
    };
    for (const Err& c : cases) {
        // Empties the captured output, so a message from an earlier case cannot satisfy the checks
        // of this one.
        host::debugClear();
        zu_kosbuilder b("Err");
        b.dimint("x", 9).dimint("t", -1).op(c.keyword, c.operands).line(12).op("mov", {"x", "1"}).op("end", {"0"});
        zu_tkos* k = b.load();
        // The case before leaves the mode at ZU_KOS_BREAK_STOP, so without this reset the later
        // check would prove nothing.
        ptr_tkos.breakmode = ZU_KOS_BREAK_NONE;
        // An instruction that fails ends the run without an error code. The failure shows in the
        // printed text and in breakmode.
        EXPECT_EQ(kos_run(k), 0) << c.message;
        EXPECT_TRUE(kos_printed(c.message)) << c.message;
        EXPECT_TRUE(kos_printed("Line:12")) << c.message;
        EXPECT_TRUE(kos_printed("Err")) << c.message;
        EXPECT_EQ(kos_int(k, "x"), 9) << c.message;  // the run ended there
        EXPECT_EQ(ptr_tkos.breakmode, ZU_KOS_BREAK_STOP) << c.message;
        EXPECT_EQ(ptr_tkos.datadepth, c.leftover) << c.message;
        EXPECT_EQ(ptr_tkos.stackdepth, 0) << c.message;
        // Removes what the failed instruction left behind, so that it cannot reach the next case
        // or test.
        ptr_tkos.datadepth = 0;
        zu_kos_free(k);
    }
}

TEST_F(KosOps, PushGrowsAFullStackByAQuarter)
{
    zu_kosbuilder b("Grow");
    b.op("push", {"1"}).op("push", {"7"}).op("end", {"0"});
    zu_tkos* k = b.load();
    // The numbers below rest on this starting capacity: a quarter of 256 is 64, which makes 320.
    ASSERT_EQ(ptr_tkos.datacap, 256);
    // Fills all but one entry with 0 to 254. The script's first push takes the last free place,
    // and its second has to grow the stack.
    for (int i = 0; i < 255; ++i) zu_kos_pushint(i);
    kos_run(k);
    // The second push found 256 entries in a stack of 256.
    EXPECT_EQ(ptr_tkos.datacap, 320);
    EXPECT_EQ(ptr_tkos.datadepth, 257);
    // The entries on both sides of the old limit show that growing kept the contents and their
    // order.
    EXPECT_EQ(ptr_tkos.data[254].value, 254u);
    EXPECT_EQ(ptr_tkos.data[255].value, 1u);
    EXPECT_EQ(ptr_tkos.data[256].value, 7u);
    // Drops the 257 entries that the test leaves on the shared stack.
    ptr_tkos.datadepth = 0;
    zu_kos_free(k);
}

TEST_F(KosOps, StringBuffers)
{
    zu_kosbuilder b("Str");
    b.dimvoid("s").dimvoid("t");
    // One pop more than there are pushes: popping an empty string stack has to be harmless, and
    // the run still returns 0.
    b.op("pushstring", {"s"}).op("pushstring", {"t"}).op("popstring").op("popstring").op("popstring").op("end", {"0"});
    zu_tkos* k = b.load();
    EXPECT_EQ(kos_run(k), 0);
    EXPECT_NE(kos_void(k, "s"), nullptr);
    // Both buffers are held at the same time, so they must not share an address.
    EXPECT_NE(kos_void(k, "s"), kos_void(k, "t"));
    EXPECT_EQ(ptr_tkos.thread.strings, nullptr);
    zu_kos_free(k);

    // Buffers left at the end of the outermost run are reported and freed.
    host::debugClear();
    zu_kosbuilder left("Left");
    left.dimvoid("s").op("pushstring", {"s"}).op("pushstring", {"s"}).op("end", {"0"}).line(7);
    k = left.load();
    // Unlike the runtime errors of single instructions, buffers left over make the run itself
    // return -1.
    EXPECT_EQ(kos_run(k), -1);
    // The report names the line and the class where the run ended.
    const std::vector<std::string> expected = {"Error: zu_kos_execute() stringstack not empty", "Line:7", "Left"};
    EXPECT_EQ(kos_lines(), expected);
    EXPECT_EQ(ptr_tkos.thread.strings, nullptr);
    zu_kos_free(k);
}

TEST_F(KosOps, BreakpointOutsideDebugRunsOnlySetsTheMode)
{
    // With debug mode off, the breakpoint records ZU_KOS_BREAK_STOP but does not hold the run,
    // which goes on to end and delivers 4.
    zu_sys_setdebugmode(0);
    zu_kosbuilder b("Brk");
    b.op("breakpoint").op("end", {"4"});
    zu_tkos* k = b.load();
    EXPECT_EQ(kos_run(k), 0);
    EXPECT_EQ(zu_kos_getvariabledresult(), 4);
    EXPECT_EQ(ptr_tkos.breakmode, ZU_KOS_BREAK_STOP);
    zu_kos_free(k);
}

}  // namespace
