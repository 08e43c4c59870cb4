// Runs, nested runs, the control instructions, the end of a run and the
// debug loop.
#include "kos_testutil.h"
#include "zu_kos_internal.h"
#include "zu_kostools.h"
#include "zu_profile.h"
#include "zu_sys.h"

namespace {

using KosExec = KosTest;

// Parts of the machine's state that a start changes; a refused one must leave them as they were.
struct Snapshot {
    zu_tkos* klass;
    int32_t index;
    int32_t stack;
    int32_t data;
    uint32_t counter;
    int32_t d0;
};

Snapshot snapshot()
{
    return {ptr_tkos.thread.klass, ptr_tkos.thread.index, ptr_tkos.stackdepth, ptr_tkos.datadepth,
            zu_kos_getnbexecutedinstruction(), zu_kos_getvariabledresult()};
}

// The class has one instruction, so index 1 is just past the end and -1 just before the start.
// Both are refused before the input 7 reaches $d0, and nothing is printed.
TEST_F(KosExec, RefusedStartsChangeNothing)
{
    zu_kosbuilder b("Ref");
    b.op("end", {"5"});
    zu_tkos* k = b.load();
    const Snapshot before = snapshot();
    for (int32_t index : {1, -1}) {
        EXPECT_EQ(zu_kos_execute(k, index, 7, nullptr, 0.0f), -1);
        const Snapshot after = snapshot();
        EXPECT_EQ(after.klass, before.klass);
        EXPECT_EQ(after.stack, before.stack);
        EXPECT_EQ(after.data, before.data);
        EXPECT_EQ(after.counter, before.counter);
        EXPECT_EQ(after.d0, before.d0);
    }
    EXPECT_EQ(zu_kos_execute(nullptr, 0, 7, nullptr, 0.0f), -1);
    EXPECT_TRUE(kos_lines().empty());
    zu_kos_free(k);
}

TEST_F(KosExec, ResultsOfEndAndReturn)
{
    struct Result {
        const char* keyword;
        const char* value;
        int32_t d;
        float f;
    };
    const Result cases[] = {
        {"end", "5", 5, 5.0f},
        {"return", "2.75", 2, 2.75f},
        {"end", "-7", -7, -7.0f},
    };
    for (const Result& c : cases) {
        zu_kosbuilder b("Res");
        b.op(c.keyword, {c.value});
        zu_tkos* k = b.load();
        zu_kos_resetnbexecutedinstruction();
        // The inputs 1 and 9.0 differ from the results in the table, so a register left unwritten
        // would show.
        EXPECT_EQ(zu_kos_execute(k, 0, 1, nullptr, 9.0f), 0);
        EXPECT_EQ(zu_kos_getvariabledresult(), c.d) << c.keyword << " " << c.value;
        EXPECT_EQ(zu_kos_getvariablefresult(), c.f) << c.keyword << " " << c.value;
        EXPECT_EQ(zu_kos_getvariablearesult(), reinterpret_cast<void*>(intptr_t(c.d)));
        EXPECT_EQ(zu_kos_getnbexecutedinstruction(), 1u);
        EXPECT_EQ(ptr_tkos.stackdepth, 0);
        EXPECT_EQ(ptr_tkos.thread.klass, nullptr);
        zu_kos_free(k);
    }
}

// The value -2.75 becomes -2, where rounding down would give -3. The float register keeps the
// fraction.
TEST_F(KosExec, AFloatResultTruncatesTowardZero)
{
    zu_kosbuilder b("Neg");
    b.dimfloat("f", -2.75f).op("return", {"f"});
    zu_tkos* k = b.load();
    EXPECT_EQ(kos_run(k), 0);
    EXPECT_EQ(zu_kos_getvariabledresult(), -2);
    EXPECT_EQ(zu_kos_getvariablefresult(), -2.75f);
    EXPECT_EQ(zu_kos_getvariablearesult(), reinterpret_cast<void*>(intptr_t(-2)));
    zu_kos_free(k);
}

TEST_F(KosExec, InputsArriveInTheResultRegisters)
{
    zu_kosbuilder b("In");
    b.dimint("d").dimfloat("f").op("mov", {"d", "$d0"}).op("mov", {"f", "$f0"}).op("ret");
    zu_tkos* k = b.load();
    int marker = 0;
    EXPECT_EQ(zu_kos_execute(k, 0, 11, &marker, 2.5f), 0);
    EXPECT_EQ(kos_int(k, "d"), 11);
    EXPECT_EQ(kos_float(k, "f"), 2.5f);
    // The closing ret writes no result, so the address input is still in its register after the
    // run.
    EXPECT_EQ(zu_kos_getvariablearesult(), &marker);
    zu_kos_free(k);
}

TEST_F(KosExec, GosubRetAndEndAtDepth)
{
    zu_kosbuilder b("Sub");
    b.dimint("x");
    // Variables keep their values between runs, so main has to run while x is still 0: 1 from the
    // subroutine and 100 after the return make 101.
    b.label("main").op("gosub", {"one"}).op("add", {"x", "100"}).op("end", {"x"});
    b.label("one").op("add", {"x", "1"}).op("ret");
    // An end stops the whole run, here from two gosubs down, so the result is 33 and the end with
    // 1 is not reached.
    b.label("deep").op("gosub", {"two"}).op("end", {"1"});
    b.label("two").op("gosub", {"three"}).op("ret");
    b.label("three").op("end", {"33"});
    // The failing popreg ends the run inside the subroutine. The run still returns 0, and the call
    // stack is back at depth 0.
    b.label("deeppop").op("gosub", {"popper"}).op("end", {"1"});
    b.label("popper").op("popreg", {"1"}).op("ret");
    b.label("fall").op("mov", {"x", "5"});  // steps past the last instruction
    zu_tkos* k = b.load();
    EXPECT_EQ(kos_run(k, "main"), 0);
    EXPECT_EQ(zu_kos_getvariabledresult(), 101);
    EXPECT_EQ(kos_run(k, "deep"), 0);
    EXPECT_EQ(zu_kos_getvariabledresult(), 33);
    EXPECT_EQ(ptr_tkos.stackdepth, 0);
    EXPECT_EQ(kos_run(k, "deeppop"), 0);
    EXPECT_TRUE(kos_printed("Error: 'popreg' stackdata empty"));
    EXPECT_EQ(ptr_tkos.stackdepth, 0);
    EXPECT_EQ(kos_run(k, "fall"), 0);
    EXPECT_EQ(kos_int(k, "x"), 5);
    zu_kos_free(k);
}

TEST_F(KosExec, RetWithOnlyTheFrameMarkerEndsTheRun)
{
    zu_kosbuilder b("Ret");
    b.op("ret").op("end", {"9"});
    zu_tkos* k = b.load();
    EXPECT_EQ(zu_kos_execute(k, 0, 4, nullptr, 0.0f), 0);
    // The input 4 is still in $d0, since a ret with nothing to return to ends the run without
    // writing a result.
    EXPECT_EQ(zu_kos_getvariabledresult(), 4);
    zu_kos_free(k);
}

TEST_F(KosExec, CallfunctionPassesArgumentsOnTheDataStack)
{
    zu_kosbuilder b("Fn");
    b.dimint("a").dimint("b");
    b.label("main").op("callfunction", {"sum", "30", "12"}).op("end", {"$d0"});
    // Arguments are pushed from left to right, so the last one comes off first: b = 12, a = 30,
    // sum 42. The callee has to pop what it was given, or it stays on the stack.
    b.label("sum").op("pop", {"b"}).op("pop", {"a"}).op("add", {"a", "b"}).op("return", {"a"});
    zu_tkos* k = b.load();
    EXPECT_EQ(kos_run(k, "main"), 0);
    EXPECT_EQ(zu_kos_getvariabledresult(), 42);
    EXPECT_EQ(ptr_tkos.datadepth, 0);
    zu_kos_free(k);
}

TEST_F(KosExec, CallfunctionGrowsTheDataStackForItsArguments)
{
    zu_kosbuilder b("Fn");
    b.label("main").op("callfunction", {"f", "1", "2", "3"}).op("end", {"0"});
    b.label("f").op("ret");
    zu_tkos* k = b.load();
    ASSERT_EQ(ptr_tkos.datacap, 256);
    // These 254 entries and the three arguments make 257, one more than the 256 there is room for,
    // so the call has to grow the stack.
    for (int i = 0; i < 254; ++i) zu_kos_pushint(i);
    kos_run(k, "main");
    EXPECT_EQ(ptr_tkos.datacap, 256 + 64 + 4);
    EXPECT_EQ(ptr_tkos.datadepth, 257);
    ptr_tkos.datadepth = 0;
    zu_kos_free(k);
}

TEST_F(KosExec, RegisterSets)
{
    zu_kosbuilder b("Reg");
    b.dimfloat("f", 7.9f);
    // Saves -4, overwrites the set with 0 and restores it, so the -4 found at the end must come
    // from the stack.
    b.label("round").op("setreg", {"3", "-4"}).op("pushreg", {"3"}).op("setreg", {"3", "0"}).op("popreg", {"3"}).op("ret");
    b.label("set").op("setreg", {"0", "f"}).op("ret");
    // Sets are numbered 0 to 127, so 128 and the -1 below are the nearest values outside.
    b.label("bad").op("setreg", {"128", "1"}).op("end", {"1"});
    b.label("badpush").op("pushreg", {"-1"}).op("end", {"1"});
    // Two entries are too few for the three registers of a set. The failed popreg takes neither,
    // so the depth stays 2.
    b.label("short").op("push", {"1"}).op("push", {"2"}).op("popreg", {"2"}).op("end", {"1"});
    zu_tkos* k = b.load();
    // The registers of set n are variables 3n, 3n + 1 and 3n + 2; for set 3 that is 9, 10 and 11.
    const int32_t d3 = 3 * 3, f3 = d3 + 1, a3 = d3 + 2;
    kos_run(k, "round");
    EXPECT_EQ(zu_kos_getvariableint(d3), -4);
    EXPECT_EQ(zu_kos_getvariablefloat(f3), -4.0f);
    EXPECT_EQ(zu_kos_getvariablevoid(a3), reinterpret_cast<void*>(intptr_t(-4)));
    EXPECT_EQ(ptr_tkos.datadepth, 0);
    kos_run(k, "set");
    EXPECT_EQ(zu_kos_getvariabledresult(), 7);
    EXPECT_EQ(zu_kos_getvariablefresult(), 7.9f);
    EXPECT_EQ(zu_kos_getvariablearesult(), reinterpret_cast<void*>(7));
    kos_run(k, "bad");
    EXPECT_TRUE(kos_printed("Error: 'setreg' register index not valid"));
    kos_run(k, "badpush");
    EXPECT_TRUE(kos_printed("Error: 'pushreg' register index not valid"));
    EXPECT_EQ(ptr_tkos.datadepth, 0);
    kos_run(k, "short");
    EXPECT_TRUE(kos_printed("Error: 'popreg' stackdata empty"));
    EXPECT_EQ(ptr_tkos.datadepth, 2);
    ptr_tkos.datadepth = 0;
    zu_kos_free(k);
}

// ---- nested runs ------------------------------------------------------------------------

zu_tkos* s_inner = nullptr;
int32_t s_depthinside = -1;

// Starts a run while the caller's run is still going. It hands its argument to the inner class
// over the data stack and reads the inner result from the registers: 5 is pushed, twice returns
// 10, and 10 + 5 = 15 goes back to the outer script.
int32_t runinner()
{
    s_depthinside = ptr_tkos.stackdepth;
    int32_t arg = 0;
    zu_kos_getargumentint(0, &arg);
    zu_kos_pushint(arg);
    zu_kos_execute(s_inner, zu_kos_getlabeladress(s_inner, "twice"), 0, nullptr, 0.0f);
    // The arguments of this call can still be read after the inner run.
    int32_t again = 0;
    zu_kos_getargumentint(0, &again);
    return zu_kos_getvariabledresult() + again;
}

TEST_F(KosExec, ANativeFunctionRunsAnotherClass)
{
    zu_kosbuilder inner("Inner");
    inner.dimint("v").label("twice").op("pop", {"v"}).op("add", {"v", "v"}).op("end", {"v"});
    s_inner = inner.load();
    zu_kosbuilder outer("Outer");
    outer.dimint("r").dimint("after");
    // The variable after is set behind the call, which shows that the outer run goes on at its own
    // place.
    outer.op("callcfunction", {"runinner", "5"}).op("mov", {"r", "$d0"}).op("mov", {"after", "1"}).op("end", {"r"});
    zu_tkos* k = outer.load();
    ASSERT_EQ(zu_kos_registerintfunction(k, "runinner", &runinner), 0);
    EXPECT_EQ(kos_run(k), 0);
    EXPECT_EQ(kos_int(k, "r"), 15);  // 2 * 5 from the inner run, + 5
    EXPECT_EQ(kos_int(k, "after"), 1);
    EXPECT_EQ(s_depthinside, 2);  // the frame marker and the calling instruction
    EXPECT_EQ(ptr_tkos.stackdepth, 0);
    EXPECT_EQ(ptr_tkos.datadepth, 0);
    EXPECT_EQ(ptr_tkos.thread.klass, nullptr);
    zu_kos_free(k);
    zu_kos_free(s_inner);
}

TEST_F(KosExec, CallkosfunctionRunsALabelOfAnotherClass)
{
    zu_kosbuilder callee("Callee");
    // This end finishes the callee's part; the caller goes on with its mov and finds the product 6
    // * 7 = 42 in $d0.
    callee.dimint("a").dimint("b").label("mul").op("pop", {"b"}).op("pop", {"a"}).op("mul", {"a", "b"}).op("end", {"a"});
    zu_tkos* c = callee.load();
    zu_kosbuilder caller("Caller");
    caller.dimint("r");
    caller.label("main").op("callkosfunction", {"Callee", "Callee::mul", "6", "7"}).op("mov", {"r", "$d0"}).op("end", {"r"});
    caller.label("none").op("callkosfunction", {"Nobody", "Nobody::start"}).op("end", {"3"});
    zu_tkos* k = caller.load();
    EXPECT_EQ(kos_run(k, "main"), 0);
    EXPECT_EQ(kos_int(k, "r"), 42);
    EXPECT_EQ(ptr_tkos.stackdepth, 0);
    EXPECT_EQ(ptr_tkos.datadepth, 0);
    // A class that is not loaded: the call only advances, pushing nothing.
    EXPECT_EQ(kos_run(k, "none"), 0);
    EXPECT_EQ(zu_kos_getvariabledresult(), 3);
    EXPECT_EQ(ptr_tkos.datadepth, 0);
    zu_kos_free(k);
    zu_kos_free(c);
}

TEST_F(KosExec, ARunClearsThePluginFlagAndSetsItAgain)
{
    zu_kosbuilder b("Flag");
    b.op("callcfunction", {"flag"}).op("end", {"$d0"});
    zu_tkos* k = b.load();
    // The plus turns the lambda into a plain function pointer. It reads the flag during the run,
    // so the script's result 0 shows that it was cleared, although it was set before the start.
    zu_kos_registerintfunction(k, "flag", +[]() -> int32_t { return zu_kos_ispluginargument(); });
    zu_kos_pluginargumentbegin();
    EXPECT_EQ(kos_run(k), 0);
    EXPECT_EQ(zu_kos_getvariabledresult(), 0);
    EXPECT_EQ(zu_kos_ispluginargument(), 1);
    zu_kos_pluginargumentend();
    zu_kos_free(k);
}

TEST_F(KosExec, NoFrameMarkerAtTheEndIsReported)
{
    zu_kosbuilder b("Lost");
    b.op("callcfunction", {"drop"}).op("end", {"0"});
    zu_tkos* k = b.load();
    // A native that empties the call stack under the run.
    zu_kos_registerintfunction(k, "drop", +[]() -> int32_t {
        ptr_tkos.stackdepth = 0;
        return 0;
    });
    EXPECT_EQ(kos_run(k), -1);
    EXPECT_TRUE(kos_printed("Error: zu_kos_execute() stackdata empty"));
    // The machine must not keep Lost as its running class, as the record is freed next.
    EXPECT_EQ(ptr_tkos.thread.klass, nullptr);
    zu_kos_free(k);
}

// ---- debug loop ---------------------------------------------------------------------------

struct Stop {
    int32_t index;
    int32_t depth;
};
std::vector<Stop> s_stops;
std::vector<int32_t> s_answers;

// Records the stop and plays back the prepared answer for it. Past the last answer it returns
// trace into, so with two answers the third stop and later ones go on step by step.
int32_t debugger(zu_tkos*, int32_t index)
{
    s_stops.push_back({index, ptr_tkos.stackdepth});
    // The stop has been pushed already, so the first one sees size 1 and takes answer 0.
    if (s_stops.size() <= s_answers.size()) return s_answers[s_stops.size() - 1];
    return ZU_KOS_DEBUG_TRACEINTO;
}

// Fixture for the debug loop. Its class has instructions 0 to 3 for main and 4 and 5 for sub, the
// numbers the tests expect in s_stops. A full run of main gives x = 1 + 100 + 10 = 111.
class KosDebug : public KosTest {
protected:
    void SetUp() override
    {
        KosTest::SetUp();
        zu_sys_setdebugmode(1);
        zu_kostools_setdebugger(&debugger);
        // Both lists are globals, so what the previous test left in them must go.
        s_stops.clear();
        s_answers.clear();
        zu_kosbuilder b("Dbg");
        b.dimint("x");
        b.label("main").op("add", {"x", "1"}).op("gosub", {"sub"}).op("add", {"x", "10"}).op("end", {"x"});
        b.label("sub").op("add", {"x", "100"}).op("ret");
        klass = b.load();
    }
    void TearDown() override
    {
        zu_kos_free(klass);
        zu_kostools_setdebugger(nullptr);  // registrations outlive the resets
        KosTest::TearDown();
    }
    zu_tkos* klass = nullptr;
};

TEST_F(KosDebug, TraceIntoStopsBeforeEveryInstruction)
{
    zu_kos_setbreakpoint();
    EXPECT_EQ(kos_run(klass, "main"), 0);
    std::vector<int32_t> indices;
    for (const Stop& s : s_stops) indices.push_back(s.index);
    // The last stop comes after the end, at the instruction that ended the run.
    EXPECT_EQ(indices, (std::vector<int32_t>{0, 1, 4, 5, 2, 3, 3}));
    EXPECT_EQ(kos_int(klass, "x"), 111);
}

TEST_F(KosDebug, TraceOverSkipsTheSubroutine)
{
    zu_kos_setbreakpoint();
    // The second answer is given at instruction 1, the gosub. The subroutine still runs, which is
    // why x is 111 although 4 and 5 are missing from the stops.
    s_answers = {ZU_KOS_DEBUG_TRACEINTO, ZU_KOS_DEBUG_TRACEOVER};
    kos_run(klass, "main");
    std::vector<int32_t> indices;
    for (const Stop& s : s_stops) indices.push_back(s.index);
    // Stopped at the gosub at depth 1: the next stop is back at depth 1.
    EXPECT_EQ(indices, (std::vector<int32_t>{0, 1, 2, 3, 3}));
    EXPECT_EQ(kos_int(klass, "x"), 111);
}

TEST_F(KosDebug, TerminateEndsWithoutRunningTheInstruction)
{
    zu_kos_setbreakpoint();
    // The first answer lets the add at 0 run, so x is 1; the second ends the run at the gosub,
    // before it is carried out.
    s_answers = {ZU_KOS_DEBUG_TRACEINTO, ZU_KOS_DEBUG_TERMINATE};
    EXPECT_EQ(kos_run(klass, "main"), 0);
    EXPECT_EQ(kos_int(klass, "x"), 1);
    EXPECT_EQ(ptr_tkos.stackdepth, 0);
    EXPECT_EQ(ptr_tkos.breakmode, ZU_KOS_BREAK_NONE);
}

TEST_F(KosDebug, RunToAPointAndRunOn)
{
    zu_kos_setbreakpoint();
    // A plain number is an instruction index to run to: 5 is the ret in sub, reached without a
    // stop at 1 or 4. The second answer lets the run go on to its end.
    s_answers = {5, ZU_KOS_DEBUG_RUN};
    kos_run(klass, "main");
    ASSERT_EQ(s_stops.size(), 2u);
    EXPECT_EQ(s_stops[1].index, 5);
    EXPECT_EQ(kos_int(klass, "x"), 111);
    // The registers the run holds are kept across the debugger.
    EXPECT_EQ(zu_kos_getvariabledresult(), 111);
}

TEST_F(KosDebug, NoStopsWithoutABreakOrOutsideDebugMode)
{
    // A stop needs two conditions. Here debug mode is on but no break is requested; the second run
    // has the break but not the mode.
    kos_run(klass, "main");
    EXPECT_TRUE(s_stops.empty());
    zu_kos_setbreakpoint();
    zu_sys_setdebugmode(0);
    kos_run(klass, "main");
    EXPECT_TRUE(s_stops.empty());
}

TEST_F(KosDebug, AnErrorStopsAtTheFailingInstruction)
{
    zu_kosbuilder b("Fail");
    b.op("nop").op("pop", {"0"}).op("end", {"1"});
    zu_tkos* k = b.load();
    // No breakpoint is set: the error itself requests the break, and with debug mode on from SetUp
    // the debugger is called at index 1, the pop.
    kos_run(k);
    ASSERT_EQ(s_stops.size(), 1u);
    EXPECT_EQ(s_stops[0].index, 1);
    zu_kos_free(k);
}

}  // namespace

namespace {

TEST_F(KosExec, DisplayStatus)
{
    zu_kosbuilder b("Shown");
    b.dimint("x", 5).op("end", {"0"});
    zu_tkos* k = b.load();
    // Gives the data stack an entry to list. No script pops it, so the depth is set back by hand
    // at the end.
    zu_kos_pushfloat(1.5f);
    host::debugClear();
    zu_kos_displaystatus();
    for (const char* line : {"Kos state informations", "----------------------", "Stack state", "(Empty)",
                             "Stackdata state", "Index:(0)=(float)1.50000", "Variables state", "$d0=(int)0",
                             "$f0=(float)0.00000", "$a0=(void)0x00000000", "Shown::x=(int)5", "Adress:line:0:0"})
        EXPECT_TRUE(kos_printed(line)) << line;
    bool named = false;
    // The line contains the record's address, which can change from run to run, so it is matched
    // by its start and the class name.
    for (const std::string& l : kos_lines()) named |= l.rfind("Loaded class: 0x", 0) == 0 && l.find("\"Shown\"") != std::string::npos;
    EXPECT_TRUE(named);
    ptr_tkos.datadepth = 0;
    zu_kos_free(k);
}

TEST_F(KosExec, TheFacadeGoesWithItsRecord)
{
    zu_tkos* k = zu_kosbuilder("Faced").load();
    // The record takes ownership of the facade, so a delete here would free it twice.
    auto* facade = new zu_kos(k);
    EXPECT_EQ(facade->getbaseclass(), k);
    EXPECT_EQ(zu_kos_getparentclass(k), facade);
    char field[ZU_KOS_TEXTSIZE];
    // Fields count from 0 at the word before the bracket, so field 2 is b, given without the blank
    // after the comma.
    EXPECT_EQ(zu_kos::getfield(field, "word(a, b)", 2), 44);
    EXPECT_STREQ(field, "b");
    zu_kos_free(k);  // releases the facade too (the sanitizer sees a leak otherwise)
}

TEST_F(KosExec, LoadingReportsRunAScriptHandler)
{
    zu_kosbuilder b("Progress");
    // The handler pops the text it is given and counts its calls in $d9, which is variable 9 * 3 =
    // 27.
    b.dimvoid("text").label("report").op("pop", {"text"}).op("add", {"$d9", "1"}).op("ret");
    zu_tkos* p = b.load();
    // Set after Progress is loaded, so that class's own load is not counted.
    zu_sys_setprogressbar(p, zu_kos_getlabeladress(p, "report"), nullptr);
    zu_tkos* k = zu_kosbuilder("Loaded").load();
    // One report per pass: the class, and the pass that finds no more.
    EXPECT_EQ(zu_kos_getvariableint(27), 2);
    EXPECT_STREQ(static_cast<const char*>(kos_void(p, "text")), "Loading kos classes...");
    // Taken out before Progress is freed, or a later load would report to a class that is gone.
    zu_sys_setprogressbar(nullptr, 0, nullptr);
    zu_kos_free(k);
    zu_kos_free(p);
}

}  // namespace

namespace {

int32_t s_countinside = 0;
// Reads the instruction counter from inside a run, where it must already include the call being
// carried out. The index it returns goes to $d0, which the following end overwrites with sum.
int32_t countinside()
{
    s_countinside = int32_t(zu_kos_getnbexecutedinstruction());
    int32_t index = -1;
    zu_kos_getcurrentclass(nullptr, nullptr, &index, nullptr);
    return index;
}

TEST_F(KosExec, EveryInstructionStartedIsCounted)
{
    // A loop of shortcuts (int variables and constants) around a native call.
    zu_kosbuilder b("Count");
    b.dimint("i").dimint("sum").dimfloat("f");
    // Ten passes of four instructions make 40, the native call is the 41st and end the 42nd. The
    // variable sum collects 0 to 9, which is 45.
    b.label("loop").op("add", {"sum", "i"}).op("add", {"f", "0.5"}).op("add", {"i", "1"});
    b.op("iflow", {"i", "10", "loop"}).op("callcfunction", {"countinside"}).op("end", {"sum"});
    zu_tkos* k = b.load();
    zu_kos_registerintfunction(k, "countinside", &countinside);
    for (int32_t debug : {0, 1}) {
        zu_sys_setdebugmode(debug);
        // Variables keep their values between runs, so i and sum are set back. The float f is not:
        // a run adds 10 * 0.5, so it reads 5 after the first and 10 after the second.
        ptr_tkos.variable[kos_var(k, "i")].slot = 0;
        ptr_tkos.variable[kos_var(k, "sum")].slot = 0;
        zu_kos_resetnbexecutedinstruction();
        EXPECT_EQ(kos_run(k, "loop"), 0);
        EXPECT_EQ(zu_kos_getvariabledresult(), 45);
        EXPECT_EQ(kos_float(k, "f"), 5.0f * float(debug + 1));
        EXPECT_EQ(s_countinside, 41) << debug;  // the call itself counted
        EXPECT_EQ(zu_kos_getvariabledresult(), 45);
        EXPECT_EQ(zu_kos_getnbexecutedinstruction(), 42u) << debug;
    }
    zu_kos_free(k);
}

}  // namespace

namespace {

TEST_F(KosExec, TheProfilerShowsTheInstructionCount)
{
    zu_kosbuilder b("Prof");
    b.op("nop").op("nop").op("nop").op("nop").op("end", {"0"});
    zu_tkos* k = b.load();
    zu_profile_install();
    zu_profile_enable();
    zu_sys_forcetimer(300.0f);  // a frame long enough to refresh the shown values
    zu_kos_resetnbexecutedinstruction();
    kos_run(k);
    // Takes the instruction count over into the profiler, 5 for the run above, and sets the
    // machine's counter back to 0.
    zu_profile_clear();
    EXPECT_EQ(zu_profile_getelementvalue(ZU_PROFILE_KOSINSTRUCTIONS), 5);
    EXPECT_EQ(zu_kos_getnbexecutedinstruction(), 0u);
    zu_profile_uninstall();
    zu_kos_free(k);
}

}  // namespace
