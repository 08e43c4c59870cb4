// The hardware back end's scene geometry over the forge's scenes: the static
// and dynamic loads record a display list for every face list of their
// objects, and drawing replays each of them, primitive by primitive.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "host/host_gpu.h"
#include "host/host_video.h"
#include "zu_driver.h"
#include "zu_eng3d.h"
#include "zu_filememory.h"
#include "zu_forge_scenes.h"
#include "zu_geom_build.h"
#include "zu_lowmem.h"
#include "zu_obj3d.h"
#include "zu_scn3d.h"
#include "zu_scn3d_chunk.h"
#include "zu_scn3d_life.h"
#include "zu_screen.h"
#include "zu_testfixture.h"

namespace forgegeometry {

// One primitive as the trace lists it.
struct Primitive {
    host::GpuPrimitive kind;
    int32_t vertices;
    bool operator==(const Primitive& o) const { return kind == o.kind && vertices == o.vertices; }
};

std::ostream& operator<<(std::ostream& out, const Primitive& p)
{
    return out << int32_t(p.kind) << ":" << p.vertices;
}

// What drawing a face list must replay: its triangles as one run, then each
// fan, then each strip.
void expect(zu_tgeomfacelist* list, std::vector<Primitive>* out)
{
    if (const int32_t n = zu_geom_facelistgetnbtriangle(list)) out->push_back({host::GpuPrimitive::kTriangles, n});
    for (int32_t i = 0; i < zu_geom_facelistgetnbfan(list); ++i)
        if (const int32_t k = zu_geom_facelistgetfanprimitivecount(list, i)) out->push_back({host::GpuPrimitive::kFan, k});
    for (int32_t i = 0; i < zu_geom_facelistgetnbstrip(list); ++i)
        if (const int32_t k = zu_geom_facelistgetstripprimitivecount(list, i))
            out->push_back({host::GpuPrimitive::kStrip, k});
}

// The primitives of every face list of the set's objects of one class.
std::vector<Primitive> expected(zu_tgeom* geom, uint32_t kind, int32_t* lists)
{
    std::vector<Primitive> out;
    *lists = 0;
    for (int32_t m = 0; m < zu_geom_getnbmesh(geom); ++m) {
        zu_tgeommesh* mesh = zu_geom_getindexedmesh(geom, m);
        if (!(zu_geom_meshgetobj3d(mesh)->flag & kind)) continue;
        for (int32_t f = 0; f < zu_geom_meshgetnbfacelist(mesh); ++f) {
            expect(zu_geom_meshgetindexedfacelist(mesh, f), &out);
            ++*lists;
        }
    }
    return out;
}

class ForgeGeometry : public ZuTest {
protected:
    void TearDown() override
    {
        if (scene) zu_scn3d_free(scene);
        ZuTest::TearDown();
    }

    // The driver on the hardware road, as the game starts it.
    void boot()
    {
        zu_texternplugin* table = zu_driver_start(nullptr, 1048576, nullptr);
        ASSERT_NE(table, nullptr);
        zu_driver_setexternplugin(table);
        zu_screen_setmode(640, 528, 16, -1, "");
        zu_eng3d_install(ZU_ENG3D_CLIP | ZU_ENG3D_HARDWARE | ZU_ENG3D_CAMERA, 400);
        ASSERT_TRUE(zu_eng3d_getflag() & ZU_ENG3D_HARDWARE);
    }

    // Every object shown in front of the camera, as the display leaves them.
    void show()
    {
        for (int32_t i = 0; i < scene->nbobj3d; ++i) {
            zu_tobj3d& o = scene->obj3d[i];
            o.flag |= ZU_OBJ3D_DISPLAYED;
            o.matrix = {{1, 0, 0, 0, 1, 0, 0, 0, 1}};
            o.destposx = 0.0f;
            o.destposy = 0.0f;
            o.destposz = 300.0f;
        }
    }

    // The trace of one draw.
    template <typename F>
    std::vector<host::GpuTraceEntry> draw(F&& call)
    {
        host::gfxCopyDisplay(nullptr, true);
        zu_driver_render3dstart();
        call();
        std::vector<host::GpuTraceEntry> trace = host::gpuTrace();
        zu_driver_render3dstop();
        return trace;
    }

    // Loads both classes, checks that each load records the face lists of
    // its objects only, and that each draw replays every primitive of them.
    void loadAndDraw(int32_t staticlists, int32_t dynamiclists)
    {
        zu_driver_render3dloadmaterial(scene->nbmaterial, scene->material);
        // The static load takes the scene's own set (or builds one of mode
        // 2), the dynamic load builds one of mode 2: the same sets, made
        // here beforehand, give the primitives each draw must replay.
        zu_tgeom* own = zu_scn3d_getgeom(scene) ? zu_scn3d_getgeom(scene) : zu_geom_new(scene, 2);
        // A loaded set names its objects and materials by index until bound,
        // as the driver's loads bind it.
        if (own == zu_scn3d_getgeom(scene)) {
            EXPECT_EQ(zu_geom_updatescn3d(own, scene), 1);
        }
        zu_tgeom* two = zu_geom_new(scene, 2);
        int32_t ns = 0, nd = 0;
        const std::vector<Primitive> wantstatic = expected(own, ZU_OBJ3D_STATICGEOM, &ns);
        const std::vector<Primitive> wantdynamic = expected(two, ZU_OBJ3D_DYNAMICGEOM, &nd);
        EXPECT_EQ(ns, staticlists);
        EXPECT_EQ(nd, dynamiclists);
        replayed[0] = wantstatic;
        replayed[1] = wantdynamic;
        if (own != zu_scn3d_getgeom(scene)) zu_geom_free(own);
        zu_geom_free(two);

        void* s = zu_driver_render3dloadstaticgeom(scene);
        void* d = zu_driver_render3dloaddynamicgeom(scene);
        ASSERT_NE(s, nullptr);
        ASSERT_NE(d, nullptr);
        EXPECT_EQ(zu_scn3d_getgeom(scene), nullptr);
        // A display list for exactly the face lists of the load's class.
        for (auto [handle, kind] : {std::pair{s, uint32_t(ZU_OBJ3D_STATICGEOM)}, std::pair{d, uint32_t(ZU_OBJ3D_DYNAMICGEOM)}}) {
            auto* geom = static_cast<zu_tgeom*>(handle);
            int32_t recorded = 0;
            for (int32_t m = 0; m < zu_geom_getnbmesh(geom); ++m) {
                zu_tgeommesh* mesh = zu_geom_getindexedmesh(geom, m);
                const bool mine = (zu_geom_meshgetobj3d(mesh)->flag & kind) != 0;
                for (int32_t f = 0; f < zu_geom_meshgetnbfacelist(mesh); ++f) {
                    const bool has = zu_geom_facelistgettrianglepointer(zu_geom_meshgetindexedfacelist(mesh, f)) != nullptr;
                    EXPECT_EQ(has, mine) << zu_geom_meshgetobj3d(mesh)->name << " list " << f;
                    recorded += has;
                }
            }
            EXPECT_EQ(recorded, kind == ZU_OBJ3D_STATICGEOM ? staticlists : dynamiclists);
        }

        show();
        for (auto [handle, want, indexed] : {std::tuple{s, &wantstatic, false}, std::tuple{d, &wantdynamic, true}}) {
            SCOPED_TRACE(indexed ? "dynamic" : "static");
            const std::vector<host::GpuTraceEntry> trace =
                draw([&, h = handle, dyn = indexed] { dyn ? zu_driver_render3ddrawdynamicgeom(h) : zu_driver_render3ddrawstaticgeom(h); });
            std::vector<Primitive> got;
            for (const host::GpuTraceEntry& e : trace) {
                EXPECT_TRUE(e.fromList);
                EXPECT_EQ(e.indexed, indexed);
                got.push_back({e.primitive, e.vertices});
            }
            EXPECT_EQ(got, *want);
        }
        zu_driver_render3dunloadstaticgeom(s);
        zu_driver_render3dunloaddynamicgeom(d);
        // A second round (both sets now built by the loads) ends where the
        // first did: the loads and unloads leave no block behind.
        const int32_t blocks = zu_lowmem_getnbusedblock();
        s = zu_driver_render3dloadstaticgeom(scene);
        d = zu_driver_render3dloaddynamicgeom(scene);
        draw([&] {
            zu_driver_render3ddrawstaticgeom(s);
            zu_driver_render3ddrawdynamicgeom(d);
        });
        zu_driver_render3dunloadstaticgeom(s);
        zu_driver_render3dunloaddynamicgeom(d);
        EXPECT_EQ(zu_lowmem_getnbusedblock(), blocks);
        zu_driver_render3dunloadmaterial(scene->nbmaterial, scene->material);
    }

    zu_tscn3d* scene = nullptr;
    std::vector<Primitive> replayed[2];  // static, dynamic
};

int32_t count(const std::vector<Primitive>& list, host::GpuPrimitive kind)
{
    int32_t n = 0;
    for (const Primitive& p : list) n += p.kind == kind;
    return n;
}

// The textured scene: its own batch set (build mode 4: strips and fans) for
// the floor and the box, the morphing sphere as dynamic geometry.
TEST_F(ForgeGeometry, TexturedSceneBatchesAreRecordedAndDrawnWhole)
{
    boot();
    scene = zu_forge_scene();
    ASSERT_NE(scene, nullptr);
    ASSERT_NE(zu_scn3d_getgeom(scene), nullptr);
    // Floor: two channels of one material pair each; box: one; sphere: one.
    loadAndDraw(3, 1);
    // Mode 4 joins the quads into strips; the driver's mode 2 gives the
    // sphere's quads as fans and its pole triangles as one run.
    EXPECT_GT(count(replayed[0], host::GpuPrimitive::kStrip), 0);
    EXPECT_EQ(count(replayed[1], host::GpuPrimitive::kFan), kForgeSphereSegments * (kForgeSphereRings - 2));
    EXPECT_EQ(count(replayed[1], host::GpuPrimitive::kTriangles), 1);
}

// The same scene as the build's sample file holds it: the loaded batch set,
// rebound to the loaded rows, is what the static load records.
TEST_F(ForgeGeometry, SampleFileBatchesAreRecordedAndDrawnWhole)
{
    boot();
    std::ifstream in(std::string(ZU_SAMPLE_DATA_DIR) + "/scenes/forge.scn", std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    ASSERT_FALSE(bytes.empty());
    zu_filememory_directinstall("forge.scn", bytes.data(), int32_t(bytes.size()));
    scene = zu_scn3d_load("forge.scn");
    zu_filememory_uninstall("forge.scn");
    ASSERT_NE(scene, nullptr);
    ASSERT_NE(zu_scn3d_getgeom(scene), nullptr);
    loadAndDraw(3, 1);
    EXPECT_GT(count(replayed[0], host::GpuPrimitive::kStrip), 0);
}

// The terrain: one static object without a set of its own, one triangle run.
TEST_F(ForgeGeometry, TerrainIsOneStaticTriangleRun)
{
    boot();
    scene = zu_forge_terrain();
    ASSERT_NE(scene, nullptr);
    ASSERT_EQ(zu_scn3d_getgeom(scene), nullptr);
    loadAndDraw(1, 0);
    EXPECT_EQ(replayed[0], (std::vector<Primitive>{{host::GpuPrimitive::kTriangles, 3 * kForgeTerrainTriangles}}));
    EXPECT_TRUE(replayed[1].empty());
}

}  // namespace forgegeometry
