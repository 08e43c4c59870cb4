// The interpreter's shortcuts against its execute routines: the same program
// run once on the shortcut road and once with every instruction through its
// routine (the test switch) must leave the same machine behind: result,
// variables, both stacks, the instruction count and every console line.
#include <algorithm>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "kos_testutil.h"
#include "zu_kostools.h"
#include "zu_sys.h"
#include "zu_kos_internal.h"
#include "zu_kossource.h"

namespace {

// What a run leaves behind.
struct Outcome {
    int32_t result = 0;
    uint32_t executed = 0;
    std::vector<int32_t> types;
    std::vector<uint64_t> slots;
    std::vector<int32_t> stack;
    std::vector<std::pair<int64_t, uint64_t>> data;  // type and reserved word, value
    std::vector<std::string> lines;
    int32_t breakmode = 0;
    std::vector<uint32_t> memory;  // the block the programs store floats into
};

// The memory block of the programs' stores (variable "mem").
uint32_t s_memory[16];

Outcome outcome(int32_t result)
{
    const zu_tkosmachine& m = ptr_tkos;
    Outcome o;
    o.result = result;
    o.executed = m.nbexecuted;
    for (int32_t i = 0; i < m.nbvariable; ++i) {
        o.types.push_back(m.variable[i].type);
        o.slots.push_back(m.variable[i].slot);
    }
    o.stack.assign(m.stack, m.stack + m.stackdepth);
    for (int32_t i = 0; i < m.datadepth; ++i)
        o.data.emplace_back(int64_t(m.data[i].type) * 65536 + m.data[i].reserved, m.data[i].value);
    o.lines = kos_lines();
    o.breakmode = m.breakmode;
    o.memory.assign(std::begin(s_memory), std::end(s_memory));
    return o;
}

void expectsame(const Outcome& fast, const Outcome& plain, const std::string& what)
{
    EXPECT_EQ(fast.result, plain.result) << what;
    EXPECT_EQ(fast.executed, plain.executed) << what;
    EXPECT_EQ(fast.types, plain.types) << what;
    EXPECT_EQ(fast.slots, plain.slots) << what;
    EXPECT_EQ(fast.stack, plain.stack) << what;
    EXPECT_EQ(fast.data, plain.data) << what;
    EXPECT_EQ(fast.lines, plain.lines) << what;
    EXPECT_EQ(fast.breakmode, plain.breakmode) << what;
    EXPECT_EQ(fast.memory, plain.memory) << what;
}

// The instructions of the classes loaded so far on the shortcut road, by form.
std::vector<int32_t> s_forms(ZU_KOS_NBFORM);

// Counts the instructions of the class that took a call-path shortcut (and
// tallies every form).
int32_t callshortcuts(const zu_tkos* k)
{
    int32_t n = 0;
    for (int32_t i = 0; i < k->nbinstruction; ++i) {
        const int32_t form = k->instruction[i].form;
        if (form >= ZU_KOS_FORM_PUSHIV) ++n;
        if (form >= 0 && form < ZU_KOS_NBFORM) ++s_forms[size_t(form)];
    }
    return n;
}

// Every joined form of the step, the runs and the pairs was chosen at least
// that many times since the tally was cleared.
void expectjoinedforms(int32_t least)
{
    for (int32_t form = ZU_KOS_FORM_ADDIC_IFEQUIV_GOTO; form < ZU_KOS_NBFORM; ++form)
        EXPECT_GE(s_forms[size_t(form)], least) << "form " << form;
}

class KosRoads : public KosTest {
protected:
    void TearDown() override
    {
        kossetgenericroad(0);
        KosTest::TearDown();
    }

    // Loads the class on each road in a fresh machine, prepares it, runs it
    // from the label and answers both outcomes (shortcut road first).
    template <class Load, class Prepare>
    std::pair<Outcome, Outcome> bothroads(Load load, Prepare prepare, const std::string& label, int32_t* shortcuts = nullptr)
    {
        Outcome o[2];
        for (int32_t generic : {0, 1}) {
            zu_kos_reset();
            kossetgenericroad(generic);
            zu_tkos* k = load();
            if (!k) {
                ADD_FAILURE() << "the class did not load";
                return {};
            }
            if (shortcuts && !generic) *shortcuts = callshortcuts(k);
            std::fill(std::begin(s_memory), std::end(s_memory), 0u);
            prepare(k);
            host::debugClear();
            zu_kos_resetnbexecutedinstruction();
            const int32_t result = kos_run(k, label);
            o[generic] = outcome(result);
            zu_kos_free(k);
        }
        return {o[0], o[1]};
    }
};

// A random program: a main part and three functions, each a mix of the
// call-path instructions, arithmetic on the same operands, forward jumps and
// calls of later functions (no loops: every program ends), with the error
// cases drawn now and then: a pop or popreg of an empty data stack, a get out
// of range, a jump outside the code, a call into a class that is not loaded,
// register numbers out of range, entries of another type under pop and popreg.
// Conditional jumps and operations are often followed by a goto (the joined
// forms), and floats are stored into the block s_memory through "mem".
class Generator {
public:
    explicit Generator(uint32_t seed) : random_(seed) {}

    zu_kosbuilder program()
    {
        zu_kosbuilder b("Roads");
        b.dimint("i0", 3).dimint("i1", -7).dimint("i2", 1).dimfloat("f0", 2.5f).dimfloat("f1", -0.75f);
        b.dimvoid("v0", 64).dimint("n", 1).dimvoid("bogus", 4096).dimvoid("mem");
        for (int32_t part = 0; part < 4; ++part) {
            b.label(part == 0 ? "main" : "fn" + std::to_string(part));
            // Now and then a function's compiled prologue: a variable saved,
            // the argument fetched into it, locals saved (a call of one int
            // variable joins with the first two; a get from deeper does not).
            if (part > 0 && pick(3) == 0) {
                const char* saved = intvariable();
                b.op("push", {saved}).op("get", {pick(4) ? saved : intvariable(), pick(3) ? "1" : "2"});
                for (int32_t k = pick(3); k > 0; --k) b.op("push", {intvariable()});
            }
            const int32_t count = 4 + pick(14);
            for (int32_t i = 0; i < count; ++i) {
                b.label("p" + std::to_string(part) + "_" + std::to_string(i));
                instruction(b, part, i, count);
            }
            if (part == 0) b.op("end", {value()});
            else if (pick(2)) b.op("ret");
            else b.op("return", {value()});
        }
        return b;
    }

private:
    int32_t pick(int32_t n) { return int32_t(random_() % uint32_t(n)); }
    const char* any(std::initializer_list<const char*> list) { return list.begin()[pick(int32_t(list.size()))]; }

    const char* variable() { return any({"i0", "i1", "i2", "f0", "f1", "v0", "$d1", "$d2", "$f1", "$a1", "$d64", "$f64"}); }
    const char* intvariable() { return any({"i0", "i1", "i2", "$d1", "$d2", "$d64", "n"}); }
    const char* value() { return pick(3) ? variable() : any({"0", "1", "-5", "2.75", "-1.5", "100000"}); }
    const char* registernumber() { return pick(12) ? any({"1", "2", "64", "0", "127"}) : any({"128", "-1"}); }

    void instruction(zu_kosbuilder& b, int32_t part, int32_t i, int32_t count)
    {
        // Jumps go forward only (every program ends): the last instruction of a part jumps nowhere.
        const bool last = i + 1 >= count;
        const std::string ahead = last ? "" : "p" + std::to_string(part) + "_" + std::to_string(i + 1 + pick(count - i - 1));
        const std::string later = part < 3 ? "fn" + std::to_string(part + 1 + pick(3 - part)) : "";
        switch (pick(19)) {
        case 0:
        case 1: b.op("push", {value()}); break;
        case 2: b.op("pop", {pick(4) ? variable() : "0"}); break;
        case 3: b.op("get", {variable(), pick(5) ? any({"0", "1", "2", "3"}) : intvariable()}); break;
        case 4: b.op("pushreg", {registernumber()}); break;
        case 5: b.op("popreg", {registernumber()}); break;
        case 6: b.op("setreg", {registernumber(), value()}); break;
        case 7:
        case 8:
            if (later.empty()) {
                b.op("push", {value()});
                break;
            }
            {
                std::vector<zu_kosoperand> operands{later};
                for (int32_t a = pick(4); a > 0; --a) operands.push_back(value());
                b.op("callfunction", operands);
                // The callee leaves its arguments: take them back (or not).
                for (int32_t a = int32_t(operands.size()) - 1; a > 0 && pick(4); --a) b.op("pop", {"0"});
            }
            break;
        case 9: b.op(any({"mov", "add", "sub", "mul"}), {variable(), value()}); break;
        case 10:
            if (last) {
                b.op("nop");
                break;
            }
            b.op(any({"iflow", "ifgreat", "ifequ", "ifnotequ", "ifgreatequ", "iflowequ"}), {intvariable(), value(), ahead});
            // A goto behind the jump (the two join into one form), now and then out of the code.
            if (pick(2)) b.op("goto", {pick(20) ? "p" + std::to_string(part) + "_" + std::to_string(i + 1 + pick(count - i - 1)) : "100000"});
            break;
        case 11:
            if (last) b.op("nop");
            else b.op("goto", {ahead});
            break;
        case 12: b.op("ret"); break;
        case 13:
            // Rare errors: a jump out of the code, a call into no class.
            if (pick(3) == 0) b.op(any({"goto", "callfunction"}), {any({"100000", "-3"})});
            else if (pick(3) == 0) b.op("callkosfunction", {"bogus", "0"});
            else b.op("nop");
            break;
        case 14:
            if (pick(2)) b.op("mov", {intvariable(), any({"0", "1", "2", "7"})});
            else b.op("pokefloat32", {"mem", any({"0", "4", "28", "60"}), any({"f0", "f1", "$f1", "2.5", "-3"})});
            break;
        case 15: b.op("push", {intvariable()}); break;
        case 17:
        case 18:
            joined(b, part, last, ahead, later);
            break;
        default: b.op("pop", {intvariable()}); break;
        }
        b.line(1000 * part + i);
    }

    // The sequences the compiler emits for loops and calls, each joined into
    // one form, with the cases that leave a run to the routines: registers
    // out of range, a data stack too short or of other types, a get out of
    // range, a full stack (the preloaded ones).
    void joined(zu_kosbuilder& b, int32_t part, bool last, const std::string& ahead, const std::string& later)
    {
        switch (pick(7)) {
        case 0:
            // A function's prologue: saves, arguments fetched, locals saved.
            for (int32_t n = 2 + pick(4); n > 0; --n) {
                if (pick(3)) b.op("push", {pick(4) ? intvariable() : value()});
                else b.op("get", {variable(), pick(5) ? any({"0", "1", "2", "5"}) : intvariable()});
            }
            break;
        case 1:
            // Registers saved around a call.
            for (int32_t n = 1 + pick(3); n > 0; --n) b.op("pushreg", {registernumber()});
            if (later.empty()) b.op("pushreg", {registernumber()});
            else b.op("callfunction", {later, value()});
            break;
        case 2:
            for (int32_t n = 2 + pick(3); n > 0; --n) b.op("popreg", {registernumber()});
            break;
        case 3:
            // A function's epilogue (in the main part: no ret, the pops only).
            for (int32_t n = 1 + pick(4); n > 0; --n) b.op("pop", {pick(2) ? variable() : "0"});
            if (part > 0) b.op("ret");
            break;
        case 4:
            b.op("setreg", {registernumber(), intvariable()});
            if (!last) b.op("goto", {ahead});
            break;
        case 5: {
            // An operand copied and advanced (now and then another variable advanced).
            if (pick(2)) {
                const char* copy = intvariable();
                b.op("mov", {copy, intvariable()});
                b.op(any({"add", "sub"}), {pick(4) ? copy : intvariable(), any({"1", "2", "-3", "100000"})});
            } else {
                const char* copy = any({"f0", "f1", "$f1", "$f64"});
                b.op("mov", {copy, any({"f0", "f1", "$f1", "$f2"})});
                b.op(any({"add", "mul"}), {pick(4) ? copy : "f1", any({"1.5", "-0.25", "3.0e7"})});
            }
            break;
        }
        default:
            // A for loop's step: the counter advanced, tested, the goto behind.
            b.op("add", {intvariable(), any({"1", "-1", "2"})});
            if (last) break;
            b.op(any({"iflow", "ifgreat", "ifequ", "ifnotequ", "ifgreatequ", "iflowequ"}), {intvariable(), pick(2) ? intvariable() : any({"0", "3", "-7"}), ahead});
            b.op("goto", {ahead});
            break;
        }
    }

    std::mt19937 random_;
};

TEST_F(KosRoads, RandomProgramsLeaveTheSameMachineOnBothRoads)
{
    int32_t taken = 0, reported = 0;
    std::fill(s_forms.begin(), s_forms.end(), 0);
    for (uint32_t seed = 1; seed <= 250; ++seed) {
        const zu_kosbuilder b = Generator(seed).program();
        int32_t shortcuts = 0;
        // A data stack that is nearly full now and then: the shortcuts must
        // leave its growth (and the warning) to the routines.
        const int32_t preload = seed % 5 == 0 ? 253 : int32_t(seed % 3);
        const auto [fast, plain] = bothroads(
            [&] { return b.load(); },
            [&](zu_tkos* k) {
                for (int32_t i = 0; i < preload; ++i) zu_kos_pushint(i);
                ptr_tkos.breakmode = ZU_KOS_BREAK_NONE;
                ptr_tkos.variable[kos_var(k, "mem")].slot = reinterpret_cast<uintptr_t>(s_memory);
            },
            "main", &shortcuts);
        expectsame(fast, plain, "seed " + std::to_string(seed));
        taken += shortcuts;
        reported += fast.lines.empty() ? 0 : 1;
        if (HasFailure()) break;
    }
    // The mix reaches the shortcuts and the error reports alike.
    EXPECT_GT(taken, 1000);
    EXPECT_GT(reported, 40);
    EXPECT_LT(reported, 220);
    expectjoinedforms(3);
}

// A register variable of another type (the table changed and said so) takes
// every register shortcut back to the routines, which convert: the same
// random programs with register 1's float and register 2's int retyped.
TEST_F(KosRoads, RetypedRegistersLeaveTheShortcutsToTheRoutines)
{
    for (uint32_t seed = 1; seed <= 60; ++seed) {
        const zu_kosbuilder b = Generator(seed).program();
        const auto [fast, plain] = bothroads(
            [&] { return b.load(); },
            [&](zu_tkos* k) {
                ptr_tkos.breakmode = ZU_KOS_BREAK_NONE;
                ptr_tkos.variable[kos_var(k, "mem")].slot = reinterpret_cast<uintptr_t>(s_memory);
                for (int32_t i = 0; i < zu_kos_getnbvariable(); ++i) {
                    const std::string name = zu_kos_getvariablename(i);
                    if (name == "$f1") ptr_tkos.variable[i].type = ZU_KOS_TYPE_INT;
                    if (name == "$d2") ptr_tkos.variable[i].type = ZU_KOS_TYPE_ADDRESS;
                }
                kosvariablechanged();
            },
            "main");
        expectsame(fast, plain, "seed " + std::to_string(seed));
        if (HasFailure()) break;
    }
}

// Calls joined with the frame run of their function (int only and mixed)
// with the data stack's room running out before, inside and after the call
// and its run: what the joined form cannot take at once goes the plain road.
TEST_F(KosRoads, CallsIntoFramesNearAFullDataStack)
{
    for (const bool ints : {true, false}) {
        zu_kosbuilder b("Frames");
        b.dimint("i0", 3).dimint("i1", -7).dimint("i2", 1).dimfloat("f0", 2.5f);
        b.label("main").op("pushreg", {"1"}).op("callfunction", {"fn", "i0", "i2"}).op("popreg", {"1"});
        b.op("callfunction", {"fn", "i1", "i0"}).op("pop", {"0"}).op("pop", {"0"});
        // One argument, an int variable (the frame's deepest get reads below it).
        b.op("callfunction", {"fn", "i2"}).op("pop", {"0"}).op("end", {"i1"});
        b.label("fn").op("push", {"i0"}).op("get", {"i0", "1"}).op("push", {ints ? "i1" : "f0"});
        b.op("get", {"i1", "3"}).op("push", {"i2"});
        b.op("add", {"i0", "i1"}).op("setreg", {"0", "i0"});
        b.op("pop", {"i2"}).op("pop", {ints ? "i1" : "f0"}).op("pop", {"i0"}).op("ret");
        for (int32_t left = 0; left <= 12; ++left) {
            int32_t shortcuts = 0;
            const auto [fast, plain] = bothroads(
                [&] { return b.load(); },
                [&](zu_tkos*) {
                    while (ptr_tkos.datacap - ptr_tkos.datadepth > left) zu_kos_pushint(ptr_tkos.datadepth);
                },
                "main", &shortcuts);
            expectsame(fast, plain, std::string(ints ? "int" : "mixed") + " frame, room " + std::to_string(left));
            EXPECT_EQ(fast.result, 0);
        }
        zu_kos_reset();
        zu_tkos* k = b.load();
        ASSERT_NE(k, nullptr);
        EXPECT_EQ(k->instruction[1].form, ints ? ZU_KOS_FORM_CALLFRAMEINT : ZU_KOS_FORM_CALLFRAME);
        EXPECT_EQ(k->instruction[3].form, ints ? ZU_KOS_FORM_CALLFRAMEINT : ZU_KOS_FORM_CALLFRAME);
        EXPECT_EQ(k->instruction[6].form, ints ? ZU_KOS_FORM_CALLFRAMEARG : ZU_KOS_FORM_CALLFRAME);
        EXPECT_EQ(k->instruction[9].form, ints ? ZU_KOS_FORM_FRAMEINT : ZU_KOS_FORM_FRAME);
        EXPECT_EQ(k->instruction[16].form, ints ? ZU_KOS_FORM_POPRETINT : ZU_KOS_FORM_POPRET);
        zu_kos_free(k);
    }
}

// Deep recursion grows the call stack and the data stack many times over,
// through the routines, between shortcut runs.
TEST_F(KosRoads, DeepRecursionGrowsBothStacksAlike)
{
    zu_kosbuilder b("Deep");
    b.dimint("depth");
    b.label("main").op("callfunction", {"down", "5000"}).op("end", {"$d0"});
    b.label("down").op("get", {"depth", "0"}).op("pushreg", {"1"}).op("setreg", {"1", "depth"});
    b.op("ifequ", {"depth", "0", "bottom"}).op("sub", {"depth", "1"}).op("callfunction", {"down", "depth"});
    b.op("pop", {"0"});
    b.label("bottom").op("popreg", {"1"}).op("setreg", {"0", "$d1"}).op("ret");
    int32_t shortcuts = 0;
    const auto [fast, plain] = bothroads([&] { return b.load(); }, [](zu_tkos*) {}, "main", &shortcuts);
    expectsame(fast, plain, "deep");
    EXPECT_EQ(fast.result, 0);
    EXPECT_GE(shortcuts, 8);
    EXPECT_GT(fast.executed, 5000u * 8u);
}

// Compiled functions (the frames the compiler builds: saved registers, the
// arguments fetched with get, results through setreg, temporaries saved
// around calls) and a for loop (its test and the goto behind it joined) give
// the same machine on both roads.
TEST_F(KosRoads, CompiledFunctionsRunAlikeOnBothRoads)
{
    const std::string source =
        "declarefunction int,fib,int,n\n"
        "declarefunction float,mix,int,a,float,b\n"
        "dim result,int\n"
        "dim f,float\n"
        "dim i,int\n"
        "dim lim,int\n"
        "label start\n"
        "  result = fib(15) + fib(3) * 2\n"
        "  for(i,0,<,7,1)\n"
        "    add result,i\n"
        "  next\n"
        "  mov lim,4\n"
        "  for(i,9,>,lim,-2)\n"
        "    sub result,i\n"
        "  next\n"
        "  for(i,0,<=,lim,1)\n"
        "    add result,i\n"
        "  next\n"
        "  for(i,3,>=,0,-1)\n"
        "    add result,i\n"
        "  next\n"
        "  f = mix(result, 0.5) + mix(2, 1.25)\n"
        "  end result\n"
        "function fib,n\n"
        "  dim r,int\n"
        "  iflow n,2,const::fib_leaf\n"
        "  r = fib(n - 1) + fib(n - 2)\n"
        "  return r\n"
        "label fib_leaf\n"
        "  return n\n"
        "endfunction\n"
        "function mix,a,b\n"
        "  dim t,float\n"
        "  mov t,a\n"
        "  mul t,b\n"
        "  return t\n"
        "endfunction\n";
    int32_t shortcuts = 0;
    const auto [fast, plain] = bothroads([&] { return zu_kos_compiletext(source); }, [](zu_tkos*) {}, "start", &shortcuts);
    expectsame(fast, plain, "compiled");
    EXPECT_EQ(fast.result, 0);
    // Left to right, then the three loops behind the first.
    EXPECT_EQ(kosslotint(fast.slots[0]), (610 + 2) * 2 + 21 - (9 + 7 + 5) + (0 + 1 + 2 + 3 + 4) + (3 + 2 + 1));
    EXPECT_GE(shortcuts, 10);
    EXPECT_TRUE(fast.lines.empty());
}

// ---- the debug modes ---------------------------------------------------------------------
//
// In a debug mode the shortcut road runs while no break is asked for; the
// generic road steps through every routine in the debug loop. Both stop at
// the same instructions and leave the same machine, whatever the debugger
// answers.

struct RoadStop {
    int32_t index;
    int32_t depth;
    bool operator==(const RoadStop& o) const { return index == o.index && depth == o.depth; }
};
std::vector<RoadStop> s_roadstops;
std::vector<int32_t> s_roadanswers;

int32_t roads_debugger(zu_tkos*, int32_t index)
{
    s_roadstops.push_back({index, ptr_tkos.stackdepth});
    return s_roadstops.size() <= s_roadanswers.size() ? s_roadanswers[s_roadstops.size() - 1] : ZU_KOS_DEBUG_RUN;
}

// A native function that asks for a break on its n-th call.
int32_t s_roadcalls = 0;
int32_t s_roadbreakat = 0;
int32_t roads_breaker()
{
    if (++s_roadcalls == s_roadbreakat) zu_kos_setbreakpoint();
    return s_roadcalls;
}

class KosRoadsDebug : public KosRoads {
protected:
    void SetUp() override
    {
        KosRoads::SetUp();
        zu_kostools_setdebugger(&roads_debugger);
    }
    void TearDown() override
    {
        zu_sys_setdebugmode(0);
        zu_kostools_setdebugger(nullptr);  // registrations outlive the resets
        KosRoads::TearDown();
    }

    // Both roads in the debug mode, from a break asked for before the run or
    // not; expects the same machine and the same stops, and answers the stops.
    template <class Load, class Prepare>
    std::vector<RoadStop> samestops(Load load, Prepare prepare, const std::string& label, int32_t mode, bool breakfirst,
                                    const std::string& what)
    {
        std::vector<RoadStop> stops[2];
        int32_t road = 0;
        const auto [fast, plain] = bothroads([&] {
                                                 zu_sys_setdebugmode(0);  // loading in mode 0 on both roads
                                                 return load();
                                             },
                                             [&](zu_tkos* k) {
                                                 prepare(k);
                                                 ptr_tkos.breakmode = ZU_KOS_BREAK_NONE;
                                                 if (breakfirst) zu_kos_setbreakpoint();
                                                 zu_sys_setdebugmode(mode);
                                                 if (road++ == 1) stops[0] = s_roadstops;
                                                 s_roadstops.clear();
                                             },
                                             label);
        zu_sys_setdebugmode(0);
        stops[1] = s_roadstops;
        expectsame(fast, plain, what);
        EXPECT_TRUE(stops[0] == stops[1]) << what << ": " << stops[0].size() << " stops against " << stops[1].size();
        return stops[0];
    }
};

TEST_F(KosRoadsDebug, RandomProgramsStopAlikeOnBothRoads)
{
    struct Script {
        bool breakfirst;
        std::vector<int32_t> answers;
    };
    const Script scripts[] = {
        {false, {}},  // the errors stop, the debugger runs on
        {false, {ZU_KOS_DEBUG_TERMINATE}},
        {false, {ZU_KOS_DEBUG_TRACEINTO, ZU_KOS_DEBUG_TRACEINTO, ZU_KOS_DEBUG_RUN}},
        {true, {ZU_KOS_DEBUG_TRACEINTO, ZU_KOS_DEBUG_TRACEINTO, ZU_KOS_DEBUG_TRACEINTO}},
        {true, {ZU_KOS_DEBUG_TRACEOVER, ZU_KOS_DEBUG_TRACEINTO, ZU_KOS_DEBUG_TRACEOVER, ZU_KOS_DEBUG_TRACEOVER}},
        {true, {5, ZU_KOS_DEBUG_TRACEINTO, 9, ZU_KOS_DEBUG_RUN}},
    };
    int32_t stopped = 0;
    for (uint32_t seed = 1; seed <= 120; ++seed) {
        const zu_kosbuilder b = Generator(seed).program();
        const Script& script = scripts[seed % std::size(scripts)];
        s_roadanswers = script.answers;
        const int32_t preload = seed % 7 == 0 ? 253 : int32_t(seed % 3);
        const auto stops = samestops(
            [&] { return b.load(); },
            [&](zu_tkos* k) {
                for (int32_t i = 0; i < preload; ++i) zu_kos_pushint(i);
                ptr_tkos.variable[kos_var(k, "mem")].slot = reinterpret_cast<uintptr_t>(s_memory);
            },
            "main", 1 + int32_t(seed % 2), script.breakfirst, "seed " + std::to_string(seed));
        stopped += stops.empty() ? 0 : 1;
        if (HasFailure()) break;
    }
    EXPECT_GT(stopped, 60);
}

// A break asked for by a native function in the middle of a loop of
// shortcuts and of compiled calls: the next stop is at the instruction behind
// the call, on both roads.
TEST_F(KosRoadsDebug, ABreakAskedForInsideARunStopsAtTheNextInstruction)
{
    const std::string source =
        "declarefunction int,fib,int,n\n"
        "declareexternfunction int,breaker,int,v\n"
        "dim result,int\n"
        "dim calls,int\n"
        "dim i,int\n"
        "label start\n"
        "  for(i,0,<,40,1)\n"
        "    result = result + fib(6)\n"
        "    calls = breaker(i)\n"
        "  next\n"
        "  end result\n"
        "function fib,n\n"
        "  dim r,int\n"
        "  iflow n,2,const::fib_leaf\n"
        "  r = fib(n - 1) + fib(n - 2)\n"
        "  return r\n"
        "label fib_leaf\n"
        "  return n\n"
        "endfunction\n";
    const std::vector<int32_t> answers[] = {
        {ZU_KOS_DEBUG_RUN},
        {ZU_KOS_DEBUG_TRACEINTO, ZU_KOS_DEBUG_TRACEINTO, ZU_KOS_DEBUG_TRACEOVER, ZU_KOS_DEBUG_RUN},
        {ZU_KOS_DEBUG_TRACEINTO, ZU_KOS_DEBUG_TERMINATE},
    };
    for (int32_t at : {1, 7, 40}) {
        for (const std::vector<int32_t>& a : answers) {
            s_roadanswers = a;
            const auto stops = samestops([&] { return zu_kos_compiletext(source); },
                                         [&](zu_tkos* k) {
                                             s_roadcalls = 0;
                                             s_roadbreakat = at;
                                             zu_kos_registerintfunction(k, "breaker", &roads_breaker);
                                         },
                                         "start", 1, false, "break at call " + std::to_string(at));
            EXPECT_FALSE(stops.empty());
        }
    }
}

}  // namespace
