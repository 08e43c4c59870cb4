// The forge's arena level: what it holds as built, and its file written by
// the level writer and read back.
#include <cstring>
#include <string>
#include <vector>

#include "host/host_debug.h"
#include "zu_actor.h"
#include "zu_base.h"
#include "zu_bitmap.h"
#include "zu_eventbox.h"
#include "zu_field.h"
#include "zu_file.h"
#include "zu_filememory.h"
#include "zu_forge_arena.h"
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

// The tables both levels must agree on, the actors but the dropped one.
void arenasametables(zu_tbase* a, zu_tbase* b)
{
    EXPECT_STREQ(zu_base_getname(a), zu_base_getname(b));
    ASSERT_EQ(zu_base_getnbmodel(a), zu_base_getnbmodel(b));
    for (int32_t i = 0; i < zu_base_getnbmodel(a); ++i) {
        zu_tmodel* x = zu_base_getindexedmodel(a, i);
        zu_tmodel* y = zu_base_getindexedmodel(b, i);
        EXPECT_STREQ(zu_model_getname(x), zu_model_getname(y));
        ASSERT_EQ(zu_model_getnbgroupanim(x), zu_model_getnbgroupanim(y));
        for (int32_t g = 0; g < zu_model_getnbgroupanim(x); ++g)
            EXPECT_STREQ(zu_model_getgroupanimname(x, g), zu_model_getgroupanimname(y, g));
    }
    ASSERT_EQ(zu_base_getnbactor(a), zu_base_getnbactor(b));
    for (int32_t i = 0; i < zu_base_getnbactor(a); ++i) {
        zu_tactor* x = zu_base_getindexedactor(a, i);
        zu_tactor* y = zu_base_getindexedactor(b, i);
        EXPECT_STREQ(x->name, y->name);
        EXPECT_STREQ(x->classname, y->classname);
        EXPECT_EQ(x->modelindex, y->modelindex);
        EXPECT_EQ(0, std::memcmp(x->firstpos, y->firstpos, sizeof x->firstpos)) << x->name;
        EXPECT_EQ(0, std::memcmp(x->firstang, y->firstang, sizeof x->firstang)) << x->name;
        EXPECT_EQ(0, std::memcmp(x->boundingsize, y->boundingsize, sizeof x->boundingsize)) << x->name;
        EXPECT_EQ(zu_field_getnbkey(x->field), zu_field_getnbkey(y->field)) << x->name;
    }
    ASSERT_EQ(zu_base_getnblight(a), zu_base_getnblight(b));
    for (int32_t i = 0; i < zu_base_getnblight(a); ++i) {
        zu_tlight* x = zu_base_getindexedlight(a, i);
        zu_tlight* y = zu_base_getindexedlight(b, i);
        EXPECT_STREQ(x->name, y->name);
        EXPECT_EQ(x->flags, y->flags);
        EXPECT_EQ(x->animtype, y->animtype);
        EXPECT_EQ(x->frequency, y->frequency);
        EXPECT_STREQ(x->haloname, y->haloname);
        EXPECT_STREQ(x->lensflarename, y->lensflarename);
        EXPECT_EQ(x->radius, y->radius);
    }
    ASSERT_EQ(zu_base_getnbshadow(a), zu_base_getnbshadow(b));
    for (int32_t i = 0; i < zu_base_getnbshadow(a); ++i) {
        const zu_tbaseshadow& x = a->ptrshadow[i];
        const zu_tbaseshadow& y = b->ptrshadow[i];
        EXPECT_STREQ(x.sectorname, y.sectorname);
        EXPECT_STREQ(x.objectname, y.objectname);
        EXPECT_STREQ(x.materialname, y.materialname);
        EXPECT_EQ(x.render, y.render);
        EXPECT_EQ(0, std::memcmp(x.pos, y.pos, sizeof x.pos));
        EXPECT_EQ(0, std::memcmp(x.ang, y.ang, sizeof x.ang));
        EXPECT_EQ(0, std::memcmp(x.color, y.color, sizeof x.color));
        EXPECT_EQ(x.distance, y.distance);
    }
    ASSERT_EQ(zu_base_getnbbundle(a), zu_base_getnbbundle(b));
    for (int32_t i = 0; i < zu_base_getnbbundle(a); ++i) {
        EXPECT_STREQ(zu_base_getbundlename(a, i), zu_base_getbundlename(b, i));
        EXPECT_STREQ(zu_base_getbundletype(a, i), zu_base_getbundletype(b, i));
        EXPECT_EQ(zu_base_getbundlesize(a, i), zu_base_getbundlesize(b, i));
        EXPECT_EQ(zu_base_getbundlecrunch(a, i), zu_base_getbundlecrunch(b, i));
    }
    ASSERT_EQ(zu_base_getnbbitmap(a), zu_base_getnbbitmap(b));
    for (int32_t i = 0; i < zu_base_getnbbitmap(a); ++i)
        EXPECT_STREQ(zu_bitmap_getname(zu_base_getindexedbitmap(a, i)), zu_bitmap_getname(zu_base_getindexedbitmap(b, i)));
    ASSERT_EQ(zu_base_getnbpath(a), zu_base_getnbpath(b));
    for (int32_t i = 0; i < zu_base_getnbpath(a); ++i) {
        EXPECT_STREQ(zu_path_getname(zu_base_getindexedpath(a, i)), zu_path_getname(zu_base_getindexedpath(b, i)));
        EXPECT_EQ(zu_path_getnbkey(zu_base_getindexedpath(a, i)), zu_path_getnbkey(zu_base_getindexedpath(b, i)));
    }
    ASSERT_EQ(zu_base_getnbpathfind(a), zu_base_getnbpathfind(b));
    for (int32_t i = 0; i < zu_base_getnbpathfind(a); ++i) {
        zu_tpathfind* x = zu_base_getindexedpathfind(a, i);
        zu_tpathfind* y = zu_base_getindexedpathfind(b, i);
        EXPECT_STREQ(zu_pathfind_getname(x), zu_pathfind_getname(y));
        EXPECT_EQ(zu_pathfind_getnbnode(x), zu_pathfind_getnbnode(y));
    }
    ASSERT_EQ(zu_base_getnbeventbox(a), zu_base_getnbeventbox(b));
    for (int32_t i = 0; i < zu_base_getnbeventbox(a); ++i) {
        zu_teventbox* x = zu_base_getindexedeventbox(a, i);
        zu_teventbox* y = zu_base_getindexedeventbox(b, i);
        EXPECT_STREQ(x->name, y->name);
        EXPECT_EQ(x->flag, y->flag);
        EXPECT_EQ(x->type, y->type);
        EXPECT_EQ(x->colid, y->colid);
        EXPECT_EQ(0, std::memcmp(x->firstpos, y->firstpos, sizeof x->firstpos));
        EXPECT_EQ(0, std::memcmp(x->size, y->size, sizeof x->size));
        EXPECT_EQ(x->radius, y->radius);
        EXPECT_EQ(0, std::memcmp(x->ang, y->ang, sizeof x->ang));
    }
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
    EXPECT_EQ(level->kozsize, 0);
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
    // A level without code writes no KOSX.
    const std::string text(bytes.begin(), bytes.end());
    EXPECT_EQ(text.find("KOSX"), std::string::npos);
    EXPECT_EQ(text.find("ghost"), std::string::npos);

    zu_tbase* back = loaded(bytes);
    ASSERT_NE(back, nullptr);
    arenasametables(level, back);
    EXPECT_EQ(back->kozsize, 0);
    EXPECT_EQ(back->koz, nullptr);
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
