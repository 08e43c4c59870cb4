// The level editor's texture editor: the window over the world's textures
// (thumbnails opening their material dialogs, closing), the statistics,
// export and import of every texture, and one texture edited in the paint
// tool.
#include <cstdlib>
#include <string>
#include <vector>

#include "baseed_rig.h"
#include "voxem_places.h"
#include "zu_baseed_internal.h"
#include "zu_bitmap.h"
#include "zu_file.h"
#include "zu_material3d.h"
#include "zu_screen.h"
#include "zu_scn3d_material.h"
#include "zu_scn3d_primitive.h"
#include "zu_voxem.h"
#include "zu_voxemimports.h"
#include "zu_winboxfont.h"
#include "zu_world3d.h"
#include "zu_world3d_build.h"

namespace baseedtexturetest {

int32_t g_ox = 0, g_oy = 0;

using baseedrig::BaseedRig;
using baseedrig::Script;

class BaseedTexture : public BaseedRig {
protected:
    // A world of n boxes, box i mapped with its own w x h texture "texi"
    // of the depth, in the level.
    zu_tworld3d* world(int32_t n, int32_t w = 64, int32_t h = 64, int32_t depth = 16)
    {
        zu_tscn3d* scene = zu_scn3d_new();
        for (int32_t i = 0; i < n; ++i) {
            const std::string name = "dir/tex" + std::to_string(i);
            const int32_t m = zu_scn3d_insertmaterial3d(scene, zu_bitmap_create(name.c_str(), w, h, depth), 0);
            zu_scn3d_createbox(scene, name.c_str(), m, 12, 255, 255, 255, 255, 100.0f * float(i), 0.0f, 0.0f, 10.0f,
                               10.0f, 10.0f);
        }
        zu_tworld3d* world = zu_world3d_new("textures");
        zu_world3d_insertsector(world, scene);
        zu_base_insertworld3d(level, world);
        return world;
    }
    static zu_tbitmap* bitmap(zu_tworld3d* w, int32_t i)
    {
        return zu_material3d_getbitmap(zu_world3d_getindexedmaterial3d(w, i));
    }
    // A click on the texture editor's close box (a probe of its window).
    static void closebox(Script& s)
    {
        zu_twinboxmenu* menu = zu_winbox_createmenu();
        zu_winbox_addmenu(menu, "File", "Exit");
        zu_tbitmap* b = zu_winbox_windowcreatebitmap("Texture editor", 289, 174, menu, 0, 0, 0);
        zu_twbwindow* probe = zu_winbox_windowcreate("Texture editor", b, menu, 0, -1, -1);
        const int32_t closex = probe->x + zu_winbox_windowgetsizex(probe) - 4, closey = probe->y + 4;
        zu_winbox_windowkill(probe);
        s.click(closex, closey);
    }
    // The client origin of the texture editor's window (with its menu bar).
    static void origin(int32_t* x, int32_t* y)
    {
        zu_twinboxmenu* menu = zu_winbox_createmenu();
        zu_winbox_addmenu(menu, "File", "Exit");
        zu_tbitmap* b = zu_winbox_windowcreatebitmap("probe", 289, 174, menu, 0, 0, 0);
        zu_twbwindow* w = zu_winbox_windowcreate("probe", b, menu, 0, -1, -1);
        zu_winbox_windowcreateboxressource(w, "Text0", "", 2, 10, 64, 64, 0);
        *x = zu_winbox_windowgetrealposxressource(w, "Text0") - 4;
        *y = zu_winbox_windowgetrealposyressource(w, "Text0") - 20;
        zu_winbox_windowkill(w);
    }
};

TEST_F(BaseedTexture, TheStatisticsOfOneSixteenBitTexture)
{
    zu_tworld3d* w = world(1);
    ASSERT_EQ(zu_world3d_getnbmaterial3d(w), 1);
    ASSERT_EQ(zu_bitmap_getsize(bitmap(w, 0)), 8192);
    answer(ZU_WINBOX_DIALOG_CONSOL, 0, "");
    zu_baseed_texturestatistic(w);
    for (const char* line : {"Number of textures: 1", "Texture size in system memory: 9728",
                             "Texture size 4 bits in video memory: 3072", "Texture size 8 bits in video memory: 4160",
                             "Texture size 16 bits in video memory: 8192", "Texture size s3tc in video memory: 2048",
                             "Texture size 32 bits in video memory: 16384"})
        EXPECT_EQ(lines(line), 1) << line;
    EXPECT_EQ(zu_baseed_textureproperties(bitmap(w, 0)), "64*64*16*0*rgb");
    EXPECT_EQ(zu_baseed_texturefilename("a\\b/c:tex", ".tga"), "tex.tga");
    EXPECT_EQ(zu_baseed_texturefilename("plain", ".bpk"), "plain.bpk");
}

TEST_F(BaseedTexture, ExportedTexturesComeBackAndMissingOnesAreReported)
{
    zu_tworld3d* w = world(2, 16, 16);
    zu_bitmap_setrawpixel(bitmap(w, 0), 3, 3, 0x1234);
    int32_t a0, r0, g0, b0;
    zu_bitmap_getpixel(bitmap(w, 0), 3, 3, &a0, &r0, &g0, &b0);
    // Tga, the third format; the directory choice left as it is.
    pick(2);
    answer(ZU_WINBOX_DIALOG_FILE, -1, "");
    zu_baseed_textureexportall(w);
    EXPECT_GT(zu_file_getsize("tex0.tga"), 0);
    EXPECT_GT(zu_file_getsize("tex1.tga"), 0);
    // Cancelled: nothing more is asked.
    pick(-1);
    zu_baseed_textureexportall(w);
    EXPECT_EQ(zu_winbox_answercount(ZU_WINBOX_DIALOG_FILE), 0);

    zu_tbitmap* before = bitmap(w, 0);
    zu_bitmap_setrawpixel(before, 3, 3, 0);
    zu_file_kill("tex1.tga");
    pick(2);
    answer(ZU_WINBOX_DIALOG_FILE, -1, "");
    zu_baseed_textureimportall(level, w);
    // Merged in place: the same bitmap, the exported pixel back.
    EXPECT_EQ(bitmap(w, 0), before);
    int32_t a, r, g, b;
    zu_bitmap_getpixel(before, 3, 3, &a, &r, &g, &b);
    EXPECT_NEAR(r, r0, 8);
    EXPECT_NEAR(g, g0, 8);
    EXPECT_NEAR(b, b0, 8);
    EXPECT_GT(r + g + b, 0);
    EXPECT_EQ(lines("tex0.tga"), 1);
    EXPECT_EQ(lines("Warning, texture not found: tex1.tga"), 1);
}

TEST_F(BaseedTexture, AThumbnailOpensItsMaterialAndAnEmptyBoxNothing)
{
    zu_tworld3d* w = world(2);
    int32_t ox = 0, oy = 0;
    origin(&ox, &oy);
    // Text1 holds texture 1; Text5 (second row) none. Then the close box.
    answer(ZU_WINBOX_DIALOG_MATERIAL, 0, "");
    Script s;
    s.click(ox + 2 * 71 + 20, oy + 2 * 10 + 20);
    s.click(ox + 2 * 71 + 20, oy + 2 * 97 + 20);
    s.at(ox, oy);
    closebox(s);
    run(s, [&] { zu_baseed_textureeditor(level); });
    EXPECT_EQ(zu_winbox_answercount(ZU_WINBOX_DIALOG_MATERIAL), 0);
    EXPECT_EQ(zu_world3d_getnbmaterial3d(w), 2);
    // Without a world nothing opens.
    zu_tbase* empty = zu_base_new();
    zu_baseed_textureeditor(empty);
    zu_baseed_textureeditor(nullptr);
    zu_base_free(empty);
}

// Nine textures, the scroller's page-down zone clicked: the boxes show
// textures 4 to 8 (the first row 4 to 7, the second row's first box 8) and
// the three last boxes stay empty.
struct Seen {
    int32_t r, g, b;
};
std::vector<Seen> g_seen;
void seethumbnails(int32_t)
{
    g_seen.clear();
    for (int32_t k = 0; k < 8; ++k) {
        Seen c{};
        const int32_t x = g_ox + 2 * (k % 4 == 0 ? 2 : k % 4 == 1 ? 71 : k % 4 == 2 ? 140 : 209) + 66;
        const int32_t y = g_oy + 2 * (k < 4 ? 10 : 97) + 66;
        zu_screen_getpixel(x, y, &c.r, &c.g, &c.b);
        g_seen.push_back(c);
    }
}

TEST_F(BaseedTexture, NineTexturesShownFromTheFourthThroughTheScroller)
{
    zu_tworld3d* w = world(9);
    for (int32_t i = 0; i < 9; ++i) {
        zu_tbitmap* b = bitmap(w, i);
        for (int32_t y = 0; y < 64; ++y)
            for (int32_t x = 0; x < 64; ++x)
                zu_bitmap_drawpixel(b, x, y, 255, 24 * i + 40, 200 - 16 * i, 96, 0, 255, 255, 255, 255);
    }
    origin(&g_ox, &g_oy);
    Script s;
    s.at(g_ox, g_oy, 2);
    s.click(g_ox + 2 * 278 + 10, g_oy + 2 * 10 + 130);  // the scroller's page down
    s.at(g_ox, g_oy, 2);
    s.snap(1);
    closebox(s);
    Script::snapper() = &seethumbnails;
    run(s, [&] { zu_baseed_textureeditor(level); });
    Script::snapper() = nullptr;
    ASSERT_EQ(g_seen.size(), 8u);
    for (int32_t k = 0; k < 5; ++k) {
        const int32_t i = 4 + k;
        EXPECT_NEAR(g_seen[size_t(k)].r, 24 * i + 40, 8) << "box " << k;
        EXPECT_NEAR(g_seen[size_t(k)].g, 200 - 16 * i, 8) << "box " << k;
    }
    for (int32_t k = 5; k < 8; ++k) {
        const Seen& c = g_seen[size_t(k)];
        for (int32_t i = 0; i < 9; ++i)
            EXPECT_FALSE(std::abs(c.r - (24 * i + 40)) < 8 && std::abs(c.g - (200 - 16 * i)) < 8)
                << "box " << k << " shows texture " << i;
    }
}

// The File menu clicked on the window's menu bar: "Statistic" prints the
// statistics, "Export all" asks for the format (cancelled here), "Exit" ends
// the editor.
TEST_F(BaseedTexture, TheFileMenuIsClicked)
{
    world(1);
    zu_twinboxmenu* menu = zu_winbox_createmenu();
    zu_winbox_addmenu(menu, "File", "Exit");
    zu_tbitmap* b = zu_winbox_windowcreatebitmap("Texture editor", 289, 174, menu, 0, 0, 0);
    zu_twbwindow* probe = zu_winbox_windowcreate("Texture editor", b, menu, 0, -1, -1);
    const int32_t fw = zu_winbox_getfontsizex(2), fh = zu_winbox_getfontsizey(2);
    // "File", the bar's first title, and its list below the bar.
    const int32_t titlex = probe->x + probe->bordersizex + 5, bary = probe->y + probe->headsizey + 2;
    const int32_t listy = probe->y + probe->headsizey + fh + 4;
    zu_winbox_windowkill(probe);
    ASSERT_GT(fw, 0);
    const auto item = [&](Script& s, int32_t row) {
        s.click(titlex + 3, bary);
        s.click(titlex + 20, listy + 10 + row * fh + fh / 2);
        s.at(titlex, listy - 20, 2);
    };
    Script s;
    s.at(titlex, listy - 20, 2);
    item(s, 2);  // Statistic
    item(s, 1);  // Export all
    item(s, 4);  // Exit
    answer(ZU_WINBOX_DIALOG_CONSOL, 0, "");
    pick(-1);
    run(s, [&] { zu_baseed_textureeditor(level); });
    EXPECT_EQ(lines("Number of textures: 1"), 1);
    EXPECT_EQ(zu_winbox_answercount(ZU_WINBOX_DIALOG_CONSOL), 0);
    EXPECT_EQ(zu_winbox_answercount(ZU_WINBOX_DIALOG_SELECT), 0);  // the format was asked
    EXPECT_EQ(zu_file_getsize("tex0.tga"), 0);
}

TEST_F(BaseedTexture, ACancelledEditLeavesTheTexture)
{
    zu_tworld3d* w = world(2, 8, 8);
    zu_tbitmap* b = bitmap(w, 1);
    zu_bitmap_setrawpixel(b, 1, 1, 0x00F0);
    // The paint tool gets a copy of the texture and answers it unchanged.
    zu_winbox_answerqueue(ZU_WINBOX_DIALOG_PAINT, -1, "");
    answer(ZU_WINBOX_DIALOG_REQUEST, -1, "");
    zu_baseed_edittexture(level, 1);
    EXPECT_EQ(zu_winbox_answercount(ZU_WINBOX_DIALOG_PAINT), 0);
    EXPECT_EQ(bitmap(w, 1), b);
    EXPECT_EQ(zu_bitmap_getrawpixel(b, 1, 1), 0x00F0);
    EXPECT_STREQ(zu_bitmap_getname(b), "tex1");
    // Ok keeps the edit in place under the texture's name; -1 picks from
    // the list ("Select texture"), out of range does nothing.
    zu_winbox_answerqueue(ZU_WINBOX_DIALOG_PAINT, -1, "");
    answer(ZU_WINBOX_DIALOG_REQUEST, 0, "");
    pick(1);
    zu_baseed_edittexture(level, -1);
    EXPECT_EQ(zu_winbox_answercount(ZU_WINBOX_DIALOG_PAINT), 0);
    EXPECT_EQ(bitmap(w, 1), b);
    EXPECT_STREQ(zu_bitmap_getname(b), "tex1");
    zu_winbox_answerqueue(ZU_WINBOX_DIALOG_PAINT, -1, "");
    zu_baseed_edittexture(level, 5);
    EXPECT_EQ(zu_winbox_answercount(ZU_WINBOX_DIALOG_PAINT), 1);
    int32_t result = 0;
    char text[8];
    zu_winbox_answertake(ZU_WINBOX_DIALOG_PAINT, &result, text, int32_t(sizeof text));
}

// The whole road by clicks: a thumbnail opens its material dialog, "Edit
// texture" there opens the paint tool on the texture, a line is drawn and
// the tool quits, the dialog and the editor close: the texture holds the
// line.
TEST_F(BaseedTexture, ATextureEditedInThePaintToolFromItsThumbnail)
{
    zu_voxem_link();
    zu_tworld3d* w = world(1, 64, 64, 24);
    int32_t ox = 0, oy = 0;
    origin(&ox, &oy);
    const auto [dx, dy] = voxemplaces::materialdialog();  // the material dialog's client origin
    Script s;
    s.click(ox + 2 * 2 + 20, oy + 2 * 10 + 20);  // Text0
    voxemplaces::edittexture(s);
    answer(ZU_WINBOX_DIALOG_COLOR, int32_t(0xFFFF0000u));
    voxemplaces::item(s, "Brush", "Get color");
    voxemplaces::button(s, "Draw line");
    s.click(4, 4).click(40, 4).right();
    answer(ZU_WINBOX_DIALOG_REQUEST, 0);
    voxemplaces::button(s, "Quit");
    s.click(dx + 2 * 176 + 3, dy + 2 * 77 + 3);  // Close
    closebox(s);
    run(s, [&] { zu_baseed_textureeditor(level); });
    EXPECT_EQ(s.used() + 1, s.size());  // the close box's press ends the editor
    EXPECT_EQ(zu_voxem_isopen(), 0);
    EXPECT_EQ(zu_winbox_answercount(ZU_WINBOX_DIALOG_COLOR), 0);
    EXPECT_EQ(zu_winbox_answercount(ZU_WINBOX_DIALOG_REQUEST), 0);
    zu_tbitmap* after = bitmap(w, 0);
    ASSERT_NE(after, nullptr);
    int32_t a = 0, r = 0, g = 0, bl = 0;
    zu_bitmap_getpixel(after, 20, 4, &a, &r, &g, &bl);
    EXPECT_EQ(std::vector<int32_t>({r, g, bl}), std::vector<int32_t>({255, 0, 0}));
    zu_bitmap_getpixel(after, 20, 5, &a, &r, &g, &bl);
    EXPECT_EQ(std::vector<int32_t>({r, g, bl}), std::vector<int32_t>({0, 0, 0}));
}

}  // namespace baseedtexturetest
