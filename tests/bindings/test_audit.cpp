// The registry audit: every module's ginstall registers exactly the names of
// its list, in its order, each with its result kind; every operation that
// answers a pointer is registered as an address.
#include <map>
#include <set>
#include <string>
#include <vector>

#include "audit_lists.h"
#include "zu_kos.h"
#include "zu_kosbinder.h"
#include "zu_kosbuilder.h"
#include "zu_modules.h"
#include "zu_plugin.h"
#include "zu_testfixture.h"
#include "zu_winbox_consoletwins.h"

namespace {

// Names of the lists that no module registers yet (single names: the rest
// of their module's list is registered and audited).
const std::set<std::string> kPending = {};

// Whole lists whose module does not register them yet.
const std::set<std::string> kPendingModules = {};

// Listed with an int result, but the operation answers a pointer: a pointer
// never travels through an int result, so these are registered as addresses.
const std::set<std::string> kAddressed = {
    "zu_driver_ginstall",
    "zu_array_copy",
    "zu_math_matrixsetidentity",
    "zu_math_angletomatrixxzy",
    "zu_math_angletomatrixyzx",
    "zu_math_angletomatrixzxy",
    "zu_math_matrixinterpol",
    "zu_math_quaternmul",
    "zu_math_quaterntomatrix",
    "zu_math_angletoquatern",
    "zu_math_matrix4setidentity",
    "zu_math_matrix4mul",
    "zu_math_angletomatrix4xzy",
    "zu_math_angletomatrix4yzx",
    "zu_math_angletomatrix4zxy",
    "zu_math_matrix4transpos",
    "zu_math_quaterntomatrix4",
    "zu_profile_generatedisplaystring",
    "zu_bitmap_merge",
    // the check answers the scene it checked
    "zu_scn3d_check",
    // the peak of the managed range is an address of it
    "zu_virtualmem_getmaxused",
    // the particle pool
    "zu_particle_install",
    // the new weapon
    "zu_automat_insertweapon",
};

char kindof(const zu_auditentry& e) { return kAddressed.count(e.name) ? 'a' : e.kind; }

int32_t returntype(char kind)
{
    switch (kind) {
    case 'f': return ZU_KOS_RETURN_FLOAT;
    case 'a': return ZU_KOS_RETURN_VOID;
    case 'l': return ZU_KOS_RETURN_LONG;
    default: return ZU_KOS_RETURN_INT;
    }
}

std::vector<zu_auditentry> registered(const zu_auditlist& list)
{
    std::vector<zu_auditentry> out;
    if (kPendingModules.count(list.module)) return out;
    for (const zu_auditentry& e : list.entries)
        if (!kPending.count(e.name)) out.push_back(e);
    return out;
}

// The names a ginstall puts into the native callback list, in order.
std::vector<std::string> callbacknames(void (*ginstall)(zu_tkos*))
{
    zu_plugin_callbackfree();
    ginstall(nullptr);
    std::vector<std::string> names;
    for (zu_tplugincallback* c = zu_plugin_callbackgetindexedfunction(0, nullptr, nullptr); c; c = c->next)
        names.emplace_back(c->name ? c->name : "");
    zu_plugin_callbackfree();
    return names;
}

// The names of one kind, in order.
std::vector<std::string> ofkind(const std::vector<std::string>& names, const std::map<std::string, char>& kinds,
                                char kind)
{
    std::vector<std::string> out;
    for (const std::string& n : names) {
        auto it = kinds.find(n);
        if (it != kinds.end() && it->second == kind) out.push_back(n);
    }
    return out;
}

class Audit : public ZuTest {};

TEST_F(Audit, EveryModuleRegistersItsListInOrder)
{
    std::set<std::string> audited;
    for (const zu_auditlist& list : zu_auditlists()) {
        SCOPED_TRACE(list.module);
        const zu_tmodule* row = zu_modules_findmodule(list.module);
        ASSERT_NE(row, nullptr);
        ASSERT_NE(row->ginstall, nullptr);
        audited.insert(list.module);
        const std::vector<zu_auditentry> expected = registered(list);
        const std::vector<std::string> names = callbacknames(row->ginstall);
        std::vector<std::string> want;
        std::map<std::string, char> kinds;
        // A name registered twice is one native callback, the later twin
        // taking the earlier one's place.
        std::set<std::string> seen;
        for (const zu_auditentry& e : expected) {
            if (seen.insert(e.name).second) want.emplace_back(e.name);
            kinds[e.name] = e.kind;
        }
        if (!list.bykind) {
            EXPECT_EQ(names, want);
            continue;
        }
        EXPECT_EQ(std::multiset<std::string>(names.begin(), names.end()),
                  std::multiset<std::string>(want.begin(), want.end()));
        for (char kind : {'i', 'f', 'l', 'a'}) EXPECT_EQ(ofkind(names, kinds, kind), ofkind(want, kinds, kind));
    }
    // No module registers twins that the audit does not know.
    for (int32_t i = 0; i < zu_modules_getnbmodule(); ++i) {
        const zu_tmodule* row = zu_modules_getmodule(i);
        if (row->ginstall) {
            EXPECT_TRUE(audited.count(row->name)) << row->name;
        }
    }
}

TEST_F(Audit, EveryRegistrationHasItsResultKind)
{
    zu_kos_install();
    for (const zu_auditlist& list : zu_auditlists()) {
        SCOPED_TRACE(list.module);
        const std::vector<zu_auditentry> expected = registered(list);
        zu_kosbuilder b("Audit");
        for (const zu_auditentry& e : expected) b.op("callcfunction", {e.name});
        b.op("end", {"0"});
        zu_tkos* k = b.load();
        ASSERT_NE(k, nullptr);
        zu_modules_findmodule(list.module)->ginstall(k);
        for (size_t i = 0; i < expected.size(); ++i) {
            const zu_tkosparam& site = k->instruction[i].param[0];
            EXPECT_EQ(site.intvalue, returntype(kindof(expected[i]))) << expected[i].name;
            EXPECT_NE(site.address, 0u) << expected[i].name;
        }
        zu_kos_free(k);
    }
}

TEST_F(Audit, TheConsoleRows)
{
    const char* names[] = {"zu_winbox_printconsol", "zu_winbox_printcolorconsol", "zu_winbox_printdirectconsol",
                           "zu_winbox_getconsolnbline", "zu_winbox_getconsolline"};
    ASSERT_EQ(zu_winbox_nbconsolebinding, std::size(names));
    for (size_t i = 0; i < std::size(names); ++i) {
        EXPECT_STREQ(zu_winbox_consolebindings[i].name, names[i]);
        EXPECT_EQ(zu_winbox_consolebindings[i].result, ZU_KOS_RETURN_INT);
        EXPECT_NE(zu_winbox_consolebindings[i].intfunction, nullptr);
    }
}

}  // namespace
