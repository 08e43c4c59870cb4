// The player tests' fixture: the forge arena installed without its code
// (y grows downward; the floor's top is at kPlayerFloor), its hero driven by
// a player on an enabled automaton standing on the floor, the sound module
// over a started driver with the automaton's dead, hit and fight sounds in
// its cache (a sound that plays takes the cache's fresh age), the
// automatons' message key 3, the frame time forced to 20 ms; the script
// machine installed for the classes of the tests.
#pragma once
#include <cstring>
#include <initializer_list>
#include <set>
#include <string>
#include <vector>

#include "../bindings/twins_testutil.h"
#include "zu_actor.h"
#include "zu_automat.h"
#include "zu_base.h"
#include "zu_driver.h"
#include "zu_forge_arena.h"
#include "zu_lowmem.h"
#include "zu_mem.h"
#include "zu_obj3d.h"
#include "zu_player.h"
#include "zu_scn3d.h"
#include "zu_sound.h"
#include "zu_sys.h"
#include "zu_testarena.h"
#include "zu_testfiles.h"
#include "zu_testfixture.h"
#include "zu_world3d.h"
#include "zu_xarray.h"

constexpr float kPlayerFloor = 30.0f;
constexpr int32_t kPlayerKey = 3;

class PlayerFixture : public TwinTest {
protected:
    void SetUp() override
    {
        TwinTest::SetUp();
        zu_lowmem_init(32 * 1024 * 1024);
        zu_mem_nofreelist();
        zu_sound_init();
        const char* names[] = {"dead", "hit", "fight"};
        for (int32_t i = 0; i < 3; ++i) cache(i, names[i]);
        level = zu_testarena_install("player_fixture");
        ASSERT_NE(level, nullptr);
        ASSERT_EQ(main_tbase, level);
        hero = zu_base_getnamedactor(level, "hero");
        guard1 = zu_base_getnamedactor(level, "guard1");
        guard2 = zu_base_getnamedactor(level, "guard2");
        ASSERT_TRUE(hero && guard1 && guard2);
        zu_automat_getglobal()->messageid = kPlayerKey;
        zu_sys_initrandom(58);
        zu_sys_forcetimer(20.0f);
        m = automaton(hero);
        std::strcpy(m->sound[ZU_AUTOMAT_SOUNDDEAD], "dead");
        std::strcpy(m->sound[ZU_AUTOMAT_SOUNDHIT], "hit");
        std::strcpy(m->sound[ZU_AUTOMAT_SOUNDFIGHT], "fight");
        p = zu_player_new();
        ASSERT_NE(p, nullptr);
        zu_player_setactor(p, hero);
        ASSERT_EQ(m->player, p);
        ASSERT_EQ(p->actor, hero);
        rearm();
    }
    void TearDown() override
    {
        // The level's stop releases the automatons, and the player with its own.
        if (zu_base_isinstalled(level)) zu_base_uninstall(level);
        zu_base_free(level);
        zu_sys_forcetimer(0.0f);
        zu_sound_stopall();
        TwinTest::TearDown();
    }
    static void cache(int32_t index, const char* name) { ASSERT_TRUE(zu_testarena_cachesound(index, name, 10)); }
    // A new enabled automaton bound to the actor, standing on the floor at
    // the arena's scale (test point 16 up, cylinder 3, sphere 8); the actor
    // collides with id 1. Each group slot holds its own index, so that the
    // next group names the slot.
    static zu_tautomat* automaton(zu_tactor* actor)
    {
        zu_tautomat* automat = zu_automat_new();
        zu_automat_setptractor(automat, actor);
        automat->flags |= ZU_AUTOMAT_ENABLED;
        automat->colposition = -16.0f, automat->colcylinder = 3.0f, automat->colsphere = 8.0f;
        for (int32_t i = 0; i < ZU_AUTOMAT_NBGROUP; ++i) automat->groupanim[i] = i;
        zu_actor_setcolcylinderid(actor, 1);
        zu_actor_resetpos(actor);
        zu_actor_testcol2d(actor, actor->colid, automat->colposition, automat->colcylinder, automat->colsphere);
        EXPECT_EQ(actor->colpos[1], kPlayerFloor);
        return automat;
    }
    // The sounds played since the last rearm.
    static std::set<std::string> played()
    {
        std::set<std::string> names;
        for (int32_t i = 0; i < 3; ++i) {
            auto* cell = static_cast<zu_tsoundcachecell*>(zu_xarray_getcell(zu_sound_getglobal()->cache, i, 0));
            if (cell->age == 16) names.insert(cell->name);
        }
        return names;
    }
    static void rearm()
    {
        for (int32_t i = 0; i < 3; ++i)
            static_cast<zu_tsoundcachecell*>(zu_xarray_getcell(zu_sound_getglobal()->cache, i, 0))->age = 10;
    }
    void keys(std::initializer_list<int32_t> pressed, int32_t value = 1)
    {
        std::memset(p->key, 0, sizeof p->key);
        for (int32_t k : pressed) p->key[k] = value;
    }
    // A message of the automatons' key at the end of the hero's queue.
    zu_tactormessage* push(int32_t id, int32_t priority = 0, int32_t key = kPlayerKey)
    {
        zu_tactormessage* message = zu_actor_pushmessage(hero, id, priority, key);
        EXPECT_NE(message, nullptr);
        return message;
    }
    zu_tactormessage* killlife(float damage, int32_t hit, int32_t priority = 0)
    {
        zu_tactormessage* message = push(ZU_AUTOMAT_MSGKILLLIFE, priority);
        zu_actor_writemessagevoid(message, 0, nullptr);
        zu_actor_writemessagefloat(message, 1, damage);
        zu_actor_writemessageint(message, 2, hit);
        return message;
    }

    zu_tbase* level = nullptr;
    zu_tactor* hero = nullptr;
    zu_tactor* guard1 = nullptr;
    zu_tactor* guard2 = nullptr;
    zu_tautomat* m = nullptr;
    zu_tplayer* p = nullptr;
};
