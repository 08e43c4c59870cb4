// The level's light tools: thinning the light table (cleaning, merging the
// smallest light into its nearest neighbour of the same kind, the factor's
// bounds), scaling the radii, and the immediate lights of one frame.
#include <string>
#include <vector>

#include "host/host_debug.h"
#include "zu_base.h"
#include "zu_field.h"
#include "zu_light.h"
#include "zu_testfixture.h"
#include "zu_testlevel.h"
#include "zu_xarray.h"

namespace baselighttest {
namespace {

// Each test fills a fresh level with a few lights, runs one of the level's light functions and
// reads the result back from the light table or the immediate list. Lights lie along x only, so
// the distance between two is the difference of their x, and the flags decide which lights count
// as the same kind. The fixture owns the level, and table-driven tests rebuild it for each case
// because thinning alters the table for good. Installed and uninstalled levels behave differently:
// thinning needs the level uninstalled, immediate lights need it installed.
struct LightRow {
    const char* name;
    int32_t flags;
    float x, radius;
    int32_t red, green, blue;
};

class LevelLightTools : public ZuTest {
protected:
    // Table-driven tests also call this by hand, after TearDown, to get an empty level for the
    // next case.
    void SetUp() override
    {
        ZuTest::SetUp();
        level = zu_base_new();
    }
    void TearDown() override
    {
        if (main_tbase == level) zu_base_uninstall(level);
        // A test may set this flag by hand without the level becoming main_tbase, so the uninstall
        // above does not cover that case. It is cleared before the level is freed.
        level->flag &= ~uint32_t(ZU_BASE_INSTALLED);
        zu_base_free(level);
        ZuTest::TearDown();
    }
    void add(const std::vector<LightRow>& rows)
    {
        for (const LightRow& r : rows) {
            // The insert gives an index, which is turned into a pointer at once to fill in the
            // rest of the row.
            zu_tlight* l = zu_base_getindexedlight(level, zu_base_insertlight(level, r.name));
            l->flags = r.flags;
            zu_light_setfirstpos(l, r.x, 0.0f, 0.0f);
            l->radius = r.radius;
            zu_light_setcolor(l, r.red, r.green, r.blue);
        }
    }
    // Names come in table order, so comparing them checks which lights are left and also that the
    // survivors kept their order.
    std::vector<std::string> names() const
    {
        std::vector<std::string> n;
        for (int32_t i = 0; i < level->nblight; ++i) n.push_back(level->ptrlight[i]->name);
        return n;
    }
    zu_tlight* light(const char* name) const { return zu_base_getnamedlight(level, name); }
    zu_tbase* level = nullptr;
};

TEST_F(LevelLightTools, TheSmallestLightMergesIntoItsNeighbour)
{
    add({{"small", 0, 0.0f, 10.0f, 255, 0, 0}, {"big", 0, 50.0f, 20.0f, 0, 0, 255}});
    zu_base_optimizelight(level, 1, 2.0f);
    // This must stop the test on failure, since the pointer to "big" is used right after.
    ASSERT_EQ(names(), (std::vector<std::string>{"big"}));
    zu_tlight* big = light("big");
    // The partner grows by the small radius divided by the factor: 20 + 10 / 2 = 25.
    EXPECT_FLOAT_EQ(big->radius, 25.0f);
    // Weighted by the volumes, 1 to 8.
    EXPECT_EQ(big->red, 28);
    EXPECT_EQ(big->green, 0);
    // Fractions are cut, not rounded: blue is 255 x 8 / 9 = 226.67, giving 226, as red is 255 / 9
    // = 28.33, giving 28.
    EXPECT_EQ(big->blue, 226);
    // The merged light stays where the partner was; the position is not averaged.
    EXPECT_EQ(big->firstposx, 50.0f);
}

TEST_F(LevelLightTools, MergesStopAtTheTargetOrWhenNoKindHasTwo)
{
    // In "two of a kind", "b" has the smallest radius but is alone with its flags, so "a" goes
    // into "c" instead. Two lights then remain although the target is 1, because no kind has a
    // pair left.
    struct Case {
        const char* title;
        std::vector<LightRow> rows;
        int32_t target;
        std::vector<std::string> left;
        // Left null, the radius check is skipped.
        const char* grown = nullptr;  // the partner, grown by the merged radius
        float radius = 0.0f;
    } cases[] = {
        {"three kinds", {{"a", 0, 0, 10, 9, 9, 9}, {"b", 2, 1, 10, 9, 9, 9}, {"c", 4, 2, 10, 9, 9, 9}}, 1,
         {"a", "b", "c"}},
        {"two of a kind", {{"a", 0, 0, 10, 9, 9, 9}, {"b", 2, 1, 5, 9, 9, 9}, {"c", 0, 2, 30, 9, 9, 9}}, 1,
         {"b", "c"}},
        // The smallest goes to the nearest of its kind; the first of equal
        // radii and of equal distances wins.
        {"nearest", {{"a", 0, 0, 10, 9, 9, 9}, {"b", 0, 100, 10, 9, 9, 9}, {"c", 0, 40, 30, 9, 9, 9}}, 2,
         {"b", "c"}, "c", 40.0f},
        {"ties", {{"a", 0, 10, 10, 9, 9, 9}, {"b", 0, 0, 20, 9, 9, 9}, {"c", 0, 20, 20, 9, 9, 9}}, 2, {"b", "c"},
         "b", 30.0f},
        // Radii of the search bound or more are never chosen.
        {"bound", {{"a", 0, 0, 327680.0f, 9, 9, 9}, {"b", 0, 1, 327680.0f, 9, 9, 9}}, 1, {"a", "b"}},
        {"at target", {{"a", 0, 0, 10, 9, 9, 9}, {"b", 0, 1, 10, 9, 9, 9}}, 2, {"a", "b"}},
        // Dark and empty lights go even below the target.
        {"cleaning",
         {{"dark", 0, 0, 10, 0, 0, 0}, {"zero", 0, 1, 0.0f, 9, 9, 9}, {"neg", 0, 2, -1, 9, 9, 9},
          {"lit", 0, 3, 10, 0, 1, 0}},
         9,
         {"lit"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title);
        // The fixture has already made a level before the first case, so it is torn down first and
        // each case starts with an empty table.
        TearDown();
        SetUp();
        add(c.rows);
        // With factor 1 the partner gains the whole radius: 30 + 10 = 40 in "nearest", 20 + 10 =
        // 30 in "ties".
        zu_base_optimizelight(level, c.target, 1.0f);
        EXPECT_EQ(names(), c.left);
        if (c.grown) {
            ASSERT_NE(light(c.grown), nullptr);
            EXPECT_FLOAT_EQ(light(c.grown)->radius, c.radius);
        }
    }
}

TEST_F(LevelLightTools, TheFactorIsHeldBetweenOneAndEight)
{
    // The radius is 20 + 10 / factor. Factors 0.5 and -3 count as 1 and give 30; 20 counts as 8
    // and gives 20 + 1.25 = 21.25.
    struct Case {
        float factor, radius;
    } cases[] = {{0.5f, 30.0f}, {1.0f, 30.0f}, {2.0f, 25.0f}, {8.0f, 21.25f}, {20.0f, 21.25f}, {-3.0f, 30.0f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.factor);
        TearDown();
        SetUp();
        add({{"small", 0, 0.0f, 10.0f, 255, 0, 0}, {"big", 0, 50.0f, 20.0f, 0, 0, 255}});
        zu_base_optimizelight(level, 1, c.factor);
        // Guards the access to the first table entry below.
        ASSERT_EQ(level->nblight, 1);
        EXPECT_FLOAT_EQ(level->ptrlight[0]->radius, c.radius);
    }
}

TEST_F(LevelLightTools, TargetZeroAndBadArguments)
{
    add({{"a", 0, 0, 10, 9, 9, 9}, {"b", 0, 1, 10, 9, 9, 9}});
    // A negative target leaves the table alone, unlike zero, which empties it.
    zu_base_optimizelight(level, -1, 1.0f);
    EXPECT_EQ(level->nblight, 2);
    zu_base_optimizelight(nullptr, 1, 1.0f);
    zu_base_optimizelight(level, 0, 1.0f);
    EXPECT_EQ(level->nblight, 0);
    // Emptying the table also resets its pointer, not just the count.
    EXPECT_EQ(level->ptrlight, nullptr);
}

TEST_F(LevelLightTools, AnInstalledLevelKeepsItsTableButScales)
{
    add({{"a", 0, 0, 10, 9, 9, 9}, {"b", 0, 1, 10, 9, 9, 9}});
    // Only the flag is set; the level is not really installed, which is enough for the functions
    // to treat it so.
    level->flag |= ZU_BASE_INSTALLED;
    host::debugClear();
    zu_base_optimizelight(level, 1, 1.0f);
    zu_base_optimizelight(level, 0, 1.0f);
    EXPECT_EQ(level->nblight, 2);
    // One assertion for each refused call.
    EXPECT_EQ(zu_testlevel_assertions(), 2);
    zu_base_scalelight(level, 2.0f);
    // Scaling asserts too, but still does its work: 10 x 2 = 20.
    EXPECT_EQ(zu_testlevel_assertions(), 3);
    EXPECT_EQ(light("a")->radius, 20.0f);
    level->flag &= ~uint32_t(ZU_BASE_INSTALLED);
    // Any factor, any sign.
    zu_base_scalelight(level, -0.5f);
    // Both scalings add up: 10 x 2 x -0.5 = -10. A negative result is kept as it is.
    EXPECT_EQ(light("b")->radius, -10.0f);
    zu_base_scalelight(nullptr, 2.0f);
}

// ---------------------------------------------------------------- immediate lights

TEST_F(LevelLightTools, ImmediateLightsGoInFront)
{
    zu_tlight* level_light = zu_base_getindexedlight(level, zu_base_insertlight(level, "lamp"));
    // Not installed: there is no list to fill.
    zu_base_launchimmediatelight(level, nullptr, 1, 0, 0, 0, 1, 2, 3, 4.0f, 0);
    EXPECT_EQ(zu_base_getimmediatelightxarray(level), nullptr);
    zu_base_install(level);
    zu_txarray* list = zu_base_getimmediatelightxarray(level);
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(zu_base_getimmediatelightxarray(nullptr), nullptr);

    // A light made from the arguments.
    zu_base_launchimmediatelight(level, nullptr, 3, 1.0f, 2.0f, 3.0f, 10, 20, 30, 40.0f,
                                 ZU_LIGHT_ACTOR | ZU_LIGHT_SHADOW);
    // A copy of a level light that owns nothing of it.
    int owner = 0;
    // The owner, callback, reference and field are set so that the checks below can show the copy
    // drops them.
    zu_light_setparentclass(level_light, &owner, [](void*) {});
    zu_light_addref(level_light);
    zu_light_setfield(level_light, zu_field_new());
    level_light->animtype = 2;
    level_light->haloradius = 5.0f;
    // With a light given, the other arguments are ignored; the 9s would show up in the radius or
    // sector otherwise.
    zu_base_launchimmediatelight(level, level_light, 9, 9, 9, 9, 9, 9, 9, 9.0f, 9);
    ASSERT_EQ(zu_xarray_getnbcell(list), 2);

    // Cell 0 holds the later launch, since each light is put at the front.
    const auto* copy = static_cast<zu_tlight*>(zu_xarray_getcell(list, 0, 0));
    EXPECT_STREQ(copy->name, "lamp");
    EXPECT_EQ(copy->owner, nullptr);
    EXPECT_EQ(copy->deletecallback, nullptr);
    EXPECT_EQ(copy->ref, 0);
    EXPECT_EQ(copy->field, nullptr);
    EXPECT_EQ(copy->animtype, 2);
    EXPECT_EQ(copy->haloradius, 5.0f);
    EXPECT_EQ(copy->radius, level_light->radius);
    EXPECT_EQ(copy->currentsector, level_light->currentsector);

    const auto* made = static_cast<zu_tlight*>(zu_xarray_getcell(list, 1, 0));
    EXPECT_STREQ(made->name, "");
    EXPECT_EQ(made->currentsector, 3);
    EXPECT_EQ(made->posx, 1.0f);
    EXPECT_EQ(made->posz, 3.0f);
    // The position arguments set the current position only, not the first one.
    EXPECT_EQ(made->firstposx, 0.0f);
    EXPECT_EQ(made->red, 10);
    EXPECT_EQ(made->blue, 30);
    EXPECT_EQ(made->radius, 40.0f);
    EXPECT_EQ(made->flags, ZU_LIGHT_ACTOR | ZU_LIGHT_SHADOW);
    EXPECT_EQ(made->animtype, 0);

    zu_base_uninstall(level);
    // The owner is a local variable, while the light lives until TearDown, so the link and its
    // callback are removed before the variable goes out of scope.
    zu_light_setparentclass(level_light, nullptr, nullptr);
    // Takes back the reference added above.
    level_light->ref = 0;
}

}  // namespace
}  // namespace baselighttest
