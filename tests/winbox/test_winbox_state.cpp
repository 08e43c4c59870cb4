/*
 * Runs the winbox toolkit through installation and removal and checks the state it leaves in
 * ptr_twinbox, the mouse cursor, the console, the current directory and the drawn screen. A pack
 * of resource files is mounted just long enough for zu_winbox_install to load from it, so the
 * later checks look at what the toolkit holds by itself. The failure cases mount a smaller pack
 * built by mountpackwithout and expect either a clean -1 or an installation with gaps. The drawing
 * tests compare whole frame buffers made with and without the toolkit's printer.
 */
#include <cstring>
#include <string>
#include <vector>

#include "host/host_debug.h"
#include "winbox_testutil.h"
#include "zu_bitmap.h"
#include "zu_file.h"
#include "zu_field.h"
#include "zu_lowmem.h"
#include "zu_lowmem_picture.h"
#include "zu_mouse.h"
#include "zu_profile.h"
#include "zu_profile_display2d.h"
#include "zu_testfiles.h"
#include "zu_toolkitimports.h"
#include "zu_winboxfont.h"

namespace {

class WinboxStateTest : public ZuTest {};

// The buffer starts uninitialised and is read up to its terminator, so this relies on
// zu_winbox_getconsolline writing a terminated string even when the console keeps no history.
std::string historyline(int32_t index)
{
    char buffer[71];
    zu_winbox_getconsolline(index, buffer, nullptr);
    return buffer;
}

// A copy of the built-in pack without some of its files, mounted in its place.
void mountpackwithout(const std::vector<std::string>& left)
{
    // The full pack has to be mounted first, because the loop below reads its files by name
    // through the ordinary file calls. A failed ASSERT here leaves just this helper, and the
    // calling test goes on.
    zu_tfilevirtual* pack = zu_test_mountpack();
    ASSERT_NE(pack, nullptr);
    zu_filememory_directcreate("partial.dsk");
    ASSERT_EQ(zu_filevirtual_createopen("partial.dsk"), 0);
    std::vector<std::string> copies;
    for (int32_t i = 0; i < zu_filevirtual_getnbfile(pack); i++) {
        const std::string name = zu_filevirtual_getfilename(pack, i);
        bool skip = false;
        // Names are compared exactly, and one that matches nothing is ignored, so a misspelt entry
        // in left gives a complete pack.
        for (const auto& l : left) skip = skip || l == name;
        if (skip) continue;
        const int32_t size = zu_file_getsize(name.c_str());
        std::vector<uint8_t> bytes(static_cast<size_t>(size), 0);
        const int32_t h = zu_file_open(name.c_str(), nullptr, 1);
        zu_file_read(h, bytes.data(), size);
        zu_file_close(h);
        // The name uses the index in the full pack, so it stays unique when files are skipped:
        // leaving out entry 0 makes copy1 the first copy.
        const std::string copy = "copy" + std::to_string(i);
        zu_filememory_directinstall(copy.c_str(), bytes.data(), size);
        ASSERT_EQ(zu_filevirtual_createaddfile(copy.c_str(), name.c_str()), 0);
        copies.push_back(copy);
    }
    // The memory copies are dropped after the archive is closed. The full pack is unmounted before
    // the partial one goes in, otherwise the files left out could still be found in it.
    zu_filevirtual_createclose();
    zu_test_unmountpack();
    for (const auto& c : copies) zu_filememory_uninstall(c.c_str());
    ASSERT_NE(zu_filevirtual_insert("partial.dsk", 0), nullptr);
}

TEST_F(WinboxStateTest, InstallsSkinsCursorFontsAndColoursFromThePack)
{
    ASSERT_NE(zu_test_mountpack(), nullptr);
    ASSERT_EQ(zu_winbox_install(), 0);
    zu_test_unmountpack();
    EXPECT_EQ(zu_winbox_isinstalled(), 1);
    for (int32_t s = 0; s < zu_winboxlayout::kSkins; s++) EXPECT_NE(ptr_twinbox.skins[s], nullptr) << "skin " << s;
    zu_tbitmap* logo = ptr_twinbox.skins[ZU_WINBOX_SKIN_LOGO];
    EXPECT_EQ(zu_bitmap_getsizex(logo), 256);
    EXPECT_EQ(zu_bitmap_getsizey(logo), 62);
    EXPECT_EQ(zu_bitmap_getcrunch(logo), 0);
    EXPECT_EQ(zu_bitmap_getcrunch(ptr_twinbox.skins[ZU_WINBOX_SKIN_WINBUTTON]), 0);
    ASSERT_NE(zu_mouse_getcursorbitmap(), nullptr);
    EXPECT_EQ(zu_bitmap_getcrunch(zu_mouse_getcursorbitmap()), 0);
    EXPECT_EQ(ptr_twinbox.menutitles, 2);

    struct F {
        int32_t w, h, type;
        const char* name;
    };
    // The position in this table is the font's index, which the name lookup below must return as
    // well.
    const F fonts[] = {{4, 6, 0, "font_kestrunelow"},
                       {8, 12, 0, "font_kestrunemonospaced"},
                       {8, 12, 1, "font_kestruneproportional"},
                       {8, 12, 0, "font_kestrunebold"}};
    ASSERT_EQ(zu_winbox_getfontcount(), 4);
    for (int32_t i = 0; i < 4; i++) {
        EXPECT_EQ(zu_winbox_getfontsizex(i), fonts[i].w);
        EXPECT_EQ(zu_winbox_getfontsizey(i), fonts[i].h);
        EXPECT_EQ(zu_winbox_getfonttype(i), fonts[i].type);
        EXPECT_EQ(zu_winbox_getnamedfont(fonts[i].name), i);
        EXPECT_STREQ(zu_winbox_getfontname(i), fonts[i].name);
        EXPECT_EQ(zu_bitmap_getbitpixel(zu_winbox_getfontentry(i)->bitmap), 8);
    }
    const int32_t colours[] = {zu_winbox_getcolor0(), zu_winbox_getcolor1(), zu_winbox_getcolor2(),
                               zu_winbox_getcolor3(), zu_winbox_getcolor4()};
    // These are greys in 5-6-5 form. Level 64 gives 64 >> 3 = 8 for red and blue and 64 >> 2 = 16
    // for green, so 0x4000 + 0x0200 + 0x0008 = 0x4208, which agrees with the red of 64 checked
    // next.
    EXPECT_EQ(std::vector<int32_t>(std::begin(colours), std::end(colours)),
              (std::vector<int32_t>{0x0000, 0x4208, 0x8410, 0xC618, 0xFFFF}));
    EXPECT_EQ(ptr_twinbox.color[1].red, 64);
    EXPECT_EQ(ptr_twinbox.color[3].alpha, 255);

    // Removal frees everything and hands the cursor back; a second one does nothing.
    zu_winbox_uninstall();
    EXPECT_EQ(zu_winbox_isinstalled(), 0);
    EXPECT_EQ(zu_winbox_getfontcount(), 0);
    EXPECT_EQ(zu_mouse_getcursorbitmap(), nullptr);
    for (zu_tbitmap* s : ptr_twinbox.skins) EXPECT_EQ(s, nullptr);
    EXPECT_EQ(ptr_twinbox.consoletext, nullptr);
    zu_winbox_uninstall();
    // The theme colours stay.
    EXPECT_EQ(zu_winbox_getcolor4(), 0xFFFF);
}

TEST_F(WinboxStateTest, WithoutTheLogoNothingElseLoadsAndTheConsoleKeepsNoHistory)
{
    mountpackwithout({"winbox/logokestrune.bpk"});
    EXPECT_EQ(zu_winbox_install(), -1);
    EXPECT_EQ(zu_winbox_isinstalled(), 0);
    // A failed installation leaves the theme colour at 0, while removal after a successful one
    // keeps 0xFFFF.
    EXPECT_EQ(zu_winbox_getcolor4(), 0);
    EXPECT_EQ(zu_winbox_getfontcount(), 0);
    for (zu_tbitmap* s : ptr_twinbox.skins) EXPECT_EQ(s, nullptr);
    EXPECT_EQ(zu_mouse_getcursorbitmap(), nullptr);
    // Clearing first lets the comparison below demand exactly one line: printed text still reaches
    // the debug output when there is no history to hold it.
    host::debugClear();
    zu_winbox_printconsol("lost");
    EXPECT_EQ(historyline(499), "");
    EXPECT_EQ(host::debugLines(), std::vector<std::string>{"lost"});
    // Text documents serve the field trees all the same.
    zu_tfield* field = zu_field_new();
    zu_field_insertkey(field, "key", "value", "");
    zu_ttexteditor* document = zu_field_exporttotexteditor(field);
    ASSERT_NE(document, nullptr);
    EXPECT_EQ(zu_field_gettext()->getnbline(document), 1);
    zu_field_gettext()->free(document);
    zu_field_free(field);
}

TEST_F(WinboxStateTest, AMissingFontLetsTheLaterOnesMoveUp)
{
    // Fonts and icons are optional, unlike the logo. With the first font gone the other three take
    // indices 0 to 2, so code must look fonts up by name rather than by a fixed index; the lookup
    // ignores case, and index 3 is answered with size 0.
    mountpackwithout({"winbox/font_kestrunelow.bpk", "winbox/icons.bpk"});
    ASSERT_EQ(zu_winbox_install(), 0);
    EXPECT_EQ(ptr_twinbox.skins[ZU_WINBOX_SKIN_ICONS], nullptr);
    EXPECT_EQ(zu_winbox_createicon(0), nullptr);
    ASSERT_EQ(zu_winbox_getfontcount(), 3);
    EXPECT_EQ(zu_winbox_getnamedfont("FONT_KESTRUNEMONOSPACED"), 0);
    EXPECT_EQ(zu_winbox_getfontsizex(3), 0);
}

TEST_F(WinboxStateTest, RemovalPutsBackTheDirectoryOfInstallation)
{
    // The size of probe.txt tells which directory is current: 1 in the directory of installation,
    // 0 in sub, where no such file exists.
    zu_test_writehostfile(zu_test_tmpdir() / "work" / "probe.txt", {'p'});
    zu_test_writehostfile(zu_test_tmpdir() / "work" / "sub" / "other.txt", {'o'});
    // A failed installation saves nothing that removal would apply.
    ASSERT_EQ(zu_winbox_install(), -1);
    ASSERT_EQ(zu_file_setcurrentdirectory("sub"), 0);
    zu_winbox_uninstall();
    EXPECT_EQ(zu_file_getsize("probe.txt"), 0);
    ASSERT_EQ(zu_file_setcurrentdirectory("/"), 0);

    ASSERT_NE(zu_test_mountpack(), nullptr);
    ASSERT_EQ(zu_winbox_install(), 0);
    zu_test_unmountpack();
    ASSERT_EQ(zu_file_setcurrentdirectory("sub"), 0);
    EXPECT_EQ(zu_file_getsize("probe.txt"), 0);
    zu_winbox_uninstall();
    EXPECT_EQ(zu_file_getsize("probe.txt"), 1);
}

TEST_F(WinboxStateTest, TheProfilerPrintsItsLinesWhileTheToolkitIsInstalled)
{
    zu_screen_insertmode(320, 64, 16, 0, nullptr, nullptr, "wii");
    zu_screen_setmode(320, 64, 16, -1, "");
    if (!zu_screen_getbuffer()) zu_screen_allocbuffer();
    zu_profile_install();
    zu_profile_enable();
    // Each frame starts from a cleared screen and is returned as a copy, so two frames differ only
    // by what the profiler drew in each.
    auto frame = [] {
        zu_screen_clear();
        zu_profile_display2d();
        const auto* p = static_cast<const uint8_t*>(zu_screen_getbuffer());
        return std::vector<uint8_t>(p, p + zu_screen_getsize());
    };
    // Taken before the toolkit is installed, this is the profiler's picture without text, and the
    // frame after removal must equal it again.
    const std::vector<uint8_t> bars = frame();
    ASSERT_NE(zu_test_mountpack(), nullptr);
    ASSERT_EQ(zu_winbox_install(), 0);
    zu_test_unmountpack();
    EXPECT_NE(frame(), bars);
    // The printer is registered by the toolkit's link step: the profiler's
    // reset and installation keep it.
    zu_profile_reset();
    zu_profile_install();
    zu_profile_enable();
    EXPECT_NE(frame(), bars);
    zu_winbox_uninstall();
    EXPECT_EQ(frame(), bars);
}

// The heap picture's title is the toolkit's: "Memory heap graph" in font 2
// at (4, H - 270), in the toolkit's text colour.
TEST_F(WinboxTest, HeapPictureTitleIsPrintedWithTheToolkit)
{
    std::vector<uint8_t> frame;
    zu_test_ownscreen(frame, 640, 480);
    zu_lowmem_init(64 * 1024);
    zu_lowmem_drawheap();
    const std::vector<uint8_t> titled = frame;

    // The second drawing uses a copy of the import table without a printer, so its picture lacks
    // the title. The saved table goes back before the title is printed by hand at y = 480 - 270 =
    // 210, and the result must match the first picture byte for byte.
    const zu_ttoolkitimports* saved = zu_toolkitimports_get();
    zu_ttoolkitimports noprinter = *saved;
    noprinter.printfont = nullptr;
    zu_toolkitimports_set(&noprinter);
    zu_lowmem_drawheap();
    zu_toolkitimports_set(saved);
    EXPECT_NE(frame, titled);
    zu_winbox_printfont("Memory heap graph", 4, 480 - 270, 2, zu_winbox_getcolor4());
    EXPECT_EQ(frame, titled);
    // The screen draws into the local vector, so it is detached before that vector is destroyed.
    zu_screen_setbuffer(nullptr);
    // The toolkit's blocks came from the driver, before the heaps: they go
    // back there.
    zu_lowmem_reset();
}

}  // namespace
