/*
 * Builds a small script class in memory, loads it, runs it from a label, then checks its
 * variables, its result and that freeing the class empties the class and variable tables.
 */
#include "kos_testutil.h"

namespace {

using KosSmoke = KosTest;

TEST_F(KosSmoke, BuildLoadRun)
{
    zu_kosbuilder b("Smoke");
    b.dimint("x", 2).dimfloat("f", 1.5f);
    b.label("start").op("add", {"x", "40"}).op("add", {"f", "1.25"}).op("end", {"x"});
    zu_tkos* k = b.load();
    ASSERT_NE(k, nullptr);
    EXPECT_EQ(zu_kos_getnbvariable(), ZU_KOS_NBREGISTERVARIABLE + 2);
    EXPECT_EQ(kos_run(k, "start"), 0);
    EXPECT_EQ(kos_int(k, "x"), 42);
    EXPECT_EQ(kos_float(k, "f"), 2.75f);
    EXPECT_EQ(zu_kos_getvariabledresult(), 42);
    // The int result 42 is also readable as a float.
    EXPECT_EQ(zu_kos_getvariablefresult(), 42.0f);
    zu_kos_free(k);
    EXPECT_EQ(zu_kos_getnbclass(), 0);
    EXPECT_EQ(zu_kos_getnbvariable(), 0);
}

}  // namespace
