// Projectiles: creation in the installed level's list with its snapshot
// cell, the install and uninstall labels, deletion, the level's stop, and
// the three script twins.
#include <cstring>
#include <string>
#include <vector>

#include "../bindings/twins_testutil.h"
#include "host/host_debug.h"
#include "zu_actor.h"
#include "zu_base.h"
#include "zu_kos.h"
#include "zu_kosbinder.h"
#include "zu_kosbuilder.h"
#include "zu_lowmem.h"
#include "zu_mem.h"
#include "zu_model.h"
#include "zu_plugin.h"
#include "zu_projectile.h"
#include "zu_testlevel.h"
#include "zu_xarray.h"

namespace projectiletest {

// A projectile class: install keeps the projectile and numbers it from the
// class's count, uninstall counts and notes the number it restored.
zu_kosbuilder bulletclass(const std::string& name, bool marked, int32_t extra = 0)
{
    zu_kosbuilder b(name);
    // Without extra the class has six variables; extra = 4 adds four pads and makes ten, which is
    // how a test gets a class too large for another's snapshot.
    b.dimint("number").dimint("count").dimint("installs").dimint("uninstalls").dimint("seen").dimvoid("me");
    for (int32_t i = 0; i < extra; ++i) b.dimint("pad" + std::to_string(i));
    // Loading a class with this label before the level is installed is what gives the level its
    // snapshot cells; the label's own body does nothing.
    if (marked) b.label("base::classprojectile").op("end", {"0"});
    // The projectile is on the data stack when install runs, so the label pops it first. On fresh
    // variables the first install leaves installs, count and number at 1, the second leaves them
    // at 2.
    b.label("install").op("pop", {"me"}).op("add", {"installs", "1"}).op("add", {"count", "1"});
    b.op("mov", {"number", "count"}).op("end", {"0"});
    b.label("uninstall").op("callcfunction", {"tally"}).op("add", {"uninstalls", "1"});
    b.op("mov", {"seen", "number"}).op("end", {"0"});
    b.label("manage").op("end", {"0"});
    b.label("set").op("mov", {"number", "42"}).op("end", {"0"});
    return b;
}

// Uninstall runs, counted outside the class (whose variables the snapshots
// restore).
int32_t g_tally = 0;
int32_t tally() { return ++g_tally; }

int32_t g_released = 0;
void* g_releasedwith = nullptr;
void release(void* object)
{
    ++g_released;
    g_releasedwith = object;
}

class Projectile : public TwinTest {
protected:
    void SetUp() override
    {
        TwinTest::SetUp();
        zu_lowmem_init(8 * 1024 * 1024);
        zu_mem_nofreelist();
        g_released = 0;
        g_releasedwith = nullptr;
        g_tally = 0;
        level = zu_base_new();
        // The table holds this one model, so 0 is its one valid index and the default of create().
        model = zu_testlevel_addmodel(level, "body");
        zu_model_setcolcylinder(model, 40.0f, 6.0f);
    }
    void TearDown() override
    {
        // Some tests stop the level themselves, hence the question first. The classes are freed
        // afterwards, since stopping the level still runs the uninstall labels of projectiles not
        // yet deleted.
        if (zu_base_isinstalled(level)) zu_base_uninstall(level);
        zu_base_free(level);
        for (zu_tkos* k : classes) zu_kos_freelink(k);
        TwinTest::TearDown();
    }
    zu_tkos* load(const zu_kosbuilder& b)
    {
        zu_tkos* k = b.load();
        if (k) classes.push_back(k);
        // The uninstall label calls tally by name, so it is registered before a projectile can be
        // made from the class.
        zu_kos_registerintfunction(k, "tally", &tally);
        return k;
    }
    static int32_t label(zu_tkos* k, const char* name) { return zu_kos_getlabeladress(k, name); }
    static zu_tactor* create(zu_tkos* k, int32_t model = 0)
    {
        return zu_projectile_create(model, k, label(k, "install"), label(k, "uninstall"), label(k, "manage"), 1.0f,
                                    2.0f, 3.0f, 10, 20, 30);
    }
    // A deleted projectile keeps its cell until the level stops, so this number does not fall on a
    // deletion.
    static int32_t alive(zu_tbase* l) { return zu_xarray_getnbcell(l->projectile); }
    zu_tbase* level = nullptr;
    zu_tmodel* model = nullptr;
    std::vector<zu_tkos*> classes;
};

TEST_F(Projectile, WithoutAnInstalledLevelNothingIsCreated)
{
    zu_tkos* k = load(bulletclass("bullet", true));
    EXPECT_EQ(create(k), nullptr);
    EXPECT_EQ(create(nullptr), nullptr);
    EXPECT_EQ(intof(k, "installs"), 0);
    zu_projectile_delete(nullptr);
}

TEST_F(Projectile, TheModelIndexMustBeInTheTable)
{
    zu_base_install(level);
    struct Case {
        int32_t model;
        bool made;
    };
    // With one model, -1 lies before the table and 1 just past its end. The valid index comes
    // last, so a list of one projectile shows that the refused calls left nothing behind.
    for (const Case& c : {Case{-1, false}, Case{1, false}, Case{1000, false}, Case{0, true}})
        EXPECT_EQ(create(nullptr, c.model) != nullptr, c.made) << c.model;
    EXPECT_EQ(alive(level), 1);
}

TEST_F(Projectile, WithoutAClassADisplayedActorStaysUntilTheLevelStops)
{
    zu_base_install(level);
    // Labels 3, 4 and 5 belong to no class: they are stored as given, as labeluninstall shows with
    // 4, but there is no script to run them in.
    zu_tactor* p = zu_projectile_create(0, nullptr, 3, 4, 5, 1.0f, 2.0f, 3.0f, 10, 20, 30);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->flag, (uint32_t(ZU_ACTOR_DISPLAYED) | ZU_ACTOR_BLENDANIM));
    EXPECT_EQ(p->model, model);
    EXPECT_EQ(p->modelindex, 0);
    EXPECT_EQ(p->colheight, 40.0f);
    EXPECT_EQ(p->colradius, 6.0f);
    EXPECT_EQ(p->colid, 0u);
    const float pos[3] = {1.0f, 2.0f, 3.0f};
    const int32_t ang[3] = {10, 20, 30};
    for (int32_t k = 0; k < 3; ++k) {
        EXPECT_EQ(p->firstpos[k], pos[k]);
        EXPECT_EQ(p->pos[k], pos[k]);
        EXPECT_EQ(p->prevpos[k], pos[k]);
        EXPECT_EQ(p->colpos[k], pos[k]);
        EXPECT_EQ(p->firstang[k], ang[k]);
        EXPECT_EQ(p->ang[k], ang[k]);
        EXPECT_EQ(p->groundnormal[k], 0.0f);
    }
    EXPECT_EQ(p->currentsector, -1);
    EXPECT_EQ(p->blendfactor, 1.0f);
    EXPECT_EQ(p->timefactor, 0);  // still until its script sets one
    EXPECT_EQ(p->kos, nullptr);
    EXPECT_EQ(p->clonedvar, nullptr);
    EXPECT_EQ(p->labeluninstall, 4);
    EXPECT_EQ(p->labeldisplay3d, -1);
    // The address of g_released is just a recognisable pointer; release() must get exactly that
    // one back when the level stops.
    zu_actor_setparentclass(p, &g_released, release);
    // Deleting it only marks it.
    zu_projectile_delete(p);
    EXPECT_EQ(p->flag & ZU_ACTOR_DELETE, uint32_t(ZU_ACTOR_DELETE));
    EXPECT_EQ(alive(level), 1);
    // Stopping the level is what really ends the projectile, so p must not be read from here on.
    zu_base_uninstall(level);
    EXPECT_EQ(g_released, 1);
    EXPECT_EQ(g_releasedwith, &g_released);
    EXPECT_EQ(level->projectile, nullptr);
}

TEST_F(Projectile, EachKeepsItsVariablesInItsSnapshotCell)
{
    zu_tkos* k = load(bulletclass("bullet", true));
    zu_base_install(level);
    ASSERT_NE(level->projectilevar, nullptr);
    zu_tactor* first = create(k);
    zu_tactor* second = create(k);
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    // Both installs ran on the one set of class variables, so the counts went on from 1 to 2. The
    // snapshots differ: the first cell holds number 1 and installs 1, the second holds 2 and 2.
    EXPECT_EQ(intof(k, "installs"), 2);
    EXPECT_EQ(voidof(k, "me"), second);
    EXPECT_NE(first->clonedvar, nullptr);
    EXPECT_NE(first->clonedvar, second->clonedvar);
    EXPECT_EQ(zu_xarray_getnbcell(level->projectilevar), 2);
    // The first's uninstall sees its own number, restored from its cell.
    zu_projectile_delete(first);
    // Deletion restores number 1 from the first cell over the class's current 2, then runs
    // uninstall, which copies number into seen. Without the restore seen would be 2.
    EXPECT_EQ(g_tally, 1);
    EXPECT_EQ(intof(k, "seen"), 1);
    EXPECT_EQ(intof(k, "installs"), 1);  // as its cell kept it after its own install
    // A second deletion runs nothing.
    zu_projectile_delete(first);
    EXPECT_EQ(g_tally, 1);
    // The stop runs the uninstall label of the one not yet deleted only,
    // from its own cell.
    zu_base_uninstall(level);
    EXPECT_EQ(g_tally, 2);
    EXPECT_EQ(intof(k, "seen"), 2);
    EXPECT_EQ(level->projectilevar, nullptr);
}

TEST_F(Projectile, AnInstallLabelOfMinusOneRunsNothingButTheVariablesAreSaved)
{
    zu_tkos* k = load(bulletclass("bullet", true));
    zu_base_install(level);
    // Run before the creation, so that a 42 found in the cell must have been copied from the
    // class's variables at that moment.
    zu_kos_execute(k, label(k, "set"), 0, nullptr, 0.0f);  // number 42
    zu_tactor* p = zu_projectile_create(0, k, -1, label(k, "uninstall"), -1, 0.0f, 0.0f, 0.0f, 0, 0, 0);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(intof(k, "installs"), 0);
    ASSERT_NE(p->clonedvar, nullptr);
    int32_t number = 0;
    const int32_t slot = zu_kos_getnamedclonedvar(k, "number");
    ASSERT_GE(slot, 0);
    // The slot index is scaled by ZU_KOS_SLOTSIZE to a byte offset into the cell; memcpy reads the
    // value there without relying on alignment.
    std::memcpy(&number, static_cast<uint8_t*>(p->clonedvar) + slot * ZU_KOS_SLOTSIZE, sizeof number);
    EXPECT_EQ(number, 42);
    // Nothing was left on the data stack for a run that did not happen.
    zu_kosbuilder probe("probe");
    probe.dimint("v").label("go").op("pop", {"v"}).op("end", {"0"});
    zu_tkos* pk = load(probe);
    // The probe's pop should find the stack empty and print its error. Had the creation pushed the
    // projectile for the install label it skipped, the pop would take that pointer and print
    // nothing.
    host::debugClear();
    zu_kos_execute(pk, label(pk, "go"), 0, nullptr, 0.0f);
    EXPECT_TRUE(printed("Error: 'pop' stackdata empty")) << ::testing::PrintToString(host::debugLines());
}

TEST_F(Projectile, AClassLargerThanTheSnapshotCellsIsRefused)
{
    struct Case {
        const char* what;
        bool marked;     // a marked class sizes the cells
        int32_t extra;   // variables of the class created beyond the marked one's
        bool made;
    };
    // Six variables fit cells sized for six, ten do not, and without a marked class there are no
    // cells for the six at all.
    const Case cases[] = {
        {"the marked class", true, 0, true},
        {"an unmarked class of the same size", true, -1, true},
        {"an unmarked class of more variables", true, 4, false},
        {"no marked class, a class with variables", false, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        zu_tkos* marked = c.marked ? load(bulletclass("bullet", true)) : nullptr;
        // An extra of 0 with a marked class creates from that class itself. The -1 asks for a
        // separate class without pads: it is not 0, so a rocket is loaded, and it is then raised
        // to 0.
        zu_tkos* k = c.extra == 0 && marked ? marked : load(bulletclass("rocket", false, c.extra > 0 ? c.extra : 0));
        zu_base_install(level);
        host::debugClear();
        zu_tactor* p = create(k);
        EXPECT_EQ(p != nullptr, c.made);
        EXPECT_EQ(alive(level), c.made ? 1 : 0);
        EXPECT_EQ(intof(k, "installs"), c.made ? 1 : 0);
        if (!c.made) {
            EXPECT_TRUE(printed("Error, projectile class variables larger than the level's snapshot cells!"));
        }
        zu_base_uninstall(level);
        // Freed for each row, so the marked class of one row cannot size the cells of the next;
        // the last row depends on that. Clearing the list keeps TearDown from freeing them again.
        for (zu_tkos* loaded : classes) zu_kos_freelink(loaded);
        classes.clear();
    }
}

TEST_F(Projectile, AClassWithoutVariablesNeedsNoCell)
{
    zu_kosbuilder plain("spark");
    // The projectile is popped into a register, not a variable, so the class has nothing to
    // snapshot and is accepted by a level without cells.
    plain.label("install").op("pop", {"$a1"}).op("end", {"0"});
    zu_tkos* k = load(plain);
    zu_base_install(level);
    EXPECT_EQ(level->projectilevar, nullptr);
    zu_tactor* p = create(k);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->clonedvar, nullptr);
}

class ProjectileTwins : public Projectile {};

TEST_F(ProjectileTwins, TheRegistrationsWithTheirKinds)
{
    const std::vector<zu_tkosbinding> rows = zu_test_ginstallrows(&zu_projectile_ginstall);
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_STREQ(rows[0].name, "zu_projectile_ginstall");
    EXPECT_EQ(rows[0].result, ZU_KOS_RETURN_INT);
    EXPECT_STREQ(rows[1].name, "zu_projectile_create");
    EXPECT_EQ(rows[1].result, ZU_KOS_RETURN_VOID);
    // One letter per argument, in order: the three f stand where the position is passed, the a
    // where the class pointer is.
    EXPECT_STREQ(rows[1].params, "iaiiifffiii");
    EXPECT_STREQ(rows[2].name, "zu_projectile_delete");
    EXPECT_EQ(rows[2].result, ZU_KOS_RETURN_INT);
    zu_plugin_callbackfree();
}

TEST_F(ProjectileTwins, AScriptLaunchesAndDeletesAProjectile)
{
    zu_kosbuilder bullet = bulletclass("bullet", true);
    // The gun's script carries the bullet's label addresses as numbers in its text, so the bullet
    // has to be loaded before the gun is built.
    zu_tkos* k = load(bullet);
    zu_kosbuilder gun("gun");
    gun.dimvoid("shot").dimvoid("none").dimvoid("cls").dimint("r");
    // The class arrives in $a0, which also brings back the pointer a call returns, so it is put
    // away in a variable before the first call.
    gun.label("fire").op("mov", {"cls", "$a0"});
    gun.op("callcfunction", {"zu_projectile_create", "0", "cls", std::to_string(label(k, "install")),
                             std::to_string(label(k, "uninstall")), "-1", "1.5", "2.5", "3.5", "0", "4096", "0"});
    gun.op("mov", {"shot", "$a0"});
    // none is still null when passed as the class, and afterwards takes the projectile that came
    // back.
    gun.op("callcfunction", {"zu_projectile_create", "0", "none", "-1", "-1", "-1", "0.0", "0.0", "0.0", "0", "0",
                             "0"});
    gun.op("mov", {"none", "$a0"});
    gun.op("callcfunction", {"zu_projectile_delete", "shot"}).op("mov", {"r", "$d0"}).op("end", {"0"});
    zu_tkos* g = bind(gun);
    ASSERT_NE(g, nullptr);
    classes.push_back(g);
    zu_base_install(level);
    runwith(g, "fire", k);
    EXPECT_FALSE(refused("zu_projectile")) << ::testing::PrintToString(host::debugLines());
    auto* shot = static_cast<zu_tactor*>(voidof(g, "shot"));
    ASSERT_NE(shot, nullptr);
    EXPECT_EQ(shot->kos, k);
    EXPECT_EQ(shot->pos[1], 2.5f);
    EXPECT_EQ(shot->ang[1], 4096);
    EXPECT_EQ(intof(k, "installs"), 1);
    // The cell was saved with installs 1 and uninstalls 0, so after the restore and the uninstall
    // label both read 1.
    EXPECT_EQ(intof(k, "uninstalls"), 1);
    EXPECT_TRUE(shot->flag & ZU_ACTOR_DELETE);
    auto* none = static_cast<zu_tactor*>(voidof(g, "none"));
    ASSERT_NE(none, nullptr);  // a null class is a projectile without script
    EXPECT_EQ(none->kos, nullptr);
    EXPECT_EQ(intof(g, "r"), 0);
    EXPECT_EQ(alive(level), 2);

    // A null projectile is refused with the module's name.
    zu_kosbuilder bad("bad");
    bad.dimvoid("p").label("go").op("callcfunction", {"zu_projectile_delete", "p"}).op("end", {"0"});
    zu_tkos* b = bind(bad);
    classes.push_back(b);
    run(b, "go");
    EXPECT_TRUE(refused("zu_projectile"));
}

}  // namespace projectiletest
