// Installing a level: its code through the named memory file and the
// classes it binds, the preinstall, install and uninstall scripts and
// callbacks, the install passes, the run-time resets of start, stop,
// uninstall and restart, and the assertions.
#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "../bindings/twins_testutil.h"
#include "host/host_debug.h"
#include "zu_actor.h"
#include "zu_automat.h"
#include "zu_testautomat.h"
#include "zu_base.h"
#include "zu_baseedimports.h"
#include "zu_driver.h"
#include "zu_eventbox.h"
#include "zu_field.h"
#include "zu_file.h"
#include "zu_filememory.h"
#include "zu_forge_arena.h"
#include "zu_kos.h"
#include "zu_kosbuilder.h"
#include "zu_light.h"
#include "zu_lowmem.h"
#include "zu_mem.h"
#include "zu_model.h"
#include "zu_packfile.h"
#include "zu_particle.h"
#include "zu_physic.h"
#include "zu_plugin.h"
#include "zu_scn3d.h"
#include "zu_skin.h"
#include "zu_sys.h"
#include "zu_testlevel.h"
#include "zu_world3d.h"
#include "zu_world3d_material.h"
#include "ktx3_wii.h"
#include "zu_xarray.h"

namespace baseinstalltest {

// A level's code image: the classes' KOSX chunks packed as the level file
// keeps them.
std::vector<uint8_t> packed(const std::vector<uint8_t>& image)
{
    // The pack goes through a real file: it is saved under code.koz with one entry named base.kox,
    // then read back whole, because setcode needs the packed bytes in memory.
    zu_packfile_save("code.koz", "base.kox", image.data(), 0, int32_t(image.size()), "", 0);
    int32_t size = 0;
    const int32_t handle = zu_file_openread("code.koz", &size);
    // A size of zero or less gives an empty vector. Cast to size_t without the test, a negative
    // size would become a huge allocation.
    std::vector<uint8_t> out(size_t(size > 0 ? size : 0));
    if (handle >= 0) {
        if (size > 0) zu_file_read(handle, out.data(), size);
        zu_file_close(handle);
    }
    return out;
}

// Joins the class chunks in argument order with nothing between them. The result can go to
// packed() or straight to setcode(), and the tests use both forms.
std::vector<uint8_t> image(const std::vector<const zu_kosbuilder*>& classes)
{
    std::vector<uint8_t> out;
    for (const zu_kosbuilder* b : classes) {
        const std::vector<uint8_t> chunk = b->kosx();
        out.insert(out.end(), chunk.begin(), chunk.end());
    }
    return out;
}

// Replaces the level's code block with a copy of bytes, so the caller's vector may go away
// afterwards. The tests call it while the level is not installed. The block comes from zu_mem
// because the next setcode gives it back there.
void setcode(zu_tbase* level, const std::vector<uint8_t>& bytes)
{
    // The old block goes first, which lets one level be handed several codes in turn, as the
    // memory file test does in its loop.
    if (level->koz) zu_mem_deallocdebug(level->koz, "test", __LINE__);
    level->koz = zu_mem_allocdebug(uint32_t(bytes.size()), "test", __LINE__);
    std::memcpy(level->koz, bytes.data(), bytes.size());
    level->kozsize = int32_t(bytes.size());
}

// An "install" label counting its runs into runs, keeping the pass and
// object it was handed, and answering 1 while the pass is below asks.
void installlabel(zu_kosbuilder& b, int32_t asks)
{
    // The object lies on top of the data stack and the pass below it, so the pops must come in
    // this order. Swapped, the pass number would land in obj.
    b.label("install").op("pop", {"obj"}).op("pop", {"pass"}).op("add", {"runs", "1"});
    // The sum of the pass numbers tells which passes ran, where runs tells how many: passes 0, 1
    // and 2 leave runs 3 and passes 3.
    b.op("add", {"passes", "pass"});
    // Jumps to again while pass is below asks. With asks 2, passes 0 and 1 answer 1 and pass 2
    // answers 0, so the label runs three times; with asks 0 it runs once.
    b.op("iflow", {"pass", std::to_string(asks), "again"}).op("end", {"0"});
    b.label("again").op("end", {"1"});
}

// Builds a class whose variables record what install and uninstall did to it: runs and passes from
// the install label, gone from the uninstall label. It is returned by value, so a test can add
// variables and labels of its own before loading or packing it.
zu_kosbuilder counter(const std::string& name, int32_t asks)
{
    zu_kosbuilder b(name);
    b.dimvoid("obj").dimint("pass").dimint("runs").dimint("passes").dimint("gone");
    installlabel(b, asks);
    b.label("uninstall").op("add", {"gone", "1"}).op("end", {"0"});
    return b;
}

// The callbacks' log.
std::vector<std::string> g_log;
// The level that was current when logcallback last ran. It is kept apart from main_tbase, which is
// null again by the time a test can look.
zu_tbase* g_current = nullptr;
// The number of passes in which installcb asks for another one, the callback's counterpart of a
// script's asks.
int32_t g_callbackasks = 0;

// Shared body of the callbacks that take no part in the passes. It logs the name and records
// main_tbase at that moment, and its 0 is what they all answer.
int32_t logcallback(const char* name)
{
    g_log.emplace_back(name);
    g_current = main_tbase;
    return 0;
}
int32_t preinstallcb() { return logcallback("preinstallcb"); }
int32_t uninstallcb() { return logcallback("uninstallcb"); }
int32_t postuninstallcb() { return logcallback("postuninstallcb"); }
// Logs the pass it was handed, read as the callback's parameter 1, and asks for another while that
// pass is below g_callbackasks. It leaves g_current alone.
int32_t installcb()
{
    const int32_t pass = zu_plugin_callbackgetintparameter(1);
    g_log.push_back("installcb " + std::to_string(pass));
    return pass < g_callbackasks ? 1 : 0;
}
// Stands in where a callback merely has to exist. The test using it compares the entries returned
// by the insertion and not the function, so one function serves several names.
int32_t anycb() { return 0; }

// Each progress text with the phase number read at the moment it was shown, in order of arrival.
// The phase has to be read inside the callback, since it moves on during the install.
std::vector<std::pair<int32_t, std::string>> g_progress;
void onprogress(const char* text) { g_progress.emplace_back(zu_sys_getprogressbarsequence(), text); }

// Read through editmode() at each call, so a test can change the mode between installs without
// setting the imports table again.
int32_t g_editmode = 0;
int32_t editmode() { return g_editmode; }

// Fixture with one level, not yet installed, that holds a single model at index 0. Tests give it
// code and actors, install it themselves and may leave it installed; the tear-down copes with both
// states.
class LevelInstall : public TwinTest {
protected:
    void SetUp() override
    {
        TwinTest::SetUp();
        zu_lowmem_init(32 * 1024 * 1024);
        zu_mem_nofreelist();
        // The log, the progress list and the mode are globals and outlive a test, so what an
        // earlier test left is cleared here before anything can be installed.
        g_log.clear();
        g_current = nullptr;
        g_callbackasks = 0;
        g_progress.clear();
        g_editmode = 0;
        level = zu_base_new();
        zu_testlevel_addmodel(level, "body");
    }
    void TearDown() override
    {
        // The level must be uninstalled before it is freed. The test for the installed state
        // matters because uninstalling a level that is not installed prints an error.
        if (zu_base_isinstalled(level)) zu_base_uninstall(level);
        zu_base_free(level);
        zu_baseedimports_set(nullptr);
        TwinTest::TearDown();
    }
    // Adds an actor on model 0 and names its class. The name is bound to a loaded class at
    // install, so the class need not exist yet; an empty name leaves the actor without one.
    zu_tactor* actor(const char* name, const char* classname)
    {
        zu_tactor* a = zu_testlevel_addactor(level, name, 0);
        zu_actor_setclassname(a, classname);
        return a;
    }
    // Counts the debug lines equal to text as a whole. Leading spaces count too, which is why the
    // expected "  Error C file" line keeps its two.
    static int32_t count(const std::string& text)
    {
        const auto& lines = host::debugLines();
        return int32_t(std::count(lines.begin(), lines.end(), text));
    }
    // Tells whether a memory file of this name is there, by whether the lookup gives a buffer. The
    // pointer starts null, so a lookup that writes nothing reads as absent.
    static bool memoryfile(const char* name)
    {
        void* data = nullptr;
        int32_t size = 0;
        zu_filememory_getbuffer(name, &data, &size);
        return data != nullptr;
    }
    static zu_tkos* named(const char* name) { return zu_kos_getnamedclass(name); }
    // Reads the variable from the class's own cells, which all its actors share. A count therefore
    // adds up over the actors: two guards running once each give runs 2.
    static int32_t value(const char* klass, const char* variable) { return intof(named(klass), variable); }
    zu_tbase* level = nullptr;
};

// Covers the end of the install loop when a script never stops asking. Passes 0 to 256 run, then
// the script error is reported once under zu_base_install, and the level still counts as
// installed.
TEST_F(LevelInstall, AnInstallLabelAlwaysAskingRuns257TimesThenTheScriptError)
{
    // 1000 lies far above the last pass, 256, so the label answers 1 in every run and the limit
    // alone ends the loop.
    const zu_kosbuilder base = counter("base", 1000);
    setcode(level, packed(image({&base})));
    host::debugClear();
    zu_base_install(level);
    EXPECT_EQ(value("base", "runs"), 257);
    // The sum is 32896. Together with the 257 runs it shows that the pass number rose by one each
    // time from 0.
    EXPECT_EQ(value("base", "passes"), 256 * 257 / 2);  // 0 + 1 + ... + 256
    EXPECT_EQ(count("Kos execution error detected:"), 1);
    EXPECT_EQ(count("  Error C file:\"zu_base_install\""), 1);
    EXPECT_TRUE(zu_base_isinstalled(level));
}

TEST_F(LevelInstall, OnlyTheScriptsThatAskedRunInTheNextPass)
{
    // The level class and one actor ask once; the other actors' class and
    // the install callback never ask, the callback runs while it asks.
    const zu_kosbuilder base = counter("base", 1);
    // With asks 0, 1 and 2 the classes drop out after passes 0, 1 and 2 in turn. Pass 2 is run for
    // hero alone, so the counts of base and guard must stand still while the loop goes on.
    const zu_kosbuilder guard = counter("guard", 0);
    const zu_kosbuilder hero = counter("hero", 2);
    setcode(level, packed(image({&base, &guard, &hero})));
    // Written in capitals on purpose: the actor must still bind to the class guard, which the
    // check of its kos below confirms.
    actor("g1", "GUARD");
    actor("h", "hero");
    actor("g2", "guard");
    actor("none", "");
    zu_plugin_callbackinsert("zu_base_installcb", reinterpret_cast<void*>(&installcb), 1);
    // The callback asks in pass 0 and declines in pass 1. It is then left out of pass 2 although
    // hero still runs, hence two log entries.
    g_callbackasks = 1;
    host::debugClear();
    zu_base_install(level);
    EXPECT_EQ(value("base", "runs"), 2);    // passes 0 and 1
    EXPECT_EQ(value("base", "passes"), 1);
    EXPECT_EQ(value("guard", "runs"), 2);   // one run for each actor, pass 0
    EXPECT_EQ(value("guard", "passes"), 0);
    EXPECT_EQ(value("hero", "runs"), 3);    // passes 0, 1 and 2
    EXPECT_EQ(value("hero", "passes"), 3);
    EXPECT_EQ(g_log, (std::vector<std::string>{"installcb 0", "installcb 1"}));
    EXPECT_EQ(count("Kos execution error detected:"), 0);
    // Each run took the object it was handed off the data stack.
    EXPECT_EQ(voidof(named("base"), "obj"), level);
    // Index 1 is h, the second actor added, and the only one of the class hero.
    EXPECT_EQ(voidof(named("hero"), "obj"), zu_base_getindexedactor(level, 1));
    EXPECT_EQ(zu_base_getindexedactor(level, 0)->kos, named("guard"));
    // The actor with the empty class name is passed over by the install and keeps a null class.
    EXPECT_EQ(zu_base_getindexedactor(level, 3)->kos, nullptr);
    EXPECT_EQ(level->kosresult, 0);
}

// Covers the name match for the level class and the label addresses cached at install. Address 0
// is a label that was found; -1 marks one that is missing.
TEST_F(LevelInstall, AClassNamedBaseInAnyCaseIsTheLevelClass)
{
    zu_kosbuilder base("BASE");
    // display3d is declared before any code, so its address is 0. The two pops into n just take
    // the object and the pass off the data stack.
    base.dimint("n").label("display3d").op("end", {"0"}).label("install").op("pop", {"n"}).op("pop", {"n"});
    base.op("end", {"0"}).label("manage").op("end", {"0"});
    // A name that merely begins with base must not be taken for the level class. No actor uses
    // this class, so its install label, which answers 1, must not run either.
    zu_kosbuilder other("basement");
    other.label("install").op("end", {"1"});
    setcode(level, packed(image({&base, &other})));
    zu_base_install(level);
    zu_tkos* k = named("BASE");
    ASSERT_NE(k, nullptr);
    EXPECT_EQ(level->kos, k);
    EXPECT_EQ(level->koslink, k);
    EXPECT_EQ(level->labelinstall, zu_kos_getlabeladress(k, "install"));
    EXPECT_EQ(level->labelmanage, zu_kos_getlabeladress(k, "manage"));
    // 0 is a valid address here. Code that tests these fields must compare against -1, since a
    // plain test for non-zero would lose a label at the start of the class.
    EXPECT_EQ(level->labeldisplay3d, 0);
    for (int32_t label : {level->labeluninstall, level->labeldisplay2d, level->labelmemorycardload,
                          level->labelmemorycardsave})
        EXPECT_EQ(label, -1);
}

// The cells that hold projectile snapshots are sized from the classes owning the label
// base::classprojectile. Of the marked classes, bullet has two variables and rocket five; stone
// has eight but no mark.
TEST_F(LevelInstall, ProjectileSnapshotCellsFitTheLargestMarkedClass)
{
    zu_kosbuilder small("bullet");
    small.dimint("a").dimint("b").label("base::classprojectile").op("end", {"0"});
    zu_kosbuilder large("rocket");
    large.dimint("a").dimint("b").dimint("c").dimint("d").dimint("e").label("base::classprojectile");
    large.op("end", {"0"});
    zu_kosbuilder unmarked("stone");
    // Eight variables make this class larger than rocket, so a size taken over all classes instead
    // of the marked ones would fail the upper check.
    for (const char* v : {"a", "b", "c", "d", "e", "f", "g", "h"}) unmarked.dimint(v);
    unmarked.label("go").op("end", {"0"});
    setcode(level, packed(image({&small, &large, &unmarked})));
    zu_base_install(level);
    ASSERT_NE(level->projectilevar, nullptr);
    // The lower bound makes room for a whole rocket snapshot; the upper one shows that stone was
    // left out of the measure.
    EXPECT_GE(zu_xarray_getsize(level->projectilevar), zu_kos_getsizeclonedvar(named("rocket")));
    EXPECT_LT(zu_xarray_getsize(level->projectilevar), zu_kos_getsizeclonedvar(named("stone")));
    // The level has to be uninstalled before its code is replaced and installed again.
    zu_base_uninstall(level);

    // No class owning the label: cells of 0 bytes, that is no list at all.
    setcode(level, packed(image({&unmarked})));
    zu_base_install(level);
    // Without a marked class the snapshot list is null, while the projectile list still exists.
    // Code that uses projectilevar has to expect that null; asking its cell size gives 0.
    EXPECT_EQ(level->projectilevar, nullptr);
    EXPECT_EQ(zu_xarray_getsize(level->projectilevar), 0);
    EXPECT_NE(level->projectile, nullptr);
}

TEST_F(LevelInstall, PreinstallAndUninstallRunWithTheLevelCurrent)
{
    // Classes loaded beside the level (no code of its own) outlive it.
    zu_kosbuilder base = counter("base", 0);
    base.dimvoid("pre").dimvoid("post").dimint("prerun");
    base.label("preinstall").op("pop", {"pre"}).op("add", {"prerun", "1"}).op("end", {"0"});
    base.label("postuninstall").op("pop", {"post"}).op("end", {"0"});
    zu_kosbuilder other("guard");  // not named base: no preinstall
    // This label would store the level in pre if it ran, so a null pre after the install shows
    // that it was not called.
    other.dimvoid("pre").label("preinstall").op("pop", {"pre"}).op("end", {"0"});
    // Loaded by the test itself and not from the level's code. The level finds the class by name
    // but does not own it: kos is set and koslink stays null.
    zu_tkos* first = base.load();
    zu_tkos* second = other.load();
    ASSERT_NE(second, nullptr);
    for (const auto& [name, function] : {std::pair{"zu_base_preinstallcb", &preinstallcb},
                                         std::pair{"zu_base_uninstallcb", &uninstallcb},
                                         std::pair{"zu_base_postuninstallcb", &postuninstallcb}})
        zu_plugin_callbackinsert(name, reinterpret_cast<void*>(function), 1);

    zu_base_install(level);
    EXPECT_EQ(g_log, (std::vector<std::string>{"preinstallcb"}));
    EXPECT_EQ(g_current, level);
    EXPECT_EQ(voidof(first, "pre"), level);
    EXPECT_EQ(voidof(second, "pre"), nullptr);
    EXPECT_EQ(intof(first, "prerun"), 1);
    EXPECT_EQ(level->kos, first);
    EXPECT_EQ(level->koslink, nullptr);

    // Restart: the uninstall callback, no preinstall.
    zu_base_restart(level);
    EXPECT_EQ(g_log, (std::vector<std::string>{"preinstallcb", "uninstallcb"}));
    EXPECT_EQ(intof(first, "prerun"), 1);

    // Cleared so that the value checked after the uninstall can come only from its callbacks. The
    // last of them to write it is postuninstallcb.
    g_current = nullptr;
    zu_base_uninstall(level);
    EXPECT_EQ(g_log, (std::vector<std::string>{"preinstallcb", "uninstallcb", "uninstallcb", "postuninstallcb"}));
    EXPECT_EQ(g_current, level);  // still current while the callbacks ran
    EXPECT_EQ(voidof(first, "post"), level);
    EXPECT_EQ(main_tbase, nullptr);
    EXPECT_EQ(level->kos, nullptr);
    EXPECT_EQ(zu_kos_getnbclass(), 2);  // not the level's to release
    // The uninstall left both classes loaded, so the test that loaded them must release them.
    zu_kos_freelink(first);
    zu_kos_freelink(second);
}

TEST_F(LevelInstall, PostuninstallIsTheLevelClasssAndItsCodeGoesWithTheLevel)
{
    zu_kosbuilder base = counter("base", 0);
    // Adds 10 where the uninstall label adds 1, so gone tells how far the stop has come: 1 after
    // uninstall, 11 once postuninstall has run as well.
    base.label("postuninstall").op("pop", {"obj"}).op("add", {"gone", "10"}).op("end", {"0"});
    setcode(level, packed(image({&base})));
    zu_base_install(level);
    zu_tkos* k = level->kos;
    ASSERT_NE(k, nullptr);
    EXPECT_EQ(level->koslink, k);
    // The uninstall labels run before the code goes: the uninstall callback
    // reads what the level class counted.
    static zu_tkos* s_class;
    // Static, because the callback below must become a plain function pointer, and a lambda with
    // captures cannot. Statics can be used inside it without a capture.
    static int32_t s_gone;
    s_class = k;
    // No count can be -1, so a callback that is not called shows up as a failure.
    s_gone = -1;
    zu_plugin_callbackinsert("zu_base_postuninstallcb",
                             reinterpret_cast<void*>(+[]() -> int32_t {
                                 // The class has to be read here, inside the callback: after the
                                 // uninstall returns, its code is released and the pointer must
                                 // not be used.
                                 s_gone = intof(s_class, "gone");
                                 return 0;
                             }),
                             1);
    zu_base_uninstall(level);
    EXPECT_EQ(s_gone, 1);  // the uninstall label ran, the postuninstall label not yet
    EXPECT_EQ(level->koslink, nullptr);
    EXPECT_EQ(zu_kos_getnbclass(), 0);
}

// Follows three actors through a stop: g has a snapshot of its variables, h shares the class
// cells, and plain has no class. Scripts, automaton, physics object, custom matrix, level lists
// and particles must all be let go.
TEST_F(LevelInstall, StopRunsTheUninstallLabelsAndReleasesWhatTheActorsHold)
{
    zu_kosbuilder guard("guard");
    guard.dimint("hp").dimint("seen").dimint("gone").dimvoid("obj");
    // The second pop takes the pass off the stack into hp, which is then overwritten, so hp is 5
    // after the install whatever the pass was.
    guard.label("install").op("pop", {"obj"}).op("pop", {"hp"}).op("mov", {"hp", "5"}).op("end", {"0"});
    guard.label("zero").op("mov", {"hp", "0"}).op("end", {"0"});
    // seen adds up the hp found by each run, which shows whose variables the label worked on.
    guard.label("uninstall").op("add", {"gone", "1"}).op("add", {"seen", "hp"}).op("end", {"0"});
    // Loaded outside the level's code so that the class outlives the uninstall and its counts can
    // still be read.
    zu_tkos* k = guard.load();
    ASSERT_NE(k, nullptr);
    zu_tactor* g = actor("g", "guard");
    zu_tactor* h = actor("h", "guard");
    zu_tactor* plain = actor("p", "");
    zu_base_install(level);
    EXPECT_EQ(intof(k, "hp"), 5);
    // The start installed the particles: a pool and the two work matrices,
    // and a launched particle lives in the pool until the stop.
    ASSERT_NE(zu_particle_getpool(), nullptr);
    EXPECT_NE(zu_particle_getglobal()->matrix1, nullptr);
    EXPECT_NE(zu_particle_getglobal()->matrix2, nullptr);
    EXPECT_EQ(zu_particle_launch(level, 3), 0);
    EXPECT_EQ(zu_xarray_getnbcell(zu_particle_getpool()), 3);
    // After the start: a snapshot (hp 5), a physics object, an automaton
    // and a custom matrix.
    zu_actor_clonevar(g);
    ASSERT_NE(g->clonedvar, nullptr);
    // The snapshot must be filled before the zero label runs, so that it keeps hp 5 while the
    // class goes to 0.
    zu_kos_clonevar(k, g->clonedvar);
    // Sets the class's own hp to 0. If the stop ignored g's snapshot, seen would end at 0 instead
    // of 10.
    zu_kos_execute(k, zu_kos_getlabeladress(k, "zero"), 0, nullptr, 0.0f);
    // A local object with several references to its name. The stop releases one, which leaves the
    // count above zero, so nothing tries to free memory on the stack.
    zu_tautomat automat = zu_testautomat(100.0f);
    g->automat = &automat;
    zu_tphysic* physic = zu_physic_new();
    // Attached to the actor without a class, to show that the release does not depend on the actor
    // having a script.
    zu_physic_setactor(physic, plain);
    zu_actor_insertcustommatrix(g);

    zu_base_uninstall(level);
    // g ran from its snapshot (hp 5), h after it with the class as g left it.
    EXPECT_EQ(intof(k, "gone"), 2);
    // g runs first with hp 5 from its snapshot, so seen becomes 5. h has no snapshot and finds hp
    // still 5, which makes 10.
    EXPECT_EQ(intof(k, "seen"), 10);
    for (zu_tactor* a : {g, h}) EXPECT_EQ(a->kos, nullptr);
    EXPECT_EQ(g->clonedvar, nullptr);
    EXPECT_EQ(g->automat, nullptr);
    EXPECT_EQ(plain->physic, nullptr);
    EXPECT_EQ(g->custommatrix, nullptr);
    // One reference of the automaton released (the test holds the others).
    EXPECT_EQ(automat.ref, kTestAutomatRefs - 1);
    for (zu_txarray* list : {level->message, level->projectile, level->projectilevar, level->immediatelight})
        EXPECT_EQ(list, nullptr);
    EXPECT_EQ(zu_particle_getpool(), nullptr);
    EXPECT_EQ(zu_particle_getglobal()->matrix1, nullptr);
    EXPECT_EQ(zu_particle_getglobal()->matrix2, nullptr);
    zu_kos_freelink(k);
}

// A restart stops and starts the level without it ceasing to be current. The classes are loaded
// anew from the level's code, so pointers and variable values from before the restart do not carry
// over.
TEST_F(LevelInstall, RestartKeepsTheLevelInstalledAndReloadsItsCode)
{
    const zu_kosbuilder base = counter("base", 0);
    setcode(level, packed(image({&base})));
    zu_base_install(level);
    // Sets a flag before the restart, so that the check afterwards can show the flag word was
    // reset.
    zu_base_lock(level);
    zu_tkos* before = level->kos;
    ASSERT_NE(before, nullptr);
    host::debugClear();
    zu_base_restart(level);
    EXPECT_TRUE(zu_base_isinstalled(level));
    EXPECT_FALSE(zu_base_getlock(level));  // start clears the flag word
    EXPECT_EQ(main_tbase, level);
    ASSERT_NE(level->kos, nullptr);
    EXPECT_EQ(zu_kos_getnbclass(), 1);  // the old link group went
    // 1 and not 2: the reloaded class starts with fresh variables, so the run of the first install
    // is no longer counted.
    EXPECT_EQ(value("base", "runs"), 1);
    EXPECT_FALSE(memoryfile("base.pak"));
    EXPECT_FALSE(memoryfile("base.kox"));
    EXPECT_FALSE(memoryfile("base.koz"));
    // A start and end of managing that print no error show that the restarted level is accepted as
    // installed.
    zu_base_startmanage(level);
    zu_base_endmanage(level);
    EXPECT_EQ(count("Message: Error, base is not installed!"), 0);
    EXPECT_EQ(count("Message: Error, base is allready installed!"), 0);
}

// Runs good and damaged code through install, restart and uninstall. A level whose code fails to
// load is still installed and current, just without a class, and the named memory files must be
// gone on the failing ways too.
TEST_F(LevelInstall, TheNamedMemoryFilesGoOnEveryWay)
{
    struct Case {
        const char* what;
        std::vector<uint8_t> code;
        bool loads;
    };
    const zu_kosbuilder base = counter("base", 0);
    const std::vector<uint8_t> good = packed(image({&base}));
    // The first half of a good pack: it begins like one but ends early.
    std::vector<uint8_t> cut(good.begin(), good.begin() + int32_t(good.size()) / 2);
    std::vector<uint8_t> noise(64);
    // A fixed pattern, so each run sees the same bytes: 11, 48, 85 and so on, wrapping at 256.
    for (size_t i = 0; i < noise.size(); ++i) noise[i] = uint8_t(i * 37 + 11);
    // Cut before packing, so the pack itself is whole and the damage shows only when the class
    // image inside is read.
    std::vector<uint8_t> badimage = image({&base});
    badimage.resize(badimage.size() / 2);
    const Case cases[] = {
        {"packed code", good, true},
        {"a bare class image", image({&base}), true},
        {"a cut pack", cut, false},
        {"noise", noise, false},
        {"a pack of a damaged image", packed(badimage), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        setcode(level, c.code);
        // Cleared before each step, so that the error message checked next belongs to that step
        // and not to the one before.
        host::debugClear();
        zu_base_install(level);
        EXPECT_TRUE(zu_base_isinstalled(level));
        EXPECT_EQ(main_tbase, level);
        EXPECT_EQ(level->kos != nullptr, c.loads);
        if (!c.loads) {
            EXPECT_TRUE(printed("Error, base script code not loaded!"));
        }
        EXPECT_FALSE(memoryfile("base.koz"));
        host::debugClear();
        zu_base_restart(level);
        EXPECT_TRUE(zu_base_isinstalled(level));
        // Restart reads packed code only.
        EXPECT_EQ(level->kos != nullptr, c.loads && c.code == good);
        // The message and the missing class go together. For the bare image this means the install
        // loads it silently and the restart reports it.
        EXPECT_EQ(printed("Error, base script code not loaded!"), level->kos == nullptr);
        EXPECT_FALSE(memoryfile("base.pak"));
        EXPECT_FALSE(memoryfile("base.kox"));
        zu_base_uninstall(level);
        // Leaves no class behind for the next case, whose checks would otherwise find an old one.
        EXPECT_EQ(zu_kos_getnbclass(), 0);
    }
}

// The code is left out when the edit mode is 1 and the key baseeditor_fastrendering is on. The
// other cases, mode 0 with the key on and mode 2 with it off, load it; install and restart must
// decide alike.
TEST_F(LevelInstall, TheEditorsFastRenderingLeavesTheCodeOut)
{
    const zu_kosbuilder base = counter("base", 0);
    setcode(level, packed(image({&base})));
    zu_tfield* field = zu_field_new();
    zu_field_insertkey(field, "baseeditor_fastrendering", "1", "bool");
    zu_sys_setfield(field);
    // Static, so the table stays valid for as long as the imports point at it; the tear-down sets
    // them back to null.
    static const zu_tbaseedimports table{.geteditmode = editmode};
    zu_baseedimports_set(&table);
    struct Case {
        int32_t mode;
        const char* fast;
        bool loads;
    };
    for (const Case& c : {Case{1, "1", false}, Case{0, "1", true}, Case{2, "0", true}}) {
        g_editmode = c.mode;
        zu_field_setnamedkeyvalue(field, "baseeditor_fastrendering", c.fast);
        zu_base_install(level);
        EXPECT_EQ(level->kos != nullptr, c.loads) << c.mode;
        zu_base_restart(level);
        EXPECT_EQ(level->kos != nullptr, c.loads) << c.mode;
        EXPECT_TRUE(zu_base_isinstalled(level));
        zu_base_uninstall(level);
    }
    // The system must let go of the field before it is freed, or it would keep a pointer to freed
    // memory.
    zu_sys_resetfield();
    zu_field_free(field);
}

// Two levels can both be marked installed while just one is current. Installing over another level
// prints an error but takes its place; a repeated install of the same level prints the error and
// stops there.
TEST_F(LevelInstall, InstallingOverTheCurrentLevelReportsAndGoesOn)
{
    zu_tbase* other = zu_base_new();
    zu_base_install(other);
    host::debugClear();
    zu_base_install(level);
    EXPECT_EQ(count("Message: Error, base is allready installed!"), 1);
    EXPECT_EQ(main_tbase, level);
    EXPECT_TRUE(zu_base_isinstalled(level));
    EXPECT_TRUE(zu_base_isinstalled(other));
    // Installing the installed level again changes nothing.
    zu_txarray* lists = level->message;
    zu_base_install(level);
    EXPECT_EQ(count("Message: Error, base is allready installed!"), 2);
    EXPECT_EQ(level->message, lists);
    // The level no longer current goes; the current one stays.
    zu_base_uninstall(other);
    EXPECT_EQ(main_tbase, level);
    EXPECT_EQ(zu_physic_getlevel(), level);
    // The fixture frees its own level only, so this one is freed here.
    zu_base_free(other);
}

// Refused calls print their error and change nothing: the level keeps its lists and its installed
// state.
TEST_F(LevelInstall, UninstallAndRestartRefuseALevelNotInstalledOrManaging)
{
    host::debugClear();
    zu_base_uninstall(level);
    zu_base_restart(level);
    EXPECT_EQ(count("Message: Error, base is not installed!"), 2);
    EXPECT_FALSE(zu_base_isinstalled(level));
    EXPECT_EQ(level->message, nullptr);

    zu_base_install(level);
    // Set by hand to stand for a level in the middle of a managed frame, in which an uninstall is
    // refused.
    level->flag |= ZU_BASE_MANAGING;
    zu_base_uninstall(level);
    EXPECT_EQ(count("Message: Error, base is managing!"), 1);
    EXPECT_TRUE(zu_base_isinstalled(level));
    EXPECT_EQ(main_tbase, level);
    EXPECT_NE(level->message, nullptr);
    // Has to be cleared again, or the uninstall in the tear-down would be refused as well and the
    // level freed while installed.
    level->flag &= ~uint32_t(ZU_BASE_MANAGING);
    // Null is accepted by all three calls and must not disturb the current level.
    zu_base_uninstall(nullptr);
    zu_base_install(nullptr);
    zu_base_restart(nullptr);
    EXPECT_EQ(main_tbase, level);
}

// The install looks the frame callbacks up by name, in any case, and keeps the entries in the
// level. A name with no callback leaves its field null.
TEST_F(LevelInstall, TheFrameCallbacksAreFoundOnceAtInstall)
{
    zu_tplugincallback* manage = zu_plugin_callbackinsert("zu_BASE_MANAGECB", reinterpret_cast<void*>(&anycb), 1);
    zu_tplugincallback* end = zu_plugin_callbackinsert("zu_base_basedisplay3dendcb", reinterpret_cast<void*>(&anycb), 1);
    zu_tplugincallback* skin = zu_plugin_callbackinsert("zu_skin_updateanimcb", reinterpret_cast<void*>(&anycb), 1);
    zu_base_install(level);
    EXPECT_EQ(level->managecb, manage);
    EXPECT_EQ(level->display3dendcb, end);
    EXPECT_EQ(level->skinupdateanimcb, skin);
    for (void* none : {level->display2dcb, level->display3dbegincb, level->display3dactorbegincb,
                       level->display3dactorendcb, level->skininitanimcb})
        EXPECT_EQ(none, nullptr);
}

// Installs levels of 1, 3, 20 and 25 models. Up to ten models give a skin text each in these
// cases, while the larger levels stay at ten.
TEST_F(LevelInstall, ProgressShowsThePhasesAndAtMostTenSkinTexts)
{
    struct Case {
        int32_t models;
        int32_t skins;
    };
    for (const Case& c : {Case{1, 1}, Case{3, 3}, Case{20, 10}, Case{25, 10}}) {
        // A level of its own for each case, so the fixture's model does not add to the count.
        zu_tbase* l = zu_base_new();
        for (int32_t i = 0; i < c.models; ++i) zu_testlevel_addmodel(l, ("m" + std::to_string(i)).c_str());
        g_progress.clear();
        zu_sys_setprogressbar(nullptr, 0, onprogress);
        zu_base_install(l);
        // The callback is taken out right after the install, so texts shown later cannot enter the
        // list.
        zu_sys_setprogressbar(nullptr, 0, nullptr);
        int32_t skins = 0;
        std::vector<int32_t> phases;
        for (const auto& [phase, text] : g_progress) {
            skins += text == "Installing skins..." ? 1 : 0;
            // Keeps a phase when it differs from the one before, so 3, 3, 4 becomes 3, 4. A phase
            // that came back later would add an entry and fail the comparison.
            if (phases.empty() || phases.back() != phase) phases.push_back(phase);
        }
        EXPECT_EQ(skins, c.skins) << c.models;
        EXPECT_EQ(phases, (std::vector<int32_t>{3, 4, 5, 6, 7, 8}));
        EXPECT_EQ(g_progress.front().second, "Installing base classes...");
        EXPECT_EQ(g_progress.back().second, "Base install finished...");
        zu_base_uninstall(l);
        zu_base_free(l);
    }
}

// The arena: every kind of element reset by the start.
class ArenaInstall : public TwinTest {
protected:
    void SetUp() override
    {
        TwinTest::SetUp();
        zu_lowmem_init(32 * 1024 * 1024);
        zu_mem_nofreelist();
        // Counted before the arena is built, so the tear-down can demand that the arena and its
        // installs gave every block back.
        before = zu_lowmem_getnbusedblock();
        level = zu_forge_arena();
        ASSERT_NE(level, nullptr);
    }
    void TearDown() override
    {
        // Null when the set-up failed to build the arena; then there is nothing to free and no
        // count worth comparing.
        if (level) {
            if (zu_base_isinstalled(level)) zu_base_uninstall(level);
            zu_base_free(level);
            zu_sys_resetfield();
            // The script machine's class table, grown by the arena's
            // classes, is the machine's own until its reset.
            zu_kos_reset();
            // Must come last of these steps, since the level and the class table still hold blocks
            // until they are freed. Being in the tear-down, it checks each test of the fixture for
            // leaks.
            EXPECT_EQ(zu_lowmem_getnbusedblock(), before);
        }
        TwinTest::TearDown();
    }
    int32_t before = 0;
    zu_tbase* level = nullptr;
};

TEST_F(ArenaInstall, StartResetsActorsLightsShadowsAndBoxes)
{
    // Values a previous run could have left.
    zu_tactor* hero = zu_base_getnamedactor(level, "hero");
    zu_tactor* ghost = zu_base_getnamedactor(level, "ghost");
    for (zu_tactor* a : {hero, ghost}) {
        // These values differ from the ones the start gives, such as timefactor 7 against 256, so
        // a field the start forgets shows up. Ghost gets them too, to show that an actor without a
        // model is also reset.
        a->flag = 0x300, a->currentanim = 3, a->nextanim = 4, a->blendfactor = 0.25f, a->timefactor = 7;
        a->pos[0] = 999.0f, a->ang[1] = 77, a->colid = 5, a->soundstate = 2, a->currentsector = 4;
    }
    zu_tlight* torch = zu_base_getnamedlight(level, "torch");
    torch->posx = 500.0f, torch->animstate = 3, torch->currentsector = 2;
    zu_teventbox* door = zu_base_getnamedeventbox(level, "door");
    door->pos[0] = 1234.0f, door->currentsector = 3;
    zu_eventbox_disable(door);
    level->globalshadowrender = 7, level->distancelod1 = 5.0f, level->camerapos[1] = 3.0f;
    // Assigned whole, with neither flag expected to survive: after the install the word holds the
    // installed flag alone.
    level->flag = ZU_BASE_LOCKED | ZU_BASE_QUIT;

    zu_base_install(level);
    EXPECT_EQ(level->flag, uint32_t(ZU_BASE_INSTALLED));  // no shadows without the key
    EXPECT_EQ(level->globalshadowrender, 2);
    EXPECT_EQ(level->distancelod1, ZU_BASE_DISTANCELOD1);
    EXPECT_EQ(level->camerapos[1], 0.0f);
    EXPECT_EQ(level->camerasector, -1);

    float height = 0.0f, radius = 0.0f;
    // The expected height and radius are asked of the model, so the test stays right if the cube's
    // shape changes.
    zu_model_getcolcylinder(zu_base_getindexedmodel(level, 0), &height, &radius);
    EXPECT_EQ(hero->flag, (uint32_t(ZU_ACTOR_DISPLAYED) | ZU_ACTOR_BLENDANIM));
    EXPECT_EQ(hero->model, zu_base_getindexedmodel(level, 0));
    EXPECT_EQ(hero->colheight, height);
    EXPECT_EQ(hero->colradius, radius);
    EXPECT_EQ(hero->currentanim, 0);
    EXPECT_EQ(hero->nextanim, 0);
    EXPECT_EQ(hero->blendfactor, 1.0f);
    EXPECT_EQ(hero->timefactor, 256);
    EXPECT_EQ(hero->colid, 0u);
    EXPECT_EQ(hero->soundstate, 0);
    EXPECT_EQ(hero->currentsector, -1);
    // The counter starts at what the skin gives for animation 0, and animcount starts equal to it.
    EXPECT_EQ(hero->lastcount, int32_t(zu_skin_initanim(zu_model_getskin(hero->model), 0)));
    EXPECT_EQ(hero->animcount, hero->lastcount);
    for (int32_t k = 0; k < 3; ++k) {
        EXPECT_EQ(hero->pos[k], hero->firstpos[k]);
        EXPECT_EQ(hero->prevpos[k], hero->firstpos[k]);
        EXPECT_EQ(hero->colpos[k], hero->firstpos[k]);
        EXPECT_EQ(hero->ang[k], hero->firstang[k]);
    }
    EXPECT_EQ(hero->groundnormal[1], -1.0f);
    // The actor of a model outside the table has none.
    EXPECT_EQ(ghost->model, nullptr);
    EXPECT_EQ(ghost->colradius, 0.0f);
    EXPECT_EQ(ghost->flag, (uint32_t(ZU_ACTOR_DISPLAYED) | ZU_ACTOR_BLENDANIM));

    EXPECT_EQ(torch->posx, torch->firstposx);
    EXPECT_EQ(torch->animstate, 0);
    EXPECT_EQ(torch->currentsector, -1);
    EXPECT_EQ(torch->halomaterial, zu_world3d_getnamedmaterial3dindex(level->world, "arenahalo"));
    // Guards the comparison above: if the name were missing, both sides could be the same negative
    // index and still be equal.
    EXPECT_GE(torch->halomaterial, 0);
    zu_tlight* lamp = zu_base_getnamedlight(level, "lamp");
    EXPECT_EQ(lamp->lensflarematerial, zu_world3d_getnamedmaterial3dindex(level->world, "arenaflare"));
    EXPECT_EQ(lamp->halomaterial, 0);  // no halo name

    zu_tbaseshadow& crate = level->ptrshadow[0];
    zu_tbaseshadow& whole = level->ptrshadow[1];
    EXPECT_EQ(crate.sector, 0);
    EXPECT_EQ(crate.scene, level->world->sector[0].scn3d);
    EXPECT_GE(crate.object, 0);
    EXPECT_EQ(whole.scene, level->world->sector[0].scn3d);
    // A scene with object -1 is a resolved row that names no object. A row whose named object is
    // missing has -1 as well, but with a null scene.
    EXPECT_EQ(whole.object, -1);

    EXPECT_EQ(door->pos[0], door->firstpos[0]);
    EXPECT_EQ(door->currentsector, -1);
    EXPECT_TRUE(zu_eventbox_isenabled(door));
}

TEST_F(ArenaInstall, ShadowRowsResolveOrStay)
{
    // A crate that is not in the sector loses its scene; a sector that is
    // not in the world keeps the row's values.
    zu_base_setshadowname(level, 0, level->world->sector[0].scn3d->name, "nocrate");
    zu_base_setshadowname(level, 1, "nosector", "");
    // Marker values that no lookup would give here, so finding them after the install shows the
    // row was left untouched.
    level->ptrshadow[1].sector = 42;
    level->ptrshadow[1].object = 43;
    zu_base_install(level);
    EXPECT_EQ(level->ptrshadow[0].scene, nullptr);
    EXPECT_EQ(level->ptrshadow[0].object, -1);
    EXPECT_EQ(level->ptrshadow[1].sector, 42);
    EXPECT_EQ(level->ptrshadow[1].object, 43);
}

// Checks the flags that the install puts on a skin's scene, for combinations of driver option 5
// and the model's flags, and then that the level's shadow bit follows render_shadow.
TEST_F(ArenaInstall, SkinScenesAreFlaggedAndTheShadowBitFollowsTheKey)
{
    zu_tfield* field = zu_field_new();
    zu_field_insertkey(field, "render_shadow", "1", "bool");
    zu_sys_setfield(field);
    zu_tmodel* cube = zu_base_getindexedmodel(level, 0);
    zu_tskin* skin = zu_model_getskin(cube);
    ASSERT_NE(skin, nullptr);
    ASSERT_NE(zu_skin_getscn3d(skin, 0), nullptr);
    ASSERT_EQ(skin->nbweld[0], 0);
    // Bits 0x2 and 0x4 are expected in each case. 0x8 joins them when the option is 0 or the model
    // carries one of the two geometry flags, and 0x10 with ZU_MODEL_DYNAMICGEOM. Option 1 with no
    // model flag thus gives 0x6, and option 0 gives 0xE.
    struct Case {
        int32_t staticskins;  // the driver's option 5
        uint32_t modelflag;
        uint32_t scene;       // without the scene's own bit 0x1
    };
    const Case cases[] = {
        {1, 0, 0x2 | 0x4},
        {0, 0, 0x2 | 0x4 | 0x8},
        {1, ZU_MODEL_NOSTATICGEOM, 0x2 | 0x4 | 0x8},
        {1, ZU_MODEL_DYNAMICGEOM, 0x2 | 0x4 | 0x8 | 0x10},
        {0, ZU_MODEL_DYNAMICGEOM, 0x2 | 0x4 | 0x8 | 0x10},
    };
    for (const Case& c : cases) {
        zu_cppdriver::setcapability_for_test(5, c.staticskins);
        ASSERT_EQ(zu_driver_extgetint(5), c.staticskins);
        // Changed while the level is uninstalled, because the install is what reads the model's
        // flag into the scene.
        cube->flag = c.modelflag;
        zu_base_install(level);
        EXPECT_EQ(level->flag, uint32_t(ZU_BASE_INSTALLED) | ZU_BASE_SHADOW);
        // Masks out bit 0x1, which belongs to the scene and not to the install, so the comparison
        // covers the remaining bits.
        EXPECT_EQ(zu_scn3d_getflag(zu_skin_getscn3d(skin, 0)) & ~1u, c.scene) << c.staticskins << " " << c.modelflag;
        zu_base_uninstall(level);
    }
    // Puts the option back to 1, since the driver's setting would otherwise reach past this test.
    zu_cppdriver::setcapability_for_test(5, 1);
    zu_field_setnamedkeyvalue(field, "render_shadow", "0");
    zu_base_install(level);
    EXPECT_EQ(level->flag, uint32_t(ZU_BASE_INSTALLED));
    zu_base_uninstall(level);
    // Same order as above: the system drops the field first, then the test frees it.
    zu_sys_resetfield();
    zu_field_free(field);
}

}  // namespace baseinstalltest
