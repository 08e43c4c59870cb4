// The forge's navigation data in the sample data: the camera walk's path,
// the rooms' path-finding graph and the ground generator's settings are
// what the builders make now, and each does its job in the sample world.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <utility>

#include "scn3d_testutil.h"
#include "zu_bitmap.h"
#include "zu_filememory.h"
#include "zu_forge_scenes.h"
#include "zu_groundgenerator.h"
#include "zu_obj3d.h"
#include "zu_path.h"
#include "zu_pathfind.h"
#include "zu_world3d.h"
#include "zu_world3d_chunk.h"
#include "zu_world3d_test.h"

namespace forgenavtest {

class ForgeNavTest : public Scn3dTest {
protected:
    void TearDown() override
    {
        if (path) zu_path_free(path);
        if (graph) zu_pathfind_free(graph);
        if (world) zu_world3d_free(world);
        zu_groundgenerator_free();
        zu_groundgenerator_setflag(ZU_GROUNDGENERATOR_WORLD);
        Scn3dTest::TearDown();
    }
    static std::string sample(const char* name)
    {
        std::ifstream in(std::string(ZU_SAMPLE_DATA_DIR) + "/" + name, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    // The sample file installed as a memory file of that name for the
    // duration of the call.
    template <typename Read>
    static auto read(const char* name, Read reader)
    {
        const std::string bytes = sample(name);
        EXPECT_FALSE(bytes.empty()) << name;
        zu_filememory_directinstall("sample.bin", bytes.data(), int32_t(bytes.size()));
        auto result = reader("sample.bin");
        zu_filememory_uninstall("sample.bin");
        return result;
    }
    // The bytes a writer gives in memory.
    template <typename Write>
    static std::string written(Write writer)
    {
        zu_filememory_directcreate("written.bin");
        writer("written.bin");
        void* data = nullptr;
        int32_t size = 0;
        zu_filememory_getbuffer("written.bin", &data, &size);
        std::string bytes = data && size > 0 ? std::string(static_cast<const char*>(data), size_t(size)) : "";
        zu_filememory_uninstall("written.bin");
        return bytes;
    }
    void loadworld()
    {
        world = read("scenes/forgeworld.wld", [](const char* n) { return zu_world3d_load(n, nullptr); });
        ASSERT_NE(world, nullptr);
    }
    int32_t sector(float x, float y, float z) { return zu_world3d_testsector(world, -1, x, y, z); }

    zu_tpath* path = nullptr;
    zu_tpathfind* graph = nullptr;
    zu_tworld3d* world = nullptr;
};

// ---------------------------------------------------------------- the walk

TEST_F(ForgeNavTest, WalkFileIsThePathBuiltNow)
{
    path = zu_forge_walkpath();
    ASSERT_NE(path, nullptr);
    const std::string now = written([this](const char* n) { zu_path_save(path, n); });
    EXPECT_FALSE(now.empty());
    EXPECT_TRUE(now == sample("paths/walk.pt3d"));
}

TEST_F(ForgeNavTest, WalkGoesFromRoomAThroughTheOpeningIntoRoomB)
{
    loadworld();
    path = read("paths/walk.pt3d", [](const char* n) { return zu_path_load(n); });
    ASSERT_NE(path, nullptr);
    EXPECT_STREQ(zu_path_getname(path), "walk");
    ASSERT_EQ(zu_path_getnbkey(path), kForgeWalkKeys);
    EXPECT_EQ(zu_path_getanimationspeed(path), kForgeWalkSpeed);
    float x, y, z;
    int32_t ax, ay, az;
    zu_path_getkey(path, 0, &x, &y, &z, &ax, &ay, &az);
    EXPECT_EQ(x, kForgeWalkFromX);
    EXPECT_EQ(sector(x, y, z), 0);
    zu_path_getkey(path, kForgeWalkKeys - 1, &x, &y, &z, &ax, &ay, &az);
    EXPECT_EQ(x, kForgeWalkToX);
    EXPECT_EQ(sector(x, y, z), 1);
    EXPECT_EQ(ay, 2048);  // looking along +x at the end of the sway

    // Sampled over the counter that plays it once, as the main job does:
    // always forward, at eye height, inside a room, through the middle of the
    // opening (z from -16 to 16 at x = 64), looking within an eighth of a
    // turn of +x, level.
    const int32_t end = zu_path_getmaxcount(path, 0);
    ASSERT_EQ(end, (kForgeWalkKeys - 1) << 16);
    float lastx = kForgeWalkFromX - 1.0f, minz = 1e9f, maxz = -1e9f;
    bool crossed = false;
    for (int32_t f = 0; f <= 96; ++f) {
        SCOPED_TRACE(f);
        zu_path_setcount(path, int32_t(int64_t(end) * f / 96));
        zu_path_getcurrentkey(path, &x, &y, &z, &ax, &ay, &az);
        EXPECT_GT(x, lastx);
        lastx = x;
        EXPECT_EQ(y, kForgeWalkY);
        EXPECT_EQ(sector(x, y, z), x < kForgeRoomHalfX ? 0 : 1);
        EXPECT_EQ(ax, 0);
        EXPECT_EQ(az, 0);
        EXPECT_LT(std::abs((ay & 8191) - 2048), 1024);
        minz = std::min(minz, z);
        maxz = std::max(maxz, z);
        if (x >= kForgeRoomHalfX - 8.0f && x <= kForgeRoomHalfX + 8.0f) {
            crossed = true;
            EXPECT_LT(std::abs(z), 12.0f);
        }
    }
    EXPECT_TRUE(crossed);
    EXPECT_EQ(x, kForgeWalkToX);
    // A curve, not a line: it sways both ways round the straight walk.
    EXPECT_LT(minz, kForgeWalkZ - kForgeWalkSway + 1.0f);
    EXPECT_GT(maxz, kForgeWalkZ + kForgeWalkSway - 1.0f);
}

// ---------------------------------------------------------------- the graph

TEST_F(ForgeNavTest, RoomsGraphFileIsTheGraphBuiltNow)
{
    loadworld();
    graph = zu_forge_roomsgraph(world);
    ASSERT_NE(graph, nullptr);
    const std::string now = written([this](const char* n) { zu_pathfind_save(graph, n); });
    EXPECT_FALSE(now.empty());
    EXPECT_TRUE(now == sample("paths/rooms.path"));
}

TEST_F(ForgeNavTest, RoomsGraphLeadsFromRoomAThroughTheOpeningIntoRoomB)
{
    loadworld();
    graph = read("paths/rooms.path", [](const char* n) { return zu_pathfind_load(n); });
    ASSERT_NE(graph, nullptr);
    EXPECT_STREQ(zu_pathfind_getname(graph), "rooms");
    // The grid's nodes all stay: no link is long enough to be split, and the
    // clean-up removes links only.
    const int32_t n = zu_pathfind_getnbnode(graph);
    ASSERT_EQ(n, kForgeGraphNodes);
    EXPECT_TRUE(zu_pathfind_getflag(graph) & ZU_PATHFIND_WAYBUILT);
    // Every node is linked, inside its own room; some links join the rooms,
    // and every one of those passes the opening.
    int32_t across = 0;
    for (int32_t i = 0; i < n; ++i) {
        SCOPED_TRACE(zu_pathfind_getnodename(graph, i));
        float x, y, z;
        zu_pathfind_getnodepos(graph, i, &x, &y, &z);
        EXPECT_EQ(sector(x, y, z), zu_pathfind_getnodesector(graph, i));
        EXPECT_GT(zu_pathfind_getnodenblink(graph, i), 0);
        for (int32_t k = 0; k < zu_pathfind_getnodenblink(graph, i); ++k) {
            const int32_t t = zu_pathfind_getnodelink(graph, i, k);
            if (zu_pathfind_getnodesector(graph, t) == zu_pathfind_getnodesector(graph, i)) continue;
            ++across;
            float tx, ty, tz;
            zu_pathfind_getnodepos(graph, t, &tx, &ty, &tz);
            const float at = (kForgeRoomHalfX - x) / (tx - x);
            EXPECT_LT(std::abs(z + (tz - z) * at), 16.0f);
        }
    }
    EXPECT_GT(across, 0);

    // From the back of room A to the far side of room B: the nearest visible
    // nodes, then the ways from one to the other, hop by hop along links.
    float radius = 0, distance = 0;
    const int32_t from = zu_pathfind_findnode3d(graph, world, -44.0f, 20.0f, 4.0f, 0u, &radius, &distance);
    const int32_t to = zu_pathfind_findnode3d(graph, world, 170.0f, 20.0f, 20.0f, 0u, &radius, &distance);
    ASSERT_GE(from, 0);
    ASSERT_GE(to, 0);
    EXPECT_EQ(zu_pathfind_getnodesector(graph, from), 0);
    EXPECT_EQ(zu_pathfind_getnodesector(graph, to), 1);
    EXPECT_EQ(zu_pathfind_findnode2d(graph, world, -44.0f, 20.0f, 4.0f, 0u, &radius, &distance), from);
    int32_t at = from, hops = 0;
    while (at != to && hops <= n) {
        int32_t next = -1;
        ASSERT_EQ(zu_pathfind_getnodeway(graph, at, to, &next, &radius, &distance), 0) << at;
        bool linked = false;
        for (int32_t k = 0; k < zu_pathfind_getnodenblink(graph, at); ++k)
            linked = linked || zu_pathfind_getnodelink(graph, at, k) == next;
        EXPECT_TRUE(linked) << at << " -> " << next;
        at = next;
        ++hops;
    }
    EXPECT_EQ(at, to);
    EXPECT_GE(hops, 4);
}

// ---------------------------------------------------------------- the ground

TEST_F(ForgeNavTest, GroundFilesAreTheSettingsBuiltNow)
{
    for (const auto& [file, build] :
         {std::pair{"ground/rooms.gnd", &zu_forge_groundrooms}, std::pair{"ground/hill.gnd", &zu_forge_groundhill}}) {
        SCOPED_TRACE(file);
        ASSERT_TRUE(build());
        const std::string now = written([](const char* n) { zu_groundgenerator_save(n); });
        EXPECT_FALSE(now.empty());
        EXPECT_TRUE(now == sample(file));
        zu_groundgenerator_free();
    }
}

TEST_F(ForgeNavTest, GroundFloorPlanGeneratesRooms)
{
    zu_groundgenerator_setflag(0);
    read("ground/rooms.gnd", [](const char* n) {
        zu_groundgenerator_load(n);
        return 0;
    });
    EXPECT_EQ(zu_groundgenerator_getflag(), ZU_GROUNDGENERATOR_WORLD);
    zu_tbitmap* plan = zu_groundgenerator_getbitmapheight();
    ASSERT_NE(plan, nullptr);
    EXPECT_EQ(zu_bitmap_getsizex(plan), kForgeGroundPlanSide);
    EXPECT_EQ(zu_bitmap_getsizey(plan), kForgeGroundPlanSide);
    int32_t open = 0;
    for (int32_t y = 0; y < kForgeGroundPlanSide; ++y)
        for (int32_t x = 0; x < kForgeGroundPlanSide; ++x) {
            int32_t a, r, g, b;
            zu_bitmap_getpixel(plan, x, y, &a, &r, &g, &b);
            open += r + g + b >= ZU_GROUNDGENERATOR_OPEN;
        }
    EXPECT_GT(open, 100);
    zu_tscn3d* s = zu_groundgenerator_generatescn3d();
    ASSERT_NE(s, nullptr);
    scenes.push_back(s);
    ASSERT_EQ(s->nbobj3d, 1);
    // A floor and a ceiling over every open cell, and walls round them.
    EXPECT_GT(s->obj3d[0].nbface, 2 * open);
}

TEST_F(ForgeNavTest, GroundHillGeneratesATerrain)
{
    read("ground/hill.gnd", [](const char* n) {
        zu_groundgenerator_load(n);
        return 0;
    });
    EXPECT_EQ(zu_groundgenerator_getflag(), 0u);
    zu_tbitmap* hill = zu_groundgenerator_getbitmapheight();
    ASSERT_NE(hill, nullptr);
    EXPECT_EQ(zu_bitmap_getsizex(hill), kForgeGroundHillSide);
    zu_tscn3d* s = zu_groundgenerator_generatescn3d();
    ASSERT_NE(s, nullptr);
    scenes.push_back(s);
    ASSERT_EQ(s->nbobj3d, 1);
    const zu_tobj3d& o = s->obj3d[0];
    // Two triangles a pixel; the top of the hill white (4 x 765 up, y
    // pointing down), the plain grey 32.
    EXPECT_EQ(o.nbface, 2 * kForgeGroundHillSide * kForgeGroundHillSide);
    float top = 0, plain = -1e9f;
    for (int32_t i = 0; i < o.nbpoint; ++i) {
        top = std::min(top, o.point[3 * i + 1]);
        plain = std::max(plain, o.point[3 * i + 1]);
    }
    EXPECT_EQ(top, -4.0f * 765);
    EXPECT_EQ(plain, -4.0f * 96);
}

}  // namespace forgenavtest
