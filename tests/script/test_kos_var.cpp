// Variables, call arguments, plug-in argument mode, snapshots and the
// data-stack twins.
#include <cstring>

#include "kos_testutil.h"
#include "zu_driver.h"
#include "zu_kos_internal.h"
#include "zu_kosimports.h"
#include "zu_plugin.h"

namespace {

using KosVar = KosTest;

// What the native function under test saw.
struct Seen {
    // Return codes of the accessors. readargs stores index n in cell n + 1, so cell 0 belongs to
    // index -1; the other functions use the argument index itself.
    int32_t status[4];
    int32_t i[4];
    float f[4];
    void* v[4];
    char s[4][ZU_KOS_TEXTSIZE];
};
// Filled by the native functions while a script runs and read by the test afterwards. The three
// readers clear it first, so nothing from an earlier run can pass for a fresh value. writeargs
// sets just the four status cells.
Seen s_seen;

// Probes indexes -1 to 2: one before the first argument and, for a call with two arguments, one
// past the last. Since the cells start at 0, a refused read shows as status -1 with its value
// still 0.
int32_t readargs()
{
    s_seen = Seen{};
    for (int32_t n = -1; n < 3; ++n) {
        const int32_t k = n + 1;
        s_seen.status[k] = zu_kos_getargumentint(n, &s_seen.i[k]);
        zu_kos_getargumentfloat(n, &s_seen.f[k]);
        zu_kos_getargumentvoid(n, &s_seen.v[k]);
    }
    return 0;
}

// Asks for four strings however many the script passed, so the cells past the last argument show
// what a refused read leaves behind.
int32_t readstrings()
{
    s_seen = Seen{};
    for (int32_t n = 0; n < 4; ++n) s_seen.status[n] = zu_kos_getargumentstring(n, s_seen.s[n]);
    return 0;
}

// Same probe as readstrings, through the accessor that takes the operand as text and does not
// follow a variable.
int32_t readstringsonly()
{
    s_seen = Seen{};
    for (int32_t n = 0; n < 4; ++n) s_seen.status[n] = zu_kos_getargumentstringonly(n, s_seen.s[n]);
    return 0;
}

// Tries the cases in the order the script passes them: an int variable, a constant, a float
// variable and an index past the last argument.
int32_t writeargs()
{
    s_seen.status[0] = zu_kos_setargumentint(0, 9);
    s_seen.status[1] = zu_kos_setargumentint(1, 9);
    s_seen.status[2] = zu_kos_setargumentfloat(2, -1.75f);
    s_seen.status[3] = zu_kos_setargumentint(3, 9);
    return 0;
}

TEST_F(KosVar, ArgumentsOfTheCurrentCall)
{
    zu_kosbuilder b("Args");
    b.dimfloat("half", 2.5f).dimint("neg", -3);
    // The first operand names the function and does not count as an argument: half is argument 0
    // and neg is argument 1.
    b.label("read").op("callcfunction", {"readargs", "half", "neg"}).op("ret");
    b.label("none").op("callcfunction", {"readargs"}).op("ret");
    zu_tkos* k = b.load();
    // The class is already loaded here, so the name is bound after loading; it has to be bound
    // before a run reaches the call.
    zu_kos_registerintfunction(k, "readargs", &readargs);
    kos_run(k, "read");
    EXPECT_EQ(s_seen.status[0], -1);  // index -1
    EXPECT_EQ(s_seen.i[0], 0);
    EXPECT_EQ(s_seen.status[1], 0);
    // The same argument is read through three types: 2.5 is cut to 2 as an int and stays 2.5 as a
    // float, while the int -3 becomes -3.0 as a float and keeps its sign when widened to an
    // address.
    EXPECT_EQ(s_seen.i[1], 2);
    EXPECT_EQ(s_seen.f[1], 2.5f);
    EXPECT_EQ(s_seen.f[2], -3.0f);
    EXPECT_EQ(s_seen.v[2], reinterpret_cast<void*>(intptr_t(-3)));
    EXPECT_EQ(s_seen.status[3], -1);  // past the last argument
    EXPECT_EQ(s_seen.i[3], 0);
    // Without arguments even index 0 is refused, and the 2 and -3 of the run before are gone
    // because readargs cleared its record.
    kos_run(k, "none");
    for (int n = 0; n < 4; ++n) {
        EXPECT_EQ(s_seen.status[n], -1);
        EXPECT_EQ(s_seen.i[n], 0);
    }
    // No run: -1 and the output untouched.
    int32_t out = 5;
    EXPECT_EQ(zu_kos_getargumentint(0, &out), -1);
    EXPECT_EQ(out, 5);
    zu_kos_free(k);
}

TEST_F(KosVar, StringArguments)
{
    zu_kosbuilder b("Str");
    b.dimvoid("abc").dimvoid("empty").conststring("text", "abc");
    // Gives abc the address of the constant text, while empty keeps its null address; the two show
    // both ways an address variable can be read as a string.
    b.label("start").op("mov", {"abc", "text"});
    b.op("callcfunction", {"readstrings", "abc", "empty", "string::hello"}).op("ret");
    // speed is no declared variable and comes back as written. The prefix string:: is removed, but
    // string: with a single colon is not that prefix and stays whole.
    b.label("only").op("callcfunction", {"readstringsonly", "speed", "string::hello", "string:"}).op("ret");
    zu_tkos* k = b.load();
    zu_kos_registerintfunction(k, "readstrings", &readstrings);
    zu_kos_registerintfunction(k, "readstringsonly", &readstringsonly);
    kos_run(k, "start");
    EXPECT_STREQ(s_seen.s[0], "abc");
    EXPECT_STREQ(s_seen.s[1], "empty");  // a null address gives the name
    EXPECT_STREQ(s_seen.s[2], "hello");
    EXPECT_EQ(s_seen.status[3], -1);
    EXPECT_STREQ(s_seen.s[3], "");
    kos_run(k, "only");
    EXPECT_STREQ(s_seen.s[0], "speed");
    EXPECT_STREQ(s_seen.s[1], "hello");
    EXPECT_STREQ(s_seen.s[2], "string:");
    zu_kos_free(k);
}

TEST_F(KosVar, WritingArguments)
{
    zu_kosbuilder b("Set");
    b.dimint("i").dimfloat("f");
    b.op("callcfunction", {"writeargs", "i", "3", "f"}).op("ret");
    zu_tkos* k = b.load();
    zu_kos_registerintfunction(k, "writeargs", &writeargs);
    kos_run(k);
    EXPECT_EQ(kos_int(k, "i"), 9);
    EXPECT_EQ(s_seen.status[1], 0);  // the constant 3 is left as it was
    // Parameter 0 of the instruction is the function name, so script argument 1 is param[2].
    EXPECT_EQ(k->instruction[0].param[2].intvalue, 3);
    EXPECT_EQ(kos_float(k, "f"), -1.75f);
    EXPECT_EQ(s_seen.status[3], -1);
    zu_kos_free(k);
}

TEST_F(KosVar, PluginArgumentModeReadsTheParameterSlots)
{
    // The slots are filled from native code, with no class loaded and no script running. Between
    // begin and end the argument accessors work on these slots, with the argument index as the
    // slot number.
    zu_plugin_callbacksetintparameter(2, 77);
    zu_plugin_callbacksetvoidparameter(1, const_cast<char*>("slot text"));
    zu_kos_pluginargumentbegin();
    int32_t i = 0;
    EXPECT_EQ(zu_kos_getargumentint(2, &i), 0);
    EXPECT_EQ(i, 77);
    char text[ZU_KOS_TEXTSIZE];
    EXPECT_EQ(zu_kos_getargumentstring(1, text), 0);
    EXPECT_STREQ(text, "slot text");
    EXPECT_EQ(zu_kos_getargumentstringonly(3, text), -1);
    // Writing goes to the slot as well, which the plug-in reader on the next line confirms.
    EXPECT_EQ(zu_kos_setargumentfloat(4, 0.5f), 0);
    EXPECT_EQ(zu_plugin_callbackgetfloatparameter(4), 0.5f);
    // setargument has no plug-in form.
    const uint64_t raw = 1;
    EXPECT_EQ(zu_kos_setargument(0, &raw), -1);
    zu_kos_pluginargumentend();
    // With the mode off and no run under way there is nothing to read from, so the same call that
    // gave 77 is refused.
    EXPECT_EQ(zu_kos_getargumentint(2, &i), -1);
}

TEST_F(KosVar, BindingsServeAsNativeCallbacks)
{
    zu_kosbuilder b("Cb");
    b.dimint("x", 31).label("run").op("add", {"x", "1"}).op("end", {"x"});
    zu_tkos* k = b.load();
    zu_kos_ginstall(nullptr);
    // zu_kos_getvariableint(index) as a callback: its argument from slot 0.
    zu_plugin_callbacksetintparameter(0, kos_var(k, "x"));
    zu_tplugincallback* get = zu_plugin_callbackgetnamedfunction("zu_kos_getvariableint");
    ASSERT_NE(get, nullptr);
    EXPECT_EQ(zu_plugin_callbackrunintfunction(get), 31);
    // The callback has left plug-in mode by the time it returns. If the mode stayed on, later
    // script calls would take their arguments from the slots.
    EXPECT_EQ(zu_kos_ispluginargument(), 0);
    // zu_kos_execute as a callback: class, label, d, f, a from the slots; the
    // run inside clears the mode and the callback reads its slots after it.
    zu_plugin_callbacksetvoidparameter(0, k);
    zu_plugin_callbacksetintparameter(1, zu_kos_getlabeladress(k, "run"));
    zu_tplugincallback* exec = zu_plugin_callbackgetnamedfunction("zu_kos_execute");
    ASSERT_NE(exec, nullptr);
    EXPECT_EQ(zu_plugin_callbackrunintfunction(exec), 0);
    // 31 plus 1: the script ran exactly once through the callback.
    EXPECT_EQ(kos_int(k, "x"), 32);
    // A null class in plug-in mode is refused like in a script.
    zu_plugin_callbacksetvoidparameter(0, nullptr);
    // Cleared so that the two messages looked for below can come from this call alone. The refusal
    // shows in the report, not in the return value, which is 0 here too.
    host::debugClear();
    EXPECT_EQ(zu_plugin_callbackrunintfunction(exec), 0);
    EXPECT_TRUE(kos_printed("Kos execution error detected:"));
    EXPECT_TRUE(kos_printed("  Error KOS namespace:\"\""));
    zu_kos_free(k);
}

TEST_F(KosVar, TheServiceTableGetsTheArgumentReaders)
{
    // A table made after the link step gets the readers.
    zu_texternplugin fresh{};
    zu_plugin_filltable(&fresh, nullptr);
    EXPECT_EQ(fresh.entry[1], reinterpret_cast<void*>(&zu_kos_getargumentstring));
    EXPECT_EQ(fresh.entry[8], reinterpret_cast<void*>(&zu_plugin_callbackgetintparameter));
    // The driver's current table follows the registration.
    zu_texternplugin table{};
    zu_driver_setexternplugin(&table);
    // With the imports removed and the readers refreshed, entry 0 becomes null. The addresses
    // found after zu_kos_link therefore come from the link and are not left over.
    zu_kosimports_set(nullptr);
    zu_plugin_updatereaders();
    EXPECT_EQ(table.entry[0], nullptr);
    zu_kos_link();
    EXPECT_EQ(table.entry[0], reinterpret_cast<void*>(&zu_kos_getargumentstringonly));
    EXPECT_EQ(table.entry[2], reinterpret_cast<void*>(&zu_kos_getargumentint));
    EXPECT_EQ(table.entry[4], reinterpret_cast<void*>(&zu_kos_getargumentvoid));
    EXPECT_EQ(table.entry[7], reinterpret_cast<void*>(&zu_kos_setargumentvoid));
    // Install and uninstall leave the registration alone.
    zu_kos_uninstall();
    zu_kos_install();
    EXPECT_EQ(table.entry[5], reinterpret_cast<void*>(&zu_kos_setargumentint));
    // table is a local variable, so the driver has to let go of its address before the test
    // returns.
    zu_driver_setexternplugin(nullptr);
}

TEST_F(KosVar, VariablesAndResultsOutOfRange)
{
    // Before a class is loaded the three results read as 0, 0.0 and null.
    EXPECT_EQ(zu_kos_getvariabledresult(), 0);
    EXPECT_EQ(zu_kos_getvariablefresult(), 0.0f);
    EXPECT_EQ(zu_kos_getvariablearesult(), nullptr);
    zu_kosbuilder b("V");
    b.dimfloat("f", 7.9f);
    zu_tkos* k = b.load();
    const int32_t f = kos_var(k, "f");
    // Conversion to int cuts the fraction: 7.9 gives 7, not 8.
    EXPECT_EQ(zu_kos_getvariableint(f), 7);
    EXPECT_EQ(zu_kos_getindexedvariabletype(f), ZU_KOS_TYPE_FLOAT);
    // f is the last variable in the table, which makes f + 1 the first index outside it.
    for (int32_t bad : {-1, f + 1}) {
        EXPECT_EQ(zu_kos_getvariablename(bad), nullptr);
        EXPECT_EQ(zu_kos_getvariableint(bad), 0);
        EXPECT_EQ(zu_kos_getvariablefloat(bad), 0.0f);
        EXPECT_EQ(zu_kos_getvariablevoid(bad), nullptr);
        EXPECT_EQ(zu_kos_getindexedvariabletype(bad), 0);
    }
    zu_kos_free(k);
}

TEST_F(KosVar, Snapshots)
{
    int marker = 0;
    zu_kosbuilder b("Snap");
    b.dimint("i", -7).dimfloat("f", 7.9f).dimvoid("p");
    zu_tkos* k = b.load();
    // The address of a local is not known when the class is described, so it is written straight
    // into the variable's slot after loading.
    ptr_tkos.variable[kos_var(k, "p")].slot = reinterpret_cast<uintptr_t>(&marker);
    // Three declared variables at 8 bytes each; the registers take no room in a snapshot.
    ASSERT_EQ(zu_kos_getsizeclonedvar(k), 24);
    uint8_t buffer[24];
    zu_kos_clonevar(k, buffer);
    // Overwrites the three slots with other values, so that a restore that did nothing would show.
    ptr_tkos.variable[kos_var(k, "i")].slot = 1;
    ptr_tkos.variable[kos_var(k, "f")].slot = 2;
    ptr_tkos.variable[kos_var(k, "p")].slot = 3;
    zu_kos_restoreclonedvar(k, buffer);
    EXPECT_EQ(kos_int(k, "i"), -7);
    EXPECT_EQ(kos_float(k, "f"), 7.9f);
    EXPECT_EQ(kos_void(k, "p"), &marker);
    // The index counts cells of the snapshot in order of declaration: i is 0, f is 1, p is 2. A
    // register such as $d0 has no cell and gives -1.
    EXPECT_EQ(zu_kos_getnamedclonedvar(k, "f"), 1);
    EXPECT_EQ(zu_kos_getnamedclonedvar(k, "$d0"), -1);
    EXPECT_EQ(zu_kos_getnamedclonedvar(nullptr, "f"), -1);
    // A null buffer or a null class is accepted by these calls, and a null class has a snapshot
    // size of 0.
    zu_kos_restoreclonedvar(k, nullptr);
    zu_kos_clonevar(nullptr, buffer);
    EXPECT_EQ(zu_kos_getsizeclonedvar(nullptr), 0);
    zu_kos_free(k);
}

TEST_F(KosVar, SnapshotTwins)
{
    zu_kosbuilder b("Twin");
    // Six variables make cells 0 to 5 in this order. The scripts below use cell 0 for i and cell 1
    // for f.
    b.dimint("i", 7).dimfloat("f", 7.9f).dimvoid("p", 5).dimvoid("buf").dimint("r").dimfloat("rf");
    b.label("take").op("callcfunction", {"zu_kos_clonevar", "this", "buf"}).op("ret");
    b.label("change").op("mov", {"i", "1"}).op("mov", {"f", "1.0"}).op("mov", {"p", "1"}).op("ret");
    b.label("novoid").op("callcfunction", {"zu_kos_restorenovoidclonedvar", "this", "buf"}).op("ret");
    // The float reader leaves its result in $f0 and the int reader in $d0, so each script copies
    // the register into a variable that the test can read.
    b.label("cells").op("callcfunction", {"zu_kos_getclonedvarfloat", "this", "buf", "0"}).op("mov", {"rf", "$f0"});
    b.op("callcfunction", {"zu_kos_getclonedvarint", "this", "buf", "1"}).op("mov", {"r", "$d0"}).op("ret");
    b.label("setcell").op("callcfunction", {"zu_kos_setclonedvarint", "this", "buf", "1", "3"}).op("ret");
    b.label("count").op("callcfunction", {"zu_kos_getnbclonedvar", "this"}).op("ret");
    b.label("named").op("callcfunction", {"zu_kos_getnamedclonedvar", "this", "string::p"}).op("ret");
    zu_tkos* k = b.load();
    zu_kos_ginstall(k);
    std::vector<uint8_t> buffer(size_t(zu_kos_getsizeclonedvar(k)));
    // Must be set before the first run, because take writes the snapshot through buf. The vector
    // has to outlive the runs that use it.
    ptr_tkos.variable[kos_var(k, "buf")].slot = reinterpret_cast<uintptr_t>(buffer.data());
    kos_run(k, "take");
    kos_run(k, "change");
    kos_run(k, "novoid");
    EXPECT_EQ(kos_int(k, "i"), 7);
    EXPECT_EQ(kos_float(k, "f"), 7.9f);
    EXPECT_EQ(kos_void(k, "p"), reinterpret_cast<void*>(1));  // addresses keep their values
    kos_run(k, "cells");
    EXPECT_EQ(kos_float(k, "rf"), 7.0f);  // an int cell read as float
    EXPECT_EQ(kos_int(k, "r"), 7);        // a float cell read as int
    kos_run(k, "setcell");
    float cell = 0;
    // Cell 1 starts at byte 8. It belongs to the float f, so the int 3 written by the script is
    // stored as the float 3.0.
    std::memcpy(&cell, buffer.data() + 8, 4);
    EXPECT_EQ(cell, 3.0f);
    kos_run(k, "count");
    EXPECT_EQ(zu_kos_getvariabledresult(), 6);
    kos_run(k, "named");
    EXPECT_EQ(zu_kos_getvariabledresult(), 2);
    zu_kos_free(k);
}

TEST_F(KosVar, PushAndPopTwins)
{
    zu_kosbuilder b("Pop");
    b.dimint("i", 5).dimfloat("f").dimvoid("a");
    // end $d0 makes the return code of the pop the result of the script, while the popped value
    // goes to the variable named in the call.
    b.label("int").op("callcfunction", {"zu_kos_popint", "i"}).op("end", {"$d0"});
    b.label("long").op("callcfunction", {"zu_kos_poplong", "i"}).op("end", {"$d0"});
    b.label("float").op("callcfunction", {"zu_kos_popfloat", "f"}).op("end", {"$d0"});
    b.label("named").op("callcfunction", {"zu_kos_getnamedvariable", "this", "$d5"}).op("end", {"$d0"});
    zu_tkos* k = b.load();
    zu_kos_ginstall(k);
    EXPECT_EQ(kos_run(k, "int"), 0);
    // An empty stack makes the pop return -1 and set i from 5 to 0, but the run itself still ends
    // with 0.
    EXPECT_EQ(zu_kos_getvariabledresult(), -1);
    EXPECT_EQ(kos_int(k, "i"), 0);
    EXPECT_TRUE(kos_printed("Error: zu_kos_popint() stackdata empty"));
    EXPECT_TRUE(kos_printed("Line:0"));
    kos_run(k, "long");
    // The long form reports under the name zu_kos_popvoid.
    EXPECT_TRUE(kos_printed("Error: zu_kos_popvoid() stackdata empty"));
    // Pushed from native code and popped by the script. Popping as an int cuts towards zero, so
    // -2.5 gives -2 and not -3.
    zu_kos_pushfloat(-2.5f);
    kos_run(k, "int");
    EXPECT_EQ(zu_kos_getvariabledresult(), 0);
    EXPECT_EQ(kos_int(k, "i"), -2);
    // The opposite mix: an int on the stack popped as a float gives 3.0.
    zu_kos_pushint(3);
    kos_run(k, "float");
    EXPECT_EQ(kos_float(k, "f"), 3.0f);
    kos_run(k, "named");
    EXPECT_EQ(zu_kos_getvariabledresult(), 15);
    zu_kos_free(k);
    EXPECT_EQ(zu_kos_pushint(1), -1);  // no class loaded
}

}  // namespace
