// The frame benchmark's scene: 200 welded spheres on a grid with their
// materials, the sample file the forge writes, and what the benchmark's two
// cameras see of it.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>

#include "scn3d_testutil.h"
#include "zu_bitmap.h"
#include "zu_eng3d.h"
#include "zu_filememory.h"
#include "zu_forge_scenes.h"
#include "zu_material3d.h"
#include "zu_obj3d_edit.h"
#include "zu_render.h"
#include "zu_scn3d_chunk.h"
#include "zu_scn3d_display.h"
#include "zu_scn3d_play.h"
#include "zu_testrecord3d.h"

namespace forgebench {

class ForgeBenchTest : public Scn3dTest {
protected:
    zu_tscn3d* keep(zu_tscn3d* s)
    {
        if (s) scenes.push_back(s);
        return s;
    }
};

TEST_F(ForgeBenchTest, TwoHundredWeldedSpheresOnFourMaterials)
{
    zu_tscn3d* s = keep(zu_forge_bench());
    ASSERT_NE(s, nullptr);
    EXPECT_STREQ(s->name, "bench");
    ASSERT_EQ(s->nbmaterial, kForgeBenchMaterials);
    for (int32_t m = 0; m < kForgeBenchMaterials; ++m) {
        ASSERT_NE(s->material[m].bitmap, nullptr);
        EXPECT_EQ(std::string(s->material[m].bitmap->name), "bench" + std::to_string(m));
    }
    ASSERT_EQ(s->nbobj3d, kForgeBenchObjects);
    int32_t faces = 0;
    const int32_t n = kForgeBenchSegments;
    for (int32_t i = 0; i < s->nbobj3d; ++i) {
        zu_tobj3d* o = &s->obj3d[i];
        ASSERT_STREQ(zu_obj3d_checkinvariants(o), "") << i;
        EXPECT_EQ(std::string(o->name), "ball" + std::to_string(i));
        // Welded at the seam and the poles: n - 1 rings of n points and the two poles.
        EXPECT_EQ(o->nbpoint, n * (n - 1) + 2) << i;
        EXPECT_EQ(o->nbface, n * n) << i;
        const int32_t column = i % kForgeBenchColumns;
        EXPECT_FLOAT_EQ(o->posx, -380.0f + 40.0f * float(column) + (column < 10 ? -200.0f : 200.0f)) << i;
        EXPECT_FLOAT_EQ(o->posy, -180.0f + 40.0f * float(i / kForgeBenchColumns)) << i;
        EXPECT_FLOAT_EQ(o->posz, 0.0f) << i;
        for (int32_t f = 0; f < o->nbface; ++f) {
            ASSERT_EQ(o->face[f].material[0], i % kForgeBenchMaterials) << i;
            ASSERT_EQ(o->face[f].render[0], ZU_RENDER_GOURMAP) << i;
        }
        faces += o->nbface;
    }
    EXPECT_EQ(faces, kForgeBenchFaces);
    EXPECT_EQ(s->nbkeymax, 0);
    EXPECT_EQ(s->nbcamerakey, 0);
}

TEST_F(ForgeBenchTest, SampleFileIsTheSceneBuiltNow)
{
    zu_tscn3d* s = keep(zu_forge_bench());
    ASSERT_NE(s, nullptr);
    zu_filememory_directcreate("bench.scn");
    zu_scn3d_save(s, "bench.scn");
    void* data = nullptr;
    int32_t size = 0;
    zu_filememory_getbuffer("bench.scn", &data, &size);
    const std::string bytes = data && size > 0 ? std::string(static_cast<const char*>(data), size_t(size)) : "";
    zu_filememory_uninstall("bench.scn");
    ASSERT_FALSE(bytes.empty());
    std::ifstream in(std::string(ZU_SAMPLE_DATA_DIR) + "/scenes/bench.scn", std::ios::binary);
    const std::string sample((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_TRUE(bytes == sample) << "the sample file differs from the scene built now";
}

// The benchmark's cameras: at (0, 0, 600) every sphere is in view and none
// crosses the screen's edge; moved to x = -731 the right block (x > 0) lies
// wholly off the left edge and the left block wholly inside.
TEST_F(ForgeBenchTest, BenchmarkCamerasSeeAllOrHalf)
{
    zu_testrecord3d_setup(640, 528, 0, 30000);
    zu_tscn3d* s = keep(zu_forge_bench());
    ASSERT_NE(s, nullptr);
    const struct {
        float x;
        int32_t inview;
    } cases[] = {{0.0f, kForgeBenchObjects}, {-731.0f, kForgeBenchObjects / 2}};
    for (const auto& c : cases) {
        zu_scn3d_setcamera(s, 0, 0, 0, c.x, 0.0f, 600.0f);
        zu_testrecord3d_clear();
        zu_eng3d_begin3d();
        zu_scn3d_display(s);
        zu_eng3d_end3d();
        int32_t inview = 0, clipped = 0;
        for (int32_t i = 0; i < s->nbobj3d; ++i) {
            const zu_tobj3d& o = s->obj3d[i];
            if (!(o.flag & ZU_OBJ3D_INVIEW)) continue;
            ++inview;
            if (o.flag & (ZU_OBJ3D_CLIPX | ZU_OBJ3D_CLIPY | ZU_OBJ3D_CLIPZ)) ++clipped;
            EXPECT_TRUE(c.x == 0.0f || o.posx < 0.0f) << i;
        }
        EXPECT_EQ(inview, c.inview) << c.x;
        EXPECT_EQ(clipped, 0) << c.x;
        // About half of each visible sphere's faces turn towards the camera.
        const int32_t drawn = zu_testrecord3d_count(zu_trecord3dcall::BEGIN);
        EXPECT_GT(drawn, c.inview * kForgeBenchSegments * kForgeBenchSegments * 4 / 10) << c.x;
        EXPECT_LT(drawn, c.inview * kForgeBenchSegments * kForgeBenchSegments * 6 / 10) << c.x;
    }
    zu_eng3d_uninstall();
}

}  // namespace forgebench
