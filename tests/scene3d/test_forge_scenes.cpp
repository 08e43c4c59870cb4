// The forge's scenes built in memory: their shape, the classing the driver
// reads, and the same rows on every build.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>

#include "scn3d_testutil.h"
#include "scnfile_testutil.h"
#include "zu_bitmap.h"
#include "zu_material3d.h"
#include "zu_render.h"
#include "zu_scn3d_check.h"
#include "zu_scn3d_chunk.h"
#include "zu_scn3d_play.h"
#include "zu_eng3d.h"
#include "zu_field.h"
#include "zu_filememory.h"
#include "zu_forge_scenes.h"
#include "zu_geom_build.h"
#include "zu_sys.h"


namespace forgescenes {

class ForgeScenesTest : public Scn3dTest {
protected:
    zu_tscn3d* keep(zu_tscn3d* s)
    {
        if (s) scenes.push_back(s);
        return s;
    }
    // The bytes the writer (or the animation export) gives for the scene.
    static std::string saved(zu_tscn3d* s, bool animation = false)
    {
        zu_filememory_directcreate("saved.scn");
        if (animation) zu_scn3d_exportanim(s, "saved.scn");
        else zu_scn3d_save(s, "saved.scn");
        void* data = nullptr;
        int32_t size = 0;
        zu_filememory_getbuffer("saved.scn", &data, &size);
        std::string bytes = data && size > 0 ? std::string(static_cast<const char*>(data), size_t(size)) : "";
        zu_filememory_uninstall("saved.scn");
        return bytes;
    }
    zu_tscn3d* loaded(const std::string& bytes)
    {
        zu_filememory_directinstall("loaded.scn", bytes.data(), int32_t(bytes.size()));
        zu_tscn3d* s = keep(zu_scn3d_load("loaded.scn"));
        zu_filememory_uninstall("loaded.scn");
        return s;
    }
    // A file the build's forge wrote into the sample data.
    static std::string sample(const char* name)
    {
        std::ifstream in(std::string(ZU_SAMPLE_DATA_DIR) + "/scenes/" + name, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
};

using Builder = zu_tscn3d* (*)();

TEST_F(ForgeScenesTest, TerrainIsOneGouraudMappedHeightField)
{
    zu_tscn3d* s = keep(zu_forge_terrain());
    ASSERT_NE(s, nullptr);
    EXPECT_STREQ(s->name, "terrain");
    ASSERT_EQ(s->nbobj3d, 1);
    ASSERT_EQ(s->nbmaterial, 1);
    zu_tobj3d* o = &s->obj3d[0];
    EXPECT_STREQ(o->name, "terrain");
    EXPECT_STREQ(zu_obj3d_checkinvariants(o), "");
    EXPECT_EQ(o->nbpoint, (kForgeTerrainCells + 1) * (kForgeTerrainCells + 1));
    EXPECT_EQ(o->nbface, 5000);
    EXPECT_EQ(zu_obj3d_getnbtriangle(o), 5000);
    EXPECT_EQ(o->nbcorner, 3 * 5000);
    EXPECT_EQ(o->nbnormal, 0);
    EXPECT_EQ(s->nbkeymax, 0);
    // Every face qualifies for the driver: the object is static geometry.
    EXPECT_EQ(zu_obj3d_isstaticgeom(o), 1);
    EXPECT_EQ(zu_obj3d_isdynamicgeom(o), 0);
    for (int32_t f = 0; f < o->nbface; ++f) {
        ASSERT_EQ(o->face[f].render[0], ZU_RENDER_GOURMAP) << f;
        ASSERT_EQ(o->face[f].material[0], 0) << f;
        ASSERT_EQ(o->face[f].nbchannel, 1) << f;
    }
    // A real height field: the heights spread and the box spans the grid.
    float minx, maxx, miny, maxy, minz, maxz;
    zu_obj3d_calculatebox(o, &minx, &maxx, &miny, &maxy, &minz, &maxz);
    EXPECT_FLOAT_EQ(maxx - minx, 400.0f);
    EXPECT_FLOAT_EQ(maxz - minz, 400.0f);
    EXPECT_GT(maxy - miny, 20.0f);
    EXPECT_GT(o->sphradius, 200.0f);
}

TEST_F(ForgeScenesTest, TerrainRowsAreTheSameOnEveryBuild)
{
    zu_tscn3d* a = keep(zu_forge_terrain());
    zu_tscn3d* b = keep(zu_forge_terrain());
    ASSERT_TRUE(a && b);
    const zu_tobj3d& x = a->obj3d[0];
    const zu_tobj3d& y = b->obj3d[0];
    ASSERT_EQ(x.nbpoint, y.nbpoint);
    ASSERT_EQ(x.nbface, y.nbface);
    ASSERT_EQ(x.nbcorner, y.nbcorner);
    EXPECT_EQ(std::memcmp(x.point, y.point, sizeof(float) * 3 * size_t(x.nbpoint)), 0);
    EXPECT_EQ(std::memcmp(x.corner, y.corner, sizeof(zu_tobj3dpointface) * size_t(x.nbcorner)), 0);
    EXPECT_EQ(std::memcmp(x.face, y.face, sizeof(zu_tobj3dface) * size_t(x.nbface)), 0);
    const zu_tbitmap* p = a->material[0].bitmap;
    const zu_tbitmap* q = b->material[0].bitmap;
    ASSERT_TRUE(p && q && p->picture && q->picture);
    ASSERT_EQ(p->size, q->size);
    EXPECT_EQ(std::memcmp(p->picture, q->picture, size_t(p->size)), 0);
}

TEST_F(ForgeScenesTest, TexturedSceneHoldsEveryKindOfRow)
{
    zu_tscn3d* s = keep(zu_forge_scene());
    ASSERT_NE(s, nullptr);
    EXPECT_STREQ(s->name, "forge");
    ASSERT_EQ(s->nbmaterial, 2);
    EXPECT_STREQ(s->material[0].bitmap->name, "checker");
    EXPECT_EQ(s->material[0].bitmap->bitpixel, 8);
    EXPECT_STREQ(s->material[1].bitmap->name, "gradient");
    EXPECT_EQ(s->material[1].bitmap->bitpixel, 32);
    ASSERT_EQ(s->nbobj3d, 3);
    EXPECT_EQ(forestfault(s), "");
    zu_tobj3d* floor = zu_scn3d_getnamedobj3d(s, "floor");
    zu_tobj3d* box = zu_scn3d_getnamedobj3d(s, "box");
    zu_tobj3d* sphere = zu_scn3d_getnamedobj3d(s, "sphere");
    ASSERT_TRUE(floor && box && sphere);
    for (zu_tobj3d* o : {floor, box, sphere}) EXPECT_STREQ(zu_obj3d_checkinvariants(o), "") << o->name;

    // Welded: the box's six quads share its eight corners; the sphere's seam
    // and poles are closed.
    EXPECT_EQ(box->nbpoint, 8);
    EXPECT_EQ(box->nbface, 6);
    EXPECT_EQ(box->nbcorner, 24);
    EXPECT_EQ(sphere->nbpoint, kForgeSphereSegments * (kForgeSphereRings - 1) + 2);
    EXPECT_EQ(sphere->nbface, kForgeSphereSegments * kForgeSphereRings);
    EXPECT_EQ(sphere->nbcorner, 4 * kForgeSphereSegments * (kForgeSphereRings - 2) + 3 * 2 * kForgeSphereSegments);
    EXPECT_EQ(floor->nbpoint, 25);
    EXPECT_EQ(floor->nbface, 16);
    for (int32_t f = 0; f < floor->nbface; ++f) ASSERT_EQ(floor->face[f].nbchannel, 2);

    // Tracks: keys on the box, morph targets with normals on the sphere, the
    // camera's, and the largest count.
    EXPECT_EQ(box->nbquaternkey, kForgeBoxKeys);
    EXPECT_EQ(box->nbmorph, 0);
    EXPECT_EQ(sphere->nbquaternkey, 0);
    EXPECT_EQ(sphere->nbmorph, kForgeSphereTargets);
    EXPECT_EQ(sphere->nbnormal, sphere->nbpoint);
    EXPECT_EQ(sphere->nbmorphpoint, kForgeSphereTargets * sphere->nbpoint);
    EXPECT_EQ(sphere->nbmorphnormal, kForgeSphereTargets * sphere->nbpoint);
    EXPECT_EQ(floor->nbnormal, 0);
    EXPECT_EQ(box->nbnormal, 0);
    EXPECT_EQ(s->nbcamerakey, kForgeCameraKeys);
    EXPECT_EQ(s->nbkeymax, kForgeBoxKeys);
    EXPECT_EQ(s->cameraspeed, 32768);
    EXPECT_EQ(s->quaternspeed, 65536);
    EXPECT_EQ(s->morphspeed, 16384);

    // Hierarchy: the sphere hangs from the box.
    EXPECT_EQ(sphere->parent, zu_scn3d_getobj3dindex(s, box));
    EXPECT_EQ(floor->parent, -1);
    EXPECT_EQ(box->parent, -1);

    // Octrees only where nothing moves.
    EXPECT_GT(floor->octree.nbnode, 0);
    EXPECT_EQ(box->octree.nbnode, 0);
    EXPECT_EQ(sphere->octree.nbnode, 0);

    // Classing and the attached batch set: one mesh per object.
    EXPECT_EQ(zu_obj3d_isstaticgeom(floor), 1);
    EXPECT_EQ(zu_obj3d_isstaticgeom(box), 1);
    EXPECT_EQ(zu_obj3d_isdynamicgeom(sphere), 1);
    EXPECT_EQ(zu_obj3d_isstaticgeom(sphere), 0);
    zu_tgeom* geom = zu_scn3d_getgeom(s);
    ASSERT_NE(geom, nullptr);
    EXPECT_EQ(zu_geom_getscn3d(geom), s);
    ASSERT_EQ(zu_geom_getnbmesh(geom), 3);
    // Every channel's triangles are batched; in build mode 4 the mesh's face
    // count is its primitives, fewer than its triangles once strips join.
    for (int32_t m = 0; m < zu_geom_getnbmesh(geom); ++m) {
        zu_tgeommesh* mesh = zu_geom_getindexedmesh(geom, m);
        zu_tobj3d* o = zu_geom_meshgetobj3d(mesh);
        int32_t triangles = 0;
        for (int32_t f = 0; f < o->nbface; ++f) triangles += o->face[f].nbchannel * (o->face[f].nbcorner - 2);
        EXPECT_EQ(zu_geom_meshgetnbtriangle(mesh), triangles) << o->name;
        EXPECT_GT(zu_geom_meshgetnbface(mesh), 0) << o->name;
        EXPECT_LT(zu_geom_meshgetnbface(mesh), triangles) << o->name;
        EXPECT_GT(zu_geom_meshgetnbfacelist(mesh), 0) << o->name;
    }
    EXPECT_EQ(zu_geom_updatescn3d(geom, s), 1);
}

// The welding size is the build's own: the system field is left as found.
TEST_F(ForgeScenesTest, TexturedSceneLeavesTheWeldingSizeAsFound)
{
    ASSERT_EQ(zu_sys_getfield(), nullptr);
    keep(zu_forge_scene());
    EXPECT_EQ(zu_sys_getfield(), nullptr);
    zu_tfield* field = zu_field_new();
    zu_sys_setfield(field);
    keep(zu_forge_scene());
    EXPECT_LT(zu_field_getkeyindex(field, "importer_weldingsize"), 0);
    zu_field_insertkey(field, "importer_weldingsize", "512", "");
    keep(zu_forge_scene());
    EXPECT_EQ(zu_sys_getfield(), field);
    EXPECT_FLOAT_EQ(zu_eng3d_getweldingsize(), 2.0f);
    zu_sys_setfield(nullptr);
    zu_field_free(field);
}

TEST_F(ForgeScenesTest, TexturedSceneRowsAreTheSameOnEveryBuild)
{
    zu_tscn3d* a = keep(zu_forge_scene());
    zu_tscn3d* b = keep(zu_forge_scene());
    ASSERT_TRUE(a && b);
    ASSERT_EQ(a->nbobj3d, b->nbobj3d);
    for (int32_t i = 0; i < a->nbobj3d; ++i) {
        const zu_tobj3d& x = a->obj3d[i];
        const zu_tobj3d& y = b->obj3d[i];
        SCOPED_TRACE(x.name);
        ASSERT_EQ(x.nbpoint, y.nbpoint);
        ASSERT_EQ(x.nbcorner, y.nbcorner);
        ASSERT_EQ(x.nbface, y.nbface);
        ASSERT_EQ(x.nbmorphpoint, y.nbmorphpoint);
        ASSERT_EQ(x.nbmorphnormal, y.nbmorphnormal);
        ASSERT_EQ(x.nbquaternkey, y.nbquaternkey);
        EXPECT_EQ(std::memcmp(x.point, y.point, sizeof(float) * 3 * size_t(x.nbpoint)), 0);
        EXPECT_EQ(std::memcmp(x.corner, y.corner, sizeof(zu_tobj3dpointface) * size_t(x.nbcorner)), 0);
        if (x.nbmorphpoint) {
            EXPECT_EQ(std::memcmp(x.morphpoint, y.morphpoint, sizeof(float) * 3 * size_t(x.nbmorphpoint)), 0);
        }
        if (x.nbmorphnormal) {
            EXPECT_EQ(std::memcmp(x.morphnormal, y.morphnormal, sizeof(float) * 3 * size_t(x.nbmorphnormal)), 0);
        }
        if (x.nbquaternkey) {
            EXPECT_EQ(std::memcmp(x.quaternkey, y.quaternkey, sizeof(zu_tquaternkey) * size_t(x.nbquaternkey)), 0);
        }
    }
    ASSERT_EQ(a->nbcamerakey, b->nbcamerakey);
    EXPECT_EQ(std::memcmp(a->camerakey, b->camerakey, sizeof(zu_tcamerakey) * size_t(a->nbcamerakey)), 0);
}

// The main job's animated scene: keyed textured objects in a hierarchy over
// a ground without keys, a camera track, baked colours dimmed and lit.
TEST_F(ForgeScenesTest, AnimatedSceneIsAKeyedHierarchyWithBakedLight)
{
    zu_tscn3d* s = keep(zu_forge_animscene());
    ASSERT_NE(s, nullptr);
    EXPECT_STREQ(s->name, "anim");
    ASSERT_EQ(s->nbmaterial, 3);
    const struct {
        const char* name;
        int32_t bits;
        bool compressed;
    } kMaterials[] = {{"tiles", 8, true}, {"stripes", 24, false}, {"rings", 32, true}};
    for (int32_t m = 0; m < 3; ++m) {
        SCOPED_TRACE(kMaterials[m].name);
        EXPECT_STREQ(s->material[m].bitmap->name, kMaterials[m].name);
        EXPECT_EQ(s->material[m].bitmap->bitpixel, kMaterials[m].bits);
        EXPECT_EQ((s->material[m].flags & ZU_MATERIAL3D_NOCOMPRESSION) == 0, kMaterials[m].compressed);
    }
    ASSERT_EQ(s->nbobj3d, 4);
    EXPECT_EQ(forestfault(s), "");
    EXPECT_EQ(zu_scn3d_isanimhierarchised(s), 1);
    zu_tobj3d* ground = zu_scn3d_getnamedobj3d(s, "ground");
    zu_tobj3d* hub = zu_scn3d_getnamedobj3d(s, "hub");
    zu_tobj3d* planet = zu_scn3d_getnamedobj3d(s, "planet");
    zu_tobj3d* moon = zu_scn3d_getnamedobj3d(s, "moon");
    ASSERT_TRUE(ground && hub && planet && moon);
    EXPECT_EQ(ground->parent, -1);
    EXPECT_EQ(hub->parent, -1);
    EXPECT_EQ(planet->parent, zu_scn3d_getobj3dindex(s, hub));
    EXPECT_EQ(moon->parent, zu_scn3d_getobj3dindex(s, planet));
    for (zu_tobj3d* o : {ground, hub, planet, moon}) {
        SCOPED_TRACE(o->name);
        EXPECT_STREQ(zu_obj3d_checkinvariants(o), "");
        EXPECT_EQ(o->nbquaternkey, o == ground ? 0 : kForgeAnimKeys);
        for (int32_t f = 0; f < o->nbface; ++f) ASSERT_EQ(o->face[f].render[0], ZU_RENDER_GOURMAP);
    }
    EXPECT_EQ(hub->nbpoint, 8);  // the boxes welded
    EXPECT_EQ(moon->nbpoint, 8);
    EXPECT_GT(ground->octree.nbnode, 0);
    EXPECT_EQ(s->nbcamerakey, kForgeAnimCameraKeys);
    EXPECT_EQ(s->nbkeymax, std::max(kForgeAnimKeys, kForgeAnimCameraKeys));  // the longest track

    // The baked colours: every one dimmed below white, and the omni light
    // raised some above the dimmed ambient (255 x 0.5).
    int32_t lit = 0;
    for (int32_t i = 0; i < s->nbobj3d; ++i)
        for (int32_t c = 0; c < s->obj3d[i].nbcorner; ++c) {
            const uint8_t* b = s->obj3d[i].corner[c].baked;
            ASSERT_LT(b[1], 255);
            lit += b[1] > 127;
        }
    EXPECT_GT(lit, 0);

    // Played: the hub's turn carries the planet round it and the planet's
    // spin the moon round the planet. A quarter of the track turns the hub
    // by a quarter: the planet moves from +x of the hub to the z axis.
    const auto abs = [&](zu_tobj3d* o) { return std::array<float, 3>{o->absposx, o->absposy, o->absposz}; };
    zu_scn3d_setcount(s, 0);
    zu_scn3d_updatematrix(s, 0, ZU_SCN3D_UPDATEOBJ3D, 0.0f);
    const std::array<float, 3> p0 = abs(planet), h0 = abs(hub), m0 = abs(moon);
    EXPECT_NEAR(p0[0] - h0[0], 28.0f, 1e-3f);
    EXPECT_NEAR(p0[2] - h0[2], 0.0f, 1e-3f);
    zu_scn3d_setquaterncount(s, kForgeAnimKeys / 4);
    zu_scn3d_updatematrix(s, 0, ZU_SCN3D_UPDATEOBJ3D, 0.0f);
    const std::array<float, 3> p1 = abs(planet), h1 = abs(hub), m1 = abs(moon);
    EXPECT_NEAR(p1[0] - h1[0], 0.0f, 1e-3f);
    EXPECT_NEAR(std::fabs(p1[2] - h1[2]), 28.0f, 1e-3f);
    EXPECT_NEAR(p1[1], p0[1], 1e-3f);
    // The moon keeps its distance from the planet while it goes round.
    const auto dist = [](const std::array<float, 3>& a, const std::array<float, 3>& b) {
        return std::sqrt((a[0] - b[0]) * (a[0] - b[0]) + (a[1] - b[1]) * (a[1] - b[1]) + (a[2] - b[2]) * (a[2] - b[2]));
    };
    EXPECT_NEAR(dist(m0, p0), dist(m1, p1), 1e-3f);
    EXPECT_GT(dist(m0, m1), 1.0f);
}

// Saved and loaded back, each scene is the same in every stored field; its
// batch set binds to the loaded rows; the build's sample files are these
// very bytes.
TEST_F(ForgeScenesTest, ScenesLoadBackFieldByFieldAndAreTheSampleFiles)
{
    const struct {
        Builder build;
        const char* file;
    } kCases[] = {{zu_forge_scene, "forge.scn"}, {zu_forge_terrain, "terrain.scn"}, {zu_forge_animscene, "anim.scn"}};
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.file);
        zu_tscn3d* s = keep(c.build());
        ASSERT_NE(s, nullptr);
        const std::string bytes = saved(s);
        ASSERT_FALSE(bytes.empty());
        EXPECT_TRUE(bytes == sample(c.file)) << "the sample file differs from the scene built now";
        zu_tscn3d* back = loaded(bytes);
        ASSERT_NE(back, nullptr);
        scnchunktest::expectsame(s, back);
        EXPECT_EQ(zu_geom_getnbmesh(back->geom), zu_geom_getnbmesh(s->geom));
        if (back->geom) {
            EXPECT_EQ(zu_geom_updatescn3d(back->geom, back), 1);
        }
        EXPECT_TRUE(saved(back) == bytes);
    }
}

// The exported animation: every object cut to a tetrahedron that keeps its
// keys and place in the forest, the camera track and the speeds; no
// materials of the scene, no morph targets, no batch set.
TEST_F(ForgeScenesTest, ExportedAnimationKeepsTheForgeTracks)
{
    zu_tscn3d* s = keep(zu_forge_scene());
    ASSERT_NE(s, nullptr);
    const std::string bytes = saved(s, true);
    EXPECT_TRUE(bytes == sample("forgeanim.scn"));
    zu_tscn3d* a = loaded(bytes);
    ASSERT_NE(a, nullptr);
    ASSERT_EQ(a->nbobj3d, s->nbobj3d);
    ASSERT_EQ(a->nbcamerakey, kForgeCameraKeys);
    EXPECT_EQ(std::memcmp(a->camerakey, s->camerakey, sizeof(zu_tcamerakey) * size_t(kForgeCameraKeys)), 0);
    EXPECT_EQ(a->cameraspeed, s->cameraspeed);
    EXPECT_EQ(a->quaternspeed, s->quaternspeed);
    EXPECT_EQ(a->morphspeed, s->morphspeed);
    EXPECT_EQ(a->geom, nullptr);
    ASSERT_EQ(a->nbmaterial, 1);
    EXPECT_STREQ(a->material[0].bitmap->name, ZU_SCN3D_NULLPICTURE);
    for (int32_t i = 0; i < a->nbobj3d; ++i) {
        const zu_tobj3d &x = s->obj3d[i], &y = a->obj3d[i];
        SCOPED_TRACE(x.name);
        EXPECT_STREQ(x.name, y.name);
        EXPECT_EQ(y.nbpoint, 4);
        EXPECT_EQ(y.nbface, 4);
        EXPECT_EQ(y.nbmorph, 0);
        EXPECT_EQ(x.parent, y.parent);
        ASSERT_EQ(x.nbquaternkey, y.nbquaternkey);
        if (x.nbquaternkey) {
            EXPECT_EQ(std::memcmp(x.quaternkey, y.quaternkey, sizeof(zu_tquaternkey) * size_t(x.nbquaternkey)), 0);
        }
    }
    EXPECT_EQ(zu_scn3d_getnamedobj3d(a, "box")->nbquaternkey, kForgeBoxKeys);
}

}  // namespace forgescenes
