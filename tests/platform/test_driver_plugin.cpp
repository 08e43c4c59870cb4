/*
 * Exercises the registry of plug-in callbacks: named functions that can be inserted, found,
 * stepped through, run and deleted. The callbacks take no arguments and exchange values through
 * numbered parameter slots, and a run switches the script machine's argument mode on around the
 * call. Registry, slots and the installed script table outlive a single call, so each test depends
 * on the order of its steps. The last test covers the driver's table of entry points and the
 * clean-up at stop.
 */
#include <bit>
#include <cstring>
#include <string>

#include "host/host_debug.h"
#include "host/host_os.h"
#include "zu_driver.h"
#include "zu_kosimports.h"
#include "zu_plugin.h"
#include "zu_testfixture.h"

namespace {

using Plugin = ZuTest;

// The results differ, so running an entry tells which function it holds.
int32_t one() { return 1; }
int32_t two() { return 2; }
float half() { return 0.5f; }
// A stand-in script machine: its argument mode is a flag here.
int32_t s_mode = 0;
int32_t isMode() { return s_mode; }
void beginMode() { s_mode = 1; }
void endMode() { s_mode = 0; }
// Reports the mode at the moment the callback runs, which a check after the run could not see.
int32_t modeInside() { return s_mode; }
const zu_tkosimports kScript = {
    .ispluginargument = &isMode, .pluginargumentbegin = &beginMode, .pluginargumentend = &endMode};

TEST_F(Plugin, InsertReplaceAndLookUp)
{
    // The last argument decides what happens to a name already present: 0 replaces its function in
    // the same entry, so the run below answers 2, and 1 adds a second entry with that name.
    zu_tplugincallback* a = zu_plugin_callbackinsert("OnLevel", reinterpret_cast<void*>(&one), 0);
    zu_tplugincallback* b = zu_plugin_callbackinsert("OnLevel", reinterpret_cast<void*>(&two), 0);
    EXPECT_EQ(a, b);
    EXPECT_EQ(zu_plugin_callbackgetnbfunction(), 1);
    EXPECT_EQ(zu_plugin_callbackrunintfunction(a), 2);
    zu_tplugincallback* c = zu_plugin_callbackinsert("OnLevel", reinterpret_cast<void*>(&one), 1);
    EXPECT_NE(c, a);
    EXPECT_EQ(zu_plugin_callbackgetnbfunction(), 2);
    // Look-ups: the first letter must match exactly, the rest without regard to case.
    EXPECT_EQ(zu_plugin_callbackgetnamedfunction("ONLEVEL"), a);
    // Only the case of the first letter differs from a match here, and that is enough to miss.
    EXPECT_EQ(zu_plugin_callbackgetnamedfunction("onlevel"), nullptr);
    EXPECT_EQ(zu_plugin_callbackgetnamedfunction("OnLevelX"), nullptr);
    EXPECT_EQ(zu_plugin_callbackinsert("x", nullptr, 0), nullptr);

    char name[ZU_DRIVER_TEXTSIZE];
    void* function = nullptr;
    // Indexes start at 0, so 1 is the second entry, c.
    EXPECT_EQ(zu_plugin_callbackgetindexedfunction(1, name, &function), c);
    EXPECT_STREQ(name, "OnLevel");
    EXPECT_EQ(function, reinterpret_cast<void*>(&one));
    EXPECT_EQ(zu_plugin_callbackgetnextfunction(a, name, &function), c);
    EXPECT_EQ(zu_plugin_callbackgetlastfunction(c, name, &function), a);
    // Stepping past the end clears both outputs, so a caller does not keep the previous entry's
    // name and function.
    EXPECT_EQ(zu_plugin_callbackgetnextfunction(c, name, &function), nullptr);
    EXPECT_EQ(name[0], '\0');
    EXPECT_EQ(function, nullptr);

    // With a in the list the look-up stopped at it; once it is gone the same name finds c.
    zu_plugin_callbackdelete(a);
    EXPECT_EQ(zu_plugin_callbackgetnbfunction(), 1);
    EXPECT_EQ(zu_plugin_callbackgetnamedfunction("OnLevel"), c);
    zu_plugin_callbackfree();
    EXPECT_EQ(zu_plugin_callbackgetnbfunction(), 0);
    EXPECT_EQ(zu_plugin_callbackrunintfunction(nullptr), 0);
}

TEST_F(Plugin, ParameterSlots)
{
    // 16 is one past the last slot: the write is dropped and reads answer 0, as they do for -1.
    zu_plugin_callbacksetintparameter(16, 9);
    EXPECT_EQ(zu_plugin_callbackgetintparameter(16), 0);
    EXPECT_EQ(zu_plugin_callbackgetfloatparameter(16), 0.0f);
    EXPECT_EQ(zu_plugin_callbackgetintparameter(-1), 0);
    zu_plugin_callbacksetfloatparameter(3, 1.5f);
    // The typed calls share one storage and do not convert: 1.5f read as an integer gives its
    // bits, 0x3FC00000, not 1.
    EXPECT_EQ(zu_plugin_callbackgetintparameter(3), std::bit_cast<int32_t>(1.5f));
    int value = 0;
    zu_plugin_callbacksetvoidparameter(4, &value);
    EXPECT_EQ(zu_plugin_callbackgetvoidparameter(4), &value);
    zu_plugin_callbacksetlongparameter(5, -7);
    EXPECT_EQ(zu_plugin_callbackgetintparameter(5), -7);
}

TEST_F(Plugin, RunsSwitchArgumentModeAndKeepItWhenNested)
{
    s_mode = 0;
    zu_kosimports_set(&kScript);
    zu_tplugincallback* m = zu_plugin_callbackinsert("mode", reinterpret_cast<void*>(&modeInside), 0);
    zu_tplugincallback* f = zu_plugin_callbackinsert("half", reinterpret_cast<void*>(&half), 0);
    EXPECT_EQ(zu_plugin_callbackrunintfunction(m), 1);
    EXPECT_EQ(s_mode, 0);
    EXPECT_EQ(zu_plugin_callbackrunfloatfunction(f), 0.5f);
    // A callback that runs another keeps the mode on for the rest of its work.
    static zu_tplugincallback* inner;
    // A lambda becomes a plain function pointer only if it captures nothing, so the entry to run
    // reaches it through a static variable.
    inner = m;
    zu_tplugincallback* outer = zu_plugin_callbackinsert(
        "outer", reinterpret_cast<void*>(+[]() -> int32_t {
            // This run finds the mode already on and must leave it on; if it ended the mode, the
            // outer callback would return 0.
            zu_plugin_callbackrunintfunction(inner);
            return s_mode;
        }),
        0);
    EXPECT_EQ(zu_plugin_callbackrunintfunction(outer), 1);
    EXPECT_EQ(s_mode, 0);
    // A mode already on stays on.
    s_mode = 1;
    EXPECT_EQ(zu_plugin_callbackrunintfunction(m), 1);
    EXPECT_EQ(s_mode, 1);
    // Without a script machine the callbacks still run.
    zu_kosimports_set(nullptr);
    // Starting from 0 shows that the run no longer switches the mode: the callback sees 0, where
    // it saw 1 with the table installed.
    s_mode = 0;
    EXPECT_EQ(zu_plugin_callbackrunintfunction(m), 0);
    EXPECT_EQ(zu_plugin_installlibrary("anything.so"), nullptr);
}

// File formats of plug-ins: each callback of the name is asked for its
// extension through a text buffer in the given slot, the slots before it null.
std::string s_seen;
void* claimsWav()
{
    // The test fills both slots with a pointer before it searches, so finding null here proves
    // that the search cleared them. A capital W in the trace would mean it had not.
    const bool before = zu_plugin_callbackgetvoidparameter(0) == nullptr && zu_plugin_callbackgetvoidparameter(1) == nullptr;
    s_seen += before ? "w" : "W";
    std::strcpy(static_cast<char*>(zu_plugin_callbackgetvoidparameter(2)), "wav");
    return nullptr;
}
// Claims its extension in capitals while the test asks for "xyz" and "xYz", so the comparison has
// to ignore case.
void* claimsXyz()
{
    s_seen += "x";
    std::strcpy(static_cast<char*>(zu_plugin_callbackgetvoidparameter(2)), "XYZ");
    return nullptr;
}

TEST_F(Plugin, ExtensionCallbacksAreAskedInListOrder)
{
    zu_tplugincallback* x1 = zu_plugin_callbackinsert("fmt_save", reinterpret_cast<void*>(&claimsXyz), 1);
    zu_plugin_callbackinsert("other", reinterpret_cast<void*>(&claimsWav), 1);  // another name: never asked
    // The entry's name is matched without regard to case as well: this one is asked under
    // "fmt_save".
    zu_tplugincallback* w = zu_plugin_callbackinsert("FMT_SAVE", reinterpret_cast<void*>(&claimsWav), 1);
    zu_tplugincallback* x2 = zu_plugin_callbackinsert("fmt_save", reinterpret_cast<void*>(&claimsXyz), 1);
    zu_plugin_callbacksetvoidparameter(0, &s_seen);
    zu_plugin_callbacksetvoidparameter(1, &s_seen);
    EXPECT_EQ(zu_plugin_findextensioncallback("fmt_save", "xyz", 2, nullptr), x1);
    EXPECT_EQ(zu_plugin_findextensioncallback("fmt_save", "xYz", 2, x1), x2);  // goes on after x1, past w
    // The first search asks x1 and stops at the match, "x". The second starts after x1, asks w,
    // which claims another extension, and then x2, adding "wx".
    EXPECT_EQ(s_seen, "xwx");
    EXPECT_EQ(zu_plugin_callbackgetvoidparameter(2), nullptr);  // the buffer does not outlive the call
    EXPECT_EQ(zu_plugin_findextensioncallback("fmt_save", "WAV", 2, nullptr), w);
    EXPECT_EQ(zu_plugin_findextensioncallback("fmt_save", "xyz", 2, x2), nullptr);
    EXPECT_EQ(zu_plugin_findextensioncallback("fmt_save", "abc", 2, nullptr), nullptr);
    EXPECT_EQ(zu_plugin_findextensioncallback("fmt_save", "xyz", 16, nullptr), nullptr);  // no such slot
    zu_plugin_callbackfree();
}

TEST_F(Plugin, ServiceTableOfTheDriver)
{
    zu_texternplugin* t = zu_driver_start(nullptr, 1048576, nullptr);
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->library, nullptr);
    // Users of the table reach a function by its position, so these indexes must not shift when
    // entries are added.
    EXPECT_EQ(t->entry[8], reinterpret_cast<void*>(&zu_plugin_callbackgetintparameter));
    EXPECT_EQ(t->entry[14], reinterpret_cast<void*>(&zu_plugin_callbackinsert));
    EXPECT_EQ(t->entry[18], reinterpret_cast<void*>(&zu_plugin_callbackgetlastfunction));
    EXPECT_EQ(t->entry[23], reinterpret_cast<void*>(&zu_plugin_callbackrunvoidfunction));
    // Callbacks left at stop are freed with the registry, not reported as leaks.
    zu_plugin_callbackinsert("left", reinterpret_cast<void*>(&one), 0);
    // Emptied first, so the search for leak lines below sees only what the stop itself wrote.
    host::debugClear();
    try {
        // The stop ends in the halt hook, which throws in tests; coming back from it is therefore
        // a failure.
        zu_driver_stop(t);
        FAIL() << "stop returned";
    } catch (const host::HaltError& e) {
        EXPECT_EQ(e.code, host::kHaltStop);
    }
    EXPECT_EQ(zu_plugin_callbackgetnbfunction(), 0);
    for (const auto& l : host::debugLines()) EXPECT_EQ(l.find("still allocated"), std::string::npos) << l;
}

}  // namespace
