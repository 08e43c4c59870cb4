// Listings of classes, label lookup and the breakpoints set from scripts.
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "kos_testutil.h"
#include "zu_field.h"
#include "zu_kos_internal.h"
#include "zu_kostools.h"
#include "zu_str.h"
#include "zu_sys.h"
#include "zu_toolkitimports.h"

namespace {

// A source document of the class: its lines, served through the text
// document operations that the toolkit otherwise registers.
std::vector<std::string> s_document;

// Like the two functions below, ignores the editor pointer and works on s_document.
int32_t documentlines(zu_ttexteditor*) { return int32_t(s_document.size()); }
// Hands out a pointer into the stored string, valid until s_document changes. A line outside the
// document yields null, and the two integer outputs are left untouched.
void documentline(zu_ttexteditor*, char** text, int32_t*, int32_t*, int32_t line)
{
    *text = line >= 0 && line < int32_t(s_document.size()) ? s_document[size_t(line)].data() : nullptr;
}
// Has nothing to release, because the text handed out belongs to s_document.
void documentfree(zu_ttexteditor*) {}

// The entries are matched by position. The null ones must not be called while this table is
// installed.
const zu_tfieldtext kDocuments = {nullptr, &documentfree, nullptr, &documentlines, &documentline,
                                  nullptr, nullptr,       nullptr};

// The address of an operand as the listings write it.
std::string hex(uintptr_t a)
{
    // Narrows the address with kosintofaddress before formatting it, so that the expected text has
    // the same width as the listing on a 64-bit host.
    char text[ZU_KOS_TEXTSIZE];
    zu_str_longtohex(text, kosintofaddress(a));
    return text;
}

struct Columns {
    int32_t result;
    std::string address, instruction, operand, source;
};

// The buffers start uninitialised and are turned into strings afterwards, so the call has to
// terminate each of them, even for an index outside the class.
Columns listed(zu_tkos* k, int32_t index)
{
    char a[ZU_KOS_TEXTSIZE], i[ZU_KOS_TEXTSIZE], o[ZU_KOS_TEXTSIZE], s[ZU_KOS_TEXTSIZE];
    const int32_t r = zu_kos_disassemble(k, index, a, i, o, s);
    return {r, a, i, o, s};
}

// Loads two classes and lists the second, whose operands refer to the first. Tests that need
// source text call withsource, and TearDown undoes that as well.
class KosList : public KosTest {
protected:
    void SetUp() override
    {
        KosTest::SetUp();
        saved = zu_toolkitimports_get();
        // Loaded before Lister, whose operands name this class and its label, string and data.
        zu_kosbuilder o("Other");
        o.conststring("str", "other text").labeldata("w").dataint(5).labeldatabyte("b").databyte(7);
        // lab stands before the second instruction, which is why the listings show Other::lab as
        // 1.
        o.op("nop").label("lab").op("nop").op("end", {"99"});
        other = o.load();
        zu_kosbuilder b("Lister");
        b.dimint("count", 3).dimfloat("speed", 1.5f).dimvoid("ptr");
        b.conststring("msg", "hi").labeldata("w1").dataint(1).labeldatabyte("bytes").databyte(3);
        // Two labels share instruction 0. The address column names just the first, while the file
        // listing prints both.
        b.label("start").label("top").op("mov", {"count", "7"}).line(10);
        b.op("add", {"speed", "2.5"}).line(11);
        b.op("mov", {"ptr", "this"}).line(11);
        b.op("ifequ", {"count", "7", "start"}).line(12);
        // native is not registered here, so the site stays unbound and is listed with -1.
        b.op("callcfunction", {"native", "msg", "string::hello"}).line(13);
        b.op("callkosfunction", {"other", "Other::lab", "1"}).line(14);
        b.op("mov", {"$d1", "class::Other"}).line(15);
        b.op("mov", {"$d1", "Other::lab"}).line(15);
        b.op("mov", {"$d2", "Other::str"}).line(15);
        b.op("mov", {"$a2", "Other::w"}).line(15);
        b.op("mov", {"$a2", "Other::b"}).line(15);
        b.op("mov", {"$a2", "w1"}).line(16);
        b.op("mov", {"$a2", "bytes"}).line(16);
        // These operands carry an access code and an offset. They are listed as name, offset and
        // type, as in ptr.8.int and $d3.2.uint16.
        b.op("peekint", {zu_kosoperand("ptr", ZU_KOS_ACCESS_INT, 8), zu_kosoperand("$d3", ZU_KOS_ACCESS_UINT16, 2)});
        b.line(17);
        b.label("again").op("gosub", {"again2"}).line(18);
        b.label("again2").op("goto", {"start"}).line(19);
        b.op("end", {"0"}).line(20);
        klass = b.load();
    }
    void TearDown() override
    {
        // source points at s_document, which is no text editor, so it has to be cleared before the
        // class is freed.
        klass->source = nullptr;
        zu_toolkitimports_set(saved);
        // Freed before Other, because its operands refer to that class.
        zu_kos_free(klass);
        zu_kos_free(other);
        KosTest::TearDown();
    }
    // Lets the class keep a source document of those lines, one per line of
    // its instructions.
    void withsource(std::vector<std::string> lines)
    {
        s_document = std::move(lines);
        // Works on a copy, since the saved table is const and has to go back unchanged in
        // TearDown. Only the documents entry is replaced.
        withdocuments = *saved;
        withdocuments.documents = [] { return &kDocuments; };
        zu_toolkitimports_set(&withdocuments);
        // Serves as a non-null marker that the class has a source. The functions of kDocuments
        // never look at the pointer.
        klass->source = reinterpret_cast<zu_ttexteditor*>(&s_document);
        for (int32_t i = 0; i < klass->nbinstruction; ++i) klass->instruction[i].documentline = klass->instruction[i].line;
        for (int32_t l = 0; l < klass->nblabel; ++l) klass->label[l].line = klass->instruction[klass->label[l].index].line;
    }
    const zu_ttoolkitimports* saved = nullptr;
    zu_ttoolkitimports withdocuments;
    zu_tkos* other = nullptr;
    zu_tkos* klass = nullptr;
};

TEST_F(KosList, OneInstructionPerOperandKind)
{
    const zu_tkosinstruction* ins = klass->instruction;
    // Addresses differ from run to run, so the expected text takes them from the loaded operands.
    auto address = [&](int32_t i, int32_t o) { return hex(ins[i].param[o].address); };
    // The address column is the index, a colon, the source line and a label if one stands there.
    // Each operand is its source text with the current value in brackets: 2.5 is listed as
    // 2.5(2.50000), and the jump to again2 as again2(15). A call into another class moves its
    // first operand to the instruction column.
    const std::vector<Columns> expected = {
        {0, "0:10 start", "mov", "count(3),7(7)", ""},
        {0, "1:11", "add", "speed(1.50000),2.5(2.50000)", ""},
        {0, "2:11", "mov", "ptr(0x00000000),this(" + address(2, 1) + ")", ""},
        {0, "3:12", "ifequ", "count(3),7(7),start(0)", ""},
        {0, "4:13", "native(-1)", "msg(" + address(4, 1) + "),string::hello(" + address(4, 2) + ")", ""},
        {0, "5:14", "other(" + std::to_string(ins[5].param[0].intvalue) + ")", "1(1)", ""},
        {0, "6:15", "mov", "$d1(0),class::Other(" + address(6, 1) + ")", ""},
        {0, "7:15", "mov", "$d1(0),Other::lab(1)", ""},
        {0, "8:15", "mov", "$d2(0),Other::str(" + address(8, 1) + ")", ""},
        {0, "9:15", "mov", "$a2(0x00000000),Other::w(" + address(9, 1) + ")", ""},
        {0, "10:15", "mov", "$a2(0x00000000),Other::b(" + address(10, 1) + ")", ""},
        {0, "11:16", "mov", "$a2(0x00000000),w1(" + address(11, 1) + ")", ""},
        {0, "12:16", "mov", "$a2(0x00000000),bytes(" + address(12, 1) + ")", ""},
        {0, "13:17", "peekint", "ptr.8.int(0x00000000),$d3.2.uint16(0)", ""},
        {0, "14:18 again", "gosub", "again2(15)", ""},
        {0, "15:19 again2", "goto", "start(0)", ""},
        {0, "16:20", "end", "0(0)", ""},
    };
    // Has to hold before the loop, which uses the instruction number as index into expected.
    ASSERT_EQ(klass->nbinstruction, int32_t(expected.size()));
    for (int32_t i = 0; i < klass->nbinstruction; ++i) {
        const Columns c = listed(klass, i);
        SCOPED_TRACE(i);
        EXPECT_EQ(c.result, expected[size_t(i)].result);
        EXPECT_EQ(c.address, expected[size_t(i)].address);
        EXPECT_EQ(c.instruction, expected[size_t(i)].instruction);
        EXPECT_EQ(c.operand, expected[size_t(i)].operand);
        EXPECT_EQ(c.source, expected[size_t(i)].source);
    }
    // The call into the other class names the class and the label's index.
    EXPECT_EQ(ins[5].param[0].address, reinterpret_cast<uintptr_t>(other));
    EXPECT_EQ(ins[5].param[1].intvalue, 1);
}

TEST_F(KosList, OutsideTheClassAndBoundCalls)
{
    for (int32_t index : {-1, klass->nbinstruction}) {
        const Columns c = listed(klass, index);
        EXPECT_EQ(c.result, -1);
        EXPECT_EQ(c.address, std::to_string(index) + ":0");
        EXPECT_EQ(c.instruction, "(out of code)");
        EXPECT_EQ(c.operand, "");
    }
    EXPECT_EQ(listed(nullptr, 0).instruction, "(out of code)");
    // Null buffers are skipped.
    EXPECT_EQ(zu_kos_disassemble(klass, 0, nullptr, nullptr, nullptr, nullptr), 0);
    // Once bound, a native site shows its return type.
    zu_kos_registerfloatfunction(klass, "native", +[]() { return 1.0f; });
    EXPECT_EQ(listed(klass, 4).instruction, "native(1)");
}

TEST_F(KosList, TheSourceColumnAndTheFileListing)
{
    std::vector<std::string> lines(20, "");
    lines[9] = "  count = 7";
    lines[10] = "\tspeed += 2.5 : ptr = this";
    lines[11] = "if count == 7 goto start";
    lines[12] = "native(msg, \"hello\")";
    lines[13] = "Other::lab(1)";
    lines[14] = "refs";
    lines[15] = "data";
    lines[16] = "peek";
    lines[17] = "gosub again2";
    lines[18] = "goto start";
    lines[19] = "end 0";
    withsource(lines);
    // The source line shows where a new one starts.
    EXPECT_EQ(listed(klass, 0).source, "  count = 7");
    EXPECT_EQ(listed(klass, 1).source, "\tspeed += 2.5 : ptr = this");
    EXPECT_EQ(listed(klass, 2).source, "");
    EXPECT_EQ(listed(klass, 3).source, "if count == 7 goto start");

    zu_kos_disassembletofile(klass, "lister.txt");
    // Opened in binary mode so that line ends are compared byte for byte.
    std::ifstream in(zu_test_tmpdir() / "work" / "lister.txt", std::ios::binary);
    ASSERT_TRUE(in.good());
    std::stringstream text;
    text << in.rdbuf();
    // Labels are padded to 57 characters before the comment: "label start" has 11 and gets 46
    // spaces. Instruction keywords are padded to 20. The comments lose their leading blanks and
    // tabs, unlike the source column checked above.
    const std::string pad57 = std::string(57 - std::string("label start").size(), ' ');
    const std::string expected =
        "class Lister\n"
        "\n"
        "dim Lister::count,int\n"
        "dim Lister::speed,float\n"
        "dim Lister::ptr,void\n"
        "label start" + pad57 + " //count = 7\n"
        "label top" + std::string(57 - 9, ' ') + " //count = 7\n"
        "  mov                 count,7 //count = 7\n"
        "  add                 speed,2.5 //speed += 2.5 : ptr = this\n"
        "  mov                 ptr,this\n"
        "  ifequ               count,7,const::start //if count == 7 goto start\n"
        "  callcfunction       native,msg,string::\"hello\" //native(msg, \"hello\")\n"
        "  callkosfunction     other,Other::lab,1 //Other::lab(1)\n"
        "  mov                 $d1,class::Other //refs\n"
        "  mov                 $d1,Other::lab\n"
        "  mov                 $d2,Other::str\n"
        "  mov                 $a2,Other::w\n"
        "  mov                 $a2,Other::b\n"
        "  mov                 $a2,w1 //data\n"
        "  mov                 $a2,bytes\n"
        "  peekint             ptr.8.int,$d3.2.uint16 //peek\n"
        "label again" + std::string(57 - 11, ' ') + " //gosub again2\n"
        "  gosub               const::again2 //gosub again2\n"
        "label again2" + std::string(57 - 12, ' ') + " //goto start\n"
        "  goto                const::start //goto start\n"
        "  end                 0 //end 0\n";
    EXPECT_EQ(text.str(), expected);
}

TEST_F(KosList, AClassWithoutSourceListsWithoutComments)
{
    zu_kos_disassembletofile(klass, "plain.txt");
    std::ifstream in(zu_test_tmpdir() / "work" / "plain.txt", std::ios::binary);
    // The first line is read apart from the loop, which is why the count below starts at 1.
    std::string first, line;
    std::getline(in, first);
    EXPECT_EQ(first, "class Lister");
    bool comment = false;
    int32_t lines = 1;
    while (std::getline(in, line)) {
        comment |= line.find("//") != std::string::npos;
        ++lines;
    }
    EXPECT_FALSE(comment);
    // class, empty line, three variables, four labels, seventeen instructions
    EXPECT_EQ(lines, 2 + 3 + 4 + 17);
    // A null class writes nothing.
    zu_kos_disassembletofile(nullptr, "none.txt");
    EXPECT_FALSE(std::ifstream(zu_test_tmpdir() / "work" / "none.txt").good());
}

TEST_F(KosList, LabelsAreFoundByName)
{
    // Case does not matter in the lookup. The next check shows that the whole name has to match:
    // again2 gives 15, not the 14 of again.
    EXPECT_EQ(zu_kos_getlabeladress(klass, "START"), 0);
    EXPECT_EQ(zu_kos_getlabeladress(klass, "again2"), 15);
    EXPECT_EQ(zu_kos_getlabeladress(klass, "nowhere"), -1);
    EXPECT_EQ(zu_kos_getlabeladress(nullptr, "start"), -1);
    // Scripts name the label by its source text.
    zu_kosbuilder b("Finder");
    b.op("callcfunction", {"zu_kos_getlabeladress", "class::Lister", "again"}).op("end", {"$d0"});
    b.label("missing").op("callcfunction", {"zu_kos_getlabeladress", "class::Lister", "nowhere"}).op("end", {"$d0"});
    zu_tkos* k = b.load();
    // Binds the script's call sites to the engine's own functions, so it has to come before the
    // run.
    zu_kos_ginstall(k);
    // Starts at the first instruction, which asks for again. Lister has that label at index 14.
    kos_run(k);
    EXPECT_EQ(zu_kos_getvariabledresult(), 14);
    kos_run(k, "missing");
    EXPECT_EQ(zu_kos_getvariabledresult(), -1);
    zu_kos_free(k);
}

// ---- breakpoints set from scripts --------------------------------------------------------------

struct Stop {
    zu_tkos* klass;
    int32_t index;
};
std::vector<Stop> s_stops;

// Notes where the run stopped and lets it go on, so that kos_run returns and a test can also check
// what the rest of the program did.
int32_t recordstop(zu_tkos* klass, int32_t index)
{
    s_stops.push_back({klass, index});
    return ZU_KOS_DEBUG_RUN;
}

// Turns debug mode on and installs recordstop before the classes run. The stop list is file-wide,
// so it is emptied for each test.
class KosBreak : public KosTest {
protected:
    void SetUp() override
    {
        KosTest::SetUp();
        zu_sys_setdebugmode(1);
        zu_kostools_setdebugger(&recordstop);
        s_stops.clear();
        zu_kosbuilder t("Target");
        // x starts at 0, so a complete run leaves 1 + 2 = 3 in it. The breakpoint is meant for the
        // second add.
        t.dimint("x").op("add", {"x", "1"}).op("add", {"x", "2"}).op("end", {"x"});
        target = t.load();
        zu_kosbuilder c("Caller");
        // The call is the caller's instruction 0, and the two nops are 1 and 2. A breakpoint that
        // compared the index but not the class would stop at the first nop, before Target runs.
        c.label("user").op("callcfunction", {"zu_kos_setuserbreakpoint", "class::Target", "1"});
        c.op("nop").op("nop");
        c.op("callcfunction", {"zu_kos_execute", "class::Target", "0", "0", "0.0", "0"}).op("end", {"0"});
        // Target has three instructions, so 3 is the first index outside it.
        c.label("past").op("callcfunction", {"zu_kos_setuserbreakpoint", "class::Target", "3"}).op("end", {"0"});
        c.label("stop").op("callcfunction", {"zu_kos_setbreakpoint"}).op("nop").op("end", {"0"});
        c.label("count").op("callcfunction", {"zu_kos_resetnbexecutedinstruction"}).op("nop").op("nop");
        c.op("callcfunction", {"zu_kos_getnbexecutedinstruction"}).op("end", {"$d0"});
        caller = c.load();
        zu_kos_ginstall(caller);
    }
    void TearDown() override
    {
        zu_kos_free(caller);
        zu_kos_free(target);
        zu_kostools_setdebugger(nullptr);
        KosTest::TearDown();
    }
    zu_tkos* target = nullptr;
    zu_tkos* caller = nullptr;
};

TEST_F(KosBreak, AUserBreakpointStopsInTheClassItNames)
{
    kos_run(caller, "user");
    // Not at the caller's own instruction 1, but at the target's.
    ASSERT_EQ(s_stops.size(), 1u);
    EXPECT_EQ(s_stops[0].klass, target);
    EXPECT_EQ(s_stops[0].index, 1);
    // Reaching 3 shows that the run went on after the stop.
    EXPECT_EQ(kos_int(target, "x"), 3);
}

TEST_F(KosBreak, AnIndexPastTheClassChangesNothing)
{
    kos_run(caller, "past");
    EXPECT_EQ(ptr_tkos.breakmode, ZU_KOS_BREAK_NONE);
    EXPECT_TRUE(s_stops.empty());
}

TEST_F(KosBreak, SetBreakpointStopsBeforeTheNextInstruction)
{
    kos_run(caller, "stop");
    ASSERT_EQ(s_stops.size(), 1u);
    EXPECT_EQ(s_stops[0].klass, caller);
    // The label's own index is the call that sets the breakpoint, so the stop is expected one
    // further, at the nop.
    EXPECT_EQ(s_stops[0].index, zu_kos_getlabeladress(caller, "stop") + 1);
}

TEST_F(KosBreak, TheExecutedInstructionCounter)
{
    // Counted from the reset: the two nops and the call that reads it.
    EXPECT_EQ(kos_run(caller, "count"), 0);
    // The reset call leaves itself out of the count, and end passes the counter on through $d0.
    EXPECT_EQ(zu_kos_getvariabledresult(), 3);
}

}  // namespace
