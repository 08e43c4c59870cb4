// The level record: a new level, its references and facade, its release
// (every block it owns) and its check.
#include <string>
#include <vector>

#include "host/host_debug.h"
#include "zu_actor.h"
#include "zu_array.h"
#include "zu_base.h"
#include "zu_bitmap.h"
#include "zu_eventbox.h"
#include "zu_field.h"
#include "zu_lowmem.h"
#include "zu_mem.h"
#include "zu_model.h"
#include "zu_path.h"
#include "zu_pathfind.h"
#include "zu_testfixture.h"
#include "zu_testlevel.h"

namespace {

class LevelRecord : public ZuTest {
protected:
    void SetUp() override
    {
        ZuTest::SetUp();
        zu_lowmem_init(4 * 1024 * 1024);
        // Every block its own heap block: the size classes keep theirs.
        zu_mem_nofreelist();
    }
    static bool assertionlogged()
    {
        for (const std::string& l : host::debugLines())
            if (l == "Message: Error, base is allready installed!") return true;
        return false;
    }
    // Lines of the leak report that name one of the level's sources.
    static std::vector<std::string> leaks()
    {
        host::debugClear();
        zu_lowmem_printblock(0, 0);
        std::vector<std::string> found;
        for (const std::string& line : host::debugLines())
            for (const char* source : {"file:zu_base", "file:zu_actor", "file:zu_field", "file:zu_model",
                                       "file:zu_world3d", "file:zu_math", "file:zu_eventbox", "file:zu_light",
                                       "file:zu_path", "file:zu_bitmap", "file:zu_material3d"})
                if (line.find(source) != std::string::npos) found.push_back(line);
        return found;
    }
};

int g_released = 0;
void* g_releasedwith = nullptr;
void countrelease(void* object)
{
    ++g_released;
    g_releasedwith = object;
}

TEST_F(LevelRecord, ANewLevelHoldsAnEmptyWorldAndNothingElse)
{
    zu_tbase* level = zu_base_new();
    ASSERT_NE(level, nullptr);
    EXPECT_NE(zu_base_getworld3d(level), nullptr);
    EXPECT_EQ(zu_base_getref(level), 0);
    EXPECT_EQ(zu_base_getnbactor(level), 0);
    EXPECT_EQ(zu_base_getnbmodel(level), 0);
    EXPECT_EQ(level->eventbox, nullptr);
    EXPECT_EQ(level->bundle, nullptr);
    EXPECT_EQ(zu_base_isinstalled(level), 0);
    EXPECT_EQ(zu_base_ismanaging(level), 0);
    zu_base_free(level);
}

// Each addref costs one more free; the facade's callback runs once, with
// its object, on the release.
TEST_F(LevelRecord, ReferencesDelayTheReleaseAndTheFacadeHearsOfItOnce)
{
    for (int32_t refs : {0, 1, 3}) {
        SCOPED_TRACE(refs);
        g_released = 0;
        int facade = 0;
        zu_tbase* level = zu_base_new();
        zu_base_setparentclass(level, &facade, countrelease);
        EXPECT_EQ(zu_base_getparentclass(level), &facade);
        for (int32_t i = 0; i < refs; ++i) EXPECT_EQ(zu_base_addref(level), i + 1);
        for (int32_t i = 0; i < refs; ++i) {
            zu_base_free(level);
            EXPECT_EQ(zu_base_getref(level), refs - 1 - i);
            EXPECT_EQ(g_released, 0);
        }
        zu_base_free(level);
        EXPECT_EQ(g_released, 1);
        EXPECT_EQ(g_releasedwith, &facade);
    }
    // A null level is ignored everywhere.
    zu_base_free(nullptr);
    zu_base_check(nullptr);
    zu_base_setparentclass(nullptr, nullptr, countrelease);
    EXPECT_EQ(zu_base_addref(nullptr), 0);
    EXPECT_EQ(zu_base_getref(nullptr), 0);
    EXPECT_EQ(zu_base_getparentclass(nullptr), nullptr);
    EXPECT_EQ(zu_base_isinstalled(nullptr), 0);
}

// Models and actors with fields, a light, a shadow, a bundle with its data,
// an event box with its field, a path, a graph, a bitmap, the level's field
// and compiled code: one free gives every block back.
TEST_F(LevelRecord, FreeLeavesNoBlockOfTheLevel)
{
    const int32_t before = zu_lowmem_getnbusedblock();
    zu_tbase* level = zu_base_new();
    for (const char* name : {"cube", "ball"}) {
        zu_tmodel* m = zu_testlevel_addmodel(level, name);
        zu_model_setfield(m, zu_field_new());
    }
    for (int32_t i = 0; i < 3; ++i) {
        zu_tactor* a = zu_testlevel_addactor(level, "guard", i % 2);
        zu_actor_setfield(a, zu_field_new());
        zu_field_insertkey(zu_actor_getfield(a), "speed", "3", "");
    }
    zu_base_insertlight(level, "sun");
    zu_base_insertshadow(level, "hall", "pillar");
    const int32_t bundle = zu_base_insertbundle(level, "notes");
    zu_base_setbundledata(level, bundle, zu_mem_clearallocdebug(100, "zu_base", __LINE__), 100);
    zu_teventbox* box = zu_eventbox_new();
    zu_eventbox_setfield(box, zu_field_new());
    zu_base_inserteventbox(level, box);
    zu_base_insertpath(level, zu_path_new());
    zu_base_insertpathfind(level, zu_pathfind_new());
    zu_base_insertbitmap(level, zu_bitmap_create("brick", 8, 8, 16));
    EXPECT_EQ(zu_base_getnblight(level) + zu_base_getnbshadow(level) + zu_base_getnbbundle(level) +
                  zu_base_getnbeventbox(level) + zu_base_getnbpath(level) + zu_base_getnbpathfind(level) +
                  zu_base_getnbbitmap(level),
              7);
    level->field = zu_field_new();
    level->kozsize = 64;
    level->koz = zu_mem_clearallocdebug(64, "zu_base", __LINE__);
    EXPECT_GT(zu_lowmem_getnbusedblock(), before);
    zu_base_free(level);
    EXPECT_EQ(zu_lowmem_getnbusedblock(), before);
    EXPECT_EQ(leaks(), std::vector<std::string>{});
}

// An installed level is still reached by the frame steps: free and check
// report the assertion and change nothing.
TEST_F(LevelRecord, AnInstalledLevelIsNeitherFreedNorChecked)
{
    g_released = 0;
    const int32_t before = zu_lowmem_getnbusedblock();
    zu_tbase* level = zu_base_new();
    zu_testlevel_addmodel(level, "");
    zu_testlevel_addactor(level, "", 0);
    zu_testlevel_addactor(level, "lost", 1);
    zu_base_setparentclass(level, &g_released, countrelease);
    zu_base_setflag(level, ZU_BASE_INSTALLED);

    host::debugClear();
    zu_base_free(level);
    EXPECT_TRUE(assertionlogged()) << ::testing::PrintToString(host::debugLines());
    EXPECT_EQ(g_released, 0);
    EXPECT_EQ(zu_base_getref(level), 0);
    EXPECT_NE(zu_base_getworld3d(level), nullptr);
    EXPECT_EQ(zu_base_getnbactor(level), 2);

    host::debugClear();
    zu_base_check(level);
    EXPECT_TRUE(assertionlogged());
    EXPECT_EQ(zu_base_getnbactor(level), 2);
    EXPECT_STREQ(zu_model_getname(zu_base_getindexedmodel(level, 0)), "");
    EXPECT_STREQ(zu_actor_getname(zu_base_getindexedactor(level, 0)), "");

    // Once uninstalled, the same free releases it.
    zu_base_setflag(level, 0);
    host::debugClear();
    zu_base_free(level);
    EXPECT_FALSE(assertionlogged());
    EXPECT_EQ(g_released, 1);
    EXPECT_EQ(zu_lowmem_getnbusedblock(), before);
}

// Names: an empty model name becomes "Null_model", an empty actor name
// "Null_actor"; a negative model index stays (the compare is signed).
TEST_F(LevelRecord, CheckNamesTheNamelessAndKeepsANegativeIndex)
{
    zu_tbase* level = zu_base_new();
    zu_testlevel_addmodel(level, "");
    zu_testlevel_addmodel(level, "cube");
    zu_testlevel_addactor(level, "", 1);
    zu_testlevel_addactor(level, "below", -1);
    zu_testlevel_addactor(level, "hero", 0);
    zu_base_check(level);
    EXPECT_STREQ(zu_model_getname(zu_base_getindexedmodel(level, 0)), "Null_model");
    EXPECT_STREQ(zu_model_getname(zu_base_getindexedmodel(level, 1)), "cube");
    ASSERT_EQ(zu_base_getnbactor(level), 3);
    EXPECT_STREQ(zu_actor_getname(zu_base_getindexedactor(level, 0)), "Null_actor");
    EXPECT_STREQ(zu_actor_getname(zu_base_getindexedactor(level, 1)), "below");
    EXPECT_EQ(zu_actor_getmodelindex(zu_base_getindexedactor(level, 1)), -1);
    EXPECT_STREQ(zu_actor_getname(zu_base_getindexedactor(level, 2)), "hero");
    zu_base_free(level);
}

// Two models: every actor whose index is 2 or more goes, the walk looking
// again at the place an actor left (so two such actors in a row both go).
TEST_F(LevelRecord, CheckDeletesTheActorsWithoutAModelOfTheTable)
{
    const struct {
        std::vector<int32_t> indices;
        std::vector<std::string> kept;
    } cases[] = {
        {{0, 2, 2}, {"a0"}},
        {{2, 2}, {}},
        {{2, 0, 5, 1, 2}, {"a1", "a3"}},
        {{-1, 2, 1}, {"a0", "a2"}},
        {{0, 1}, {"a0", "a1"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.indices));
        zu_tbase* level = zu_base_new();
        zu_testlevel_addmodel(level, "cube");
        zu_testlevel_addmodel(level, "ball");
        for (size_t i = 0; i < c.indices.size(); ++i)
            zu_testlevel_addactor(level, ("a" + std::to_string(i)).c_str(), c.indices[i]);
        zu_base_check(level);
        std::vector<std::string> kept;
        for (int32_t i = 0; i < zu_base_getnbactor(level); ++i)
            kept.push_back(zu_actor_getname(zu_base_getindexedactor(level, i)));
        EXPECT_EQ(kept, c.kept);
        zu_base_free(level);
    }
}

}  // namespace
