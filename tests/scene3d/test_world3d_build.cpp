// Worlds: the empty world, the build from one authored scene by object
// names, sector and portal editing, the check, the octrees and the batches.
#include <algorithm>
#include <cmath>
#include <set>
#include <string>
#include <vector>

#include "tools_testutil.h"
#include "zu_bitmap.h"
#include "zu_driver.h"
#include "zu_forge_scenes.h"
#include "zu_geom.h"
#include "zu_material3d.h"
#include "zu_octree_edit.h"
#include "zu_render.h"
#include "zu_scn3d_copy.h"
#include "zu_scn3d_primitive.h"
#include "zu_str.h"
#include "zu_world3d_build.h"
#include "zu_xarray.h"

namespace world3dbuildtest {

// Shared ground for the world tests: builders for authored scenes, readers that turn portal and
// object tables into comparable values, and ownership of the worlds made. A scene given to the
// build or to insertsector belongs to the world afterwards, so tests must not also put it in the
// fixture's scene list.
class World3dBuildTest : public Scn3dToolTest {
protected:
    void TearDown() override
    {
        // The worlds go before the base class tears down its own state, and the list is emptied so
        // that no world could be freed twice.
        for (zu_tworld3d* w : worlds) zu_world3d_free(w);
        worlds.clear();
        Scn3dToolTest::TearDown();
    }
    // Returns its argument so that it can wrap the creating call. A null passes through
    // unrecorded, which lets a test assert on a failed build without leaving a null in the list.
    zu_tworld3d* keep(zu_tworld3d* w)
    {
        if (w) worlds.push_back(w);
        return w;
    }
    // An authored scene that the build consumes (not freed by the fixture),
    // with the material "stone" first: faces name material 0 on their unused
    // channels, so it always stays.
    static zu_tscn3d* authored()
    {
        zu_tscn3d* s = zu_scn3d_new();
        zu_scn3d_insertmaterial3d(s, zu_bitmap_create("stone", 4, 4, 8), 1);
        return s;
    }
    // Gives the last object's faces the texture (a material added when the
    // scene has none of that name; the box builder purges unused ones).
    static void paint(zu_tscn3d* s, const char* texture)
    {
        // Works on the object inserted last, so it must directly follow the call that creates the
        // object; in a scene without objects the index nbobj3d - 1 would be -1. Only channel 0 of
        // the faces is written.
        if (!zu_scn3d_getnamedmaterial3d(s, texture))
            zu_scn3d_insertmaterial3d(s, zu_bitmap_create(texture, 4, 4, 8), 1);
        // The index is looked up after the possible insertion, by name, so a texture already
        // present and one just added take the same path and no index from before the insertion is
        // relied on.
        const int32_t m = zu_scn3d_getmaterial3dindex(s, zu_scn3d_getnamedmaterial3d(s, texture));
        zu_tobj3d* o = &s->obj3d[s->nbobj3d - 1];
        for (int32_t f = 0; f < o->nbface; ++f) zu_obj3d_setfacematerial(o, f, 0, m);
    }
    // A hidden closed hull: a box of half size h round (x, y, z), in "stone".
    static void hull(zu_tscn3d* s, const char* name, float x, float y, float z, float h)
    {
        // The object is painted and hidden through the last index, so nothing may be inserted
        // between these steps. "stone" is already in a scene from authored(), so a hull adds no
        // material.
        zu_scn3d_createbox(s, name, 0, ZU_RENDER_FLAT, 255, 0, 0, 0, x, y, z, h, h, h);
        paint(s, "stone");
        zu_obj3d_hide(&s->obj3d[s->nbobj3d - 1]);
    }
    // The default texture differs from the hulls' "stone": a scene with hulls and plain boxes
    // therefore ends with two materials, the number that the material checks below expect.
    static void box(zu_tscn3d* s, const char* name, float x, float y, float z, float h, const char* texture = "wood")
    {
        zu_scn3d_createbox(s, name, 0, ZU_RENDER_GOUR, 255, 200, 200, 200, x, y, z, h, h, h);
        paint(s, texture);
    }
    // Two rooms side by side along x: sector_a round (0, 0, 0) and sector_b
    // round (40, 0, 0), half size 20; a portal object in each near x = 20.
    static zu_tscn3d* tworooms()
    {
        // The hulls span x -20 to 20 and 20 to 60 and meet at x = 20. The portal boxes span 18.5
        // to 19.5 and 20.5 to 21.5, so each lies wholly in its own room with its counterpart 2
        // units away. The tests rely on sector_a becoming sector 0 and sector_b sector 1.
        zu_tscn3d* s = authored();
        hull(s, "sector_a", 0, 0, 0, 20);
        hull(s, "sector_b", 40, 0, 0, 20);
        box(s, "floor_a", 0, 10, 0, 5);
        box(s, "floor_b", 40, 10, 0, 5);
        box(s, "portal_ab", 19, 0, 0, 0.5f);
        box(s, "portal_ba", 21, 0, 0, 0.5f);
        return s;
    }
    static int32_t objectnamed(zu_tscn3d* s, const char* name)
    {
        // Exact, case-sensitive comparison; the first match wins and -1 means that no object has
        // the name. An index holds only for the scene as it stands, so tests look it up again
        // after a build has moved or removed objects.
        for (int32_t i = 0; i < s->nbobj3d; ++i)
            if (std::string(s->obj3d[i].name) == name) return i;
        return -1;
    }
    static std::vector<std::string> names(zu_tscn3d* s)
    {
        std::vector<std::string> out;
        for (int32_t i = 0; i < s->nbobj3d; ++i) out.push_back(s->obj3d[i].name);
        return out;
    }
    struct Row {
        int32_t target, obj3d;
        // The defaulted comparison checks both members, which is what lets EXPECT_EQ compare whole
        // vectors of rows, order included.
        bool operator==(const Row&) const = default;
    };
    static std::vector<Row> portals(zu_tworld3d* w, int32_t sector)
    {
        std::vector<Row> out;
        zu_tsector* s = zu_world3d_getindexedsector(w, sector);
        // Rows are copied in table order, so the tests also pin the order. The test of s in the
        // loop condition turns a null sector into an empty list instead of a crash.
        for (int32_t i = 0; s && i < s->nbportal; ++i) out.push_back({s->portal[i].target, s->portal[i].obj3d});
        return out;
    }
    // A hand-made world of n sectors, each a scene with one box named
    // "room<i>" and a second one named "door<i>".
    zu_tworld3d* handmade(int32_t n)
    {
        // Every sector holds exactly two objects, the room at index 0 and the door at index 1, so
        // portal rows naming object 0 or 1 are in range and one naming 99 is not. The scenes go in
        // directly without a build, which leaves the portals for each test to add.
        zu_tworld3d* w = keep(zu_world3d_new("hand"));
        for (int32_t i = 0; i < n; ++i) {
            zu_tscn3d* s = authored();
            zu_scn3d_setname(s, ("sector" + std::to_string(i)).c_str());
            box(s, ("room" + std::to_string(i)).c_str(), 50.0f * float(i), 0, 0, 10, "stone");
            box(s, ("door" + std::to_string(i)).c_str(), 50.0f * float(i) + 10, 0, 0, 1);
            zu_world3d_insertsector(w, s);
        }
        return w;
    }
    static int32_t count(const std::string& text)
    {
        int32_t n = 0;
        // Counts lines and not occurrences, and matches the text anywhere in a line. The lines
        // pile up until host::debugClear, so a test expecting an exact number clears them first.
        for (const std::string& l : host::debugLines())
            if (l.find(text) != std::string::npos) ++n;
        return n;
    }
    // Tells whether each item of the sector's octree still points at the object its index names.
    // An octree without nodes passes as well, so a test that needs a filled one must check nbnode
    // separately.
    static bool octreebound(zu_tsector* sector)
    {
        const zu_toctree& t = sector->octree;
        for (int32_t i = 0; i < t.nbnode; ++i)
            for (int32_t k = 0; k < t.node[i].nbinclude; ++k) {
                const zu_toctreecell& c = t.node[i].include[k];
                // The range is tested before the address is formed, so a stale index ends the
                // check without reaching beyond the object array.
                if (c.index < 0 || c.index >= sector->scn3d->nbobj3d || c.pointer != &sector->scn3d->obj3d[c.index])
                    return false;
            }
        return true;
    }
    // Worlds owned by the fixture, filled by keep and released in TearDown.
    std::vector<zu_tworld3d*> worlds;
};

// ---- the empty world and the null hull ----

TEST_F(World3dBuildTest, EmptyWorldHasOneHiddenCubeSectorAndTheCheckMaterial)
{
    zu_tworld3d* w = keep(zu_world3d_createemptyworld3d());
    ASSERT_NE(w, nullptr);
    EXPECT_STREQ(zu_world3d_getname(w), "Emptyworld");
    ASSERT_EQ(zu_world3d_getnbsector(w), 1);
    EXPECT_EQ(zu_world3d_getnbmaterial3d(w), 1);
    EXPECT_STREQ(zu_bitmap_getname(zu_world3d_getindexedmaterial3d(w, 0)->bitmap), "nullpicture");
    zu_tscn3d* s = zu_world3d_getsectorscn3d(zu_world3d_getindexedsector(w, 0));
    EXPECT_STREQ(s->name, "sector_null");
    ASSERT_EQ(s->nbobj3d, 1);
    zu_tobj3d* o = &s->obj3d[0];
    EXPECT_STREQ(o->name, "sector_null");
    EXPECT_EQ(zu_obj3d_ishided(o), 1);
    EXPECT_EQ((P3{o->posx, o->posy, o->posz}), (P3{0, 0, 0}));
    // Six quads welded to the eight corners of the cube of half size 32767.
    ASSERT_EQ(o->nbface, 6);
    ASSERT_EQ(o->nbpoint, 8);
    // A set drops equal points, so finding all eight corners among exactly eight points proves
    // that each corner is there once, that is, that the six quads share their points.
    std::set<P3> corners;
    for (int32_t p = 0; p < o->nbpoint; ++p)
        corners.insert({o->point[3 * p], o->point[3 * p + 1], o->point[3 * p + 2]});
    for (float x : {-32767.0f, 32767.0f})
        for (float y : {-32767.0f, 32767.0f})
            for (float z : {-32767.0f, 32767.0f}) EXPECT_EQ(corners.count({x, y, z}), 1u);
    for (int32_t f = 0; f < 6; ++f) {
        EXPECT_EQ(o->face[f].render[0], ZU_RENDER_FLAT);
        EXPECT_EQ(o->face[f].material[0], 0);
        EXPECT_EQ(o->face[f].smoothing, 1);
    }
    // The faces point outward: the origin lies inside, a far point does not.
    EXPECT_EQ(zu_obj3d_testcol3dinsidesrc(o, 0, 1, 2, 3, 1, 2, 3), 1);
    // Only x leaves the cube (40000 against a half size of 32767); y and z are as for the inside
    // point, so the result hangs on the x side alone.
    EXPECT_EQ(zu_obj3d_testcol3dinsidesrc(o, 0, 40000, 2, 3, 40000, 2, 3), 0);
    EXPECT_EQ(zu_world3d_getnbportal(w, 0), 0);
}

// ---- the build ----

TEST_F(World3dBuildTest, SceneWithoutSectorRootGetsNullHullParentOfEveryRoot)
{
    zu_tscn3d* s = authored();
    box(s, "wall", -10, 0, 0, 2);
    box(s, "crate", 10, 0, 0, 2);
    box(s, "lid", 10, -3, 0, 1);
    zu_scn3d_linkobj3d(s, 2, 1);  // lid under crate
    float cx, cy, cz, r;
    // Measured before the build because the build consumes the scene. The centre and radius found
    // here are the position and half size expected of the generated hull.
    zu_scn3d_calculatesphere(s, &cx, &cy, &cz, &r);
    zu_tworld3d* w = keep(zu_world3d_build("level", s));
    ASSERT_NE(w, nullptr);
    EXPECT_STREQ(zu_world3d_getname(w), "level");
    ASSERT_EQ(zu_world3d_getnbsector(w), 1);
    zu_tscn3d* sector = w->sector[0].scn3d;
    EXPECT_STREQ(sector->name, "sector_null");
    // The hull is found by name, since its place among the sector's objects is not part of what is
    // tested.
    const int32_t hull = objectnamed(sector, "sector_null");
    ASSERT_GE(hull, 0);
    zu_tobj3d* h = &sector->obj3d[hull];
    EXPECT_EQ(zu_obj3d_ishided(h), 1);
    EXPECT_EQ((P3{h->posx, h->posy, h->posz}), (P3{cx, cy, cz}));
    for (int32_t p = 0; p < h->nbpoint; ++p) EXPECT_FLOAT_EQ(std::fabs(h->point[3 * p]), r);
    ASSERT_EQ(sector->nbroot, 1);
    EXPECT_EQ(sector->root[0], hull);
    // Both former roots must now hang under the hull, while the lid keeps the crate as its parent:
    // only roots are linked again, and the authored hierarchy below them stays.
    for (const char* n : {"wall", "crate"}) EXPECT_EQ(sector->obj3d[objectnamed(sector, n)].parent, hull) << n;
    EXPECT_EQ(sector->obj3d[objectnamed(sector, "lid")].parent, objectnamed(sector, "crate"));
    EXPECT_EQ(scenefault(sector), "");
    EXPECT_TRUE(printed("zu_world3d_build() warning: no portal found in sector: 0"));
}

TEST_F(World3dBuildTest, LightObjectsGoWhateverTheirCase)
{
    zu_tscn3d* s = tworooms();
    box(s, "LIGHT_sun", 0, -10, 0, 1);
    box(s, "Light_lamp", 40, -10, 0, 1);
    box(s, "lights", 0, -12, 0, 1);  // no underscore: kept
    zu_tworld3d* w = keep(zu_world3d_build("level", s));
    ASSERT_EQ(zu_world3d_getnbsector(w), 2);
    std::vector<std::string> all;
    for (int32_t i = 0; i < 2; ++i)
        for (const std::string& n : names(w->sector[i].scn3d)) all.push_back(n);
    // Taken by value because zu_str_lcase changes the text in place. rfind with position 0 can
    // match only at the start, so this is a prefix test: "lights" passes, having an s where the
    // prefix has its underscore.
    for (std::string n : all) {
        zu_str_lcase(n.data());
        EXPECT_NE(n.rfind("light_", 0), 0u) << n;
    }
    EXPECT_EQ(std::count(all.begin(), all.end(), "lights"), 1);
}

TEST_F(World3dBuildTest, TwoRoomsGetTheirObjectsAndPortalsBothWays)
{
    host::debugClear();
    zu_tworld3d* w = keep(zu_world3d_build("rooms", tworooms()));
    ASSERT_EQ(zu_world3d_getnbsector(w), 2);
    zu_tscn3d* a = w->sector[0].scn3d;
    zu_tscn3d* b = w->sector[1].scn3d;
    EXPECT_STREQ(a->name, "sector_a");
    EXPECT_STREQ(b->name, "sector_b");
    // The names are stored first because begin and end must come from one container; calling names
    // twice in the set's constructor would mix iterators of two temporaries.
    const std::vector<std::string> na = names(a), nb = names(b);
    // Compared as sets: which objects reach the sector matters here, their order does not. The
    // portal rows below therefore look their object index up by name.
    EXPECT_EQ(std::set<std::string>(na.begin(), na.end()), (std::set<std::string>{"sector_a", "floor_a", "portal_ab"}));
    EXPECT_EQ(std::set<std::string>(nb.begin(), nb.end()), (std::set<std::string>{"sector_b", "floor_b", "portal_ba"}));
    EXPECT_EQ(portals(w, 0), (std::vector<Row>{{1, objectnamed(a, "portal_ab")}}));
    EXPECT_EQ(portals(w, 1), (std::vector<Row>{{0, objectnamed(b, "portal_ba")}}));
    EXPECT_STREQ(zu_world3d_getportalname(w, 0, 0), "portal_ab");
    EXPECT_STREQ(zu_world3d_getportalname(w, 1, 0), "portal_ba");
    // One world row per texture; the sector rows share its bitmaps.
    EXPECT_EQ(zu_world3d_getnbmaterial3d(w), 2);
    // Compares bitmap addresses and not contents: a sector material must hold the very bitmap of
    // the world's material with the same name.
    for (zu_tscn3d* s : {a, b})
        for (int32_t m = 0; m < s->nbmaterial; ++m)
            EXPECT_EQ(s->material[m].bitmap,
                      zu_world3d_getnamedmaterial3d(w, zu_bitmap_getname(s->material[m].bitmap))->bitmap);
    // Each text must appear in exactly one line, so a step run twice fails as well as a step left
    // out. The world is named "rooms" here, which shows that "Building level" is a fixed heading
    // and not the world's name.
    for (const char* line : {"Building level", "--------------", "Building sectors...", "Sector found: sector_a",
                             "Sector found: sector_b", "Building occluders sector: 1", "Building portals sector: 1",
                             "Building octree...", "Checking world..."})
        EXPECT_EQ(count(line), 1) << line;
    EXPECT_EQ(count("warning: no portal"), 0);
    EXPECT_EQ(count("Invalid portal"), 0);
    for (int32_t i = 0; i < 2; ++i) EXPECT_TRUE(octreebound(&w->sector[i])) << i;
}

TEST_F(World3dBuildTest, TwoPortalsToOneNeighbourKeepTheFirst)
{
    zu_tscn3d* s = tworooms();
    box(s, "portal_second", 19, 5, 0, 0.5f);  // also nearest to portal_ba
    zu_tworld3d* w = keep(zu_world3d_build("rooms", s));
    zu_tscn3d* a = w->sector[0].scn3d;
    // The first is meant by object index within the built sector, not by distance: portal_ab is 2
    // units from portal_ba and portal_second about 5.4, yet the expected row simply takes the
    // lower index of the two.
    const int32_t first = std::min(objectnamed(a, "portal_ab"), objectnamed(a, "portal_second"));
    EXPECT_EQ(portals(w, 0), (std::vector<Row>{{1, first}}));
    EXPECT_EQ(portals(w, 1).size(), 1u);
}

TEST_F(World3dBuildTest, ObjectOutsideEveryHullGoesToTheNearestSector)
{
    zu_tscn3d* s = tworooms();
    // The box spans x 89 to 91 while sector_b's hull ends at 60, so no hull holds it. It is 50
    // from sector_b's centre and 90 from sector_a's.
    box(s, "stray", 90, 0, 0, 1);  // nearer to sector_b's centre
    box(s, "inside_a", -5, 0, 0, 1);
    zu_tworld3d* w = keep(zu_world3d_build("rooms", s));
    EXPECT_GE(objectnamed(w->sector[1].scn3d, "stray"), 0);
    EXPECT_EQ(objectnamed(w->sector[0].scn3d, "stray"), -1);
    EXPECT_GE(objectnamed(w->sector[0].scn3d, "inside_a"), 0);
}

TEST_F(World3dBuildTest, OccludersAndAntiportalsBecomeOccluderCells)
{
    zu_tscn3d* s = tworooms();
    // An antiportal spanning x 0 .. 10, y 0 .. 4, z 0 .. 2, and a sphere occluder.
    zu_scn3d_createbox(s, "antiportal_pillar", 0, ZU_RENDER_FLAT, 255, 0, 0, 0, 5, 2, 1, 5, 2, 1);
    zu_scn3d_createsphere(s, "Occluder_ball", 8, 0, ZU_RENDER_FLAT, 255, 0, 0, 0, 40, -5, 3, 2);
    // Read before the build, which consumes the scene and drops this object. The occluder is
    // compared with the radius measured on the mesh rather than with the 2 given to the sphere
    // builder.
    const float ballradius = s->obj3d[s->nbobj3d - 1].sphradius;
    host::debugClear();
    zu_tworld3d* w = keep(zu_world3d_build("rooms", s));
    ASSERT_EQ(zu_world3d_getnboccluder(w, 0), 1);
    const zu_toccluder* box = zu_world3d_getoccluder(w, 0, 0);
    EXPECT_EQ(box->type, ZU_OCCLUDER_BOX);
    EXPECT_EQ((P3{box->posx, box->posy, box->posz}), (P3{5, 2, 1}));
    EXPECT_EQ((P3{box->sizex, box->sizey, box->sizez}), (P3{5, 2, 1}));
    // The radius is the half diagonal of the box: the square root of 25 + 4 + 1, about 5.48, for
    // half sizes 5, 2 and 1.
    EXPECT_NEAR(box->radius, std::sqrt(30.0f), 0.01f);
    ASSERT_EQ(zu_world3d_getnboccluder(w, 1), 1);
    const zu_toccluder* ball = zu_world3d_getoccluder(w, 1, 0);
    EXPECT_EQ(ball->type, ZU_OCCLUDER_SPHERE);
    EXPECT_EQ((P3{ball->posx, ball->posy, ball->posz}), (P3{40, -5, 3}));
    EXPECT_FLOAT_EQ(ball->radius, ballradius);
    // A sphere cell carries its radius in all three sizes as well, so code that reads only the
    // sizes still gets a box round the ball.
    EXPECT_EQ((P3{ball->sizex, ball->sizey, ball->sizez}), (P3{ballradius, ballradius, ballradius}));
    EXPECT_EQ(objectnamed(w->sector[0].scn3d, "antiportal_pillar"), -1);
    EXPECT_EQ(objectnamed(w->sector[1].scn3d, "Occluder_ball"), -1);
    EXPECT_TRUE(printed("antiportal_pillar"));
    EXPECT_TRUE(printed("Occluder_ball"));
    // The portal rows name the objects that remain after the removals.
    EXPECT_STREQ(zu_world3d_getportalname(w, 0, 0), "portal_ab");
    EXPECT_STREQ(zu_world3d_getportalname(w, 1, 0), "portal_ba");
}

TEST_F(World3dBuildTest, NullSceneGivesNoWorld)
{
    EXPECT_EQ(zu_world3d_build("none", nullptr), nullptr);
    EXPECT_EQ(zu_world3d_converttoscn3d(nullptr), nullptr);
    // A world that exists but has no sector converts to null just as a null world does, so callers
    // of the conversion must test its result in both cases.
    zu_tworld3d* empty = keep(zu_world3d_new("bare"));
    EXPECT_EQ(zu_world3d_converttoscn3d(empty), nullptr);
    // Every editing operation ignores a null world or row.
    zu_world3d_insertsector(nullptr, nullptr);
    zu_world3d_insertsector(empty, nullptr);
    zu_world3d_deletesector(nullptr, 0);
    zu_world3d_linksector(nullptr, 0, 0);
    zu_world3d_unlinksector(nullptr, 0);
    zu_world3d_check(nullptr);
    zu_world3d_insertoctree(nullptr);
    zu_world3d_deleteoctree(nullptr);
    zu_world3d_generategeom(nullptr, 1);
    EXPECT_EQ(zu_world3d_getnbsector(empty), 0);
}

// ---- sectors and portals ----

TEST_F(World3dBuildTest, LinkKeepsOnePortalPerTargetAndUnlinkRemovesTheFirst)
{
    zu_tworld3d* w = handmade(1);
    zu_tsector* s = &w->sector[0];
    // The arguments are the target sector and then the portal object's index. The world has only
    // sector 0, yet targets 2 and 3 are accepted: linking does not check the range, which is left
    // to zu_world3d_check.
    zu_world3d_linksector(s, 2, 1);
    zu_world3d_linksector(s, 2, 0);  // already one to 2
    zu_world3d_linksector(s, 3, 0);
    EXPECT_EQ(portals(w, 0), (std::vector<Row>{{2, 1}, {3, 0}}));
    // Takes out the row whose target is 2 and leaves the other as it was; the call for target 7
    // finds no row and changes nothing.
    zu_world3d_unlinksector(s, 2);
    zu_world3d_unlinksector(s, 7);  // none
    EXPECT_EQ(portals(w, 0), (std::vector<Row>{{3, 0}}));
}

TEST_F(World3dBuildTest, DeletingASectorKeepsTheOtherPortalsRenumbered)
{
    zu_tworld3d* w = handmade(3);
    // 0 <-> 1, 1 <-> 2 and 0 <-> 2 as (target, object) rows.
    zu_world3d_linksector(&w->sector[0], 1, 0);
    zu_world3d_linksector(&w->sector[0], 2, 1);
    zu_world3d_linksector(&w->sector[1], 0, 0);
    zu_world3d_linksector(&w->sector[1], 2, 1);
    zu_world3d_linksector(&w->sector[2], 1, 0);
    zu_world3d_linksector(&w->sector[2], 0, 1);
    // The current sector lies above the one deleted, so it has to move down with its sector, from
    // 2 to 1, to go on naming the same scene.
    w->currentsector = 2;
    zu_world3d_deletesector(w, 5);
    zu_world3d_deletesector(w, -1);
    ASSERT_EQ(zu_world3d_getnbsector(w), 3);
    // Rows to sector 1 go and targets above it drop by one. Sector 0 had {1,0} and {2,1} and keeps
    // {1,1}; the old sector 2 had {1,0} and {0,1}, keeps {0,1} and is now sector 1.
    zu_world3d_deletesector(w, 1);
    ASSERT_EQ(zu_world3d_getnbsector(w), 2);
    EXPECT_EQ(zu_world3d_getcurrentsector(w), 1);
    EXPECT_STREQ(w->sector[0].scn3d->name, "sector0");
    EXPECT_STREQ(w->sector[1].scn3d->name, "sector2");
    EXPECT_EQ(portals(w, 0), (std::vector<Row>{{1, 1}}));
    EXPECT_EQ(portals(w, 1), (std::vector<Row>{{0, 1}}));
    zu_world3d_deletesector(w, 1);  // the camera's
    // With its own sector deleted the current sector becomes -1, meaning none, instead of sliding
    // to a neighbour.
    EXPECT_EQ(zu_world3d_getcurrentsector(w), -1);
    zu_world3d_deletesector(w, 0);
    ASSERT_EQ(zu_world3d_getnbsector(w), 0);
}

TEST_F(World3dBuildTest, DeletingTheFirstSectorLowersEveryTarget)
{
    zu_tworld3d* w = handmade(3);
    zu_world3d_linksector(&w->sector[1], 2, 1);
    zu_world3d_linksector(&w->sector[2], 1, 0);
    zu_world3d_linksector(&w->sector[2], 0, 1);
    // The lowest index is the case where every remaining target must shift: {2,1} becomes {1,1}
    // and {1,0} becomes {0,0}, while the row {0,1} to the deleted sector goes.
    zu_world3d_deletesector(w, 0);
    ASSERT_EQ(zu_world3d_getnbsector(w), 2);
    EXPECT_STREQ(w->sector[0].scn3d->name, "sector1");
    EXPECT_EQ(portals(w, 0), (std::vector<Row>{{1, 1}}));
    EXPECT_EQ(portals(w, 1), (std::vector<Row>{{0, 0}}));
}

TEST_F(World3dBuildTest, InsertSectorPurgesAndSharesTheMaterials)
{
    zu_tworld3d* w = keep(zu_world3d_new("w"));
    zu_tscn3d* s = authored();
    box(s, "room", 0, 0, 0, 1);
    zu_scn3d_insertmaterial3d(s, zu_bitmap_create("dust", 4, 4, 8), 1);  // no face uses it
    // Stone, wood and dust. Asserted before the insertion so that the count of 2 afterwards really
    // shows the unused one being purged.
    ASSERT_EQ(s->nbmaterial, 3);
    zu_world3d_insertsector(w, s);
    ASSERT_EQ(zu_world3d_getnbsector(w), 1);
    // The world takes over the scene itself and makes no copy, so s stays usable here but is now
    // the world's to free.
    EXPECT_EQ(w->sector[0].scn3d, s);
    ASSERT_EQ(s->nbmaterial, 2);
    ASSERT_EQ(zu_world3d_getnbmaterial3d(w), 2);
    for (int32_t m = 0; m < 2; ++m) EXPECT_EQ(w->material[m].bitmap, s->material[m].bitmap);
    EXPECT_EQ(zu_world3d_getnamedmaterial3d(w, "dust"), nullptr);
    EXPECT_EQ(w->sector[0].nbportal, 0);
    EXPECT_EQ(w->sector[0].octree.nbnode, 0);
}

// ---- the check ----

struct CheckCase {
    // Becomes the suffix of the generated test's name, so it may hold only letters, digits and
    // underscores and must be unique among the cases.
    const char* name;
    std::vector<std::vector<std::pair<int32_t, int32_t>>> before;  // (target, object) per sector
    std::vector<std::vector<std::pair<int32_t, int32_t>>> after;
    std::vector<int32_t> lines;  // "Invalid portal removed" lines per sector
};

// Joins the fixture with the case parameter, so the cases can use handmade, portals and count, and
// each runs on a fresh world.
class World3dCheckTest : public World3dBuildTest, public ::testing::WithParamInterface<CheckCase> {};

TEST_P(World3dCheckTest, RemovesThePortalsOutOfRange)
{
    const CheckCase& c = GetParam();
    zu_tworld3d* w = handmade(static_cast<int32_t>(c.before.size()));
    for (size_t i = 0; i < c.before.size(); ++i)
        for (auto [t, o] : c.before[i]) {
            // Inserting at position nbportal appends, so the rows stand in the table in the order
            // the case lists them, which matters for the cases with several rows in one sector.
            zu_tsector* s = &w->sector[i];
            // Rows written directly: the link refuses a second portal to one target.
            auto* p = static_cast<zu_tportal*>(zu_array_insertcelldebug(
                &s->nbportal, reinterpret_cast<void**>(&s->portal), sizeof(zu_tportal), s->nbportal, "test", __LINE__));
            p->target = t;
            p->obj3d = o;
        }
    host::debugClear();
    zu_world3d_check(w);
    for (size_t i = 0; i < c.after.size(); ++i) {
        std::vector<Row> want;
        for (auto [t, o] : c.after[i]) want.push_back({t, o});
        EXPECT_EQ(portals(w, static_cast<int32_t>(i)), want) << "sector " << i;
    }
    // The sector number ends the searched text, so "sector: 1" would also match "sector: 10"; the
    // cases have two sectors each, which keeps the counts apart.
    for (size_t i = 0; i < c.lines.size(); ++i)
        EXPECT_EQ(count("zu_world3d_check(): Invalid portal removed in sector: " + std::to_string(i)), c.lines[i])
            << "sector " << i;
}

// With two sectors of two objects, targets 0 and 1 and objects 0 and 1 are in range. In
// "bad_object" sector 1's {0,99} fails and sector 0's {1,0} goes with it, but one line is printed,
// for sector 1 only: the portal removed on the other side is not reported.
INSTANTIATE_TEST_SUITE_P(
    Cases, World3dCheckTest,
    ::testing::Values(
        CheckCase{"sound", {{{1, 0}}, {{0, 1}}}, {{{1, 0}}, {{0, 1}}}, {0, 0}},
        // Two consecutive targets out of range both go; the sound one after them stays.
        CheckCase{"two_targets_out", {{{5, 0}, {-1, 0}, {1, 1}}, {{0, 0}}}, {{{1, 1}}, {{0, 0}}}, {2, 0}},
        // An object outside the scene takes the target's portal back with it.
        CheckCase{"bad_object", {{{1, 0}}, {{0, 99}}}, {{}, {}}, {0, 1}},
        // The examined portal goes, not a sound earlier one to the same target.
        CheckCase{"bad_second_to_one_target", {{{1, 0}, {1, 99}}, {{0, 0}}}, {{{1, 0}}, {}}, {1, 0}}),
    [](const ::testing::TestParamInfo<CheckCase>& i) { return std::string(i.param.name); });

TEST_F(World3dBuildTest, CheckRebindsTheSectorOctree)
{
    zu_tworld3d* w = keep(zu_world3d_build("rooms", tworooms()));
    zu_tsector* a = &w->sector[0];
    ASSERT_GT(a->octree.nbnode, 0);
    // An object without faces, which the check drops, and item pointers gone stale.
    zu_tscn3d* s = a->scn3d;
    const int32_t n = s->nbobj3d;
    zu_scn3d_insertobj3d(s, "extra", 0, 0, 0);
    for (int32_t i = 0; i < a->octree.nbnode; ++i)
        for (int32_t k = 0; k < a->octree.node[i].nbinclude; ++k) a->octree.node[i].include[k].pointer = nullptr;
    // Makes sure that the octree is really unbound before the check runs; otherwise the final
    // expectation could pass without anything having been bound again.
    ASSERT_FALSE(octreebound(a));
    zu_world3d_check(w);
    EXPECT_EQ(s->nbobj3d, n);
    EXPECT_GT(a->octree.nbnode, 0);
    EXPECT_TRUE(octreebound(a));
}

// ---- octrees ----

TEST_F(World3dBuildTest, SectorOctreeHoldsEveryObjectOnce)
{
    zu_tscn3d* s = tworooms();
    // The crates stand at x = -15, -9, -3, 3, 9 and 15, all inside sector_a's hull, so that this
    // sector has enough objects for its octree to divide.
    for (int32_t i = 0; i < 6; ++i)
        box(s, ("crate" + std::to_string(i)).c_str(), -15.0f + 6.0f * float(i), 12, -12, 1);
    zu_tworld3d* w = keep(zu_world3d_build("rooms", s));
    zu_tsector* a = &w->sector[0];
    ASSERT_GT(a->octree.nblevel, 1);
    std::vector<int32_t> held;
    for (int32_t i = 0; i < a->octree.nbnode; ++i)
        for (int32_t k = 0; k < a->octree.node[i].nbinclude; ++k) held.push_back(a->octree.node[i].include[k].index);
    std::sort(held.begin(), held.end());
    std::vector<int32_t> all(static_cast<size_t>(a->scn3d->nbobj3d));
    for (int32_t i = 0; i < a->scn3d->nbobj3d; ++i) all[static_cast<size_t>(i)] = i;
    // The sorted indices must equal 0 to nbobj3d - 1, so an object missing from the octree and one
    // held by two nodes both fail.
    EXPECT_EQ(held, all);
    EXPECT_TRUE(octreebound(a));
    zu_world3d_deleteoctree(w);
    EXPECT_EQ(a->octree.nbnode, 0);
    // Deleting reaches the octree of each object too, not only the sector's own.
    for (int32_t i = 0; i < a->scn3d->nbobj3d; ++i) EXPECT_EQ(a->scn3d->obj3d[i].octree.nbnode, 0);
    zu_world3d_insertoctree(w);
    EXPECT_GT(a->octree.nbnode, 0);
}

TEST_F(World3dBuildTest, OctreeCallbackAnswersEachMode)
{
    zu_tscn3d* s = scene();
    box(s, "a", 0, 0, 0, 1);
    box(s, "b", 10, 0, 0, 2);
    // x, y and z work both ways in mode 0: they bring in the half sizes of the box searched and
    // take back the extents of the item found. index is likewise the item to start from and then
    // the item found.
    float x = 5, y = 5, z = 5, r = 0;
    int32_t index = 0;
    // Mode 0 from item 0 inside the box (8, 0, 0) +- 5: only "b" fits, its
    // extents the distance of the centres plus its half sizes (its box as the check padded it).
    const float hb = s->obj3d[1].sizex;
    // These two assertions check the set-up: "b" reaches a little over 4 from the box centre at x
    // = 8 and fits within 5, while "a" lies 8 away and cannot.
    ASSERT_LT(hb + 2, 5.0f);
    ASSERT_GT(s->obj3d[0].sizex + 8, 5.0f);
    void* item = zu_world3d_insertoctreecallback(&x, &y, &z, &r, &index, s, 0, 8, 0, 0);
    EXPECT_EQ(item, &s->obj3d[1]);
    EXPECT_EQ(index, 1);
    EXPECT_EQ((P3{x, y, z}), (P3{hb + 2, hb, hb}));
    EXPECT_EQ(r, zu_driver_sqrt((hb + 2) * (hb + 2) + 2 * hb * hb));
    // The call above overwrote the half sizes, so they are set again. Starting at index 2, past
    // the last of the two objects, the search ends with null.
    x = y = z = 5;
    index = 2;
    EXPECT_EQ(zu_world3d_insertoctreecallback(&x, &y, &z, &r, &index, s, 0, 8, 0, 0), nullptr);
    index = 1;
    // Mode 1 gives the item's position and mode 2 its half sizes with the radius round them. Both
    // answer for the item at index itself and do not search.
    EXPECT_EQ(zu_world3d_insertoctreecallback(&x, &y, &z, &r, &index, s, 1, 0, 0, 0), &s->obj3d[1]);
    EXPECT_EQ((P3{x, y, z}), (P3{10, 0, 0}));
    EXPECT_EQ(zu_world3d_insertoctreecallback(&x, &y, &z, &r, &index, s, 2, 0, 0, 0), &s->obj3d[1]);
    EXPECT_EQ((P3{x, y, z}), (P3{hb, hb, hb}));
    EXPECT_EQ(r, zu_driver_sqrt(3 * hb * hb));
    // The refusals: a null output pointer, a mode beyond 2 and, below, an index beyond the scene
    // each answer null.
    EXPECT_EQ(zu_world3d_insertoctreecallback(&x, &y, &z, nullptr, &index, s, 0, 0, 0, 0), nullptr);
    EXPECT_EQ(zu_world3d_insertoctreecallback(&x, &y, &z, &r, &index, s, 3, 0, 0, 0), nullptr);
    index = 7;
    EXPECT_EQ(zu_world3d_insertoctreecallback(&x, &y, &z, &r, &index, s, 1, 0, 0, 0), nullptr);
    EXPECT_EQ(zu_world3d_updateoctreecallback(1, s), &s->obj3d[1]);
    EXPECT_EQ(zu_world3d_updateoctreecallback(2, s), nullptr);
    EXPECT_EQ(zu_world3d_updateoctreecallback(-1, s), nullptr);
}

// ---- conversion and batches ----

TEST_F(World3dBuildTest, ConversionGathersEverySector)
{
    zu_tworld3d* w = keep(zu_world3d_build("rooms", tworooms()));
    const int32_t objects = w->sector[0].scn3d->nbobj3d + w->sector[1].scn3d->nbobj3d;
    zu_tscn3d* s = zu_world3d_converttoscn3d(w);
    ASSERT_NE(s, nullptr);
    // The converted scene is separate from the world, so it is handed to the fixture's scene list
    // at once, ahead of the expectations.
    scenes.push_back(s);
    EXPECT_EQ(s->nbobj3d, objects);
    for (const char* n : {"sector_a", "sector_b", "floor_a", "floor_b", "portal_ab", "portal_ba"})
        EXPECT_GE(objectnamed(s, n), 0) << n;
    // Its own bitmaps, one material per texture.
    EXPECT_EQ(s->nbmaterial, 2);
    // Every pair of bitmaps is compared because sharing even one would tie the converted scene to
    // the world's lifetime.
    for (int32_t m = 0; m < s->nbmaterial; ++m)
        for (int32_t k = 0; k < w->nbmaterial; ++k) EXPECT_NE(s->material[m].bitmap, w->material[k].bitmap);
    // Built again, the scene gives the same two sectors.
    zu_tworld3d* again = keep(zu_world3d_build("again", zu_scn3d_copy(s)));
    EXPECT_EQ(zu_world3d_getnbsector(again), 2);
    EXPECT_EQ(portals(again, 0).size(), 1u);
}

TEST_F(World3dBuildTest, GenerateGeomGivesEverySectorABatchSet)
{
    zu_tworld3d* w = keep(zu_world3d_build("rooms", tworooms()));
    zu_world3d_generategeom(w, 1);
    for (int32_t i = 0; i < 2; ++i) {
        zu_tgeom* g = zu_scn3d_getgeom(w->sector[i].scn3d);
        ASSERT_NE(g, nullptr) << i;
    }
    zu_world3d_generategeom(w, 3);  // the old sets are freed (the sanitizer sees a leak otherwise)
    EXPECT_NE(zu_scn3d_getgeom(w->sector[0].scn3d), nullptr);
    // An argument of 0 builds nothing and only removes the sets already there.
    zu_world3d_generategeom(w, 0);
    EXPECT_EQ(zu_scn3d_getgeom(w->sector[0].scn3d), nullptr);
}

// ---- the forge's authored rooms ----

TEST_F(World3dBuildTest, ForgeRoomsBuildIntoTwoSectorsJoinedByTheirPortals)
{
    host::debugClear();
    zu_tworld3d* w = keep(zu_world3d_build("forgeworld", zu_forge_worldscene()));
    ASSERT_EQ(zu_world3d_getnbsector(w), 2);
    zu_tscn3d* a = w->sector[0].scn3d;
    zu_tscn3d* b = w->sector[1].scn3d;
    EXPECT_STREQ(a->name, "sector_a");
    EXPECT_STREQ(b->name, "sector_b");
    EXPECT_EQ(portals(w, 0), (std::vector<Row>{{1, objectnamed(a, "portal_a")}}));
    EXPECT_EQ(portals(w, 1), (std::vector<Row>{{0, objectnamed(b, "portal_b")}}));
    // Every room object in its own room; the marked objects gone.
    for (int32_t i = 0; i < 2; ++i) {
        zu_tscn3d* s = w->sector[i].scn3d;
        const char letter = i == 0 ? 'a' : 'b';
        for (int32_t k = 0; k < s->nbobj3d; ++k) {
            const std::string n = s->obj3d[k].name;
            // The authored names end in their room's letter, so the last character alone shows an
            // object that landed in the wrong sector.
            EXPECT_EQ(n.back(), letter) << n;
            for (const char* gone : {"light_", "occluder_", "antiportal_"}) EXPECT_NE(n.rfind(gone, 0), 0u) << n;
        }
        EXPECT_GT(s->nbobj3d, 12) << i;
        // Several objects: the sector octree has levels.
        EXPECT_GT(w->sector[i].octree.nblevel, 1) << i;
        EXPECT_TRUE(octreebound(&w->sector[i])) << i;
    }
    ASSERT_EQ(zu_world3d_getnboccluder(w, 0), 1);
    const zu_toccluder* sphere = zu_world3d_getoccluder(w, 0, 0);
    EXPECT_EQ(sphere->type, ZU_OCCLUDER_SPHERE);
    EXPECT_EQ((P3{sphere->posx, sphere->posy, sphere->posz}), (P3{-16, 0, 16}));
    EXPECT_LT(sphere->radius, 8.0f);  // inside its pillar
    ASSERT_EQ(zu_world3d_getnboccluder(w, 1), 1);
    const zu_toccluder* partition = zu_world3d_getoccluder(w, 1, 0);
    EXPECT_EQ(partition->type, ZU_OCCLUDER_BOX);
    EXPECT_EQ((P3{partition->posx, partition->posy, partition->posz}), (P3{2 * kForgeRoomHalfX + 24, 8, -24}));
    EXPECT_EQ((P3{partition->sizex, partition->sizey, partition->sizez}), (P3{2, 20, 24}));
    EXPECT_EQ(zu_world3d_getnbmaterial3d(w), 2);
    EXPECT_NE(zu_world3d_getnamedmaterial3d(w, "forgestone"), nullptr);
    EXPECT_NE(zu_world3d_getnamedmaterial3d(w, "forgewood"), nullptr);
    EXPECT_EQ(count("warning: no portal"), 0);
    EXPECT_EQ(count("Invalid portal"), 0);
}

TEST_F(World3dBuildTest, ForgeYardWithoutHullsBuildsOneNullSector)
{
    host::debugClear();
    zu_tworld3d* w = keep(zu_world3d_build("yard", zu_forge_worldnosector()));
    ASSERT_EQ(zu_world3d_getnbsector(w), 1);
    zu_tscn3d* s = w->sector[0].scn3d;
    EXPECT_STREQ(s->name, "sector_null");
    const int32_t hull = objectnamed(s, "sector_null");
    ASSERT_EQ(s->nbroot, 1);
    EXPECT_EQ(s->root[0], hull);
    for (int32_t k = 0; k < s->nbobj3d; ++k) {
        if (k == hull) continue;
        // Every object but the hull must be its direct child, so this holds only while the yard
        // scene is authored without parents of its own.
        EXPECT_EQ(s->obj3d[k].parent, hull) << s->obj3d[k].name;
    }
    EXPECT_EQ(objectnamed(s, "Light_sun"), -1);
    EXPECT_GT(w->sector[0].octree.nblevel, 1);
    EXPECT_EQ(count("zu_world3d_build() warning: no portal found in sector: 0"), 1);
}

}  // namespace world3dbuildtest
