// Submission of scene faces from hand-built objects: depth limits, the near
// plane, facing, clipping, texture animation and broken faces.
#include <vector>

#include "render3d_testutil.h"
#include "zu_material3d.h"
#include "zu_obj3d.h"
#include "zu_scn3d.h"

namespace {

// One scene with one object whose points are transformed by the renderer.
struct Object {
    zu_tscn3d scene{};
    zu_tobj3d obj{};
    std::vector<float> source, cam, proj;
    std::vector<zu_tobj3dpointface> corners;
    std::vector<zu_tobj3dface> faces;
    std::vector<zu_tmaterial3d> materials = std::vector<zu_tmaterial3d>(2);

    void point(float x, float y, float z) { source.insert(source.end(), {x, y, z}); }
    // Three points facing the viewer at depth z.
    void triangle(float z)
    {
        point(0, 0, z);
        point(0, 1, z);
        point(1, 0, z);
    }
    // A face on the given points with per-corner u = 10 + corner, v = 20.
    zu_tobj3dface& face(const std::vector<uint32_t>& points, int32_t nbchannel = 1, int32_t mode = ZU_RENDER_FLAT)
    {
        zu_tobj3dface f{};
        f.nbcorner = static_cast<uint16_t>(points.size());
        f.nbchannel = static_cast<uint8_t>(nbchannel);
        f.firstcorner = static_cast<uint32_t>(corners.size());
        f.depth = 10;
        for (int32_t ch = 0; ch < 4; ++ch) {
            f.render[ch] = static_cast<uint8_t>(mode);
            f.color[ch][0] = 255;
            f.color[ch][1] = static_cast<uint8_t>(10 + ch);
            f.material[ch] = -1;
        }
        for (size_t i = 0; i < points.size(); ++i) {
            zu_tobj3dpointface c{};
            c.point = points[i];
            c.lit[1] = 64;
            c.lit[2] = 128;
            c.lit[3] = 255;
            for (int32_t ch = 0; ch < 4; ++ch) {
                c.u[ch] = 10.0f + static_cast<float>(i);
                c.v[ch] = 20.0f;
            }
            corners.push_back(c);
        }
        faces.push_back(f);
        return faces.back();
    }
    // Transforms the points (identity) and links everything.
    void bind()
    {
        cam.assign(source.size(), 0.0f);
        proj.assign(source.size(), 0.0f);
        zu_teng3dtransform t{};
        t.source = source.data();
        t.dest = cam.data();
        t.proj = proj.data();
        zu_math_matrixsetidentity(&t.matrix);
        t.count = static_cast<int32_t>(source.size() / 3);
        t.centrex = ptr_teng3d.centrex;
        t.centrey = ptr_teng3d.centrey;
        zu_eng3d_rotatepts2d(&t);
        scene.nbmaterial = static_cast<int32_t>(materials.size());
        scene.material = materials.data();
        obj.scene = &scene;
        obj.nbpoint = t.count;
        obj.destpoint = cam.data();
        obj.projpoint = proj.data();
        obj.nbcorner = static_cast<int32_t>(corners.size());
        obj.corner = corners.data();
        obj.nbface = static_cast<int32_t>(faces.size());
        obj.face = faces.data();
    }
};

class Eng3dFaceTest : public Render3dTest {
protected:
    using Submit = void (*)(zu_tobj3d*, zu_tobj3dface*);
    static std::vector<zu_trecord3dpoly> submit(Submit s, Object& o, int32_t face = 0)
    {
        zu_testrecord3d_clear();
        zu_eng3d_begin3d();
        s(&o.obj, &o.faces[face]);
        zu_eng3d_end3d();
        return zu_testrecord3d_polygons();
    }
};

TEST_F(Eng3dFaceTest, DepthLimits)
{
    const struct {
        Submit submit;
        int32_t flags;
    } roads[] = {{zu_eng3d_render4d, kHardware}, {zu_eng3d_render3d, kSoftware}};
    for (const auto& r : roads) {
        zu_test_resetall();
        setup(r.flags);
        Object o;
        o.triangle(10);
        o.face({0, 1, 2});
        o.bind();
        for (int32_t depth : {32767, 40000, 0, -3}) {
            o.faces[0].depth = depth;
            EXPECT_TRUE(submit(r.submit, o).empty()) << depth;
        }
        o.faces[0].depth = 32766;
        EXPECT_EQ(submit(r.submit, o).size(), 1u);
        EXPECT_TRUE(o.obj.flag & ZU_OBJ3D_DISPLAYED);
    }
}

TEST_F(Eng3dFaceTest, NearPlaneAndFacingOnTheCameraRoad)
{
    setup(kHardware, 640, 528);
    Object o;
    o.point(-100, 0, 0.5f);  // 0
    o.point(100, 0, 1.5f);   // 1
    o.point(0, 100, 1.5f);   // 2
    o.point(0, 0, 0.2f);     // 3
    o.point(1, 0, 0.5f);     // 4
    o.point(0, 1, 0.9f);     // 5
    o.face({0, 1, 2});
    o.face({3, 4, 5});
    o.face({0, 2, 1});
    o.bind();
    // The first edge crosses the near plane at t = 0.5, on the view axis.
    auto polys = submit(zu_eng3d_render4d, o, 0);
    EXPECT_FLOAT_EQ(ptr_teng3d.vertexa[0].x, ptr_teng3d.centrex);
    EXPECT_FLOAT_EQ(ptr_teng3d.vertexa[0].y, ptr_teng3d.centrey);
    EXPECT_TRUE(polys.empty());  // clockwise on the screen: faces away
    polys = submit(zu_eng3d_render4d, o, 2);
    ASSERT_EQ(polys.size(), 1u);  // queued whole: the back end clips
    EXPECT_EQ(polys[0].v.size(), 3u);
    EXPECT_FLOAT_EQ(polys[0].v[0][2], 0.5f);
    // All three depths below 1.0: no point, not visible, even two-sided
    // faces are only queued by the test.
    EXPECT_TRUE(submit(zu_eng3d_render4d, o, 1).empty());
    o.faces[0].flag |= ZU_OBJ3DFACE_TWOSIDED;
    o.faces[1].flag |= ZU_OBJ3DFACE_TWOSIDED;
    EXPECT_EQ(submit(zu_eng3d_render4d, o, 0).size(), 1u);
    EXPECT_EQ(submit(zu_eng3d_render4d, o, 1).size(), 1u);
}

TEST_F(Eng3dFaceTest, ClippingOnTheScreenRoad)
{
    setup(kSoftware);
    Object o;
    o.point(0, 0, 0.5f);
    o.point(0, 2, 3);
    o.point(2, 0, 3);
    o.point(-300, 0, 4);
    o.point(-300, 10, 4);
    o.point(10, 0, 4);
    o.point(0, 0, 10);
    o.point(0, 0.001f, 10);
    o.point(0.001f, 0, 10);
    o.face({0, 1, 2});
    o.face({3, 4, 5});
    o.face({6, 7, 8});
    o.bind();
    // Across the near plane (the scene flags it): cut into a quadrangle.
    o.obj.flag = ZU_OBJ3D_CLIPZ;
    auto polys = submit(zu_eng3d_render3d, o, 0);
    ASSERT_EQ(polys.size(), 1u);
    ASSERT_EQ(polys[0].v.size(), 4u);
    EXPECT_FLOAT_EQ(polys[0].v[0][2], 1.0f);
    // Across the left edge: clipped to it.
    o.obj.flag = 0;
    polys = submit(zu_eng3d_render3d, o, 1);
    ASSERT_EQ(polys.size(), 1u);
    for (const auto& v : polys[0].v) EXPECT_GE(v[0], 0.0f);
    // A face under a pixel is dropped by level-of-detail objects only.
    o.obj.flag = ZU_OBJ3D_CLIPZ | ZU_OBJ3D_LOD;
    EXPECT_TRUE(submit(zu_eng3d_render3d, o, 2).empty());
    o.obj.flag = ZU_OBJ3D_CLIPZ;
    EXPECT_EQ(submit(zu_eng3d_render3d, o, 2).size(), 1u);
    // Every cell went back.
    EXPECT_EQ(zu_memarray_getnbusedcell(ptr_teng3d.pointpool), 0);
}

TEST_F(Eng3dFaceTest, TextureAnimation)
{
    const struct {
        int32_t type, speed, sx, sy;
        uint32_t counter;
        float u, v;  // of the first corner afterwards (u 10, v 20 before)
    } cases[] = {
        {ZU_MATERIAL3D_ANIMSCROLL, 1, 1, 0, 65536, 11.0f, 20.0f},
        {ZU_MATERIAL3D_ANIMSCROLL, 1, 3, 0, 65536, 14.0f, 20.0f},
        {ZU_MATERIAL3D_ANIMTEXTURE, 1, 0, 1, 65536, 10.0f, 21.0f},
        {ZU_MATERIAL3D_ANIMTEXTURE, 1, 0, 0, 65536, 10.0f, 20.0f},
        {ZU_MATERIAL3D_ANIMSCROLL, 8, 1, 0, 0x40000000u, 10.0f, 20.0f},  // counter x speed wraps to 0
        {ZU_MATERIAL3D_ANIMBLOCK, 4, 2, 0, 65536, 18.0f, 20.0f},  // blocks of 4 units: frame 4
        {ZU_MATERIAL3D_ANIMBLOCK, 1, 40, 40, 65536, 138.0f, 20.0f},  // sizes read as 7
        {ZU_MATERIAL3D_ANIMBLOCK, 1, 0, 3, 65536, 10.0f, 20.0f},  // nothing without sx
        {9, 1, 1, 1, 65536, 10.0f, 20.0f},
    };
    for (const Road& road : kRoads)
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(road.name) + " type " + std::to_string(c.type) + " sx " + std::to_string(c.sx));
            zu_test_resetall();
            setup(road.flags);
            Object o;
            o.triangle(4);
            o.face({0, 1, 2}, 1, ZU_RENDER_MAP).material[0] = 1;
            o.materials[1].animtype = c.type;
            o.materials[1].animspeed = c.speed;
            o.materials[1].blocksizex = c.sx;
            o.materials[1].blocksizey = c.sy;
            o.bind();
            o.obj.animcounter = c.counter;
            const auto polys =
                submit(road.flags == kHardware ? zu_eng3d_render4dnoclip : zu_eng3d_render3dnoclip, o);
            ASSERT_EQ(polys.size(), 1u);
            EXPECT_EQ(polys[0].material, &o.materials[1]);
            const auto& v = polys[0].v[0];
            const float units = road.flags == kHardware ? 1.0f : 65536.0f * v[2];
            EXPECT_FLOAT_EQ(v[6] / units, c.u);
            EXPECT_FLOAT_EQ(v[7] / units, c.v);
        }
}

// Block frames: sx 6 makes 4 blocks of 64 units; frame 2 moves u = 70.5 (in
// block 1) to 134.0, its fraction dropped.
TEST_F(Eng3dFaceTest, BlockAnimationMovesBetweenBlocks)
{
    setup(kHardware);
    Object o;
    o.triangle(4);
    o.face({0, 1, 2}, 1, ZU_RENDER_MAP).material[0] = 0;
    o.corners[0].u[0] = 70.5f;
    o.materials[0].animtype = ZU_MATERIAL3D_ANIMBLOCK;
    o.materials[0].animspeed = 2;
    o.materials[0].blocksizex = 6;
    o.bind();
    o.obj.animcounter = 65536;
    const auto polys = submit(zu_eng3d_render4dnoclip, o);
    ASSERT_EQ(polys.size(), 1u);
    EXPECT_EQ(polys[0].v[0][6], 134.0f);
}

// The last channel of a multi-channel face keeps its coordinates.
TEST_F(Eng3dFaceTest, AnimatedLastChannelKeepsItsCoordinates)
{
    setup(kHardware);
    Object o;
    o.triangle(4);
    zu_tobj3dface& f = o.face({0, 1, 2}, 2, ZU_RENDER_MAP);
    f.material[0] = f.material[1] = 0;
    o.materials[0].animtype = ZU_MATERIAL3D_ANIMSCROLL;
    o.materials[0].animspeed = 1;
    o.materials[0].blocksizex = 1;
    o.bind();
    o.obj.animcounter = 65536;
    const auto polys = submit(zu_eng3d_render4dnoclip, o);
    ASSERT_EQ(polys.size(), 2u);  // pass 0 then pass 1
    EXPECT_EQ(polys[0].v[0][6], 11.0f);
    EXPECT_EQ(polys[1].v[0][6], 10.0f);
}

TEST_F(Eng3dFaceTest, BrokenFacesAreDroppedOrMadeSafe)
{
    setup(kHardware);
    Object o;
    o.triangle(4);
    o.face({0, 1, 2});
    o.face({0, 1, 3});  // a corner beyond the points
    o.face({0, 1, 2}, 9, 200).material[0] = 7;
    o.bind();
    EXPECT_TRUE(submit(zu_eng3d_render4dnoclip, o, 1).empty());
    EXPECT_TRUE(submit(zu_eng3d_render4d, o, 1).empty());
    // A run of corners past the list.
    o.faces[0].firstcorner = 5;
    EXPECT_TRUE(submit(zu_eng3d_render4dnoclip, o, 0).empty());
    o.faces[0].firstcorner = 0;
    // Nine channels are drawn as four, mode 200 as mode 0, material 7 as none.
    const auto polys = submit(zu_eng3d_render4dnoclip, o, 2);
    ASSERT_EQ(polys.size(), 4u);  // mode 0 is depth-sorted: every channel at the end
    for (const auto& p : polys) {
        EXPECT_EQ(p.mode, 0);
        EXPECT_EQ(p.material, nullptr);
    }
    EXPECT_EQ(zu_memarray_getnbusedcell(ptr_teng3d.facepool), 0);
}

TEST_F(Eng3dFaceTest, ObjectsDrawnAtOnceBypassThePools)
{
    for (const Road& road : kRoads) {
        zu_test_resetall();
        setup(road.flags);
        Object o;
        o.triangle(4);
        o.face({0, 1, 2}, 1, ZU_RENDER_GOUR).flag = ZU_OBJ3DFACE_TWOSIDED;
        o.bind();
        o.obj.flag = ZU_OBJ3D_FASTGEOM;
        const auto polys =
            submit(road.flags == kHardware ? zu_eng3d_render4dnoclip : zu_eng3d_render3dnoclip, o);
        ASSERT_EQ(polys.size(), 1u) << road.name;
        EXPECT_EQ(polys[0].extra, 1);  // the face's two-sided bit
        // Gouraud: the corner's lit colour times the channel colour / 256.
        const float k = road.flags == kHardware ? 1.0f : 65536.0f / 4.0f;
        EXPECT_FLOAT_EQ(polys[0].v[0][3], 64.0f * 10.0f / 256.0f * k);
        EXPECT_TRUE(o.obj.flag & ZU_OBJ3D_DISPLAYED);
        EXPECT_EQ(zu_memarray_getnbusedcell(ptr_teng3d.facepool), 0);
    }
}

}  // namespace
