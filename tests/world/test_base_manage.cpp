// The level's frame: the order of one frame seen through the plug-in
// callbacks, the script labels, the automatons' frame steps (seen by their
// effect) and the stand-ins' call records; the lock,
// the quit value, auto-disabled actors and projectiles, the manage passes,
// animation counters and blending, remembered 3D sounds heard through the
// voices, and the light colour animation on the driver's frame time with a
// seeded generator.
#include <array>
#include <cmath>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "host/host_clock.h"
#include "host/host_debug.h"
#include "host/host_voice.h"
#include "ktx3_wii.h"
#include "zu_actor.h"
#include "zu_array.h"
#include "zu_automat.h"
#include "zu_testautomat.h"
#include "zu_base.h"
#include "zu_driver.h"
#include "zu_filememory.h"
#include "zu_kos.h"
#include "zu_kossource.h"
#include "zu_light.h"
#include "zu_model.h"
#include "zu_particle.h"
#include "zu_player.h"
#include "zu_plugin.h"
#include "zu_scn3d_life.h"
#include "zu_skin.h"
#include "zu_sound.h"
#include "zu_sys.h"
#include "zu_testfiles.h"
#include "zu_testfixture.h"
#include "zu_testlevel.h"
#include "zu_world3d_display.h"
#include "zu_world3d_build.h"
#include "zu_world3d.h"
#include "zu_scn3d_primitive.h"
#include "zu_xarray.h"

namespace basemanagetest {
namespace {

// What ran, in order: "level p" and "actor<id> p" for the "manage" labels,
// "managecb p", "anim" for the anim-update callback, "displaybegin".
std::vector<std::string> g_log;
// How many more passes each script (0 the level, else the actor's id) asks
// for; -1 asks for ever.
std::map<int32_t, int32_t> g_asks;
int32_t g_callbackasks = 0;
int32_t g_displayresult = 0;
// Counts seen by the callbacks: automatons stepped, players stepped and
// particle steps.
struct Seen {
    size_t automat = 0, player = 0, particlemanage = 0;
};
std::vector<Seen> g_seenbyanim;
std::vector<Seen> g_seenbydisplay;
std::vector<int32_t> g_displaylightred;

// A particle launched into the level's pool that never dies, moving 0.5 a
// ms along x: its age tells how many frames of 20 ms managed the particles.
zu_tparticle* g_probe = nullptr;

zu_tparticle* launchprobe()
{
    zu_particle_setflag(0, 0, 1.0f);
    zu_particle_setpos(-1, 0.0f, 0.0f, 0.0f);
    zu_particle_setemitersize(0.0f, 0.0f, 0.0f);
    zu_particle_setvector(0.5f, 0.0f, 0.0f);
    EXPECT_EQ(zu_particle_launch(main_tbase, 1), 0);
    g_probe = static_cast<zu_tparticle*>(zu_xarray_getcellfirst(zu_particle_getpool(), 0));
    EXPECT_NE(g_probe, nullptr);
    return g_probe;
}

size_t particlemanages() { return g_probe ? size_t(g_probe->count / 20) : 0; }

// The automatons a test watches. A frame step starts by clearing the
// automaton's acceleration (also for a record without an actor, which the
// step then leaves): a marked record whose acceleration reads 0 again was
// stepped.
std::vector<zu_tautomat*> g_watched;

void watch(zu_tautomat* automat) { g_watched.push_back(automat); }

// The players a test watches: a player's step rebuilds its flags from its
// input words (its run word is set), so a marked player whose run flag is
// set again was stepped.
std::vector<zu_tplayer*> g_watchedplayers;

void watch(zu_tplayer* player)
{
    player->key[ZU_PLAYER_KEYRUN] = 1;
    g_watchedplayers.push_back(player);
}

size_t playersteps()
{
    size_t n = 0;
    for (const zu_tplayer* p : g_watchedplayers)
        if (p->flags & ZU_PLAYER_RUNNING) ++n;
    return n;
}

void mark()
{
    for (zu_tautomat* a : g_watched) a->acceleration[0] = 1.0f;
    for (zu_tplayer* p : g_watchedplayers) p->flags = 0;
}

bool stepped(const zu_tautomat* automat) { return automat->acceleration[0] == 0.0f; }

size_t automatsteps()
{
    size_t n = 0;
    for (const zu_tautomat* a : g_watched)
        if (stepped(a)) ++n;
    return n;
}

Seen seen() { return {automatsteps(), playersteps(), particlemanages()}; }

int32_t answer(int32_t& asks)
{
    if (asks < 0) return 1;
    if (asks == 0) return 0;
    --asks;
    return 1;
}

int32_t note()
{
    int32_t who = 0, pass = 0;
    zu_kos_getargumentint(0, &who);
    zu_kos_getargumentint(1, &pass);
    g_log.push_back((who == 0 ? std::string("level ") : "actor" + std::to_string(who) + " ") + std::to_string(pass));
    return answer(g_asks[who]);
}

int32_t managecb()
{
    g_log.push_back("managecb " + std::to_string(zu_plugin_callbackgetintparameter(1)));
    EXPECT_EQ(zu_plugin_callbackgetvoidparameter(0), main_tbase);
    return answer(g_callbackasks);
}

int32_t displaybegincb()
{
    g_log.push_back("displaybegin");
    g_seenbydisplay.push_back(seen());
    auto* level = static_cast<zu_tbase*>(zu_plugin_callbackgetvoidparameter(0));
    if (auto* first = static_cast<zu_tlight*>(zu_xarray_getcellfirst(zu_base_getimmediatelightxarray(level), 0)))
        g_displaylightred.push_back(first->red);
    return g_displayresult;
}

// The custom skin's counters: the start count is 1000 + the anim; an update
// moves the count by 7 and reports the event key.
int32_t initanimcb()
{
    auto* model = static_cast<zu_tmodel*>(zu_plugin_callbackgetvoidparameter(0));
    EXPECT_NE(model, nullptr);
    return 1000 + zu_plugin_callbackgetintparameter(1);
}

int32_t updateanimcb()
{
    g_log.push_back("anim");
    g_seenbyanim.push_back(seen());
    auto* count = static_cast<int32_t*>(zu_plugin_callbackgetvoidparameter(3));
    *count = zu_plugin_callbackgetintparameter(2) + 7;
    return ZU_SKIN_EVENT;
}

constexpr const char* kLevelClass =
    "class base\n"
    "declareexternfunction int,note,int,who,int,pass\n"
    "dim p,int\n"
    "dim n,int\n"
    "label manage\n"
    "    pop p\n"
    "    n = note(0,p)\n"
    "    end n\n";

constexpr const char* kActorClass =
    "class guard\n"
    "declareexternfunction int,note,int,who,int,pass\n"
    "dim id,int\n"
    "dim p,int\n"
    "dim n,int\n"
    "label manage\n"
    "    pop p\n"
    "    n = note(id,p)\n"
    "    end n\n";

// Projectiles: every one notes itself as 9.
constexpr const char* kProjectileClass =
    "class bullet\n"
    "declareexternfunction int,note,int,who,int,pass\n"
    "dim p,int\n"
    "dim n,int\n"
    "label manage\n"
    "    pop p\n"
    "    n = note(9,p)\n"
    "    end n\n";

zu_tkos* compile(const char* source)
{
    zu_tkos* k = zu_kos_compiletext(source);
    EXPECT_NE(k, nullptr);
    if (k) {
        EXPECT_EQ(zu_kos_registerintfunction(k, "note", &note), 0);
    }
    return k;
}

// The class and its seven labels, as start gives them (-1 when absent).
template <typename T>
void setclass(T* owner, zu_tkos* k)
{
    owner->kos = k;
    owner->labelinstall = zu_kos_getlabeladress(k, "install");
    owner->labeluninstall = zu_kos_getlabeladress(k, "uninstall");
    owner->labelmanage = zu_kos_getlabeladress(k, "manage");
    owner->labeldisplay2d = zu_kos_getlabeladress(k, "display2d");
    owner->labeldisplay3d = zu_kos_getlabeladress(k, "display3d");
    owner->labelmemorycardload = zu_kos_getlabeladress(k, "memorycardload");
    owner->labelmemorycardsave = zu_kos_getlabeladress(k, "memorycardsave");
}

// An actor of the guard class whose snapshot carries its id.
void setguard(zu_tactor* actor, zu_tkos* guard, int32_t id)
{
    setclass(actor, guard);
    zu_actor_clonevar(actor);
    const int32_t slot = zu_kos_getnamedclonedvar(guard, "id");
    ASSERT_GE(slot, 0);
    const uint64_t value = static_cast<uint32_t>(id);
    std::memcpy(static_cast<uint8_t*>(actor->clonedvar) + size_t(slot) * ZU_KOS_SLOTSIZE, &value, sizeof value);
}

class LevelFrame : public ZuTest {
protected:
    void SetUp() override
    {
        ZuTest::SetUp();
        prepare();
    }
    void prepare()
    {
        g_log.clear();
        g_asks.clear();
        g_callbackasks = 0;
        g_displayresult = 0;
        g_seenbyanim.clear();
        g_seenbydisplay.clear();
        g_displaylightred.clear();
        g_probe = nullptr;
        g_watched.clear();
        g_watchedplayers.clear();
        zu_sys_forcetimer(20.0f);
        level = zu_base_new();
        zu_testlevel_addmodel(level, "body");
        zu_testlevel_addmodel(level, "bare");
    }
    void TearDown() override
    {
        g_probe = nullptr;
        if (main_tbase == level) {
            for (int32_t i = 0; i < level->nbactor; ++i) {
                zu_actor_freeclonedvar(level->ptractor[i]);
                level->ptractor[i]->automat = nullptr;
            }
            zu_base_uninstall(level);
        }
        for (int32_t i = 0; i < level->nbmodel; ++i) {
            zu_skin_free(nullptr, level->ptrmodel[i]->skin);
            level->ptrmodel[i]->skin = nullptr;
        }
        zu_base_free(level);
        for (zu_tkos* k : classes) zu_kos_free(k);
        classes.clear();
        zu_sys_forcetimer(0.0f);
        ZuTest::TearDown();
    }

    zu_tactor* addactor(const char* name, int32_t model = 1) { return zu_testlevel_addactor(level, name, model); }

    // Installs the level; the callbacks registered before are given to it
    // as install looks them up.
    void install()
    {
        zu_base_install(level);
        ASSERT_EQ(main_tbase, level);
        void** fields[] = {&level->managecb, &level->display3dbegincb, &level->skininitanimcb,
                           &level->skinupdateanimcb};
        const char* names[] = {"zu_base_managecb", "zu_base_display3dbegincb", "zu_skin_initanimcb",
                               "zu_skin_updateanimcb"};
        for (int i = 0; i < 4; ++i)
            if (!*fields[i]) *fields[i] = zu_plugin_callbackgetnamedfunction(names[i]);
    }

    zu_tkos* levelclass()
    {
        zu_tkos* k = compile(kLevelClass);
        classes.push_back(k);
        setclass(level, k);
        return k;
    }
    zu_tkos* actorclass()
    {
        zu_tkos* k = compile(kActorClass);
        classes.push_back(k);
        return k;
    }
    zu_tkos* projectileclass()
    {
        zu_tkos* k = compile(kProjectileClass);
        classes.push_back(k);
        return k;
    }

    // A projectile of the level's list (a zeroed actor record).
    zu_tactor* addprojectile()
    {
        auto* p = static_cast<zu_tactor*>(zu_xarray_insertcellenddebug(level->projectile, "test", __LINE__));
        if (p) {
            p->labelinstall = p->labeluninstall = p->labelmanage = -1;
            p->labeldisplay2d = p->labeldisplay3d = p->labelmemorycardload = p->labelmemorycardsave = -1;
        }
        return p;
    }

    int32_t frame()
    {
        return zu_base_manage(level);
    }

    static int32_t lines(const std::string& text)
    {
        int32_t n = 0;
        for (const std::string& l : host::debugLines())
            if (l == text) ++n;
        return n;
    }

    zu_tbase* level = nullptr;
    std::vector<zu_tkos*> classes;
};

// ---------------------------------------------------------------- one frame

TEST_F(LevelFrame, OneFrameInOrder)
{
    zu_plugin_callbackinsert("zu_base_managecb", reinterpret_cast<void*>(&managecb), 0);
    zu_plugin_callbackinsert("zu_base_display3dbegincb", reinterpret_cast<void*>(&displaybegincb), 0);
    zu_plugin_callbackinsert("zu_skin_updateanimcb", reinterpret_cast<void*>(&updateanimcb), 0);
    zu_tactor* walker = addactor("walker");
    zu_tactor* guard = addactor("guard");
    const int32_t light = zu_base_insertlight(level, "pulse");
    install();
    levelclass();
    zu_tkos* guardclass = actorclass();
    // The bare model's skin is the plug-in's: the anim-update callback runs
    // for both actors.
    level->ptrmodel[1]->customskin = level;
    zu_tautomat automat = zu_testautomat(500.0f);
    // The player drives the walker (a living automaton bound to it).
    zu_tplayer player{};
    automat.life = 255.0f;
    automat.actor = walker;
    automat.player = &player;
    player.actor = walker;
    walker->automat = &automat;
    watch(&automat);
    watch(&player);
    mark();
    walker->pos[0] = 3.0f;
    setguard(guard, guardclass, 1);
    zu_tactor* projectile = addprojectile();
    ASSERT_NE(projectile, nullptr);
    setclass(projectile, projectileclass());
    projectile->model = level->ptrmodel[1];
    projectile->timefactor = 256;
    projectile->pos[1] = 8.0f;
    // A pulse light animated before it is launched.
    zu_tlight* l = zu_base_getindexedlight(level, light);
    l->animtype = 3;
    l->highred = 200;
    l->frequency = 16384;
    l->red = 1;
    zu_tparticle* probe = launchprobe();
    ASSERT_NE(probe, nullptr);
    EXPECT_EQ(particlemanages(), 0u);
    host::debugClear();

    g_displayresult = 9;
    EXPECT_EQ(zu_base_startmanage(level), 9);
    // The animation steps: the two actors, then the projectile.
    EXPECT_EQ(g_log, (std::vector<std::string>{"level 0", "managecb 0", "actor1 0", "actor9 0", "anim", "anim",
                                               "anim", "displaybegin"}));
    // The automaton and its player before the animation, the particles after
    // it, everything before the display opens.
    ASSERT_EQ(g_seenbyanim.size(), 3u);
    EXPECT_EQ(g_seenbyanim[0].automat, 1u);
    EXPECT_EQ(g_seenbyanim[0].player, 1u);
    EXPECT_EQ(g_seenbyanim[2].particlemanage, 0u);
    ASSERT_EQ(g_seenbydisplay.size(), 1u);
    EXPECT_EQ(g_seenbydisplay[0].particlemanage, 1u);
    EXPECT_FLOAT_EQ(probe->position[0], 10.0f);  // moved by one frame
    // The light's colour step ran before its launch.
    ASSERT_EQ(g_displaylightred.size(), 1u);
    EXPECT_NE(g_displaylightred[0], 1);
    EXPECT_EQ(g_displaylightred[0], l->red);
    EXPECT_EQ(zu_xarray_getnbcell(level->immediatelight), 1);
    // The clock, the managing flags, the previous positions.
    EXPECT_EQ(level->timer, 20u);
    EXPECT_EQ(level->flag & (ZU_BASE_MANAGING | ZU_BASE_AUTOMATMANAGED),
              uint32_t(ZU_BASE_MANAGING | ZU_BASE_AUTOMATMANAGED));
    EXPECT_EQ(walker->prevpos[0], 3.0f);
    EXPECT_EQ(projectile->prevpos[1], 8.0f);
    // A second automaton step in the same frame does nothing.
    mark();
    zu_base_forcemanageautomat(level);
    EXPECT_EQ(automatsteps(), 0u);

    zu_base_endmanage(level);
    EXPECT_EQ(level->flag & ZU_BASE_MANAGING, 0u);
    EXPECT_EQ(zu_base_flush(level), -1);
    EXPECT_EQ(lines("Message: Error, base is allready managing!"), 0);
    EXPECT_EQ(lines("Message: Error, base is not managing!"), 0);
    EXPECT_EQ(lines("Message: Error, base is not installed!"), 0);

    // The next frame clears the automaton flag again.
    g_log.clear();
    zu_base_startmanage(level);
    EXPECT_EQ(automatsteps(), 1u);
    EXPECT_EQ(level->timer, 40u);
    zu_base_endmanage(level);
}

TEST_F(LevelFrame, FrameStepsOutOfOrderAssertAndGoOn)
{
    install();
    host::debugClear();
    zu_base_endmanage(level);
    EXPECT_EQ(lines("Message: Error, base is not managing!"), 1);
    zu_base_startmanage(level);
    zu_base_startmanage(level);
    EXPECT_EQ(lines("Message: Error, base is allready managing!"), 1);
    zu_base_endmanage(level);
    EXPECT_EQ(level->flag & ZU_BASE_MANAGING, 0u);
}

TEST_F(LevelFrame, WithoutTheCurrentLevelTheStepsAnswerZero)
{
    zu_tactor* actor = addactor("a");
    zu_base_insertlight(level, "l");
    zu_base_setflagquit(level, 5);
    host::debugClear();
    EXPECT_EQ(zu_base_startmanage(level), 0);
    EXPECT_EQ(zu_base_startdisplay(level), 0);
    EXPECT_EQ(zu_base_flush(level), 0);
    EXPECT_EQ(zu_base_manage(level), 0);
    zu_base_forcemanageautomat(level);
    zu_base_endmanage(level);
    actor->timefactor = 256;
    zu_base_manageactor(level, actor);
    EXPECT_EQ(actor->animcount, 0);
    EXPECT_GE(lines("Message: Error, base is not installed!"), 5);
    // Nothing of the level was touched: no clock, no flags, the quit kept.
    EXPECT_EQ(level->timer, 0u);
    EXPECT_EQ(level->flag, uint32_t(ZU_BASE_QUIT));
    // Null levels are ignored.
    EXPECT_EQ(zu_base_startmanage(nullptr), 0);
    EXPECT_EQ(zu_base_flush(nullptr), 0);
    EXPECT_EQ(zu_base_manage(nullptr), 0);
    zu_base_managelight(nullptr, zu_base_getindexedlight(level, 0));
    zu_base_forcedisplay(nullptr);
}

// ---------------------------------------------------------------- lock and quit

TEST_F(LevelFrame, ALockedLevelRunsOnlyItsOwnManageAndTheDisplay)
{
    zu_plugin_callbackinsert("zu_base_managecb", reinterpret_cast<void*>(&managecb), 0);
    zu_plugin_callbackinsert("zu_base_display3dbegincb", reinterpret_cast<void*>(&displaybegincb), 0);
    zu_tactor* walker = addactor("walker");
    zu_tactor* guard = addactor("guard");
    const int32_t light = zu_base_insertlight(level, "flicker");
    install();
    levelclass();
    setguard(guard, actorclass(), 1);
    zu_tautomat automat = zu_testautomat(500.0f);
    walker->automat = &automat;
    watch(&automat);
    mark();
    walker->timefactor = 256;
    zu_tactor* projectile = addprojectile();
    setclass(projectile, projectileclass());
    zu_tlight* l = zu_base_getindexedlight(level, light);
    l->animtype = 3;
    l->highred = 200;
    l->frequency = 16384;
    l->red = 1;
    ASSERT_NE(launchprobe(), nullptr);
    zu_base_lock(level);
    g_displayresult = 4;

    EXPECT_EQ(zu_base_startmanage(level), 4);
    EXPECT_EQ(g_log, (std::vector<std::string>{"level 0", "managecb 0", "displaybegin"}));
    EXPECT_EQ(automatsteps(), 0u);
    EXPECT_EQ(particlemanages(), 0u);
    EXPECT_EQ(walker->animcount, 0);
    EXPECT_EQ(l->red, 1);
    // It still displays: the lights are launched.
    EXPECT_EQ(zu_xarray_getnbcell(level->immediatelight), 1);
    EXPECT_EQ(level->flag & ZU_BASE_AUTOMATMANAGED, 0u);
    zu_base_forcemanageautomat(level);
    EXPECT_EQ(automatsteps(), 0u);
    zu_base_endmanage(level);
    EXPECT_EQ(zu_base_flush(level), -1);

    zu_base_unlock(level);
    g_log.clear();
    zu_base_startmanage(level);
    EXPECT_EQ(automatsteps(), 1u);
    EXPECT_EQ(particlemanages(), 1u);
    EXPECT_EQ(walker->animcount, 20);
    EXPECT_EQ(g_log, (std::vector<std::string>{"level 0", "managecb 0", "actor1 0", "actor9 0", "displaybegin"}));
    zu_base_endmanage(level);
}

TEST_F(LevelFrame, TheQuitValueComesOnce)
{
    install();
    zu_base_setflagquit(level, 5);
    EXPECT_EQ(frame(), 5);
    EXPECT_EQ(frame(), -1);
    EXPECT_EQ(frame(), -1);
    // A quit value of -1 does not end the frame loop.
    zu_base_setflagquit(level, -1);
    EXPECT_EQ(frame(), -1);
    EXPECT_EQ(level->flag & ZU_BASE_QUIT, 0u);
    zu_base_setflagquit(level, 0);
    EXPECT_EQ(zu_base_flush(level), 0);
    EXPECT_EQ(zu_base_flush(level), -1);
}

// ---------------------------------------------------------------- activity

TEST_F(LevelFrame, AutoDisabledActorsAndProjectilesRest)
{
    struct Case {
        float autodisable, cameradistance;
        bool active;
    } cases[] = {{100.0f, 150.0f, false}, {100.0f, 100.0f, false}, {100.0f, 99.0f, true}, {0.0f, 150.0f, true}};
    for (size_t i = 0; i < std::size(cases); ++i) addactor("a");
    install();
    zu_tkos* guardclass = actorclass();
    zu_tkos* bulletclass = projectileclass();
    std::vector<zu_tautomat> automats(4, zu_testautomat(500.0f));
    std::vector<zu_tactor*> projectiles;
    for (int32_t i = 0; i < 4; ++i) {
        zu_tactor* a = level->ptractor[i];
        setguard(a, guardclass, i + 1);
        a->automat = &automats[size_t(i)];
        watch(a->automat);
        a->autodisabledistance = cases[i].autodisable;
        a->cameradistance = cases[i].cameradistance;
        zu_tactor* p = addprojectile();
        setclass(p, bulletclass);
        p->autodisabledistance = cases[i].autodisable;
        p->cameradistance = cases[i].cameradistance;
        p->timefactor = 256;
        projectiles.push_back(p);
    }

    mark();
    frame();
    std::vector<std::string> expected;
    for (int32_t i = 0; i < 4; ++i)
        if (cases[i].active) expected.push_back("actor" + std::to_string(i + 1) + " 0");
    for (int32_t i = 0; i < 4; ++i)
        if (cases[i].active) expected.push_back("actor9 0");
    EXPECT_EQ(g_log, expected);
    for (int32_t i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        const zu_tactor* a = level->ptractor[i];
        EXPECT_EQ(a->animcount, cases[i].active ? 20 : 0);
        EXPECT_EQ(projectiles[size_t(i)]->animcount, cases[i].active ? 20 : 0);
        EXPECT_EQ(stepped(&automats[size_t(i)]), cases[i].active);
    }
}

// The sector test of the manage passes reads the camera sector that the
// display's placing of the camera found the frame before: an auto-disabled
// actor in a sector the camera's does not link to rests, in the camera's
// sector or one linked to it it runs. Three rooms along x, 0 and 1 linked
// both ways, 2 alone.
TEST_F(LevelFrame, ActorsOutsideTheCamerasSectorAndItsNeighboursRest)
{
    zu_tworld3d* rooms = zu_world3d_new("rooms");
    for (int32_t k = 0; k < 3; ++k) {
        zu_tscn3d* s = zu_scn3d_new();
        zu_scn3d_createbox(s, "room", 0, 2, 0, 255, 255, 255, 1000.0f * float(k), 0, 0, 100, 100, 100);
        zu_world3d_insertsector(rooms, s);
    }
    zu_world3d_linksector(&rooms->sector[0], 1, 0);
    zu_world3d_linksector(&rooms->sector[1], 0, 0);
    zu_base_insertworld3d(level, rooms);
    for (int32_t k = 0; k < 3; ++k) addactor("a")->firstpos[0] = 1000.0f * float(k);
    install();
    zu_tkos* guardclass = actorclass();
    for (int32_t k = 0; k < 3; ++k) {
        zu_tactor* a = level->ptractor[k];
        setguard(a, guardclass, k + 1);
        a->autodisabledistance = 5000.0f;
    }
    const auto managed = [&] {
        g_log.clear();
        frame();
        return g_log;
    };
    const std::vector<std::string> all = {"actor1 0", "actor2 0", "actor3 0"};
    // No sector known before the first display: every actor runs.
    EXPECT_EQ(zu_base_getcamerasector(level), -1);
    EXPECT_EQ(managed(), all);
    EXPECT_EQ(zu_base_getcamerasector(level), 0);
    EXPECT_EQ(managed(), (std::vector<std::string>{"actor1 0", "actor2 0"}));
    // The camera moves into room 2: the frame after the next sees it there.
    zu_base_setcamerapos(level, 2000.0f, 0.0f, 0.0f);
    EXPECT_EQ(managed(), (std::vector<std::string>{"actor1 0", "actor2 0"}));
    EXPECT_EQ(zu_base_getcamerasector(level), 2);
    EXPECT_EQ(managed(), (std::vector<std::string>{"actor3 0"}));
    // In no room, the test lets every actor run.
    zu_base_setcamerapos(level, 500.0f, 0.0f, 0.0f);
    managed();
    EXPECT_EQ(zu_base_getcamerasector(level), -1);
    EXPECT_EQ(managed(), all);
}

TEST_F(LevelFrame, AProjectileAskedToGoLeavesTheList)
{
    install();
    static int32_t released = 0;
    static void* releasedwith = nullptr;
    released = 0;
    zu_tactor* stays = addprojectile();
    zu_tactor* goes = addprojectile();
    ASSERT_NE(goes, nullptr);
    int owner = 0;
    goes->parentclass = &owner;
    goes->parentclasscb = [](void* object) {
        ++released;
        releasedwith = object;
    };
    // Snapshot cells of a class with two variables.
    zu_xarray_freedebug(level->projectilevar, "test", __LINE__);
    level->projectilevar = zu_xarray_newfreelistdebug(2 * ZU_KOS_SLOTSIZE, "test", __LINE__);
    goes->clonedvar = zu_xarray_insertcellenddebug(level->projectilevar, "test", __LINE__);
    goes->flag |= ZU_ACTOR_DELETE;
    stays->timefactor = 256;
    ASSERT_EQ(zu_xarray_getnbcell(level->projectilevar), 1);

    frame();
    EXPECT_EQ(released, 1);
    EXPECT_EQ(releasedwith, &owner);
    EXPECT_EQ(zu_xarray_getnbcell(level->projectile), 1);
    EXPECT_EQ(zu_xarray_getcellfirst(level->projectile, 0), stays);
    EXPECT_EQ(zu_xarray_getnbcell(level->projectilevar), 0);
    EXPECT_EQ(stays->animcount, 20);
}

// ---------------------------------------------------------------- manage passes

TEST_F(LevelFrame, AManageLabelAlwaysAskingCosts257RunsAFrame)
{
    install();
    levelclass();
    g_asks[0] = -1;
    host::debugClear();
    frame();
    EXPECT_EQ(g_log.size(), 257u);
    EXPECT_EQ(g_log.back(), "level 256");
    EXPECT_EQ(lines("Kos execution error detected:"), 1);
    EXPECT_EQ(lines("  Error C file:\"zu_base_manage\""), 1);
    // Every frame again, never a hang.
    frame();
    EXPECT_EQ(g_log.size(), 514u);
    EXPECT_EQ(lines("Kos execution error detected:"), 2);
}

TEST_F(LevelFrame, OnlyTheScriptsThatAskRunAgain)
{
    zu_plugin_callbackinsert("zu_base_managecb", reinterpret_cast<void*>(&managecb), 0);
    addactor("once");
    addactor("never");
    install();
    levelclass();
    zu_tkos* guardclass = actorclass();
    setguard(level->ptractor[0], guardclass, 1);
    setguard(level->ptractor[1], guardclass, 2);
    g_asks[1] = 1;
    g_callbackasks = 2;
    host::debugClear();
    frame();
    EXPECT_EQ(g_log, (std::vector<std::string>{"level 0", "managecb 0", "actor1 0", "actor2 0", "managecb 1",
                                               "actor1 1", "managecb 2"}));
    EXPECT_EQ(lines("Kos execution error detected:"), 0);
    // The actor's result is kept with it, its snapshot saved after the run.
    EXPECT_EQ(level->ptractor[0]->kosresult, 0);
    EXPECT_EQ(level->kosresult, 0);
}

// ---------------------------------------------------------------- animation

class LevelAnim : public LevelFrame {
protected:
    // The body model's skin: an empty level-0 scene at key speed 256 and the
    // rows {start, size, event, blend, blend-from}.
    void skin(const std::vector<std::array<int32_t, 5>>& rows)
    {
        zu_tskin* s = zu_skin_new();
        s->scn3d[0] = zu_scn3d_new();
        s->scn3d[0]->quaternspeed = 256;
        for (const auto& r : rows) {
            auto* a = static_cast<zu_tskinanim*>(zu_array_insertcelldebug(
                &s->nbanim, reinterpret_cast<void**>(&s->anim), sizeof(zu_tskinanim), s->nbanim, "test", __LINE__));
            a->start = r[0], a->size = r[1], a->event = r[2], a->blend = r[3], a->blendanim = r[4];
        }
        level->ptrmodel[0]->skin = s;
    }
};

TEST_F(LevelAnim, CountersFollowTheTimeFactor)
{
    struct Case {
        int32_t timefactor, ms;
        bool paused;
        int32_t step;
    } cases[] = {{256, 20, false, 20}, {128, 20, false, 10}, {0, 20, false, 0},
                 {256, 20, true, 0},   {512, 7, false, 14},  {-256, 20, false, -20}};
    for (size_t i = 0; i < std::size(cases); ++i) addactor("a");
    install();
    for (size_t i = 0; i < std::size(cases); ++i) {
        zu_tactor* a = level->ptractor[i];
        a->timefactor = cases[i].timefactor;
        a->animcount = 100;
        if (cases[i].paused) a->flag |= ZU_ACTOR_PAUSEANIM;
    }
    for (size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(i);
        zu_sys_forcetimer(float(cases[i].ms));
        zu_tactor* a = level->ptractor[i];
        zu_base_manageactor(level, a);
        EXPECT_EQ(a->lastcount, 100);
        EXPECT_EQ(a->animcount, 100 + cases[i].step);
        EXPECT_EQ(a->animevent, 0u);
        // A new animation still starts on a standing counter.
        a->nextanim = 1;
        zu_base_manageactor(level, a);
        EXPECT_EQ(a->currentanim, 1);
        EXPECT_EQ(a->animevent, 1u);
        EXPECT_EQ(a->lastcount, 0);
        EXPECT_EQ(a->animcount, 0);
    }
}

TEST_F(LevelAnim, TheCustomSkinCallbacksCountForIt)
{
    zu_plugin_callbackinsert("zu_skin_initanimcb", reinterpret_cast<void*>(&initanimcb), 0);
    zu_plugin_callbackinsert("zu_skin_updateanimcb", reinterpret_cast<void*>(&updateanimcb), 0);
    zu_tactor* a = addactor("a", 0);
    install();
    int custom = 0;
    level->ptrmodel[0]->customskin = &custom;
    a->nextanim = 3;
    zu_base_manageactor(level, a);
    EXPECT_EQ(a->currentanim, 3);
    EXPECT_EQ(a->lastcount, 1003);
    EXPECT_EQ(a->animcount, 1010);  // written through the address
    EXPECT_EQ(a->animevent, 1u | ZU_SKIN_EVENT);
    // Without a custom skin the skin counts (none here: nothing moves it).
    level->ptrmodel[0]->customskin = nullptr;
    g_log.clear();
    zu_base_manageactor(level, a);
    EXPECT_TRUE(g_log.empty());
    EXPECT_EQ(a->animcount, 1030);
}

TEST_F(LevelAnim, ABlendGrowsToOneFromTheSkinsFactor)
{
    struct Case {
        int32_t mode;      // both rows' blend mode
        int32_t blendfrom; // the new row's blend-from
        float start;       // the factor the skin gives
        int32_t frames;    // 20 ms frames until the factor reads exactly 1.0
    } cases[] = {
        {1, -1, 0.5f, 10},  // 0.5 + 9 x 0.06 passes 1.0, the next frame sets it
        {0, -1, 0.0f, 18},  // 17 x 0.06 passes 1.0
        {3, -1, 1.0f, 0},   // no blend
        {0, 1, 1.0f, 0},    // the new row blends from itself
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode * 10 + c.blendfrom);
        LevelFrame::TearDown();
        LevelFrame::SetUp();
        skin({{0, 10, 5, c.mode, -1}, {10, 10, 15, c.mode, c.blendfrom}});
        zu_tactor* a = addactor("a", 0);
        install();
        zu_base_manageactor(level, a);
        zu_base_manageactor(level, a);
        const int32_t last = a->lastcount;
        a->nextanim = 1;
        zu_base_manageactor(level, a);
        EXPECT_EQ(a->currentanim, 1);
        EXPECT_FLOAT_EQ(a->blendfactor, c.start);
        if (c.blendfrom < 0 && c.start < 1.0f) {
            EXPECT_EQ(a->blendanimnumber, 0);
            EXPECT_EQ(a->blendanimcount, last);
        }
        int32_t frames = 0;
        while (a->blendfactor != 1.0f && frames < 40) {
            const float before = a->blendfactor;
            zu_base_manageactor(level, a);
            ++frames;
            if (a->blendfactor != 1.0f) {
                EXPECT_NEAR(a->blendfactor - before, 0.06f, 1e-5f);
            }
        }
        EXPECT_EQ(frames, c.frames);
        // A paused animation does not blend on.
        a->nextanim = 0;
        zu_base_manageactor(level, a);
        const float held = a->blendfactor;
        a->flag |= ZU_ACTOR_PAUSEANIM;
        zu_base_manageactor(level, a);
        EXPECT_EQ(a->blendfactor, held);
    }
}

TEST_F(LevelAnim, WithoutBlendingTheFactorIsOne)
{
    skin({{0, 10, 5, 0, -1}, {10, 10, 15, 0, -1}});
    zu_tactor* a = addactor("a", 0);
    install();
    a->flag &= ~uint32_t(ZU_ACTOR_BLENDANIM);
    a->blendfactor = 0.25f;
    a->nextanim = 1;
    zu_base_manageactor(level, a);
    EXPECT_EQ(a->blendfactor, 1.0f);
    EXPECT_EQ(a->lastcount, int32_t(zu_skin_initanim(level->ptrmodel[0]->skin, 1)));
}

// ---------------------------------------------------------------- 3D sound

std::vector<uint8_t> le32(uint32_t v) { return {uint8_t(v), uint8_t(v >> 8), uint8_t(v >> 16), uint8_t(v >> 24)}; }

void tag(std::vector<uint8_t>& b, const char* t, uint32_t length)
{
    b.insert(b.end(), t, t + 4);
    const auto n = le32(length + 8);
    b.insert(b.end(), n.begin(), n.end());
}

// A SOUN file at level 0 holding the sample data's sine.
std::vector<uint8_t> sinesoun()
{
    std::vector<uint8_t> data = zu_test_readhostfile(std::string(ZU_SAMPLE_DATA_DIR) + "/sounds/sine440.dsp");
    if (data.size() & 1) data.push_back(0);
    std::vector<uint8_t> body;
    const std::pair<const char*, uint32_t> ints[] = {{"VERS", 8194}, {"PACK", 0}, {"FREQ", 32000}, {"STER", 0},
                                                     {"SIZE", uint32_t(data.size())},
                                                     {"CSZE", uint32_t(data.size())}};
    for (const auto& [name, value] : ints) {
        tag(body, name, 4);
        const auto v = le32(value);
        body.insert(body.end(), v.begin(), v.end());
    }
    tag(body, "SAMP", uint32_t(data.size()));
    body.insert(body.end(), data.begin(), data.end());
    std::vector<uint8_t> file;
    tag(file, "SOUN", uint32_t(body.size()));
    file.insert(file.end(), body.begin(), body.end());
    return file;
}

class LevelSound : public LevelFrame {
protected:
    void SetUp() override
    {
        ZuTest::SetUp();
        ASSERT_NE(zu_driver_start(nullptr, 1048576, nullptr), nullptr);
        zu_sound_init();
        prepare();
        const std::vector<uint8_t> file = sinesoun();
        zu_filememory_directinstall("sine.snd", file.data(), int32_t(file.size()));
        actor = addactor("speaker");
        install();
        actor->pos[0] = 0.0f;
        std::strcpy(actor->soundname, "sine.snd");
        actor->soundvolume = 255;
        actor->soundpitch = 256;
        actor->soundrange = 100.0f;
        actor->soundvoice = -1;
    }
    void TearDown() override
    {
        zu_sound_stopall();
        zu_filememory_uninstall("sine.snd");
        LevelFrame::TearDown();
    }
    // One frame with the camera at x, 20 ms of sound after it.
    void at(float x)
    {
        zu_base_setcamerapos(level, x, 0.0f, 0.0f);
        frame();
        host::clockAdvance(20);
        host::mixEndFrame();
    }
    bool heard() { return host::mixLastFrame().peak > 0; }
    static int32_t playing()
    {
        int32_t n = 0;
        for (int32_t v = 0; v < ZU_SOUND_VOICES; ++v)
            if (zu_sound_getstate(v) == ZU_SOUND_PLAYING) ++n;
        return n;
    }
    zu_tactor* actor = nullptr;
};

TEST_F(LevelSound, ALoopOutOfRangeWaitsAndStartsOnEnteringIt)
{
    actor->soundstate = 1;
    actor->soundflag = ZU_SOUND_LOOP;
    at(500.0f);
    EXPECT_EQ(actor->soundstate, 1);
    EXPECT_EQ(playing(), 0);
    EXPECT_FALSE(heard());

    at(60.0f);
    ASSERT_EQ(actor->soundstate, 2);
    const int32_t voice = actor->soundvoice;
    ASSERT_GE(voice, 0);
    EXPECT_EQ(zu_sound_getstate(voice), ZU_SOUND_PLAYING);
    at(60.0f);
    EXPECT_TRUE(heard());
    // Nearer, louder: the voice follows the camera.
    const int32_t far = zu_sound_getvolume(voice);
    at(10.0f);
    EXPECT_GT(zu_sound_getvolume(voice), far);
    EXPECT_EQ(actor->soundvoice, voice);

    // Leaving the range stops the voice; the loop waits for the camera again.
    at(150.0f);
    EXPECT_EQ(actor->soundstate, 1);
    EXPECT_EQ(actor->soundvoice, -1);
    EXPECT_EQ(zu_sound_getstate(voice), ZU_SOUND_FREE);
    at(150.0f);
    EXPECT_FALSE(heard());
    at(20.0f);
    EXPECT_EQ(actor->soundstate, 2);
    EXPECT_NE(actor->soundvoice, -1);
}

TEST_F(LevelSound, KeptAndOneShotSoundsOutOfRange)
{
    // Kept (flag 2): stopped and forgotten when the camera leaves.
    actor->soundstate = 1;
    actor->soundflag = ZU_SOUND_KEEP;
    at(50.0f);
    ASSERT_EQ(actor->soundstate, 2);
    const int32_t voice = actor->soundvoice;
    at(200.0f);
    EXPECT_EQ(actor->soundstate, 0);
    EXPECT_EQ(zu_sound_getstate(voice), ZU_SOUND_FREE);
    at(50.0f);
    EXPECT_EQ(actor->soundstate, 0);
    EXPECT_EQ(playing(), 0);

    // Flag 0: a one-shot frees its voice itself; the actor keeps waiting and
    // plays it again in every frame within range, never out of it.
    actor->soundstate = 1;
    actor->soundflag = 0;
    at(200.0f);
    EXPECT_EQ(playing(), 0);
    at(50.0f);
    EXPECT_EQ(actor->soundstate, 1);
    EXPECT_EQ(actor->soundvoice, -1);
    EXPECT_EQ(playing(), 1);
    at(50.0f);
    EXPECT_EQ(playing(), 2);
    at(200.0f);
    EXPECT_EQ(actor->soundstate, 1);
}

// ---------------------------------------------------------------- light colours

class LevelLight : public LevelFrame {
protected:
    void SetUp() override
    {
        LevelFrame::SetUp();
        light = zu_base_getindexedlight(level, zu_base_insertlight(level, "l"));
        install();
        light->lowred = 10, light->lowgreen = 20, light->lowblue = 30;
        light->highred = 250, light->highgreen = 120, light->highblue = 30;
        light->red = light->green = light->blue = 0;
    }
    // The driver's frame time becomes ms.
    static void frametime(int32_t ms)
    {
        host::clockAdvance(10);
        zu_cppdriver::updatetimer();
        host::clockAdvance(uint32_t(ms));
        zu_cppdriver::updatetimer();
        ASSERT_EQ(zu_driver_gettimer(), ms);
    }
    static int32_t draw() { return int32_t((uint32_t(zu_sys_getrandom()) & 0x7FFFFFFFu) >> 20); }
    std::vector<int32_t> rgb() const { return {light->red, light->green, light->blue}; }
    zu_tlight* light = nullptr;
};

TEST_F(LevelLight, FlickerSwitchesOnTheRandomChance)
{
    light->animtype = 1;
    frametime(40);
    // 60 x 40 is above every draw: a switch each frame, high first.
    light->frequency = 60;
    zu_sys_initrandom(7);
    zu_base_managelight(level, light);
    EXPECT_EQ(rgb(), (std::vector<int32_t>{250, 120, 30}));
    EXPECT_EQ(light->animstate, 1);
    zu_base_managelight(level, light);
    EXPECT_EQ(rgb(), (std::vector<int32_t>{10, 20, 30}));
    EXPECT_EQ(light->animstate, 0);
    // Frequency 0 never switches.
    light->frequency = 0;
    for (int i = 0; i < 20; ++i) zu_base_managelight(level, light);
    EXPECT_EQ(light->animstate, 0);
    // In between, the draws decide: the same seed, the same switches.
    light->frequency = 25;  // 1000 of 2048
    zu_sys_initrandom(1234);
    std::vector<int32_t> draws;
    for (int i = 0; i < 50; ++i) draws.push_back(draw());
    zu_sys_initrandom(1234);
    int32_t state = 0, switches = 0;
    for (int i = 0; i < 50; ++i) {
        zu_base_managelight(level, light);
        if (1000 > draws[size_t(i)]) state ^= 1, ++switches;
        ASSERT_EQ(light->animstate, state) << i;
    }
    EXPECT_GT(switches, 5);
    EXPECT_LT(switches, 45);
}

TEST_F(LevelLight, RandomMixesTheTwoColours)
{
    light->animtype = 2;
    light->frequency = 60;
    frametime(40);
    zu_sys_initrandom(99);
    std::vector<int32_t> ks;
    for (int i = 0; i < 10; ++i) {
        draw();
        ks.push_back(zu_sys_getsegmentrandom(0, 256));
    }
    zu_sys_initrandom(99);
    for (int i = 0; i < 10; ++i) {
        zu_base_managelight(level, light);
        const int32_t k = ks[size_t(i)];
        EXPECT_EQ(rgb(), (std::vector<int32_t>{10 + ((240 * k) >> 8), 20 + ((100 * k) >> 8), 30})) << i;
    }
    // No chance, no change, and the colour draw is not taken.
    light->frequency = 0;
    const std::vector<int32_t> before = rgb();
    zu_sys_initrandom(5);
    zu_base_managelight(level, light);
    EXPECT_EQ(rgb(), before);
    const int32_t next = zu_sys_getrandom();
    zu_sys_initrandom(5);
    draw();
    EXPECT_EQ(zu_sys_getrandom(), next);
}

TEST_F(LevelLight, PulseFollowsTheCosineOfItsPhase)
{
    light->animtype = 3;
    light->frequency = 16384;  // 32 ms of phase are a quarter turn
    frametime(32);
    struct Step {
        int32_t state;  // before
        int32_t after;
        int32_t k;      // of 256
    } steps[] = {
        {0, 32, 0},             // cos of a quarter turn
        {32, 64, 256},          // half a turn: |cos| is 1
        {64, 96, 0},
        {0xFFFFF0, 16, 181},    // the phase wraps at 24 bits; an eighth of a turn
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.state);
        light->animstate = s.state;
        zu_base_managelight(level, light);
        EXPECT_EQ(light->animstate, s.after);
        EXPECT_EQ(rgb(), (std::vector<int32_t>{10 + ((240 * s.k) >> 8), 20 + ((100 * s.k) >> 8), 30}));
    }
}

TEST_F(LevelLight, DisabledAndUnanimatedLightsStay)
{
    frametime(40);
    light->frequency = 60;
    for (const int32_t type : {0, 4, -1}) {
        light->animtype = type;
        zu_base_managelight(level, light);
        EXPECT_EQ(rgb(), (std::vector<int32_t>{0, 0, 0}));
    }
    light->animtype = 1;
    light->flags |= ZU_LIGHT_DISABLED;
    zu_sys_initrandom(3);
    zu_base_managelight(level, light);
    EXPECT_EQ(rgb(), (std::vector<int32_t>{0, 0, 0}));
    const int32_t next = zu_sys_getrandom();
    zu_sys_initrandom(3);
    EXPECT_EQ(zu_sys_getrandom(), next);  // no draw was taken
}

// ---------------------------------------------------------------- start of display

TEST_F(LevelFrame, StartOfDisplayLaunchesTheLightsUnlessLocked)
{
    zu_base_insertlight(level, "first");
    zu_base_insertlight(level, "second");
    install();
    level->flag |= ZU_BASE_DISPLAYCLOSED;
    zu_base_setcamerapos(level, 1.0f, 2.0f, 3.0f);
    level->timer = 77;
    EXPECT_EQ(zu_base_startdisplay(level), 0);
    EXPECT_EQ(level->flag & ZU_BASE_DISPLAYCLOSED, 0u);
    ASSERT_EQ(zu_xarray_getnbcell(level->immediatelight), 2);
    // Launched at the front: the last light of the table comes first.
    EXPECT_STREQ(static_cast<zu_tlight*>(zu_xarray_getcell(level->immediatelight, 0, 0))->name, "second");
    EXPECT_STREQ(static_cast<zu_tlight*>(zu_xarray_getcell(level->immediatelight, 1, 0))->name, "first");
    float x = 0, y = 0, z = 0;
    zu_world3d_getcamera(level->world, &x, &y, &z, nullptr, nullptr, nullptr);
    EXPECT_EQ(x, 1.0f);
    EXPECT_EQ(z, 3.0f);
    EXPECT_EQ(level->world->counter, 77u);
    zu_world3d_enddisplay(level->world, 0);

    zu_xarray_deletealldebug(level->immediatelight, "test", __LINE__);
    zu_base_lockdisplay(level);
    zu_base_startdisplay(level);
    EXPECT_EQ(zu_xarray_getnbcell(level->immediatelight), 0);
    zu_world3d_enddisplay(level->world, 0);
}

TEST_F(LevelFrame, ForcedDisplayClosesTheDisplayUntilTheNextStart)
{
    install();
    zu_base_forcedisplay(level);
    EXPECT_NE(level->flag & ZU_BASE_DISPLAYCLOSED, 0u);
    zu_base_startdisplay(level);
    EXPECT_EQ(level->flag & ZU_BASE_DISPLAYCLOSED, 0u);
    zu_world3d_enddisplay(level->world, 0);
}

}  // namespace
}  // namespace basemanagetest
