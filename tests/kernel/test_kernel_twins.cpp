// The kernel's script twins: identity queries, the in/out arguments of a
// plug-in launch and of running a script, the refused null classes.
#include "host/host_debug.h"
#include "kernel_testutil.h"
#include "zu_kos.h"
#include "zu_kosbuilder.h"
#include "zu_kossource.h"
#include "zu_modules.h"
#include "zu_testscripterror.h"

namespace {

// Checks the kernel functions that a script can call by running a small built script and reading
// back what it stored. The fixture installs the kernel, then the test registers a compiled
// plug-in, binds the script class and runs its labels. Results come back through script variables
// or through the value given to "end".
class KernelTwins : public KernelTest {
protected:
    void SetUp() override
    {
        KernelTest::SetUp();
        ASSERT_EQ(zu_kestrune_install(ZU_KESTRUNE_EMBEDDED), 1);
    }

    static zu_tkos* bind(const zu_kosbuilder& b)
    {
        zu_tkos* k = b.load();
        if (k) zu_kestrune_ginstall(k);
        return k;
    }

    static int32_t run(zu_tkos* k, const char* label)
    {
        // Clearing first keeps debug lines of an earlier run from being taken for this one's.
        host::debugClear();
        zu_kos_execute(k, zu_kos_getlabeladress(k, label), 0, nullptr, 0.0f);
        return zu_kos_getvariabledresult();
    }

    static int32_t var(zu_tkos* k, const std::string& name)
    {
        // Variables are listed under their class, so "count" is searched as "KernelScript::count";
        // -1 means no such name.
        const std::string full = std::string(zu_kos_getclassname(k)) + "::" + name;
        for (int32_t i = 0; i < zu_kos_getnbvariable(); ++i)
            if (full == zu_kos_getvariablename(i)) return i;
        return -1;
    }

    static bool refused() { return zu_test_scripterrorcount("zu_kestrune") > 0; }
};

TEST_F(KernelTwins, QueriesLaunchesAndRefusals)
{
    // Label main changes its registers in place, which lets the caller see the in/out arguments
    // move.
    zu_tkos* plugin = zu_kos_compiletext(
        "class twinplugin\nconststring title,\"Twin\"\nlabel install\n    end 0\nlabel uninstall\n    end 0\n"
        "label getname\n    mov $a0,title\n    ret\nlabel main\n    add $d0,10\n    mul $f0,4.0\n    ret\n");
    ASSERT_NE(plugin, nullptr);
    ASSERT_EQ(zu_kestrune_insertplugin(plugin), 0);

    zu_kosbuilder b("KernelScript");
    b.dimint("version").dimint("count").dimvoid("named").dimvoid("indexed").dimint("d", 5).dimfloat("f", 0.5f);
    b.dimvoid("a").dimint("launched");
    b.label("go");
    b.op("callcfunction", {"zu_kestrune_getversion"}).op("mov", {"version", "$d0"});
    b.op("callcfunction", {"zu_kestrune_getnbplugin"}).op("mov", {"count", "$d0"});
    // The title is "Twin" but the query says "TWIN", so the lookup must ignore case.
    b.op("callcfunction", {"zu_kestrune_getnamedplugin", "string::TWIN"}).op("mov", {"named", "$a0"});
    b.op("callcfunction", {"zu_kestrune_getindexedplugin", "0"}).op("mov", {"indexed", "$a0"});
    b.op("callcfunction", {"zu_kestrune_pluginlaunch", "string::", "d", "f", "a"}).op("mov", {"launched", "$d0"});
    b.op("end", {"0"});
    // Ending with $d0 hands the call's own result to run().
    b.label("nullinsert").op("callcfunction", {"zu_kestrune_insertplugin", "0"}).op("end", {"$d0"});
    b.label("nullginstall").op("callcfunction", {"zu_kestrune_ginstall", "0"}).op("end", {"$d0"});
    zu_tkos* k = bind(b);
    ASSERT_NE(k, nullptr);

    // The answer is queued beforehand, as the test regains control only once run() returns.
    zu_winbox_answerqueue(ZU_WINBOX_DIALOG_SELECT, 0, nullptr);
    run(k, "go");
    EXPECT_EQ(zu_kos_getvariableint(var(k, "version")), 8194);
    EXPECT_EQ(zu_kos_getvariableint(var(k, "count")), 1);
    EXPECT_EQ(zu_kos_getvariablevoid(var(k, "named")), plugin);
    EXPECT_EQ(zu_kos_getvariablevoid(var(k, "indexed")), plugin);
    EXPECT_EQ(zu_kos_getvariableint(var(k, "launched")), 1);
    // d starts at 5 and main adds 10; f goes from 0.5 to 0.5 x 4.0 = 2.0.
    EXPECT_EQ(zu_kos_getvariableint(var(k, "d")), 15);
    EXPECT_EQ(zu_kos_getvariablefloat(var(k, "f")), 2.0f);

    // Null classes are refused with the kernel's source named, nothing called.
    EXPECT_EQ(run(k, "nullinsert"), 0);
    EXPECT_TRUE(refused());
    EXPECT_EQ(run(k, "nullginstall"), 0);
    EXPECT_TRUE(refused());
    // Still the one plug-in: the refused insert added no entry.
    EXPECT_EQ(zu_kestrune_getnbplugin(), 1);
    zu_kos_free(k);
}

}  // namespace
