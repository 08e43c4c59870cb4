// The level's collision tests as one table in the forge's arena: the test
// flags (0 event boxes only, 1 the world, 2 actors' cylinders, 4 their
// skins), two cylinders along one movement, a sphere on an actor's axis, a
// movement through an axis, actors outside the mask, the skin posed where
// its actor stands, and inputs that are not finite; every row also without
// the early rejections, which must agree. Then the skin objects' visibility
// given back, and the status report of a level of two sectors.
#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "host/host_debug.h"
#include "zu_actor.h"
#include "zu_base.h"
#include "zu_base_colimpl.h"
#include "zu_bitmap.h"
#include "zu_eng3d.h"
#include "zu_eventbox.h"
#include "zu_forge_arena.h"
#include "zu_lowmem.h"
#include "zu_mem.h"
#include "zu_model.h"
#include "zu_obj3d.h"
#include "zu_obj3d_edit.h"
#include "zu_obj3d_tracks.h"
#include "zu_scn3d.h"
#include "zu_scn3d_life.h"
#include "zu_scn3d_primitive.h"
#include "zu_skin.h"
#include "zu_testfixture.h"
#include "zu_world3d.h"
#include "zu_world3d_build.h"

namespace basecoltest {

struct V {
    float x, y, z;
};

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();
constexpr V kO{0.0f, 0.0f, 0.0f};

// The arena's room spans x and z from -62 to 62 inside its walls (its far
// wall's face at x = -62); y grows downward. Placed in it for the table:
//   event box 0, a cube of half size 4 at (-40, 0, -20), collision id 1;
//   event box 1, the same at (40, 0, -40);
//   "post1" (cylinder model) at (20, 16, 0), height 32, radius 4, id 1;
//   "post2" the same at (40, 16, 0), id 3;
//   "body" on the arena's cube (skin model) at (-30, 8, 40), radius 12,
//   id 1; its cube, 16 units wide, stands on y = -1 at counter 0.
// The world's objects, the cube's object and the actors share bit 0.
constexpr float kPostRadius = 4.0f;
constexpr int32_t kPostSector = 7;

enum class Kind { cylinder, sphere };

constexpr int32_t kNone = -1;

struct Row {
    const char* what;
    Kind test;
    V from;  // cylinder: the start; sphere: the centre
    V to;    // cylinder: the end
    float radius;
    uint32_t mask;
    int32_t flags;
    int32_t result;
    V point;  // cylinder: the end point; sphere: the output centre
    V normal;
    float tolerance;
    int32_t record;   // 2, 3, 4, or kNone when the result record is left alone
    const char* who;  // types 3 and 4: the actor; type 2: the event box index as text
};

// clang-format off
const Row kRows[] = {
    {"flags 0: an event box stops the move", Kind::cylinder, {0, 0, -20}, {-100, 0, -20}, 2, 1, 0, 1,
     {-34, 0, -20}, {1, 0, 0}, 0, 2, "0"},
    {"flags 0: the world is not tested", Kind::cylinder, {0, 0, -50}, {-100, 0, -50}, 2, 1, 0, 0,
     {-100, 0, -50}, kO, 0, kNone, ""},
    {"flags 1: the wall stops the move", Kind::cylinder, {0, 0, -50}, {-100, 0, -50}, 2, 1, 1, 1,
     {-60, 0, -50}, {1, 0, 0}, 1.0f, kNone, ""},
    {"the second event box", Kind::cylinder, {40, 0, -20}, {40, 0, -60}, 2, 1, 0, 1,
     {40, 0, -34}, {0, 0, 1}, 0, 2, "1"},
    {"two cylinders: the first one stops the move", Kind::cylinder, {0, 0, 2}, {60, 0, 2}, 2, 1, 2, 1,
     {20, 0, 6}, {0, 0, 1}, 0, 3, "post1"},
    {"a mask outside the first one's id: the second", Kind::cylinder, {0, 0, 2}, {60, 0, 2}, 2, 2, 2, 1,
     {40, 0, 6}, {0, 0, 1}, 0, 3, "post2"},
    {"no actor shares the mask", Kind::cylinder, {0, 0, 2}, {60, 0, 2}, 2, 4, 2, 0,
     {60, 0, 2}, kO, 0, kNone, ""},
    {"through the axis: pushed along +x", Kind::cylinder, {0, 0, 0}, {60, 0, 0}, 2, 1, 2, 1,
     {26, 0, 0}, {1, 0, 0}, 0, 3, "post1"},
    {"flags 4: cylinders are not tested", Kind::cylinder, {0, 0, 2}, {60, 0, 2}, 2, 1, 4, 0,
     {60, 0, 2}, kO, 0, kNone, ""},
    {"flags 4: the posed skin stops the move", Kind::cylinder, {0, 0, 40}, {-60, 0, 40}, 2, 1, 4, 1,
     {-20, 0, 40}, {1, 0, 0}, 1.0f, 4, "body"},
    {"flags 2: skins are not tested", Kind::cylinder, {0, 0, 40}, {-60, 0, 40}, 2, 1, 2, 0,
     {-60, 0, 40}, kO, 0, kNone, ""},
    {"a start that is not finite", Kind::cylinder, {kNaN, 0, 0}, {60, 0, 2}, 2, 1, 7, 0,
     {60, 0, 2}, kO, 0, kNone, ""},
    {"an end that is not finite", Kind::cylinder, {0, 0, 2}, {kInf, 0, 2}, 2, 1, 7, 0,
     {kInf, 0, 2}, kO, 0, kNone, ""},

    {"a sphere on an actor's axis: R + radius along +x", Kind::sphere, {20, 0, 0}, kO, 2, 1, 2, 1,
     {26, 0, 0}, {1, 0, 0}, 0, 3, "post1"},
    {"a sphere beside the axis", Kind::sphere, {20, 0, 4}, kO, 2, 1, 2, 1,
     {20, 0, 6}, {0, 0, 1}, 0, 3, "post1"},
    {"flags 4: the sphere ignores actors", Kind::sphere, {20, 0, 0}, kO, 2, 1, 4, 0,
     {20, 0, 0}, kO, 0, kNone, ""},
    {"a sphere outside the mask", Kind::sphere, {20, 0, 0}, kO, 2, 4, 2, 0,
     {20, 0, 0}, kO, 0, kNone, ""},
    {"a sphere against an event box face", Kind::sphere, {-40, 0, -15}, kO, 2, 1, 0, 1,
     {-40, 0, -14}, {0, 0, 1}, 0, 2, "0"},
    {"flags 2: a sphere against the posed skin", Kind::sphere, {-21, 0, 40}, kO, 2, 1, 2, 1,
     {-20, 0, 40}, {1, 0, 0}, 0.5f, 4, "body"},
    {"flags 1: a sphere against the wall", Kind::sphere, {-61, 0, -50}, kO, 2, 1, 1, 1,
     {-60, 0, -50}, {1, 0, 0}, 0.5f, kNone, ""},
    {"a centre that is not finite", Kind::sphere, {kInf, 0, 0}, kO, 2, 1, 7, 0,
     {kInf, 0, 0}, kO, 0, kNone, ""},
};
// clang-format on

constexpr zu_teng3dcol3dinfo kSentinel{99, 98, 97, 96, 95, 94, 91.0f, 92.0f, 93.0f, 81.0f, 82.0f, 83.0f};


bool near(float a, float b, float tolerance)
{
    return (std::isnan(a) && std::isnan(b)) || a == b || std::fabs(a - b) <= std::max(tolerance, 1e-4f);
}
bool near(V a, V b, float tolerance = 0.0f)
{
    return near(a.x, b.x, tolerance) && near(a.y, b.y, tolerance) && near(a.z, b.z, tolerance);
}
bool same(const zu_teng3dcol3dinfo& a, const zu_teng3dcol3dinfo& b)
{
    return a.type == b.type && a.actor == b.actor && a.eventbox == b.eventbox && a.sector == b.sector &&
           a.obj3d == b.obj3d && a.face == b.face && near(V{a.posx, a.posy, a.posz}, V{b.posx, b.posy, b.posz}) &&
           near(V{a.normx, a.normy, a.normz}, V{b.normx, b.normy, b.normz});
}
std::string show(V v)
{
    return "(" + std::to_string(v.x) + ", " + std::to_string(v.y) + ", " + std::to_string(v.z) + ")";
}

struct Seen {
    int32_t result;
    V point, normal;
    zu_teng3dcol3dinfo record;
};

class LevelCol : public ZuTest {
protected:
    void SetUp() override
    {
        ZuTest::SetUp();
        zu_lowmem_init(32 * 1024 * 1024);
        zu_mem_nofreelist();
        level = zu_forge_arena();
        ASSERT_NE(level, nullptr);
        // The arena's own boxes and actors take no part.
        zu_base_freeeventbox(level);
        for (const V& at : {V{-40, 0, -20}, V{40, 0, -40}}) {
            zu_teventbox* box = zu_eventbox_new();
            zu_eventbox_setsize(box, 4.0f, 4.0f, 4.0f);
            zu_eventbox_setfirstpos(box, at.x, at.y, at.z);
            zu_eventbox_setcollisionid(box, 1);
            zu_eventbox_enable(box);
            zu_base_inserteventbox(level, box);
        }
        zu_tscn3d* room = level->world->sector[0].scn3d;
        for (int32_t i = 0; i < room->nbobj3d; ++i) zu_obj3d_setcollisionid(&room->obj3d[i], 1);
        const int32_t post = zu_base_insertmodel(level, "post");
        zu_base_getindexedmodel(level, post)->flag = 0x2;
        place("post1", post, {20, 16, 0}, 32.0f, kPostRadius, 1)->currentsector = kPostSector;
        place("post2", post, {40, 16, 0}, 32.0f, kPostRadius, 3);
        cube = zu_base_getindexedmodel(level, 0);
        cube->flag = ZU_MODEL_DYNAMICCOLLISION;
        place("body", 0, {-30, 8, 40}, 16.0f, 12.0f, 1)->currentsector = 5;
        skinscene = zu_skin_getscn3d(zu_model_getskin(cube), 0);
        ASSERT_NE(skinscene, nullptr);
        for (int32_t i = 0; i < skinscene->nbobj3d; ++i) zu_obj3d_setcollisionid(&skinscene->obj3d[i], 1);
    }
    void TearDown() override
    {
        zu_base_free(level);
        ZuTest::TearDown();
    }
    zu_tactor* place(const char* name, int32_t model, V at, float height, float radius, uint32_t id)
    {
        const int32_t index = zu_base_insertactor(level, name, model, at.x, at.y, at.z, 0, 0, 0);
        zu_tactor* a = zu_base_getindexedactor(level, index);
        a->model = zu_base_getindexedmodel(level, model);
        a->pos[0] = at.x, a->pos[1] = at.y, a->pos[2] = at.z;
        a->colheight = height;
        a->colradius = radius;
        a->colid = id;
        a->blendfactor = 1.0f;
        return a;
    }
    template <bool Reject>
    Seen call(const Row& r)
    {
        zu_eng3d_setcol3dinfo(kSentinel);
        Seen s{};
        s.normal = {-7.0f, -7.0f, -7.0f};
        if (r.test == Kind::cylinder) {
            s.point = r.to;
            s.result = zu_base_testcol3dcylindert<Reject>(level, r.mask, r.from.x, r.from.y, r.from.z, r.radius,
                                                          &s.point.x, &s.point.y, &s.point.z, &s.normal.x,
                                                          &s.normal.y, &s.normal.z, r.flags);
        } else {
            s.point = {-7.0f, -7.0f, -7.0f};
            s.result = zu_base_testcol3dspheret<Reject>(level, r.mask, r.from.x, r.from.y, r.from.z, r.radius,
                                                        &s.point.x, &s.point.y, &s.point.z, &s.normal.x, &s.normal.y,
                                                        &s.normal.z, r.flags);
        }
        s.record = zu_eng3d_getcol3dinfo();
        return s;
    }

    zu_tbase* level = nullptr;
    zu_tmodel* cube = nullptr;
    zu_tscn3d* skinscene = nullptr;
};

TEST_F(LevelCol, TheTable)
{
    for (const Row& r : kRows) {
        SCOPED_TRACE(r.what);
        const Seen s = call<true>(r);
        EXPECT_EQ(s.result, r.result);
        EXPECT_TRUE(near(s.point, r.point, r.tolerance)) << show(s.point);
        EXPECT_TRUE(near(s.normal, r.normal, r.tolerance)) << show(s.normal);
        if (r.record == kNone && r.flags != 1) {
            EXPECT_TRUE(same(s.record, kSentinel)) << s.record.type;
        }
        if (r.record == 2) {
            EXPECT_EQ(s.record.type, 2);
            EXPECT_EQ(s.record.eventbox, std::stoi(r.who));
        }
        if (r.record == 3 || r.record == 4) {
            zu_tactor* actor = zu_base_getnamedactor(level, r.who);
            EXPECT_EQ(s.record.type, r.record);
            EXPECT_EQ(s.record.actor, zu_base_getactorindex(level, actor));
            EXPECT_EQ(s.record.sector, actor->currentsector);
            EXPECT_EQ(s.record.eventbox, kSentinel.eventbox);
        }
        if (r.record == 3) {
            EXPECT_TRUE(near(V{s.record.posx, s.record.posy, s.record.posz}, r.point));
            EXPECT_TRUE(near(V{s.record.normx, s.record.normy, s.record.normz}, r.normal));
        }
        // Without the early rejections: the same outputs in every respect.
        const Seen full = call<false>(r);
        EXPECT_EQ(full.result, s.result);
        EXPECT_TRUE(near(full.point, s.point));
        EXPECT_TRUE(near(full.normal, s.normal));
        EXPECT_TRUE(same(full.record, s.record)) << full.record.type << " against " << s.record.type;
    }
}

// The skin's objects are shown for the test by the mask and given back their
// visibility; an object outside the mask is not hit.
TEST_F(LevelCol, SkinObjectsKeepTheirVisibility)
{
    zu_tobj3d* body = &skinscene->obj3d[0];
    const auto move = [&](uint32_t mask) {
        float x = -60.0f, y = 0.0f, z = 40.0f;
        return zu_base_testcol3dcylinder(level, mask, 0.0f, 0.0f, 40.0f, 2.0f, &x, &y, &z, nullptr, nullptr, nullptr,
                                         4);
    };
    zu_obj3d_hide(body);
    EXPECT_EQ(move(1), 1);
    EXPECT_EQ(zu_obj3d_ishided(body), 1);
    zu_obj3d_unhide(body);
    zu_obj3d_setcollisionid(body, 2);
    EXPECT_EQ(move(1), 0);
    EXPECT_EQ(zu_obj3d_ishided(body), 0);
    // A model without a skin is passed over.
    zu_tskin* skin = cube->skin;
    cube->skin = nullptr;
    zu_obj3d_setcollisionid(body, 1);
    EXPECT_EQ(move(1), 0);
    cube->skin = skin;
    EXPECT_EQ(move(1), 1);
}

// Two sectors and a model with keys but no actor: the totals count the
// sectors' objects only; the keys are the model's.
TEST_F(LevelCol, StatusReport)
{
    zu_tbase* two = zu_base_new();
    zu_base_setname(two, "two");
    zu_tscn3d* yard = zu_scn3d_new();
    zu_scn3d_createbox(yard, "crate", 0, 0, 255, 255, 255, 255, 0, 0, 0, 4, 4, 4);
    zu_world3d_insertsector(two->world, yard);
    zu_base_insertbitmap(two, zu_bitmap_create("poster", 4, 4, 16));
    const int32_t m = zu_base_insertmodel(two, "prop");
    zu_tscn3d* propscene = zu_scn3d_new();
    zu_scn3d_createbox(propscene, "prop", 0, 0, 255, 255, 255, 255, 0, 0, 0, 2, 2, 2);
    zu_model_insertskin(two, zu_base_getindexedmodel(two, m), propscene);
    zu_tscn3d* skin0 = zu_skin_getscn3d(zu_model_getskin(zu_base_getindexedmodel(two, m)), 0);
    ASSERT_NE(skin0, nullptr);
    ASSERT_GE(skin0->nbobj3d, 1);
    const zu_tquaternkey key{};
    for (int32_t k = 0; k < 3; ++k) zu_obj3d_insertquaternanim(&skin0->obj3d[0], k, &key);
    zu_obj3d_insertmorphanim(&skin0->obj3d[0], 0);
    zu_obj3d_insertmorphanim(&skin0->obj3d[0], 0);

    // A box as the world's hull and the crate are made.
    zu_tscn3d* reference = zu_scn3d_new();
    zu_scn3d_createbox(reference, "crate", 0, 0, 255, 255, 255, 255, 0, 0, 0, 4, 4, 4);
    zu_tobj3d* crate = &reference->obj3d[0];
    const int32_t faces = zu_obj3d_getnbface(crate), triangles = zu_obj3d_getnbtriangle(crate);
    const int32_t points = zu_obj3d_getnbpoint(crate);
    zu_scn3d_free(reference);
    ASSERT_EQ(two->world->nbsector, 2);
    const auto figure = [](const char* label, int64_t n) { return label + std::to_string(n); };
    const std::vector<std::string> want = {"",
                                           "Base status",
                                           "-----------",
                                           "Base name:two",
                                           figure("Nb textures:", 1 + two->world->nbmaterial),
                                           "Total objects:2",
                                           figure("Total faces:", 2 * faces),
                                           figure("Total triangles:", 2 * triangles),
                                           figure("Total vertexs:", 2 * points),
                                           "Total quatern animation keys:3",
                                           "Total morph animation keys:2",
                                           "Nb sector:2",
                                           "Nb model:1",
                                           "Nb actor:0",
                                           "Nb light:0",
                                           "Nb shadow:0",
                                           "Nb pathfind:0",
                                           "Nb pathfind node:0",
                                           "Nb path:0",
                                           "Nb path key:0"};
    host::debugClear();
    zu_base_printstatus(two);
    std::vector<std::string> lines = host::debugLines();
    EXPECT_NE(std::search(lines.begin(), lines.end(), want.begin(), want.end()), lines.end())
        << ::testing::PrintToString(lines);
    host::debugClear();
    zu_base_printstatus(nullptr);
    lines = host::debugLines();
    EXPECT_NE(std::find(lines.begin(), lines.end(), "No base in memory"), lines.end());
    zu_base_free(two);
}

}  // namespace basecoltest
