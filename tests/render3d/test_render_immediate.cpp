// Immediate-mode polygons and shapes through the recording back end, on the
// three roads: clipping, depth keys, back faces, the camera-space forms,
// channels, materials and the limits of the interface.
#include <cmath>
#include <string>
#include <vector>

#include "host/host_debug.h"
#include "render3d_testutil.h"
#include "zu_material3d.h"

namespace {

bool logged(const std::string& text)
{
    for (const std::string& l : host::debugLines())
        if (l.find(text) != std::string::npos) return true;
    return false;
}

class RenderImmediateTest : public Render3dTest {
protected:
    // Camera at the origin looking along +z.
    static void camera()
    {
        zu_tmatrix m;
        zu_math_matrixsetidentity(&m);
        zu_render_camera(0, 0, 0, &m);
    }
    struct V {
        float x, y, z;
    };
    static void polygon(int32_t type, const std::vector<V>& vs)
    {
        zu_render_begin(type);
        for (const V& v : vs) zu_render_vertex(v.x, v.y, v.z, 100, 150, 200);
        zu_render_end();
    }
    // One polygon in a frame; the polygons the back end received.
    static std::vector<zu_trecord3dpoly> frame(int32_t type, const std::vector<V>& vs, int32_t mode = ZU_RENDER_FLAT)
    {
        zu_testrecord3d_clear();
        camera();
        zu_render_shader(0, 0, 255, 10, 20, 30, mode);
        zu_eng3d_begin3d();
        polygon(type, vs);
        zu_eng3d_end3d();
        return zu_testrecord3d_polygons();
    }
    // A screen triangle whose first vertex has two channels, the second one.
    static void twochannels()
    {
        zu_render_begin(ZU_RENDER_SCREEN);
        zu_render_vertex(0, 0, 5, 0, 0, 0);
        zu_render_mapchannel(1, 2);
        zu_render_mapchannel(3, 4);
        zu_render_vertex(100, 0, 5, 0, 0, 0);
        zu_render_mapchannel(5, 6);
        zu_render_vertex(0, 100, 5, 0, 0, 0);
    }
    static std::vector<float> column(const zu_trecord3dpoly& p, int32_t k)
    {
        std::vector<float> out;
        for (const auto& v : p.v) out.push_back(v[k]);
        return out;
    }
};

// A world triangle with depths 0.5, 2 and 2 is cut at depth 1 into a
// quadrangle on the screen-space road; the camera-space road hands on the
// three camera-space points.
TEST_F(RenderImmediateTest, NearCut)
{
    const std::vector<V> tri = {{0, 0, 0.5f}, {1, 0, 2}, {0, 1, 2}};
    setup(kSoftware);
    auto polys = frame(ZU_RENDER_WORLD, tri);
    ASSERT_EQ(polys.size(), 1u);
    EXPECT_EQ(column(polys[0], 2), (std::vector<float>{1.0f, 0.5f, 0.5f, 1.0f}));
    EXPECT_FLOAT_EQ(polys[0].v[0][0], 128.0f + 128.0f / 3.0f);  // t = 1/3 along the first edge, at depth 1
    EXPECT_FLOAT_EQ(polys[0].v[1][0], 128.0f + 64.0f);          // (1, 0, 2)
    zu_test_resetall();
    setup(kHardware);
    polys = frame(ZU_RENDER_WORLD, tri);
    ASSERT_EQ(polys.size(), 1u);
    EXPECT_EQ(column(polys[0], 2), (std::vector<float>{0.5f, 2.0f, 2.0f}));
    EXPECT_EQ(column(polys[0], 3), (std::vector<float>{10.0f, 10.0f, 10.0f}));
    // Wholly before the near plane: nothing on either road.
    for (const Road& road : kRoads) {
        zu_test_resetall();
        setup(road.flags);
        EXPECT_TRUE(frame(ZU_RENDER_WORLD, {{0, 0, 0.5f}, {1, 0, 0.9f}, {0, 1, 0.2f}}).empty()) << road.name;
    }
}

TEST_F(RenderImmediateTest, DepthKeysAndTheFarDepth)
{
    for (const Road& road : kRoads) {
        SCOPED_TRACE(road.name);
        zu_test_resetall();
        setup(road.flags);
        camera();
        zu_render_shader(0, 0, 255, 1, 1, 1, ZU_RENDER_FLATTRANS);
        zu_eng3d_begin3d();
        polygon(ZU_RENDER_WORLD, {{0, 0, 10}, {1, 0, 40000}, {0, 1, 40000}});
        EXPECT_EQ(ptr_teng3d.buckethigh, 32766);
        EXPECT_EQ(ptr_teng3d.bucketlow, 32766);
        zu_eng3d_end3d();
        zu_eng3d_begin3d();
        polygon(ZU_RENDER_WORLD, {{0, 0, 32767}, {1, 0, 40000}, {0, 1, 50000}});
        polygon(ZU_RENDER_SCREEN, {{0, 0, 32767}, {10, 0, 32767}, {0, 10, 40000}});
        EXPECT_EQ(zu_memarray_getnbusedcell(ptr_teng3d.facepool), 0);
        polygon(ZU_RENDER_WORLD, {{0, 0, 5.5f}, {1, 0, 7.9f}, {0, 1, 6}});
        EXPECT_EQ(ptr_teng3d.buckethigh, 7);
        zu_eng3d_end3d();
    }
}

TEST_F(RenderImmediateTest, TypeOneDropsBackFaces)
{
    // At depth 10 the points project to c, c + (12.8, 0), c + (0, 12.8): a
    // term of +163.84, clockwise on the screen: a back face.
    const std::vector<V> back = {{0, 0, 10}, {1, 0, 10}, {0, 1, 10}};
    const std::vector<V> front = {{0, 0, 10}, {0, 1, 10}, {1, 0, 10}};
    for (const Road& road : kRoads) {
        SCOPED_TRACE(road.name);
        zu_test_resetall();
        setup(road.flags);
        EXPECT_TRUE(frame(ZU_RENDER_WORLDCULL, back).empty());
        EXPECT_EQ(frame(ZU_RENDER_WORLD, back).size(), 1u);
        EXPECT_EQ(frame(ZU_RENDER_WORLDCULL, front).size(), 1u);
        EXPECT_EQ(frame(7, back).size(), 1u);  // any other type behaves like 2
    }
}

// Road 3: render units turned to camera space, z (x - 128) x factor x W / 256.
TEST_F(RenderImmediateTest, ScreenPolygonsOnTheCameraRoad)
{
    setup(kHardware);
    auto polys = frame(ZU_RENDER_SCREEN, {{192, 64, 4}, {64, 64, 4}, {64, 192, 8}});
    ASSERT_EQ(polys.size(), 1u);
    EXPECT_EQ(column(polys[0], 0), (std::vector<float>{2, -2, -4}));
    EXPECT_EQ(column(polys[0], 1), (std::vector<float>{-2, -2, 4}));
    EXPECT_EQ(column(polys[0], 2), (std::vector<float>{4, 4, 8}));
    // Neither clipped nor culled: far outside the view and clockwise.
    polys = frame(ZU_RENDER_SCREEN, {{-5000, 0, 4}, {-4000, 0, 4}, {-5000, 10, 4}});
    EXPECT_EQ(polys.size(), 1u);
    // Depths at the far depth drop it and give its cells back.
    EXPECT_TRUE(frame(ZU_RENDER_SCREEN, {{0, 0, 32767}, {1, 0, 32767}, {0, 1, 32767}}).empty());
    EXPECT_EQ(zu_memarray_getnbusedcell(ptr_teng3d.pointpool), 0);
}

TEST_F(RenderImmediateTest, ScreenQuadCoversTheClipRectangleExactly)
{
    setup(kSoftware, 320, 200);
    zu_eng3d_setclipping(20, 219, 10, 109, 32767);
    auto polys = frame(ZU_RENDER_SCREEN, {{0, 0, 10}, {256, 0, 10}, {256, 256, 10}, {0, 256, 10}});
    ASSERT_EQ(polys.size(), 1u);
    EXPECT_EQ(column(polys[0], 0), (std::vector<float>{20, 220, 220, 20}));
    EXPECT_EQ(column(polys[0], 1), (std::vector<float>{10, 10, 110, 110}));
    EXPECT_FLOAT_EQ(polys[0].v[0][2], 0.1f);
    // Colours reach the back end times z x 65536 (flat) or as the point's
    // value on the 65536 scale over the depth (Gouraud at full colour).
    polys = frame(ZU_RENDER_SCREEN, {{0, 0, 10}, {256, 0, 10}, {256, 256, 10}, {0, 256, 10}}, ZU_RENDER_GOUR);
    ASSERT_EQ(polys.size(), 1u);
    EXPECT_FLOAT_EQ(polys[0].v[0][3], 100.0f * 6553.6f * 10.0f / 256.0f);
    // Half outside on the left: clipped to the edge.
    polys = frame(ZU_RENDER_SCREEN, {{-128, 0, 10}, {128, 0, 10}, {128, 256, 10}, {-128, 256, 10}});
    ASSERT_EQ(polys.size(), 1u);
    for (float x : column(polys[0], 0)) EXPECT_GE(x, 20.0f);
}

TEST_F(RenderImmediateTest, VerticesAndChannels)
{
    setup(kSoftware);
    zu_eng3d_begin3d();
    zu_render_begin(ZU_RENDER_SCREEN);
    zu_render_mapchannel(9, 9);  // before any vertex: nothing
    EXPECT_EQ(ptr_trenderdirect.nbchannel, 0);
    for (int32_t i = 0; i < 300; ++i) zu_render_vertex(static_cast<float>(i), 0, 5, 0, 0, 0);
    EXPECT_EQ(ptr_teng3d.nbvertex, 256);
    twochannels();
    for (int32_t i = 0; i < 6; ++i) zu_render_mapchannel(7, 8);  // a fifth and sixth: nothing
    EXPECT_EQ(ptr_trenderdirect.nbchannel, 4);
    EXPECT_EQ(ptr_trenderdirect.currentchannel, 4);
    EXPECT_EQ(ptr_teng3d.vertexb[0].u[1], 3.0f);
    EXPECT_EQ(ptr_teng3d.vertexb[1].v[0], 6.0f);
    zu_render_abort();
    EXPECT_EQ(ptr_teng3d.nbvertex, 3);  // the vertices stay readable
    zu_eng3d_end3d();

    // Two channels: the screen-space road draws both at once.
    zu_render_shader(0, 0, 255, 1, 0, 0, ZU_RENDER_FLAT);
    zu_render_shader(1, 0, 255, 2, 0, 0, ZU_RENDER_MAPADD);
    zu_testrecord3d_clear();
    zu_eng3d_begin3d();
    twochannels();
    zu_render_end();
    // Two vertices queue nothing; no texture coordinates make one channel.
    zu_render_begin(ZU_RENDER_SCREEN);
    zu_render_vertex(0, 0, 5, 0, 0, 0);
    zu_render_vertex(100, 0, 5, 0, 0, 0);
    zu_render_end();
    polygon(ZU_RENDER_SCREEN, {{0, 0, 5}, {100, 0, 5}, {0, 100, 5}});
    zu_eng3d_end3d();
    const auto polys = zu_testrecord3d_polygons();
    ASSERT_EQ(polys.size(), 3u);
    EXPECT_EQ(polys[0].mode, ZU_RENDER_FLAT);
    EXPECT_EQ(polys[1].mode, ZU_RENDER_MAPADD);
    EXPECT_FLOAT_EQ(polys[1].v[0][6], 3.0f * 65536.0f / 5.0f);
    EXPECT_EQ(polys[2].mode, ZU_RENDER_FLAT);
}

TEST_F(RenderImmediateTest, ShaderChecksTheMaterialIndex)
{
    setup(kHardware);
    zu_tmaterial3d rows[2] = {};
    EXPECT_EQ(frame(ZU_RENDER_WORLD, {{0, 0, 5}, {0, 1, 5}, {1, 0, 5}}).at(0).material, nullptr);
    zu_render_shader(0, -1, 255, 1, 1, 1, ZU_RENDER_MAP);
    EXPECT_TRUE(logged("Error, invalid material index!"));
    EXPECT_EQ(ptr_trenderdirect.channel[0].material, -1);  // stored all the same
    zu_material3d_render3dloadmaterial(2, rows);
    const struct {
        int32_t index;
        zu_tmaterial3d* want;
        bool reported;
    } cases[] = {{0, &rows[0], false}, {1, &rows[1], false}, {2, nullptr, true}, {-1, nullptr, true}};
    for (const auto& c : cases) {
        host::debugClear();
        zu_testrecord3d_clear();
        camera();
        zu_render_shader(0, c.index, 255, 1, 1, 1, ZU_RENDER_MAP);
        EXPECT_EQ(logged("invalid material index"), c.reported) << c.index;
        zu_eng3d_begin3d();
        polygon(ZU_RENDER_WORLD, {{0, 0, 5}, {0, 1, 5}, {1, 0, 5}});
        zu_eng3d_end3d();
        ASSERT_EQ(zu_testrecord3d_polygons().size(), 1u);
        EXPECT_EQ(zu_testrecord3d_polygons()[0].material, c.want) << c.index;
    }
    zu_material3d_render3dunloadmaterial(2, rows);
    EXPECT_EQ(ptr_teng3d.nbmaterial, 0);
    // A channel outside 0-3 or a mode outside 0-25 changes nothing.
    const zu_trenderchannel before = ptr_trenderdirect.channel[0];
    zu_render_shader(4, 0, 1, 1, 1, 1, 1);
    zu_render_shader(0, 0, 1, 1, 1, 1, 26);
    zu_render_shader(-1, 0, 1, 1, 1, 1, 1);
    EXPECT_EQ(ptr_trenderdirect.channel[0].render, before.render);
    EXPECT_EQ(ptr_trenderdirect.channel[0].alpha, before.alpha);
}

TEST_F(RenderImmediateTest, BrokenInputDrawsNothing)
{
    const float nan = std::nanf(""), inf = INFINITY;
    for (const Road& road : kRoads) {
        SCOPED_TRACE(road.name);
        zu_test_resetall();
        setup(road.flags);
        for (int32_t type : {ZU_RENDER_SCREEN, ZU_RENDER_WORLD}) {
            EXPECT_TRUE(frame(type, {{nan, 0, 5}, {1, 0, 5}, {0, 1, 5}}).empty());
            EXPECT_TRUE(frame(type, {{0, 0, inf}, {1, 0, 5}, {0, 1, 5}}).empty());
            EXPECT_TRUE(frame(type, {{0, 0, 5}, {1e38f, 0, 5}, {0, -1e38f, 5}}).size() <= 1u);
        }
        // A concave polygon of 256 vertices crossing the near plane at every
        // edge would pass the 262 cells of the clipper: dropped.
        std::vector<V> zigzag;
        for (int32_t i = 0; i < 256; ++i)
            zigzag.push_back({std::cos(i * 0.0245f) * 2.0f, std::sin(i * 0.0245f) * 2.0f, (i & 1) ? 0.5f : 3.0f});
        const auto polys = frame(ZU_RENDER_WORLD, zigzag);
        if (road.flags == kSoftware) {
            EXPECT_TRUE(polys.empty());
        }
        // A convex one of 256 vertices crossing every edge of the view clips.
        std::vector<V> circle;
        for (int32_t i = 0; i < 256; ++i)
            circle.push_back({200.0f * std::cos(i * 0.0245437f) + 128.0f, 200.0f * std::sin(i * 0.0245437f) + 128.0f, 5});
        EXPECT_EQ(frame(ZU_RENDER_SCREEN, circle).size(), 1u);
        EXPECT_EQ(zu_memarray_getnbusedcell(ptr_teng3d.pointpool), 0);
    }
}

TEST_F(RenderImmediateTest, SpriteAndPoint)
{
    setup(kSoftware);
    auto polys = frame(ZU_RENDER_SCREEN, {});  // sets the shader and camera
    zu_testrecord3d_clear();
    zu_eng3d_begin3d();
    zu_render_sprite(128, 128, 10, 256, 256);
    zu_eng3d_end3d();
    polys = zu_testrecord3d_polygons();
    ASSERT_EQ(polys.size(), 1u);
    ASSERT_EQ(polys[0].v.size(), 4u);
    for (const auto& v : polys[0].v) {
        EXPECT_TRUE(v[0] == 0.0f || v[0] == 256.0f);
        const float units = 65536.0f * v[2];
        // v = 255 along the bottom edge (larger screen y), u = 255 on the right.
        EXPECT_FLOAT_EQ(v[7] / units, v[1] == 256.0f ? 255.0f : 0.0f);
        EXPECT_FLOAT_EQ(v[6] / units, v[0] == 256.0f ? 255.0f : 0.0f);
    }
    EXPECT_EQ(ptr_trenderdirect.nbchannel, 1);

    // A point on a 640 x 528 view: a sprite centred on render (0, 0) of 0.5
    // by 0.606 render units; the camera road leaves the vertices in place.
    zu_test_resetall();
    setup(kHardware, 640, 528);
    zu_eng3d_begin3d();
    zu_render_point(0, 0, 10);
    zu_eng3d_end3d();
    EXPECT_FLOAT_EQ(ptr_teng3d.vertexb[0].x, -0.25f);
    EXPECT_FLOAT_EQ(ptr_teng3d.vertexb[0].y, 0.5f * 1.25f * 256.0f / 528.0f);
    EXPECT_FLOAT_EQ(ptr_teng3d.vertexb[1].x, 0.25f);
}

// Shapes of world polygons drop their back faces: seen once normally and once
// through a mirrored camera, every polygon shows exactly once.
TEST_F(RenderImmediateTest, SphereAndBoxShowEveryPolygonOnce)
{
    setup(kHardware);
    const struct {
        bool sphere;
        int32_t segments;
        size_t polygons, vertices;
    } cases[] = {
        {true, 2, 9, 3 * 3 + 3 * 4 + 3 * 3},  // the sphere of 3
        {true, 4, 16, 4 * 3 + 8 * 4 + 4 * 3},
        {false, 0, 6, 24},
    };
    for (const auto& c : cases) {
        size_t polygons = 0, vertices = 0;
        for (float mirror : {1.0f, -1.0f}) {
            zu_tmatrix m;
            zu_math_matrixsetidentity(&m);
            m.m[0] = mirror;
            zu_render_camera(0.31f, 0.17f, -10, &m);
            zu_render_shader(0, 0, 255, 255, 255, 255, ZU_RENDER_FLAT);
            zu_testrecord3d_clear();
            zu_eng3d_begin3d();
            if (c.sphere) zu_render_sphere(0, 0, 0, 1, c.segments);
            else zu_render_box(0, 0, 0, 1, 2, 3);
            zu_eng3d_end3d();
            for (const auto& p : zu_testrecord3d_polygons()) {
                ++polygons;
                vertices += p.v.size();
            }
        }
        EXPECT_EQ(polygons, c.polygons) << c.segments;
        EXPECT_EQ(vertices, c.vertices) << c.segments;
    }
    EXPECT_EQ(ptr_trenderdirect.currentchannel, 1);
}

TEST_F(RenderImmediateTest, LinesAreDegenerateTriangles)
{
    for (const Road& road : kRoads) {
        zu_test_resetall();
        setup(road.flags);
        zu_tmatrix m;
        zu_math_matrixsetidentity(&m);
        zu_render_camera(0, 0, 0, &m);
        zu_render_shader(0, 0, 255, 255, 255, 255, ZU_RENDER_WIRE);
        zu_eng3d_begin3d();
        zu_render_line2d(10, 20, 5, 100, 120, 5);
        zu_render_line3d(0, 0, 5, 1, 1, 5);
        zu_eng3d_end3d();
        const auto polys = zu_testrecord3d_polygons();
        ASSERT_EQ(polys.size(), 2u) << road.name;
        for (const auto& p : polys) {
            EXPECT_EQ(p.mode, ZU_RENDER_WIRE);
            ASSERT_EQ(p.v.size(), 3u);
            EXPECT_EQ(p.v[1], p.v[2]);
        }
    }
}

}  // namespace
