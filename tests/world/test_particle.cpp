// The particle pool: the launch parameters and their defaults, the
// randomised launch and its draws in order, deletion, the z window; one step
// of manage (motion, gravity, bounce, turns, colours, fades, age, the z
// window and the camera locks); display in 3D into the recording back end
// through the level's end of display, and in 2D into the frame buffer.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "host/host_debug.h"
#include "host/host_video.h"
#include "zu_base.h"
#include "zu_bitmap.h"
#include "zu_eng3d.h"
#include "zu_kos.h"
#include "zu_math.h"
#include "zu_memlayout.h"
#include "zu_model.h"
#include "zu_particle.h"
#include "zu_render.h"
#include "zu_scn3d.h"
#include "zu_scn3d_life.h"
#include "zu_screen.h"
#include "zu_skin.h"
#include "zu_sys.h"
#include "zu_testdraws.h"
#include "zu_testfixture.h"
#include "zu_testlevelframe.h"
#include "zu_testrecord3d.h"
#include "zu_testscreen.h"
#include "zu_world3d.h"
#include "zu_world3d_display.h"
#include "zu_xarray.h"

namespace particletest {

zu_tparticle* first() { return static_cast<zu_tparticle*>(zu_xarray_getcellfirst(zu_particle_getpool(), 0)); }
int32_t live() { return zu_xarray_getnbcell(zu_particle_getpool()); }

int32_t lines(const std::string& text)
{
    int32_t n = 0;
    for (const std::string& l : host::debugLines()) n += l == text;
    return n;
}

class Particles : public ZuTest {
protected:
    void SetUp() override
    {
        ZuTest::SetUp();
        ASSERT_NE(zu_particle_install(), nullptr);
        zu_sys_forcetimer(20.0f);
    }
    void TearDown() override
    {
        zu_particle_uninstall();
        zu_sys_forcetimer(0.0f);
        ZuTest::TearDown();
    }

    // One plain particle (no flags, no life, no box, fades done) at the point.
    static zu_tparticle* plain(float x = 0.0f, float y = 0.0f, float z = 0.0f)
    {
        zu_particle_setflag(0, 0, 1.0f);
        zu_particle_setpos(-1, x, y, z);
        zu_particle_setemitersize(0.0f, 0.0f, 0.0f);
        zu_particle_setstartcolor(0, 0);
        zu_particle_setvector(0.0f, 0.0f, 0.0f);
        zu_particle_setrotation(0.0f, 0.0f, 0.0f);
        zu_particle_setang(0.0f, 0.0f, 0.0f);
        zu_particle_setcolor(255.0f, 255.0f, 255.0f, 255.0f, 255.0f, 255.0f, 255.0f, 255.0f);
        zu_particle_setscale(255.0f, 255.0f);
        EXPECT_EQ(zu_particle_launch(nullptr, 1), 0);
        return first();
    }
};

// ---------------------------------------------------------------- parameters

TEST_F(Particles, DefaultParametersAndTheRatesTakenFromTheLifeStoredThen)
{
    const zu_tglobalparticle* g = zu_particle_getglobal();
    EXPECT_EQ(g->flags, 0u);  // nothing before the defaults
    zu_particle_setdefaultparam();
    EXPECT_EQ(g->flags, 0x18Cu);
    EXPECT_EQ(g->life, 2000);
    EXPECT_FLOAT_EQ(g->maxspeed, 0.01f);
    EXPECT_EQ(g->model, nullptr);
    EXPECT_EQ(g->bitmap, nullptr);
    EXPECT_EQ(g->render, 25);
    EXPECT_EQ(g->sizemap, 255.0f);
    EXPECT_EQ(g->size, 100.0f);
    EXPECT_EQ(g->sector, -1);
    for (int32_t i = 0; i < 3; ++i) {
        EXPECT_EQ(g->box[i], 50.0f);
        EXPECT_EQ(g->globalcolor[i], 255);
    }
    EXPECT_EQ(g->colorfade, 1.0f);
    EXPECT_EQ(g->alphafade, 1.0f);
    EXPECT_EQ(g->colorfaderate, 0.0f);
    EXPECT_EQ(g->color[0], 255.0f);
    EXPECT_FLOAT_EQ(g->colorrate[0], -255.0f / 2000.0f);  // the alpha fades out over the life
    EXPECT_EQ(g->colorrate[1], 0.0f);
    EXPECT_EQ(g->scale, 255.0f);
    EXPECT_EQ(g->scalerate, 0.0f);
    EXPECT_FLOAT_EQ(g->gravityfactor, 0.0001f);

    // A negative life is stored as 0; rates made while the life is 0 are 0
    // and stay so when a life is set afterwards.
    zu_particle_setflag(0, -5, 1.0f);
    EXPECT_EQ(g->life, 0);
    zu_particle_setcolor(0.0f, 0.0f, 0.0f, 0.0f, 255.0f, 255.0f, 255.0f, 255.0f);
    zu_particle_setscale(0.0f, 100.0f);
    zu_particle_setflag(0, 1000, 1.0f);
    for (float r : g->colorrate) EXPECT_EQ(r, 0.0f);
    EXPECT_EQ(g->scalerate, 0.0f);
    zu_particle_setscale(0.0f, 100.0f);
    EXPECT_FLOAT_EQ(g->scalerate, 0.1f);

    // Fade-in times: 0 none, else from 0 at 1/time a ms; alpha time first.
    zu_particle_setstartcolor(200, 0);
    EXPECT_EQ(g->alphafade, 0.0f);
    EXPECT_FLOAT_EQ(g->alphafaderate, 0.005f);
    EXPECT_EQ(g->colorfade, 1.0f);
    EXPECT_EQ(g->colorfaderate, 0.0f);

    // The z window: near at least 0, far at least near.
    struct Z {
        float n, f, wantn, wantf;
    };
    const Z zs[] = {{-5.0f, -10.0f, 0.0f, 0.0f}, {10.0f, 5.0f, 10.0f, 10.0f}, {3.0f, 8.0f, 3.0f, 8.0f},
                    {std::nanf(""), std::nanf(""), 0.0f, 0.0f}};
    for (const Z& z : zs) {
        zu_particle_setzlimit(z.n, z.f);
        float n = -1.0f, f = -1.0f;
        zu_particle_getzlimit(&n, &f);
        EXPECT_EQ(n, z.wantn);
        EXPECT_EQ(f, z.wantf);
    }
}

// ---------------------------------------------------------------- launch

TEST_F(Particles, LaunchCountsAndTheNewestFirst)
{
    EXPECT_EQ(zu_particle_launch(nullptr, 0), 0);
    EXPECT_EQ(live(), 0);
    const std::vector<int32_t> r = zu_testdraws(7, 1);
    EXPECT_EQ(zu_particle_launch(nullptr, -3), -1);
    EXPECT_EQ(live(), 0);
    EXPECT_EQ(zu_sys_getrandom(), r[0]);  // nothing drawn

    // Every parameter is copied; the last launched comes first.
    zu_tmodel model{};
    zu_tbitmap bitmap{};
    zu_particle_setflag(int32_t(ZU_PARTICLE_COLLISION | ZU_PARTICLE_LOCKTOCAMERA), 300, 2.0f);
    zu_particle_setinstance(&model, 4, &bitmap, 13, 1.0f, 2.0f, 3.0f, 40.0f);
    zu_particle_setpos(6, 1.0f, 2.0f, 3.0f);
    zu_particle_setang(10.0f, 20.0f, 30.0f);
    zu_particle_setemitersize(0.0f, 0.0f, 0.0f);
    zu_particle_setvector(0.5f, -1.0f, 0.25f);
    zu_particle_setrotation(1.5f, 0.0f, -2.0f);
    zu_particle_setglobalcolor(300, -1, 7);
    zu_particle_setstartcolor(100, 50);
    zu_particle_setcolor(200.0f, 100.0f, 50.0f, 25.0f, 0.0f, 100.0f, 50.0f, 325.0f);
    zu_particle_setscale(64.0f, 4.0f);
    zu_particle_setgravity(0.3f, 0.002f, 80.0f);
    EXPECT_EQ(zu_particle_launch(nullptr, 1), 0);
    zu_tparticle* older = first();
    zu_particle_setpos(6, 9.0f, 2.0f, 3.0f);
    EXPECT_EQ(zu_particle_launch(nullptr, 1), 0);
    ASSERT_EQ(live(), 2);
    zu_tparticle* p = first();
    EXPECT_EQ(zu_xarray_getnextcell(zu_particle_getpool(), p), older);
    EXPECT_EQ(p->position[0], 9.0f);
    EXPECT_EQ(older->position[0], 1.0f);
    EXPECT_EQ(p->flags, uint32_t(ZU_PARTICLE_COLLISION | ZU_PARTICLE_LOCKTOCAMERA));
    EXPECT_EQ(p->lifecount, 300);
    EXPECT_EQ(p->sector, 6);
    EXPECT_EQ(p->model, &model);
    EXPECT_EQ(p->material, 4);
    EXPECT_EQ(p->bitmap, &bitmap);
    EXPECT_EQ(p->render, 13);
    EXPECT_EQ(p->mapu, 1.0f);
    EXPECT_EQ(p->mapv, 2.0f);
    EXPECT_EQ(p->sizemap, 3.0f);
    EXPECT_EQ(p->size, 40.0f);
    EXPECT_EQ(p->angle[1], 20.0f);
    EXPECT_EQ(p->vector[0], 1.0f);  // times the speed factor
    EXPECT_EQ(p->vector[1], -2.0f);
    EXPECT_EQ(p->rotation[2], -2.0f);
    EXPECT_EQ(p->globalcolor[0], 300);
    EXPECT_EQ(p->alphafade, 0.0f);
    EXPECT_FLOAT_EQ(p->alphafaderate, 0.01f);
    EXPECT_FLOAT_EQ(p->colorfaderate, 0.02f);
    EXPECT_EQ(p->color[0], 200.0f);
    EXPECT_FLOAT_EQ(p->colorrate[0], -200.0f / 300.0f);
    EXPECT_FLOAT_EQ(p->colorrate[3], 1.0f);
    EXPECT_EQ(p->scale, 64.0f);
    EXPECT_FLOAT_EQ(p->scalerate, -0.2f);
    EXPECT_EQ(p->ground, 80.0f);
    EXPECT_EQ(p->maxspeed, 2.0f);
    EXPECT_EQ(p->gravityspeed, 0.0f);  // no gravity flag: no curve
    EXPECT_EQ(p->count, 0);
    EXPECT_EQ(p->userpointer, nullptr);
    EXPECT_EQ(p->reserved1, 0.0f);
}

// Every flag that randomises: the draws in their order, each field from its
// own draw, and no draw more.
TEST_F(Particles, RandomDrawsInTheirOrder)
{
    const uint32_t random = ZU_PARTICLE_RANDOMDIRECTION | ZU_PARTICLE_RANDOMANG | ZU_PARTICLE_RANDOMSCALE |
                            ZU_PARTICLE_RANDOMROTATION;
    zu_particle_setpos(-1, 100.0f, 200.0f, 300.0f);
    zu_particle_setemitersize(10.0f, 20.0f, 30.0f);
    zu_particle_setvector(1.0f, 2.0f, 3.0f);
    zu_particle_setgravity(0.5f, 0.001f, 0.0f);
    zu_particle_setang(5.0f, 5.0f, 5.0f);
    zu_particle_setinstance(nullptr, 0, nullptr, 0, 0.0f, 0.0f, 0.0f, 0.0f);
    const float box[3] = {10.0f, 20.0f, 30.0f}, point[3] = {100.0f, 200.0f, 300.0f}, vector[3] = {1.0f, 2.0f, 3.0f};
    for (const bool gravity : {false, true}) {
        SCOPED_TRACE(gravity ? "gravity" : "no gravity");
        zu_particle_setflag(int32_t(random | (gravity ? ZU_PARTICLE_GRAVITY : 0u)), 0, 4.0f);
        zu_particle_setscale(200.0f, 200.0f);
        const std::vector<int32_t> r = zu_testdraws(gravity ? 11 : 12, 15);
        ASSERT_EQ(zu_particle_launch(nullptr, 1), 0);
        const zu_tparticle* p = first();
        size_t k = 0;
        for (int32_t i = 0; i < 3; ++i)
            EXPECT_FLOAT_EQ(p->position[i], point[i] + box[i] * float((r[k++] & 0x1FFFF) - 65536) / 65536.0f) << i;
        for (int32_t i = 0; i < 3; ++i) {
            if (gravity && i == 1) {
                EXPECT_EQ(p->vector[1], 0.0f);
                continue;
            }
            const float v = (vector[i] + float((r[k++] & 0x1FF) - 256) / 255.0f) / 256.0f;
            EXPECT_FLOAT_EQ(p->vector[i], v * 4.0f) << i;
        }
        if (gravity) {
            const float u = float(r[k++] & 0xFFFF) / 65535.0f;
            EXPECT_EQ(p->starty, p->position[1]);
            EXPECT_FLOAT_EQ(p->gravityspeed, 0.5f * u);
            EXPECT_FLOAT_EQ(p->gravityfactor, 0.001f * (1.0f + u));
            EXPECT_EQ(p->gravitytime, 0);
        }
        for (int32_t i = 0; i < 3; ++i) EXPECT_EQ(p->angle[i], float(r[k++] & 0x1FFF)) << i;
        for (int32_t i = 0; i < 3; ++i) EXPECT_EQ(p->rotation[i], float((r[k++] & 7) - 4)) << i;
        EXPECT_FLOAT_EQ(p->scale, 200.0f * float(r[k++] & 0xFF) / 255.0f);
        EXPECT_EQ(k, 13u);  // the direction's y draw or the curve's
        EXPECT_EQ(zu_sys_getrandom(), r[k]);
    }
}

// A box of 0 still makes its three draws; gravity with a random direction
// leaves y at 0 and draws twice for the direction; random rotations are the
// integers -4 to 3.
TEST_F(Particles, DrawsThatShapeNothingAndTheRotationRange)
{
    struct Case {
        uint32_t flags;
        size_t drawn;
    };
    const Case cases[] = {
        {0u, 3},
        {ZU_PARTICLE_GRAVITY, 4},
        {ZU_PARTICLE_RANDOMDIRECTION, 6},
        {ZU_PARTICLE_RANDOMDIRECTION | ZU_PARTICLE_GRAVITY, 6},
        {ZU_PARTICLE_RANDOMVECTOR | ZU_PARTICLE_COLLISION | ZU_PARTICLE_LOCKANGX, 3},
    };
    zu_particle_setpos(2, 5.0f, -6.0f, 7.0f);
    zu_particle_setemitersize(0.0f, 0.0f, 0.0f);
    zu_particle_setvector(1.0f, 1.0f, 1.0f);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.flags);
        zu_particle_setflag(int32_t(c.flags), 0, 1.0f);
        const std::vector<int32_t> r = zu_testdraws(3, 8);
        ASSERT_EQ(zu_particle_launch(nullptr, 1), 0);
        EXPECT_EQ(zu_sys_getrandom(), r[c.drawn]);
        EXPECT_EQ(first()->position[0], 5.0f);
        EXPECT_EQ(first()->position[1], -6.0f);
        EXPECT_EQ(first()->position[2], 7.0f);
        const uint32_t both = ZU_PARTICLE_GRAVITY | ZU_PARTICLE_RANDOMDIRECTION;
        if ((c.flags & both) == both) {
            EXPECT_EQ(first()->vector[1], 0.0f);
        } else if (!(c.flags & ZU_PARTICLE_RANDOMDIRECTION)) {
            EXPECT_EQ(first()->vector[1], 1.0f);  // copied
        }
    }
    zu_particle_setflag(int32_t(ZU_PARTICLE_RANDOMROTATION), 0, 1.0f);
    zu_sys_initrandom(99);
    ASSERT_EQ(zu_particle_launch(nullptr, 200), 0);
    std::set<float> seen;
    for (void* c = first(); c; c = zu_xarray_getnextcell(zu_particle_getpool(), c))
        for (float v : static_cast<zu_tparticle*>(c)->rotation) seen.insert(v);
    EXPECT_EQ(seen, (std::set<float>{-4.0f, -3.0f, -2.0f, -1.0f, 0.0f, 1.0f, 2.0f, 3.0f}));
}

TEST_F(Particles, ALaunchBeyondOneBlockGrowsThePool)
{
    zu_txarray* pool = zu_particle_getpool();
    const int32_t perblock = pool->nbcellperblock;
    ASSERT_GT(perblock, 1);
    EXPECT_EQ(perblock, zu_memlayout::kXarrayBlockBytes / pool->size);
    ASSERT_EQ(zu_particle_launch(nullptr, 2 * perblock + 5), 0);
    EXPECT_EQ(live(), 2 * perblock + 5);
    int32_t blocks = 0;
    for (zu_txarraynode* n = pool->usedblocks; n; n = n->next) ++blocks;
    EXPECT_EQ(blocks, 3);
    // Deleting them all keeps the blocks for the next launch.
    zu_particle_deleteall();
    EXPECT_EQ(live(), 0);
    ASSERT_EQ(zu_particle_launch(nullptr, 1), 0);
    EXPECT_EQ(live(), 1);
}

TEST_F(Particles, UninstalledNothingHappens)
{
    plain();
    zu_particle_uninstall();
    const zu_tglobalparticle* g = zu_particle_getglobal();
    EXPECT_EQ(g->pool, nullptr);
    EXPECT_EQ(g->matrix1, nullptr);
    EXPECT_EQ(g->matrix2, nullptr);
    zu_particle_uninstall();  // twice: nothing to free
    // The parameters stay; launch answers -1 and draws nothing; manage,
    // display and deleting do nothing.
    EXPECT_EQ(g->maxspeed, 1.0f);
    const std::vector<int32_t> r = zu_testdraws(5, 1);
    EXPECT_EQ(zu_particle_launch(nullptr, 4), -1);
    EXPECT_EQ(zu_sys_getrandom(), r[0]);
    zu_particle_manage(nullptr);
    zu_particle_display(nullptr);
    zu_particle_deleteall();
    host::debugClear();
    zu_tparticle stray{};
    zu_particle_delete(&stray);
    EXPECT_EQ(lines("zu_particle_delete() error: not a particle of the pool!"), 1);
    // Installed again: an empty pool, the same parameters.
    ASSERT_NE(zu_particle_install(), nullptr);
    EXPECT_EQ(live(), 0);
    EXPECT_NE(g->matrix1, nullptr);
    EXPECT_EQ(g->maxspeed, 1.0f);
}

// Only a live cell of the pool goes back; anything else is reported and
// left alone.
TEST_F(Particles, DeleteTakesOnlyLiveCellsOfThePool)
{
    zu_tparticle* a = plain(1.0f);
    zu_tparticle* b = plain(2.0f);
    zu_tparticle* c = plain(3.0f);
    zu_txarray* other = zu_xarray_newfreelistdebug(int32_t(sizeof(zu_tparticle)), "test", __LINE__);
    auto* foreign = static_cast<zu_tparticle*>(zu_xarray_insertcellfirstdebug(other, "test", __LINE__));
    zu_tparticle local{};
    host::debugClear();
    zu_particle_delete(b);
    EXPECT_EQ(live(), 2);
    EXPECT_EQ(zu_xarray_getnextcell(zu_particle_getpool(), c), a);
    zu_tparticle* bad[] = {b, foreign, &local, reinterpret_cast<zu_tparticle*>(&a->position[1])};
    for (zu_tparticle* p : bad) zu_particle_delete(p);
    EXPECT_EQ(lines("zu_particle_delete() error: not a particle of the pool!"), 4);
    EXPECT_EQ(live(), 2);
    EXPECT_EQ(zu_xarray_getnbcell(other), 1);
    zu_particle_delete(nullptr);  // silently nothing
    EXPECT_EQ(lines("zu_particle_delete() error: not a particle of the pool!"), 4);
    zu_particle_delete(a);
    zu_particle_delete(c);
    EXPECT_EQ(live(), 0);
    zu_xarray_freedebug(other, "test", __LINE__);
}

// ---------------------------------------------------------------- manage

// One particle through steps of a frame time; each row sets the fields it
// needs on a plain particle and checks them after its steps.
TEST_F(Particles, ManageSteps)
{
    struct Row {
        const char* name;
        int32_t dt, steps;
        void (*set)(zu_tparticle*);
        void (*check)(const zu_tparticle*);
    };
    const Row rows[] = {
        {"motion", 20, 2, [](zu_tparticle* p) { p->vector[0] = 0.5f, p->vector[1] = -0.25f, p->vector[2] = 1.0f; },
         [](const zu_tparticle* p) {
             EXPECT_EQ(p->position[0], 20.0f);
             EXPECT_EQ(p->position[1], -10.0f);
             EXPECT_EQ(p->position[2], 40.0f);
             EXPECT_EQ(p->count, 40);
         }},
        {"angle wraps past 8191", 5, 1, [](zu_tparticle* p) { p->angle[0] = 8190.0f, p->rotation[0] = 1.0f; },
         [](const zu_tparticle* p) { EXPECT_EQ(p->angle[0], 3.0f); }},
        {"angle wraps below 0", 2, 1, [](zu_tparticle* p) { p->angle[1] = 0.0f, p->rotation[1] = -1.0f; },
         [](const zu_tparticle* p) { EXPECT_EQ(p->angle[1], 8190.0f); }},
        {"slow turn truncated away", 16, 10, [](zu_tparticle* p) { p->angle[2] = 100.0f, p->rotation[2] = 0.05f; },
         [](const zu_tparticle* p) { EXPECT_EQ(p->angle[2], 100.0f); }},
        {"fraction of an angle truncated toward 0", 10, 1,
         [](zu_tparticle* p) { p->angle[0] = 10.0f, p->rotation[0] = -0.15f; },
         [](const zu_tparticle* p) { EXPECT_EQ(p->angle[0], 8.0f); }},
        {"gravity curve", 20, 1,
         [](zu_tparticle* p) {
             p->flags = ZU_PARTICLE_GRAVITY;
             p->gravityspeed = 0.5f, p->gravityfactor = 0.001f, p->starty = 100.0f, p->gravitytime = 100;
             p->count = 100;
         },
         [](const zu_tparticle* p) {
             EXPECT_FLOAT_EQ(p->position[1], 60.0f);
             EXPECT_EQ(p->gravitytime, 120);
         }},
        {"gravity curve adds the throw over the age", 20, 1,
         [](zu_tparticle* p) {
             p->flags = ZU_PARTICLE_GRAVITY;
             p->starty = 10.0f, p->gravitytime = 0, p->count = 50, p->vector[1] = 0.5f, p->vector[0] = 1.0f;
         },
         [](const zu_tparticle* p) {
             EXPECT_EQ(p->position[1], 35.0f);
             EXPECT_EQ(p->position[0], 20.0f);
         }},
        {"bounce on the ground", 20, 1,
         [](zu_tparticle* p) {
             p->flags = ZU_PARTICLE_GRAVITY | ZU_PARTICLE_COLLISION;
             p->ground = 50.0f, p->starty = 40.0f, p->gravitytime = 100, p->gravityfactor = 0.002f;
             p->gravityspeed = -0.6f, p->vector[0] = 1.2f, p->vector[2] = -2.4f;
         },
         [](const zu_tparticle* p) {
             EXPECT_EQ(p->position[1], 50.0f);
             EXPECT_EQ(p->starty, 50.0f);
             EXPECT_EQ(p->gravitytime, 0);
             EXPECT_FLOAT_EQ(p->gravityspeed, 0.5f);
             EXPECT_FLOAT_EQ(p->vector[0], 1.0f);
             EXPECT_FLOAT_EQ(p->vector[2], -2.0f);
         }},
        {"above the ground no bounce", 20, 1,
         [](zu_tparticle* p) {
             p->flags = ZU_PARTICLE_COLLISION;
             p->ground = 50.0f, p->vector[1] = 1.0f, p->vector[0] = 1.2f, p->gravityspeed = -0.6f;
         },
         [](const zu_tparticle* p) {
             EXPECT_EQ(p->position[1], 20.0f);
             EXPECT_EQ(p->vector[0], 1.2f);
             EXPECT_EQ(p->gravityspeed, -0.6f);
         }},
        {"colour and scale clamps", 20, 1,
         [](zu_tparticle* p) {
             p->color[0] = 10.0f, p->colorrate[0] = -1.0f;
             p->color[1] = 250.0f, p->colorrate[1] = 1.0f;
             p->color[2] = 100.0f, p->colorrate[2] = 0.5f;
             p->scale = 5.0f, p->scalerate = -1.0f;
         },
         [](const zu_tparticle* p) {
             EXPECT_EQ(p->color[0], 0.0f);
             EXPECT_EQ(p->color[1], 255.0f);
             EXPECT_EQ(p->color[2], 110.0f);
             EXPECT_EQ(p->scale, 0.0f);
         }},
        {"scale clamp above", 20, 1, [](zu_tparticle* p) { p->scale = 250.0f, p->scalerate = 1.0f; },
         [](const zu_tparticle* p) { EXPECT_EQ(p->scale, 255.0f); }},
        {"fade passes 1 for one step", 20, 1,
         [](zu_tparticle* p) { p->colorfade = 0.9f, p->colorfaderate = 0.01f, p->alphafade = 0.0f; },
         [](const zu_tparticle* p) {
             EXPECT_FLOAT_EQ(p->colorfade, 1.1f);
             EXPECT_FLOAT_EQ(p->colorfaderate, 0.01f);
         }},
        {"fade ends at exactly 1", 20, 2,
         [](zu_tparticle* p) { p->colorfade = 0.9f, p->colorfaderate = 0.01f, p->alphafade = 1.5f, p->alphafaderate = 1.0f; },
         [](const zu_tparticle* p) {
             EXPECT_EQ(p->colorfade, 1.0f);
             EXPECT_EQ(p->colorfaderate, 0.0f);
             EXPECT_EQ(p->alphafade, 1.0f);
             EXPECT_EQ(p->alphafaderate, 0.0f);
         }},
        {"no life lives on", 40, 50, [](zu_tparticle* p) { p->lifecount = 0; },
         [](const zu_tparticle* p) { EXPECT_EQ(p->count, 2000); }},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        zu_particle_deleteall();
        zu_tparticle* p = plain();
        ASSERT_NE(p, nullptr);
        row.set(p);
        zu_sys_forcetimer(float(row.dt));
        for (int32_t i = 0; i < row.steps; ++i) zu_particle_manage(nullptr);
        ASSERT_EQ(live(), 1);
        row.check(p);
    }
}

TEST_F(Particles, ALifeOf100At40MsLivesThreeSteps)
{
    zu_tparticle* p = plain();
    p->lifecount = 100;
    zu_tparticle* forever = plain();
    zu_sys_forcetimer(40.0f);
    zu_particle_manage(nullptr);
    zu_particle_manage(nullptr);
    EXPECT_EQ(live(), 2);
    EXPECT_EQ(p->count, 80);
    zu_particle_manage(nullptr);  // 120 > 100
    EXPECT_EQ(live(), 1);
    EXPECT_EQ(first(), forever);
    // An age equal to the life is not past it.
    p = plain();
    p->lifecount = 40;
    zu_particle_manage(nullptr);
    EXPECT_EQ(live(), 2);
    zu_particle_manage(nullptr);
    EXPECT_EQ(live(), 1);
}

// The random displacement: maxspeed x dt / 2550 times a draw of -256..255
// on each axis, in x, y, z order.
TEST_F(Particles, RandomVectorDrawsThreeTimesAStep)
{
    zu_tparticle* p = plain(1.0f, 2.0f, 3.0f);
    p->flags = ZU_PARTICLE_RANDOMVECTOR;
    p->maxspeed = 0.5f;
    const std::vector<int32_t> r = zu_testdraws(21, 4);
    zu_particle_manage(nullptr);
    const float k = 0.5f * 20.0f / 2550.0f, at[3] = {1.0f, 2.0f, 3.0f};
    for (int32_t i = 0; i < 3; ++i) EXPECT_FLOAT_EQ(p->position[i], at[i] + k * float((r[size_t(i)] & 0x1FF) - 256));
    EXPECT_EQ(zu_sys_getrandom(), r[3]);
}

// Without a level, the z window leaves the particles outside it untouched;
// with a level it does not apply and the locks copy the camera's angles.
TEST_F(Particles, ZWindowAndCameraLocks)
{
    struct Case {
        float znear, zfar, z;
        bool stepped;
    };
    const Case cases[] = {{0.0f, 0.0f, 25.0f, true},  {0.0f, 0.0f, -500.0f, true}, {10.0f, 20.0f, 25.0f, false},
                          {10.0f, 20.0f, 15.0f, true}, {10.0f, 20.0f, 5.0f, false}, {10.0f, 20.0f, 20.0f, true},
                          {0.5f, 1.0f, 30.0f, true}};  // neither bound above 1: no window
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.znear) + " " + std::to_string(c.zfar) + " z " + std::to_string(c.z));
        zu_particle_deleteall();
        zu_particle_setzlimit(c.znear, c.zfar);
        zu_tparticle* p = plain(0.0f, 0.0f, c.z);
        p->vector[0] = 1.0f;
        p->lifecount = 10;
        zu_particle_manage(nullptr);
        EXPECT_EQ(live(), c.stepped ? 0 : 1);  // aged 20 past its life of 10
        if (!c.stepped) {
            EXPECT_EQ(p->position[0], 0.0f);
            EXPECT_EQ(p->count, 0);
        }
    }

    zu_kos_install();
    zu_tbase* level = zu_base_new();
    level->cameraang[0] = 100, level->cameraang[1] = 8000, level->cameraang[2] = -7;
    zu_particle_deleteall();
    zu_particle_setzlimit(10.0f, 20.0f);
    zu_tparticle* p = plain(0.0f, 0.0f, 50.0f);  // outside the window: a level ignores it
    p->flags = ZU_PARTICLE_LOCKANGX | ZU_PARTICLE_LOCKANGZ;
    p->rotation[0] = p->rotation[1] = p->rotation[2] = 1.0f;
    zu_particle_manage(level);
    EXPECT_EQ(p->angle[0], 100.0f);
    EXPECT_EQ(p->angle[1], 20.0f);
    EXPECT_EQ(p->angle[2], -7.0f);  // the camera's angle as it is
    EXPECT_EQ(p->count, 20);
    // Without a level the locks do nothing.
    zu_particle_setzlimit(0.0f, 0.0f);
    zu_particle_manage(nullptr);
    EXPECT_EQ(p->angle[0], 120.0f);
    EXPECT_EQ(p->angle[2], 13.0f);
    zu_base_free(level);
}

// ---------------------------------------------------------------- 3D display

// The level's end of display into the recording back end, the camera at the
// origin looking along -z.
class ParticleDisplay : public Particles {
protected:
    void SetUp() override
    {
        Particles::SetUp();
        zu_particle_uninstall();  // the level's start installs it
        zu_testrecord3d_setup(256, 256, 0, 2048);
        zu_kos_install();
        level = zu_base_new();
        zu_base_install(level);
        ASSERT_NE(zu_particle_getpool(), nullptr);
        zu_base_setcamerapos(level, 0.0f, 0.0f, 0.0f);
        zu_base_setcameraang(level, 0, 0, 0);
        frame();
    }
    void TearDown() override
    {
        if (model.skin) {
            zu_skin_free(nullptr, model.skin);
            model.skin = nullptr;
        }
        zu_base_uninstall(level);
        zu_base_free(level);
        Particles::TearDown();
    }
    void frame()
    {
        zu_testlevel_displayframe(level);
    }
    // A square of size 16 at depth 64 ahead, its colour (200, 100, 50, alpha
    // 180) half faded in.
    static zu_tparticle* square(int32_t render = ZU_RENDER_GOURMAPTRANS)
    {
        zu_tparticle* p = plain(0.0f, 0.0f, -64.0f);
        p->render = render;
        p->size = 16.0f;
        p->sizemap = 32.0f;
        p->mapu = 8.0f;
        p->color[0] = 180.0f, p->color[1] = 200.0f, p->color[2] = 100.0f, p->color[3] = 50.0f;
        p->colorfade = 0.5f;
        p->alphafade = 0.5f;
        p->globalcolor[0] = 9, p->globalcolor[1] = 8, p->globalcolor[2] = 7;
        return p;
    }
    // The width in screen units of the one polygon drawn.
    static float width()
    {
        const std::vector<zu_trecord3dpoly> polys = zu_testrecord3d_polygons();
        if (polys.size() != 1) return -1.0f;
        float x0 = polys[0].v[0][0], x1 = x0;
        for (const auto& v : polys[0].v) x0 = std::min(x0, v[0]), x1 = std::max(x1, v[0]);
        return x1 - x0;
    }

    zu_tbase* level = nullptr;
    zu_tmodel model{};
};

TEST_F(ParticleDisplay, ASquareWithoutBitmapDrawsWithItsShader)
{
    zu_tparticle* p = square();
    frame();
    std::vector<zu_trecord3dpoly> polys = zu_testrecord3d_polygons();
    ASSERT_EQ(polys.size(), 1u);
    EXPECT_EQ(polys[0].mode, ZU_RENDER_GOURMAPTRANS);
    EXPECT_EQ(polys[0].alpha, 90);
    ASSERT_EQ(polys[0].v.size(), 4u);
    // The software road hands colours multiplied by 65536 / depth and by
    // the channel's tint / 256: (200, 100, 50) x 0.5 tinted (9, 8, 7).
    const float k = polys[0].v[0][2] * 65536.0f;
    EXPECT_NEAR(polys[0].v[0][3] / k, 100.0f * 9.0f / 256.0f, 1e-4f);
    EXPECT_NEAR(polys[0].v[0][4] / k, 50.0f * 8.0f / 256.0f, 1e-4f);
    EXPECT_NEAR(polys[0].v[0][5] / k, 25.0f * 7.0f / 256.0f, 1e-4f);
    // The immediate channel: material, alpha, the tint and the mode.
    const zu_trenderchannel& c = ptr_trenderdirect.channel[0];
    EXPECT_EQ(c.alpha, 90);
    EXPECT_EQ(c.red, 9);
    EXPECT_EQ(c.green, 8);
    EXPECT_EQ(c.blue, 7);
    // Centred on the screen; half the scale gives half the edge; a turn of
    // an eighth about z widens the box by the square root of 2.
    float x0 = 1e9f, x1 = -1e9f, y0 = 1e9f, y1 = -1e9f;
    for (const auto& v : polys[0].v) {
        x0 = std::min(x0, v[0]), x1 = std::max(x1, v[0]);
        y0 = std::min(y0, v[1]), y1 = std::max(y1, v[1]);
    }
    EXPECT_NEAR((x0 + x1) / 2.0f, 128.0f, 0.01f);
    EXPECT_NEAR((y0 + y1) / 2.0f, 128.0f, 0.01f);
    EXPECT_NEAR(x1 - x0, y1 - y0, 0.01f);
    const float full = x1 - x0;
    ASSERT_GT(full, 1.0f);
    p->scale = 127.5f;
    frame();
    EXPECT_NEAR(width(), full / 2.0f, 0.01f);
    p->scale = 255.0f;
    p->angle[2] = 1024.0f;
    frame();
    EXPECT_NEAR(width(), full * std::sqrt(2.0f), 0.05f);
    // Behind the camera nothing reaches the back end.
    p->position[2] = 64.0f;
    frame();
    EXPECT_TRUE(zu_testrecord3d_polygons().empty());
}

// A render mode outside 0-25 draws nothing and leaves the channel alone;
// a bitmap plays no part in 3D.
TEST_F(ParticleDisplay, ARenderModeOutOfRangeDrawsNothing)
{
    zu_tbitmap bitmap{};
    for (int32_t render : {-1, 26, 1000}) {
        SCOPED_TRACE(render);
        zu_particle_deleteall();
        square(render)->bitmap = &bitmap;
        frame();
        EXPECT_TRUE(zu_testrecord3d_polygons().empty());
        EXPECT_EQ(ptr_trenderdirect.channel[0].alpha, 0);
    }
    zu_particle_deleteall();
    square(ZU_RENDER_MAPADD)->bitmap = nullptr;
    frame();
    ASSERT_EQ(zu_testrecord3d_polygons().size(), 1u);
    EXPECT_EQ(zu_testrecord3d_polygons()[0].mode, ZU_RENDER_MAPADD);
}

// A model particle poses its model's skin at its place and angles; a custom
// skin or a sector not drawn this frame leaves it out.
TEST_F(ParticleDisplay, AModelParticleAndItsSkips)
{
    model.skin = zu_skin_new();
    zu_tscn3d* scene = model.skin->scn3d[0] = zu_scn3d_new();
    zu_tparticle* p = plain(3.0f, -4.0f, -40.0f);
    p->model = &model;
    p->angle[1] = 1000.4f;
    struct Case {
        void* customskin;
        int32_t sector;
        bool posed;
    };
    int32_t sentinel = 0;
    const Case cases[] = {{nullptr, -1, true}, {&sentinel, -1, false}, {nullptr, 12, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sector);
        model.customskin = c.customskin;
        p->sector = c.sector;
        scene->camposx = 12345.0f;
        frame();
        EXPECT_EQ(scene->camposx != 12345.0f, c.posed);
        EXPECT_TRUE(zu_testrecord3d_polygons().empty());  // no square for a model
        if (!c.posed) continue;
        const zu_tworld3d* w = zu_base_getworld3d(level);
        EXPECT_EQ(scene->camposx, w->camposx - 3.0f);
        EXPECT_EQ(scene->camposy, w->camposy + 4.0f);
        EXPECT_EQ(scene->camposz, w->camposz + 40.0f);
    }
    // The placement follows the angles truncated to integers.
    model.customskin = nullptr;
    p->sector = -1;
    const zu_tmatrix at1000 = scene->scenematrix;
    p->angle[1] = 1000.0f;
    frame();
    EXPECT_EQ(std::memcmp(&scene->scenematrix, &at1000, sizeof at1000), 0);
    p->angle[1] = 1001.0f;
    frame();
    EXPECT_NE(std::memcmp(&scene->scenematrix, &at1000, sizeof at1000), 0);
}

// ---------------------------------------------------------------- 2D display

// Without a level: rotozoomed bitmaps in the frame buffer.
class Particles2d : public Particles {
protected:
    static constexpr int32_t W = 64, H = 48;
    static constexpr uint16_t kBackground = zu_test_rgb565(40, 80, 120);

    void SetUp() override
    {
        Particles::SetUp();
        zu_test_setscreen(W, H);
        // An 8 x 8 picture: colour bands, alpha rising along x.
        bitmap = zu_bitmap_create("spark", 8, 8, 32);
        for (int32_t y = 0; y < 8; ++y)
            for (int32_t x = 0; x < 8; ++x) {
                uint8_t* px = bitmap->picture + (y * 8 + x) * 4;
                px[0] = uint8_t(x * 36), px[1] = uint8_t(255 - y * 30), px[2] = uint8_t(y * 30), px[3] = 90;
            }
    }
    void TearDown() override
    {
        zu_bitmap_free(bitmap);
        Particles::TearDown();
    }
    static std::vector<uint8_t> screen()
    {
        const auto* b = static_cast<const uint8_t*>(zu_screen_getbuffer());
        return std::vector<uint8_t>(b, b + size_t(W) * H * 2);
    }
    // The frame's hash as the video sink takes it: RGB bytes of every pixel.
    static uint64_t hash()
    {
        std::vector<uint8_t> rgb;
        for (int32_t y = 0; y < H; ++y)
            for (int32_t x = 0; x < W; ++x) {
                const uint16_t p = zu_test_screenword(x, y);
                rgb.push_back(uint8_t((p >> 8) & 0xF8));
                rgb.push_back(uint8_t(((p >> 5) & 63) << 2));
                rgb.push_back(uint8_t((p & 31) << 3));
            }
        return host::frameHash(rgb.data(), rgb.size());
    }
    zu_tparticle* sprite(float x, float y, int32_t render, float scale = 2.0f)
    {
        zu_tparticle* p = plain(x, y, 0.0f);
        p->bitmap = bitmap;
        p->render = render;
        p->size = 8.0f;
        p->scale = scale;
        p->color[0] = 200.0f, p->color[1] = 255.0f, p->color[2] = 128.0f, p->color[3] = 64.0f;
        p->globalcolor[0] = 255, p->globalcolor[1] = 200, p->globalcolor[2] = 100;
        return p;
    }

    zu_tbitmap* bitmap = nullptr;
};

TEST_F(Particles2d, EachRenderModeDrawsWithItsDrawMode)
{
    const int32_t table[ZU_PARTICLE_NBRENDER] = {0, 0, 0, 10, 2, 4, 6, 1, 11, 3, 5, 7, 0,
                                                 10, 2, 4, 6, 8, 10, 1, 11, 3, 5, 7, 9, 11};
    for (int32_t render = -2; render <= ZU_PARTICLE_NBRENDER; ++render) {
        SCOPED_TRACE(render);
        const bool known = render >= 0 && render < ZU_PARTICLE_NBRENDER;
        EXPECT_EQ(zu_particle_getdrawmode(render), known ? table[render] : -1);
        // The particle's frame against the blit it stands for: left and top
        // of a 16-pixel side centred at (20.7, 18.2), angle 300, alpha 200
        // x 0.75, each tint (global x colour x 0.5) >> 8.
        zu_particle_deleteall();
        zu_tparticle* p = sprite(20.7f, 18.2f, render);
        p->angle[2] = 300.9f;
        p->alphafade = 0.75f;
        p->colorfade = 0.5f;
        zu_test_fillscreen(kBackground);
        zu_particle_display(nullptr);
        const std::vector<uint8_t> drawn = screen();
        zu_test_fillscreen(kBackground);
        if (known)
            zu_screen_drawbitmaprotozoom(12, 10, 16, 16, 0, 0, 8, 8, 300, bitmap, table[render], 150,
                                         (255 * 255 / 2) >> 8, (200 * 128 / 2) >> 8, (100 * 64 / 2) >> 8);
        EXPECT_EQ(drawn, screen());
    }
}

// The newest is drawn first, so older particles cover it; no bitmap and the
// z window leave particles out. The frame is pinned by its hash.
TEST_F(Particles2d, AFrameOfSprites)
{
    zu_test_fillscreen(kBackground);
    zu_particle_display(nullptr);  // an empty pool draws nothing
    const std::vector<uint8_t> empty = screen();
    zu_tparticle* nobitmap = sprite(32.0f, 24.0f, ZU_RENDER_MAP, 4.0f);
    nobitmap->bitmap = nullptr;
    zu_particle_display(nullptr);
    EXPECT_EQ(screen(), empty);

    zu_tparticle* older = sprite(30.0f, 20.0f, ZU_RENDER_MAP, 3.0f);
    zu_tparticle* newer = sprite(34.0f, 24.0f, ZU_RENDER_GOURMAPADD, 2.5f);
    newer->angle[2] = 1024.0f;
    zu_tparticle* alpha = sprite(10.0f, 40.0f, ZU_RENDER_MAPALPHA, 1.5f);
    alpha->angle[2] = 6000.0f;
    zu_tparticle* far = sprite(50.0f, 10.0f, ZU_RENDER_MAP, 2.0f);
    far->position[2] = 30.0f;
    zu_particle_setzlimit(10.0f, 20.0f);
    for (zu_tparticle* p : {older, newer, alpha}) p->position[2] = 15.0f;
    zu_test_fillscreen(kBackground);
    zu_particle_display(nullptr);
    const std::vector<uint8_t> frame = screen();
    const uint64_t h = hash();

    // The same blits by hand, newest first.
    zu_test_fillscreen(kBackground);
    zu_screen_drawbitmaprotozoom(4, 34, 12, 12, 0, 0, 8, 8, 6000, bitmap, 10, 200, 254, 100, 25);
    zu_screen_drawbitmaprotozoom(24, 14, 20, 20, 0, 0, 8, 8, 1024, bitmap, 3, 200, 254, 100, 25);
    zu_screen_drawbitmaprotozoom(18, 8, 24, 24, 0, 0, 8, 8, 0, bitmap, 0, 200, 254, 100, 25);
    EXPECT_EQ(screen(), frame);
    EXPECT_NE(frame, empty);
    EXPECT_EQ(h, 0xe338dcdf1c11057dull) << std::hex << h;
}

}  // namespace particletest
