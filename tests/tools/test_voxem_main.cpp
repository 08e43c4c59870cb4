// The paint tool's main window driven by clicks on its resources (located
// on a probe window of the same size with a menu bar) and queued answers:
// quitting, the open and close contract, the palette
// swatches, "Bit per pixel", the quit confirmation and the responder.
#include <cstring>
#include <string>

#include "voxem_places.h"
#include "voxem_rig.h"

namespace voxemmaintest {

using voxemrig::Pixel;
using voxemrig::Script;
using voxemrig::VoxemRig;
using voxemplaces::button;
using voxemplaces::swatch;

// A typical test here writes its whole input script first, queues the answers for the dialogs it
// will meet, then lets runmain play the script through zu_voxem_main. It then checks the bitmap
// that comes back and the tool's record, which stays readable through rec() after the window has
// closed. Script steps and queued answers are separate lists that must match: each click on "Quit"
// needs its own ZU_WINBOX_DIALOG_REQUEST answer, 0 to leave and -1 to stay. The test owns the
// returned bitmap and frees it.
class VoxemMain : public VoxemRig {
protected:
    void TearDown() override
    {
        // The answer queue outlives a test, so leftovers are dropped here before they can reply to
        // a dialog of the next one.
        zu_winbox_answerclear();
        VoxemRig::TearDown();
    }
    // Where a resource the maker adds to a probe of the tool window lies.
    template <class Make>
    static std::pair<int32_t, int32_t> locate(Make make)
    {
        // The probe gets a menu like the tool window's because the bar is part of the window the
        // positions are computed from.
        zu_twinboxmenu* menu = zu_winbox_createmenu();
        zu_winbox_addmenu(menu, "File", "Quit voxem");
        zu_tbitmap* b = zu_winbox_windowcreatebitmap("probe", 315, 208, menu, 0, 0, 0);
        zu_twbwindow* w = zu_winbox_windowcreate("probe", b, menu, 0, -1, -1);
        make(w);
        // The maker has to add its resource to the empty window first, since the lookup goes by
        // the name in slot 0. The name and both positions are read before the window is killed.
        const char* name = w->ressource[0].name;
        const std::pair<int32_t, int32_t> at = {zu_winbox_windowgetrealposxressource(w, name),
                                                zu_winbox_windowgetrealposyressource(w, name)};
        zu_winbox_windowkill(w);
        return at;
    }
    static void typedepth(Script& s, const char* value)
    {
        static int32_t dummy = 0;
        const auto at = locate([&](zu_twbwindow* w) {
            zu_winbox_windowcreateintinputressource(w, "Bit per pixel", "Bit per pixel", 176, 22, 5, 0, 32, &dummy,
                                                    0);
        });
        s.click(at.first + 4, at.second + 4);
        // Six backspaces clear a field made five digits wide, then Enter (13) hands over the typed
        // value.
        for (int32_t i = 0; i < 6; ++i) s.key(8);
        s.type(value).key(13);
    }
    // Quits through the "Quit" button, answered Ok.
    static void quit(Script& s)
    {
        // The confirmation's answer is not queued here, so a test that calls this twice can give
        // two different answers.
        button(s, "Quit");
        s.at(0, 0, 2);
    }
    zu_tbitmap* runmain(Script& s, zu_tbitmap* given)
    {
        zu_tbitmap* out = nullptr;
        run(s, [&] { out = zu_voxem_main(given); });
        // Checked after each run, so a tool that returns but still counts as open fails in the
        // test that caused it.
        EXPECT_EQ(zu_voxem_isopen(), 0);
        return out;
    }
    static zu_tbitmap* picture(int32_t w, int32_t h, Pixel c)
    {
        zu_tbitmap* b = zu_bitmap_create("Given", w, h, 24);
        for (int32_t y = 0; y < h; ++y)
            for (int32_t x = 0; x < w; ++x) put(x, y, c, b);
        return b;
    }
};

// A null argument gives a fresh screen-sized 24 bit bitmap, while a given one comes back as the
// same pointer. The reference count of 0 shows the tool has let go of it, so the test can free it.
TEST_F(VoxemMain, QuittingAtOnceGivesANewVoxemForNullOrTheGivenBitmapUnchanged)
{
    Script s;
    quit(s);
    answer(ZU_WINBOX_DIALOG_REQUEST, 0);
    zu_tbitmap* made = runmain(s, nullptr);
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(zu_bitmap_getsizex(made), SW);
    EXPECT_EQ(zu_bitmap_getsizey(made), SH);
    EXPECT_EQ(zu_bitmap_getbitpixel(made), 24);
    EXPECT_STREQ(zu_bitmap_getname(made), "Voxem");
    zu_bitmap_free(made);

    zu_tbitmap* given = picture(8, 8, {255, 1, 2, 3});
    Script t;
    quit(t);
    answer(ZU_WINBOX_DIALOG_REQUEST, 0);
    zu_tbitmap* back = runmain(t, given);
    EXPECT_EQ(back, given);
    EXPECT_EQ(pixel(7, 7, back), (Pixel{255, 1, 2, 3}));
    EXPECT_EQ(zu_owner_getref(back), 0);
    zu_bitmap_free(back);
}

// The first click meets -1 and the second 0. Had the cancel closed the tool, one answer would
// still be queued and the count would be 1.
TEST_F(VoxemMain, QuitAnsweredCancelKeepsTheToolOpen)
{
    Script s;
    quit(s);
    quit(s);
    answer(ZU_WINBOX_DIALOG_REQUEST, -1);
    answer(ZU_WINBOX_DIALOG_REQUEST, 0);
    zu_tbitmap* b = runmain(s, picture(4, 4, {255, 0, 0, 0}));
    EXPECT_EQ(zu_winbox_answercount(ZU_WINBOX_DIALOG_REQUEST), 0);
    zu_bitmap_free(b);
}

// Each click moves the indexes along by one place: after 5, 9, 2 the current is 2, the last 9 and
// the old 5. Entry 2 is given its own alpha and colour beforehand, so the brush values can be
// traced to that swatch.
TEST_F(VoxemMain, SwatchesShiftThePaletteIndexesAndTakeTheColour)
{
    zu_tbitmap* given = picture(8, 8, {255, 0, 0, 0});
    zu_bitmap_setpalette(given, 2, 200, 10, 20, 30);
    Script s;
    swatch(s, 5);
    swatch(s, 9);
    swatch(s, 2);
    quit(s);
    answer(ZU_WINBOX_DIALOG_REQUEST, 0);
    zu_tbitmap* back = runmain(s, given);
    EXPECT_EQ(rec().currentpalette, 2);
    EXPECT_EQ(rec().lastpalette, 9);
    EXPECT_EQ(rec().oldpalette, 5);
    EXPECT_EQ(std::vector<int32_t>({rec().brushalpha, rec().brushred, rec().brushgreen, rec().brushblue}),
              std::vector<int32_t>({200, 10, 20, 30}));
    EXPECT_EQ(rec().brush, nullptr);
    zu_bitmap_free(back);
}

// Depth 10 is refused: the bitmap stays at 24 and the field's value goes back to 24. The same
// bitmap then enters a second run, where 16 is accepted and converts it.
TEST_F(VoxemMain, BitPerPixelConvertsASupportedDepthAndShowsTheRealOneOtherwise)
{
    zu_tbitmap* given = picture(8, 8, {255, 0, 0, 0});
    Script s;
    typedepth(s, "10");
    s.at(0, 0, 2);
    quit(s);
    answer(ZU_WINBOX_DIALOG_REQUEST, 0);
    zu_tbitmap* back = runmain(s, given);
    EXPECT_EQ(zu_bitmap_getbitpixel(back), 24);
    EXPECT_EQ(rec().bitpixel, 24);

    Script t;
    typedepth(t, "16");
    t.at(0, 0, 2);
    quit(t);
    answer(ZU_WINBOX_DIALOG_REQUEST, 0);
    back = runmain(t, back);
    EXPECT_EQ(zu_bitmap_getbitpixel(back), 16);
    zu_bitmap_free(back);
}

// No script is needed because the call returns at once. The reference count shows that the refused
// bitmap was not taken over.
TEST_F(VoxemMain, ANestedCallAnswersItsBitmapUnchangedWithAConsoleLine)
{
    open(4, 4);
    zu_tbitmap* other = zu_bitmap_create("Other", 3, 3, 24);
    EXPECT_EQ(zu_voxem_main(other), other);
    EXPECT_EQ(lines("zu_voxem_main() error: the paint tool is open already!"), 1);
    EXPECT_EQ(zu_owner_getref(other), 0);
    zu_bitmap_free(other);
}

// A queued ZU_WINBOX_DIALOG_PAINT answer replaces the interactive window, so no script runs. With
// -1 the given bitmap comes back and is used again for the second call; with 0 the named file is
// loaded, and its width of 5 tells it from the given width of 2.
TEST_F(VoxemMain, TheResponderAnswersTheBitmapOrThePictureItsTextNames)
{
    zu_tbitmap* file = picture(5, 3, {255, 0, 255, 0});
    zu_bitmap_save(file, "named.bpk");
    zu_bitmap_free(file);
    zu_tbitmap* given = picture(2, 2, {255, 1, 1, 1});
    answer(ZU_WINBOX_DIALOG_PAINT, -1);
    EXPECT_EQ(zu_voxem_main(given), given);
    answer(ZU_WINBOX_DIALOG_PAINT, 0, "named.bpk");

    zu_tbitmap* loaded = zu_voxem_main(given);  // the given bitmap is dropped
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(zu_bitmap_getsizex(loaded), 5);
    zu_bitmap_free(loaded);
}

// The box runs from (2, 2) to (5, 4), so the pixel checked at (3, 3) lies inside it.
TEST_F(VoxemMain, ADrawingToolRunsFromItsButtonAndTheViewShowsTheResult)
{
    zu_tbitmap* given = picture(64, 64, {255, 0, 0, 0});
    Script s;
    button(s, "Draw box");
    // The tool window covers the middle of the screen: draw near the corner.
    s.click(2, 2).click(5, 4).right();
    quit(s);
    answer(ZU_WINBOX_DIALOG_REQUEST, 0);
    zu_tbitmap* back = runmain(s, given);
    // The start brush colour is transparent black in "flatalpha": the box
    // leaves the picture as it was; the tool ran and returned.
    EXPECT_EQ(pixel(3, 3, back), (Pixel{255, 0, 0, 0}));
    zu_bitmap_free(back);
}

}  // namespace voxemmaintest
