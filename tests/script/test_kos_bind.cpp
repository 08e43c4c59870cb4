// Binding: operand kinds by name, first binding and re-binding, late links
// between classes, freeing classes that others point into, registering
// native functions, the binder template and the module's own bindings.
#include <cstring>

#include "kos_testutil.h"
#include "zu_kos_internal.h"
#include "zu_kosbinder.h"
#include "zu_kostools.h"
#include "zu_plugin.h"
#include "zu_str.h"
#include "zu_testscripterror.h"

namespace {

using KosBind = KosTest;

// Builds and loads the class that the qualified names in the rules table refer to. Loading it
// before the class that names it lets those operands bind at once. The caller owns the record and
// frees it.
zu_tkos* otherclass()
{
    zu_kosbuilder b("Other");
    b.conststring("str", "other text").labeldata("w").dataint(5).dataint(6).labeldatabyte("b").databyte(7);
    b.label("lab").op("nop").op("end", {"99"});
    return b.load();
}

// The operands of one callcfunction whose arguments are the given texts.
zu_tkosparam* operands(zu_tkos* k) { return k->instruction[0].param; }

// Loads one callcfunction whose arguments are the texts of the table and compares how each was
// resolved. Operand 0 is the function name, so row i, counted from 0, is operand i + 1; the
// address checks further down use those shifted numbers, for example p[9] for "msg" in row 8.
TEST_F(KosBind, OperandKindsByName)
{
    zu_tkos* o = otherclass();
    struct Rule {
        const char* text;
        // For a variable operand the kind is the variable's index. Registers come first, in
        // threes: $d5 is 5 * 3 = 15, and 128 sets fill 0 to 383, which puts y at 384 and x at 385.
        int32_t kind;
        // Expected integer form, or the variable's type in the rows for x and $d5. The value -1
        // means not compared, so a row cannot expect a real -1.
        int32_t intvalue;
    };
    // Case does not matter for this or for a class prefix, as THIS and other::str show. A name
    // that resolves to nothing, bare or behind a class, becomes the integer constant 0 rather than
    // a load error.
    const Rule rules[] = {
        {"2", ZU_KOS_KIND_INT, 2},
        {"1.5", ZU_KOS_KIND_FLOAT, 1},
        {"-3", ZU_KOS_KIND_INT, -3},
        {"string::hello", ZU_KOS_KIND_STRING, -1},
        {"this", ZU_KOS_KIND_THIS, -1},
        {"THIS", ZU_KOS_KIND_THIS, -1},
        {"sizeof::long", ZU_KOS_KIND_INT, 4},
        {"sizeof::void", ZU_KOS_KIND_INT, 8},
        {"msg", ZU_KOS_KIND_STRINGENTRY, 0},
        {"w2", ZU_KOS_KIND_WORDENTRY, 1},
        {"bytes", ZU_KOS_KIND_BYTEENTRY, 0},
        {"here", ZU_KOS_KIND_LABEL, 0},
        {"nothing", ZU_KOS_KIND_INT, 0},
        {"x", 384 + 1, ZU_KOS_TYPE_FLOAT},  // Other has no variables; ours come after the registers
        {"$d5", 15, ZU_KOS_TYPE_INT},
        {"class::Other", ZU_KOS_KIND_CLASS, -1},
        {"Other::lab", ZU_KOS_KIND_CLASSLABEL, 0},
        {"other::str", ZU_KOS_KIND_CLASSSTRINGENTRY, 0},
        {"Other::w", ZU_KOS_KIND_CLASSWORDENTRY, 0},
        {"Other::b", ZU_KOS_KIND_CLASSBYTEENTRY, 0},
        {"Other::missing", ZU_KOS_KIND_INT, 0},
    };
    std::vector<zu_kosoperand> args = {"native"};
    for (const Rule& r : rules) args.emplace_back(r.text);
    zu_kosbuilder b("Rules");
    // w1 holds one word, so w2 begins at word offset 1, which both the table and the worddata + 1
    // check expect.
    b.dimint("y").dimfloat("x").conststring("msg", "hi").labeldata("w1").dataint(1).labeldata("w2").dataint(2);
    b.labeldatabyte("bytes").databyte(3);
    b.label("here").op("callcfunction", args).op("end", {"0"});
    zu_tkos* k = b.load();
    ASSERT_NE(k, nullptr);
    const zu_tkosparam* p = operands(k);
    EXPECT_EQ(p[0].kind, ZU_KOS_KIND_NATIVE);
    // No function is registered for this name yet, so the site has no return type and no address.
    EXPECT_EQ(p[0].intvalue, -1);
    EXPECT_EQ(p[0].address, 0u);
    for (size_t i = 0; i < std::size(rules); ++i) {
        const zu_tkosparam& q = p[i + 1];
        const Rule& r = rules[i];
        EXPECT_EQ(q.kind, r.kind) << r.text;
        if (r.intvalue != -1) {
            EXPECT_EQ(q.intvalue, r.intvalue) << r.text;
        }
    }
    // Addresses.
    EXPECT_STREQ(reinterpret_cast<const char*>(p[4].address), "hello");
    EXPECT_EQ(p[5].address, reinterpret_cast<uintptr_t>(k));
    EXPECT_STREQ(reinterpret_cast<const char*>(p[9].address), "hi");
    EXPECT_EQ(p[10].address, reinterpret_cast<uintptr_t>(k->worddata + 1));
    EXPECT_EQ(p[11].address, reinterpret_cast<uintptr_t>(k->bytedata));
    EXPECT_EQ(p[12].address, reinterpret_cast<uintptr_t>(k->instruction));
    EXPECT_EQ(p[14].address, reinterpret_cast<uintptr_t>(&ptr_tkos.variable[385].slot));
    EXPECT_EQ(p[16].address, reinterpret_cast<uintptr_t>(o));
    EXPECT_EQ(p[17].address, reinterpret_cast<uintptr_t>(o->instruction));
    EXPECT_STREQ(reinterpret_cast<const char*>(p[18].address), "other text");
    EXPECT_EQ(p[19].address, reinterpret_cast<uintptr_t>(o->worddata));
    EXPECT_EQ(p[20].address, reinterpret_cast<uintptr_t>(o->bytedata));
    // Numbers carry all three forms.
    EXPECT_EQ(p[1].floatvalue, 2.0f);
    EXPECT_EQ(p[1].address, 2u);
    EXPECT_EQ(p[2].floatvalue, 1.5f);
    // The negative constant is sign-extended to pointer width.
    EXPECT_EQ(p[3].address, uintptr_t(intptr_t(-3)));
    zu_kos_free(k);
    zu_kos_free(o);
}

// A bare name reaches the class's own variable but not another class's. The initial values tell
// the two apart, 1 in Glob and 2 in Own.
TEST_F(KosBind, AClassVariableBeforeAGlobalOne)
{
    zu_kosbuilder g("Glob");
    g.dimint("speed", 1);
    zu_tkos* gk = g.load();
    // A variable "speed" exists only as Glob::speed: no bare global; our own wins.
    zu_kosbuilder b("Own");
    b.dimint("speed", 2).op("end", {"speed"});
    zu_tkos* k = b.load();
    kos_run(k);
    EXPECT_EQ(zu_kos_getvariabledresult(), 2);
    zu_kos_free(k);
    // Without its own, Glob::speed is not visible by the bare name.
    zu_kosbuilder c("None");
    c.op("end", {"speed"});
    k = c.load();
    kos_run(k);
    // The operand fell back to the integer constant 0; a result of 1 would mean that Glob's
    // variable had been read.
    EXPECT_EQ(zu_kos_getvariabledresult(), 0);
    zu_kos_free(k);
    zu_kos_free(gk);
}

// Follows one set of links through four states: B absent, loaded, freed and loaded again. A is
// loaded once, so the changes in its operands come from the loading and freeing of B.
TEST_F(KosBind, LateLinksAndTheirRemoval)
{
    // A names B's label, class and data before B exists.
    zu_kosbuilder a("A");
    a.dimvoid("ref").dimint("r");
    // Returning $d0 makes the callee's result visible, or the value the run started with when the
    // call does nothing.
    a.label("call").op("callkosfunction", {"B", "B::start"}).op("end", {"$d0"});
    a.label("refs").op("mov", {"ref", "class::B"}).op("mov", {"r", "B::w"}).op("end", {"0"});
    zu_tkos* ka = a.load();
    EXPECT_EQ(kos_run(ka, "call"), 0);
    EXPECT_EQ(zu_kos_getvariabledresult(), 0);  // the call did nothing
    EXPECT_EQ(ka->instruction[0].param[0].address, 0u);

    zu_kosbuilder b("B");
    b.labeldata("w").dataint(5).label("start").op("end", {"77"});
    zu_tkos* kb = b.load();
    // Loading B bound A's late links.
    EXPECT_EQ(ka->instruction[0].param[0].address, reinterpret_cast<uintptr_t>(kb));
    EXPECT_EQ(kos_run(ka, "call"), 0);
    EXPECT_EQ(zu_kos_getvariabledresult(), 77);
    kos_run(ka, "refs");
    EXPECT_EQ(kos_void(ka, "ref"), kb);

    // Freeing B leaves nothing of A pointing into it.
    zu_kos_free(kb);
    for (int32_t i = 0; i < ka->nbinstruction; ++i)
        for (int32_t o = 0; o < ka->instruction[i].nbparam; ++o) {
            const zu_tkosparam& p = ka->instruction[i].param[o];
            // Three forms may remain: a variable, whose kind is its index; an operand without an
            // address; and a label of A itself. The links to B, such as class::B, must have lost
            // their address.
            EXPECT_TRUE(p.kind >= 0 || p.address == 0 || p.kind == ZU_KOS_KIND_LABEL) << i << "," << o;
        }
    EXPECT_EQ(kos_run(ka, "call"), 0);
    EXPECT_EQ(zu_kos_getvariabledresult(), 0);
    EXPECT_EQ(kos_run(ka, "refs"), 0);
    // The mov still runs, but its class::B operand now carries a null address, which overwrites
    // the pointer stored by the earlier run.
    EXPECT_EQ(kos_void(ka, "ref"), nullptr);

    // Loading B again links A again.
    kb = b.load();
    EXPECT_EQ(kos_run(ka, "call"), 0);
    EXPECT_EQ(zu_kos_getvariabledresult(), 77);
    zu_kos_free(kb);
    zu_kos_free(ka);
}

// Freeing a class closes the gap it leaves among the variables, so the indices held by operands of
// the remaining classes must be rewritten.
TEST_F(KosBind, VariableOperandsFollowRenumberedVariables)
{
    zu_kosbuilder first("First");
    first.dimint("a").dimint("b").dimint("c");
    zu_tkos* f = first.load();
    zu_kosbuilder user("User");
    user.dimint("mine").label("start").op("mov", {"mine", "7"}).op("add", {"mine", "First::b"}).op("end", {"mine"});
    zu_tkos* u = user.load();
    // The variables a, b and c of First occupy 384 to 386, so mine gets 387.
    EXPECT_EQ(u->instruction[0].param[0].kind, 387);
    zu_kos_free(f);
    // Its own variable moved down; the one that went with First is the constant 0.
    EXPECT_EQ(u->instruction[0].param[0].kind, 384);
    EXPECT_EQ(u->instruction[1].param[1].kind, ZU_KOS_KIND_INT);
    EXPECT_EQ(kos_run(u, "start"), 0);
    // The mov stores 7, and the add then adds the constant 0 that replaced First::b.
    EXPECT_EQ(zu_kos_getvariabledresult(), 7);
    zu_kos_free(u);
}

// Loading a file makes a group of its classes. A class that is already loaded is not loaded twice:
// it gains a reference and joins the new group as well. Here ab holds GA and GB, and bc holds GB
// and GC, so GB is shared and its reference count goes from 0 to 1.
TEST_F(KosBind, ClassesInSeveralLinkGroups)
{
    const std::vector<uint8_t> a = zu_kosbuilder("GA").kosx();
    const std::vector<uint8_t> b = zu_kosbuilder("GB").kosx();
    const std::vector<uint8_t> c = zu_kosbuilder("GC").kosx();
    std::vector<uint8_t> ab = a, bc = b;
    // Two compiled classes placed end to end make one file that holds both.
    ab.insert(ab.end(), b.begin(), b.end());
    bc.insert(bc.end(), c.begin(), c.end());
    zu_kos_putmemoryfile("ab.kox", ab);
    zu_kos_putmemoryfile("bc.kox", bc);
    zu_tkos* ka = zu_kos_load("ab.kox");
    zu_tkos* kc = zu_kos_load("bc.kox");  // its first class is GB, already loaded
    zu_tkos* kb = zu_kos_getnamedclass("GB");
    EXPECT_EQ(kc, kb);
    EXPECT_EQ(zu_kos_getref(kb), 1);
    EXPECT_EQ(zu_kos_getnblink(ka), 2);
    EXPECT_EQ(zu_kos_getlink(kb, 1), ka == zu_kos_getlink(kb, 0) ? kb : zu_kos_getlink(kb, 1));
    // Freeing the first group leaves GB (still in the second) and drops GA.
    zu_kos_freelink(ka);
    EXPECT_EQ(zu_kos_getnbclass(), 2);
    EXPECT_EQ(zu_kos_getnamedclass("GA"), nullptr);
    EXPECT_EQ(zu_kos_getnblink(kb), 2);
    EXPECT_EQ(zu_kos_getlink(kb, 1), zu_kos_getnamedclass("GC"));
    // A class in a group freed once: it leaves every group.
    zu_kos_putmemoryfile("b.kox", b);
    zu_kos_load("b.kox");  // GB: ref 1 again, three groups hold it... two now
    // The first call takes back the reference added by b.kox, the second releases the record.
    zu_kos_free(kb);
    zu_kos_free(kb);
    EXPECT_EQ(zu_kos_getnamedclass("GB"), nullptr);
    for (int32_t g = 0; g < ptr_tkos.nblink; ++g)
        for (int32_t m = 0; m < ptr_tkos.link[g].nbclass; ++m) EXPECT_NE(ptr_tkos.link[g].klass[m], kb);
    // The group from b.kox held GB alone and disappears with it, which leaves the group from
    // bc.kox with GC as its one member.
    EXPECT_EQ(ptr_tkos.nblink, 1);
    EXPECT_EQ(zu_kos_getnblink(zu_kos_getnamedclass("GC")), 1);
    zu_kos_freelink(zu_kos_getnamedclass("GC"));
    EXPECT_EQ(zu_kos_getnbclass(), 0);
    EXPECT_EQ(ptr_tkos.nblink, 0);
    EXPECT_EQ(zu_kos_getnbvariable(), 0);
}

int32_t seven() { return 7; }
float half() { return 0.5f; }
int32_t minusthree() { return -3; }

// Registration binds the call sites of the class that name the function, storing its address and
// return type there. It returns 0 when a site was bound and -1 when none names the function.
TEST_F(KosBind, RegisteringNativeFunctions)
{
    zu_kosbuilder b("Nat");
    b.label("i").op("callcfunction", {"seven"}).op("ret");
    b.label("f").op("callcfunction", {"half"}).op("ret");
    b.label("l").op("callcfunction", {"minusthree"}).op("ret");
    b.label("u").op("setreg", {"0", "11"}).op("callcfunction", {"unbound"}).op("ret");
    zu_tkos* k = b.load();
    EXPECT_EQ(zu_kos_registerintfunction(k, "seven", &seven), 0);
    EXPECT_EQ(zu_kos_registerfloatfunction(k, "half", &half), 0);
    EXPECT_EQ(zu_kos_registerlongfunction(k, "minusthree", &minusthree), 0);
    EXPECT_EQ(zu_kos_registerintfunction(k, "zu_kos_getnbclass", &seven), -1);
    EXPECT_EQ(k->instruction[0].param[0].intvalue, ZU_KOS_RETURN_INT);
    // Labels take no instruction slot: the sites for seven, half and minusthree are instructions
    // 0, 2 and 4, each followed by its ret.
    EXPECT_EQ(k->instruction[4].param[0].intvalue, ZU_KOS_RETURN_LONG);
    kos_run(k, "i");
    EXPECT_EQ(zu_kos_getvariabledresult(), 7);
    EXPECT_EQ(zu_kos_getvariablefresult(), 7.0f);
    kos_run(k, "f");
    // A float result also fills the integer register, truncated, so 0.5 gives 0.
    EXPECT_EQ(zu_kos_getvariabledresult(), 0);
    EXPECT_EQ(zu_kos_getvariablefresult(), 0.5f);
    kos_run(k, "l");
    EXPECT_EQ(zu_kos_getvariabledresult(), -3);
    EXPECT_EQ(zu_kos_getvariablearesult(), reinterpret_cast<void*>(intptr_t(-3)));
    // An unbound site does nothing; the registers stay.
    kos_run(k, "u");
    EXPECT_EQ(zu_kos_getvariabledresult(), 11);

    // Registrations survive the re-binding of a later load.
    zu_kosbuilder later("Later");
    zu_tkos* l = later.load();
    kos_run(k, "i");
    EXPECT_EQ(zu_kos_getvariabledresult(), 7);
    zu_kos_free(l);

    // With no class the function goes to the native callback list.
    EXPECT_EQ(zu_kos_registerintfunction(nullptr, "seven", &seven), -1);
    zu_tplugincallback* cb = zu_plugin_callbackgetnamedfunction("seven");
    ASSERT_NE(cb, nullptr);
    EXPECT_EQ(zu_plugin_callbackrunintfunction(cb), 7);
    zu_kos_free(k);
}

// ---- binder template ------------------------------------------------------------------------

struct zu_tthing {
    int32_t value;
};

// The object behind the script's handle. Its start value 40 enters the expected results, so a test
// that changes it must put it back.
zu_tthing s_thing{40};

// With the script's arguments this is 40 + 2 + zu_ftoi(0.9) = 42, since the conversion drops the
// fraction.
int32_t thingadd(zu_tthing* t, int32_t a, float f) { return t->value + a + zu_ftoi(f); }
float thinghalf(zu_tthing* t) { return float(t->value) / 2.0f; }
zu_tthing* thingget(int32_t) { return &s_thing; }
void thingset(zu_tthing* t, int32_t v) { t->value = v; }
const char* thingname(const void*) { return "name"; }

// A named array is needed because a string literal cannot be a template argument. The null-handle
// report gives this text as its source.
constexpr char kTestSource[] = "test_kos_bind";

// The kind is derived from the function's return type at compile time, and pointers, const char*
// included, count as void. A wrong mapping stops the build.
static_assert(zu_kosbinder<kTestSource, 1, &thingadd>::kind == ZU_KOS_RETURN_INT);
static_assert(zu_kosbinder<kTestSource, 1, &thinghalf>::kind == ZU_KOS_RETURN_FLOAT);
static_assert(zu_kosbinder<kTestSource, 1, &thingget>::kind == ZU_KOS_RETURN_VOID);
static_assert(zu_kosbinder<kTestSource, 1, &thingname>::kind == ZU_KOS_RETURN_VOID);
// The twin takes no arguments and returns plain void*, not zu_tthing*, which gives it a form a
// call site can call. The decltype looks at the type without calling anything.
static_assert(std::is_same_v<decltype(zu_kosbinder<kTestSource, 1, &thingget>::twin()), void*>);

TEST_F(KosBind, TheBinderTemplate)
{
    const zu_tkosbinding table[] = {
        ZU_KOSBIND(kTestSource, thingadd),
        ZU_KOSBIND(kTestSource, thinghalf),
        ZU_KOSBIND(kTestSource, thingget),
        ZU_KOSBIND(kTestSource, thingset),
    };
    zu_kosbuilder b("Tpl");
    b.dimvoid("t").dimint("r").dimfloat("h");
    // The handle is copied from $a0 into t because later calls write the registers. This label
    // must run first, since add, half and set pass t.
    b.label("get").op("callcfunction", {"thingget", "0"}).op("mov", {"t", "$a0"}).op("ret");
    b.label("add").op("callcfunction", {"thingadd", "t", "2", "0.9"}).op("mov", {"r", "$d0"}).op("ret");
    b.label("half").op("callcfunction", {"thinghalf", "t"}).op("mov", {"h", "$f0"}).op("ret");
    b.label("set").op("callcfunction", {"thingset", "t", "8"}).op("ret");
    b.label("null").op("callcfunction", {"thingadd", "0", "2", "1.0"}).line(21).op("ret");
    zu_tkos* k = b.load();
    // Bindings are written into the call sites of the loaded record; without them the script's
    // calls would do nothing.
    zu_kos_registerbindings(k, table, std::size(table));
    kos_run(k, "get");
    EXPECT_EQ(kos_void(k, "t"), &s_thing);
    kos_run(k, "add");
    EXPECT_EQ(kos_int(k, "r"), 42);
    kos_run(k, "half");
    EXPECT_EQ(kos_float(k, "h"), 20.0f);
    kos_run(k, "set");
    EXPECT_EQ(s_thing.value, 8);
    s_thing.value = 40;
    // A null handle: the error report, break mode 1, nothing called, 0.
    host::debugClear();
    // Set to 0 first, so that the stop mode checked below must come from this run.
    ptr_tkos.breakmode = 0;
    kos_run(k, "null");
    EXPECT_EQ(zu_kos_getvariabledresult(), 0);
    const std::vector<zu_testscripterror> reports = zu_test_scripterrors();
    // Fatal on a mismatch, since the checks below index reports[0].
    ASSERT_EQ(reports.size(), 1u) << ::testing::PrintToString(kos_lines());
    EXPECT_EQ(reports[0].klass, "Tpl");
    EXPECT_EQ(reports[0].kosline, 21);
    EXPECT_EQ(reports[0].source, "test_kos_bind");
    EXPECT_EQ(ptr_tkos.breakmode, ZU_KOS_BREAK_STOP);
    zu_kos_free(k);
}

TEST_F(KosBind, TheModulesOwnBindings)
{
    zu_kosbuilder b("Own");
    b.dimint("n").dimint("v").dimint("popped").dimint("type").conststring("label", "there");
    b.label("start");
    b.op("callcfunction", {"zu_kos_getnbclass"}).op("mov", {"n", "$d0"});
    // Here n counts as the variable itself: v receives n's index, not the 1 that n holds by now.
    b.op("callcfunction", {"zu_kos_getnamedvariable", "this", "n"}).op("mov", {"v", "$d0"});
    // zu_kos_popint writes through its operand, so the 12 pushed by the first call ends up in
    // popped.
    b.op("callcfunction", {"zu_kos_pushint", "12"}).op("callcfunction", {"zu_kos_popint", "popped"});
    b.op("callcfunction", {"zu_kos_getvariabletype", "this", "$f3"}).op("mov", {"type", "$d0"});
    // The code at start takes instructions 0 to 9, so the label there is instruction 10, and that
    // index is the result. The end with -1 behind the label is not reached from start.
    b.op("callcfunction", {"zu_kos_getlabeladress", "this", "there"});
    b.op("end", {"$d0"});
    b.label("there").op("end", {"-1"});
    b.label("nullclass").op("callcfunction", {"zu_kos_getnbclonedvar", "0"}).op("end", {"$d0"});
    zu_tkos* k = b.load();
    zu_kos_ginstall(k);
    EXPECT_EQ(kos_run(k, "start"), 0);
    EXPECT_EQ(kos_int(k, "n"), 1);
    EXPECT_EQ(kos_int(k, "v"), kos_var(k, "n"));
    EXPECT_EQ(kos_int(k, "popped"), 12);
    EXPECT_EQ(kos_int(k, "type"), ZU_KOS_TYPE_FLOAT);
    EXPECT_EQ(zu_kos_getvariabledresult(), zu_kos_getlabeladress(k, "there"));
    host::debugClear();
    EXPECT_EQ(kos_run(k, "nullclass"), 0);
    EXPECT_EQ(zu_kos_getvariabledresult(), 0);
    EXPECT_TRUE(kos_printed("  Error C file:\"zu_kos\""));
    // ginstall with no class fills the native callback list.
    const int32_t before = zu_plugin_callbackgetnbfunction();
    zu_kos_ginstall(nullptr);
    EXPECT_GT(zu_plugin_callbackgetnbfunction(), before + 100);
    EXPECT_NE(zu_plugin_callbackgetnamedfunction("zu_kos_execute"), nullptr);
    zu_kos_free(k);
}

// The name speed resolves to nothing, so its operands are integer constants 0 that can still be
// found by name. The patch functions rewrite the constants with that name and return 0, or -1 when
// there are none.
TEST_F(KosBind, PatchingConstants)
{
    zu_kosbuilder b("Patch");
    b.op("mov", {"$d1", "speed"}).op("mov", {"$f1", "speed"}).op("end", {"speed"});
    b.label("patch").op("callcfunction", {"zu_kos_modifyconstfloat", "this", "speed", "2.5"}).op("end", {"$d0"});
    b.label("missing").op("callcfunction", {"zu_kos_modifyconstint", "this", "string::absent", "1"}).op("end", {"$d0"});
    zu_tkos* k = b.load();
    zu_kos_ginstall(k);
    kos_run(k, "patch");
    EXPECT_EQ(zu_kos_getvariabledresult(), 0);
    // Without a label the run starts at instruction 0. The patch has to come before it, as it
    // changes the operands these three instructions read.
    kos_run(k);
    // Index 3 is $d1 and index 4 is $f1. The patch sets both number forms, so one register reads 2
    // and the other 2.5.
    EXPECT_EQ(zu_kos_getvariableint(3), 2);
    EXPECT_EQ(zu_kos_getvariablefloat(4), 2.5f);
    EXPECT_EQ(zu_kos_getvariabledresult(), 2);
    kos_run(k, "missing");
    EXPECT_EQ(zu_kos_getvariabledresult(), -1);
    zu_kos_free(k);
}

TEST_F(KosBind, BadInstructionsOfACompiledClass)
{
    // A record the opcode table refuses gets a routine that reports and ends.
    zu_kosbuilder b("BadOp");
    b.op("mov", {"$d1", "1"}).rawop(0x54, {}).op("mov", {"$d1", "2"}).op("end", {"0"});
    host::debugClear();
    // Compiling still returns bytes after the error; the refusal comes on loading.
    EXPECT_TRUE(b.kosx().size() > 0);
    EXPECT_TRUE(kos_printed("In function zu_kos_compilesetreference(), error #0"));
    // The file it wrote is refused by the loader.
    EXPECT_EQ(b.load(), nullptr);
}

// ---- call sites -----------------------------------------------------------------------------


// A call site calls only what a registration bound or a class the machine
// holds, whatever its operand names: a registered name, a name nothing
// answers, a number, a negative number; compiled through the builder and as
// a file storing the number's own words in the site.
TEST_F(KosBind, CallSitesCallOnlyWhatIsBoundOrLoaded)
{
    zu_tkos* callee = zu_kosbuilder("Callee").label("run").op("end", {"7"}).load();
    ASSERT_NE(callee, nullptr);
    struct Site {
        const char* keyword;
        const char* target;
        bool stored;  // the number's words stored in the file
        int32_t result;
    };
    const Site sites[] = {
        {"callcfunction", "seven", false, 7},
        {"callcfunction", "nosuchfunction", false, 11},
        {"callcfunction", "1094795585", false, 11},
        {"callcfunction", "1094795585", true, 11},
        {"callcfunction", "-5", false, 11},
        {"callcfunction", "-5", true, 11},
        {"callkosfunction", "Callee", false, 7},
        {"callkosfunction", "Nobody", false, 11},
        {"callkosfunction", "1094795585", false, 11},
        {"callkosfunction", "1094795585", true, 11},
        {"callkosfunction", "-5", false, 11},
        {"callkosfunction", "-5", true, 11},
    };
    for (const Site& s : sites) {
        SCOPED_TRACE(std::string(s.keyword) + " " + s.target + (s.stored ? " stored" : ""));
        const bool kos = std::strcmp(s.keyword, "callkosfunction") == 0;
        const std::string label = std::string(s.target) + "::run";
        zu_kosbuilder b("Sites");
        if (kos) b.op(s.keyword, {s.target, label});
        else b.op(s.keyword, {s.target});
        b.op("ret");
        std::vector<uint8_t> bytes = b.kosx();
        // Replaces the compiled operand in the file's bytes, so the loader meets the number itself
        // in the call site.
        if (s.stored) bytes = zu_kos_numberoperand(bytes, zu_str_dectoint(s.target));
        zu_kos_putmemoryfile("sites.kox", bytes);
        zu_tkos* k = zu_kos_load("sites.kox");
        ASSERT_NE(k, nullptr);
        const zu_tkosparam& site = k->instruction[0].param[0];
        // The kind follows from the keyword, not from the operand's text: even 1094795585 and -5
        // stay call targets and do not become integer constants.
        EXPECT_EQ(site.kind, kos ? ZU_KOS_KIND_CALLCLASS : ZU_KOS_KIND_NATIVE);
        if (!kos) zu_kos_registerintfunction(k, "seven", &seven);
        // An unresolved target has address 0, which makes the site skip the call. A number's value
        // must not appear here as an address.
        EXPECT_EQ(site.address != 0, s.result == 7);
        host::debugClear();
        // The run starts with $d0 = 11, which a site that calls nothing leaves.
        EXPECT_EQ(kos_run(k, "", 11), 0);
        EXPECT_EQ(zu_kos_getvariabledresult(), s.result);
        EXPECT_TRUE(kos_lines().empty());
        // Freed in each round, because loading a class that is still loaded returns the old
        // record, and the next row would test this one again.
        zu_kos_free(k);
    }
    zu_kos_free(callee);
}

// A class operand set by hand (the constant patchers reach it by its name)
// enters only a loaded class; any other value ends the run with the error
// report instead of being read as a class.
TEST_F(KosBind, ACallIntoAPatchedClassOperand)
{
    zu_tkos* callee = zu_kosbuilder("Callee").label("run").op("end", {"7"}).load();
    zu_kosbuilder b("Holder");
    b.op("callkosfunction", {"Callee", "Callee::run"}).line(3).op("ret");
    zu_tkos* k = b.load();
    ASSERT_NE(k, nullptr);
    // Writes the integer, float and address forms together, and returns 0 when an operand named
    // Callee was found.
    const auto patch = [k](uintptr_t a) { return kospatchnamed(k, "Callee", kosintofaddress(a), float(a), a); };
    kos_run(k, "", 11);
    EXPECT_EQ(zu_kos_getvariabledresult(), 7);

    // The address is not null but belongs to no loaded class, so a null test alone would let it
    // through.
    ASSERT_EQ(patch(0x41414141), 0);
    host::debugClear();
    kos_run(k, "", 11);
    EXPECT_EQ(zu_kos_getvariabledresult(), 11);
    EXPECT_TRUE(kos_printed("Error: 'callkosfunction' pointer to an invalid class"));
    EXPECT_TRUE(kos_printed("Line:3"));
    EXPECT_TRUE(kos_printed("Holder"));

    // The address of the loaded record is accepted, so the site can be used again after the error.
    ASSERT_EQ(patch(reinterpret_cast<uintptr_t>(callee)), 0);
    host::debugClear();
    kos_run(k, "", 11);
    EXPECT_EQ(zu_kos_getvariabledresult(), 7);
    EXPECT_FALSE(kos_printed("Error: 'callkosfunction' pointer to an invalid class"));
    zu_kos_free(k);
    zu_kos_free(callee);
}

}  // namespace
