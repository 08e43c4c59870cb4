// The level record: a new level and its release.
#include "zu_base.h"
#include "zu_lowmem.h"
#include "zu_testfixture.h"

namespace {

using LevelRecord = ZuTest;

TEST_F(LevelRecord, NewLevelHoldsAnEmptyWorldAndIsFreedWhole)
{
    const auto before = zu_lowmem_getnbusedblock();
    zu_tbase* level = zu_base_new();
    ASSERT_NE(level, nullptr);
    EXPECT_NE(zu_base_getworld(level), nullptr);
    EXPECT_EQ(zu_base_getref(level), 0);
    EXPECT_EQ(zu_base_getnbactor(level), 0);
    EXPECT_EQ(zu_base_getnbmodel(level), 0);
    zu_base_free(level);
    EXPECT_EQ(zu_lowmem_getnbusedblock(), before);
}

}  // namespace
