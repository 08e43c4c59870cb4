// Weapons: the new record, the labels of the carrying actor's class
// (install, fire with its six arguments, enable and disable once per
// change, uninstall), nothing before install nor without a class, the
// actor's cloned variables around each run, release; the 29 twins.
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "../bindings/twins_testutil.h"
#include "host/host_debug.h"
#include "zu_actor.h"
#include "zu_automat.h"
#include "zu_kos.h"
#include "zu_kosbuilder.h"
#include "zu_plugin.h"
#include "zu_testscripterror.h"
#include "zu_weapon.h"

namespace weapontest {

// A weapon class: every label counts its runs; install keeps the weapon it
// is given, fire the six values in their order.
zu_kosbuilder gunclass(bool withenable = true)
{
    zu_kosbuilder b("gun");
    b.dimint("installs").dimint("uninstalls").dimint("fires").dimint("enables").dimint("disables").dimvoid("me");
    b.dimfloat("x").dimfloat("y").dimfloat("z").dimint("ax").dimint("ay").dimint("az");
    b.label("weapon_install").op("pop", {"me"}).op("add", {"installs", "1"}).op("end", {"0"});
    b.label("weapon_uninstall").op("add", {"uninstalls", "1"}).op("end", {"0"});
    b.label("weapon_fire").op("pop", {"az"}).op("pop", {"ay"}).op("pop", {"ax"});
    b.op("pop", {"z"}).op("pop", {"y"}).op("pop", {"x"}).op("add", {"fires", "1"}).op("end", {"0"});
    if (withenable) b.label("weapon_enable").op("add", {"enables", "1"}).op("end", {"0"});
    b.label("weapon_disable").op("add", {"disables", "1"}).op("end", {"0"});
    return b;
}

int32_t g_released = 0;
void* g_releasedwith = nullptr;
void release(void* owner)
{
    ++g_released;
    g_releasedwith = owner;
}

class Weapon : public TwinTest {
protected:
    void SetUp() override
    {
        TwinTest::SetUp();
        g_released = 0;
        g_releasedwith = nullptr;
        actor = zu_actor_new();
        weapon = zu_weapon_new();
        ASSERT_NE(weapon, nullptr);
    }
    void TearDown() override
    {
        zu_weapon_free(weapon);
        if (actor) {
            zu_actor_freeclonedvar(actor);
            actor->kos = nullptr;
        }
        zu_actor_free(actor);
        for (zu_tkos* k : classes) zu_kos_free(k);
        TwinTest::TearDown();
    }
    zu_tkos* load(const zu_kosbuilder& b)
    {
        zu_tkos* k = bind(b);
        if (k) classes.push_back(k);
        return k;
    }
    // The weapon carried by the actor running the gun class.
    zu_tkos* armed(bool withenable = true)
    {
        zu_tkos* k = load(gunclass(withenable));
        actor->kos = k;
        weapon->actor = actor;
        return k;
    }
    zu_tactor* actor = nullptr;
    zu_tweapon* weapon = nullptr;
    std::vector<zu_tkos*> classes;
};

TEST_F(Weapon, ANewWeapon)
{
    EXPECT_EQ(zu_weapon_isenabled(weapon), 1);
    EXPECT_EQ(weapon->flags, 0u);
    EXPECT_EQ(weapon->nbproj, 0);
    EXPECT_EQ(weapon->nbfirstproj, 0);
    EXPECT_EQ(weapon->actor, nullptr);
    EXPECT_EQ(weapon->automat, nullptr);
    EXPECT_EQ(weapon->ref, 0);
    EXPECT_STREQ(weapon->name, "");
    // Labels no lookup produced: none.
    EXPECT_EQ(weapon->firelabel, -1);
    EXPECT_EQ(weapon->enablelabel, -1);
    EXPECT_EQ(weapon->disablelabel, -1);
    EXPECT_EQ(zu_weapon_isenabled(nullptr), 0);
}

// Before install nothing runs, whatever the labels' indices would have been;
// install resolves them and runs "weapon_install" with the weapon.
TEST_F(Weapon, LabelsBeforeInstallRunNothing)
{
    zu_tkos* k = armed();
    zu_weapon_fire(weapon, 1, 2, 3, 4.0f, 5.0f, 6.0f);
    zu_weapon_disable(weapon);
    EXPECT_EQ(zu_weapon_isenabled(weapon), 0);  // the flag changes all the same
    zu_weapon_enable(weapon);
    EXPECT_EQ(zu_weapon_isenabled(weapon), 1);
    EXPECT_EQ(intof(k, "fires") + intof(k, "enables") + intof(k, "disables") + intof(k, "installs"), 0);
    zu_weapon_install(weapon);
    EXPECT_EQ(intof(k, "installs"), 1);
    EXPECT_EQ(voidof(k, "me"), weapon);
    EXPECT_EQ(weapon->firelabel, zu_kos_getlabeladress(k, "weapon_fire"));
    EXPECT_EQ(weapon->enablelabel, zu_kos_getlabeladress(k, "weapon_enable"));
    EXPECT_EQ(weapon->disablelabel, zu_kos_getlabeladress(k, "weapon_disable"));
    EXPECT_GE(weapon->firelabel, 0);
    zu_weapon_fire(weapon, 10, -20, 8192, 1.5f, -2.5f, 3.25f);
    EXPECT_EQ(intof(k, "fires"), 1);
    EXPECT_EQ(floatof(k, "x"), 1.5f);
    EXPECT_EQ(floatof(k, "y"), -2.5f);
    EXPECT_EQ(floatof(k, "z"), 3.25f);
    EXPECT_EQ(intof(k, "ax"), 10);
    EXPECT_EQ(intof(k, "ay"), -20);
    EXPECT_EQ(intof(k, "az"), 8192);
    zu_weapon_uninstall(weapon);
    EXPECT_EQ(intof(k, "uninstalls"), 1);
}

// Each change runs its label once; repeating a change runs nothing; a
// label the class lacks runs nothing.
TEST_F(Weapon, EnableAndDisableRunTheirLabelsOnce)
{
    struct Step {
        void (*change)(zu_tweapon*);
        int32_t enables, disables, enabled;
    };
    const Step steps[] = {
        {zu_weapon_enable, 0, 0, 1},  {zu_weapon_disable, 0, 1, 0}, {zu_weapon_disable, 0, 1, 0},
        {zu_weapon_enable, 1, 1, 1},  {zu_weapon_enable, 1, 1, 1},  {zu_weapon_disable, 1, 2, 0},
    };
    zu_tkos* k = armed();
    zu_weapon_install(weapon);
    for (size_t i = 0; i < std::size(steps); ++i) {
        SCOPED_TRACE(i);
        steps[i].change(weapon);
        EXPECT_EQ(intof(k, "enables"), steps[i].enables);
        EXPECT_EQ(intof(k, "disables"), steps[i].disables);
        EXPECT_EQ(zu_weapon_isenabled(weapon), steps[i].enabled);
    }
    // A disabled weapon does not fire.
    zu_weapon_fire(weapon, 0, 0, 0, 0.0f, 0.0f, 0.0f);
    EXPECT_EQ(intof(k, "fires"), 0);
}

TEST_F(Weapon, AMissingLabelRunsNothing)
{
    zu_tkos* k = armed(false);
    zu_weapon_install(weapon);
    EXPECT_EQ(weapon->enablelabel, -1);
    zu_weapon_disable(weapon);
    zu_weapon_enable(weapon);
    EXPECT_EQ(zu_weapon_isenabled(weapon), 1);
    EXPECT_EQ(intof(k, "disables"), 1);
    EXPECT_EQ(intof(k, "enables"), 0);
}

// Without a class the flag changes but nothing runs, and install resolves
// nothing; without an actor not even the flag changes.
TEST_F(Weapon, NoClassAndNoActor)
{
    weapon->actor = actor;
    zu_weapon_install(weapon);
    EXPECT_EQ(weapon->firelabel, -1);
    zu_weapon_disable(weapon);
    EXPECT_EQ(zu_weapon_isenabled(weapon), 0);
    zu_weapon_enable(weapon);
    EXPECT_EQ(zu_weapon_isenabled(weapon), 1);
    zu_weapon_fire(weapon, 1, 2, 3, 1.0f, 2.0f, 3.0f);
    zu_weapon_uninstall(weapon);
    weapon->actor = nullptr;
    zu_weapon_disable(weapon);
    EXPECT_EQ(zu_weapon_isenabled(weapon), 1);
    weapon->flags = ZU_WEAPON_DISABLED;
    zu_weapon_enable(weapon);
    EXPECT_EQ(zu_weapon_isenabled(weapon), 0);
    weapon->flags = 0;
    // Null weapons are ignored.
    zu_weapon_fire(nullptr, 0, 0, 0, 0.0f, 0.0f, 0.0f);
    zu_weapon_install(nullptr);
    zu_weapon_uninstall(nullptr);
    zu_weapon_enable(nullptr);
    zu_weapon_disable(nullptr);
    zu_weapon_free(nullptr);
}

// Two actors share the class, each with its own cloned variables: each
// weapon's runs count in its own actor's copy.
TEST_F(Weapon, EachActorKeepsItsOwnVariables)
{
    zu_tkos* k = armed();
    zu_actor_clonevar(actor);
    zu_tactor* other = zu_actor_new();
    other->kos = k;
    zu_actor_clonevar(other);
    zu_tweapon* second = zu_weapon_new();
    second->actor = other;
    zu_weapon_install(weapon);
    zu_weapon_install(second);
    zu_weapon_fire(weapon, 0, 0, 0, 0.0f, 0.0f, 0.0f);
    zu_weapon_fire(weapon, 0, 0, 0, 0.0f, 0.0f, 0.0f);
    zu_weapon_fire(second, 0, 0, 0, 0.0f, 0.0f, 0.0f);
    zu_kos_restoreclonedvar(k, actor->clonedvar);
    EXPECT_EQ(intof(k, "fires"), 2);
    EXPECT_EQ(voidof(k, "me"), weapon);
    zu_kos_restoreclonedvar(k, other->clonedvar);
    EXPECT_EQ(intof(k, "fires"), 1);
    EXPECT_EQ(voidof(k, "me"), second);
    zu_weapon_free(second);
    zu_actor_freeclonedvar(other);
    other->kos = nullptr;
    zu_actor_free(other);
}

// A release below 0 calls the owner's release once and frees; a reference
// held keeps the record.
TEST_F(Weapon, ReleaseWithItsOwner)
{
    int owner = 0;
    zu_tweapon* w = zu_weapon_new();
    w->parentclass = &owner;
    w->parentclasscb = release;
    w->ref = 1;
    zu_weapon_free(w);
    EXPECT_EQ(g_released, 0);
    EXPECT_EQ(w->ref, 0);
    zu_weapon_free(w);
    EXPECT_EQ(g_released, 1);
    EXPECT_EQ(g_releasedwith, &owner);
}

// ---- the twins ----

class WeaponTwins : public Weapon {
protected:
    static int32_t errors() { return zu_test_scripterrorcount("zu_weapon"); }
};

TEST_F(WeaponTwins, TheDeclaredArguments)
{
    std::map<std::string, std::string> params;
    const std::vector<zu_tkosbinding> rows = zu_test_ginstallrows(&zu_weapon_ginstall);
    EXPECT_EQ(rows.size(), 29u);
    for (const zu_tkosbinding& r : rows) params[r.name] = r.params;
    EXPECT_EQ(params["zu_weapon_fire"], "afffiii");
    EXPECT_EQ(params["zu_weapon_setname"], "as");
    EXPECT_EQ(params["zu_weapon_setparentclass"], "aaa");
    EXPECT_EQ(params["zu_weapon_new"], "");
    zu_plugin_callbackfree();
}

// A null weapon breaks the script once with the module's name; 0 or null.
TEST_F(WeaponTwins, NullWeaponsBreakTheScriptOnce)
{
    const struct {
        const char* twin;
        std::vector<zu_kosoperand> args;
        bool address;
    } cases[] = {
        {"zu_weapon_getname", {"none"}, true},        {"zu_weapon_getptractor", {"none"}, true},
        {"zu_weapon_getparentclass", {"none"}, true}, {"zu_weapon_free", {"none"}, false},
        {"zu_weapon_getnbproj", {"none"}, false},     {"zu_weapon_setnbproj", {"none", "3"}, false},
        {"zu_weapon_fire", {"none", "1.0", "2.0", "3.0", "4", "5", "6"}, false},
        {"zu_weapon_isenabled", {"none"}, false},     {"zu_weapon_ginstall", {"none"}, false},
        {"zu_weapon_setname", {"none", "string::x"}, false},
    };
    zu_kosbuilder b("Nulls");
    b.dimvoid("none").dimvoid("got").dimint("n");
    for (size_t i = 0; i < std::size(cases); ++i)
        b.twincase("case" + std::to_string(i), cases[i].twin, cases[i].args, cases[i].address);
    zu_tkos* k = load(b);
    ASSERT_NE(k, nullptr);
    int marker = 0;
    for (size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(cases[i].twin);
        runwith(k, "case" + std::to_string(i), &marker);
        EXPECT_EQ(errors(), 1) << ::testing::PrintToString(host::debugLines());
        if (cases[i].address) EXPECT_EQ(voidof(k, "got"), nullptr);
        else EXPECT_EQ(intof(k, "n"), 0);
    }
}

// A script sets a weapon up and fires it: the name, the counts (setnbfirstproj sets both), the links, and fire taking the
// position before the angles; a current count of 0 does not stop a direct
// fire.
TEST_F(WeaponTwins, AWeaponFromAScript)
{
    zu_tkos* gun = armed();
    zu_kosbuilder b("Setup");
    b.dimvoid("w").dimvoid("act").dimvoid("name").dimvoid("link");
    b.dimint("first").dimint("now").dimint("id").dimint("enabled").dimint("ref");
    b.label("go").op("mov", {"w", "$a0"});
    b.op("callcfunction", {"zu_weapon_setname", "w", "string::blaster"});
    b.op("callcfunction", {"zu_weapon_getname", "w"}).op("mov", {"name", "$a0"});
    b.op("callcfunction", {"zu_weapon_setnbfirstproj", "w", "12"});
    b.op("callcfunction", {"zu_weapon_setnbproj", "w", "0"});
    b.op("callcfunction", {"zu_weapon_getnbfirstproj", "w"}).op("mov", {"first", "$d0"});
    b.op("callcfunction", {"zu_weapon_getnbproj", "w"}).op("mov", {"now", "$d0"});
    b.op("callcfunction", {"zu_weapon_setid", "w", "77"});
    b.op("callcfunction", {"zu_weapon_getid", "w"}).op("mov", {"id", "$d0"});
    b.op("callcfunction", {"zu_weapon_setactorlink", "w", "w"});
    b.op("callcfunction", {"zu_weapon_getactorlink", "w"}).op("mov", {"link", "$a0"});
    b.op("callcfunction", {"zu_weapon_getptractor", "w"}).op("mov", {"act", "$a0"});
    b.op("callcfunction", {"zu_weapon_install", "w"});
    b.op("callcfunction", {"zu_weapon_fire", "w", "1.5", "2.5", "3.5", "7", "8", "9"});
    b.op("callcfunction", {"zu_weapon_disable", "w"});
    b.op("callcfunction", {"zu_weapon_isenabled", "w"}).op("mov", {"enabled", "$d0"});
    b.op("callcfunction", {"zu_weapon_addref", "w"});
    b.op("callcfunction", {"zu_weapon_getref", "w"}).op("mov", {"ref", "$d0"});
    b.op("callcfunction", {"zu_weapon_free", "w"});
    b.op("end", {"0"});
    zu_tkos* k = load(b);
    ASSERT_NE(k, nullptr);
    runwith(k, "go", weapon);
    EXPECT_EQ(errors(), 0) << ::testing::PrintToString(host::debugLines());
    EXPECT_EQ(voidof(k, "name"), weapon->name);
    EXPECT_STREQ(weapon->name, "blaster");
    EXPECT_EQ(intof(k, "first"), 12);
    EXPECT_EQ(intof(k, "now"), 0);
    EXPECT_EQ(weapon->nbfirstproj, 12);
    EXPECT_EQ(intof(k, "id"), 77);
    EXPECT_EQ(voidof(k, "link"), weapon);
    EXPECT_EQ(voidof(k, "act"), actor);
    EXPECT_EQ(intof(gun, "installs"), 1);
    EXPECT_EQ(intof(gun, "fires"), 1);
    EXPECT_EQ(floatof(gun, "x"), 1.5f);
    EXPECT_EQ(floatof(gun, "z"), 3.5f);
    EXPECT_EQ(intof(gun, "ax"), 7);
    EXPECT_EQ(intof(gun, "az"), 9);
    EXPECT_EQ(intof(gun, "disables"), 1);
    EXPECT_EQ(intof(k, "enabled"), 0);
    EXPECT_EQ(intof(k, "ref"), 1);
    EXPECT_EQ(weapon->ref, 0);  // the script's release took its reference back
}

// The long name keeps its first 511 characters.
TEST_F(WeaponTwins, ALongNameIsCut)
{
    // A text of 600 characters, held by an address variable.
    std::string longname(600, 'n');
    zu_kosbuilder b("Names");
    b.dimvoid("w").dimvoid("longname");
    b.label("setlong").op("mov", {"longname", "$a0"}).op("end", {"0"});
    b.label("go").op("mov", {"w", "$a0"});
    b.op("callcfunction", {"zu_weapon_setname", "w", "longname"}).op("end", {"0"});
    zu_tkos* k = load(b);
    ASSERT_NE(k, nullptr);
    runwith(k, "setlong", longname.data());
    runwith(k, "go", weapon);
    EXPECT_EQ(errors(), 0);
    EXPECT_EQ(std::string(weapon->name), longname.substr(0, 511));
}

// A script releasing the last reference to a weapon an automaton holds
// takes it out of the list first: the automaton never keeps a freed weapon.
TEST_F(WeaponTwins, ReleasingAHeldWeaponTakesItOutOfTheList)
{
    zu_tautomat* automat = zu_automat_new();
    ASSERT_NE(automat, nullptr);
    zu_tweapon* kept = zu_automat_insertweapon(automat, "kept");
    zu_tweapon* dropped = zu_automat_insertweapon(automat, "dropped");
    zu_tweapon* last = zu_automat_insertweapon(automat, "last");
    ASSERT_NE(last, nullptr);
    automat->currentweapon = 2;
    kept->ref = 1;
    zu_kosbuilder b("Drops");
    b.dimvoid("w");
    b.label("go").op("mov", {"w", "$a0"}).op("callcfunction", {"zu_weapon_free", "w"}).op("end", {"0"});
    zu_tkos* k = load(b);
    ASSERT_NE(k, nullptr);
    runwith(k, "go", dropped);
    EXPECT_EQ(errors(), 0);
    ASSERT_EQ(automat->nbweapon, 2);
    EXPECT_EQ(automat->weapon[0], kept);
    EXPECT_EQ(automat->weapon[1], last);
    EXPECT_EQ(automat->currentweapon, 1);
    // Still referenced: only the count goes down, the list keeps it.
    runwith(k, "go", kept);
    EXPECT_EQ(kept->ref, 0);
    EXPECT_EQ(automat->nbweapon, 2);
    while (automat->nbweapon > 0) zu_automat_deleteweapon(automat, 0);
    zu_automat_free(automat);
}

}  // namespace weapontest
