// World tests: which sector holds a point, whether sectors are drawn and
// joined, the three visibility parts against the view, the portal opening
// and the occluders, and cylinders and spheres colliding with the sectors
// (the scenes' sector tests, one sector after another). The world is made
// by hand: two box rooms side by side along x (A from -10 to 10, B from 10
// to 30, each 20 high and deep) with a portal each way in the shared wall.
// The camera is the identity at the origin looking along +z; the screen is
// 256 x 256 with centre (128, 128) and 128 pixels per unit of x / z.
#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "tools_testutil.h"
#include "zu_array.h"
#include "zu_eng3d.h"
#include "zu_eng3d_screenbox.h"
#include "zu_obj3d_edit.h"
#include "zu_scn3d_check.h"
#include "zu_scn3d_octree.h"
#include "zu_scn3d_primitive.h"
#include "zu_testrecord3d.h"
#include "zu_world3d.h"
#include "zu_world3d_build.h"
#include "zu_world3d_material.h"
#include "zu_world3d_test.h"
#include "zu_xarray.h"

namespace world3dtesttest {

// The sectors' objects (every one a root of its scene).
enum : int32_t { HULL, FLOOR, BACKWALL, DOORLEFT, DOORRIGHT, PORTAL };

class World3dTestTest : public Scn3dToolTest {
protected:
    void TearDown() override
    {
        zu_world3d_free(world);
        world = nullptr;
        if (zu_eng3d_isinstalled()) zu_eng3d_uninstall();
        zu_testrecord3d_clear();
        Scn3dToolTest::TearDown();
    }

    // One room centred on x = cx: a hidden closed hull, a floor slab (y points
    // down) whose top lies at floortop, reaching floorhalf to either side, a
    // back wall (at the far x end, on the side away from the other room), the
    // shared wall at x = 10 in two pieces with a doorway of |z| < 2 between
    // them and the portal object in the doorway. Floor, back wall and (with
    // doorwalls) the shared wall carry collision id 1, the others 0.
    static zu_tscn3d* room(const char* name, float cx, float backx, float floortop = 10, bool doorwalls = true,
                           float floorhalf = 10)
    {
        zu_tscn3d* s = zu_scn3d_new();
        zu_scn3d_setname(s, name);
        zu_scn3d_createbox(s, "sector_hull", 0, 0, 255, 255, 255, 255, cx, 0, 0, 10, 10, 10);
        zu_scn3d_createbox(s, "floor", 0, 0, 255, 255, 255, 255, cx, floortop + 0.5f, 0, floorhalf, 0.5f, 10);
        zu_scn3d_createbox(s, "backwall", 0, 0, 255, 255, 255, 255, backx, 0, 0, 0.5f, 10, 10);
        zu_scn3d_createbox(s, "doorleft", 0, 0, 255, 255, 255, 255, 10, 0, -6, 0.5f, 10, 4);
        zu_scn3d_createbox(s, "doorright", 0, 0, 255, 255, 255, 255, 10, 0, 6, 0.5f, 10, 4);
        zu_scn3d_createbox(s, "portal", 0, 0, 255, 255, 255, 255, 10, 0, 0, 0.1f, 10, 2);
        s->obj3d[HULL].flag |= ZU_OBJ3D_HIDDEN;
        for (int32_t i : {FLOOR, BACKWALL, DOORLEFT, DOORRIGHT})
            s->obj3d[i].collisionid = (i < DOORLEFT || doorwalls) ? 1u : 0u;
        return s;
    }
    // The two rooms, sector 0 (A) and 1 (B), each with a portal into the other.
    void tworooms(float floortopb = 10, bool doorwallsb = true, float floorhalfb = 10)
    {
        world = zu_world3d_new("rooms");
        zu_array_createdebug(&world->nbsector, reinterpret_cast<void**>(&world->sector), sizeof(zu_tsector), 2,
                             "test", __LINE__);
        world->sector[0].scn3d = room("room_a", 0, -10.5f);
        world->sector[1].scn3d = room("room_b", 20, 30.5f, floortopb, doorwallsb, floorhalfb);
        // The world owns the scenes' bitmaps.
        for (int32_t i = 0; i < 2; ++i) zu_world3d_insertscn3d(world, world->sector[i].scn3d);
        for (int32_t i = 0; i < 2; ++i) {
            zu_tsector& s = world->sector[i];
            zu_array_createdebug(&s.nbportal, reinterpret_cast<void**>(&s.portal), sizeof(zu_tportal), 1, "test",
                                 __LINE__);
            s.portal[0] = {0, 1 - i, PORTAL};
        }
        world->currentsector = -1;
        zu_math_matrixsetidentity(&world->cameramatrix);
    }
    // A further sector with the scene (none: no scene), no portals and no
    // occluders.
    void addsector(zu_tscn3d* scene = nullptr)
    {
        zu_tsector row{};
        row.scn3d = scene;
        zu_array_insertarraydebug(&world->nbsector, reinterpret_cast<void**>(&world->sector), sizeof row,
                                  world->nbsector, 1, &row, "test", __LINE__);
        zu_world3d_insertscn3d(world, scene);
    }
    // The renderer on a 256 x 256 screen.
    static void view()
    {
        zu_testrecord3d_setup(256, 256, 0x751, 2048);
        zu_testrecord3d_clear();
    }
    // Marks the sector as drawn by the last portal display, through a clip
    // sphere (radius 0: unclipped).
    void drawn(int32_t sector, float cx = 0, float cy = 0, float cz = 0, float cr = 0)
    {
        zu_tsector& s = world->sector[sector];
        s.flag |= ZU_SECTOR_DRAWN;
        s.clipx = cx, s.clipy = cy, s.clipz = cz, s.clipradius = cr;
    }
    zu_toccluder* occluder(int32_t sector, int32_t type)
    {
        zu_tsector& s = world->sector[sector];
        if (!s.occluder) s.occluder = zu_xarray_newarraydebug(sizeof(zu_toccluder), "test", __LINE__);
        auto* o = static_cast<zu_toccluder*>(zu_xarray_insertcellenddebug(s.occluder, "test", __LINE__));
        *o = {};
        o->type = type;
        o->flag = ZU_OCCLUDER_ACTIVE;
        return o;
    }
    zu_tworld3d* world = nullptr;
};

// ---------------------------------------------------------------- sector test

TEST_F(World3dTestTest, SectorOfAPointByHullThenBySphere)
{
    tworooms();
    const struct {
        const char* name;
        int32_t hint;
        float x, y, z;
        int32_t want;
    } cases[] = {
        {"inside A, no hint", -1, 0, 0, 0, 0},
        {"inside B, no hint", -1, 20, 0, 0, 1},
        {"inside B, hint A: the other hulls follow", 0, 20, 0, 0, 1},
        {"inside A, hint B", 1, -5, 3, 7, 0},
        {"on the shared wall, no hint: the last sector", -1, 10, 0, 0, 1},
        {"on the shared wall, hint A: the hint first", 0, 10, 0, 0, 0},
        {"hint out of range counts as none", 5, 20, 0, 0, 1},
        {"hint -7 counts as none", -7, 0, 0, 0, 0},
        // Beyond A's back wall: in no hull, within the spheres of A's roots only.
        {"outside, in A's spheres, hint A", 0, -12, 0, 0, 0},
        {"outside, in A's spheres, no hint", -1, -12, 0, 0, 0},
        {"outside, in A's spheres, hint B: only the hint's spheres", 1, -12, 0, 0, -1},
        // Beside the doorway outside both hulls, within both rooms' spheres.
        {"outside, in both spheres, no hint: the last sector", -1, 10, 0, 12, 1},
        {"outside, in both spheres, hint A", 0, 10, 0, 12, 0},
        {"far away", -1, 100, 0, 0, -1},
        {"far away with a hint", 0, 100, 0, 0, -1},
    };
    for (const auto& c : cases)
        EXPECT_EQ(zu_world3d_testsector(world, c.hint, c.x, c.y, c.z), c.want) << c.name;
    EXPECT_EQ(zu_world3d_testsector(nullptr, 0, 0, 0, 0), -1);
}

TEST_F(World3dTestTest, SectorWithoutSceneOrRootsHoldsNothing)
{
    tworooms();
    addsector();
    EXPECT_EQ(zu_world3d_testsector(world, 2, 0, 0, 0), 0);
    EXPECT_EQ(zu_world3d_testsector(world, 2, 100, 0, 0), -1);
    EXPECT_EQ(zu_world3d_testsector(world, -1, 20, 0, 0), 1);
}

// ---------------------------------------------------------------- marks and links

TEST_F(World3dTestTest, RenderedAnswersTwoForADrawnSector)
{
    tworooms();
    drawn(1);
    const struct {
        int32_t sector, want;
    } cases[] = {{-1, 2}, {0, 0}, {1, 2}, {2, 0}, {-2, 0}};
    for (const auto& c : cases) EXPECT_EQ(zu_world3d_issectorrendered(world, c.sector), c.want) << c.sector;
    world->sector[1].flag = ZU_SECTOR_REACHED;
    EXPECT_EQ(zu_world3d_issectorrendered(world, 1), 0);
    EXPECT_EQ(zu_world3d_issectorrendered(nullptr, -1), 0);
}

TEST_F(World3dTestTest, LinkedSectors)
{
    tworooms();
    addsector();
    world->sector[0].portal[0].flag = ZU_PORTAL_LOCKED;  // a locked portal still joins
    const struct {
        int32_t a, b, want;
    } cases[] = {
        {0, 1, 1}, {1, 0, 1}, {0, 2, 0}, {2, 0, 0}, {2, 2, 1}, {0, 0, 1},
        {-1, 0, 1}, {0, -1, 1}, {3, 0, 1}, {0, 3, 1}, {-1, -1, 1},
    };
    for (const auto& c : cases) EXPECT_EQ(zu_world3d_issectorlinked(world, c.a, c.b), c.want) << c.a << " " << c.b;
    EXPECT_EQ(zu_world3d_issectorlinked(nullptr, 0, 1), 1);
}

// ---------------------------------------------------------------- visibility

// Each row: a shape (centre, radius, half size) in a sector and the three
// answers: full, portal opening, occluders.
struct Shape {
    const char* name;
    int32_t sector;
    float x, y, z, radius, half;
    int32_t full, opening, occluders;
};

void expectshapes(zu_tworld3d* world, const std::vector<Shape>& cases)
{
    for (const Shape& c : cases) {
        const float h = c.half;
        EXPECT_EQ(zu_world3d_issphereboxvisible(world, c.sector, c.x, c.y, c.z, c.radius, h, h, h), c.full) << c.name;
        EXPECT_EQ(zu_world3d_issphereboxsectorvisible(world, c.sector, c.x, c.y, c.z, c.radius, h, h, h), c.opening)
            << c.name;
        EXPECT_EQ(zu_world3d_issphereboxoccludervisible(world, c.sector, c.x, c.y, c.z, c.radius, h, h, h),
                  c.occluders)
            << c.name;
    }
}

TEST_F(World3dTestTest, ViewClipsBySphereThenByBox)
{
    view();
    tworooms();
    world->currentsector = 0;
    drawn(0);
    // At depth 10 the screen's left edge is x = -10.
    expectshapes(world, {
        {"in the middle", 0, 0, 0, 10, 1, 1, 2, 2, 2},
        {"radius 0", 0, 0, 0, 10, 0, 0, 2, 2, 2},
        {"radius 0 behind the camera", 0, 0, 0, -10, 0, 0, 0, 2, 2},
        {"across the left edge", 0, -10, 0, 10, 1, 1, 1, 2, 2},
        {"sphere clipped, box outside", 0, -11.5f, 0, 10, 3, 0.5f, 0, 2, 2},
        // The box refines the answer either way.
        {"sphere clipped, box inside", 0, -8, 0, 10, 3, 0.5f, 2, 2, 2},
        {"sphere across the near plane, box not", 0, 0, 0, 1.5f, 1, 0.2f, 2, 2, 2},
        {"sphere and box across the near plane", 0, 0, 0, 1.5f, 1, 0.6f, 1, 2, 2},
        {"left of the view", 0, -30, 0, 10, 1, 1, 0, 2, 2},
        {"no sector", -1, 0, 0, 10, 1, 1, 2, 2, 2},
        {"sector not drawn", 1, 20, 0, 10, 1, 1, 0, 0, 0},
        {"sector out of range", 4, 0, 0, 10, 1, 1, 0, 0, 0},
    });
    EXPECT_EQ(zu_world3d_issphereboxvisible(nullptr, -1, 0, 0, 10, 1, 1, 1, 1), 0);
    EXPECT_EQ(zu_world3d_issphereboxsectorvisible(nullptr, -1, 0, 0, 10, 1, 1, 1, 1), 0);
    EXPECT_EQ(zu_world3d_issphereboxoccludervisible(nullptr, -1, 0, 0, 10, 1, 1, 1, 1), 0);
}

TEST_F(World3dTestTest, UntilTheFirstDrawingEveryRealSectorIsHidden)
{
    view();
    tworooms();
    world->currentsector = 0;
    expectshapes(world, {
        {"camera sector", 0, 0, 0, 10, 1, 1, 0, 0, 0},
        {"other sector", 1, 0, 0, 10, 1, 1, 0, 0, 0},
        {"no sector", -1, 0, 0, 10, 1, 1, 2, 2, 2},
    });
}

TEST_F(World3dTestTest, PortalOpening)
{
    view();
    tworooms();
    world->currentsector = 0;
    drawn(0);
    // B seen through a portal sphere of radius 2 at depth 10: a screen circle
    // of radius 25.6 about the centre.
    drawn(1, 0, 0, 10, 2);
    expectshapes(world, {
        {"within the opening", 1, 0, 0, 20, 1, 1, 2, 2, 2},
        {"across its rim", 1, 3, 0, 20, 1, 1, 1, 1, 2},
        {"beside it", 1, 10, 0, 20, 1, 1, 0, 0, 2},
        // The outer circles meet but the box's rectangle stays off the square.
        {"circles meet, rectangle apart", 1, 5.4f, 5.4f, 20, 6, 0.1f, 0, 0, 2},
        {"camera sector", 0, 10, 0, 20, 1, 1, 2, 2, 2},
    });
    world->sector[1].clipradius = 0.0f;  // drawn unclipped
    expectshapes(world, {{"beside, sector unclipped", 1, 10, 0, 20, 1, 1, 2, 2, 2}});
    world->sector[1].clipradius = 2.0f;
    world->currentsector = -1;  // no camera sector
    expectshapes(world, {{"beside, no camera sector", 1, 10, 0, 20, 1, 1, 2, 2, 2}});
}

TEST_F(World3dTestTest, BoxOccluderInFrontAndBehind)
{
    view();
    tworooms();
    world->currentsector = 0;
    drawn(0);
    // A box surely covering the screen from 64 to 192 on both axes, at depths
    // 5 to 6.
    zu_toccluder* o = occluder(0, ZU_OCCLUDER_BOX);
    o->rectxmin = 64, o->rectxmax = 192, o->rectymin = 64, o->rectymax = 192;
    o->depthmin = 5, o->depthmax = 6;
    const std::vector<Shape> cases = {
        {"behind, within the rectangle", 0, 0, 0, 20, 1, 1, 0, 2, 0},
        {"in front of it", 0, 0, 0, 3, 1, 0.5f, 2, 2, 2},
        {"near depth between its depths", 0, 0, 0, 6.5f, 1, 0.5f, 2, 2, 2},
        {"behind, across its right edge", 0, 10, 0, 20, 1, 1, 1, 2, 1},
        {"behind, beside it", 0, 17, 0, 20, 1, 1, 2, 2, 2},
    };
    expectshapes(world, cases);
    // A band across the middle: within its width, the object reaches over its
    // bottom edge only, then over both edges (passed over).
    o->rectxmin = 0, o->rectxmax = 256, o->rectymin = 125, o->rectymax = 192;
    expectshapes(world, {{"behind, over one edge of a band", 0, 0, 0, 20, 1, 1, 1, 2, 1}});
    o->rectymax = 131;
    expectshapes(world, {{"behind, over both edges of a band", 0, 0, 0, 20, 1, 1, 2, 2, 2}});
    o->rectxmin = 64, o->rectxmax = 192, o->rectymin = 64, o->rectymax = 192;
    o->depthmin = 0.5f;  // reaching in front of the camera: not used
    expectshapes(world, {{"occluder across the near plane", 0, 0, 0, 20, 1, 1, 2, 2, 2}});
    o->depthmin = 5;
    o->flag = 0;  // not active in this frame
    expectshapes(world, {{"occluder inactive", 0, 0, 0, 20, 1, 1, 2, 2, 2}});
    o->flag = ZU_OCCLUDER_ACTIVE;
    o->type = 7;  // no such type
    expectshapes(world, {{"occluder of another type", 0, 0, 0, 20, 1, 1, 2, 2, 2}});
}

TEST_F(World3dTestTest, SphereOccluderInFrontAndBehind)
{
    view();
    tworooms();
    world->currentsector = 0;
    drawn(0);
    // A sphere of radius 1 at depth 5 whose inner screen circle has radius 40.
    zu_toccluder* o = occluder(0, ZU_OCCLUDER_SPHERE);
    o->radius = 1;
    o->screenx = 128, o->screeny = 128, o->screendepth = 5, o->screenradius = 40;
    expectshapes(world, {
        {"behind, within the circle", 0, 0, 0, 20, 1, 1, 0, 2, 0},
        {"in front of it", 0, 0, 0, 3, 1, 0.5f, 2, 2, 2},
        {"near depth between its depths", 0, 0, 0, 5.5f, 0.2f, 0.1f, 2, 2, 2},
        {"behind, across its rim", 0, 6, 0, 20, 1, 1, 1, 2, 1},
        {"behind, beside it", 0, 12, 0, 20, 1, 1, 2, 2, 2},
    });
    o->screendepth = 1.5f;  // its front before depth 1
    expectshapes(world, {{"occluder across the near plane", 0, 0, 0, 20, 1, 1, 2, 2, 2}});
}

// The occluder test as a plain loop: the object's screen box and circle
// worked out first, then every active occluder in turn.
int32_t plainoccluders(zu_tworld3d* world, int32_t sector, float x, float y, float z, float radius, float hx,
                       float hy, float hz, bool* behindone = nullptr)
{
    const zu_tmatrix* m = &world->cameramatrix;
    const float cx = world->camposx, cy = world->camposy, cz = world->camposz;
    float xmin, xmax, ymin, ymax, zmin, zmax;
    zu_eng3d_getboxvisibilitymax(m, &xmin, &xmax, &ymin, &ymax, &zmin, &zmax, cx, cy, cz, x, y, z, hx, hy, hz);
    const float bhx = (xmax - xmin) / 2.0f, bhy = (ymax - ymin) / 2.0f, hd = (zmax - zmin) / 2.0f;
    float ox = x, oy = y, oz = z, r = radius;
    zu_eng3d_getspherevisibilitymax(m, &ox, &oy, &oz, &r, cx, cy, cz);
    const float nearest = oz - radius;
    zu_txarray* list = world->sector[sector].occluder;
    int32_t result = 2;
    for (int32_t i = 0; i < zu_xarray_getnbcell(list); ++i) {
        const auto* o = static_cast<const zu_toccluder*>(zu_xarray_getcell(list, i, 0));
        if (!(o->flag & ZU_OCCLUDER_ACTIVE)) continue;
        int32_t k = 0;
        if (o->type == ZU_OCCLUDER_SPHERE) {
            if (!(o->screendepth - o->radius >= 1.0f && nearest >= o->screendepth + o->radius)) continue;
            if (behindone) *behindone = true;
            const float e = zu_math_getdistpoint(ox, oy, 0.0f, o->screenx, o->screeny, 0.0f);
            if (e + r < o->screenradius) return 0;
            if (e >= r + o->screenradius) continue;
            k = zu_eng3d_checkspheretoboxintersection(o->screenx, o->screeny, 0.0f, o->screenradius, ox, oy, 0.0f,
                                                      bhx, bhy, hd);
        } else {
            if (!(o->depthmin >= 1.0f && nearest >= o->depthmax)) continue;
            if (behindone) *behindone = true;
            const bool left = ox - r > o->rectxmin, right = ox + r < o->rectxmax;
            const bool top = oy - r > o->rectymin, bottom = oy + r < o->rectymax;
            if (left && right) {
                if (top && bottom) return 0;
                if (!top && !bottom) continue;
            } else if (!left && !right) {
                continue;
            }
            k = zu_eng3d_checkboxtoboxintersection((o->rectxmin + o->rectxmax) / 2.0f,
                                                   (o->rectymin + o->rectymax) / 2.0f, 0.0f,
                                                   (o->rectxmax - o->rectxmin) / 2.0f,
                                                   (o->rectymax - o->rectymin) / 2.0f, 0.0f, ox, oy, 0.0f, bhx, bhy,
                                                   0.0f);
        }
        if (k == 3) return 0;
        if (k == 1 || k == 2) result = 1;
    }
    return result;
}

// Random cameras, occluders of both kinds (some inactive) and shapes: the
// test answers as the plain loop does, whichever occluder settles it.
TEST_F(World3dTestTest, OccluderAnswersMatchThePlainLoopOnRandomScenes)
{
    view();
    int32_t answers[3] = {0, 0, 0}, nearer = 0, behind = 0;
    for (const uint32_t seed : {1u, 7u, 42u, 1234u, 99991u}) {
        tworooms();
        uint32_t state = seed;
        auto next = [&](float lo, float hi) {
            state = state * 1664525u + 1013904223u;
            return lo + (hi - lo) * float(state >> 8) / 16777216.0f;
        };
        world->currentsector = 0;
        drawn(0);
        world->camposx = next(-3, 3), world->camposy = next(-3, 3), world->camposz = next(-3, 3);
        zu_math_angletomatrixzxy(&world->cameramatrix, int32_t(next(-400, 400)), int32_t(next(-400, 400)),
                                 int32_t(next(-400, 400)));
        const int32_t occluders = 1 + int32_t(next(0, 4));
        for (int32_t i = 0; i < occluders; ++i) {
            zu_toccluder* o = occluder(0, next(0, 1) < 0.5f ? ZU_OCCLUDER_SPHERE : ZU_OCCLUDER_BOX);
            if (next(0, 1) < 0.2f) o->flag = 0;
            o->radius = next(0.2f, 3);
            o->screenx = next(0, 256), o->screeny = next(0, 256);
            o->screendepth = next(0.5f, 15), o->screenradius = next(5, 120);
            o->rectxmin = next(-20, 200), o->rectxmax = o->rectxmin + next(10, 200);
            o->rectymin = next(-20, 200), o->rectymax = o->rectymin + next(10, 200);
            o->depthmin = next(0.5f, 12), o->depthmax = o->depthmin + next(0, 3);
        }
        for (int32_t k = 0; k < 400; ++k) {
            const float x = next(-15, 15), y = next(-15, 15), z = next(-5, 40), radius = next(0.1f, 4);
            const float hx = next(0.1f, 3), hy = next(0.1f, 3), hz = next(0.1f, 3);
            bool behindone = false;
            const int32_t want = plainoccluders(world, 0, x, y, z, radius, hx, hy, hz, &behindone);
            ++(behindone ? behind : nearer);
            ASSERT_EQ(zu_world3d_issphereboxoccludervisible(world, 0, x, y, z, radius, hx, hy, hz), want)
                << "seed " << seed << " shape " << k;
            // The display's road: the occluder front worked out once, the
            // box projected beforehand or not.
            zu_teng3dscreenbox b;
            zu_eng3d_getboxvisibilitymax(&world->cameramatrix, &b.xmin, &b.xmax, &b.ymin, &b.ymax, &b.zmin, &b.zmax,
                                         world->camposx, world->camposy, world->camposz, x, y, z, hx, hy, hz);
            const float front = zu_world3d_getoccluderfront(world, 0);
            ASSERT_EQ(zu_world3d_isoccluderfrontvisible(world, 0, front, &b, x, y, z, radius, hx, hy, hz), want)
                << "seed " << seed << " shape " << k;
            ASSERT_EQ(zu_world3d_isoccluderfrontvisible(world, 0, front, nullptr, x, y, z, radius, hx, hy, hz), want)
                << "seed " << seed << " shape " << k;
            ++answers[want];
        }
        zu_world3d_free(world);
        world = nullptr;
    }
    // The table reaches every answer: hidden, partly hidden (an occluder's
    // shape across the object's box) and in view.
    for (const int32_t n : answers) EXPECT_GT(n, 0);
    // Shapes nearer than every active occluder (settled by their depth
    // alone) and shapes beyond one of them (projected) are both met.
    EXPECT_GT(nearer, 0);
    EXPECT_GT(behind, 0);
}

// The occluder front where the test answers whatever the occluders: an
// undrawn sector or a null world hides everything (no shape passes on its
// depth), sector -1 and a sector without active occluders pass everything.
TEST_F(World3dTestTest, OccluderFrontWithoutOccluders)
{
    view();
    tworooms();
    world->currentsector = 0;
    EXPECT_EQ(zu_world3d_getoccluderfront(world, 0), -INFINITY) << "not drawn";
    EXPECT_EQ(zu_world3d_isoccluderfrontvisible(world, 0, zu_world3d_getoccluderfront(world, 0), nullptr, 0, 0, 20,
                                                1, 1, 1, 1),
              0);
    EXPECT_EQ(zu_world3d_getoccluderfront(nullptr, 0), -INFINITY);
    EXPECT_EQ(zu_world3d_getoccluderfront(world, 9), -INFINITY) << "no such sector";
    EXPECT_EQ(zu_world3d_getoccluderfront(world, -1), INFINITY);
    drawn(0);
    EXPECT_EQ(zu_world3d_getoccluderfront(world, 0), INFINITY) << "no occluder";
    occluder(0, ZU_OCCLUDER_BOX);
    occluder(0, ZU_OCCLUDER_SPHERE);  // the array may move: cells taken afterwards
    zu_toccluder* o = zu_world3d_getoccluder(world, 0, 0);
    zu_toccluder* p = zu_world3d_getoccluder(world, 0, 1);
    o->depthmin = 5, o->depthmax = 6;
    p->radius = 1, p->screendepth = 4;
    EXPECT_EQ(zu_world3d_getoccluderfront(world, 0), 5.0f) << "the nearer of the two";
    p->flag = 0;
    EXPECT_EQ(zu_world3d_getoccluderfront(world, 0), 6.0f) << "the sphere inactive";
    o->depthmin = 0.5f;
    EXPECT_EQ(zu_world3d_getoccluderfront(world, 0), INFINITY) << "the box across the near plane";
}

// The opening answer a sector's state settles for every shape, beside the
// test's answer for a shape.
TEST_F(World3dTestTest, SectorOpeningSettledByTheSectorState)
{
    view();
    tworooms();
    EXPECT_EQ(zu_world3d_getsectoropening(nullptr, 0), 0);
    EXPECT_EQ(zu_world3d_getsectoropening(world, -1), 2);
    EXPECT_EQ(zu_world3d_getsectoropening(world, 5), 0) << "no such sector";
    world->currentsector = 0;
    EXPECT_EQ(zu_world3d_getsectoropening(world, 1), 0) << "not drawn";
    drawn(0);
    drawn(1, 10, 0, 0, 2);
    EXPECT_EQ(zu_world3d_getsectoropening(world, 0), 2) << "the camera sector";
    EXPECT_EQ(zu_world3d_getsectoropening(world, 1), -1) << "through its clip sphere";
    world->sector[1].clipradius = 0;
    EXPECT_EQ(zu_world3d_getsectoropening(world, 1), 2) << "drawn unclipped";
    world->sector[1].clipradius = 2;
    world->currentsector = -1;
    EXPECT_EQ(zu_world3d_getsectoropening(world, 1), 2) << "no camera sector";
    for (const int32_t sector : {-1, 0, 1, 5}) {
        world->currentsector = sector == 5 ? -1 : 0;
        const int32_t settled = zu_world3d_getsectoropening(world, sector);
        if (settled >= 0) {
            EXPECT_EQ(zu_world3d_issphereboxsectorvisible(world, sector, 3, 1, 20, 1, 1, 1, 1), settled);
        }
    }
}

TEST_F(World3dTestTest, OccludersAfterAPartlyHidingOneStillHide)
{
    view();
    tworooms();
    world->currentsector = 0;
    drawn(0);
    zu_toccluder* a = occluder(0, ZU_OCCLUDER_BOX);  // covers the object's right half
    a->rectxmin = 128, a->rectxmax = 256, a->rectymin = 0, a->rectymax = 256;
    a->depthmin = 5, a->depthmax = 6;
    expectshapes(world, {{"one occluder", 0, 0, 0, 20, 1, 1, 1, 2, 1}});
    zu_toccluder* b = occluder(0, ZU_OCCLUDER_BOX);  // covers it whole
    b->rectxmin = 0, b->rectxmax = 256, b->rectymin = 0, b->rectymax = 256;
    b->depthmin = 5, b->depthmax = 6;
    expectshapes(world, {{"two occluders", 0, 0, 0, 20, 1, 1, 0, 2, 0}});
}

// ---------------------------------------------------------------- collision

// Normals are scaled by the driver's approximate square root: unit within a
// few hundredths, end points moved by the radius along them alike.
constexpr float kUnit = 0.05f, kNear = 0.05f;

struct Move {
    const char* name;
    float from[3], to[3], radius;
    int32_t hit;
    float end[3], normal[3];
    int32_t sector;  // of the contact
};

void expectmoves(zu_tworld3d* world, uint32_t mask, const std::vector<Move>& cases)
{
    for (const Move& c : cases) {
        zu_eng3d_setcol3dtype(0);
        zu_eng3d_setcol3dsector(-9);
        float x = c.to[0], y = c.to[1], z = c.to[2], n[3] = {7, 7, 7};
        EXPECT_EQ(zu_world3d_testcol3dcylinder(world, mask, &x, &y, &z, &n[0], &n[1], &n[2], c.from[0], c.from[1],
                                               c.from[2], c.radius),
                  c.hit)
            << c.name;
        EXPECT_NEAR(x, c.end[0], kNear) << c.name;
        EXPECT_NEAR(y, c.end[1], kNear) << c.name;
        EXPECT_NEAR(z, c.end[2], kNear) << c.name;
        for (int32_t a = 0; a < 3; ++a) EXPECT_NEAR(n[a], c.normal[a], kUnit) << c.name << " normal " << a;
        EXPECT_EQ(zu_eng3d_getcol3dtype(), c.hit ? 1 : 0) << c.name;
        EXPECT_EQ(zu_eng3d_getcol3dsector(), c.hit ? c.sector : -9) << c.name;
    }
}

TEST_F(World3dTestTest, CylinderMovesThroughTheRooms)
{
    tworooms();
    expectmoves(world, 1, {
        {"into A's back wall", {0, 0, 5}, {-15, 0, 5}, 0.5f, 1, {-9.5f, 0, 5}, {1, 0, 0}, 0},
        {"radius 0 stops on the plane", {0, 0, 5}, {-15, 0, 5}, 0, 1, {-10, 0, 5}, {1, 0, 0}, 0},
        {"through the doorway into B's back wall", {0, 0, 0}, {40, 0, 0}, 0.5f, 1, {29.5f, 0, 0}, {-1, 0, 0}, 1},
        // Both rooms hold the shared wall: B tests the move A shortened.
        {"into the shared wall", {0, 0, 6}, {15, 0, 6}, 0.5f, 1, {9, 0, 6}, {-1, 0, 0}, 0},
        // A comes first and stops the move at its copy of the wall.
        {"from B into the shared wall", {20, 0, -6}, {5, 0, -6}, 0.5f, 1, {11, 0, -6}, {1, 0, 0}, 0},
        {"within A", {0, 0, 0}, {5, 0, 0}, 0.5f, 0, {5, 0, 0}, {0, 0, 0}, 0},
        {"down onto A's floor", {0, 0, 0}, {0, 20, 0}, 1, 1, {0, 9, 0}, {0, -1, 0}, 0},
    });
    float x = 1, y = 2, z = 3, n[3] = {7, 7, 7};
    EXPECT_EQ(zu_world3d_testcol3dcylinder(nullptr, 1, &x, &y, &z, &n[0], &n[1], &n[2], 0, 0, 0, 1), 0);
    EXPECT_EQ(n[0], 7.0f);  // a null world writes nothing
    EXPECT_EQ(zu_world3d_testcol3dcylinder(world, 1, nullptr, &y, &z, &n[0], &n[1], &n[2], 0, 0, 0, 1), 0);
}

TEST_F(World3dTestTest, CylinderStartingOutsideEverySectorMeetsEverySector)
{
    tworooms();
    // A third sector, joined to none, with a crate standing inside room A.
    zu_tscn3d* c = zu_scn3d_new();
    zu_scn3d_setname(c, "room_c");
    zu_scn3d_createbox(c, "sector_hull", 0, 0, 255, 255, 255, 255, 70, 0, 0, 10, 10, 10);
    zu_scn3d_createbox(c, "crate", 0, 0, 255, 255, 255, 255, 0, 0, 5, 1, 1, 1);
    c->obj3d[0].flag |= ZU_OBJ3D_HIDDEN;
    c->obj3d[1].collisionid = 1;
    addsector(c);
    EXPECT_EQ(zu_world3d_testsector(world, -1, 0, -30, 5), -1);
    expectmoves(world, 1, {
        {"from inside A down through the crate: C is not joined", {0, -5, 5}, {0, 5, 5}, 0.5f, 0, {0, 5, 5},
         {0, 0, 0}, 0},
        {"from outside down through the crate", {0, -30, 5}, {0, 5, 5}, 0.5f, 1, {0, -1.5f, 5}, {0, -1, 0}, 2},
    });
}

TEST_F(World3dTestTest, SectorOctreesOnlyReorderTheContacts)
{
    // Random moves and pushes in and between the rooms, first on sectors
    // with empty octrees (each scene's plain test), then with built ones.
    // The walk visits objects and faces in its own order, so where two faces
    // meet another of them may give the last contact: the answers and the
    // sectors agree, the end points nearly.
    struct Answer {
        int32_t hit, sector;
        float x, y, z, nx, ny, nz;
    };
    const auto run = [](zu_tworld3d* w) {
        std::vector<Answer> out;
        zu_testdice dice{46107};
        for (int32_t i = 0; i < 400; ++i) {
            const float sx = dice.uniform(-12, 32), sy = dice.uniform(-12, 12), sz = dice.uniform(-12, 12);
            const float r = dice.uniform(0, 2);
            const uint32_t mask = i % 4 ? 1u : 0u;
            Answer a{};
            zu_eng3d_setcol3dsector(-1);
            if (i % 2 == 0) {
                a.x = sx + dice.uniform(-15, 15), a.y = sy + dice.uniform(-15, 15), a.z = sz + dice.uniform(-15, 15);
                a.hit = zu_world3d_testcol3dcylinder(w, mask, &a.x, &a.y, &a.z, &a.nx, &a.ny, &a.nz, sx, sy, sz, r);
            } else {
                a.hit = zu_world3d_testcol3dsphere(w, mask, &a.x, &a.y, &a.z, &a.nx, &a.ny, &a.nz, sx, sy, sz, r);
            }
            a.sector = zu_eng3d_getcol3dsector();
            out.push_back(a);
        }
        return out;
    };
    tworooms();
    const std::vector<Answer> plain = run(world);
    zu_world3d_insertoctree(world);
    ASSERT_GT(world->sector[0].octree.nbnode + world->sector[1].octree.nbnode, 4);
    const std::vector<Answer> walked = run(world);
    int32_t hits = 0, same = 0;
    for (size_t i = 0; i < plain.size(); ++i) {
        const Answer &p = plain[i], &w = walked[i];
        hits += p.hit;
        EXPECT_EQ(w.hit, p.hit) << i;
        EXPECT_EQ(w.sector, p.sector) << i;
        EXPECT_NEAR(w.x, p.x, 0.1f) << i;
        EXPECT_NEAR(w.y, p.y, 0.1f) << i;
        EXPECT_NEAR(w.z, p.z, 0.1f) << i;
        same += std::array<float, 6>{w.x, w.y, w.z, w.nx, w.ny, w.nz} ==
                std::array<float, 6>{p.x, p.y, p.z, p.nx, p.ny, p.nz};
    }
    EXPECT_GT(hits, 40);
    EXPECT_GT(same, 380);
}

TEST_F(World3dTestTest, TessellatedWallsMeetWithOctreesWhatEveryTriangleMeets)
{
    // Each room gets a wall of small triangles at z = 9 (20 x 20 cells of
    // 1, facing into the room); moves and pushes by the shared wall's
    // corner, with the sector and face octrees and without. Each contact
    // moves the shape before the next face is tested and the octrees test
    // the faces in their own order, so where a shape meets several faces at
    // once (a triangle's inner edges push spheres too) the end may differ,
    // and with it the sector of the last contact, which may then lie
    // behind a wall the other order did not push the shape through. Whether
    // a shape meets anything does not depend on the order: the first sector
    // tested sees it as given.
    struct Answer {
        int32_t hit, sector;
        float x, y, z;
    };
    const auto panel = [](zu_tscn3d* s, float x0) {
        zu_scn3d_insertobj3d(s, "panel", 0, 0, 0);
        zu_tobj3d* o = &s->obj3d[s->nbobj3d - 1];
        constexpr int32_t kCells = 20;
        for (int32_t j = 0; j <= kCells; ++j)
            for (int32_t i = 0; i <= kCells; ++i)
                zu_obj3d_insertpoint(o, x0 + float(i), -10.0f + float(j), 9.0f);
        for (int32_t j = 0; j < kCells; ++j)
            for (int32_t i = 0; i < kCells; ++i) {
                const int32_t a = j * (kCells + 1) + i, b = a + 1, c = a + kCells + 1, d = c + 1;
                zu_obj3d_insertface(o, a, c, d);
                zu_obj3d_insertface(o, a, d, b);
            }
        o->collisionid = 1;
        zu_scn3d_check(s);
    };
    const auto run = [](zu_tworld3d* w) {
        std::vector<Answer> out;
        zu_testdice dice{5171};
        for (int32_t i = 0; i < 200; ++i) {
            const float sx = dice.uniform(6, 14), sy = dice.uniform(-9, 9), sz = dice.uniform(5, 9);
            const float r = dice.uniform(0.3f, 2);
            Answer a{};
            float nx = 0, ny = 0, nz = 0;
            zu_eng3d_setcol3dsector(-1);
            if (i % 2 == 0) {
                a.x = sx + dice.uniform(-4, 4), a.y = sy + dice.uniform(-4, 4), a.z = sz + dice.uniform(-2, 4);
                a.hit = zu_world3d_testcol3dcylinder(w, 1, &a.x, &a.y, &a.z, &nx, &ny, &nz, sx, sy, sz, r);
            } else {
                a.hit = zu_world3d_testcol3dsphere(w, 1, &a.x, &a.y, &a.z, &nx, &ny, &nz, sx, sy, sz, r);
            }
            a.sector = zu_eng3d_getcol3dsector();
            out.push_back(a);
        }
        return out;
    };
    tworooms();
    panel(world->sector[0].scn3d, -10);
    panel(world->sector[1].scn3d, 10);
    const std::vector<Answer> plain = run(world);
    zu_world3d_insertoctree(world);
    for (int32_t i = 0; i < 2; ++i) zu_scn3d_insertoctree(world->sector[i].scn3d);
    int32_t trees = 0;
    for (int32_t i = 0; i < 2; ++i)
        for (int32_t k = 0; k < world->sector[i].scn3d->nbobj3d; ++k)
            trees += world->sector[i].scn3d->obj3d[k].octree.nbnode > 1;
    ASSERT_GE(trees, 2);
    const std::vector<Answer> walked = run(world);
    int32_t hits = 0, same = 0;
    for (size_t i = 0; i < plain.size(); ++i) {
        const Answer &p = plain[i], &w = walked[i];
        hits += p.hit;
        EXPECT_EQ(w.hit, p.hit) << i;
        const bool moved = std::array<float, 3>{w.x, w.y, w.z} != std::array<float, 3>{p.x, p.y, p.z};
        if (!moved) {
            EXPECT_EQ(w.sector, p.sector) << i;
        }
        same += !moved;
    }
    EXPECT_GT(hits, 80);
    EXPECT_GT(same, 140);
}

TEST_F(World3dTestTest, SpherePushedOnFromSectorToSector)
{
    // B's floor lies 0.3 higher than A's and reaches under A's back wall; B
    // holds no shared wall. Spheres are kept off the faces' diagonals (the
    // triangles' inner edges push too).
    tworooms(9.7f, false, 31);
    struct Push {
        const char* name;
        float centre[3], radius;
        int32_t hit;
        float out[3], normal[3];
        int32_t sector;
    };
    const Push cases[] = {
        {"free in A", {0, 0, 0}, 1, 0, {0, 0, 0}, {0, 0, 0}, -9},
        {"sunk into B's floor", {5, 9.2f, -4}, 1, 1, {5, 8.7f, -4}, {0, -1, 0}, 1},
        {"radius 0.3 pushed as 1.0", {5, 9.2f, -4}, 0.3f, 1, {5, 8.7f, -4}, {0, -1, 0}, 1},
        // A's back wall pushes along x, then B's floor lifts the sphere from there.
        {"against A's back wall, over B's floor", {-9.5f, 8.9f, 3}, 1, 1, {-9, 8.7f, 3}, {0, -1, 0}, 1},
        {"in B against its back wall", {29.5f, 0, 3}, 1, 1, {29, 0, 3}, {-1, 0, 0}, 1},
    };
    for (const Push& c : cases) {
        zu_eng3d_setcol3dtype(0);
        zu_eng3d_setcol3dsector(-9);
        float o[3] = {7, 7, 7}, n[3] = {7, 7, 7};
        EXPECT_EQ(zu_world3d_testcol3dsphere(world, 1, &o[0], &o[1], &o[2], &n[0], &n[1], &n[2], c.centre[0],
                                             c.centre[1], c.centre[2], c.radius),
                  c.hit)
            << c.name;
        for (int32_t a = 0; a < 3; ++a) {
            EXPECT_NEAR(o[a], c.out[a], kNear) << c.name << " centre " << a;
            EXPECT_NEAR(n[a], c.normal[a], kUnit) << c.name << " normal " << a;
        }
        EXPECT_EQ(zu_eng3d_getcol3dtype(), c.hit ? 1 : 0) << c.name;
        EXPECT_EQ(zu_eng3d_getcol3dsector(), c.sector) << c.name;
    }
    float o[3] = {7, 7, 7}, n[3] = {7, 7, 7};
    EXPECT_EQ(zu_world3d_testcol3dsphere(nullptr, 1, &o[0], &o[1], &o[2], &n[0], &n[1], &n[2], 1, 2, 3, 1), 0);
    EXPECT_EQ((std::array<float, 6>{o[0], o[1], o[2], n[0], n[1], n[2]}), (std::array<float, 6>{1, 2, 3, 0, 0, 0}));
}

}  // namespace world3dtesttest
