// The forge's arena level: what it holds as built (its code among it), and
// its file written by the level writer and read back.
#include <cstring>
#include <string>
#include <vector>

#include "base_compare.h"
#include "host/host_debug.h"
#include "zu_actor.h"
#include "zu_base.h"
#include "zu_bitmap.h"
#include "zu_eventbox.h"
#include "zu_field.h"
#include "zu_file.h"
#include "zu_filememory.h"
#include "zu_forge_arena.h"
#include "zu_forge_arenacode.h"
#include "zu_light.h"
#include "zu_lowmem.h"
#include "zu_mem.h"
#include "zu_model.h"
#include "zu_path.h"
#include "zu_pathfind.h"
#include "zu_testfixture.h"
#include "zu_world3d.h"

namespace {

class ArenaLevel : public ZuTest {
protected:
    void SetUp() override
    {
        ZuTest::SetUp();
        zu_lowmem_init(32 * 1024 * 1024);
        // Every block its own heap block: the size classes keep theirs.
        zu_mem_nofreelist();
        before_ = zu_lowmem_getnbusedblock();
    }

    // Every block taken since the set-up was given back, and the leak report
    // names none of the level's modules.
    void expectnoleak()
    {
        EXPECT_EQ(zu_lowmem_getnbusedblock(), before_);
        host::debugClear();
        zu_lowmem_printblock(0, 0);
        for (const std::string& line : host::debugLines())
            for (const char* source : {"file:zu_base", "file:zu_actor", "file:zu_eventbox", "file:zu_forge_arena",
                                       "file:zu_light", "file:zu_model", "file:zu_path", "file:zu_field"})
                EXPECT_EQ(line.find(source), std::string::npos) << line;
    }

    // The level's file written by the level writer into a memory file.
    static std::vector<uint8_t> saved(zu_tbase* level)
    {
        zu_filememory_directcreate(kForgeArenaFile);
        zu_base_save(level, kForgeArenaFile);
        void* data = nullptr;
        int32_t size = 0;
        zu_filememory_getbuffer(kForgeArenaFile, &data, &size);
        const auto* bytes = static_cast<const uint8_t*>(data);
        std::vector<uint8_t> out = bytes ? std::vector<uint8_t>(bytes, bytes + size) : std::vector<uint8_t>{};
        zu_filememory_uninstall(kForgeArenaFile);
        return out;
    }

    static zu_tbase* loaded(const std::vector<uint8_t>& bytes)
    {
        zu_filememory_directinstall(kForgeArenaFile, bytes.data(), int32_t(bytes.size()));
        zu_tbase* level = zu_base_load(kForgeArenaFile);
        zu_filememory_uninstall(kForgeArenaFile);
        return level;
    }

private:
    int32_t before_ = 0;
};

std::vector<std::string> arenaactornames(zu_tbase* level)
{
    std::vector<std::string> out;
    for (int32_t i = 0; i < zu_base_getnbactor(level); ++i) out.push_back(zu_base_getindexedactor(level, i)->name);
    return out;
}

// The floor plan the packed bundle holds (zu_forge_arena.cpp).
std::vector<uint8_t> arenaplan()
{
    std::vector<uint8_t> out(kForgeArenaBundleSize);
    for (int32_t i = 0; i < kForgeArenaBundleSize; ++i) {
        const int32_t x = i % 64, z = i / 64;
        out[size_t(i)] = uint8_t(x == 0 || z == 0 || x == 63 || z == 63 ? 1 : ((x / 8 + z / 8) & 1) * 2);
    }
    return out;
}

TEST_F(ArenaLevel, HoldsEveryKindOfElementAsBuilt)
{
    zu_tbase* level = zu_forge_arena();
    ASSERT_NE(level, nullptr);
    EXPECT_STREQ(zu_base_getname(level), kForgeArenaName);
    ASSERT_EQ(zu_base_getnbmodel(level), 1);
    zu_tmodel* cube = zu_base_getindexedmodel(level, 0);
    EXPECT_STREQ(zu_model_getname(cube), "cube");
    ASSERT_EQ(zu_model_getnbgroupanim(cube), kForgeArenaAnims);
    for (int32_t g = 0; g < kForgeArenaAnims; ++g) {
        EXPECT_STREQ(zu_model_getgroupanimname(cube, g), kForgeArenaGroups[g]);
        EXPECT_EQ(zu_model_getgroupanimindexanim(cube, g, 0), g);
    }
    EXPECT_EQ(arenaactornames(level), (std::vector<std::string>{"hero", "guard1", "guard2", "ghost"}));
    EXPECT_EQ(zu_base_getindexedactor(level, 3)->modelindex, kForgeArenaBadModel);
    EXPECT_EQ(zu_base_getactorindex(level, zu_base_getnamedactor(level, "GUARD2")), 2);
    ASSERT_EQ(zu_base_getnblight(level), kForgeArenaLights);
    zu_tlight* torch = zu_base_getnamedlight(level, "torch");
    ASSERT_NE(torch, nullptr);
    EXPECT_EQ(zu_light_getanimtype(torch), 1);
    EXPECT_STREQ(zu_light_gethalomaterialname(torch), "arenahalo");
    EXPECT_STREQ(zu_light_getlensflarematerialname(zu_base_getnamedlight(level, "lamp")), "arenaflare");
    EXPECT_EQ(zu_base_getnbshadow(level), kForgeArenaShadows);
    EXPECT_EQ(zu_base_getshadowindex(level, level->world->sector[0].scn3d->name, "crate0_r"), 0);
    ASSERT_EQ(zu_base_getnbbundle(level), kForgeArenaBundles);
    EXPECT_EQ(zu_base_getbundlecrunch(level, 0), kForgeArenaBundleMethod);
    EXPECT_EQ(zu_base_getbundlesize(level, 0), kForgeArenaBundleSize);
    EXPECT_EQ(zu_base_getbundlecrunch(level, 1), 0);
    EXPECT_NE(zu_base_getnamedbitmapmaterial3d(level, "arenahalo"), nullptr);
    EXPECT_NE(zu_base_getnamedbitmapmaterial3d(level, "arenaflare"), nullptr);
    EXPECT_EQ(zu_path_getnbkey(zu_base_getnamedpath(level, "patrol")), kForgeArenaPathKeys);
    zu_tpathfind* graph = zu_base_getnamedpathfind(level, "arena");
    EXPECT_EQ(zu_pathfind_getnbnode(graph), kForgeArenaNodes);
    EXPECT_TRUE(zu_pathfind_getflag(graph) & ZU_PATHFIND_WAYBUILT);
    ASSERT_EQ(zu_base_getnbeventbox(level), kForgeArenaBoxes);
    EXPECT_EQ(zu_eventbox_getcollisionid(zu_base_getnamedeventbox(level, "door")), 0u);
    EXPECT_EQ(zu_eventbox_getcollisionid(zu_base_getnamedeventbox(level, "wall")), 1u);
    // The actors carry their classes' names; the code is the packed classes
    // made at build time.
    EXPECT_STREQ(zu_actor_getclassname(zu_base_getindexedactor(level, 0)), "heroclass");
    EXPECT_STREQ(zu_actor_getclassname(zu_base_getindexedactor(level, 1)), "guardclass");
    EXPECT_STREQ(zu_actor_getclassname(zu_base_getindexedactor(level, 2)), "guardclass");
    ASSERT_EQ(level->kozsize, zu_forge_arenacodesize);
    ASSERT_GT(level->kozsize, 0);
    EXPECT_EQ(std::memcmp(level->koz, zu_forge_arenacode, size_t(level->kozsize)), 0);
    zu_base_free(level);
    expectnoleak();
}

TEST_F(ArenaLevel, RoundTripKeepsTheTablesAndDropsTheBadActor)
{
    zu_tbase* level = zu_forge_arena();
    ASSERT_NE(level, nullptr);
    const std::vector<uint8_t> bytes = saved(level);
    ASSERT_FALSE(bytes.empty());
    // The writer's check dropped the actor of the bad model index from the
    // level itself before writing.
    EXPECT_EQ(arenaactornames(level), (std::vector<std::string>{"hero", "guard1", "guard2"}));
    // The code goes into the file whole, behind its KOSX tag.
    const std::string text(bytes.begin(), bytes.end());
    EXPECT_NE(text.find("KOSX"), std::string::npos);
    EXPECT_EQ(text.find("ghost"), std::string::npos);

    zu_tbase* back = loaded(bytes);
    ASSERT_NE(back, nullptr);
    zu_testlevel_expectsametables(level, back);
    ASSERT_EQ(back->kozsize, level->kozsize);
    EXPECT_EQ(std::memcmp(back->koz, level->koz, size_t(level->kozsize)), 0);
    // The packed bundle came back packed, its bytes those of the plan.
    EXPECT_EQ(zu_base_getbundlecrunch(back, 0), kForgeArenaBundleMethod);
    const auto* data = static_cast<const uint8_t*>(zu_base_getbundlepointer(back, 0));
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(std::vector<uint8_t>(data, data + kForgeArenaBundleSize), arenaplan());
    EXPECT_EQ(zu_base_getbundlecrunch(back, 0), 0);
    EXPECT_STREQ(static_cast<const char*>(zu_base_getbundlepointer(back, 1)),
                 "The arena: a hero and two guards.");
    // Shadows come back without their precision.
    EXPECT_EQ(back->ptrshadow[0].precision, 0.0f);
    // Written again and read back, the level's file no longer changes.
    const std::vector<uint8_t> again = saved(back);
    zu_tbase* third = loaded(again);
    ASSERT_NE(third, nullptr);
    EXPECT_EQ(saved(third), again);
    zu_base_free(third);
    zu_base_free(back);
    zu_base_free(level);
    expectnoleak();
}

}  // namespace
