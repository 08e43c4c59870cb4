// World display into the recording back end (the camera-space road, where
// opaque faces reach the back end in the order they are queued and a
// vertex's z is its depth): the camera, the display bracket, the portal walk
// with its marks, clip spheres and limits, the occluders' update and the
// frame's lights, in the rooms of world3d_testutil.h.
#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "host/host_debug.h"
#include "world3d_testutil.h"
#include "zu_driverbackend.h"
#include "zu_eng3d.h"
#include "zu_octree_walk.h"
#include "zu_profile.h"
#include "zu_scn3d_display.h"
#include "zu_testrecord3d.h"
#include "zu_world3d_display.h"
#include "zu_world3d_test.h"

namespace world3ddisplaytest {

using world3dtestutil::addoccluder;
using world3dtestutil::addportal;
using world3dtestutil::box;
using world3dtestutil::namedobject;
using world3dtestutil::objectindex;

constexpr int32_t kCameraRoad = 0x751;

struct StaticCamera {
    int32_t calls = 0;
    int32_t ax = 0, ay = 0, az = 0;
    float x = 0, y = 0, z = 0;
};
StaticCamera g_camera;

void setstaticcamera(int32_t ax, int32_t ay, int32_t az, float x, float y, float z)
{
    ++g_camera.calls;
    g_camera.ax = ax, g_camera.ay = ay, g_camera.az = az;
    g_camera.x = x, g_camera.y = y, g_camera.z = z;
}

class World3dDisplayTest : public World3dRoomsTest {
protected:
    void SetUp() override
    {
        World3dRoomsTest::SetUp();
        zu_testrecord3d_setup(256, 256, kCameraRoad, 2048);
        zu_testrecord3d_clear();
        g_camera = {};
    }
    void TearDown() override
    {
        zu_eng3d_uninstall();
        zu_testrecord3d_clear();
        World3dRoomsTest::TearDown();
    }
    // One frame of the world (outermost pass), the polygons it drew.
    static std::vector<zu_trecord3dpoly> frame(zu_tworld3d* w, int32_t draw = 1)
    {
        zu_testrecord3d_clear();
        zu_world3d_startdisplay(w, 0);
        zu_world3d_enddisplay(w, draw);
        zu_eng3d_flush();
        return zu_testrecord3d_polygons();
    }
    // Each polygon's nearest depth.
    static std::vector<float> depths(const std::vector<zu_trecord3dpoly>& polys)
    {
        std::vector<float> out;
        for (const auto& p : polys) {
            float z = 1e30f;
            for (const auto& v : p.v) z = std::min(z, v[2]);
            out.push_back(z);
        }
        return out;
    }
    static bool inview(zu_tworld3d* w, int32_t sector, const std::string& name)
    {
        const zu_tobj3d* o = namedobject(w, sector, name);
        return o && (o->flag & ZU_OBJ3D_INVIEW);
    }
    static uint32_t flags(zu_tworld3d* w, int32_t sector) { return w->sector[sector].flag; }
    static bool logged(const std::string& text)
    {
        for (const std::string& l : host::debugLines())
            if (l.find(text) != std::string::npos) return true;
        return false;
    }
};

constexpr uint32_t kBoth = ZU_SECTOR_REACHED | ZU_SECTOR_DRAWN;

// From inside room A the camera sees room B through the opening: A is drawn
// first, then B, whose objects outside the opening are left out.
TEST_F(World3dDisplayTest, CameraInRoomADrawsAThenBClippedToThePortal)
{
    zu_tworld3d* w = rooms(2);
    zu_world3d_setcamera(w, 0, 0, 0, 0, 0, 15);
    ASSERT_EQ(zu_world3d_getcurrentsector(w), 0);
    const auto d = depths(frame(w));
    EXPECT_EQ(flags(w, 0), kBoth);
    EXPECT_EQ(flags(w, 1), kBoth);
    EXPECT_EQ(w->sector[0].clipradius, 0.0f);
    const zu_tobj3d* portal = namedobject(w, 0, "portal_ab");
    EXPECT_EQ(w->sector[1].clipradius, portal->sphradius);
    EXPECT_EQ(w->sector[1].clipx, portal->posx + portal->sphposx);
    EXPECT_EQ(w->sector[1].clipz, portal->posz + portal->sphposz);
    EXPECT_TRUE(inview(w, 0, "crate_a"));
    EXPECT_TRUE(inview(w, 1, "crate_b"));
    EXPECT_FALSE(inview(w, 1, "side_b")) << "in view but outside the opening";
    EXPECT_EQ(w->sector[0].portal[0].flag, uint32_t(ZU_PORTAL_CROSSED));
    EXPECT_EQ(w->sector[1].portal[0].flag, 0u) << "back into a drawn sector: not crossed";
    // crate_a lies 5 ahead, crate_b 25: every near polygon comes before every far one.
    const auto lastnear = std::find_if(d.rbegin(), d.rend(), [](float z) { return z < 10; });
    const auto firstfar = std::find_if(d.begin(), d.end(), [](float z) { return z > 20; });
    ASSERT_NE(lastnear, d.rend());
    ASSERT_NE(firstfar, d.end());
    EXPECT_LT(d.rend() - lastnear - 1, firstfar - d.begin());
}

// A camera in no sector draws every sector whole, in order, and leaves the
// portals' and occluders' marks as they were.
TEST_F(World3dDisplayTest, OutsideEverySectorEachIsDrawnWhole)
{
    zu_tworld3d* w = rooms(2);
    w->sector[0].portal[0].flag = ZU_PORTAL_CROSSED;
    zu_toccluder* c = addoccluder(w, 1, ZU_OCCLUDER_SPHERE, 0, 0, -10, 1, 1, 1);
    c->flag = ZU_OCCLUDER_ACTIVE;
    c->screenx = 123;
    zu_world3d_setcamera(w, 0, 0, 0, 0, 0, 40);
    ASSERT_EQ(zu_world3d_getcurrentsector(w), -1);
    const auto d = depths(frame(w));
    EXPECT_EQ(flags(w, 0), kBoth);
    EXPECT_EQ(flags(w, 1), kBoth);
    EXPECT_TRUE(inview(w, 1, "side_b")) << "no opening to clip it";
    EXPECT_EQ(w->sector[0].portal[0].flag, uint32_t(ZU_PORTAL_CROSSED));
    EXPECT_EQ(c->flag, uint32_t(ZU_OCCLUDER_ACTIVE));
    EXPECT_EQ(c->screenx, 123.0f);
    // Room A (depths 30 to 40) before room B (50 to 60).
    ASSERT_FALSE(d.empty());
    EXPECT_TRUE(std::is_sorted(d.begin(), d.end(), [](float a, float b) { return a < 45 && b > 45; }));
    EXPECT_LT(d.front(), 45.0f);
    EXPECT_GT(d.back(), 45.0f);
}

// The walk through three rooms in a row from inside the first, and what
// stops it.
TEST_F(World3dDisplayTest, PortalWalkAndItsLimits)
{
    const struct {
        const char* name;
        std::function<void(zu_tworld3d*)> change;
        uint32_t flags[3];
        bool bclipped;      // room B drawn through the opening (clip radius not 0)
        bool sideb;         // room B's object outside the opening drawn
        uint32_t aportal[2];  // flags of room A's portal rows afterwards
    } cases[] = {
        {"open", [](zu_tworld3d*) {}, {kBoth, kBoth, kBoth}, true, false, {ZU_PORTAL_CROSSED, 0}},
        {"locked portal", [](zu_tworld3d* w) { w->sector[0].portal[0].flag = ZU_PORTAL_LOCKED; },
         {kBoth, ZU_SECTOR_REACHED, 0}, false, false, {ZU_PORTAL_LOCKED, 0}},
        {"no sub-sector (flag 0x10)", [](zu_tworld3d* w) { w->flag |= ZU_WORLD3D_NOSUBSECTOR; },
         {kBoth, kBoth, 0}, true, false, {ZU_PORTAL_CROSSED, 0}},
        {"hidden portal object: one sector deep, unclipped",
         [](zu_tworld3d* w) { namedobject(w, 0, "portal_ab")->flag |= ZU_OBJ3D_HIDDEN; }, {kBoth, kBoth, 0}, false,
         true, {ZU_PORTAL_CROSSED, 0}},
        {"two portals to one target: the first draws it, the second marks it",
         [](zu_tworld3d* w) {
             zu_tscn3d* s = w->sector[0].scn3d;
             box(s, "portal_ab2", 0, 0, 0.5f, 2, 2, 0.1f);
             addportal(w, 0, 1, objectindex(s, "portal_ab2"));
             world3dtestutil::rebind(w, 0);
         },
         {kBoth, kBoth, kBoth}, true, false, {ZU_PORTAL_CROSSED, 0}},
    };
    for (const auto& c : cases) {
        zu_tworld3d* w = rooms(3);
        c.change(w);
        zu_world3d_setcamera(w, 0, 0, 0, 0, 0, 15);
        frame(w);
        for (int32_t s = 0; s < 3; ++s) EXPECT_EQ(flags(w, s), c.flags[s]) << c.name << ", room " << s;
        EXPECT_EQ(w->sector[1].clipradius != 0.0f, c.bclipped) << c.name;
        EXPECT_EQ(inview(w, 1, "side_b"), c.sideb) << c.name;
        for (int32_t p = 0; p < w->sector[0].nbportal; ++p)
            EXPECT_EQ(w->sector[0].portal[p].flag, c.aportal[p]) << c.name << ", portal " << p;
        EXPECT_EQ(inview(w, 2, "crate_c"), (c.flags[2] & ZU_SECTOR_DRAWN) != 0) << c.name;
    }
}

// A portal seen from room B whose screen circle misses the circle of the
// opening B is seen through leads nowhere: its target is only marked
// reached, though its object was found visible (its box still meets the
// square about the opening's circle, off the diagonal).
TEST_F(World3dDisplayTest, PortalCirclesThatDoNotMeet)
{
    const struct {
        float at;  // the second opening's centre, at x = y
        uint32_t c;
    } cases[] = {{0.0f, kBoth}, {7.5f, ZU_SECTOR_REACHED}};
    for (const auto& c : cases) {
        zu_tworld3d* w = rooms(3, {0.0f, c.at});
        zu_world3d_setcamera(w, 0, 0, 0, 0, 0, 15);
        frame(w);
        EXPECT_EQ(flags(w, 1), kBoth) << c.at;
        EXPECT_TRUE(inview(w, 1, "portal_bc")) << c.at;
        EXPECT_EQ(flags(w, 2), c.c) << c.at;
    }
}

// A portal object examined in the camera sector but never found visible
// leads nowhere: its target is only marked reached.
TEST_F(World3dDisplayTest, PortalObjectOutOfViewOnlyMarksItsTarget)
{
    zu_tworld3d* w = rooms(2);
    zu_world3d_setcamera(w, 4096, 0, 0, 0, 0, 15);  // looking back, away from the opening
    frame(w);
    EXPECT_EQ(flags(w, 0), kBoth);
    EXPECT_EQ(flags(w, 1), ZU_SECTOR_REACHED);
    EXPECT_EQ(w->sector[0].portal[0].flag, 0u);
}

// Only the outermost pass begins and ends the 3D frame and draws; draw 0
// ends it without drawing; an unmatched close is reported and changes
// nothing.
TEST_F(World3dDisplayTest, DisplayBracket)
{
    zu_tworld3d* w = rooms(2);
    zu_world3d_setcamera(w, 0, 0, 0, 0, 0, 15);
    zu_testrecord3d_clear();
    zu_world3d_startdisplay(w, 0x30000);
    zu_world3d_startdisplay(w, 0x50000);
    EXPECT_EQ(ptr_teng3d.depth, 1);
    EXPECT_EQ(w->counter, 0x50000u);
    zu_world3d_enddisplay(w, 1);
    EXPECT_EQ(ptr_teng3d.depth, 1);
    EXPECT_EQ(flags(w, 0), 0u) << "an inner close draws nothing";
    zu_world3d_enddisplay(w, 0);
    EXPECT_EQ(ptr_teng3d.depth, 0);
    EXPECT_EQ(flags(w, 0), 0u);
    zu_eng3d_flush();
    EXPECT_TRUE(zu_testrecord3d_polygons().empty());

    EXPECT_FALSE(frame(w, 1).empty());
    EXPECT_EQ(w->sector[1].scn3d->counter, 0u);
    EXPECT_FALSE(logged("Error, zu_world3d::startdisplay() was not called!"));
    zu_testrecord3d_clear();
    zu_world3d_enddisplay(w, 1);
    EXPECT_TRUE(logged("Error, zu_world3d::startdisplay() was not called!"));
    EXPECT_EQ(w->displaynesting, 0);
    EXPECT_EQ(ptr_teng3d.depth, 0);
    EXPECT_TRUE(zu_testrecord3d_calls().empty());
    zu_world3d_startdisplay(w, 0);
    EXPECT_EQ(ptr_teng3d.depth, 1) << "the count was left at 0";
    zu_world3d_enddisplay(w, 0);

    // A world without sectors draws nothing.
    zu_tworld3d* empty = zu_world3d_new("empty");
    worlds.push_back(empty);
    EXPECT_TRUE(frame(empty).empty());
    EXPECT_EQ(ptr_teng3d.depth, 0);
}

// The angles are kept masked and give the matrix of the masked angles; the
// driver and the profiler get them as passed in.
TEST_F(World3dDisplayTest, CameraAnglesAreMasked)
{
    zu_profile_install();
    static zu_tdriverbackend table{};
    table.render3dsetstaticcamera = setstaticcamera;
    zu_driver_setbackend(&table);
    ptr_teng3d.flag |= ZU_ENG3D_STATICGEOM;
    zu_tworld3d* w = rooms(2);
    zu_world3d_setcamera(w, 0, 0, 0, 0, 0, 15);
    const zu_tmatrix zero = w->cameramatrix;
    zu_world3d_setcamera(w, 8192, 8192, 8192, 1.5f, -2.5f, 15);
    for (int i = 0; i < 9; ++i) EXPECT_EQ(w->cameramatrix.m[i], zero.m[i]) << "cell " << i;
    float x, y, z;
    int32_t ax = -1, ay = -1, az = -1;
    zu_world3d_getcamera(w, &x, &y, &z, &ax, &ay, &az);
    EXPECT_EQ(ax, 0);
    EXPECT_EQ(ay, 0);
    EXPECT_EQ(az, 0);
    EXPECT_EQ(x, 1.5f);
    EXPECT_EQ(y, -2.5f);
    EXPECT_EQ(z, 15.0f);
    EXPECT_EQ(g_camera.calls, 2);
    EXPECT_EQ(g_camera.ax, 8192);
    EXPECT_EQ(g_camera.az, 8192);
    EXPECT_EQ(g_camera.y, -2.5f);
    const auto* text = static_cast<zu_tprofileelement*>(zu_xarray_getcell(ptr_tprofile.elements, ZU_PROFILE_CAMPOS, 0));
    ASSERT_NE(text, nullptr);
    EXPECT_STREQ(text->text, "px=1 py=-2 pz=15 ax=8192 ay=8192 az=8192");
    const auto* count = static_cast<zu_tprofileelement*>(zu_xarray_getcell(ptr_tprofile.elements, ZU_PROFILE_SECTOR, 0));
    ASSERT_NE(count, nullptr);
    EXPECT_EQ(count->value, 0);
    // The angle 4096 turns the view round: z forward becomes z backward.
    zu_world3d_setcamera(w, 0, 4096, 0, 0, 0, 15);
    EXPECT_NEAR(w->cameramatrix.m[8], 1.0f, 1e-6f);
}

// The camera sector is found by the sector's hull, with the last one as the
// hint; out of every hull it is -1.
TEST_F(World3dDisplayTest, CameraSector)
{
    zu_tworld3d* w = rooms(3);
    const struct {
        float z;
        int32_t sector;
    } cases[] = {{15, 0}, {-5, 1}, {-25, 2}, {60, -1}, {-30, 2}};
    for (const auto& c : cases) {
        zu_world3d_setcamera(w, 0, 0, 0, 0, 0, c.z);
        EXPECT_EQ(zu_world3d_getcurrentsector(w), c.sector) << c.z;
    }
}

// Through a portal object whose sphere has radius 4, the target is drawn
// unclipped while the camera is nearer than 2 to its centre (the squared
// distance below the radius).
TEST_F(World3dDisplayTest, RadiusFourIsUnclippedWithinTwo)
{
    const struct {
        float distance;
        float clipradius;
    } cases[] = {{1.9f, 0.0f}, {2.1f, 4.0f}, {0.0f, 0.0f}, {10.0f, 4.0f}};
    for (const auto& c : cases) {
        zu_tworld3d* w = rooms(2);
        zu_tobj3d* portal = namedobject(w, 0, "portal_ab");
        portal->sphradius = 4.0f;
        zu_world3d_setcamera(w, 0, 0, 0, 0, 0, c.distance + 0.01f);
        w->sector[0].flag = kBoth;
        zu_eng3d_begin3d();
        zu_world3d_displayportal(w, 1, 0, portal);
        zu_eng3d_end3d();
        EXPECT_EQ(w->sector[1].clipradius, c.clipradius) << c.distance;
        EXPECT_EQ(flags(w, 1), kBoth) << c.distance;
        EXPECT_EQ(w->sector[0].flag, kBoth) << c.distance << ": the room left is not entered again";
    }
}

// A camera standing in the opening's portal sphere (its squared distance to
// the centre below the radius) finds the portal object in view but draws no
// face of it: room B is drawn all the same, with the whole view as its clip,
// and so is room C behind it. A camera farther back sees B through the
// opening as before.
TEST_F(World3dDisplayTest, ACameraStandingInTheOpeningStillDrawsTheRoomBehind)
{
    const struct {
        float z;
        bool standing;    // the portal object found in view, not drawn
        bool bclipped;
    } cases[] = {{0.5f, true, false}, {1.0f, true, false}, {15.0f, false, true}};
    for (const auto& c : cases) {
        zu_tworld3d* w = rooms(3);
        zu_world3d_setcamera(w, 0, 0, 0, 0, 0, c.z);
        ASSERT_EQ(zu_world3d_getcurrentsector(w), 0) << c.z;
        frame(w);
        const zu_tobj3d* portal = namedobject(w, 0, "portal_ab");
        EXPECT_EQ((portal->flag & (ZU_OBJ3D_INVIEW | ZU_OBJ3D_DISPLAYED)) == ZU_OBJ3D_INVIEW, c.standing) << c.z;
        EXPECT_EQ(flags(w, 1), kBoth) << c.z;
        EXPECT_EQ(flags(w, 2), kBoth) << c.z;
        EXPECT_EQ(w->sector[1].clipradius != 0.0f, c.bclipped) << c.z;
        EXPECT_EQ(w->sector[0].portal[0].flag, uint32_t(ZU_PORTAL_CROSSED)) << c.z;
        EXPECT_TRUE(inview(w, 1, "crate_b")) << c.z;
        EXPECT_EQ(inview(w, 1, "side_b"), !c.bclipped) << c.z;
    }
}

// A room whose octree holds nothing, or not every object, is drawn whole
// through the opening: the objects the octree walk did not reach are
// offered afterwards.
TEST_F(World3dDisplayTest, ObjectsTheSectorOctreeDoesNotHoldAreDrawn)
{
    const struct {
        const char* name;
        bool keepoctree;
    } cases[] = {{"no octree", false}, {"an object added after the octree", true}};
    for (const auto& c : cases) {
        zu_tworld3d* w = rooms(2);
        zu_tscn3d* b = w->sector[1].scn3d;
        if (!c.keepoctree) {
            zu_octree_deleteall(&w->sector[1].octree);
        } else {
            ASSERT_GT(w->sector[1].octree.nbnode, 0) << c.name;
            box(b, "late_b", 0, 1, -10, 0.5f, 0.5f, 0.5f);
            world3dtestutil::rebind(w, 1);
        }
        zu_world3d_setcamera(w, 0, 0, 0, 0, 0, 15);
        const auto d = depths(frame(w));
        EXPECT_TRUE(inview(w, 1, "crate_b")) << c.name;
        EXPECT_FALSE(inview(w, 1, "side_b")) << c.name << ": still clipped to the opening";
        EXPECT_TRUE(std::any_of(d.begin(), d.end(), [](float z) { return z > 20; })) << c.name;
        if (c.keepoctree) {
            EXPECT_TRUE(inview(w, 1, "late_b")) << c.name;
        }
    }
}

// The occluders of a drawn sector are projected for the frame: those in
// front of the camera and inside the opening become active.
TEST_F(World3dDisplayTest, OccluderUpdate)
{
    zu_tworld3d* w = rooms(2);
    const struct {
        const char* name;
        int32_t sector, type;
        float x, y, z;
        bool active;
    } cases[] = {
        {"sphere in the opening", 1, ZU_OCCLUDER_SPHERE, 0, 0, -10, true},
        {"box in the opening", 1, ZU_OCCLUDER_BOX, 0, 0, -10, true},
        {"sphere outside the opening", 1, ZU_OCCLUDER_SPHERE, 8, 0, -10, false},
        {"type 2", 1, 2, 0, 0, -10, false},
        {"camera sector, ahead", 0, ZU_OCCLUDER_BOX, 0, 0, 10, true},
        {"camera sector, behind", 0, ZU_OCCLUDER_SPHERE, 0, 0, 18, false},
        {"camera sector, depth 0.5", 0, ZU_OCCLUDER_SPHERE, 0, 0, 14.5f, false},
    };
    std::vector<zu_toccluder*> cells;
    for (const auto& c : cases) addoccluder(w, c.sector, c.type, c.x, c.y, c.z, 1, 1, 1);
    zu_world3d_setcamera(w, 0, 0, 0, 0, 0, 15);
    frame(w);
    int32_t next[2] = {0, 0};
    for (const auto& c : cases) {
        const zu_toccluder* o = zu_world3d_getoccluder(w, c.sector, next[c.sector]++);
        ASSERT_NE(o, nullptr);
        EXPECT_EQ((o->flag & ZU_OCCLUDER_ACTIVE) != 0, c.active) << c.name;
        if (!c.active) continue;
        EXPECT_NEAR(o->screendepth, 15.0f - c.z, 1e-4f) << c.name;
        EXPECT_NEAR(o->screenx, 128.0f, 1e-3f) << c.name;
        EXPECT_GT(o->screenradius, 0.0f) << c.name;
        if (c.type == ZU_OCCLUDER_BOX) {
            EXPECT_LT(o->rectxmin, o->rectxmax) << c.name;
            EXPECT_LT(o->depthmin, o->depthmax) << c.name;
        }
    }
}

// An active occluder of room B in front of B's crate hides it.
TEST_F(World3dDisplayTest, OccluderHidesWhatLiesBehindIt)
{
    zu_tworld3d* w = rooms(2);
    addoccluder(w, 1, ZU_OCCLUDER_SPHERE, 0, -3, -5, 3, 3, 3);
    zu_world3d_setcamera(w, 0, 0, 0, 0, 0, 15);
    frame(w);
    EXPECT_TRUE(zu_world3d_getoccluder(w, 1, 0)->flag & ZU_OCCLUDER_ACTIVE);
    EXPECT_FALSE(inview(w, 1, "crate_b"));
    EXPECT_TRUE(inview(w, 1, "portal_ba")) << "beside the occluder";
}

// The frame's lights reach the sectors drawn in the last portal display
// only.
TEST_F(World3dDisplayTest, LightsReachDrawnSectorsOnly)
{
    for (auto add : {zu_world3d_addambient, zu_world3d_addomni})
        for (bool locked : {true, false}) {
            zu_tworld3d* w = rooms(2);
            if (locked) w->sector[0].portal[0].flag = ZU_PORTAL_LOCKED;
            zu_world3d_setcamera(w, 0, 0, 0, 0, 0, 15);
            frame(w);
            add(w, 40, 40, 40, 0, 0, 0, 100);
            EXPECT_TRUE(namedobject(w, 0, "crate_a")->flag & ZU_OBJ3D_DYNLIGHTSET) << locked;
            EXPECT_EQ((namedobject(w, 1, "crate_b")->flag & ZU_OBJ3D_DYNLIGHTSET) != 0, !locked) << locked;
        }
}

}  // namespace world3ddisplaytest

namespace world3ddisplaytest {

// The face octree's node test of the portal variant, in room B seen
// through the opening: the view, the opening and the occluders together.
TEST_F(World3dDisplayTest, PortalNodeTest)
{
    zu_tworld3d* w = rooms(2);
    zu_world3d_setcamera(w, 0, 0, 0, 0, 0, 15);
    frame(w);
    const struct {
        const char* name;
        int32_t sector;
        float x, y, z, half;
        bool drawn;
        int32_t result;
    } cases[] = {
        {"within the opening", 1, 0, 0, -10, 0.5f, true, 1},
        {"across the opening's edge", 1, 0, 3.5f, -10, 1, true, 0},
        {"outside the opening", 1, 8, 0, -10, 1, true, -1},
        {"behind the camera", 1, 0, 0, 30, 1, true, -1},
        {"the camera sector has no opening", 0, 2, 0, 10, 0.5f, true, 1},
        {"a sector not drawn", 1, 0, 0, -10, 0.5f, false, -1},
    };
    for (const auto& c : cases) {
        w->sector[1].flag = c.drawn ? kBoth : 0;
        zu_tobj3d* o = namedobject(w, c.sector, c.sector == 0 ? "crate_a" : "crate_b");
        zu_tscn3ddisplay context{w->sector[c.sector].scn3d, o, 0, w, c.sector};
        EXPECT_EQ(zu_scn3d_portaldisplaycbk(nullptr, &context, c.x, c.y, c.z, c.half, c.half, c.half,
                                            c.half * 1.7320508f),
                  c.result)
            << c.name;
    }
}

// Random cameras, occluders of both kinds and node shapes in two rooms: the
// portal display's node callbacks, given the sector's occluder front and
// opening answer and told that the scene's camera is the world's (as
// zu_scn3d_portaldisplay gives them), answer as they do without (every test made in full) and leave
// the same object flags and clip bits; the sector octree's node test answers
// as the world's full visibility test.
TEST_F(World3dDisplayTest, PortalCallbacksGivenTheOccluderFrontAnswerAsInFull)
{
    int32_t answers[3] = {0, 0, 0}, nearer = 0, beyond = 0, occluded = 0;
    for (const uint32_t seed : {1u, 5u, 77u, 2024u, 31337u}) {
        uint32_t state = seed;
        auto next = [&](float lo, float hi) {
            state = state * 1664525u + 1013904223u;
            return lo + (hi - lo) * float(state >> 8) / 16777216.0f;
        };
        zu_tworld3d* w = rooms(2, {next(-1, 1)});
        for (int32_t sector = 0; sector < 2; ++sector) {
            const int32_t count = 1 + int32_t(next(0, 4));
            for (int32_t i = 0; i < count; ++i) {
                const float z0 = -20.0f * float(sector);
                addoccluder(w, sector, next(0, 1) < 0.5f ? ZU_OCCLUDER_SPHERE : ZU_OCCLUDER_BOX, next(-7, 7),
                            next(-4, 4), z0 + next(1, 17), next(0.5f, 3), next(0.5f, 3), next(0.5f, 3));
            }
        }
        zu_world3d_setcamera(w, int32_t(next(-300, 300)), int32_t(next(-600, 600)), 0, next(-5, 5), next(-3, 3),
                             next(12, 19));
        ASSERT_EQ(zu_world3d_getcurrentsector(w), 0) << "seed " << seed;
        frame(w);  // the marks, clip spheres and occluders a display leaves
        for (int32_t sector = 0; sector < 2; ++sector) {
            zu_tscn3d* s = w->sector[sector].scn3d;
            s->cameramatrix = w->cameramatrix;
            s->camposx = w->camposx, s->camposy = w->camposy, s->camposz = w->camposz;
            zu_tobj3d* o = namedobject(w, sector, "crate_" + world3dtestutil::letter(sector));
            ASSERT_NE(o, nullptr);
            const float front = zu_world3d_getoccluderfront(w, sector);
            const int32_t opening = zu_world3d_getsectoropening(w, sector);
            const float* m = w->cameramatrix.m;
            for (int32_t k = 0; k < 300; ++k) {
                const float x = next(-12, 12), y = next(-7, 7), z = next(-45, 22);
                const float hx = next(0.1f, 4), hy = next(0.1f, 4), hz = next(0.1f, 4);
                const float r = std::sqrt(hx * hx + hy * hy + hz * hz);
                const float nearest =
                    (m[6] * (x - w->camposx) + m[7] * (y - w->camposy) + m[8] * (z - w->camposz)) - r;
                ++(nearest < front ? nearer : beyond);
                if (zu_world3d_issphereboxoccludervisible(w, sector, x, y, z, r, hx, hy, hz) == 0) ++occluded;
                const uint32_t before = o->flag;
                zu_tscn3ddisplay full{s, o, 0, w, sector};
                const int32_t want = zu_scn3d_portaldisplaycbk(nullptr, &full, x, y, z, hx, hy, hz, r);
                const uint32_t wantflag = o->flag;
                o->flag = before;
                zu_tscn3ddisplay given{s, o, 0, w, sector, front, true, opening};
                ASSERT_EQ(zu_scn3d_portaldisplaycbk(nullptr, &given, x, y, z, hx, hy, hz, r), want)
                    << "seed " << seed << " sector " << sector << " shape " << k;
                ASSERT_EQ(o->flag, wantflag) << "seed " << seed << " shape " << k;
                ASSERT_EQ(given.clip, full.clip) << "seed " << seed << " shape " << k;
                ++answers[want + 1];
                const int32_t v = zu_world3d_issphereboxvisible(w, sector, x, y, z, r, hx, hy, hz);
                const int32_t node = v == 0 ? -1 : v == 2 ? 1 : 0;
                zu_tscn3ddisplay walk{s, nullptr, 0, w, sector, front, true, opening};
                ASSERT_EQ(zu_scn3d_portaldisplayobj3dcbk(nullptr, &walk, x, y, z, hx, hy, hz, r), node)
                    << "seed " << seed << " sector " << sector << " shape " << k;
                zu_tscn3ddisplay plainwalk{s, nullptr, 0, w, sector};
                ASSERT_EQ(zu_scn3d_portaldisplayobj3dcbk(nullptr, &plainwalk, x, y, z, hx, hy, hz, r), node);
            }
        }
    }
    // Hidden, partly and wholly visible nodes are all met, shapes on both
    // sides of the occluder front and shapes the occluders hide.
    for (const int32_t n : answers) EXPECT_GT(n, 0);
    EXPECT_GT(occluded, 0);
    EXPECT_GT(nearer, 0);
    EXPECT_GT(beyond, 0);
}

}  // namespace world3ddisplaytest
