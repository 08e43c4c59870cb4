// The forge's sample world: the file the build wrote into the sample data is
// the world built and baked now, byte for byte, and it reads back as two lit
// rooms joined by their portals.
#include <algorithm>
#include <fstream>
#include <iterator>
#include <string>

#include "scn3d_testutil.h"
#include "zu_filememory.h"
#include "zu_forge_scenes.h"
#include "zu_world3d.h"
#include "zu_world3d_chunk.h"

namespace world3dforgetest {

class World3dForgeTest : public Scn3dTest {
protected:
    void TearDown() override
    {
        for (zu_tworld3d* w : worlds) zu_world3d_free(w);
        worlds.clear();
        Scn3dTest::TearDown();
    }
    zu_tworld3d* keep(zu_tworld3d* w)
    {
        if (w) worlds.push_back(w);
        return w;
    }
    static std::string sample()
    {
        std::ifstream in(std::string(ZU_SAMPLE_DATA_DIR) + "/scenes/forgeworld.wld", std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    // The bytes the WRLD writer gives for the world, without a user writer.
    static std::string saved(zu_tworld3d* w)
    {
        zu_filememory_directcreate("saved.wld");
        zu_world3d_save(w, "saved.wld", nullptr);
        void* data = nullptr;
        int32_t size = 0;
        zu_filememory_getbuffer("saved.wld", &data, &size);
        std::string bytes = data && size > 0 ? std::string(static_cast<const char*>(data), size_t(size)) : "";
        zu_filememory_uninstall("saved.wld");
        return bytes;
    }
    zu_tworld3d* loaded(const std::string& bytes)
    {
        zu_filememory_directinstall("loaded.wld", bytes.data(), int32_t(bytes.size()));
        zu_tworld3d* w = keep(zu_world3d_load("loaded.wld", nullptr));
        zu_filememory_uninstall("loaded.wld");
        return w;
    }
    static zu_tobj3d* named(zu_tscn3d* s, const char* name)
    {
        for (int32_t i = 0; i < s->nbobj3d; ++i)
            if (std::string(s->obj3d[i].name) == name) return &s->obj3d[i];
        return nullptr;
    }
    // The brightest baked corner of the object (red + green + blue) and its
    // colour.
    struct Corner {
        int32_t sum = -1, r = 0, g = 0, b = 0;
    };
    static Corner brightest(const zu_tobj3d* o)
    {
        Corner best;
        for (int32_t i = 0; o && i < o->nbcorner; ++i) {
            const uint8_t* c = o->corner[i].baked;
            if (c[1] + c[2] + c[3] > best.sum) best = {c[1] + c[2] + c[3], c[1], c[2], c[3]};
        }
        return best;
    }
    std::vector<zu_tworld3d*> worlds;
};

TEST_F(World3dForgeTest, SampleFileIsTheWorldBuiltNow)
{
    const std::string file = sample();
    ASSERT_FALSE(file.empty());
    zu_tworld3d* now = keep(zu_forge_world());
    ASSERT_NE(now, nullptr);
    EXPECT_TRUE(saved(now) == file);
    // What the file holds reads back and saves to the same bytes.
    zu_tworld3d* w = loaded(file);
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(saved(w) == file);
}

TEST_F(World3dForgeTest, SampleFileHoldsTwoLitRoomsJoinedBothWays)
{
    zu_tworld3d* w = loaded(sample());
    ASSERT_NE(w, nullptr);
    EXPECT_STREQ(zu_world3d_getname(w), "forgeworld");
    ASSERT_EQ(zu_world3d_getnbsector(w), 2);
    EXPECT_STREQ(w->sector[0].scn3d->name, "sector_a");
    EXPECT_STREQ(w->sector[1].scn3d->name, "sector_b");
    // Portals both ways, through the objects of the opening.
    ASSERT_EQ(zu_world3d_getnbportal(w, 0), 1);
    ASSERT_EQ(zu_world3d_getnbportal(w, 1), 1);
    EXPECT_EQ(w->sector[0].portal[0].target, 1);
    EXPECT_EQ(w->sector[1].portal[0].target, 0);
    EXPECT_STREQ(zu_world3d_getportalname(w, 0, 0), "portal_a");
    EXPECT_STREQ(zu_world3d_getportalname(w, 1, 0), "portal_b");
    // The pillar's sphere in A, the partition's box in B.
    ASSERT_EQ(zu_world3d_getnboccluder(w, 0), 1);
    ASSERT_EQ(zu_world3d_getnboccluder(w, 1), 1);
    EXPECT_EQ(zu_world3d_getoccludertype(w, 0, 0), ZU_OCCLUDER_SPHERE);
    EXPECT_EQ(zu_world3d_getoccludertype(w, 1, 0), ZU_OCCLUDER_BOX);
    // The shared list and an empty user chunk.
    EXPECT_EQ(zu_world3d_getnbmaterial3d(w), 2);
    EXPECT_NE(zu_world3d_getnamedmaterial3d(w, "forgestone"), nullptr);
    EXPECT_NE(zu_world3d_getnamedmaterial3d(w, "forgewood"), nullptr);
    int32_t size = -1;
    void* data = nullptr;
    zu_world3d_getuserdata(w, &size, &data);
    EXPECT_EQ(size, 0);
    EXPECT_EQ(data, nullptr);
    for (int32_t i = 0; i < 2; ++i) {
        SCOPED_TRACE(i);
        zu_tsector& sector = w->sector[i];
        // Octrees with levels over every object of the room.
        EXPECT_GT(sector.octree.nblevel, 1);
        zu_tscn3d* s = sector.scn3d;
        EXPECT_EQ(named(s, "light_lamp"), nullptr);
        // Lit: the lamp's colour well above the dimmed white (3 x 89) on the
        // floor, the ceiling and the walls, warm in A and cool in B.
        const std::string letter = i == 0 ? "a" : "b";
        for (const char* stem : {"floor0_", "floor3_", "ceiling0_", "wallnorth_"}) {
            SCOPED_TRACE(stem);
            const Corner c = brightest(named(s, (stem + letter).c_str()));
            EXPECT_GT(c.sum, 3 * 89 + 120);
            if (i == 0) EXPECT_GT(c.r, c.b);
            else EXPECT_GT(c.b, c.r);
        }
    }
}

}  // namespace world3dforgetest
