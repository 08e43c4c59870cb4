// The render modes' short and long names: the table both ways, case, and
// what lies outside it.
#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <string>

#include "zu_render.h"

namespace rendernamestest {

// Ties a mode number to its two names. The tests read these rows in both directions, number to
// name through the two buffer helpers and name to number through the lookups, so one table states
// the whole expected mapping.
struct NameRow {
    int32_t mode;
    const char* shortname;
    const char* longname;
};

// Each row carries its own mode number, so the checks don't depend on row order.
const NameRow kRows[] = {
    {0, "nl", "null"},           {1, "wr", "wire"},          {2, "f", "flat"},          {3, "ft", "flattrans"},
    {4, "fa", "flatadd"},        {5, "fs", "flatsub"},       {6, "fu", "flatmul"},      {7, "g", "gour"},
    {8, "gt", "gourtrans"},      {9, "ga", "gouradd"},       {10, "gs", "goursub"},     {11, "gu", "gourmul"},
    {12, "m", "map"},            {13, "mt", "maptrans"},     {14, "ma", "mapadd"},      {15, "ms", "mapsub"},
    {16, "mu", "mapmul"},        {17, "mb", "mapbinary"},    {18, "mh", "mapalpha"},    {19, "gm", "gourmap"},
    {20, "gmt", "gourmaptrans"}, {21, "gma", "gourmapadd"},  {22, "gms", "gourmapsub"}, {23, "gmu", "gourmapmul"},
    {24, "gmb", "gourmapbinary"}, {25, "gmh", "gourmapalpha"},
};

std::string shortname(int32_t mode)
{
    char name[512];
    // The non-zero fill means the returned string ends correctly only if the call writes its own
    // terminator; an empty result therefore proves that a zero was stored at name[0].
    std::memset(name, 'x', sizeof name);
    zu_render_getindexedrendershortname(mode, name);
    return name;
}

std::string longname(int32_t mode)
{
    char name[512];
    std::memset(name, 'x', sizeof name);
    zu_render_getindexedrendername(mode, name);
    return name;
}

TEST(RenderNamesTest, EveryModeNamedBothWaysAndFoundAgain)
{
    // Adding or dropping a row without changing this count stops the build.
    static_assert(sizeof kRows / sizeof kRows[0] == 26);
    for (const NameRow& r : kRows) {
        SCOPED_TRACE(r.mode);
        EXPECT_EQ(shortname(r.mode), r.shortname);
        EXPECT_EQ(longname(r.mode), r.longname);
        EXPECT_EQ(zu_render_getrendershortnameindex(r.shortname), r.mode);
        EXPECT_EQ(zu_render_getrendernameindex(r.longname), r.mode);
    }
}

TEST(RenderNamesTest, ModesOutsideTheTableGiveAnEmptyName)
{
    // 26 and -1 sit just outside the table's 0 to 25; the two extremes cover far-off values.
    for (int32_t mode : {26, -1, INT_MIN, INT_MAX}) {
        SCOPED_TRACE(mode);
        EXPECT_EQ(shortname(mode), "");
        EXPECT_EQ(longname(mode), "");
    }
    // Mode 3 is valid, so only the null destination is exercised; returning without a crash is the
    // check.
    zu_render_getindexedrendername(3, nullptr);  // no destination: nothing written
}

TEST(RenderNamesTest, LookupsIgnoreCaseButKeepTheirOwnTable)
{
    struct Case {
        const char* name;
        int32_t shortindex, longindex;
    };
    // -1 means not found: "GMT" gives 20 as a short name but -1 as a long one. "gmtx" and "flatx"
    // extend real names, so a prefix match would fail here.
    const Case cases[] = {
        {"GMT", 20, -1},          {"gmt", 20, -1},      {"Gourmaptrans", -1, 20}, {"m", 12, -1},
        {"map", -1, 12},          {"", -1, -1},         {"gmtx", -1, -1},         {"flatx", -1, -1},
        {"gourmapalpha", -1, 25}, {"NL", 0, -1},        {"Null", -1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(zu_render_getrendershortnameindex(c.name), c.shortindex);
        EXPECT_EQ(zu_render_getrendernameindex(c.name), c.longindex);
    }
    EXPECT_EQ(zu_render_getrendershortnameindex(nullptr), -1);
    EXPECT_EQ(zu_render_getrendernameindex(nullptr), -1);
}

}  // namespace rendernamestest
