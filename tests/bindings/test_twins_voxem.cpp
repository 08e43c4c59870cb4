// Scripts calling the paint tool's twins: a null class or bitmap where the
// operation needs one breaks the script with the tool's name and answers 0
// without acting; the brush colour comes back through four by-reference
// variables in the order alpha, red, green, blue; the picture and brush come
// back as addresses, the palette indexes and precision as ints.
#include <string>
#include <vector>

#include "twins_testutil.h"
#include "zu_bitmap.h"
#include "zu_voxem.h"

namespace voxemtwinstest {

class VoxemTwins : public OwnedTwinTest {
protected:
    void SetUp() override
    {
        OwnedTwinTest::SetUp();
        picture = zu_bitmap_create("Test", 8, 4, 32);
        ASSERT_EQ(zu_voxem_open(picture), 1);
    }
    void TearDown() override
    {
        if (zu_tbitmap* left = zu_voxem_close()) zu_bitmap_free(left);
        OwnedTwinTest::TearDown();
    }
    void load(const zu_kosbuilder& b)
    {
        k = b.load();
        if (k) zu_voxem_ginstall(k);
    }
    zu_tbitmap* picture = nullptr;
};

TEST_F(VoxemTwins, ANullClassOrBitmapIsAScriptErrorAndZero)
{
    struct Case {
        const char* twin;
        std::vector<zu_kosoperand> args;
    };
    const std::vector<Case> cases = {
        {"zu_voxem_ginstall", {"none"}},   {"zu_voxem_setbitmap", {"none"}}, {"zu_voxem_setbrush", {"none"}},
        {"zu_voxem_save", {"none"}},       {"zu_voxem_saveas", {"none"}},
    };
    zu_kosbuilder b("Paint");
    b.dimvoid("got").dimvoid("none").dimint("n");
    for (size_t i = 0; i < cases.size(); ++i)
        b.twincase("case" + std::to_string(i), cases[i].twin, cases[i].args, false);
    load(b);
    ASSERT_NE(k, nullptr);
    for (size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(cases[i].twin);
        runwith("case" + std::to_string(i), nullptr);
        EXPECT_TRUE(refused("zu_voxem")) << ::testing::PrintToString(host::debugLines());
        EXPECT_EQ(intof(k, "n"), 0);
    }
    // The picture and the brush stay as they were.
    EXPECT_EQ(zu_voxem_getbitmap(), picture);
    EXPECT_EQ(zu_voxem_getbrush(), nullptr);
}

TEST_F(VoxemTwins, BrushColourByReferenceAndTheAccessorsKinds)
{
    zu_kosbuilder b("Paint");
    b.dimint("a").dimint("r").dimint("g").dimint("bl").dimint("precision").dimint("set");
    b.dimvoid("bitmap").dimvoid("brush").dimvoid("other");
    b.label("go").op("mov", {"other", "$a0"});
    b.op("callcfunction", {"zu_voxem_setbrushcolor", "200", "10", "20", "30"});
    b.op("callcfunction", {"zu_voxem_getbrushcolor", "a", "r", "g", "bl"});
    b.op("callcfunction", {"zu_voxem_getprecision"}).op("mov", {"precision", "$d0"});
    b.op("callcfunction", {"zu_voxem_getbitmap"}).op("mov", {"bitmap", "$a0"});
    b.op("callcfunction", {"zu_voxem_setbrush", "other"}).op("mov", {"set", "$d0"});
    b.op("callcfunction", {"zu_voxem_getbrush"}).op("mov", {"brush", "$a0"});
    b.op("end", {"0"});
    load(b);
    ASSERT_NE(k, nullptr);
    zu_tbitmap* other = zu_bitmap_create("Brush", 2, 2, 32);
    runwith("go", other);
    EXPECT_FALSE(refused("zu_voxem")) << ::testing::PrintToString(host::debugLines());
    EXPECT_EQ(intof(k, "a"), 200);
    EXPECT_EQ(intof(k, "r"), 10);
    EXPECT_EQ(intof(k, "g"), 20);
    EXPECT_EQ(intof(k, "bl"), 30);
    EXPECT_EQ(intof(k, "precision"), ZU_VOXEM_STARTPRECISION);
    EXPECT_EQ(voidof(k, "bitmap"), picture);
    EXPECT_EQ(voidof(k, "brush"), other);
    EXPECT_EQ(intof(k, "set"), 0);
    // The tool took its own reference: the script's free leaves the brush valid.
    zu_bitmap_free(other);
    EXPECT_EQ(zu_voxem_getbrush(), other);
}

// With the tool closed the twins reach operations that do nothing: the
// accessors answer 0 and null.
TEST_F(VoxemTwins, WithTheToolClosedTheAccessorsAnswerNothing)
{
    zu_tbitmap* left = zu_voxem_close();
    ASSERT_EQ(left, picture);
    zu_bitmap_free(left);
    zu_kosbuilder b("Paint");
    b.dimvoid("bitmap", -8).dimint("precision", 7);
    b.label("go");
    b.op("callcfunction", {"zu_voxem_getbitmap"}).op("mov", {"bitmap", "$a0"});
    b.op("callcfunction", {"zu_voxem_getprecision"}).op("mov", {"precision", "$d0"});
    b.op("callcfunction", {"zu_voxem_undo"});
    b.op("end", {"0"});
    load(b);
    ASSERT_NE(k, nullptr);
    run(k, "go");
    EXPECT_EQ(voidof(k, "bitmap"), nullptr);
    EXPECT_EQ(intof(k, "precision"), 0);
}

}  // namespace voxemtwinstest
