// The actors' horizontal move test walking a short list of the actors near
// each step against the same test walking every actor: random arenas (a
// table of seeds, actor counts, spreads and radii) of cylinders, mirrored
// cylinders, skins, actors without a model and of several collision ids, in
// the forge's arena, stepped frame after frame (small steps, long jumps,
// standing still), with actors deleted and added between frames. The short
// lists are made two ways: by a pass over every actor, and from the grid of
// where the level's actors stand. Between two tests other actors are moved
// by every kind of position writer (direct writes of a coordinate, the
// setters, the move, the push apart, the vertical test, the physics step,
// the camera placings), sometimes far off or to places that are not
// numbers, and their collision radii rewritten. All three roads must leave
// every actor where the others leave it, report the same hits and write the
// same collision record, to the bit; so must the level's own tests run
// inside a short list, including paths that leave its box.
#include <cstdint>
#include <cstring>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "zu_actor.h"
#include "zu_base.h"
#include "zu_base_colimpl.h"
#include "zu_eng3d.h"
#include "zu_eventbox.h"
#include "zu_forge_arena.h"
#include "zu_lowmem.h"
#include "zu_mem.h"
#include "zu_model.h"
#include "zu_obj3d.h"
#include "zu_obj3d_edit.h"
#include "zu_physic.h"
#include "zu_scn3d.h"
#include "zu_skin.h"
#include "zu_testfixture.h"

namespace actorshortlisttest {

struct Arena {
    uint32_t seed;
    int32_t actors;
    float spread;  // the actors stand within +-spread in x and z
    float radius;  // their cylinders' largest radius
    int32_t frames;
};
const Arena kArenas[] = {
    {1, 0, 40.0f, 8.0f, 2},     {2, 1, 10.0f, 8.0f, 3},     {3, 12, 30.0f, 6.0f, 4},
    {4, 60, 60.0f, 4.0f, 3},    {5, 60, 15.0f, 12.0f, 3},   {6, 150, 120.0f, 5.0f, 2},
    {7, 150, 40.0f, 3.0f, 2},   {8, 40, 2000.0f, 30.0f, 3}, {9, 90, 80.0f, 0.0f, 2},
    {10, 300, 300.0f, 4.0f, 2}, {11, 220, 150.0f, 6.0f, 2},
};

// How the short lists are made, if at all.
enum class Road { full, pass, grid };

// What one test left: its answer, the actor's places, normal and flags, and
// the collision record.
struct Trace {
    std::vector<uint32_t> words;
    void add(const void* p, size_t n)
    {
        for (size_t i = 0; i < n; i += 4) {
            uint32_t u = 0;
            std::memcpy(&u, static_cast<const uint8_t*>(p) + i, 4);
            words.push_back(u);
        }
    }
    void addfloat(float f) { add(&f, 4); }
};

class ActorShortlist : public ZuTest {
protected:
    void SetUp() override
    {
        ZuTest::SetUp();
        zu_lowmem_init(32 * 1024 * 1024);
        zu_mem_nofreelist();
    }
    void TearDown() override
    {
        zu_base_setactorshortlists(true);
        zu_base_setactorgrid(true);
        ZuTest::TearDown();
    }

    // Builds the arena of the row, installs it and runs its frames; the
    // trace of every test.
    static Trace run(const Arena& a, Road road)
    {
        zu_base_setactorshortlists(road != Road::full);
        zu_base_setactorgrid(road == Road::grid);
        std::mt19937 rng(a.seed);
        const auto uniform = [&](float lo, float hi) { return std::uniform_real_distribution<float>(lo, hi)(rng); };
        const auto pick = [&](int32_t n) { return int32_t(rng() % uint32_t(n)); };
        Trace t;
        zu_tbase* level = zu_forge_arena();
        if (!level) return t;
        const int32_t post = zu_base_insertmodel(level, "post");
        const int32_t mirrored = zu_base_insertmodel(level, "mirrored");
        const int32_t bare = zu_base_insertmodel(level, "bare");
        // The walkers' cylinders, ids and models, given again after each
        // install (which gives every actor its model's cylinder and no id).
        struct Walker {
            std::string name;
            int32_t model;
            bool none;  // no model at all
            float height, radius;
            uint32_t id;
        };
        std::vector<Walker> walkers;
        int32_t named = 0;
        const auto add = [&] {
            const int32_t kind = pick(20);
            const Walker w{"walker" + std::to_string(named++),
                           kind == 0 ? 0 : kind < 12 ? post : kind < 17 ? mirrored : bare,
                           kind == 19,
                           uniform(4.0f, 40.0f),
                           a.radius * uniform(0.0f, 1.0f),
                           1u + uint32_t(pick(7))};
            if (zu_base_insertactor(level, w.name.c_str(), w.model, uniform(-a.spread, a.spread), uniform(0.0f, 24.0f),
                                    uniform(-a.spread, a.spread), 0, 0, 0) >= 0)
                walkers.push_back(w);
        };
        const auto install = [&] {
            zu_base_install(level);
            zu_tscn3d* room = level->world->sector[0].scn3d;
            for (int32_t i = 0; i < room->nbobj3d; ++i) zu_obj3d_setcollisionid(&room->obj3d[i], 1);
            zu_tmodel* cube = zu_base_getindexedmodel(level, 0);
            cube->flag = ZU_MODEL_DYNAMICCOLLISION;
            if (zu_tscn3d* skin = zu_skin_getscn3d(zu_model_getskin(cube), 0))
                for (int32_t i = 0; i < skin->nbobj3d; ++i) zu_obj3d_setcollisionid(&skin->obj3d[i], 1);
            zu_base_getindexedmodel(level, post)->flag = 0x2;
            zu_base_getindexedmodel(level, mirrored)->flag = 0x2 | ZU_MODEL_MIRRORCOLCYLINDER;
            zu_base_getindexedmodel(level, bare)->flag = 0;
            for (const Walker& w : walkers) {
                zu_tactor* actor = zu_base_getnamedactor(level, w.name.c_str());
                if (!actor) continue;
                actor->model = w.none ? nullptr : zu_base_getindexedmodel(level, w.model);
                actor->colheight = w.height;
                actor->colradius = w.radius;
                actor->colid = w.id;
                actor->blendfactor = 1.0f;
            }
        };
        // Another actor moved (or its radius rewritten) by one of the
        // writers; what a writer answers or leaves goes to the trace.
        const auto write = [&](zu_tbase* lv, Trace& tr) {
            zu_tactor* other = zu_base_getindexedactor(lv, pick(zu_base_getnbactor(lv)));
            if (!other) return;
            const float far = pick(8) == 0 ? 3.0f * a.spread : a.spread;
            const float x = uniform(-far, far), y = uniform(0.0f, 24.0f), z = uniform(-far, far);
            switch (pick(11)) {
            case 0: {
                const int32_t c = pick(3);
                const int32_t odd = pick(12);
                other->pos[c] = odd == 0   ? std::numeric_limits<float>::quiet_NaN()
                                : odd == 1 ? 1e30f
                                : odd == 2 ? -std::numeric_limits<float>::infinity()
                                           : (c == 0 ? x : c == 1 ? y : z);
                break;
            }
            case 1: zu_actor_setpos(other, x, y, z); break;
            case 2: zu_actor_move(other, uniform(-8.0f, 8.0f), 0.0f, uniform(-8.0f, 8.0f)); break;
            case 3: {
                zu_tactor* b = zu_base_getindexedactor(lv, pick(zu_base_getnbactor(lv)));
                tr.words.push_back(uint32_t(zu_actor_recalecol2dactor(other, b)));
                if (b) tr.add(b->pos.data(), 12);
                break;
            }
            case 4: zu_actor_setcolcylinder(other, uniform(4.0f, 40.0f), a.radius * uniform(0.0f, 1.5f)); break;
            case 5: {
                const int32_t odd = pick(10);
                other->colradius = odd == 0 ? std::numeric_limits<float>::quiet_NaN()
                                   : odd == 1 ? 1e30f
                                   : odd == 2 ? -2.0f
                                              : a.radius * uniform(0.0f, 2.0f);
                break;
            }
            case 6: {
                for (int32_t c = 0; c < 3; ++c) other->colpos[c] = other->pos[c];
                zu_eng3d_setcol3dinfo({});
                tr.words.push_back(uint32_t(zu_actor_testcol3d(other, 1u + uint32_t(pick(7)), uniform(0.0f, 6.0f))));
                break;
            }
            case 7: {
                zu_tphysic* p = zu_actor_getphysic(other);
                if (!p) {
                    p = zu_physic_new();
                    zu_physic_setactor(p, other);
                }
                other->flag |= ZU_ACTOR_DISPLAYED;
                zu_eng3d_setcol3dinfo({});
                tr.words.push_back(uint32_t(zu_physic_manage(p)));
                break;
            }
            case 8: zu_actor_setcamerafollow(other, x, y, z, pick(8192), pick(8192), 0, 4.0f, 10.0f); break;
            case 9: zu_actor_setfirstpos(other, x, y, z); break;
            default: zu_actor_setcameratarget(other, x, y, z, 0.0f, 0.0f, 0.0f, 0); break;
            }
            tr.add(other->pos.data(), 12);
        };
        for (int32_t i = 0; i < a.actors; ++i) add();
        install();
        for (int32_t f = 0; f < a.frames; ++f) {
            for (int32_t i = 0; i < zu_base_getnbactor(level); ++i) {
                zu_tactor* actor = zu_base_getindexedactor(level, i);
                if (!actor || !actor->model) continue;
                if (pick(3) == 0) write(level, t);
                if (pick(4) == 0) continue;
                const int32_t how = pick(10);
                const float step = how == 0 ? 0.0f : how == 1 ? a.spread : a.radius + 2.0f;
                for (int32_t c = 0; c < 3; ++c) actor->colpos[c] = actor->pos[c];
                actor->pos[0] += uniform(-step, step);
                actor->pos[2] += uniform(-step, step);
                const float h = -uniform(0.0f, 20.0f), r = uniform(0.0f, 6.0f);
                const float s = pick(3) == 0 ? 0.0f : uniform(1.0f, 12.0f);
                const uint32_t mask = pick(5) == 0 ? ~0u : actor->colid;
                zu_eng3d_setcol3dinfo({});
                t.words.push_back(uint32_t(zu_actor_testcol2d(actor, mask, h, r, s)));
                t.add(actor->pos, sizeof actor->pos);
                t.add(actor->colpos, sizeof actor->colpos);
                t.add(actor->groundnormal, sizeof actor->groundnormal);
                t.words.push_back(actor->flag);
                const zu_teng3dcol3dinfo record = zu_eng3d_getcol3dinfo();
                t.add(&record, sizeof record);
            }
            // The level's own tests inside a short list, on paths within
            // its box and beyond it.
            for (int32_t q = 0; q < 6; ++q) {
                const float x = uniform(-a.spread, a.spread), z = uniform(-a.spread, a.spread);
                const float room = pick(2) ? 4.0f : 40.0f, radius = uniform(0.0f, 8.0f);
                const uint32_t mask = 1u + uint32_t(pick(7));
                const zu_base_actorshortlist list(level, mask, x - room, x + room, z - room, z + room, 8.0f);
                float e[3] = {x + uniform(-2.0f * room, 2.0f * room), uniform(0.0f, 24.0f),
                              z + uniform(-2.0f * room, 2.0f * room)};
                float n[3] = {};
                zu_eng3d_setcol3dinfo({});
                if (q % 2)
                    t.words.push_back(uint32_t(zu_base_testcol3dcylinder(level, mask, x, 12.0f, z, radius, &e[0],
                                                                         &e[1], &e[2], &n[0], &n[1], &n[2], 6)));
                else
                    t.words.push_back(uint32_t(zu_base_testcol3dsphere(level, mask, e[0], e[1], e[2], radius, &e[0],
                                                                       &e[1], &e[2], &n[0], &n[1], &n[2], 6)));
                t.add(e, sizeof e);
                t.add(n, sizeof n);
                const zu_teng3dcol3dinfo record = zu_eng3d_getcol3dinfo();
                t.add(&record, sizeof record);
            }
            // Some leave, some come.
            zu_base_uninstall(level);
            for (int32_t k = pick(4); k > 0 && !walkers.empty(); --k) {
                const size_t w = size_t(pick(int32_t(walkers.size())));
                zu_tactor* gone = zu_base_getnamedactor(level, walkers[w].name.c_str());
                zu_base_deleteactor(level, zu_base_getactorindex(level, gone));
                walkers.erase(walkers.begin() + std::ptrdiff_t(w));
            }
            for (int32_t k = pick(4); k > 0; --k) add();
            install();
        }
        zu_base_uninstall(level);
        zu_base_free(level);
        return t;
    }
};

TEST_F(ActorShortlist, EveryArenaGivesWhatTheFullWalkGives)
{
    for (const Arena& a : kArenas) {
        SCOPED_TRACE("seed " + std::to_string(a.seed) + ", " + std::to_string(a.actors) + " actors");
        const Trace full = run(a, Road::full);
        const int64_t before = zu_base_getactorgridlists();
        const Trace listed = run(a, Road::pass);
        EXPECT_EQ(zu_base_getactorgridlists(), before);
        const Trace gridded = run(a, Road::grid);
        // The large sparse arenas' lists come from the grid.
        if (a.actors >= 200) {
            EXPECT_GT(zu_base_getactorgridlists(), before + 10);
        }
        ASSERT_FALSE(full.words.empty());
        ASSERT_EQ(listed.words.size(), full.words.size());
        for (size_t i = 0; i < full.words.size(); ++i) ASSERT_EQ(listed.words[i], full.words[i]) << "word " << i;
        ASSERT_EQ(gridded.words.size(), full.words.size());
        for (size_t i = 0; i < full.words.size(); ++i) ASSERT_EQ(gridded.words[i], full.words[i]) << "word " << i;
    }
}

}  // namespace actorshortlisttest
