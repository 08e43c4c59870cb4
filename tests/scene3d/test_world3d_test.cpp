// World tests: which sector holds a point, whether sectors are drawn and
// joined, and the three visibility parts against the view, the portal
// opening and the occluders. The world is made by hand: two box rooms side
// by side along x (A from -10 to 10, B from 10 to 30, each 20 high and deep)
// with a portal each way in the shared wall. The camera is the identity at
// the origin looking along +z; the screen is 256 x 256 with centre
// (128, 128) and 128 pixels per unit of x / z.
#include <cmath>
#include <string>
#include <vector>

#include "tools_testutil.h"
#include "zu_array.h"
#include "zu_eng3d.h"
#include "zu_scn3d_primitive.h"
#include "zu_testrecord3d.h"
#include "zu_world3d.h"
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
    // down), a back wall (at the far x end, on the side away from the other
    // room), the shared wall at x = 10 in two pieces with a doorway of
    // |z| < 2 between them and the portal object in the doorway.
    static zu_tscn3d* room(const char* name, float cx, float backx)
    {
        zu_tscn3d* s = zu_scn3d_new();
        zu_scn3d_setname(s, name);
        zu_scn3d_createbox(s, "sector_hull", 0, 0, 255, 255, 255, 255, cx, 0, 0, 10, 10, 10);
        zu_scn3d_createbox(s, "floor", 0, 0, 255, 255, 255, 255, cx, 10.5f, 0, 10, 0.5f, 10);
        zu_scn3d_createbox(s, "backwall", 0, 0, 255, 255, 255, 255, backx, 0, 0, 0.5f, 10, 10);
        zu_scn3d_createbox(s, "doorleft", 0, 0, 255, 255, 255, 255, 10, 0, -6, 0.5f, 10, 4);
        zu_scn3d_createbox(s, "doorright", 0, 0, 255, 255, 255, 255, 10, 0, 6, 0.5f, 10, 4);
        zu_scn3d_createbox(s, "portal", 0, 0, 255, 255, 255, 255, 10, 0, 0, 0.1f, 10, 2);
        s->obj3d[HULL].flag |= ZU_OBJ3D_HIDDEN;
        return s;
    }
    // The two rooms, sector 0 (A) and 1 (B), each with a portal into the other.
    void tworooms()
    {
        world = zu_world3d_new("rooms");
        zu_array_createdebug(&world->nbsector, reinterpret_cast<void**>(&world->sector), sizeof(zu_tsector), 2,
                             "test", __LINE__);
        world->sector[0].scn3d = room("room_a", 0, -10.5f);
        world->sector[1].scn3d = room("room_b", 20, 30.5f);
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
    // A third sector with no scene, no portals and no occluders.
    void addemptysector()
    {
        zu_tsector row{};
        zu_array_insertarraydebug(&world->nbsector, reinterpret_cast<void**>(&world->sector), sizeof row,
                                  world->nbsector, 1, &row, "test", __LINE__);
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
    addemptysector();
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
    addemptysector();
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

}  // namespace world3dtesttest
