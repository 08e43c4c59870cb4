// The ground generator's editor window, driven by scripted pointer input
// and queued file-selector answers.
#include "../winbox/winbox_inputscript.h"
#include "zu_baseed.h"
#include "zu_bitmap.h"
#include "zu_groundgenerator.h"
#include "zu_scn3d_life.h"

namespace groundwindowtest {

class GroundWindow : public WinboxScriptTest {
protected:
    int32_t ox = 0, oy = 0;         // the window's client origin on the screen
    int32_t closex = 0, closey = 0;  // its title bar's close box

    void SetUp() override
    {
        WinboxScriptTest::SetUp();
        zu_groundgenerator_install();
        // Where the centred window stands: a window of its size, centred.
        const Placed p = centred(156, 104);
        ASSERT_GT(p.ox, 0);
        ox = p.ox;
        oy = p.oy;
        closex = p.closex;
        closey = p.closey;
    }
    void TearDown() override
    {
        zu_groundgenerator_free();
        if (zu_tscn3d* s = zu_baseed_getptrscn3d()) zu_scn3d_free(s);
        zu_baseed_setptrscn3d(nullptr);
        WinboxScriptTest::TearDown();
    }
    // A press at client (x, y) in window units (2 pixels), 3 pixels inside.
    InputScript& press(InputScript& s, int32_t x, int32_t y) { return s.click(ox + 2 * x + 3, oy + 2 * y + 3); }
    // Generate: its progress windows present frames, each reading the input
    // once, so the pointer rests a while.
    InputScript& generate(InputScript& s) { return press(s, 118, 91).at(ox, oy - 40, 60); }
    void launch(InputScript& s)
    {
        s.click(closex, closey);
        run(s, [] { zu_groundgenerator_launch(); });
    }
    // A 16 x 16 floor plan with one open pixel, saved under the name.
    static void saveplan(const char* name)
    {
        zu_tbitmap* b = zu_bitmap_create("plan", 16, 16, 24);
        zu_bitmap_drawpixel(b, 5, 5, 255, 255, 255, 255, 0, 255, 255, 255, 255);
        zu_bitmap_save(b, name);
        zu_bitmap_free(b);
    }
};

TEST_F(GroundWindow, AHeightPictureFromAFileIsGeneratedIntoTheEditorsScene)
{
    saveplan("plan.bpk");
    zu_winbox_answerqueue(ZU_WINBOX_DIALOG_FILE, 0, "plan.bpk");
    zu_winbox_answerqueue(ZU_WINBOX_DIALOG_FILE, -1, nullptr);  // no ground picture chosen
    InputScript s;
    press(s, 4, 42);    // Height bitmap
    press(s, 4, 55);    // Ground bitmap
    generate(s);
    launch(s);
    EXPECT_EQ(zu_winbox_answercount(ZU_WINBOX_DIALOG_FILE), 0);
    zu_tscn3d* scene = zu_baseed_getptrscn3d();
    ASSERT_NE(scene, nullptr);
    EXPECT_STREQ(scene->name, "Groundgenerator");
    ASSERT_EQ(scene->nbobj3d, 1);
    EXPECT_EQ(scene->obj3d[0].nbface, 6);  // World mode: floor, ceiling, four walls
    // Closing releases the window's pictures.
    EXPECT_EQ(zu_groundgenerator_getbitmapheight(), nullptr);
}

TEST_F(GroundWindow, LoadGenerateTheWorldBoxAndSave)
{
    // Settings in terrain mode, with the plan as the height picture.
    saveplan("plan.bpk");
    zu_groundgenerator_setflag(0);
    zu_groundgenerator_setbitmapheight(zu_bitmap_loadall("plan.bpk"));
    zu_groundgenerator_save("preset.gnd");
    zu_groundgenerator_free();
    zu_groundgenerator_setflag(ZU_GROUNDGENERATOR_WORLD);

    zu_winbox_answerqueue(ZU_WINBOX_DIALOG_FILE, 0, "preset.gnd");
    zu_winbox_answerqueue(ZU_WINBOX_DIALOG_FILE, 0, "out.gnd");
    InputScript s;
    press(s, 2, 91);    // Load
    generate(s);        // terrain now
    press(s, 2, 75);    // World: ticked again
    press(s, 26, 91);   // Save
    launch(s);
    zu_tscn3d* scene = zu_baseed_getptrscn3d();
    ASSERT_NE(scene, nullptr);
    ASSERT_EQ(scene->nbobj3d, 1);
    EXPECT_EQ(scene->obj3d[0].nbface, 16 * 16 * 2);
    EXPECT_EQ(zu_groundgenerator_getflag(), ZU_GROUNDGENERATOR_WORLD);

    zu_groundgenerator_setflag(0);
    zu_groundgenerator_load("out.gnd");
    EXPECT_EQ(zu_groundgenerator_getflag(), ZU_GROUNDGENERATOR_WORLD);
    ASSERT_NE(zu_groundgenerator_getbitmapheight(), nullptr);
    EXPECT_EQ(zu_bitmap_getsizex(zu_groundgenerator_getbitmapheight()), 16);
}

}  // namespace groundwindowtest
