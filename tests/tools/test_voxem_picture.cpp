// The paint tool's whole-picture and file operations: new picture, canvas
// and resampled sizes, load and save with the packing level and the ".bak"
// copy, view and picture scrolling, and the media viewer.
#include <cstring>
#include <string>
#include <vector>

#include "voxem_rig.h"
#include "zu_file.h"
#include "zu_mem.h"
#include "zu_plugin.h"
#include "zu_syslog.h"

namespace voxempicturetest {

using voxemrig::Pixel;
using voxemrig::Script;
using voxemrig::VoxemRig;

// Drives the paint tool's picture, file and scrolling calls without a user: dialog answers are
// queued first, pointer movements are scripted, and the call then runs to its end. The checks read
// the tool's record, the pixels, the files written and the answers left in the queue, which show
// what was asked. Test pictures carry their coordinates in their colours, so a pixel tells where
// it came from. The log below is shared by the save callback and the tests and is emptied before
// each test.
std::vector<std::string> g_saveasked;

// Plays a plug-in that saves pictures. Two null slots with a text buffer mean that the caller asks
// for the extension; other combinations are logged as a save, so the log tells the two kinds of
// call apart.
void* pixsaver()
{
    void* a = zu_plugin_callbackgetvoidparameter(0);
    void* b = zu_plugin_callbackgetvoidparameter(1);
    auto* text = static_cast<char*>(zu_plugin_callbackgetvoidparameter(2));
    if (!a && !b && text) {
        g_saveasked.push_back("extension");
        std::strcpy(text, "pix");
    } else {
        g_saveasked.push_back("save");
    }
    return nullptr;
}

class VoxemPicture : public VoxemRig {
protected:
    void SetUp() override
    {
        VoxemRig::SetUp();
        g_saveasked.clear();
    }
    void TearDown() override
    {
        zu_plugin_callbackfree();
        // Some tests leave answers queued on purpose, such as the unused file name at the end of
        // the save-as test; they are dropped so that no later dialog takes them.
        zu_winbox_answerclear();
        VoxemRig::TearDown();
    }
    // Queues the three size dialogs' answers ("" cancels).
    static void sizes(const char* w, const char* h, const char* depth)
    {
        for (const char* v : {w, h, depth}) answer(ZU_WINBOX_DIALOG_MODIFY, v[0] ? 0 : -1, v);
    }
    // A 4 x 3 picture whose pixel (x, y) has red 10 x + 1 and green 10 y + 1.
    zu_tbitmap* pattern(int32_t w = 4, int32_t h = 3)
    {
        // Colours are listed alpha, red, green, blue, so pixel (3, 2) becomes 255, 31, 21, 0. Red
        // fits a byte up to x = 25, which gives 251; a wider pattern would overflow.
        zu_tbitmap* b = open(w, h, 32);
        for (int32_t y = 0; y < h; ++y)
            for (int32_t x = 0; x < w; ++x) put(x, y, {255, 10 * x + 1, 10 * y + 1, 0});
        return b;
    }
    // The width marks the old file: tests pass 5 or 7 while the tool's picture is 4 wide, so a
    // later width check tells which one is on disk.
    static void writefile(const char* name, int32_t w)
    {
        zu_tbitmap* b = zu_bitmap_create("old", w, 2, 24);
        zu_bitmap_saveall(b, name);
        zu_bitmap_free(b);
    }
    static int32_t widthof(const char* name)
    {
        zu_tbitmap* b = zu_bitmap_loadall(name);
        const int32_t w = b ? zu_bitmap_getsizex(b) : -1;
        zu_bitmap_free(b);
        return w;
    }
};

TEST_F(VoxemPicture, NewPictureCancelledIsAScreenSizedVoxemAndUndoBringsTheFormerBack)
{
    zu_tbitmap* former = pattern();
    std::strcpy(rec().filename, "old.bpk");
    sizes("", "", "");
    zu_voxem_newpicture();
    // No answer left means that the three dialogs were shown even though the first was already
    // cancelled.
    EXPECT_EQ(zu_winbox_answercount(ZU_WINBOX_DIALOG_MODIFY), 0);
    EXPECT_NE(rec().picture, former);
    EXPECT_EQ(zu_bitmap_getsizex(rec().picture), SW);
    EXPECT_EQ(zu_bitmap_getsizey(rec().picture), SH);
    EXPECT_EQ(zu_bitmap_getbitpixel(rec().picture), 24);
    EXPECT_STREQ(zu_bitmap_getname(rec().picture), "Voxem");
    EXPECT_STREQ(rec().filename, "");
    zu_voxem_undo();
    EXPECT_EQ(zu_bitmap_getsizex(rec().picture), 4);
    EXPECT_EQ(pixel(3, 2), (Pixel{255, 31, 21, 0}));
    EXPECT_STREQ(rec().filename, "old.bpk");

    // Answered: the size and depth asked; a depth the module has not stays 24.
    sizes("32", "16", "16");
    zu_voxem_newpicture();
    EXPECT_EQ(zu_bitmap_getsizex(rec().picture), 32);
    EXPECT_EQ(zu_bitmap_getsizey(rec().picture), 16);
    EXPECT_EQ(zu_bitmap_getbitpixel(rec().picture), 16);
    sizes("9", "9", "10");
    zu_voxem_newpicture();
    EXPECT_EQ(zu_bitmap_getbitpixel(rec().picture), 24);
}

TEST_F(VoxemPicture, SetSizeKeepsTheTopLeftBothWaysAndChangeSizeResamples)
{
    pattern();
    sizes("6", "4", "");
    zu_voxem_setsize();
    ASSERT_EQ(zu_bitmap_getsizex(rec().picture), 6);
    EXPECT_EQ(pixel(3, 2), (Pixel{255, 31, 21, 0}));
    EXPECT_EQ(pixel(5, 3), (Pixel{0, 0, 0, 0}));
    EXPECT_EQ(pixel(4, 0), (Pixel{0, 0, 0, 0}));
    EXPECT_EQ(zu_bitmap_getbitpixel(rec().picture), 32);
    sizes("2", "2", "24");
    zu_voxem_setsize();
    EXPECT_EQ(zu_bitmap_getsizex(rec().picture), 2);
    EXPECT_EQ(zu_bitmap_getsizey(rec().picture), 2);
    EXPECT_EQ(zu_bitmap_getbitpixel(rec().picture), 24);
    EXPECT_EQ(pixel(1, 1), (Pixel{255, 11, 11, 0}));
    // Undo goes back one step, to the 6-wide canvas and not to the first picture of 4.
    zu_voxem_undo();
    EXPECT_EQ(zu_bitmap_getsizex(rec().picture), 6);

    zu_bitmap_free(zu_voxem_close());
    // Two pixels with red 1 and 11 make the interpolation easy to follow: new column 1 falls
    // halfway between them, (1 + 11) / 2 = 6.
    pattern(2, 1);
    sizes("4", "1", "");
    zu_voxem_changesize();
    ASSERT_EQ(zu_bitmap_getsizex(rec().picture), 4);
    // Grown by interpolation: 1, 6, 11, 11.
    EXPECT_EQ(pixel(1, 0).r, 6);
    EXPECT_EQ(pixel(3, 0).r, 11);
}

TEST_F(VoxemPicture, ASizeTheAllocatorRefusesLeavesThePictureWithAConsoleLine)
{
    zu_tbitmap* b = pattern();
    // Allocations are refused from here until -1 lifts it. Dialog answers are still queued so that
    // each call gets past its questions and reaches the allocation.
    zu_mem_refuseafter_for_test(0);
    sizes("100", "100", "");
    zu_voxem_setsize();
    sizes("100", "100", "");
    zu_voxem_changesize();
    sizes("", "", "");
    zu_voxem_newpicture();
    zu_mem_refuseafter_for_test(-1);
    // The same pointer, size and pixel show that the calls obtain the new picture before they let
    // go of the old one.
    EXPECT_EQ(rec().picture, b);
    EXPECT_EQ(zu_bitmap_getsizex(b), 4);
    EXPECT_EQ(pixel(3, 2), (Pixel{255, 31, 21, 0}));
    EXPECT_GE(lines("zu_voxem_setsize: out of memory"), 1);
    EXPECT_GE(lines("zu_voxem_changesize: out of memory"), 1);
    EXPECT_GE(lines("zu_voxem_newpicture: out of memory"), 1);
}

TEST_F(VoxemPicture, SaveBacksUpAndAsksThePackingLevelForBpkOnly)
{
    zu_tbitmap* b = pattern();
    const int32_t fallback = zu_sys_getpack();
    struct Case {
        const char* name;
        int32_t list;       // the list's answer; -2: no answer queued
        int32_t crunch;     // the packing kind saved (-1: not a .bpk)
    };
    const Case cases[] = {
        {"pic.bpk", -1, fallback},  // Cancel: the system's default level
        {"pic.bpk", 9, 9},
        {"pic.tga", -2, -1},        // written without asking
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The target has to exist already, since a save to a missing file asks for a name. Writing
        // it anew also resets the second .bpk case, whose file the first had replaced.
        writefile(c.name, 7);
        const int32_t oldsize = zu_file_getsize(c.name);
        std::strcpy(rec().filename, c.name);
        if (c.list != -2) answer(ZU_WINBOX_DIALOG_SELECT, c.list);
        answer(ZU_WINBOX_DIALOG_SELECT, 5);  // a sentinel the save must leave
        zu_voxem_save(b);
        // For a .bpk two answers were queued and one is taken; for the .tga only the sentinel was
        // queued and it remains. Either way one is left.
        EXPECT_EQ(zu_winbox_answercount(ZU_WINBOX_DIALOG_SELECT), 1);
        zu_winbox_answerclear();
        EXPECT_EQ(zu_file_getsize((std::string(c.name) + ".bak").c_str()), oldsize);
        EXPECT_EQ(widthof(c.name), 4);
        if (c.crunch >= 0) {
            zu_tbitmap* saved = zu_bitmap_load(c.name);
            ASSERT_NE(saved, nullptr);
            EXPECT_EQ(zu_bitmap_getcrunch(saved), c.crunch);
            zu_bitmap_free(saved);
        }
        // The picture in the tool keeps its pixels unpacked.
        EXPECT_EQ(zu_bitmap_getcrunch(b), 0);
        EXPECT_EQ(pixel(3, 2), (Pixel{255, 31, 21, 0}));
    }
}

TEST_F(VoxemPicture, SaveAsAsksTheNameMakesNoBackupAndCapitalBpkStillAsks)
{
    zu_tbitmap* b = pattern();
    zu_plugin_callbackinsert("zu_bitmap_extensionsave", reinterpret_cast<void*>(&pixsaver), 1);
    // A file of that name exists beforehand, so the missing backup below is due to save as and not
    // to there being nothing to copy.
    writefile("UP.BPK", 7);
    answer(ZU_WINBOX_DIALOG_FILE, 0, "UP.BPK");
    answer(ZU_WINBOX_DIALOG_SELECT, 1);
    zu_voxem_saveas(b);
    EXPECT_EQ(zu_winbox_answercount(ZU_WINBOX_DIALOG_SELECT), 0);
    EXPECT_STREQ(rec().filename, "UP.BPK");
    EXPECT_EQ(zu_file_getsize("UP.BPK.bak"), 0);
    EXPECT_EQ(widthof("UP.BPK"), 4);
    // The plug-in was asked for its extension: slots 0 and 1 null, the text in 2.
    EXPECT_EQ(g_saveasked, std::vector<std::string>{"extension"});

    // Cancelled: nothing saved, the name stays.
    answer(ZU_WINBOX_DIALOG_FILE, -1, "");
    zu_voxem_saveas(b);
    EXPECT_STREQ(rec().filename, "UP.BPK");

    // Save without a name, or to a file that does not exist yet, asks as
    // save as does (the selector gives a typed name its filter's first
    // extension).
    rec().filename[0] = 0;
    answer(ZU_WINBOX_DIALOG_FILE, 0, "fresh.bpk");
    answer(ZU_WINBOX_DIALOG_SELECT, 0);
    zu_voxem_save(b);
    EXPECT_EQ(widthof("fresh.bpk"), 4);
    EXPECT_EQ(zu_file_getsize("fresh.bpk.bak"), 0);
    // This time a name is set but no file carries it, which also leads to the file dialog; the
    // answer then replaces the name.
    std::strcpy(rec().filename, "missing.bpk");
    answer(ZU_WINBOX_DIALOG_FILE, 0, "other.bpk");
    answer(ZU_WINBOX_DIALOG_SELECT, 0);
    zu_voxem_save(b);
    EXPECT_STREQ(rec().filename, "other.bpk");
    EXPECT_EQ(widthof("other.bpk"), 4);
    EXPECT_EQ(zu_winbox_answercount(ZU_WINBOX_DIALOG_FILE), 0);
    EXPECT_EQ(zu_winbox_answercount(ZU_WINBOX_DIALOG_SELECT), 0);
    // A null bitmap saves nothing.
    answer(ZU_WINBOX_DIALOG_FILE, 0, "never.bpk");
    zu_voxem_saveas(nullptr);
    zu_voxem_save(nullptr);
    // The answer is still queued because both calls return before they open the file dialog.
    EXPECT_EQ(zu_winbox_answercount(ZU_WINBOX_DIALOG_FILE), 1);
}

TEST_F(VoxemPicture, LoadKeepsTheChosenNameEvenWhenTheFileIsUnreadable)
{
    pattern();
    writefile("wall.bpk", 5);
    answer(ZU_WINBOX_DIALOG_FILE, 0, "wall.bpk");
    zu_tbitmap* loaded = zu_voxem_load();
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(zu_bitmap_getsizex(loaded), 5);
    zu_bitmap_free(loaded);
    EXPECT_STREQ(rec().filename, "wall.bpk");
    answer(ZU_WINBOX_DIALOG_FILE, 0, "nothing.bpk");
    EXPECT_EQ(zu_voxem_load(), nullptr);
    EXPECT_STREQ(rec().filename, "nothing.bpk");
    // A cancelled dialog also returns null but, unlike the failed load above, leaves the name
    // alone.
    answer(ZU_WINBOX_DIALOG_FILE, -1, "");
    EXPECT_EQ(zu_voxem_load(), nullptr);
    EXPECT_STREQ(rec().filename, "nothing.bpk");
}

TEST_F(VoxemPicture, ShiftPictureRotatesWithWrapAroundAndLimitsTheMovementToTheSize)
{
    pattern(8, 4);
    const auto column = [&](int32_t x) { return (pixel(x, 0).r - 1) / 10; };
    Script s;
    s.at(100, 100).move(8, 0, true).right();  // a movement of the width moves width - 1
    run(s, [] { zu_voxem_shiftpicture(); });
    EXPECT_EQ(zu_mouse_getdeltax(0), 0);
    // Moved right by 7, column x shows the former column x - 7, which modulo 8 is x + 1; column 0
    // therefore shows 1.
    for (int32_t x = 0; x < 8; ++x) EXPECT_EQ(column(x), (x + 1) % 8) << x;
    Script back;
    back.at(100, 100).move(-7, 0, true).move(0, 1, true).right();
    run(back, [] { zu_voxem_shiftpicture(); });
    for (int32_t x = 0; x < 8; ++x) EXPECT_EQ(column(x), x) << x;
    // One row down: row 0 now holds the former last row.
    EXPECT_EQ(pixel(0, 0).g, 31);
    EXPECT_EQ(pixel(0, 1).g, 1);
    // One undo brings back the picture before the last shift.
    zu_voxem_undo();
    // Column 0 shows 1 again, as before the whole second run. An undo step for each movement would
    // give 0, the state between its two moves.
    EXPECT_EQ(column(0), 1);
}

TEST_F(VoxemPicture, ShiftViewFollowsTheDragAndStaysClampedToThePicture)
{
    open(2000, 1000, 16);
    Script s;
    s.at(10, 10).move(-300, -20, true).move(-100, 0, true).right();
    run(s, [] { zu_voxem_shiftview(); });
    // The view moves against the drag: -300 and -100 add up to 400, and -20 gives 20.
    EXPECT_EQ(rec().viewx, 400);
    EXPECT_EQ(rec().viewy, 20);
    Script far;
    far.at(10, 10).move(-9000, 9000, true).right();
    run(far, [] {
        zu_voxem_shiftview();
        // After this display the view is within its limits: 400 + 9000 comes down to 2000 - 640 =
        // 1360, and 20 - 9000 goes up to 0.
        zu_voxem_display();
    });
    EXPECT_EQ(rec().viewx, 2000 - SW);
    EXPECT_EQ(rec().viewy, 0);
    EXPECT_EQ(rec().undopicture, nullptr);
}

class VoxemViewer : public VoxemPicture {
protected:
    // A click on the viewer's button of that name and position.
    void button(Script& s, const char* name, int32_t x, int32_t y)
    {
        // A 204 x 71 window is built just to ask where a button at x, y ends up on the screen. It
        // must match the viewer's own window in size and placement, or the clicks would miss.
        zu_tbitmap* b = zu_winbox_windowcreatebitmap("probe", 204, 71, nullptr, 0, 0, 0);
        zu_twbwindow* w = zu_winbox_windowcreate("probe", b, nullptr, 0, -1, -1);
        zu_winbox_windowcreatebuttonressource(w, name, name, nullptr, x, y, 0, 0, 0);
        const int32_t sx = zu_winbox_windowgetrealposxressource(w, name);
        const int32_t sy = zu_winbox_windowgetrealposyressource(w, name);
        zu_winbox_windowkill(w);
        s.click(sx + 4, sy + 4);
    }
};

TEST_F(VoxemViewer, ViewWithAnEmptyPathDoesNothingAndAPictureIsShownFullScreen)
{
    zu_tbitmap* green = zu_bitmap_create("g", 4, 4, 24);
    for (int32_t y = 0; y < 4; ++y)
        for (int32_t x = 0; x < 4; ++x) put(x, y, {255, 0, 255, 0}, green);
    zu_bitmap_save(green, "green.vid");  // the selector gives its first extension
    zu_bitmap_free(green);
    zu_test_fillscreen(0);

    Script s;
    button(s, "View", 2, 59);  // no path yet
    button(s, "Cancel", 174, 59);
    run(s, [] { zu_voxem_viewpict(); });
    int32_t r = 0, g = 0, b = 0;
    zu_screen_getpixel(2, 2, &r, &g, &b);
    EXPECT_EQ(g, 0);

    answer(ZU_WINBOX_DIALOG_FILE, 0, "green.vid");
    Script v;
    button(v, "Select", 2, 37);
    button(v, "View", 2, 59);
    v.click(5, 5);  // the shown picture waits for a press
    button(v, "Cancel", 174, 59);
    run(v, [] { zu_voxem_viewpict(); });
    zu_screen_getpixel(2, 2, &r, &g, &b);
    // The 16-bit screen keeps 6 bits of green, so 255 loses its low two bits and reads back as
    // 252.
    EXPECT_EQ(g, 252);
}

}  // namespace voxempicturetest
