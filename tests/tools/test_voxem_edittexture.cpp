// The paint tool driven as a user drives it: opened for real from the
// material dialog's "Edit texture", its icon buttons and menu items clicked
// (places read from probe windows, voxem_places.h), dialogs answered from
// the queue; the picture it hands back is what the caller keeps.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <functional>
#include <string>
#include <tuple>
#include <vector>

#include "voxem_places.h"
#include "voxem_rig.h"
#include "zu_file.h"
#include "zu_kestruneimports.h"
#include "zu_material3d.h"
#include "zu_voxemimports.h"

namespace voxemedittexturetest {

using voxemplaces::button;
using voxemplaces::edittexture;
using voxemplaces::item;
using voxemrig::Pixel;
using voxemrig::Script;
using voxemrig::VoxemRig;

constexpr Pixel kBlack{255, 0, 0, 0};
constexpr Pixel kRed{255, 255, 0, 0};

class VoxemClicks : public VoxemRig {
protected:
    void SetUp() override
    {
        VoxemRig::SetUp();
        zu_voxem_link();  // the material dialog's painter is the real tool
    }
    void TearDown() override
    {
        zu_winbox_answerclear();
        VoxemRig::TearDown();
    }
    static zu_tbitmap* picture(int32_t w, int32_t h, Pixel c, const char* name = "Given")
    {
        zu_tbitmap* b = zu_bitmap_create(name, w, h, 24);
        for (int32_t y = 0; y < h; ++y)
            for (int32_t x = 0; x < w; ++x) put(x, y, c, b);
        return b;
    }
    // In red a line, a box and a circle, then a green fill inside the
    // circle, each tool by its icon and ended by a right press.
    static void figures(Script& s)
    {
        answer(ZU_WINBOX_DIALOG_COLOR, int32_t(0xFFFF0000u));
        item(s, "Brush", "Get color");
        button(s, "Draw line");
        s.click(4, 4).click(40, 4).right();
        button(s, "Draw box");
        s.click(8, 8).click(16, 14).right();
        button(s, "Draw circle");
        s.click(40, 24).click(48, 24).right();
        answer(ZU_WINBOX_DIALOG_COLOR, int32_t(0xFF00FF00u));
        item(s, "Brush", "Get color");
        button(s, "Fill");
        s.click(40, 24).right();
    }
    // Quits by the icon button, the question answered Ok.
    static void quit(Script& s)
    {
        answer(ZU_WINBOX_DIALOG_REQUEST, 0);
        button(s, "Quit");
    }
    zu_tbitmap* runmain(Script& s, zu_tbitmap* given)
    {
        zu_tbitmap* out = nullptr;
        run(s, [&] { out = zu_voxem_main(given); });
        EXPECT_EQ(zu_voxem_isopen(), 0);
        // The quitting press ends the tool: only the release after it is left.
        EXPECT_EQ(s.used() + 1, s.size()) << "the tool left scripted input unread";
        return out;
    }
};

// "Edit texture" in the material dialog opens the tool on the material's
// bitmap; the first click in the tool is its first button's. The colour
// comes from Brush > Get color, a line, a box and a circle are drawn, a fill
// (seen in the picture before its undo) is undone, the picture is saved as
// ".bpk" at level 9, the tool quits and the dialog closes: the material
// holds the edit, and so does the file.
TEST_F(VoxemClicks, EditTextureFromTheMaterialDialogBringsTheEditBack)
{
    zu_tmaterial3d* m = zu_material3d_new();
    m->bitmap = picture(64, 64, kBlack, "stone");
    // The dialog's client origin: a window of its size, centred.
    const auto [ox, oy] = voxemplaces::materialdialog();
    Script s;
    edittexture(s);
    figures(s);
    static Pixel filled;
    Script::snapper() = [](int32_t) { filled = pixel(40, 24); };
    s.snap(1);
    button(s, "Undo");
    answer(ZU_WINBOX_DIALOG_FILE, 0, "edited.bpk");
    answer(ZU_WINBOX_DIALOG_SELECT, 9);
    item(s, "File", "Save as");
    quit(s);
    s.click(ox + 2 * 176 + 3, oy + 2 * 77 + 3);  // Close
    run(s, [&] { zu_material3d_edit(m); });
    Script::snapper() = nullptr;
    EXPECT_EQ(s.used(), s.size());
    EXPECT_EQ(filled, (Pixel{255, 0, 255, 0}));
    EXPECT_EQ(zu_voxem_isopen(), 0);
    for (int32_t d : {ZU_WINBOX_DIALOG_COLOR, ZU_WINBOX_DIALOG_FILE, ZU_WINBOX_DIALOG_SELECT,
                      ZU_WINBOX_DIALOG_REQUEST})
        EXPECT_EQ(zu_winbox_answercount(d), 0) << d;

    zu_tbitmap* b = m->bitmap;
    ASSERT_NE(b, nullptr);
    ASSERT_EQ(zu_bitmap_getsizex(b), 64);
    EXPECT_EQ(pixel(4, 4, b), kRed);  // the line from its first point on
    EXPECT_EQ(pixel(22, 4, b), kRed);
    EXPECT_EQ(pixel(39, 4, b), kRed);
    EXPECT_EQ(pixel(3, 4, b), kBlack);
    EXPECT_EQ(pixel(41, 4, b), kBlack);
    EXPECT_EQ(pixel(8, 8, b), kRed);    // the box's corners
    EXPECT_EQ(pixel(16, 14, b), kRed);
    EXPECT_EQ(pixel(48, 24, b), kRed);  // the circle through its second point
    EXPECT_EQ(pixel(40, 24, b), kBlack);  // the fill was undone
    EXPECT_EQ(changed(kRed, b).size() + changed(kBlack, b).size(), size_t(64 * 64));  // no green left
    EXPECT_GT(changed(kBlack, b).size(), size_t(41 + 2 * 6));

    zu_tbitmap* saved = zu_bitmap_load("edited.bpk");
    ASSERT_NE(saved, nullptr);
    EXPECT_EQ(zu_bitmap_getcrunch(saved), 9);
    zu_bitmap_crunch(saved, 0);
    // Level 9 packs with loss: the file's line is still red on black.
    EXPECT_EQ(zu_bitmap_getsizex(saved), 64);
    EXPECT_EQ(zu_bitmap_getsizey(saved), 64);
    EXPECT_GT(pixel(22, 4, saved).r, 200);
    EXPECT_LT(pixel(22, 40, saved).r, 40);
    zu_bitmap_free(saved);
    zu_material3d_free(m);
}

// File > Load takes the file selector's answer; File > Undo brings the
// picture back as it was; a cancelled Load keeps the picture.
TEST_F(VoxemClicks, LoadThenUndoFromTheFileMenu)
{
    zu_tbitmap* file = picture(5, 3, {255, 0, 255, 0});
    zu_bitmap_save(file, "other.bpk");
    zu_bitmap_free(file);

    Script s;
    answer(ZU_WINBOX_DIALOG_FILE, 0, "other.bpk");
    item(s, "File", "Load");
    quit(s);
    zu_tbitmap* back = runmain(s, picture(8, 8, kRed));
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(zu_bitmap_getsizex(back), 5);
    EXPECT_EQ(pixel(4, 2, back), (Pixel{255, 0, 255, 0}));

    Script t;
    answer(ZU_WINBOX_DIALOG_FILE, 0, "other.bpk");
    item(t, "File", "Load");
    item(t, "File", "Undo");
    answer(ZU_WINBOX_DIALOG_FILE, -1, "");
    item(t, "File", "Load");
    quit(t);
    zu_tbitmap* undone = runmain(t, back);
    ASSERT_NE(undone, nullptr);
    EXPECT_EQ(zu_winbox_answercount(ZU_WINBOX_DIALOG_FILE), 0);
    EXPECT_EQ(zu_bitmap_getsizex(undone), 5);
    EXPECT_EQ(zu_bitmap_getsizey(undone), 3);
    EXPECT_EQ(changed({255, 0, 255, 0}, undone).size(), 0u);

    Script u;
    answer(ZU_WINBOX_DIALOG_FILE, 0, "other.bpk");
    item(u, "File", "Load");
    item(u, "File", "Undo");
    quit(u);
    zu_bitmap_free(undone);
    undone = runmain(u, picture(8, 8, kRed));
    ASSERT_NE(undone, nullptr);
    EXPECT_EQ(zu_bitmap_getsizex(undone), 8);
    EXPECT_EQ(changed(kRed, undone).size(), 0u);
    zu_bitmap_free(undone);
}

}  // namespace voxemedittexturetest

namespace voxemedittexturetest {

// Menu items chosen on the tool's menu bar, one run each on an 8 x 8
// picture: the answers they ask for are taken and their effect is on the
// picture handed back.
TEST_F(VoxemClicks, MenuItemsRunTheirOperations)
{
    struct Case {
        const char* title;
        const char* item;
        std::function<void()> answers;
        std::function<void(Script&)> before, then;  // clicks before and after the item
        std::function<void(zu_tbitmap*)> check;
        int32_t dialog;  // whose queue the item empties
    };
    const Pixel start{255, 30, 60, 90};
    const Case cases[] = {
        {"File", "New picture",
         [] {
             answer(ZU_WINBOX_DIALOG_REQUEST, 0);
             answer(ZU_WINBOX_DIALOG_MODIFY, 0, "6");
             answer(ZU_WINBOX_DIALOG_MODIFY, 0, "5");
             answer(ZU_WINBOX_DIALOG_MODIFY, 0, "16");
         },
         nullptr, nullptr,
         [](zu_tbitmap* b) {
             EXPECT_EQ(zu_bitmap_getsizex(b), 6);
             EXPECT_EQ(zu_bitmap_getsizey(b), 5);
             EXPECT_EQ(zu_bitmap_getbitpixel(b), 16);
         },
         ZU_WINBOX_DIALOG_MODIFY},
        {"File", "Set size",
         [] {
             answer(ZU_WINBOX_DIALOG_MODIFY, 0, "4");
             answer(ZU_WINBOX_DIALOG_MODIFY, 0, "2");
             answer(ZU_WINBOX_DIALOG_MODIFY, 0, "32");
         },
         nullptr, nullptr,
         [&](zu_tbitmap* b) {
             EXPECT_EQ(zu_bitmap_getsizex(b), 4);
             EXPECT_EQ(zu_bitmap_getsizey(b), 2);
             EXPECT_EQ(zu_bitmap_getbitpixel(b), 32);
             EXPECT_EQ(pixel(3, 1, b), start);
         },
         ZU_WINBOX_DIALOG_MODIFY},
        {"File", "Change size",
         [] {
             answer(ZU_WINBOX_DIALOG_MODIFY, 0, "16");
             answer(ZU_WINBOX_DIALOG_MODIFY, 0, "16");
             answer(ZU_WINBOX_DIALOG_MODIFY, 0, "24");
         },
         nullptr, nullptr, [](zu_tbitmap* b) { EXPECT_EQ(zu_bitmap_getsizex(b), 16); }, ZU_WINBOX_DIALOG_MODIFY},
        {"File", "Save",
         [] {
             answer(ZU_WINBOX_DIALOG_FILE, 0, "menusave.bpk");
             answer(ZU_WINBOX_DIALOG_SELECT, 0);
         },
         nullptr, nullptr, [](zu_tbitmap*) { EXPECT_GT(zu_file_getsize("menusave.bpk"), 0); }, ZU_WINBOX_DIALOG_SELECT},
        {"File", "Save as",
         [] {
             answer(ZU_WINBOX_DIALOG_FILE, 0, "menusaveas.bpk");
             answer(ZU_WINBOX_DIALOG_SELECT, 0);
         },
         nullptr, nullptr, [](zu_tbitmap*) { EXPECT_GT(zu_file_getsize("menusaveas.bpk"), 0); }, ZU_WINBOX_DIALOG_FILE},
        {"Draw", "Line", [] { answer(ZU_WINBOX_DIALOG_COLOR, int32_t(0xFFFF0000u)); },
         [](Script& s) { item(s, "Brush", "Get color"); },
         [](Script& s) { s.click(1, 1).click(6, 1).right(); },
         [](zu_tbitmap* b) {
             EXPECT_EQ(pixel(1, 1, b), kRed);
             EXPECT_EQ(pixel(5, 1, b), kRed);
             EXPECT_EQ(pixel(1, 2, b), (Pixel{255, 30, 60, 90}));
         },
         ZU_WINBOX_DIALOG_COLOR},
        {"Colors", "Default", nullptr, nullptr, nullptr,
         [](zu_tbitmap* b) {
             int32_t a = 0, r = 0, g = 0, bl = 0;
             zu_bitmap_getpalette(b, 255, &a, &r, &g, &bl);
             EXPECT_EQ(std::vector<int32_t>({a, r}), std::vector<int32_t>({255, 255}));
         },
         -1},
        {"Colors", "Scan", [] { answer(ZU_WINBOX_DIALOG_CONSOL, 0); }, nullptr, nullptr,
         [](zu_tbitmap*) { EXPECT_EQ(lines("Number of colors in picture:1"), 1); }, ZU_WINBOX_DIALOG_CONSOL},
        {"Colors", "Reduce", [] { answer(ZU_WINBOX_DIALOG_MODIFY, 0, "2"); }, nullptr, nullptr,
         [](zu_tbitmap* b) { EXPECT_EQ(zu_bitmap_getbitpixel(b), 8); }, ZU_WINBOX_DIALOG_MODIFY},
        // Two clicks on one pixel filter the whole picture (no alpha at 24 bits: all white).
        {"Filter", "Alpha to rgb", nullptr, nullptr, [](Script& s) { s.click(2, 2).click(2, 2).right(); },
         [](zu_tbitmap* b) { EXPECT_EQ(changed({255, 255, 255, 255}, b).size(), 0u); },
         -1},
        {"Filter", "Height to norm", nullptr, nullptr, nullptr,
         [&](zu_tbitmap* b) { EXPECT_NE(pixel(3, 3, b), start); }, -1},
        {"Draw", "Box", [] { answer(ZU_WINBOX_DIALOG_COLOR, int32_t(0xFFFF0000u)); },
         [](Script& s) { item(s, "Brush", "Get color"); },
         [](Script& s) { s.click(1, 1).click(4, 3).right(); },
         [](zu_tbitmap* b) {
             EXPECT_EQ(pixel(1, 1, b), kRed);
             EXPECT_EQ(pixel(4, 3, b), kRed);
             EXPECT_EQ(pixel(5, 3, b), (Pixel{255, 30, 60, 90}));
         },
         ZU_WINBOX_DIALOG_COLOR},
        {"File", "Load brush",
         [] {
             zu_tbitmap* brush = picture(3, 3, {255, 0, 255, 0});
             zu_bitmap_save(brush, "menubrush.bpk");
             zu_bitmap_free(brush);
             answer(ZU_WINBOX_DIALOG_FILE, 0, "menubrush.bpk");
             answer(ZU_WINBOX_DIALOG_FILE, 3, "menubrushcopy.tga");  // the selector's fourth filter
             answer(ZU_WINBOX_DIALOG_COLOR, int32_t(0xFFFFFFFFu));       // the stamp's colour, white
         },
         [](Script& s) { item(s, "Brush", "Get color"); },
         [](Script& s) {
             item(s, "File", "Save brush");
             item(s, "Draw", "Point");
             s.click(4, 4).right();
         },
         [](zu_tbitmap* b) {
             EXPECT_GT(zu_file_getsize("menubrushcopy.tga"), 0);
             EXPECT_EQ(pixel(3, 3, b), (Pixel{255, 0, 254, 0}));  // the 3 x 3 stamp, centred
             EXPECT_EQ(pixel(5, 5, b), (Pixel{255, 0, 254, 0}));
             EXPECT_EQ(changed({255, 30, 60, 90}, b).size(), 9u);
         },
         ZU_WINBOX_DIALOG_FILE},
        {"Filter", "Monochrome", nullptr, nullptr, [](Script& s) { s.click(2, 2).click(2, 2).right(); },
         [](zu_tbitmap* b) {
             const Pixel p = pixel(7, 7, b);
             EXPECT_EQ(p.r, p.g);
             EXPECT_EQ(p.g, p.b);
             EXPECT_EQ(pixel(0, 0, b), p);
             EXPECT_NE(p.r, 30);
         },
         -1},
        {"Colors", "Monochrome", nullptr, [](Script& s) { item(s, "Colors", "Default"); }, nullptr,
         [](zu_tbitmap* b) {
             int32_t a = 0, r = 0, g = 0, bl = 0;
             zu_bitmap_getpalette(b, 200, &a, &r, &g, &bl);
             EXPECT_EQ(std::vector<int32_t>({r, g}), std::vector<int32_t>({g, bl}));
             EXPECT_GT(r, 0);
         },
         -1},
        {"Video", "Video info", [] { answer(ZU_WINBOX_DIALOG_FILE, -1, ""); }, nullptr, nullptr, [](zu_tbitmap*) {},
         ZU_WINBOX_DIALOG_FILE},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.title) + " > " + c.item);
        if (c.answers) c.answers();
        Script s;
        if (c.before) c.before(s);
        item(s, c.title, c.item);
        if (c.then) c.then(s);
        quit(s);
        zu_tbitmap* back = runmain(s, picture(8, 8, start));
        ASSERT_NE(back, nullptr);
        c.check(back);
        if (c.dialog >= 0) {
            EXPECT_EQ(zu_winbox_answercount(c.dialog), 0);
        }
        EXPECT_EQ(zu_winbox_answercount(ZU_WINBOX_DIALOG_REQUEST), 0);
        zu_winbox_answerclear();
        zu_bitmap_free(back);
    }
}

}  // namespace voxemedittexturetest

namespace voxemedittexturetest {

// The Brush menu: Create asks the radius, Set size the sizes and depth,
// Rotate turns the brush; Draw > Point stamps it centred on the click.
TEST_F(VoxemClicks, BrushMenuItemsMakeTurnAndStampTheBrush)
{
    static std::vector<std::pair<int32_t, int32_t>> sizes;
    sizes.clear();
    Script::snapper() = [](int32_t) {
        zu_tbitmap* b = rec().brush;
        sizes.emplace_back(b ? zu_bitmap_getsizex(b) : 0, b ? zu_bitmap_getsizey(b) : 0);
    };
    Script s;
    answer(ZU_WINBOX_DIALOG_COLOR, int32_t(0xFFFF0000u));
    item(s, "Brush", "Get color");
    answer(ZU_WINBOX_DIALOG_MODIFY, 0, "4");
    item(s, "Brush", "Create");
    s.snap(0);
    item(s, "Draw", "Point");
    s.click(20, 20).right();
    for (const char* v : {"4", "2", "32"}) answer(ZU_WINBOX_DIALOG_MODIFY, 0, v);
    item(s, "Brush", "Set size");
    s.snap(1);
    item(s, "Brush", "Rotate");
    s.snap(2);
    quit(s);
    zu_tbitmap* back = runmain(s, picture(32, 32, kBlack));
    Script::snapper() = nullptr;
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(zu_winbox_answercount(ZU_WINBOX_DIALOG_MODIFY), 0);
    EXPECT_EQ(sizes, (std::vector<std::pair<int32_t, int32_t>>{{8, 8}, {4, 2}, {2, 4}}));
    // The stamp blends in "flatalpha": full alpha gives 254 of 255.
    EXPECT_EQ(pixel(20, 20, back), (Pixel{255, 254, 0, 0}));
    const auto stamped = changed(kBlack, back);
    EXPECT_FALSE(stamped.empty());
    for (auto [x, y] : stamped) {
        EXPECT_TRUE(x >= 16 && x < 24 && y >= 16 && y < 24) << x << ", " << y;
    }
    zu_bitmap_free(back);
}

struct KernelCalls {
    int32_t load = 0, close = 0, launch = 0, option = 0;
    std::string label;
};
KernelCalls g_kernel;

// The Plugin menu's three items and File > Option (and its icon button)
// call the kernel's rows; without a kernel they do nothing.
TEST_F(VoxemClicks, PluginItemsAndOptionCallTheKernel)
{
    static const zu_tkestruneimports kRows = {
        .optioneditor = [] { ++g_kernel.option; },
        .pluginload = [] { return ++g_kernel.load; },
        .pluginclose = [] { return ++g_kernel.close; },
        .pluginlaunch =
            [](const char* label, int32_t*, float*, void**) {
                g_kernel.label = label ? label : "(null)";
                return ++g_kernel.launch;
            },
    };
    const zu_tkestruneimports* before = zu_kestruneimports_get();
    const zu_tkestruneimports none{};
    g_kernel = {};
    for (const zu_tkestruneimports* table : {&kRows, &none}) {
        zu_kestruneimports_set(table);
        Script s;
        item(s, "Plugin", "Load");
        item(s, "Plugin", "Close");
        item(s, "Plugin", "Launch");
        item(s, "File", "Option");
        button(s, "Option");
        quit(s);
        zu_tbitmap* back = runmain(s, picture(4, 4, kBlack));
        zu_bitmap_free(back);
    }
    zu_kestruneimports_set(before);
    EXPECT_EQ(std::vector<int32_t>({g_kernel.load, g_kernel.close, g_kernel.launch, g_kernel.option}),
              std::vector<int32_t>({1, 1, 1, 2}));
    EXPECT_EQ(g_kernel.label, "");
}

}  // namespace voxemedittexturetest

namespace voxemedittexturetest {

using voxemplaces::swatch;

// The whole picture, pixel by pixel, and the palette's 256 entries.
std::vector<Pixel> pixelsof(zu_tbitmap* b)
{
    std::vector<Pixel> out;
    for (int32_t y = 0; y < zu_bitmap_getsizey(b); ++y)
        for (int32_t x = 0; x < zu_bitmap_getsizex(b); ++x) {
            Pixel p;
            zu_bitmap_getpixel(b, x, y, &p.a, &p.r, &p.g, &p.b);
            out.push_back(p);
        }
    return out;
}
std::vector<Pixel> paletteof(zu_tbitmap* b)
{
    std::vector<Pixel> out(256);
    for (int32_t i = 0; i < 256; ++i) zu_bitmap_getpalette(b, i, &out[i].a, &out[i].r, &out[i].g, &out[i].b);
    return out;
}
int32_t weight(const Pixel& p) { return p.a * p.a + p.r * p.r + p.g * p.g + p.b * p.b; }

// The road's states, taken by snaps while the tool runs.
struct Road {
    std::vector<Pixel> filled, smoothed, undone;  // pixels
    std::vector<Pixel> before, graded, organized;  // palettes
};
Road g_road;

// The end-to-end road from "Edit texture": line, box, circle, fill,
// gradient, Organize, Smooth, one undo (it takes back the Smooth), save as
// ".bpk" at level 9, quit; each step's effect seen while the tool runs, the
// reloaded pixels hashed. Run twice: the file is the same each time.
TEST_F(VoxemClicks, EditTextureRoadThroughGradientOrganizeSmoothUndoAndSave)
{
    uint64_t hashes[2] = {0, 0};
    for (uint64_t& hash : hashes) {
        g_road = {};
        zu_tmaterial3d* m = zu_material3d_new();
        m->bitmap = picture(64, 64, kBlack, "stone");
        const auto [ox, oy] = voxemplaces::materialdialog();
        Script s;
        edittexture(s);
        figures(s);
        Script::snapper() = [](int32_t id) {
            zu_tbitmap* p = rec().picture;
            switch (id) {
            case 0: g_road.filled = pixelsof(p), g_road.before = paletteof(p); break;
            case 1: g_road.graded = paletteof(p); break;
            case 2: g_road.organized = paletteof(p); break;
            case 3: g_road.smoothed = pixelsof(p); break;
            default: g_road.undone = pixelsof(p); break;
            }
        };
        s.snap(0);
        // The gradient runs from the swatch chosen before last to the last.
        swatch(s, 7);
        swatch(s, 63);
        item(s, "Colors", "Gradient");
        s.snap(1);
        item(s, "Colors", "Organize");
        s.snap(2);
        // Two clicks on one pixel smooth the whole picture.
        item(s, "Filter", "Smooth");
        s.click(30, 30).click(30, 30).right();
        s.snap(3);
        button(s, "Undo");
        s.snap(4);
        answer(ZU_WINBOX_DIALOG_FILE, 0, "road.bpk");
        answer(ZU_WINBOX_DIALOG_SELECT, 9);
        item(s, "File", "Save as");
        quit(s);
        s.click(ox + 2 * 176 + 3, oy + 2 * 77 + 3);  // Close
        run(s, [&] { zu_material3d_edit(m); });
        Script::snapper() = nullptr;
        EXPECT_EQ(s.used(), s.size());
        EXPECT_EQ(zu_voxem_isopen(), 0);
        for (int32_t d : {ZU_WINBOX_DIALOG_COLOR, ZU_WINBOX_DIALOG_FILE, ZU_WINBOX_DIALOG_SELECT,
                          ZU_WINBOX_DIALOG_REQUEST})
            EXPECT_EQ(zu_winbox_answercount(d), 0) << d;
        ASSERT_EQ(g_road.filled.size(), size_t(64 * 64));
        ASSERT_EQ(g_road.smoothed.size(), size_t(64 * 64));
        ASSERT_EQ(g_road.undone.size(), size_t(64 * 64));
        ASSERT_EQ(g_road.organized.size(), 256u);

        // The fill: the circle's inside is green.
        EXPECT_EQ(g_road.filled[24 * 64 + 40], (Pixel{255, 0, 255, 0}));
        // The gradient: entries 7 to 62 run from entry 7 towards entry 63,
        // the rest as they were.
        const Pixel e7 = g_road.before[7], e63 = g_road.before[63];
        EXPECT_NE(e7, e63);
        for (int32_t i = 0; i < 256; ++i) {
            const Pixel& g = g_road.graded[size_t(i)];
            if (i < 7 || i >= 63) {
                EXPECT_EQ(g, g_road.before[size_t(i)]) << i;
                continue;
            }
            const auto near = [&](int32_t got, int32_t from, int32_t to) {
                const float want = float(from) + float(to - from) * float(i - 7) / 56.0f;
                return std::abs(float(got) - want) <= 1.0f;
            };
            EXPECT_TRUE(near(g.r, e7.r, e63.r) && near(g.g, e7.g, e63.g) && near(g.b, e7.b, e63.b)) << i << " " << g;
        }
        EXPECT_NE(g_road.graded, g_road.before);
        // Organize: the same entries, by weight from the lightest.
        EXPECT_NE(g_road.organized, g_road.graded);
        for (size_t i = 1; i < 256; ++i)
            EXPECT_LE(weight(g_road.organized[i - 1]), weight(g_road.organized[i])) << i;
        auto organized = g_road.organized, graded = g_road.graded;
        const auto key = [](const Pixel& a, const Pixel& b) {
            return std::tie(a.a, a.r, a.g, a.b) < std::tie(b.a, b.r, b.g, b.b);
        };
        std::sort(organized.begin(), organized.end(), key);
        std::sort(graded.begin(), graded.end(), key);
        EXPECT_EQ(organized, graded);
        // Smooth softened the line against the black above and below it
        // (8 times itself and its two red neighbours, over 16); the one undo
        // took the Smooth back.
        EXPECT_NE(g_road.smoothed, g_road.filled);
        EXPECT_EQ(g_road.smoothed[4 * 64 + 22], (Pixel{255, (10 * 255) >> 4, 0, 0}));
        EXPECT_EQ(g_road.undone, g_road.filled);

        zu_tbitmap* b = m->bitmap;
        ASSERT_NE(b, nullptr);
        EXPECT_EQ(pixelsof(b), g_road.filled);
        EXPECT_EQ(paletteof(b), g_road.organized);

        zu_tbitmap* saved = zu_bitmap_load("road.bpk");
        ASSERT_NE(saved, nullptr);
        EXPECT_EQ(zu_bitmap_getcrunch(saved), 9);
        zu_bitmap_crunch(saved, 0);
        ASSERT_EQ(zu_bitmap_getsizex(saved), 64);
        ASSERT_EQ(zu_bitmap_getsizey(saved), 64);
        ASSERT_EQ(zu_bitmap_getbitpixel(saved), 24);
        EXPECT_GT(pixel(22, 4, saved).r, 200);  // lossy, but still the picture
        EXPECT_GT(pixel(40, 24, saved).g, 200);
        hash = 1469598103934665603ull;  // 64-bit FNV-1a over the pixel bytes
        const uint8_t* bytes = zu_bitmap_getpicture(saved);
        ASSERT_NE(bytes, nullptr);
        for (size_t i = 0; i < size_t(64 * 64 * 3); ++i) hash = (hash ^ bytes[i]) * 1099511628211ull;
        zu_bitmap_free(saved);
        zu_material3d_free(m);
    }
    EXPECT_EQ(hashes[0], hashes[1]);
    EXPECT_EQ(hashes[0], 0x05b2c3087020ae03ull) << std::hex << hashes[0];
}

}  // namespace voxemedittexturetest
