// The level editor's scene and world tools end to end on the forge's
// textured scene (the sample data's scenes/forge.scn): loaded through the
// editor, objects selected, mapped and hidden, a box made through its window,
// a camera track recorded by flying, three frames rendered, the scene saved
// and reloaded; a world built from it, saved, reloaded, flown through with
// collision and turned back into a scene; the world's textures exported as
// Targa files and imported back. Dialogs by queued answers, windows by
// clicks, loops by scripted input on the forced 16 ms timer, the kernel's
// render options in a system field of the test's own.
//
// The create windows, the texture editor, the scene view (the edited
// forge), the world view (the world built from the forge) and the sample
// world's view (scenes/forgeworld.wld) are golden frames, each with its
// picture in golden/winbox_baseed_<name>.png of the build folder.
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "../winbox/winbox_golden.h"
#include "baseed_rig.h"
#include "host/host_video.h"
#include "zu_baseed_internal.h"
#include "zu_bitmap.h"
#include "zu_eng3d.h"
#include "zu_field.h"
#include "zu_file.h"
#include "zu_material3d.h"
#include "zu_obj3d.h"
#include "zu_obj3d_edit.h"
#include "zu_scn3d_anim.h"
#include "zu_scn3d_chunk.h"
#include "zu_scn3d_display.h"
#include "zu_scn3d_forest.h"
#include "zu_scn3d_install.h"
#include "zu_scn3d_life.h"
#include "zu_scn3d_material.h"
#include "zu_scn3d_objlist.h"
#include "zu_scn3d_play.h"
#include "zu_screen.h"
#include "zu_str.h"
#include "zu_sys.h"
#include "zu_testfiles.h"
#include "zu_winboxfont.h"
#include "zu_world3d.h"
#include "zu_world3d_chunk.h"
#include "zu_world3d_material.h"

namespace baseedforgetest {

using baseedrig::BaseedRig;
using baseedrig::Script;

// The golden frames by their snap ids: the toolkit's windows from the
// screen, the 3D views from the frame they presented.
const char* const kFrames[] = {"createbox", "createsphere", "textureeditor",
                               "sceneview", "worldview",    "sampleworldview"};
constexpr int32_t kNbFrames = int32_t(sizeof kFrames / sizeof kFrames[0]);
constexpr int32_t kFirstView = 3;

uint64_t g_hash[kNbFrames];

void snapshot(int32_t id)
{
    if (id < 0 || id >= kNbFrames) return;
    const std::string name = std::string("baseed_") + kFrames[id];
    if (id < kFirstView) {
        const auto* b = static_cast<const uint8_t*>(zu_screen_getbuffer());
        g_hash[id] = zu_test_golden({b, b + size_t(640) * 528 * 2}, 640, 528, name);
        return;
    }
    const std::vector<uint8_t>& rgb = host::sinkLastFrame();
    if (rgb.empty()) return;
    const std::vector<uint8_t> png = host::encodePng(host::sinkWidth(), host::sinkHeight(), rgb.data());
    std::ofstream(zu_test_picturedir() / ("winbox_" + name + ".png"), std::ios::binary)
        .write(reinterpret_cast<const char*>(png.data()), std::streamsize(png.size()));
    g_hash[id] = zu_test_fnv(rgb);
}

const char* const kOptions[][2] = {
    {"render_farclipping", "32767"},
    {"render_fov", "2048"},
    {"render_facebuffer", "8192"},
};

class BaseedForge : public BaseedRig {
protected:
    void SetUp() override
    {
        BaseedRig::SetUp();
        // The kernel's options of the 3D views: the whole depth, the usual
        // field of view, a face budget for the scene.
        field = zu_field_new();
        zu_sys_setfield(field);
        for (const auto& o : kOptions) zu_field_insertkey(field, o[0], o[1], "");
        const std::vector<uint8_t> forge =
            zu_test_readhostfile(std::filesystem::path(ZU_SAMPLE_DATA_DIR) / "scenes" / "forge.scn");
        ASSERT_FALSE(forge.empty());
        zu_test_writehostfile(zu_test_tmpdir() / "work" / "scenes" / "forge.scn", forge);
        for (uint64_t& h : g_hash) h = 0;
        Script::snapper() = &snapshot;
    }
    void TearDown() override
    {
        Script::snapper() = nullptr;
        zu_baseed_exit();
        zu_sys_resetfield();
        zu_field_free(field);
        BaseedRig::TearDown();
    }
    zu_tfield* field = nullptr;
    static void file(const char* name, int32_t result = 0) { answer(ZU_WINBOX_DIALOG_FILE, result, name); }
    static void value(const char* text) { answer(ZU_WINBOX_DIALOG_MODIFY, 0, text); }
    // The tool menu's entry of that text, picked.
    static void tool(const char* entry)
    {
        for (int32_t i = 0; i < zu_baseed_getnbscn3dtool(); ++i)
            if (std::string(zu_baseed_getindexedscn3dtool(i)) == entry) {
                pick(i);
                return;
            }
        ADD_FAILURE() << "no tool " << entry;
    }
    static std::vector<int32_t> selection()
    {
        std::vector<int32_t> out;
        for (int32_t i = 0; i < zu_baseed_selcount(); ++i) out.push_back(zu_baseed_selget(i));
        return out;
    }
    static zu_tobj3d* object(zu_tscn3d* scene, const char* name)
    {
        for (int32_t i = 0; i < zu_scn3d_getnbobj3d(scene); ++i)
            if (std::string(zu_obj3d_getname(zu_scn3d_getindexedobj3d(scene, i))) == name)
                return zu_scn3d_getindexedobj3d(scene, i);
        return nullptr;
    }
    // Every texture coordinate of an object, channel by channel.
    static std::vector<float> coords(zu_tobj3d* o)
    {
        std::vector<float> out;
        for (int32_t f = 0; f < zu_obj3d_getnbface(o); ++f)
            for (int32_t ch = 0; ch < zu_obj3d_getfacenbchannel(o, f); ++ch)
                for (int32_t k = 0; k < zu_obj3d_getnbpointface(o, f); ++k) {
                    float u = 0.0f, v = 0.0f;
                    zu_obj3d_getpointfacecoordmap(o, f, ch, k, &u, &v);
                    out.push_back(u);
                    out.push_back(v);
                }
        return out;
    }
    // What the scene holds, object by object: name, hidden flag, faces.
    static std::vector<std::string> summary(zu_tscn3d* scene)
    {
        std::vector<std::string> out;
        for (int32_t i = 0; i < zu_scn3d_getnbobj3d(scene); ++i) {
            zu_tobj3d* o = zu_scn3d_getindexedobj3d(scene, i);
            out.push_back(std::string(zu_obj3d_getname(o)) + (zu_obj3d_ishided(o) ? " hidden " : " shown ") +
                          std::to_string(zu_obj3d_getnbface(o)));
        }
        out.push_back("materials " + std::to_string(zu_scn3d_getnbmaterial3d(scene)));
        out.push_back("camera keys " + std::to_string(zu_scn3d_getnbcameraanim(scene)));
        return out;
    }
    // The recorder's line for the rate, as the number writer gives it.
    static std::string fps(float rate)
    {
        char number[512] = {};
        zu_str_floattodec(number, rate);
        return std::string("Fps: ") + number;
    }
    static std::vector<uint8_t> bytes(const char* name)
    {
        return zu_test_readhostfile(zu_test_tmpdir() / "work" / name);
    }
    // The close box of a toolkit window of that client size (and menu).
    static std::pair<int32_t, int32_t> closebox(const char* title, int32_t w, int32_t h, zu_twinboxmenu* menu)
    {
        zu_tbitmap* b = zu_winbox_windowcreatebitmap(title, w, h, menu, 0, 0, 0);
        zu_twbwindow* probe = zu_winbox_windowcreate(title, b, menu, 0, -1, -1);
        const std::pair<int32_t, int32_t> at = {probe->x + zu_winbox_windowgetsizex(probe) - 4, probe->y + 4};
        zu_winbox_windowkill(probe);
        return at;
    }
};

TEST_F(BaseedForge, TheSceneIsEditedRecordedRenderedSavedAndReloaded)
{
    file("scenes/forge.scn");
    zu_tscn3d* scene = zu_baseed_loadscn3d(nullptr);
    ASSERT_NE(scene, nullptr);
    zu_baseed_setptrscn3d(scene);
    EXPECT_STREQ(rec().scn3dfilename, "scenes/forge.scn");
    ASSERT_EQ(zu_scn3d_getnbobj3d(scene), 3);
    ASSERT_EQ(zu_scn3d_getnbmaterial3d(scene), 2);
    zu_tobj3d* floor = object(scene, "floor");
    zu_tobj3d* box = object(scene, "box");
    zu_tobj3d* sphere = object(scene, "sphere");
    ASSERT_TRUE(floor && box && sphere);

    // The floor and the sphere picked from the sorted lists (positions as
    // added: the floor first of three, then the sphere second of the rest).
    tool("Obj3d select");
    pick(0);
    pick(1);
    pick(-1);
    zu_baseed_launchscn3dtools(scene);
    EXPECT_EQ(selection(), (std::vector<int32_t>{0, 2}));
    // Both box-mapped; the box keeps its coordinates.
    const std::vector<float> floorbefore = coords(floor), spherebefore = coords(sphere), boxbefore = coords(box);
    tool("Obj3d cubemap");
    zu_baseed_launchscn3dtools(scene);
    EXPECT_NE(coords(floor), floorbefore);
    EXPECT_NE(coords(sphere), spherebefore);
    EXPECT_EQ(coords(box), boxbefore);
    // The floor's cell unselected, the sphere hidden.
    tool("Obj3d unselect");
    pick(0);
    pick(-1);
    zu_baseed_launchscn3dtools(scene);
    EXPECT_EQ(selection(), (std::vector<int32_t>{2}));
    tool("Obj3d hide");
    zu_baseed_launchscn3dtools(scene);
    EXPECT_EQ(zu_obj3d_ishided(sphere), 1);
    EXPECT_EQ(zu_obj3d_ishided(floor) + zu_obj3d_ishided(box), 0);
    tool("Obj3d select visible");
    zu_baseed_launchscn3dtools(scene);
    EXPECT_EQ(selection(), (std::vector<int32_t>{0, 1}));

    // "Create box" by clicks on its window: a name, a width, the second
    // material (gradient, the second of the sorted list); made at the camera.
    camera(0.0f, -30.0f, 60.0f);
    dialogw = 294;
    dialogh = 38;
    Script s;
    typetext(s, "Name", 2, 2, 64, "crate");
    typeint(s, "Size x", 2, 14, 5, "40");
    button(s, "Material", 2, 26);
    s.snap(0);
    close(s);
    tool("Obj3d create box");
    pick(1);
    run(s, [&] { zu_baseed_launchscn3dtools(scene); });
    ASSERT_EQ(zu_scn3d_getnbobj3d(scene), 4);
    zu_tobj3d* crate = object(scene, "crate");
    ASSERT_NE(crate, nullptr);
    EXPECT_EQ(zu_obj3d_getfacematerial(crate, 0, 0), 1);
    EXPECT_EQ(zu_obj3d_getfacerender(crate, 0, 0), ZU_BASEED_CREATERENDER);
    float lo[3] = {1e9f, 1e9f, 1e9f}, hi[3] = {-1e9f, -1e9f, -1e9f};
    for (int32_t f = 0; f < zu_obj3d_getnbface(crate); ++f)
        for (int32_t k = 0; k < zu_obj3d_getnbpointface(crate, f); ++k) {
            float p[3];
            zu_obj3d_getpointface(crate, f, k, &p[0], &p[1], &p[2]);
            for (int32_t c = 0; c < 3; ++c) {
                lo[c] = std::min(lo[c], p[c]);
                hi[c] = std::max(hi[c], p[c]);
            }
        }
    // 40 wide, 256 high and deep, round the camera.
    EXPECT_FLOAT_EQ(hi[0] - lo[0], 2.0f * 40.0f);
    EXPECT_FLOAT_EQ(hi[1] - lo[1], 2.0f * 256.0f);
    EXPECT_FLOAT_EQ((hi[2] + lo[2]) / 2.0f, 60.0f);
    EXPECT_EQ(zu_scn3d_getnbmaterial3d(scene), 2);

    // A camera track flown over 40 frames, from before the scene and
    // looking down on it (angles 0 look along -z): the left button held with
    // a turn, a look up, then the right button. The recorder's buttons step
    // along (sin ay, -sin ax, cos ay): the left one away from the scene
    // here. The Escape read at the end of frame 39 ends frame 40 (whose own
    // present reads once more): 640 ms, 80 keys of 8 ms.
    camera(0.0f, -60.0f, 160.0f, -400, 0);
    rec().movespeed = 2.0f;
    Script fly;
    for (int32_t i = 0; i < 20; ++i) fly.move(i < 10 ? 8 : 0, 0, true);
    for (int32_t i = 0; i < 10; ++i) fly.move(0, 6);
    for (int32_t i = 0; i < 8; ++i) fly.right(0);
    fly.key(27);
    tool("Record camera");
    run(fly, [&] { zu_baseed_launchscn3dtools(scene); });
    EXPECT_EQ(fly.used(), fly.size() + 1);
    EXPECT_EQ(zu_scn3d_getnbcameraanim(scene), 80);
    EXPECT_EQ(lines(fps(62.5f)), 1);
    EXPECT_FALSE(zu_eng3d_isinstalled());
    // The editor's camera is where the flight ended, turned; the track's
    // first key lies at the start and its last at the end.
    EXPECT_GT(rec().cameraposz, 160.0f);
    EXPECT_LT(rec().cameraangy, 0);
    EXPECT_LT(rec().cameraangx, -400);
    float x, y, z;
    int32_t ax, ay, az;
    zu_scn3d_getcameraanimangle(scene, 0, &x, &y, &z, &ax, &ay, &az);
    EXPECT_NEAR(z, 160.0f, 4.0f);
    EXPECT_EQ(ax, -400);
    zu_scn3d_getcameraanimangle(scene, 79, &x, &y, &z, &ax, &ay, &az);
    EXPECT_NEAR(z, rec().cameraposz, 4.0f);
    EXPECT_EQ(ay & 8191, rec().cameraangy & 8191);

    // Three frames rendered from frame 1; each picture shows something.
    file("shot0000.bpk");
    value("1");
    value("10");
    Script three;
    three.at(0, 0).key(27);
    tool("Render");
    run(three, [&] { zu_baseed_launchscn3dtools(scene); });
    for (const char* shot : {"shot0001.bpk", "shot0002.bpk", "shot0003.bpk"}) {
        SCOPED_TRACE(shot);
        zu_tbitmap* picture = zu_bitmap_load(shot);
        ASSERT_NE(picture, nullptr);
        EXPECT_EQ(zu_bitmap_getsizex(picture), 640);
        EXPECT_EQ(zu_bitmap_getsizey(picture), 528);
        zu_bitmap_crunch(picture, 0);
        const uint8_t* p = zu_bitmap_getpicture(picture);
        int32_t differ = 0;
        for (int32_t i = 2; i < zu_bitmap_getsize(picture); i += 2) differ += p[i] != p[0] || p[i + 1] != p[1];
        EXPECT_GT(differ, 1000);
        zu_bitmap_free(picture);
    }
    EXPECT_EQ(zu_file_getsize("shot0004.bpk"), 0);
    EXPECT_EQ(zu_file_getsize("shot0000.bpk"), 0);

    // The scene view: its first frame a golden (the recorded track leads
    // the camera), ended by Escape.
    rec().movespeed = 16.0f;
    Script view;
    view.snap(3).move(0, 0, true).key(27);
    run(view, [&] { zu_baseed_testscn3d(scene); });
    EXPECT_FALSE(zu_eng3d_isinstalled());

    // Saved over the file it came from (a backup of the sample), reloaded
    // by the editor: the same objects, flags, track, and the same bytes
    // written again.
    const std::vector<std::string> held = summary(scene);
    const int32_t original = zu_file_getsize("scenes/forge.scn");
    zu_baseed_savescn3d(scene);
    EXPECT_EQ(zu_file_getsize("scenes/forge.scn.bak"), original);
    const std::vector<uint8_t> saved = bytes("scenes/forge.scn");
    ASSERT_FALSE(saved.empty());
    file("scenes/forge.scn");
    zu_tscn3d* reloaded = zu_baseed_loadscn3d(scene);
    ASSERT_NE(reloaded, nullptr);
    EXPECT_EQ(rec().scn3d, nullptr);
    EXPECT_EQ(summary(reloaded), held);
    zu_scn3d_save(reloaded, "scenes/again.scn");
    EXPECT_EQ(bytes("scenes/again.scn"), saved);
    zu_scn3d_free(reloaded);

    EXPECT_EQ(g_hash[0], 0xe6a0a94273f5c4fcull) << zu_test_hex(g_hash[0]);
    EXPECT_EQ(g_hash[3], 0xf29ebfc00754216bull) << zu_test_hex(g_hash[3]);
}

TEST_F(BaseedForge, TheWorldIsBuiltSavedReloadedFlownAndTurnedBackIntoAScene)
{
    file("scenes/forge.scn");
    zu_tscn3d* scene = zu_baseed_loadscn3d(nullptr);
    ASSERT_NE(scene, nullptr);
    zu_baseed_setptrscn3d(scene);
    int32_t faces = 0;
    for (int32_t i = 0; i < zu_scn3d_getnbobj3d(scene); ++i)
        faces += zu_obj3d_getnbface(zu_scn3d_getindexedobj3d(scene, i));

    // Every object collides with the view's sphere (collision id 1): all
    // selected, their id set.
    tool("Obj3d select all");
    zu_baseed_launchscn3dtools(scene);
    tool("Obj3d set collision id");
    answer(ZU_WINBOX_DIALOG_MODIFY, 0, "0x1");
    zu_baseed_launchscn3dtools(scene);
    for (int32_t i = 0; i < zu_scn3d_getnbobj3d(scene); ++i)
        EXPECT_EQ(zu_obj3d_getcollisionid(zu_scn3d_getindexedobj3d(scene, i)), 1u);

    // The scene's camera track goes first: a sector scene's track would lead
    // the sector's camera in the world's display, whatever the view's camera.
    tool("Delete camera");
    zu_baseed_launchscn3dtools(scene);
    EXPECT_EQ(zu_scn3d_getnbcameraanim(scene), 0);

    // Built from the editor's scene, which the build takes.
    zu_tworld3d* world = zu_baseed_buildworld3d(nullptr);
    ASSERT_NE(world, nullptr);
    EXPECT_EQ(rec().scn3d, nullptr);
    EXPECT_STREQ(zu_world3d_getname(world), "forge");
    EXPECT_EQ(zu_world3d_getnbsector(world), 1);
    EXPECT_EQ(zu_world3d_getnbmaterial3d(world), 2);

    // Saved under a name asked for, reloaded by the editor: the same bytes
    // written again.
    file("scenes/forge.wld");
    zu_baseed_saveworld3d(world);
    EXPECT_STREQ(rec().world3dfilename, "scenes/forge.wld");
    const std::vector<uint8_t> saved = bytes("scenes/forge.wld");
    ASSERT_FALSE(saved.empty());
    file("scenes/forge.wld");
    zu_tworld3d* loaded = zu_baseed_loadworld3d(world);
    ASSERT_NE(loaded, nullptr);
    rec().world3d = loaded;
    EXPECT_STREQ(rec().world3dfilename, "scenes/forge.wld");
    zu_world3d_save(loaded, "scenes/again.wld", nullptr);
    EXPECT_EQ(bytes("scenes/again.wld"), saved);

    // Flown through: 30 above the floor (y = 40, y pointing down), before
    // the box and looking at it, moving towards it (along -z). Without
    // collision the height stays; with it ("c") the sphere of 50 round the
    // camera pushes it up off the floor. The first frame of the second run
    // is a golden.
    for (const bool collision : {false, true}) {
        SCOPED_TRACE(collision);
        camera(20.0f, 10.0f, 40.0f);
        rec().movespeed = 2.0f;
        Script s;
        if (collision) s.snap(4);
        if (collision) s.key('c');
        for (int32_t i = 0; i < 12; ++i) s.move(0, 0, true);
        s.key(27);
        run(s, [&] { zu_baseed_testworld3d(loaded); });
        EXPECT_EQ(s.used(), s.size() + 1);
        if (collision) {
            EXPECT_LT(rec().cameraposy, 0.0f);
        } else {
            EXPECT_FLOAT_EQ(rec().cameraposy, 10.0f);
            EXPECT_FLOAT_EQ(rec().cameraposz, 40.0f - 12 * 2.0f);
        }
        EXPECT_FALSE(zu_eng3d_isinstalled());
    }

    // Back to a scene: the editor's, every face of the forge in it.
    zu_baseed_convertworld3dtoscn3d(loaded);
    EXPECT_EQ(rec().world3d, nullptr);
    zu_tscn3d* back = rec().scn3d;
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(rec().scn3dcurrent, 0);
    EXPECT_EQ(zu_baseed_selcount(), 0);
    int32_t backfaces = 0;
    for (int32_t i = 0; i < zu_scn3d_getnbobj3d(back); ++i)
        backfaces += zu_obj3d_getnbface(zu_scn3d_getindexedobj3d(back, i));
    EXPECT_GE(backfaces, faces);
    for (const char* name : {"floor", "box", "sphere"}) EXPECT_NE(object(back, name), nullptr) << name;
    EXPECT_EQ(zu_scn3d_getnbmaterial3d(back), 2);

    EXPECT_EQ(g_hash[4], 0xeba5e8263c6eeebbull) << zu_test_hex(g_hash[4]);
}

// The sample world (scenes/forgeworld.wld) loaded by the editor and shown
// in its test view from inside room A: the first frame a golden; one step
// forward, then Escape; closed.
TEST_F(BaseedForge, TheSampleWorldInItsTestView)
{
    zu_test_writehostfile(
        zu_test_tmpdir() / "work" / "scenes" / "forgeworld.wld",
        zu_test_readhostfile(std::filesystem::path(ZU_SAMPLE_DATA_DIR) / "scenes" / "forgeworld.wld"));
    file("scenes/forgeworld.wld");
    zu_tworld3d* world = zu_baseed_loadworld3d(nullptr);
    ASSERT_NE(world, nullptr);
    EXPECT_EQ(zu_world3d_getnbsector(world), 2);
    camera(0.0f, 8.0f, 40.0f);
    rec().movespeed = 16.0f;
    Script s;
    s.snap(5).move(0, 0, true).key(27);
    run(s, [&] { zu_baseed_testworld3d(world); });
    EXPECT_FLOAT_EQ(rec().cameraposz, 40.0f - 16.0f);
    EXPECT_FALSE(zu_eng3d_isinstalled());
    zu_baseed_closeworld3d(world);
    EXPECT_STREQ(rec().world3dfilename, "");
    EXPECT_EQ(g_hash[5], 0x237fd4823cfe4a17ull) << zu_test_hex(g_hash[5]);
}

// The texture editor's File menu, clicked on its bar.
class BaseedForgeTextures : public BaseedForge {
protected:
    void SetUp() override
    {
        BaseedForge::SetUp();
        menu = zu_winbox_createmenu();
        zu_winbox_addmenu(menu, "File", "Exit");
        zu_tbitmap* b = zu_winbox_windowcreatebitmap("Texture editor", 289, 174, menu, 0, 0, 0);
        zu_twbwindow* probe = zu_winbox_windowcreate("Texture editor", b, menu, 0, -1, -1);
        titlex = probe->x + probe->bordersizex + 5;
        bary = probe->y + probe->headsizey + 2;
        listy = probe->y + probe->headsizey + zu_winbox_getfontsizey(2) + 4;
        zu_winbox_windowkill(probe);
    }
    void item(Script& s, int32_t row) const
    {
        const int32_t fh = zu_winbox_getfontsizey(2);
        s.click(titlex + 3, bary);
        s.click(titlex + 20, listy + 10 + row * fh + fh / 2);
        s.at(titlex, listy - 20, 2);
    }
    zu_twinboxmenu* menu = nullptr;
    int32_t titlex = 0, bary = 0, listy = 0;
};

// A texture as the renderer sees it: its bitmap, name, size and the colour
// of every pixel (a Targa file holds true colour: an 8-bit texture comes
// back with the same colours at another depth).
struct Texture {
    zu_tbitmap* bitmap;
    std::string name;
    int32_t w, h;
    std::vector<int32_t> argb;
    bool operator==(const Texture&) const = default;
};

Texture texture(zu_tbitmap* b)
{
    Texture t{b, zu_bitmap_getname(b), zu_bitmap_getsizex(b), zu_bitmap_getsizey(b), {}};
    for (int32_t y = 0; y < t.h; ++y)
        for (int32_t x = 0; x < t.w; ++x) {
            int32_t a, r, g, bl;
            zu_bitmap_getpixel(b, x, y, &a, &r, &g, &bl);
            t.argb.push_back((a << 24) | (r << 16) | (g << 8) | bl);
        }
    return t;
}

TEST_F(BaseedForgeTextures, TheWorldsTexturesGoOutAsTargaFilesAndComeBackEqual)
{
    file("scenes/forge.scn");
    zu_baseed_setptrscn3d(zu_baseed_loadscn3d(nullptr));
    zu_tworld3d* world = zu_baseed_buildworld3d(nullptr);
    ASSERT_NE(world, nullptr);
    zu_base_insertworld3d(level, world);
    ASSERT_EQ(zu_world3d_getnbmaterial3d(world), 2);
    std::vector<Texture> before;
    for (int32_t i = 0; i < 2; ++i)
        before.push_back(texture(zu_material3d_getbitmap(zu_world3d_getindexedmaterial3d(world, i))));
    EXPECT_EQ(before[0].name, "checker");
    EXPECT_EQ(before[1].name, "gradient");

    // "Export all" as Targa files (the third format) into the current
    // directory, the editor's window a golden on the way.
    Script out;
    out.at(titlex, listy - 20, 2);
    out.snap(2);
    item(out, 1);
    item(out, 4);
    pick(2);
    file("", -1);
    run(out, [&] { zu_baseed_textureeditor(level); });
    EXPECT_GT(zu_file_getsize("checker.tga"), 0);
    EXPECT_GT(zu_file_getsize("gradient.tga"), 0);

    // The pictures cleared, then "Import all" from the same files: each
    // texture back in place, the same bitmap and the same pixels.
    for (const Texture& t : before) {
        zu_bitmap_crunch(t.bitmap, 0);
        std::fill_n(zu_bitmap_getpicture(t.bitmap), zu_bitmap_getsize(t.bitmap), uint8_t(0));
        EXPECT_FALSE(texture(t.bitmap) == t);
    }
    Script in;
    in.at(titlex, listy - 20, 2);
    item(in, 0);
    item(in, 4);
    pick(2);
    file("", -1);
    run(in, [&] { zu_baseed_textureeditor(level); });
    EXPECT_EQ(lines("checker.tga"), 1);
    EXPECT_EQ(lines("gradient.tga"), 1);
    for (int32_t i = 0; i < 2; ++i) {
        SCOPED_TRACE(before[size_t(i)].name);
        EXPECT_TRUE(texture(zu_material3d_getbitmap(zu_world3d_getindexedmaterial3d(world, i))) == before[size_t(i)]);
    }

    EXPECT_EQ(g_hash[2], 0xb3cd840bde6586cbull) << zu_test_hex(g_hash[2]);
}

TEST_F(BaseedForge, TheCreateSphereWindow)
{
    file("scenes/forge.scn");
    zu_tscn3d* scene = zu_baseed_loadscn3d(nullptr);
    ASSERT_NE(scene, nullptr);
    zu_baseed_setptrscn3d(scene);
    camera(0.0f, -30.0f, 60.0f);
    dialogw = 294;
    dialogh = 38;
    Script s;
    s.snap(1);
    close(s);
    run(s, [&] { zu_baseed_scn3dobj3dcreatesphere(scene); });
    ASSERT_EQ(zu_scn3d_getnbobj3d(scene), 4);
    EXPECT_NE(object(scene, "Sphere"), nullptr);
    EXPECT_EQ(g_hash[1], 0x40f47b27e31a9e60ull) << zu_test_hex(g_hash[1]);
}

}  // namespace baseedforgetest
