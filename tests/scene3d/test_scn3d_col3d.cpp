// Scene collision tests: the cylinder and sphere tests in their src, dst and
// portal forms against one square wall (tables of moves), the object and
// face restriction, and the octree walks against the plain face loop on
// random moves through a room.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "scn3d_testutil.h"
#include "zu_driver.h"
#include "zu_eng3d.h"
#include "zu_obj3d_weld.h"
#include "zu_octree_build.h"
#include "zu_octree_edit.h"
#include "zu_octree_walk.h"
#include "zu_scn3d_col3d.h"
#include "zu_scn3d_octree.h"
#include "zu_scn3d_primitive.h"

namespace {

struct V {
    float x, y, z;
};

using TestFn = int32_t (*)(zu_tscn3d*, uint32_t, float*, float*, float*, int32_t*, int32_t*, float*, float*, float*,
                           float, float, float, float);

// What a test returned: result, end point or centre, numbers and normal.
struct Out {
    int32_t result;
    V at;
    int32_t obj, face;
    V normal;
};

constexpr float kUntouched = 99.0f;

Out call(TestFn fn, zu_tscn3d* s, uint32_t mask, V end, V src, float radius, int32_t obj = -1, int32_t face = -1)
{
    Out o{0, end, obj, face, {kUntouched, kUntouched, kUntouched}};
    o.result = fn(s, mask, &o.at.x, &o.at.y, &o.at.z, &o.obj, &o.face, &o.normal.x, &o.normal.y, &o.normal.z, src.x,
                  src.y, src.z, radius);
    return o;
}

// The portal forms with a sector octree, as a plain test's signature; an
// empty sector octree by default.
zu_toctree g_empty{};
zu_toctree* g_sector = &g_empty;
int32_t portalcylinder(zu_tscn3d* s, uint32_t m, float* x, float* y, float* z, int32_t* o, int32_t* f, float* nx,
                       float* ny, float* nz, float sx, float sy, float sz, float r)
{
    return zu_scn3d_portaltestcol3dcylindersrc(s, g_sector, m, x, y, z, o, f, nx, ny, nz, sx, sy, sz, r);
}
int32_t portalsphere(zu_tscn3d* s, uint32_t m, float* x, float* y, float* z, int32_t* o, int32_t* f, float* nx,
                     float* ny, float* nz, float sx, float sy, float sz, float r)
{
    return zu_scn3d_portaltestcol3dspheresrc(s, g_sector, m, x, y, z, o, f, nx, ny, nz, sx, sy, sz, r);
}

struct Form {
    const char* name;
    TestFn fn;
};
const Form kCylinders[] = {{"src", zu_scn3d_testcol3dcylindersrc},
                           {"dst", zu_scn3d_testcol3dcylinderdst},
                           {"portal", portalcylinder}};
const Form kSpheres[] = {{"src", zu_scn3d_testcol3dspheresrc},
                         {"dst", zu_scn3d_testcol3dspheredst},
                         {"portal", portalsphere}};

// The sector octree's view of a scene: items are object rows, each the box
// of its bounding sphere's centre and the object's half sizes.
bool objectbox(const zu_tscn3d* s, int32_t i, float c[3], float h[3])
{
    if (i < 0 || i >= s->nbobj3d) return false;
    const zu_tobj3d& o = s->obj3d[i];
    c[0] = o.posx + o.sphposx, c[1] = o.posy + o.sphposy, c[2] = o.posz + o.sphposz;
    h[0] = o.sizex, h[1] = o.sizey, h[2] = o.sizez;
    return true;
}

void* sectorinsert(float* ox, float* oy, float* oz, float* orad, int32_t* index, void* user, int32_t mode, float x,
                   float y, float z)
{
    auto* s = static_cast<zu_tscn3d*>(user);
    if (!ox || !oy || !oz || !orad || !index) return nullptr;
    float c[3], h[3];
    if (mode == 1 || mode == 2) {
        if (!objectbox(s, *index, c, h)) return nullptr;
        const float* v = mode == 1 ? c : h;
        *ox = v[0], *oy = v[1], *oz = v[2];
        *orad = std::sqrt(h[0] * h[0] + h[1] * h[1] + h[2] * h[2]);
        return &s->obj3d[*index];
    }
    if (mode != 0) return nullptr;
    const float bc[3] = {x, y, z}, bh[3] = {*ox, *oy, *oz};
    for (int32_t i = *index < 0 ? 0 : *index; objectbox(s, i, c, h); ++i) {
        float d[3];
        bool in = true;
        for (int a = 0; a < 3; ++a) {
            d[a] = std::fabs(c[a] - bc[a]) + h[a];
            in = in && d[a] <= bh[a];
        }
        if (!in) continue;
        *ox = d[0], *oy = d[1], *oz = d[2];
        *orad = std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]);
        *index = i;
        return &s->obj3d[i];
    }
    return nullptr;
}

void* sectorupdate(int32_t n, void* user)
{
    auto* s = static_cast<zu_tscn3d*>(user);
    return n >= 0 && n < s->nbobj3d ? &s->obj3d[n] : nullptr;
}

class Scn3dCol3d : public Scn3dTest {
protected:
    void TearDown() override
    {
        if (g_sector != &g_empty) zu_octree_free(g_sector);
        g_sector = &g_empty;
        Scn3dTest::TearDown();
    }
    // A square of half side 1 in the plane z = 0 about the pivot, one face
    // (two fan triangles) whose normal is +z, collision id 1; destination
    // points = source points + pivot, as a transform at rest leaves them.
    static int32_t wall(zu_tscn3d* s, V pivot, uint32_t faceflag = 0, uint32_t objflag = 0)
    {
        zu_scn3d_insertobj3d(s, "wall", pivot.x, pivot.y, pivot.z);
        const int32_t i = s->nbobj3d - 1;
        zu_tobj3d* o = &s->obj3d[i];
        const float p[4][2] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
        for (const auto& q : p) zu_obj3d_insertpoint(o, q[0], q[1], 0);
        polygon(o, {0, 1, 2, 3});
        o->face[0].flag = faceflag;
        o->flag |= objflag;
        o->collisionid = 1;
        rest(s, i);
        return i;
    }
    // Sphere, buffers and destination points of a scene at rest (camera at
    // the origin, no rotation).
    static void rest(zu_tscn3d* s, int32_t i)
    {
        zu_tobj3d* o = &s->obj3d[i];
        zu_obj3d_makesphere(o);
        zu_obj3d_makepointer(o, s);
        for (int32_t p = 0; p < o->nbpoint; ++p)
            zu_obj3d_setpointdst3d(o, p, o->point[3 * p] + o->posx, o->point[3 * p + 1] + o->posy,
                                   o->point[3 * p + 2] + o->posz);
        o->destposx = o->posx, o->destposy = o->posy, o->destposz = o->posz;
        o->sphdestposx = o->sphposx, o->sphdestposy = o->sphposy, o->sphdestposz = o->sphposz;
    }
    // A sector octree over the scene's objects (null when too small).
    static zu_toctree* sector(zu_tscn3d* s, float half)
    {
        zu_toctree* t = zu_octree_new(sectorinsert, s, 0, 0, 0, half, half, half, 1.0f);
        if (t) zu_octree_updatepointer(t, sectorupdate, s);
        return t;
    }
};

::testing::AssertionResult near(V got, V want, float e = 1e-4f)
{
    if (std::fabs(got.x - want.x) < e && std::fabs(got.y - want.y) < e && std::fabs(got.z - want.z) < e)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "(" << got.x << ", " << got.y << ", " << got.z << ") instead of ("
                                         << want.x << ", " << want.y << ", " << want.z << ")";
}

// One wall at z = 10 facing +z; each move in the three forms (the portal
// form with an empty sector octree, which is the plain src test).
TEST_F(Scn3dCol3d, CylinderMovesAgainstAWall)
{
    struct Case {
        const char* what;
        uint32_t faceflag, objflag, mask;
        V src, end;
        float radius;
        int32_t want;
        V at, normal, contact;
    };
    const V front{0, 0, 15}, back{0, 0, 5}, plane{0, 0, 10}, up{0, 0, 1};
    const Case cases[] = {
        {"interior crossing, radius 0", 0, 0, 0, front, back, 0, 1, plane, up, plane},
        {"beside the face, radius 0", 0, 0, 0, {1.05f, 0, 15}, {1.05f, 0, 5}, 0, 0, {1.05f, 0, 5}, {}, {}},
        // Outside a triangle's last edge only: the edge distances are tested.
        {"beside the face within the radius, end moved by it", 0, 0, 0, {-1.2f, 0, 15}, {-1.2f, 0, 5}, 0.5f, 1,
         {-1.2f, 0, 10.5f}, up, {-1.2f, 0, 10}},
        {"beyond the radius", 0, 0, 0, {-1.6f, 0, 15}, {-1.6f, 0, 5}, 0.5f, 0, {-1.6f, 0, 5}, {}, {}},
        // Outside the first triangle's second edge and the second's first:
        // two edge planes disagree, both triangles are dropped at once.
        {"beside the face where two edge planes disagree", 0, 0, 0, {1.2f, 0, 15}, {1.2f, 0, 5}, 0.5f, 0,
         {1.2f, 0, 5}, {}, {}},
        {"one-sided from behind with a mask", 0, 0, 1, back, front, 0, 0, front, {}, {}},
        {"one-sided from behind without a mask: the face normal", 0, 0, 0, back, front, 0, 1, plane, up, plane},
        // (A start 4 units off: the driver's square root is exact for 16.)
        {"two-sided from behind with a mask: towards the start", ZU_OBJ3DFACE_TWOSIDED, 0, 1, {0, 0, 6}, front, 0.25f,
         1, {0, 0, 9.75f}, {0, 0, -1}, plane},
        {"two-sided from the front: towards the start", ZU_OBJ3DFACE_TWOSIDED, 0, 0, {0, 0, 14}, back, 0, 1, plane,
         up, plane},
        {"a mask sharing no bit", 0, 0, 2, front, back, 0, 0, back, {}, {}},
        {"hidden without a mask", 0, ZU_OBJ3D_HIDDEN, 0, front, back, 0, 0, back, {}, {}},
        {"hidden with a mask", 0, ZU_OBJ3D_HIDDEN, 1, front, back, 0, 1, plane, up, plane},
        {"depth-sorted without a mask", ZU_OBJ3DFACE_SORTED, 0, 0, front, back, 0, 0, back, {}, {}},
        {"depth-sorted with a mask", ZU_OBJ3DFACE_SORTED, 0, 1, front, back, 0, 1, plane, up, plane},
        {"stopping short of the plane", 0, 0, 0, front, {0, 0, 10.5f}, 0, 0, {0, 0, 10.5f}, {}, {}},
        {"ending on the plane (t = 1)", 0, 0, 0, front, plane, 0, 1, plane, up, plane},
    };
    for (const Case& c : cases) {
        for (const Form& form : kCylinders) {
            SCOPED_TRACE(std::string(c.what) + " / " + form.name);
            zu_tscn3d* s = scene();
            wall(s, {0, 0, 10}, c.faceflag, c.objflag);
            zu_eng3d_setcol3dtype(0);
            zu_eng3d_setcol3dactor(7);
            const Out o = call(form.fn, s, c.mask, c.end, c.src, c.radius);
            EXPECT_EQ(o.result, c.want);
            EXPECT_TRUE(near(o.at, c.at));
            if (!c.want) {
                EXPECT_EQ(o.obj, -1);
                EXPECT_TRUE(near(o.normal, {kUntouched, kUntouched, kUntouched}));
                EXPECT_EQ(zu_eng3d_getcol3dtype(), 0);
                continue;
            }
            EXPECT_EQ(o.obj, 0);
            EXPECT_EQ(o.face, 0);
            EXPECT_TRUE(near(o.normal, c.normal));
            EXPECT_EQ(zu_eng3d_getcol3dtype(), 5);
            EXPECT_EQ(zu_eng3d_getcol3dactor(), 7);
            EXPECT_EQ(zu_eng3d_getcol3dobj3d(), 0);
            EXPECT_EQ(zu_eng3d_getcol3dface(), 0);
            V pos, n;
            zu_eng3d_getcol3dpos(&pos.x, &pos.y, &pos.z);
            zu_eng3d_getcol3dnorm(&n.x, &n.y, &n.z);
            EXPECT_TRUE(near(pos, c.contact));
            EXPECT_TRUE(near(n, c.normal));
        }
    }
}

TEST_F(Scn3dCol3d, SpherePushesAgainstAWall)
{
    struct Case {
        const char* what;
        uint32_t faceflag, mask;
        V centre;
        float radius;
        int32_t want;
        V at, normal;
    };
    const V up{0, 0, 1};
    // The edge push's direction is (0.5, 0, 0.2) scaled by the driver's square root.
    const float k = 1.0f / zu_driver_sqrt(0.29f);
    const Case cases[] = {
        {"within the radius in front", 0, 0, {0, 0, 10.5f}, 1, 1, {0, 0, 11}, up},
        {"exactly at the radius (t = 1)", 0, 0, {0, 0, 11}, 1, 1, {0, 0, 11}, up},
        {"beyond the radius", 0, 0, {0, 0, 11.01f}, 1, 0, {0, 0, 11.01f}, {}},
        {"one-sided from behind", 0, 0, {0, 0, 9.5f}, 1, 0, {0, 0, 9.5f}, {}},
        {"one-sided from behind with a mask", 0, 1, {0, 0, 9.5f}, 1, 0, {0, 0, 9.5f}, {}},
        {"two-sided from behind: towards the centre", ZU_OBJ3DFACE_TWOSIDED, 0, {0, 0, 9.5f}, 1, 1, {0, 0, 9},
         {0, 0, -1}},
        {"beside the face: pushed from the edge", 0, 0, {1.5f, 0, 10.2f}, 1, 1,
         {1 + 0.5f * k, 0, 10 + 0.2f * k}, {0.5f * k, 0, 0.2f * k}},
        {"depth-sorted without a mask", ZU_OBJ3DFACE_SORTED, 0, {0, 0, 10.5f}, 1, 0, {0, 0, 10.5f}, {}},
        {"depth-sorted with a mask", ZU_OBJ3DFACE_SORTED, 1, {0, 0, 10.5f}, 1, 1, {0, 0, 11}, up},
    };
    for (const Case& c : cases) {
        for (const Form& form : kSpheres) {
            SCOPED_TRACE(std::string(c.what) + " / " + form.name);
            zu_tscn3d* s = scene();
            wall(s, {0, 0, 10}, c.faceflag);
            zu_eng3d_setcol3dtype(0);
            // The centre is written on entry whatever the end point held.
            Out o = call(form.fn, s, c.mask, {-5, -5, -5}, c.centre, c.radius);
            EXPECT_EQ(o.result, c.want);
            EXPECT_TRUE(near(o.at, c.at));
            if (!c.want) {
                EXPECT_TRUE(near(o.normal, {kUntouched, kUntouched, kUntouched}));
                EXPECT_EQ(zu_eng3d_getcol3dtype(), 0);
                continue;
            }
            EXPECT_EQ(o.obj, 0);
            EXPECT_EQ(o.face, 0);
            EXPECT_TRUE(near(o.normal, c.normal));
            V pos;
            zu_eng3d_getcol3dpos(&pos.x, &pos.y, &pos.z);
            EXPECT_TRUE(near(pos, {c.at.x - c.normal.x * c.radius, c.at.y - c.normal.y * c.radius,
                                   c.at.z - c.normal.z * c.radius}));
        }
    }
}

// The src sphere tests raise a radius below 1.0 to 1.0; the dst test keeps it.
TEST_F(Scn3dCol3d, SmallSphereRadius)
{
    zu_tscn3d* s = scene();
    wall(s, {0, 0, 10});
    for (TestFn fn : {TestFn(zu_scn3d_testcol3dspheresrc), TestFn(portalsphere)}) {
        const Out small = call(fn, s, 0, {}, {0, 0, 10.2f}, 0.3f);
        const Out one = call(fn, s, 0, {}, {0, 0, 10.2f}, 1.0f);
        EXPECT_EQ(small.result, 1);
        EXPECT_TRUE(near(small.at, one.at));
        // (to the precision of the driver's square root)
        EXPECT_TRUE(near(small.at, {0, 0, 11}, 1e-2f));
    }
    const Out dst = call(zu_scn3d_testcol3dspheredst, s, 0, {}, {0, 0, 10.2f}, 0.3f);
    EXPECT_EQ(dst.result, 1);
    EXPECT_TRUE(near(dst.at, {0, 0, 10.3f}, 1e-2f));
    // Radius 0: the dst test's probe has no length and finds nothing.
    EXPECT_EQ(call(zu_scn3d_testcol3dspheredst, s, 0, {}, {0, 0, 10}, 0.0f).result, 0);
}

// The dst forms read the destination points, the src forms the source
// points plus the position.
TEST_F(Scn3dCol3d, DstFormsReadThePose)
{
    zu_tscn3d* s = scene();
    wall(s, {0, 0, 10});
    zu_tobj3d* o = &s->obj3d[0];
    for (int32_t p = 0; p < 4; ++p) o->destpoint[3 * p + 2] = 20.0f;
    o->destposz = 20.0f;
    const Out src = call(zu_scn3d_testcol3dcylindersrc, s, 0, {0, 0, 0}, {0, 0, 30}, 0);
    const Out dst = call(zu_scn3d_testcol3dcylinderdst, s, 0, {0, 0, 0}, {0, 0, 30}, 0);
    EXPECT_TRUE(near(src.at, {0, 0, 10}));
    EXPECT_TRUE(near(dst.at, {0, 0, 20}));
    // The destination sphere culls: moved away, the pose is out of reach.
    o->destposz = 100.0f;
    EXPECT_EQ(call(zu_scn3d_testcol3dcylinderdst, s, 0, {0, 0, 0}, {0, 0, 30}, 0).result, 0);
}

// Two walls: the contact reported is the nearest whichever object comes
// first; an object number restricts the test to that object's face; numbers
// outside the lists find nothing. The portal form with a number given is
// the plain test.
TEST_F(Scn3dCol3d, ObjectAndFaceGiven)
{
    zu_tscn3d* s = scene();
    wall(s, {0, 0, 10});
    wall(s, {0, 0, 12});
    g_sector = sector(s, 20);
    ASSERT_NE(g_sector, nullptr);
    struct Case {
        int32_t obj, face;
        int32_t want;
        float z;
    };
    const Case cases[] = {{-1, -1, 1, 12}, {0, 0, 1, 10}, {1, 0, 1, 12}, {0, 1, 0, 0}, {0, -1, 0, 0},
                          {2, 0, 0, 0},    {-2, 0, 0, 0}};
    for (const Case& c : cases)
        for (const Form& form : kCylinders) {
            SCOPED_TRACE(std::string(form.name) + " object " + std::to_string(c.obj) + " face " +
                         std::to_string(c.face));
            const Out o = call(form.fn, s, 0, {0, 0, 0}, {0, 0, 15}, 0, c.obj, c.face);
            EXPECT_EQ(o.result, c.want);
            EXPECT_TRUE(near(o.at, {0, 0, c.want ? c.z : 0.0f}));
            if (c.want) {
                EXPECT_EQ(o.obj, c.obj == -1 ? 1 : c.obj);
            }
        }
}

// No scene, no objects or a null output finds nothing.
TEST_F(Scn3dCol3d, NothingToTest)
{
    zu_tscn3d* s = scene();
    for (const Form& form : kCylinders) EXPECT_EQ(call(form.fn, nullptr, 0, {}, {0, 0, 1}, 1).result, 0);
    for (const Form& form : kSpheres) EXPECT_EQ(call(form.fn, s, 0, {}, {0, 0, 1}, 1).result, 0);
    wall(s, {0, 0, 10});
    float x = 0, y = 0, z = 0, n = 0;
    int32_t obj = -1, face = -1;
    EXPECT_EQ(zu_scn3d_testcol3dcylindersrc(s, 0, &x, &y, &z, &obj, nullptr, &n, &n, &n, 0, 0, 15, 0), 0);
    EXPECT_EQ(zu_scn3d_testcol3dcylindersrc(s, 0, &x, &y, &z, &obj, &face, &n, &n, &n, 0, 0, 15, 0), 1);
    // Outside a test the callbacks skip every node and test nothing.
    EXPECT_EQ(zu_scn3d_testcol3dcylindersrccbk(nullptr, nullptr, 0, 0, 0, 1, 1, 1, 2), -1);
    EXPECT_EQ(zu_scn3d_portaltestcol3dspheresrccbk(nullptr, nullptr, 0, 0, 0, 1, 1, 1, 2), -1);
    EXPECT_EQ(zu_scn3d_portaltestcol3dcylindersrccbk(&s->obj3d[0], nullptr, 0, 0, 0, 1, 1, 1, 2), 0);
}

// A room of floor tiles, walls and crates with face and sector octrees:
// random cylinder moves give the same contacts through the octree walks as
// through the plain loop over every face (and the posed form at rest), and
// sphere pushes find a contact exactly when the plain loop does.
TEST_F(Scn3dCol3d, OctreeWalksAgreeWithEveryFace)
{
    zu_tscn3d* s = scene();
    zu_testdice dice{2026};
    // Four floor tiles of 8 x 8 quads (y = 0 is the floor, y grows downwards).
    for (int32_t t = 0; t < 4; ++t) {
        const float ox = (t % 2) * 16.0f - 16.0f, oz = (t / 2) * 16.0f - 16.0f;
        zu_scn3d_insertobj3d(s, "floor", ox, 0, oz);
        zu_tobj3d* o = &s->obj3d[s->nbobj3d - 1];
        for (int32_t j = 0; j <= 8; ++j)
            for (int32_t i = 0; i <= 8; ++i) zu_obj3d_insertpoint(o, i * 2.0f, dice.uniform(-0.2f, 0.2f), j * 2.0f);
        for (int32_t j = 0; j < 8; ++j)
            for (int32_t i = 0; i < 8; ++i) {
                const uint32_t a = uint32_t(j * 9 + i);
                polygon(o, {a, a + 1, a + 10, a + 9});  // facing -y, up into the room
            }
    }
    for (int32_t b = 0; b < 6; ++b)
        zu_scn3d_createbox(s, "crate", 0, 2, 255, 128, 128, 128, dice.uniform(-12, 12), -2, dice.uniform(-12, 12),
                           dice.uniform(1, 3), 2, dice.uniform(1, 3));
    for (int32_t i = 0; i < s->nbobj3d; ++i) zu_obj3d_makesphere(&s->obj3d[i]);
    zu_scn3d_insertoctree(s);
    int32_t withtree = 0;
    for (int32_t i = 0; i < s->nbobj3d; ++i) {
        s->obj3d[i].collisionid = 1;
        rest(s, i);
        withtree += s->obj3d[i].octree.nbnode > 0;
    }
    ASSERT_GE(withtree, 4);
    g_sector = sector(s, 20);
    ASSERT_NE(g_sector, nullptr);
    ASSERT_GT(g_sector->nbnode, 1);

    struct Move {
        V src, end;
        float radius;
        uint32_t mask;
    };
    std::vector<Move> moves;
    for (int32_t i = 0; i < 300; ++i) {
        const V a{dice.uniform(-16, 16), dice.uniform(-8, 1), dice.uniform(-16, 16)};
        const V b{dice.uniform(-16, 16), dice.uniform(-8, 4), dice.uniform(-16, 16)};
        moves.push_back({a, b, i % 3 ? 0.5f : 0.0f, uint32_t(i % 2)});
    }
    const auto runall = [&](TestFn fn) {
        std::vector<Out> out;
        for (const Move& m : moves) out.push_back(call(fn, s, m.mask, m.end, m.src, m.radius));
        return out;
    };
    const std::vector<Out> faces = runall(zu_scn3d_testcol3dcylindersrc);
    const std::vector<Out> sectors = runall(portalcylinder);
    const std::vector<Out> posed = runall(zu_scn3d_testcol3dcylinderdst);
    std::vector<V> centres;
    for (int32_t i = 0; i < 100; ++i) centres.push_back({dice.uniform(-15, 15), dice.uniform(-1.5f, 1.5f), dice.uniform(-15, 15)});
    const auto pushall = [&](TestFn fn) {
        std::vector<Out> out;
        for (const V& c : centres) out.push_back(call(fn, s, 0, {}, c, 1.0f));
        return out;
    };
    const std::vector<Out> spheres = pushall(zu_scn3d_testcol3dspheresrc);
    const std::vector<Out> sectorspheres = pushall(portalsphere);
    zu_scn3d_deleteoctree(s);
    const std::vector<Out> plain = runall(zu_scn3d_testcol3dcylindersrc);
    const std::vector<Out> plainspheres = pushall(zu_scn3d_testcol3dspheresrc);
    int32_t hits = 0;
    for (size_t i = 0; i < moves.size(); ++i) {
        SCOPED_TRACE("move " + std::to_string(i));
        hits += plain[i].result;
        for (const std::vector<Out>* v : {&faces, &sectors, &posed}) {
            EXPECT_EQ((*v)[i].result, plain[i].result);
            EXPECT_TRUE(near((*v)[i].at, plain[i].at));
            EXPECT_EQ((*v)[i].obj, plain[i].obj);
        }
    }
    EXPECT_GT(hits, 50);
    int32_t pushes = 0;
    for (size_t i = 0; i < centres.size(); ++i) {
        SCOPED_TRACE("sphere " + std::to_string(i));
        // The pushes depend on the order of the faces met, whether one
        // happens does not: the first contact is always with the start.
        pushes += plainspheres[i].result;
        EXPECT_EQ(spheres[i].result, plainspheres[i].result);
        EXPECT_EQ(sectorspheres[i].result, plainspheres[i].result);
    }
    EXPECT_GT(pushes, 10);
}

}  // namespace
