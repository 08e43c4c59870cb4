// Scripts calling the path twins: a path built, sampled and measured from a
// script with the answers written into its variables, a null path breaking
// the script with the module's name, and the quiet null of zu_path_save.
#include <string>

#include "twins_testutil.h"
#include "zu_path.h"

namespace {

// Drives the path module from scripts and checks what comes back in their variables. The first
// test builds a path of three keys, samples and measures it, then frees it within one label, so
// its calls depend on each other in order. The second passes null and runs one label per twin. The
// bound script is a local here, and each test frees it at the end.
class TwinsPath : public TwinTest {};

TEST_F(TwinsPath, APathBuiltSampledAndMeasuredFromAScript)
{
    zu_kosbuilder b("Track");
    b.dimvoid("p").dimint("keys").dimint("range").dimint("speed").dimint("count");
    b.dimfloat("x").dimfloat("y").dimfloat("z").dimint("ax").dimint("ay").dimint("az");
    // px, py and pz are both input and output: they hold the point to measure from and receive the
    // nearest point on the path. segment starts at 9 so the expected 0 must be written.
    b.dimfloat("kx").dimint("kay").dimfloat("px", 4).dimfloat("py", 3).dimfloat("pz").dimint("segment", 9);
    b.dimfloat("distance");
    b.label("go");
    b.op("callcfunction", {"zu_path_new"}).op("mov", {"p", "$a0"});
    b.op("callcfunction", {"zu_path_setname", "p", "string::walk"});
    for (const char* i : {"0", "1", "2"}) b.op("callcfunction", {"zu_path_insertkey", "p", i});
    b.op("callcfunction", {"zu_path_setkey", "p", "0", "0.0", "0.0", "0.0", "0", "8000", "0"});
    b.op("callcfunction", {"zu_path_setkey", "p", "1", "10.0", "0.0", "0.0", "0", "100", "0"});
    // The angle 8193 is one more than a full turn of 8192, so the key must read back as 1.
    b.op("callcfunction", {"zu_path_setkey", "p", "2", "10.0", "0.0", "10.0", "0", "8193", "0"});
    b.op("callcfunction", {"zu_path_getnbkey", "p"}).op("mov", {"keys", "$d0"});
    b.op("callcfunction", {"zu_path_setanimationspeed", "p", "256"});
    b.op("callcfunction", {"zu_path_getanimationspeed", "p"}).op("mov", {"speed", "$d0"});
    // With 256 counts per segment the expected range is 3 * 256 = 768, one segment for each of the
    // three keys.
    b.op("callcfunction", {"zu_path_getmaxcount", "p", "1"}).op("mov", {"range", "$d0"});
    // 128 is half of the first segment's 256. From 8000 to 100 the short way crosses 8192 and is
    // 192 + 100 = 292 long, so the angle there is 8000 + 146 = 8146.
    b.op("callcfunction", {"zu_path_setcount", "p", "128"});
    b.op("callcfunction", {"zu_path_getcount", "p"}).op("mov", {"count", "$d0"});
    b.op("callcfunction", {"zu_path_getcurrentkey", "p", "x", "y", "z", "ax", "ay", "az"});
    // Overwrites y, z, ax and az from the sample above; the two key values checked later go to kx
    // and kay, leaving x and ay intact.
    b.op("callcfunction", {"zu_path_getkey", "p", "2", "kx", "y", "z", "ax", "kay", "az"});
    b.op("callcfunction", {"zu_path_getdistancefrompoint", "p", "px", "py", "pz", "segment"});
    b.op("mov", {"distance", "$f0"});
    // Comes after the readings because it may move keys; only the absence of a zu_path error is
    // checked.
    b.op("callcfunction", {"zu_path_recaletofloor", "p", "0", "1.0", "0"});
    b.op("callcfunction", {"zu_path_free", "p"});
    b.op("end", {"0"});
    zu_tkos* k = bind(b);
    ASSERT_NE(k, nullptr);
    run(k, "go");
    EXPECT_FALSE(refused("zu_path")) << ::testing::PrintToString(host::debugLines());
    EXPECT_EQ(intof(k, "keys"), 3);
    EXPECT_EQ(intof(k, "speed"), 256);
    EXPECT_EQ(intof(k, "range"), 768);
    EXPECT_EQ(intof(k, "count"), 128);
    // Halfway from key 0 to key 1: 8000 and 100 meet at 8146.
    EXPECT_FLOAT_EQ(floatof(k, "x"), 5.0f);
    EXPECT_EQ(intof(k, "ay"), 8146);
    EXPECT_FLOAT_EQ(floatof(k, "kx"), 10.0f);
    EXPECT_EQ(intof(k, "kay"), 1);
    // (4, 3, 0) lies 3 from the first segment at (4, 0, 0).
    EXPECT_FLOAT_EQ(floatof(k, "px"), 4.0f);
    EXPECT_FLOAT_EQ(floatof(k, "py"), 0.0f);
    EXPECT_EQ(intof(k, "segment"), 0);
    EXPECT_NEAR(floatof(k, "distance"), 3.0f, 0.2f);
    zu_kos_free(k);
}

TEST_F(TwinsPath, ANullPathBreaksTheScriptExceptForSave)
{
    zu_kosbuilder b("Nulls");
    // n and d start at 9 so that the zeros have to be written. They are, by the mov after the
    // refused call, so the label still runs on past the error.
    b.dimvoid("none").dimint("n", 9).dimfloat("d", 9.0f).dimfloat("x").dimfloat("y").dimfloat("z").dimint("s");
    b.label("count");
    b.op("callcfunction", {"zu_path_getnbkey", "none"}).op("mov", {"n", "$d0"}).op("end", {"0"});
    b.label("distance");
    b.op("callcfunction", {"zu_path_getdistancefrompoint", "none", "x", "y", "z", "s"});
    b.op("mov", {"d", "$f0"}).op("end", {"0"});
    b.label("save");
    b.op("callcfunction", {"zu_path_save", "none", "string::none.pt3"}).op("mov", {"n", "$d0"}).op("end", {"0"});
    zu_tkos* k = bind(b);
    ASSERT_NE(k, nullptr);
    run(k, "count");
    EXPECT_TRUE(refused("zu_path"));
    EXPECT_EQ(intof(k, "n"), 0);
    run(k, "distance");
    EXPECT_TRUE(refused("zu_path"));
    EXPECT_EQ(floatof(k, "d"), 0.0f);
    run(k, "save");
    EXPECT_FALSE(refused("zu_path"));
    EXPECT_EQ(intof(k, "n"), 0);
    zu_kos_free(k);
}

}  // namespace
