// The material property dialog: answered by the modal responder, and driven
// by scripted pointer and key input through its real loop.
#include <string>

#include "../winbox/winbox_golden.h"
#include "../winbox/winbox_inputscript.h"
#include "zu_bitmap.h"
#include "zu_material3d.h"
#include "zu_voxem.h"
#include "zu_voxemimports.h"

namespace {

constexpr int32_t kKeyBackspace = 8, kKeyEnter = 13;

class MaterialEdit : public WinboxScriptTest {
protected:
    zu_tmaterial3d* m = nullptr;
    int32_t ox = 0, oy = 0;  // the dialog's client origin on the screen

    void SetUp() override
    {
        WinboxScriptTest::SetUp();
        zu_test_fillscreen(0x3186);
        m = zu_material3d_new();
        m->bitmap = zu_bitmap_create("stone", 16, 16, 16);
        // Where the centred dialog stands: a window of its size, centred.
        const Placed p = centred(200, 88);
        ASSERT_GT(p.ox, 0);
        ox = p.ox;
        oy = p.oy;
    }
    void TearDown() override
    {
        zu_material3d_free(m);
        WinboxScriptTest::TearDown();
    }
    // A press at client (x, y) in design units (2 pixels), 3 pixels inside.
    InputScript& press(InputScript& s, int32_t x, int32_t y) { return s.click(ox + 2 * x + 3, oy + 2 * y + 3); }
    void edit(InputScript& s)
    {
        run(s, [this] { zu_material3d_edit(m); });
    }
};

TEST_F(MaterialEdit, AnsweredByTheResponderOpensNoWindow)
{
    const std::vector<uint8_t> before = snapshot();
    zu_material3d_setanimationtypewave(m);
    // Scrolling, speed 70000, block sizes 9 and 2, no mipmap, filtering,
    // no compression, dynamic: clamped as the setters clamp.
    zu_winbox_answerqueue(ZU_WINBOX_DIALOG_MATERIAL, 0, "2,70000,9,2,0,1,0,1");
    InputScript none;
    edit(none);
    EXPECT_EQ(m->animtype, ZU_MATERIAL3D_ANIMSCROLL);
    EXPECT_EQ(zu_material3d_getanimationspeed(m), 65535);
    int32_t bx = 0, by = 0;
    zu_material3d_getanimationsize(m, &bx, &by);
    EXPECT_EQ(bx, 7);
    EXPECT_EQ(by, 2);
    EXPECT_EQ(zu_material3d_getmipmap(m), 0);
    EXPECT_EQ(zu_material3d_getfiltering(m), 1);
    EXPECT_EQ(zu_material3d_getcompression(m), 0);
    EXPECT_EQ(zu_material3d_isdynamic(m), 1);
    EXPECT_TRUE(snapshot() == before);
    // An empty answer closes at once and changes nothing; a type outside
    // 0 to 3 keeps the type.
    zu_winbox_answerqueue(ZU_WINBOX_DIALOG_MATERIAL, 0, "");
    zu_winbox_answerqueue(ZU_WINBOX_DIALOG_MATERIAL, 0, "9");
    edit(none);
    edit(none);
    EXPECT_EQ(m->animtype, ZU_MATERIAL3D_ANIMSCROLL);
    EXPECT_EQ(zu_material3d_isdynamic(m), 1);
}

TEST_F(MaterialEdit, CloseKeepsTheSettingsAndTheTypeNoBoxShows)
{
    struct C {
        const char* name;
        int32_t type;
    } cases[] = {{"wave", ZU_MATERIAL3D_ANIMWAVE}, {"texture", ZU_MATERIAL3D_ANIMTEXTURE}};
    for (const C& c : cases) {
        SCOPED_TRACE(c.name);
        m->animtype = c.type;
        zu_material3d_setanimationspeed(m, 300);
        zu_material3d_setmipmap(m, 0);
        const std::vector<uint8_t> before = snapshot();
        InputScript s;
        press(s, 176, 77);  // Close
        edit(s);
        EXPECT_EQ(m->animtype, c.type);
        EXPECT_EQ(zu_material3d_getanimationspeed(m), 300);
        EXPECT_EQ(zu_material3d_getmipmap(m), 0);
        EXPECT_TRUE(snapshot() == before);  // the screen under the dialog is back
    }
}

TEST_F(MaterialEdit, BoxesAndInputsAreWrittenBackClampedOnClosing)
{
    InputScript s;
    press(s, 97, 2);  // Block animation
    press(s, 2, 47);  // Mipmap (on: now off)
    press(s, 97, 47);  // Dynamic (off: now on)
    press(s, 2, 23).key(kKeyBackspace).type("70000").key(kKeyEnter);  // speed
    press(s, 2, 35).key(kKeyBackspace).type("9").key(kKeyEnter);      // block size x
    press(s, 176, 77);                                                // Close
    edit(s);
    EXPECT_EQ(m->animtype, ZU_MATERIAL3D_ANIMBLOCK);
    EXPECT_EQ(zu_material3d_getmipmap(m), 0);
    EXPECT_EQ(zu_material3d_isdynamic(m), 1);
    EXPECT_EQ(zu_material3d_getanimationspeed(m), 65535);
    int32_t bx = 0, by = 0;
    zu_material3d_getanimationsize(m, &bx, &by);
    EXPECT_EQ(bx, 7);
}

TEST_F(MaterialEdit, TheCloseBoxEndsTheDialogToo)
{
    InputScript s;
    press(s, 97, 12);  // Wave animation
    // The title bar's close box, at its right end.
    const Placed p = centred(200, 88);
    s.click(p.closex, p.closey);
    edit(s);
    EXPECT_EQ(m->animtype, ZU_MATERIAL3D_ANIMWAVE);
}

TEST_F(MaterialEdit, EditTextureRunsThePaintToolAndPreparesItsBitmap)
{
    // The paint tool is registered by the tools' link step and gets the
    // material's bitmap (answered at once, unchanged, by the responder).
    zu_tbitmap* old = m->bitmap;
    zu_winbox_answerqueue(ZU_WINBOX_DIALOG_PAINT, -1, "");
    InputScript s;
    press(s, 4, 77);  // Edit texture
    press(s, 176, 77);
    edit(s);
    EXPECT_EQ(zu_winbox_answercount(ZU_WINBOX_DIALOG_PAINT), 0);
    EXPECT_EQ(m->bitmap, old);
    // A bitmap the paint tool answers replaces the material's at once and is
    // prepared: 20 x 20 becomes a square power of two.
    static zu_tbitmap* painted;
    painted = zu_bitmap_create("painted", 20, 20, 16);
    static const zu_tvoxemimports painter = {.paint = [](zu_tbitmap*) { return painted; }};
    zu_voxemimports_set(&painter);
    InputScript t;
    press(t, 4, 77);
    press(t, 176, 77);
    edit(t);
    zu_voxem_link();
    EXPECT_EQ(m->bitmap, painted);
    EXPECT_EQ(zu_bitmap_getsizex(painted), zu_bitmap_getsizey(painted));
    EXPECT_NE(zu_bitmap_getsizex(painted), 20);
    zu_bitmap_free(old);
}

TEST_F(MaterialEdit, NullMaterialOrNoToolkitDoesNothing)
{
    InputScript none;
    run(none, [] { zu_material3d_edit(nullptr); });
    zu_winbox_uninstall();
    m->animtype = ZU_MATERIAL3D_ANIMWAVE;
    zu_winbox_answerqueue(ZU_WINBOX_DIALOG_MATERIAL, 0, "0");
    edit(none);
    EXPECT_EQ(m->animtype, ZU_MATERIAL3D_ANIMWAVE);
}

TEST_F(MaterialEdit, GoldenFrame)
{
    // The dialog on a block-animated, dynamic material, seen at its first
    // input read.
    zu_material3d_setanimationtypeblock(m);
    zu_material3d_setanimationspeed(m, 1234);
    zu_material3d_setanimationsize(m, 3, 5);
    zu_material3d_setdynamic(m, 1);
    static std::vector<uint8_t> seen;
    seen.clear();
    zu_driver_extsetvoid(ZU_OPTION_INPUTHOOK, reinterpret_cast<void*>(+[] {
                             if (seen.empty()) seen = snapshot();
                             InputScript::hook();
                         }));
    InputScript s;
    s.at(300, 300);
    press(s, 176, 77);
    edit(s);
    ASSERT_FALSE(seen.empty());
    const uint64_t hash = zu_test_golden(seen, SW, SH, "material_property");
    EXPECT_EQ(hash, 0xc3aa0f1454011146ull) << "hashes " << zu_test_hex(hash);
}

}  // namespace
