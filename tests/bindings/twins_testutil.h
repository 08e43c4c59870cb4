// Helpers of the twin tests: a class built with the class builder, with
// every module's twins registered in it through the module table, run from
// its labels; its variables and the console lines read back.
#pragma once
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include "host/host_debug.h"
#include "zu_kos.h"
#include "zu_kosbinder.h"
#include "zu_kosbuilder.h"
#include "zu_modules.h"
#include "zu_testfixture.h"
#include "zu_testscripterror.h"

class TwinTest : public ZuTest {
protected:
    void SetUp() override
    {
        ZuTest::SetUp();
        zu_kos_install();
        host::debugClear();
    }

    // Loads the class and registers the twins of every module in it.
    static zu_tkos* bind(const zu_kosbuilder& b)
    {
        zu_tkos* k = b.load();
        for (int32_t i = 0; k && i < zu_modules_getnbmodule(); ++i)
            if (const zu_tmodule* m = zu_modules_getmodule(i); m->ginstall) m->ginstall(k);
        return k;
    }

    // Runs the class from the label; $d0 afterwards.
    static int32_t run(zu_tkos* k, const std::string& label)
    {
        host::debugClear();
        zu_kos_execute(k, zu_kos_getlabeladress(k, label.c_str()), 0, nullptr, 0.0f);
        return zu_kos_getvariabledresult();
    }

    // Runs the class from the label with $a0 = handle.
    static void runwith(zu_tkos* k, const std::string& label, void* handle)
    {
        host::debugClear();
        zu_kos_execute(k, zu_kos_getlabeladress(k, label.c_str()), 0, handle, 0.0f);
    }

    static int32_t var(zu_tkos* k, const std::string& name)
    {
        const std::string full = std::string(zu_kos_getclassname(k)) + "::" + name;
        for (int32_t i = 0; i < zu_kos_getnbvariable(); ++i)
            if (full == zu_kos_getvariablename(i)) return i;
        return -1;
    }
    static int32_t intof(zu_tkos* k, const std::string& name) { return zu_kos_getvariableint(var(k, name)); }
    static float floatof(zu_tkos* k, const std::string& name) { return zu_kos_getvariablefloat(var(k, name)); }
    static void* voidof(zu_tkos* k, const std::string& name) { return zu_kos_getvariablevoid(var(k, name)); }

    static bool printed(const std::string& text)
    {
        for (const std::string& l : host::debugLines())
            if (l == text) return true;
        return false;
    }
    // The run-time error report names the native source of the refusal.
    static bool refused(const std::string& source) { return zu_test_scripterrorcount(source) > 0; }
};

// A twin test that keeps one class, freed at the end of each test.
class OwnedTwinTest : public TwinTest {
protected:
    void TearDown() override
    {
        if (k) zu_kos_free(k);
        k = nullptr;
        TwinTest::TearDown();
    }
    void runwith(const std::string& label, void* handle) { TwinTest::runwith(k, label, handle); }
    zu_tkos* k = nullptr;
};

// The rows a module's registration hands the binding observer, in order
// (registered into the native callback list, as a null class does).
inline std::vector<zu_tkosbinding> zu_test_ginstallrows(void (*ginstall)(zu_tkos*))
{
    static std::vector<zu_tkosbinding>* sink = nullptr;
    std::vector<zu_tkosbinding> rows;
    sink = &rows;
    zu_kos_setbindingobserver([](const zu_tkosbinding* row) { sink->push_back(*row); });
    ginstall(nullptr);
    zu_kos_setbindingobserver(nullptr);
    sink = nullptr;
    return rows;
}

// Each named row is registered with the argument letters given.
inline void zu_test_expectparams(const std::vector<zu_tkosbinding>& rows,
                                 std::initializer_list<std::pair<const char*, const char*>> declared)
{
    for (const auto& [name, letters] : declared) {
        const zu_tkosbinding* row = nullptr;
        for (const zu_tkosbinding& r : rows)
            if (std::string(r.name) == name) row = &r;
        if (!row) {
            ADD_FAILURE() << "no row " << name;
            continue;
        }
        EXPECT_STREQ(row->params, letters) << name;
    }
}
