// The level editor's element tools end to end on a copy of the forge's
// arena: the 3D cursor placed by the pointer, the context menu inserting an
// actor (its model answered, Posx typed, a drag, closed), then a light, an
// event box, a path, a key, a graph and a node, each through its dialog; the
// light deleted under the cursor; the level saved, reloaded, and every
// element where it was put. Each of the eleven property dialogs is a golden
// frame, with its picture in golden/winbox_baseed_dialog_<name>.png of the
// build folder.
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "../winbox/winbox_golden.h"
#include "baseed_rig.h"
#include "zu_eng3d.h"
#include "zu_eventbox.h"
#include "zu_forge_arena.h"
#include "zu_light.h"
#include "zu_path.h"
#include "zu_pathfind.h"
#include "zu_screen.h"
#include "zu_winboxfont.h"

namespace baseedarenatoolstest {

using baseedrig::Script;

// The dialogs by their snap ids.
const char* const kDialogs[] = {"actor", "light",  "eventbox", "path",      "pathkey",  "node",
                                "shadow", "bundle", "model",    "animation", "pathfind"};
constexpr int32_t kNbDialogs = int32_t(sizeof kDialogs / sizeof kDialogs[0]);

class BaseedArenaTools : public baseedrig::BaseedRig {
protected:
    void SetUp() override
    {
        BaseedRig::SetUp();
        zu_base_free(level);
        std::filesystem::create_directories(zu_test_tmpdir() / "work" / "scenes");
        zu_tbase* built = zu_forge_arena();
        ASSERT_NE(built, nullptr);
        zu_base_save(built, "scenes/arena.bse");
        zu_base_free(built);
        level = zu_base_load("scenes/arena.bse");
        ASSERT_NE(level, nullptr);
        for (int32_t i = 0; i < kNbDialogs; ++i) hashes()[i] = 0;
        Script::snapper() = &snapshot;
    }
    void TearDown() override
    {
        Script::snapper() = nullptr;
        zu_mouse_setleftbutton(0, 0);
        zu_mouse_setrightbutton(0, 0);
        if (zu_eng3d_isinstalled()) zu_eng3d_uninstall();
        BaseedRig::TearDown();
    }
    static uint64_t* hashes()
    {
        static uint64_t h[kNbDialogs];
        return h;
    }
    // Inside the room, 50 above its floor, looking down.
    float view[4] = {0.0f, -20.0f, 0.0f, -2048.0f};
    static void snapshot(int32_t id)
    {
        if (id < 0 || id >= kNbDialogs) return;
        const auto* b = static_cast<const uint8_t*>(zu_screen_getbuffer());
        hashes()[id] = zu_test_golden({b, b + size_t(SW) * SH * 2}, SW, SH, std::string("baseed_dialog_") + kDialogs[id]);
    }
    // A click on row r of "Submenu", opened at the pointer (x, y), after its
    // opening frame.
    static void menurow(Script& s, int32_t x, int32_t y, int32_t r)
    {
        const int32_t h = zu_winbox_getfontsizey(2);
        s.at(x, y);
        s.click(x + 12, y + 10 + r * h + h / 2);
    }
    // The context menu at (x, y) with the buttons given, its row chosen and
    // then what the script holds.
    template <class F> void menu(int32_t x, int32_t y, bool left, int32_t row, F rest)
    {
        // Every dialog takes the level camera into the editor's: the view
        // the pointer casts through is set again.
        camera(view[0], view[1], view[2], int32_t(view[3]), 0);
        Script m;
        menurow(m, x, y, row);
        rest(m);
        zu_mouse_setposx(0, x);
        zu_mouse_setposy(0, y);
        zu_mouse_setleftbutton(0, left ? 1 : 0);
        zu_mouse_setrightbutton(0, 1);
        run(m, [&] { EXPECT_EQ(zu_baseed_updatecursorpos(level), 1); });
    }
};

TEST_F(BaseedArenaTools, EveryElementGoesWhereTheCursorAndTheDialogsPutIt)
{
    const int32_t actors = zu_base_getnbactor(level), lights = zu_base_getnblight(level);
    const int32_t boxes = zu_base_getnbeventbox(level), paths = zu_base_getnbpath(level);
    const int32_t graphs = zu_base_getnbpathfind(level);
    zu_eng3d_install(ZU_ENG3D_CLIP, 8192);
    constexpr int32_t px = 200, py = 150;

    // Both buttons: the cursor on the floor, then "Insert actor": model 0,
    // Posx typed, a drag of 3 x 10 along x, closed.
    pick(0);
    menu(px, py, true, 0, [this](Script& s) {
        dialogw = 300;
        dialogh = 92;
        typeint(s, "Posx", 2, 38, 10, "40");
        s.snap(0);
        button(s, "Move", 2, 80);
        s.middle(3, 10).at(0, 0, 2).key(27);
        close(s);
    });
    // (The drag loop let go of the cursor: every later click places it again.)
    const float cy = rec().cursory, cz = rec().cursorz;
    ASSERT_EQ(zu_base_getnbactor(level), actors + 1);
    float p[3];
    zu_actor_getfirstpos(at(actors), &p[0], &p[1], &p[2]);
    EXPECT_EQ(std::vector<float>(p, p + 3), std::vector<float>({70.0f, cy, cz}));

    // The light at the camera, the event box, path, key and node at the
    // cursor, each through its dialog; the pointer stays where it was.
    menu(px, py, true, 2, [this](Script& s) {
        dialogw = 300;
        dialogh = 131;
        s.snap(1);
        close(s);
    });
    menu(px, py, true, 3, [this](Script& s) {
        dialogw = 305;
        dialogh = 67;
        s.snap(2);
        close(s);
    });
    // (The drag loop's frames left the renderer's view on their last one:
    // the same pointer casts through it now.)
    const float dx = rec().cursorx, dy = rec().cursory, dz = rec().cursorz;
    menu(px, py, true, 4, [this](Script& s) {
        dialogw = 202;
        dialogh = 49;
        s.snap(3);
        close(s);
    });
    pick(paths);     // "Select path": the new one
    pick(1);         // "Key 1": "Key last"
    menu(px, py, true, 5, [this](Script& s) {
        dialogw = 235;
        dialogh = 67;
        s.snap(4);
        close(s);
    });
    answer(ZU_WINBOX_DIALOG_MODIFY, 0, "route");  // "Pathfind name"
    menu(px, py, true, 6, [](Script&) {});
    pick(graphs);  // "Select pathfind": the new one
    menu(px, py, true, 7, [this](Script& s) {
        dialogw = 300;
        dialogh = 80;
        s.snap(5);
        close(s);
    });
    // The dialogs that took queued answers, by their titles.
    std::vector<std::pair<int32_t, std::string>> asked;
    for (int32_t i = 0; i < zu_winbox_answerlognb(); ++i) {
        int32_t kind = -1;
        const char* title = zu_winbox_answerlogget(i, &kind);
        asked.emplace_back(kind, title);
    }
    const std::vector<std::pair<int32_t, std::string>> titles = {
        {ZU_WINBOX_DIALOG_SELECT, "Select model"},
        {ZU_WINBOX_DIALOG_SELECT, "Select path"},
        {ZU_WINBOX_DIALOG_SELECT, "Select path key to insert"},
        {ZU_WINBOX_DIALOG_MODIFY, "Pathfind name"},
        {ZU_WINBOX_DIALOG_SELECT, "Select pathfind"},
    };
    EXPECT_EQ(asked, titles);
    ASSERT_EQ(zu_base_getnblight(level), lights + 1);
    ASSERT_EQ(zu_base_getnbeventbox(level), boxes + 1);
    ASSERT_EQ(zu_base_getnbpath(level), paths + 1);
    ASSERT_EQ(zu_base_getnbpathfind(level), graphs + 1);

    // "Delete" with the camera at the light, looking up at nothing: the
    // cursor lands one unit above it and the light is the element picked.
    float l[3];
    zu_light_getpos(zu_base_getindexedlight(level, lights), &l[0], &l[1], &l[2]);
    view[0] = l[0];
    view[1] = l[1];
    view[2] = l[2];
    view[3] = 2048.0f;
    menu(SW / 2, SH / 2, true, 9, [](Script&) {});
    EXPECT_EQ(zu_base_getnblight(level), lights);

    // Saved, reloaded: every element where it was put.
    zu_baseed_saveasbase(level, "scenes/arena3.bse");
    zu_tbase* reloaded = zu_base_load("scenes/arena3.bse");
    ASSERT_NE(reloaded, nullptr);
    EXPECT_EQ(zu_base_getnblight(reloaded), lights);
    ASSERT_EQ(zu_base_getnbactor(reloaded), zu_base_getnbactor(level));
    zu_actor_getfirstpos(zu_base_getnamedactor(reloaded, zu_actor_getname(at(actors))), &p[0], &p[1], &p[2]);
    EXPECT_EQ(std::vector<float>(p, p + 3), std::vector<float>({70.0f, cy, cz}));
    ASSERT_EQ(zu_base_getnbeventbox(reloaded), boxes + 1);
    zu_eventbox_getfirstpos(zu_base_getindexedeventbox(reloaded, boxes), &p[0], &p[1], &p[2]);
    EXPECT_EQ(std::vector<float>(p, p + 3), std::vector<float>({dx, dy, dz}));
    ASSERT_EQ(zu_base_getnbpath(reloaded), paths + 1);
    zu_tpath* path = zu_base_getindexedpath(reloaded, paths);
    ASSERT_EQ(zu_path_getnbkey(path), 2);
    for (int32_t k = 0; k < 2; ++k) {
        int32_t a[3];
        zu_path_getkey(path, k, &p[0], &p[1], &p[2], &a[0], &a[1], &a[2]);
        EXPECT_EQ(std::vector<float>(p, p + 3), std::vector<float>({dx, dy, dz})) << "key " << k;
    }
    ASSERT_EQ(zu_base_getnbpathfind(reloaded), graphs + 1);
    zu_tpathfind* graph = zu_base_getindexedpathfind(reloaded, graphs);
    EXPECT_STREQ(zu_pathfind_getname(graph), "route");
    ASSERT_EQ(zu_pathfind_getnbnode(graph), 1);
    zu_pathfind_getnodepos(graph, 0, &p[0], &p[1], &p[2]);
    EXPECT_EQ(std::vector<float>(p, p + 3), std::vector<float>({dx, dy, dz}));
    zu_base_free(reloaded);

    // The other five dialogs, opened and closed on the arena's elements.
    struct Other {
        int32_t id, w, h;
        void (*open)(zu_tbase*);
    };
    const Other others[] = {
        {6, 280, 99, [](zu_tbase* b) { zu_baseed_shadowproperty(b, 0); }},
        {7, 300, 38, [](zu_tbase* b) { zu_baseed_bundleproperty(b, 0); }},
        {8, 300, 60, [](zu_tbase* b) { zu_baseed_modelproperty(b, 0); }},
        {9, 260, 83, [](zu_tbase* b) { zu_baseed_modelanimproperty(b, 0, 0); }},
        {10, 203, 36, [](zu_tbase* b) { zu_baseed_pathfindproperty(b, 0); }},
    };
    for (const Other& o : others) {
        dialogw = o.w;
        dialogh = o.h;
        Script s;
        s.snap(o.id);
        close(s);
        run(s, [&] { o.open(level); });
    }

    const uint64_t golden[kNbDialogs] = {
        0x82edac894f00a09dull, 0x50dc5dea1d852530ull, 0x5251ce75f1ac8039ull, 0xa05e69bdb2e8d0d4ull,
        0xaa42f84d4474408bull, 0xc58a79cdc2e7edacull, 0xbb6a48aa8d6a1d40ull, 0xf0102608c8ffbf32ull,
        0x9e9c6aef2500cb4full, 0xac6f37e448401218ull, 0xd01dc55627863701ull,
    };
    for (int32_t i = 0; i < kNbDialogs; ++i) {
        SCOPED_TRACE(kDialogs[i]);
        EXPECT_EQ(hashes()[i], golden[i]) << zu_test_hex(hashes()[i]);
    }
}

}  // namespace baseedarenatoolstest
