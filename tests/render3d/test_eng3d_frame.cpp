// The frame cycle on both roads, through the recording back end: faces drawn
// at once against bucket order, the passes of multi-channel faces, the face
// budget, pool growth, the brightness and contrast sprites and frame nesting.
#include <string>
#include <utility>
#include <vector>

#include "host/host_debug.h"
#include "render3d_testutil.h"

namespace {

using Drawn = std::vector<std::pair<int32_t, int32_t>>;

bool logged(const std::string& text)
{
    for (const std::string& l : host::debugLines())
        if (l.find(text) != std::string::npos) return true;
    return false;
}

class Eng3dFrameTest : public Render3dTest {};

TEST_F(Eng3dFrameTest, OpaqueFacesDrawAtOnceSortedOnesBackToFront)
{
    for (const Road& road : kRoads) {
        SCOPED_TRACE(road.name);
        zu_test_resetall();
        setup(road.flags);
        zu_eng3d_begin3d();
        zu_eng3d_addfacetowzlist(face(1, ZU_RENDER_FLAT), 5);
        zu_eng3d_addfacetowzlist(face(2, ZU_RENDER_FLATTRANS), 10);
        zu_eng3d_addfacetowzlist(face(3, ZU_RENDER_MAPADD), 100);
        zu_eng3d_addfacetowzlist(face(4, ZU_RENDER_GOURTRANS), 10);  // same depth as 2: drawn before it
        zu_eng3d_addfacetowzlist(face(5, ZU_RENDER_MAP), 7);
        EXPECT_EQ(drawn(), (Drawn{{1, 0}, {5, 0}}));
        zu_eng3d_end3d();
        const auto polys = drawn();
        ASSERT_EQ(polys.size(), 5u);
        EXPECT_EQ(polys[2].first, 3);
        EXPECT_EQ(polys[4].first, 2);
        EXPECT_EQ(zu_testrecord3d_calls().front().kind, zu_trecord3dcall::START);
        EXPECT_EQ(zu_testrecord3d_calls().back().kind, zu_trecord3dcall::STOP);
        // Every cell went back to its pool.
        EXPECT_EQ(zu_memarray_getnbusedcell(ptr_teng3d.facepool), 0);
        EXPECT_EQ(zu_memarray_getnbusedcell(ptr_teng3d.pointpool), 0);
    }
}

TEST_F(Eng3dFrameTest, DepthsChooseTheirBucket)
{
    const struct {
        int32_t far, depth, bucket;
    } cases[] = {
        {32767, 0, 1},  {32767, -7, 1}, {65534, 0, 0},          {65534, 1000, 500},
        {32767, 32766, 32766}, {32767, 1 << 30, 32766}, {8388352, 8388351, 32766},
    };
    for (const Road& road : kRoads) {
        SCOPED_TRACE(road.name);
        zu_test_resetall();
        setup(road.flags);
        for (const auto& c : cases) {
            zu_eng3d_setclipping(0, 255, 0, 255, c.far);
            zu_eng3d_begin3d();
            zu_eng3d_addfacetowzlist(face(1, ZU_RENDER_FLATADD), c.depth);
            EXPECT_EQ(ptr_teng3d.bucketlow, c.bucket) << c.far << " " << c.depth;
            EXPECT_EQ(ptr_teng3d.buckethigh, c.bucket);
            zu_eng3d_end3d();
        }
    }
}

TEST_F(Eng3dFrameTest, MultiChannelFacesArePassedChannelByChannel)
{
    const struct {
        int32_t flags;
        Drawn queued, all;
    } cases[] = {
        // The camera-space road holds them and draws pass by pass, each pass
        // in the reverse order of the one before.
        {kHardware,
         {{3, 0}},
         {{3, 0}, {4, 0}, {2, 0}, {1, 0}, {1, 1}, {2, 1}, {4, 1}, {4, 2}, {2, 2}, {1, 2}, {4, 3}}},
        // The screen-space road draws every channel at once.
        {kSoftware,
         {{1, 0}, {1, 1}, {1, 2}, {2, 0}, {2, 1}, {2, 2}, {3, 0}, {4, 0}, {4, 1}, {4, 2}, {4, 3}},
         {{1, 0}, {1, 1}, {1, 2}, {2, 0}, {2, 1}, {2, 2}, {3, 0}, {4, 0}, {4, 1}, {4, 2}, {4, 3}}},
    };
    for (const auto& c : cases) {
        zu_test_resetall();
        setup(c.flags);
        zu_eng3d_begin3d();
        zu_eng3d_addfacetowzlist(face(1, ZU_RENDER_FLAT, 3), 5);
        zu_eng3d_addfacetowzlist(face(2, ZU_RENDER_FLAT, 3), 5);
        zu_eng3d_addfacetowzlist(face(3, ZU_RENDER_FLAT, 1), 5);
        zu_eng3d_addfacetowzlist(face(4, ZU_RENDER_MAP, 4), 5);
        EXPECT_EQ(drawn(), c.queued) << std::hex << c.flags;
        zu_eng3d_end3d();
        EXPECT_EQ(drawn(), c.all) << std::hex << c.flags;
        EXPECT_EQ(zu_memarray_getnbusedcell(ptr_teng3d.facepool), 0);
        EXPECT_EQ(zu_memarray_getnbusedcell(ptr_teng3d.pointpool), 0);
    }
}

// The 90th queued face flushes the pass lists; the buckets wait for the end.
TEST_F(Eng3dFrameTest, FaceBudgetFlushesPassesNotBuckets)
{
    setup(kHardware);
    zu_eng3d_begin3d();
    zu_eng3d_addfacetowzlist(face(1, ZU_RENDER_FLAT, 2), 5);
    for (int32_t i = 0; i < 88; ++i) zu_eng3d_addfacetowzlist(face(10, ZU_RENDER_FLATTRANS), 5);
    EXPECT_TRUE(drawn().empty());
    EXPECT_EQ(ptr_teng3d.nbqueued, 89);
    zu_eng3d_addfacetowzlist(face(11, ZU_RENDER_FLATTRANS), 5);
    EXPECT_EQ(drawn(), (Drawn{{1, 0}, {1, 1}}));
    EXPECT_EQ(ptr_teng3d.nbqueued, 0);
    zu_eng3d_end3d();
    EXPECT_EQ(drawn().size(), 91u);
    EXPECT_EQ(drawn()[2].first, 11);
}

TEST_F(Eng3dFrameTest, PoolsGrowByAQuarterAfterAnOverflow)
{
    for (const Road& road : kRoads) {
        SCOPED_TRACE(road.name);
        zu_test_resetall();
        setup(road.flags);
        zu_eng3d_begin3d();
        // The face pool runs dry while a polygon ends.
        std::vector<void*> cells;
        while (void* c = zu_memarray_alloc(ptr_teng3d.facepool)) cells.push_back(c);
        EXPECT_EQ(cells.size(), 90u);
        zu_render_begin(ZU_RENDER_SCREEN);
        for (int32_t i = 0; i < 3; ++i) zu_render_vertex(10.0f * i, 10.0f * (i & 1), 5, 0, 0, 0);
        zu_render_end();
        EXPECT_EQ(ptr_teng3d.faceoverflow, 1);
        for (void* c : cells) zu_memarray_dealloc(ptr_teng3d.facepool, c);
        zu_eng3d_end3d();
        zu_eng3d_begin3d();
        EXPECT_EQ(zu_memarray_getnbtotalcell(ptr_teng3d.facepool), 112);
        EXPECT_EQ(zu_memarray_getnbtotalcell(ptr_teng3d.pointpool), 270);
        EXPECT_EQ(ptr_teng3d.faceoverflow, 0);
        // Then the point pool: with n + 5 free cells nothing is queued.
        cells.clear();
        for (int32_t i = 0; i < 270 - 8; ++i) cells.push_back(zu_memarray_alloc(ptr_teng3d.pointpool));
        zu_render_begin(ZU_RENDER_SCREEN);
        for (int32_t i = 0; i < 3; ++i) zu_render_vertex(10.0f * i, 10.0f * (i & 1), 5, 0, 0, 0);
        zu_render_end();
        EXPECT_EQ(ptr_teng3d.pointoverflow, 1);
        EXPECT_EQ(zu_memarray_getnbusedcell(ptr_teng3d.facepool), 0);
        // Cells left in use are taken back, with a report, at the next frame.
        zu_eng3d_end3d();
        zu_eng3d_begin3d();
        EXPECT_TRUE(logged("Error detected, eng3d pointglobal not empty!"));
        EXPECT_FALSE(logged("faceglobal"));
        EXPECT_EQ(zu_memarray_getnbtotalcell(ptr_teng3d.pointpool), 337);
        EXPECT_EQ(zu_memarray_getnbusedcell(ptr_teng3d.pointpool), 0);
        zu_eng3d_end3d();
    }
}

TEST_F(Eng3dFrameTest, BrightnessAndContrastSprites)
{
    const struct {
        int32_t brightness, contrast;
        std::vector<std::pair<int32_t, int32_t>> sprites;  // (mode, colour) in drawing order
    } cases[] = {
        {15, -15, {}},
        {-16, 0, {{ZU_RENDER_FLATSUB, 16}}},
        {0, 16, {{ZU_RENDER_FLATMUL, 135}}},
        {20, -16, {{ZU_RENDER_FLATADD, 20}, {ZU_RENDER_FLATMUL, 119}}},  // same bucket: the later first
        {255, -255, {{ZU_RENDER_FLATADD, 255}, {ZU_RENDER_FLATMUL, 0}}},
    };
    for (const Road& road : kRoads)
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(road.name) + " " + std::to_string(c.brightness) + " " +
                         std::to_string(c.contrast));
            zu_test_resetall();
            setup(road.flags);
            zu_eng3d_setbrightness(c.brightness);
            zu_eng3d_setcontrast(c.contrast);
            zu_eng3d_begin3d();
            zu_eng3d_end3d();
            const auto polys = zu_testrecord3d_polygons();
            ASSERT_EQ(polys.size(), c.sprites.size());
            for (size_t i = 0; i < polys.size(); ++i) {
                const zu_trecord3dpoly& p = polys[i];
                EXPECT_EQ(p.mode, c.sprites[i].first);
                EXPECT_EQ(p.alpha, 255);
                EXPECT_EQ(p.material, nullptr);
                ASSERT_EQ(p.v.size(), 4u);
                const bool hw = road.flags == kHardware;
                // Camera road: corners (+-16, +-16, 16) for the whole view at
                // depth 16; screen road: the whole screen at 1 / 16.
                const float k = hw ? 1.0f : 4096.0f;
                for (const auto& v : p.v) {
                    EXPECT_FLOAT_EQ(v[3], c.sprites[i].second * k);
                    if (hw) {
                        EXPECT_FLOAT_EQ(std::abs(v[0]), 16.0f);
                        EXPECT_FLOAT_EQ(std::abs(v[1]), 16.0f);
                        EXPECT_FLOAT_EQ(v[2], 16.0f);
                    } else {
                        EXPECT_TRUE(v[0] == 0.0f || v[0] == 256.0f);
                        EXPECT_TRUE(v[1] == 0.0f || v[1] == 256.0f);
                        EXPECT_FLOAT_EQ(v[2], 1.0f / 16.0f);
                    }
                }
            }
        }
}

TEST_F(Eng3dFrameTest, NestingAndMisuse)
{
    setup(kHardware);
    zu_eng3d_begin3d();
    zu_eng3d_begin3d();
    zu_eng3d_addfacetowzlist(face(1, ZU_RENDER_FLATTRANS), 5);
    zu_eng3d_end3d();  // inner: draws nothing by itself
    EXPECT_TRUE(drawn().empty());
    EXPECT_EQ(zu_testrecord3d_count(zu_trecord3dcall::START), 1);
    zu_eng3d_flush();  // inside a frame: reported, still presented
    EXPECT_TRUE(logged("Error, zu_eng3d::end3d() was not called!"));
    EXPECT_EQ(zu_testrecord3d_count(zu_trecord3dcall::FLUSH), 1);
    zu_eng3d_end3d();
    EXPECT_EQ(drawn(), (Drawn{{1, 0}}));
    EXPECT_EQ(zu_testrecord3d_count(zu_trecord3dcall::STOP), 1);

    zu_eng3d_end3d();  // without begin3d
    EXPECT_TRUE(logged("Error, zu_eng3d::start3d() was not called!"));
    EXPECT_EQ(ptr_teng3d.depth, 0);
    EXPECT_EQ(zu_testrecord3d_count(zu_trecord3dcall::STOP), 1);

    zu_eng3d_clearscreen();
    EXPECT_EQ(zu_testrecord3d_count(zu_trecord3dcall::CLEARSCREEN), 1);
    ptr_teng3d.fastprinty = 24;
    zu_eng3d_flush();
    EXPECT_EQ(zu_render_getfastprinty(), 0);
}

// A face queued after the outermost close does not reach the freed cells of
// the frame before.
TEST_F(Eng3dFrameTest, DrainedBucketsHoldNoFreedFaces)
{
    setup(kSoftware);
    zu_eng3d_begin3d();
    zu_eng3d_addfacetowzlist(face(1, ZU_RENDER_FLATTRANS), 5);
    zu_eng3d_end3d();
    zu_eng3d_addfacetowzlist(face(2, ZU_RENDER_FLATTRANS), 5);
    EXPECT_EQ(ptr_teng3d.bucket[5]->next, nullptr);
    zu_eng3d_begin3d();  // takes the stray cells back
    EXPECT_TRUE(logged("faceglobal not empty"));
    zu_eng3d_end3d();
    EXPECT_EQ(drawn(), (Drawn{{1, 0}}));
}

}  // namespace
