// The level editor's worlds and scenes: building, loading, saving and
// converting worlds, scene files by extension, merging, the camera and
// animation tools, the recorder and the renderer, the tool menu, the object
// selection and object tools, and the whole-scene mesh tools; dialogs by
// queued answers, windows by clicks, loops by scripted input on a forced
// 16 ms timer.
#include <algorithm>
#include <string>
#include <vector>

#include "baseed_rig.h"
#include "zu_baseed_internal.h"
#include "zu_bitmap.h"
#include "zu_converter3d.h"
#include "zu_eng3d.h"
#include "zu_file.h"
#include "zu_keyboard.h"
#include "zu_kestrune.h"
#include "zu_forge_scenes.h"
#include "zu_geom.h"
#include "zu_material3d.h"
#include "zu_obj3d.h"
#include "zu_obj3d_edit.h"
#include "zu_scn3d_anim.h"
#include "zu_scn3d_chunk.h"
#include "zu_scn3d_forest.h"
#include "zu_scn3d_life.h"
#include "zu_scn3d_material.h"
#include "zu_scn3d_objlist.h"
#include "zu_scn3d_primitive.h"
#include "zu_world3d.h"
#include "zu_world3d_build.h"
#include "zu_world3d_chunk.h"
#include "zu_xarray.h"
#include "zu_kos.h"
#include "zu_kosbuilder.h"
#include "zu_mem.h"
#include "zu_testscripterror.h"
#include "zu_scn3d_play.h"
#include "zu_str.h"
#include "zu_sys.h"

namespace baseedscenetest {

using baseedrig::BaseedRig;
using baseedrig::Script;

class BaseedScene : public BaseedRig {
protected:
    void TearDown() override
    {
        // The editor's own scene and world go with it.
        zu_baseed_exit();
        BaseedRig::TearDown();
    }
    static void file(const char* name, int32_t result = 0) { answer(ZU_WINBOX_DIALOG_FILE, result, name); }
    static void value(const char* text, int32_t result = 0) { answer(ZU_WINBOX_DIALOG_MODIFY, result, text); }
    static void cancelvalue() { answer(ZU_WINBOX_DIALOG_MODIFY, -1, ""); }
    // A scene of boxes named b0, b1 ... (material 0, mode 2), 300 apart on x.
    static zu_tscn3d* boxes(int32_t n)
    {
        zu_tscn3d* scene = zu_scn3d_new();
        zu_scn3d_setname(scene, "boxes");
        for (int32_t i = 0; i < n; ++i) {
            const std::string name = "b" + std::to_string(i);
            zu_scn3d_createbox(scene, name.c_str(), 0, 2, 255, 200, 200, 200, 300.0f * float(i), 0.0f, 0.0f, 50.0f,
                               50.0f, 50.0f);
        }
        return scene;
    }
    static std::vector<std::string> objects(zu_tscn3d* scene)
    {
        std::vector<std::string> out;
        for (int32_t i = 0; i < zu_scn3d_getnbobj3d(scene); ++i)
            out.emplace_back(zu_obj3d_getname(zu_scn3d_getindexedobj3d(scene, i)));
        return out;
    }
    // The first line of a file (its bytes up to the first line feed).
    static std::string firstline(const char* name)
    {
        std::string text;
        int32_t size = 0;
        const int32_t handle = zu_file_openread(name, &size);
        if (handle < 0) return text;
        text.resize(size_t(size));
        zu_file_read(handle, text.data(), size);
        zu_file_close(handle);
        return text.substr(0, text.find('\n'));
    }
    static std::vector<int32_t> selection()
    {
        std::vector<int32_t> out;
        for (int32_t i = 0; i < zu_baseed_selcount(); ++i) out.push_back(zu_baseed_selget(i));
        return out;
    }
    static void select(std::initializer_list<int32_t> cells)
    {
        zu_xarray_deletealldebug(rec().scn3dselection, "test", __LINE__);
        for (int32_t c : cells) zu_baseed_seladd(c);
    }
    // The scene becomes the editor's.
    static zu_tscn3d* edited(zu_tscn3d* scene)
    {
        zu_baseed_setptrscn3d(scene);
        return scene;
    }
    // The recorder's line for the rate, as the number writer gives it.
    static std::string fps(float rate)
    {
        char number[512] = {};
        zu_str_floattodec(number, rate);
        return std::string("Fps: ") + number;
    }
    static int32_t hidden(zu_tscn3d* scene, int32_t i)
    {
        return zu_obj3d_ishided(zu_scn3d_getindexedobj3d(scene, i));
    }
};

// ---- worlds ----

TEST_F(BaseedScene, BuildingConsumesTheEditorsSceneAndFreesTheGivenWorld)
{
    edited(zu_forge_worldscene());
    zu_baseed_seladd(1);
    rec().scn3dcurrent = 2;
    zu_tworld3d* given = zu_world3d_createemptyworld3d();
    rec().world3d = given;
    zu_baseed_copyname(rec().world3dfilename, "old.wld");
    zu_tworld3d* world = zu_baseed_buildworld3d(given);
    ASSERT_NE(world, nullptr);
    EXPECT_EQ(rec().scn3d, nullptr);
    EXPECT_EQ(rec().scn3dcurrent, 0);
    EXPECT_EQ(zu_baseed_selcount(), 0);
    // The given world was the editor's: freed and forgotten.
    EXPECT_EQ(rec().world3d, nullptr);
    EXPECT_STREQ(rec().world3dfilename, "");
    EXPECT_STREQ(zu_world3d_getname(world), "forgeworld");

    // Without a scene the selector asks; cancelled, the world comes back.
    file("", -1);
    EXPECT_EQ(zu_baseed_buildworld3d(world), world);
    // A file that does not load leaves it too.
    file("missing.scn");
    EXPECT_EQ(zu_baseed_buildworld3d(world), world);
    zu_world3d_free(world);
}

TEST_F(BaseedScene, SaveAsksForANameThenSavesOverWithABackup)
{
    edited(zu_forge_worldscene());
    zu_tworld3d* world = zu_baseed_buildworld3d(nullptr);
    ASSERT_NE(world, nullptr);
    // No name yet: save asks like save-as; a cancel writes nothing.
    file("", -1);
    zu_baseed_saveworld3d(world);
    EXPECT_STREQ(rec().world3dfilename, "");
    file("rooms.wld");
    zu_baseed_saveworld3d(world);
    EXPECT_STREQ(rec().world3dfilename, "rooms.wld");
    const int32_t size = zu_file_getsize("rooms.wld");
    EXPECT_GT(size, 0);
    EXPECT_EQ(zu_file_getsize("rooms.wld.bak"), 0);
    zu_baseed_saveworld3d(world);
    EXPECT_EQ(zu_file_getsize("rooms.wld.bak"), size);
    EXPECT_EQ(zu_winbox_answercount(ZU_WINBOX_DIALOG_FILE), 0);

    // Load frees the given world (the editor's: its pointer goes too) and
    // keeps the name; the texture cache is on.
    rec().world3d = world;
    file("rooms.wld");
    zu_tworld3d* loaded = zu_baseed_loadworld3d(world);
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(rec().world3d, nullptr);
    EXPECT_STREQ(rec().world3dfilename, "rooms.wld");
    EXPECT_EQ(zu_material3d_iscachedtexturememory(), 1);

    // Back to a scene: the editor's scene is replaced by the world's objects.
    edited(boxes(2));
    zu_baseed_seladd(1);
    zu_baseed_convertworld3dtoscn3d(loaded);
    ASSERT_NE(rec().scn3d, nullptr);
    EXPECT_GT(zu_scn3d_getnbobj3d(rec().scn3d), 2);
    EXPECT_EQ(zu_baseed_selcount(), 0);

    // Close: freed, the name cleared, the cache off.
    file("rooms.wld");
    zu_tworld3d* again = zu_baseed_loadworld3d(nullptr);
    ASSERT_NE(again, nullptr);
    zu_baseed_closeworld3d(again);
    EXPECT_STREQ(rec().world3dfilename, "");
    EXPECT_EQ(zu_material3d_iscachedtexturememory(), 0);
}

TEST_F(BaseedScene, UserDataIsCopiedFromAnotherWorldFile)
{
    zu_tworld3d* source = zu_world3d_createemptyworld3d();
    auto* block = static_cast<char*>(zu_mem_allocdebug(5, "test", __LINE__));
    std::memcpy(block, "user", 5);
    zu_world3d_setuserdata(source, 5, block);
    zu_world3d_save(source, "source.wld", nullptr);
    zu_world3d_free(source);

    zu_tworld3d* world = zu_world3d_createemptyworld3d();
    file("", -1);
    zu_baseed_mergeworld3duserdata(world);
    file("nothing.wld");
    zu_baseed_mergeworld3duserdata(world);
    int32_t size = -1;
    void* data = nullptr;
    zu_world3d_getuserdata(world, &size, &data);
    EXPECT_EQ(size, 0);
    file("source.wld");
    zu_baseed_mergeworld3duserdata(world);
    zu_world3d_getuserdata(world, &size, &data);
    ASSERT_EQ(size, 5);
    EXPECT_STREQ(static_cast<const char*>(data), "user");

    // The batch kinds: a cancel does nothing, a pick regenerates.
    pick(-1);
    zu_baseed_generateworld3dgeom(world);
    pick(2);
    zu_baseed_generateworld3dgeom(world);
    EXPECT_EQ(zu_winbox_answercount(ZU_WINBOX_DIALOG_SELECT), 0);
    zu_world3d_free(world);
}

TEST_F(BaseedScene, TheWorldViewFliesSpeedsUpAndEndsAfterTheEscapeFrame)
{
    edited(zu_forge_worldscene());
    zu_tworld3d* world = zu_baseed_buildworld3d(nullptr);
    ASSERT_NE(world, nullptr);
    camera(0.0f, 0.0f, 0.0f);
    rec().movespeed = 16.0f;
    Script s;
    s.key('+').key('+').key('+').move(0, 0, true).key(27);
    run(s, [&] { zu_baseed_testworld3d(world); });
    EXPECT_EQ(rec().movespeed, 135.0f);
    // One frame forward at speed 135: 135 x 16 / 16 along -z.
    EXPECT_FLOAT_EQ(rec().cameraposz, -135.0f);
    EXPECT_FALSE(zu_eng3d_isinstalled());

    // The middle button pans without turning, whatever the pointer does;
    // "-" halves the speed.
    rec().movespeed = 16.0f;
    camera(0.0f, 0.0f, 0.0f);
    Script pan;
    pan.middle(2, 8).key('-').key(27);
    run(pan, [&] { zu_baseed_testworld3d(world); });
    EXPECT_FLOAT_EQ(rec().cameraposx, 2 * 16.0f * 8 * 16 / 64);
    EXPECT_EQ(rec().cameraangy, 0);
    EXPECT_EQ(rec().movespeed, 8.0f);
    zu_world3d_free(world);
}

TEST_F(BaseedScene, ATurnOfFortyDecaysFrameByFrame)
{
    zu_tbaseedfly fly{};
    fly.accy = 40;
    std::vector<int32_t> seen;
    while (fly.accy != 0) {
        zu_baseed_flyturn(&fly, 16, 6);
        seen.push_back(fly.accy);
    }
    EXPECT_EQ(seen, (std::vector<int32_t>{35, 30, 26, 22, 19, 16, 14, 12, 10, 8, 7, 6, 5, 4, 3, 2, 0}));
}

// ---- scene files ----

TEST_F(BaseedScene, FilesGoByTheirExtension)
{
    zu_tscn3d* scene = boxes(3);
    // save: no name yet, so save-as; "scn" writes a scene file.
    file("three.scn");
    zu_baseed_savescn3d(scene);
    EXPECT_STREQ(rec().scn3dfilename, "three.scn");
    const int32_t size = zu_file_getsize("three.scn");
    EXPECT_GT(size, 0);
    zu_baseed_savescn3d(scene);
    EXPECT_EQ(zu_file_getsize("three.scn.bak"), size);
    // The selector gives its first filter's extension to a name of another
    // one; a name kept from elsewhere goes by its own: "anm" an animation
    // copy, "axa" and "obj" through the converter, another extension nothing
    // (after the backup).
    file("three.axa");
    zu_baseed_saveasscn3d(scene);
    EXPECT_STREQ(rec().scn3dfilename, "three.scn");
    struct Case {
        const char* name;
        const char* firstline;
    };
    for (const Case& c : {Case{"three.axa", "axa_start()"}, Case{"three.obj", "#File generated by Kestrune Zu"}}) {
        zu_file_copy("three.scn", c.name);
        zu_baseed_copyname(rec().scn3dfilename, c.name);
        zu_baseed_savescn3d(scene);
        EXPECT_EQ(firstline(c.name), c.firstline) << c.name;
        EXPECT_EQ(zu_file_getsize((std::string(c.name) + ".bak").c_str()), size);
    }
    zu_file_copy("three.scn", "three.anm");
    zu_baseed_copyname(rec().scn3dfilename, "three.anm");
    zu_baseed_savescn3d(scene);
    EXPECT_NE(zu_file_getsize("three.anm"), size);
    zu_file_copy("three.scn", "three.xyz");
    zu_baseed_copyname(rec().scn3dfilename, "three.xyz");
    zu_baseed_savescn3d(scene);
    EXPECT_EQ(zu_file_getsize("three.xyz"), size);

    // load frees the given scene; the editor's own is forgotten with it.
    edited(scene);
    zu_baseed_seladd(2);
    rec().scn3dcurrent = 2;
    file("three.scn");
    zu_tscn3d* loaded = zu_baseed_loadscn3d(scene);
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(rec().scn3d, nullptr);
    EXPECT_EQ(zu_baseed_selcount(), 0);
    EXPECT_EQ(rec().scn3dcurrent, 0);
    EXPECT_EQ(objects(loaded), (std::vector<std::string>{"b0", "b1", "b2"}));
    EXPECT_EQ(zu_material3d_iscachedtexturememory(), 1);
    // A file that does not load: 0, and the name is kept.
    file("none.scn");
    EXPECT_EQ(zu_baseed_loadscn3d(nullptr), nullptr);
    EXPECT_STREQ(rec().scn3dfilename, "none.scn");

    zu_baseed_closescn3d(loaded);
    EXPECT_STREQ(rec().scn3dfilename, "");
    EXPECT_EQ(zu_material3d_iscachedtexturememory(), 0);
}

TEST_F(BaseedScene, MergingAnAnimationReplacesItAndAScenesAddsObjects)
{
    zu_tscn3d* anim = zu_forge_animscene();
    const int32_t keys = zu_scn3d_getnbmaxanim(anim);
    ASSERT_GT(keys, 0);
    zu_scn3d_save(anim, "anim.scn");
    zu_scn3d_exportanim(anim, "anim.anm");
    zu_tscn3d* scene = zu_forge_animscene();
    zu_scn3d_deleteanim(scene, 0, 3);
    ASSERT_EQ(zu_scn3d_getnbmaxanim(scene), keys - 3);
    zu_baseed_mergescn3dfile(scene, "anim.anm");
    EXPECT_EQ(zu_scn3d_getnbmaxanim(scene), keys);
    EXPECT_EQ(objects(scene), objects(anim));
    // "axa" and "obj" go through the converter: a missing file adds
    // nothing, a script adds its objects.
    zu_baseed_mergescn3dfile(scene, "anim.obj");
    EXPECT_EQ(objects(scene), objects(anim));
    zu_tscn3d* two = boxes(2);
    zu_converter3d_exportaxa(two, "two.axa");
    zu_scn3d_free(two);
    // (the box's picture has no texture file: the conversion's error
    // window takes a queued console answer)
    answer(ZU_WINBOX_DIALOG_CONSOL, 0, "");
    zu_baseed_mergescn3dfile(scene, "two.axa");
    std::vector<std::string> merged = objects(anim);
    merged.push_back("b0");
    merged.push_back("b1");
    EXPECT_EQ(objects(scene), merged);

    zu_tscn3d* three = boxes(3);
    file("anim.scn");
    zu_baseed_mergescn3d(three);
    EXPECT_EQ(zu_scn3d_getnbobj3d(three), 3 + zu_scn3d_getnbobj3d(anim));
    // A file that does not load is skipped.
    file("none.scn");
    zu_baseed_mergescn3d(three);
    EXPECT_EQ(zu_scn3d_getnbobj3d(three), 3 + zu_scn3d_getnbobj3d(anim));
    zu_scn3d_free(three);
    zu_scn3d_free(scene);
    zu_scn3d_free(anim);
}

TEST_F(BaseedScene, KillFrameCameraAndAnimationTools)
{
    zu_tscn3d* scene = zu_forge_animscene();
    const int32_t keys = zu_scn3d_getnbmaxanim(scene);
    // The objects' tracks alone, all of one length.
    zu_scn3d_freecameraanim(scene);
    zu_scn3d_updatenbmaxanim(scene);
    const int32_t n = zu_scn3d_getnbmaxanim(scene);
    ASSERT_GE(n, 10);
    // Frames 2 to 4.
    value("2");
    value("4");
    zu_baseed_scn3dkillframe(scene);
    EXPECT_EQ(zu_scn3d_getnbmaxanim(scene), n - 3);
    // Both cancelled: the start values 0 and n - 1, every key.
    cancelvalue();
    cancelvalue();
    zu_baseed_scn3dkillframe(scene);
    EXPECT_EQ(zu_scn3d_getnbmaxanim(scene), 0);
    EXPECT_EQ(zu_scn3d_getnbcameraanim(scene), 0);

    // Insert anim appends the file's keys; insert camera its camera keys.
    zu_tscn3d* anim = zu_forge_animscene();
    zu_scn3d_save(anim, "anim.scn");
    zu_baseed_scn3dinsertanim(scene, "anim.scn");
    EXPECT_EQ(zu_scn3d_getnbmaxanim(scene), keys);
    const int32_t cameras = zu_scn3d_getnbcameraanim(scene);
    file("anim.scn");
    zu_baseed_scn3dinsertcamera(scene);
    EXPECT_EQ(zu_scn3d_getnbcameraanim(scene), cameras + zu_scn3d_getnbcameraanim(anim));
    zu_baseed_scn3ddeletecamera(scene);
    EXPECT_EQ(zu_scn3d_getnbcameraanim(scene), 0);
    // Set name.
    value("renamed");
    answer(ZU_WINBOX_DIALOG_MODIFY, 0, "renamed");
    zu_baseed_scn3dsetname(scene);
    EXPECT_STREQ(zu_scn3d_getname(scene), "renamed");
    zu_winbox_answerclear();
    zu_scn3d_free(anim);
    zu_scn3d_free(scene);
}

TEST_F(BaseedScene, TheRecordedTrackSplinesPositionsAndTurnsAnglesTheShortWay)
{
    zu_tscn3d* scene = zu_scn3d_new();
    const int32_t stamp[] = {0, 4};
    const float x[] = {0.0f, 40.0f}, y[] = {0.0f, 0.0f}, z[] = {0.0f, -80.0f};
    // 8000 is 192 short of a turn: the short way from 0 is downwards.
    const int32_t ax[] = {0, 100}, ay[] = {0, 8000}, az[] = {10, -7};
    zu_baseed_scn3dbuildtrack(scene, 2, stamp, x, y, z, ax, ay, az, 4);
    ASSERT_EQ(zu_scn3d_getnbcameraanim(scene), 4);
    struct Key {
        int32_t ax, ay, az;
    };
    // Angles compare a turn apart (8192 steps); each is truncated towards
    // zero from the pair as it was made to take the short way.
    const Key want[] = {{0, 0, 10}, {25, -48, 5}, {50, -96, 1}, {75, -144, -3}};
    for (int32_t i = 0; i < 4; ++i) {
        float px, py, pz;
        int32_t a, b, c;
        zu_scn3d_getcameraanimangle(scene, i, &px, &py, &pz, &a, &b, &c);
        EXPECT_EQ(a & 8191, want[i].ax & 8191) << i;
        EXPECT_EQ(b & 8191, want[i].ay & 8191) << i;
        EXPECT_EQ(c & 8191, want[i].az & 8191) << i;
        // The spline leaves the first sample at 0 and heads for the second.
        if (i == 0) EXPECT_FLOAT_EQ(px, 0.0f);
        else EXPECT_GT(px, 0.0f);
        EXPECT_LT(px, 40.0f);
    }
    // Two samples of one stamp take the later one's angles, no division.
    zu_scn3d_freecameraanim(scene);
    const int32_t same[] = {0, 0};
    zu_baseed_scn3dbuildtrack(scene, 2, same, x, y, z, ax, ay, az, 1);
    int32_t a = -1, b = -1, c = -1;
    zu_scn3d_getcameraanimangle(scene, 0, nullptr, nullptr, nullptr, &a, &b, &c);
    EXPECT_EQ(a & 8191, 100);
    zu_scn3d_free(scene);
}

TEST_F(BaseedScene, TheRecorderReplacesTheTrackAndUnderEightMillisecondsLeavesNone)
{
    zu_tscn3d* scene = zu_forge_animscene();
    ASSERT_GT(zu_scn3d_getnbcameraanim(scene), 0);
    camera(0.0f, -100.0f, 500.0f);
    // The Escape typed with the third input read ends the fourth frame: 64
    // ms, eight keys of 8 ms.
    Script s;
    s.move(0, 0, true).move(0, 0).key(27);
    run(s, [&] { zu_baseed_scn3drecordcamera(scene); });
    EXPECT_EQ(zu_scn3d_getnbcameraanim(scene), 8);
    EXPECT_EQ(lines(fps(62.5f)), 1);
    EXPECT_FALSE(zu_eng3d_isinstalled());

    // Escape in the first frame of 4 ms: no key, the old track gone too.
    zu_sys_forcetimer(4.0f);
    Script none;
    zu_keyboard_outkey(27);
    run(none, [&] { zu_baseed_scn3drecordcamera(scene); });
    EXPECT_EQ(zu_scn3d_getnbcameraanim(scene), 0);
    EXPECT_EQ(lines(fps(250.0f)), 1);
    // A frame of no time gives 0, not a division by zero.
    char line[512];
    zu_baseed_scn3dfpstext(line, 0);
    EXPECT_EQ(std::string(line), fps(0.0f));
    zu_scn3d_free(scene);
}

TEST_F(BaseedScene, RenderingNumbersThePicturesFromTheStartFrame)
{
    struct Base {
        const char* chosen;
        const char* base;
    };
    for (const Base& b : {Base{"shot0000.bpk", "shot"}, Base{"x.bpk", ""}, Base{"12345678", ""},
                          Base{"a/b/shot0000.bpk", "a/b/shot"}}) {
        char base[ZU_BASEED_TEXTSIZE];
        zu_baseed_scn3drenderbase(b.chosen, base);
        EXPECT_STREQ(base, b.base) << b.chosen;
    }
    zu_tscn3d* scene = zu_forge_animscene();
    file("shot0000.bpk");
    value("7");
    value("25");
    Script s;
    s.at(0, 0).at(0, 0).key(27);
    run(s, [&] { zu_baseed_scn3drender(scene); });
    EXPECT_GT(zu_file_getsize("shot0007.bpk"), 0);
    EXPECT_GT(zu_file_getsize("shot0008.bpk"), 0);
    EXPECT_GT(zu_file_getsize("shot0009.bpk"), 0);
    EXPECT_GT(zu_file_getsize("shot0010.bpk"), 0);
    EXPECT_EQ(zu_file_getsize("shot0011.bpk"), 0);
    EXPECT_EQ(zu_file_getsize("shot0006.bpk"), 0);
    // A name of five characters gives an empty base.
    file("s.bpk");
    value("3");
    value("10");
    Script one;
    zu_keyboard_outkey(27);
    run(one, [&] { zu_baseed_scn3drender(scene); });
    EXPECT_GT(zu_file_getsize("0003.bpk"), 0);
    // Cancelled: nothing.
    file("", -1);
    zu_baseed_scn3drender(scene);
    EXPECT_EQ(zu_winbox_answercount(ZU_WINBOX_DIALOG_MODIFY), 0);
    zu_scn3d_free(scene);
}

TEST_F(BaseedScene, TheToolMenuRunsTheChosenEntry)
{
    ASSERT_EQ(zu_baseed_getnbscn3dtool(), 48);
    EXPECT_STREQ(zu_baseed_getindexedscn3dtool(0), "Set name");
    EXPECT_STREQ(zu_baseed_getindexedscn3dtool(20), "Change hierarchy mode");
    EXPECT_STREQ(zu_baseed_getindexedscn3dtool(47), "Texture replace");
    zu_tscn3d* scene = edited(boxes(4));
    pick(28);  // "Obj3d select all"
    zu_baseed_launchscn3dtools(scene);
    EXPECT_EQ(selection(), (std::vector<int32_t>{0, 1, 2, 3}));
    pick(-1);
    zu_baseed_launchscn3dtools(scene);
    EXPECT_EQ(selection(), (std::vector<int32_t>{0, 1, 2, 3}));
    // "Change hierarchy mode" toggles the key form.
    zu_tscn3d* anim = zu_forge_animscene();
    const int32_t before = zu_scn3d_isanimhierarchised(anim);
    pick(20);
    zu_baseed_launchscn3dtools(anim);
    EXPECT_EQ(zu_scn3d_isanimhierarchised(anim), 1 - before);
    zu_scn3d_free(anim);
}

TEST_F(BaseedScene, TheSceneViewFliesAndStopsOnEscape)
{
    zu_tscn3d* scene = zu_forge_animscene();
    camera(0.0f, 0.0f, 0.0f);
    rec().movespeed = 16.0f;
    const uint32_t count = zu_scn3d_getcount(scene);
    Script s;
    s.move(0, 0, true).move(0, 0, true).key(27);
    run(s, [&] { zu_baseed_testscn3d(scene); });
    EXPECT_FLOAT_EQ(rec().cameraposz, -32.0f);
    // The Escape of the third read ends the fourth frame.
    EXPECT_EQ(zu_scn3d_getcount(scene), count + 4 * 16);
    EXPECT_FALSE(zu_eng3d_isinstalled());
    zu_scn3d_free(scene);
}

TEST_F(BaseedScene, WithoutALevelTheFlyThroughShowsTheEditedWorldOrElseTheScene)
{
    // Nothing edited: nothing runs and the script stays unread.
    rec().movespeed = 16.0f;
    zu_baseed_testbase(nullptr);
    EXPECT_EQ(rec().movespeed, 16.0f);
    // The edited scene is flown through: "+" speeds it up.
    edited(zu_forge_animscene());
    camera(0.0f, 0.0f, 0.0f);
    Script s;
    s.key('+').key(27);
    run(s, [&] { zu_baseed_testbase(nullptr); });
    EXPECT_EQ(rec().movespeed, 33.0f);
    // An edited world goes before the scene.
    zu_tworld3d* world = zu_baseed_buildworld3d(nullptr);
    ASSERT_NE(world, nullptr);
    rec().world3d = world;
    zu_tscn3d* scene = edited(zu_forge_animscene());
    const uint32_t count = zu_scn3d_getcount(scene);
    rec().movespeed = 16.0f;
    camera(0.0f, 0.0f, 0.0f);
    Script w;
    w.move(0, 0, true).key(27);
    run(w, [&] { zu_baseed_testbase(nullptr); });
    EXPECT_FLOAT_EQ(rec().cameraposz, -16.0f);
    EXPECT_EQ(zu_scn3d_getcount(scene), count);
    EXPECT_FALSE(zu_eng3d_isinstalled());
}

// ---- selection and object tools ----

TEST_F(BaseedScene, AnEmptySelectionActsOnTheCurrentObject)
{
    zu_tscn3d* scene = edited(boxes(4));
    zu_baseed_scn3dobj3dhide(scene);
    EXPECT_EQ(hidden(scene, 0), 1);
    EXPECT_EQ(hidden(scene, 1), 0);
    rec().scn3dcurrent = 2;
    zu_baseed_scn3dobj3dhide(scene);
    EXPECT_EQ(hidden(scene, 2), 1);
    zu_baseed_scn3dobj3dunhide(scene);
    EXPECT_EQ(hidden(scene, 2), 0);
    // A selection, with a cell naming no object, acts on its objects only.
    select({3, 9, 1});
    zu_baseed_scn3dobj3dhide(scene);
    EXPECT_EQ(hidden(scene, 3) + hidden(scene, 1), 2);
    EXPECT_EQ(hidden(scene, 2), 0);
    // The collision id starts from the current object's.
    zu_obj3d_setcollisionid(zu_scn3d_getindexedobj3d(scene, 2), 0x30);
    answer(ZU_WINBOX_DIALOG_MODIFY, 0, "0x5");
    zu_baseed_scn3dobj3dsetcollisionid(scene);
    EXPECT_EQ(zu_obj3d_getcollisionid(zu_scn3d_getindexedobj3d(scene, 3)), 0x5u);
    EXPECT_EQ(zu_obj3d_getcollisionid(zu_scn3d_getindexedobj3d(scene, 2)), 0x30u);
    answer(ZU_WINBOX_DIALOG_MODIFY, -1, "");
    zu_baseed_scn3dobj3dsetcollisionid(scene);
    EXPECT_EQ(zu_obj3d_getcollisionid(zu_scn3d_getindexedobj3d(scene, 1)), 0x30u);
}

TEST_F(BaseedScene, DeletingRenumbersTheCellsBeforeEachDeletion)
{
    zu_tscn3d* scene = edited(boxes(8));
    select({5, 2, 7});
    rec().scn3dcurrent = 4;
    zu_baseed_scn3dobj3ddelete(scene);
    EXPECT_EQ(objects(scene), (std::vector<std::string>{"b0", "b1", "b3", "b4", "b6"}));
    EXPECT_EQ(zu_baseed_selcount(), 0);
    EXPECT_EQ(rec().scn3dcurrent, 0);
    // A cell naming no object is dropped without a deletion; nothing
    // selected deletes the current object.
    select({40});
    zu_baseed_scn3ddeleteoctree(scene);
    zu_baseed_scn3dobj3ddelete(scene);
    EXPECT_EQ(zu_scn3d_getnbobj3d(scene), 5);
    rec().scn3dcurrent = 1;
    zu_baseed_scn3dobj3ddelete(scene);
    EXPECT_EQ(objects(scene), (std::vector<std::string>{"b0", "b3", "b4", "b6"}));
}

TEST_F(BaseedScene, SelectionToolsKeepTheCurrentObjectAmongTheCells)
{
    zu_tscn3d* scene = edited(boxes(5));
    // Pick b3 then b1 from the sorted lists (positions as added: b3 is the
    // fourth entry, and b1 the second of the shown rest), then cancel.
    pick(3);
    pick(1);
    pick(-1);
    zu_baseed_scn3dobj3dselect(scene);
    EXPECT_EQ(selection(), (std::vector<int32_t>{3, 1}));
    EXPECT_EQ(rec().scn3dcurrent, 3);
    // Unselect the current object's cell: the first remaining becomes current.
    pick(0);
    pick(-1);
    zu_baseed_scn3dobj3dunselect(scene);
    EXPECT_EQ(selection(), (std::vector<int32_t>{1}));
    EXPECT_EQ(rec().scn3dcurrent, 1);
    zu_baseed_scn3dobj3dselectinvert(scene);
    EXPECT_EQ(selection(), (std::vector<int32_t>{0, 2, 3, 4}));
    EXPECT_EQ(rec().scn3dcurrent, 0);
    // Select current leaves the selection.
    pick(4);
    zu_baseed_scn3dobj3dselectcurrent(scene);
    EXPECT_EQ(rec().scn3dcurrent, 4);
    EXPECT_EQ(zu_baseed_selcount(), 4);
    // Visible on an all-hidden scene: empty, the current object stays.
    zu_baseed_scn3dobj3dselectall(scene);
    zu_baseed_scn3dobj3dhide(scene);
    rec().scn3dcurrent = 2;
    zu_baseed_scn3dobj3dselectvisible(scene);
    EXPECT_EQ(zu_baseed_selcount(), 0);
    EXPECT_EQ(rec().scn3dcurrent, 2);
    zu_baseed_scn3dobj3dselecthided(scene);
    EXPECT_EQ(zu_baseed_selcount(), 5);
    zu_baseed_scn3dobj3dselectnone(scene);
    EXPECT_EQ(zu_baseed_selcount(), 0);
}

TEST_F(BaseedScene, HierarchySelectionListsTheTreeAndAddsNoCellTwice)
{
    // root r (0) with children a (1) and b (2); b has the child c (3).
    zu_tscn3d* scene = edited(boxes(4));
    zu_scn3d_linkobj3d(scene, 1, 0);
    zu_scn3d_linkobj3d(scene, 2, 0);
    zu_scn3d_linkobj3d(scene, 3, 2);
    select({2});
    // The tree list shows r, a and c (b's child): r is the first entry;
    // then nothing is left to list, and the tool ends.
    pick(0);
    zu_baseed_scn3dobj3dselecthierarchy(scene);
    EXPECT_EQ(selection(), (std::vector<int32_t>{2, 0, 1, 3}));
    // Unselect b's sub-tree: the selected list is r, a, b, c; b is the third.
    pick(2);
    pick(-1);
    zu_baseed_scn3dobj3dunselecthierarchy(scene);
    EXPECT_EQ(selection(), (std::vector<int32_t>{0, 1}));
    // Link: c becomes a root through the scene's entry first in the parent
    // list.
    pick(3);  // r, a, b, c: c is the fourth entry
    pick(0);
    pick(-1);
    zu_baseed_scn3dobj3dlink(scene);
    EXPECT_EQ(zu_scn3d_isparentobj3d(scene, 3, 2), 0);
    EXPECT_EQ(zu_scn3d_getnbparentobj3d(scene), 2);
}

TEST_F(BaseedScene, SetShaderChangesTheLastChannelAndACancelNothing)
{
    zu_tscn3d* scene = edited(boxes(2));
    zu_tobj3d* o = zu_scn3d_getindexedobj3d(scene, 0);
    const int32_t last = zu_obj3d_getfacenbchannel(o, 0) - 1;
    ASSERT_GE(last, 0);
    const int32_t before = zu_obj3d_getfacerender(o, 0, last);
    pick(-1);
    zu_baseed_scn3dobj3dsetshader(scene);
    EXPECT_EQ(zu_obj3d_getfacerender(o, 0, last), before);
    pick(5);
    zu_baseed_scn3dobj3dsetshader(scene);
    for (int32_t f = 0; f < zu_obj3d_getnbface(o); ++f) EXPECT_EQ(zu_obj3d_getfacerender(o, f, last), 5);
    EXPECT_EQ(zu_obj3d_getfacerender(zu_scn3d_getindexedobj3d(scene, 1), 0, last), before);
}

TEST_F(BaseedScene, CreateBoxAndSphereThroughTheirWindows)
{
    zu_tscn3d* scene = edited(boxes(1));
    camera(100.0f, -50.0f, 25.0f);
    dialogw = 294;
    dialogh = 38;
    Script s;
    typetext(s, "Name", 2, 2, 64, "Crate");
    typeint(s, "Size x", 2, 14, 5, "100");
    button(s, "Render", 82, 26);
    close(s);
    answer(ZU_WINBOX_DIALOG_SELECT, -1, "");  // Render cancelled: mode 0
    run(s, [&] { zu_baseed_scn3dobj3dcreatebox(scene); });
    ASSERT_EQ(zu_scn3d_getnbobj3d(scene), 2);
    zu_tobj3d* box = zu_scn3d_getindexedobj3d(scene, 1);
    EXPECT_STREQ(zu_obj3d_getname(box), "Crate");
    EXPECT_EQ(zu_obj3d_getfacerender(box, 0, 0), 0);
    float cx, cy, cz;
    zu_obj3d_getfacecenter(box, 0, &cx, &cy, &cz);
    EXPECT_NEAR(cy, -50.0f, 260.0f);

    Script t;
    button(t, "Render", 83, 26);
    close(t);
    pick(3);
    run(t, [&] { zu_baseed_scn3dobj3dcreatesphere(scene); });
    ASSERT_EQ(zu_scn3d_getnbobj3d(scene), 3);
    zu_tobj3d* sphere = zu_scn3d_getindexedobj3d(scene, 2);
    EXPECT_STREQ(zu_obj3d_getname(sphere), "Sphere");
    EXPECT_EQ(zu_obj3d_getfacerender(sphere, 0, 0), 3);
    // 8 segments by default.
    EXPECT_GT(zu_obj3d_getnbface(sphere), 8);
}

// ---- mesh tools ----

TEST_F(BaseedScene, ScaleByPercent)
{
    struct Case {
        const char* percent;
        float factor;
    };
    for (const Case& c : {Case{"100", 1.0f}, Case{"0", 0.0f}, Case{"250", 2.5f}}) {
        zu_tscn3d* scene = boxes(2);
        float x0, y0, z0;
        zu_obj3d_getpointsrc3d(zu_scn3d_getindexedobj3d(scene, 1), 0, &x0, &y0, &z0);
        value(c.percent);
        zu_baseed_scn3dscale(scene);
        float x, y, z;
        zu_obj3d_getpointsrc3d(zu_scn3d_getindexedobj3d(scene, 1), 0, &x, &y, &z);
        EXPECT_FLOAT_EQ(x, x0 * c.factor) << c.percent;
        zu_scn3d_free(scene);
    }
}

TEST_F(BaseedScene, AmbientAddAndMultiplyTheBakedColours)
{
    zu_tscn3d* scene = boxes(1);
    zu_tobj3d* o = zu_scn3d_getindexedobj3d(scene, 0);
    zu_baseed_scn3dclearlight(scene);
    int32_t b0, b1, b2, b3;
    zu_obj3d_getpointfacecolor(o, 0, 0, &b0, &b1, &b2, &b3);
    EXPECT_EQ(b0 + b1 + b2, 0);
    answer(ZU_WINBOX_DIALOG_COLOR, int32_t(0xFFC8C8C8u), "");
    zu_baseed_scn3daddambient(scene);
    answer(ZU_WINBOX_DIALOG_COLOR, int32_t(0xFFFF8000u), "");
    zu_baseed_scn3dmulambient(scene);
    zu_obj3d_getpointfacecolor(o, 0, 0, &b0, &b1, &b2, &b3);
    std::vector<int32_t> got{b0, b1, b2};
    std::sort(got.begin(), got.end());
    // red 200 kept, green 200 x 128 / 255, blue cleared.
    EXPECT_EQ(got, (std::vector<int32_t>{0, 100, 200}));
    zu_scn3d_free(scene);
}

TEST_F(BaseedScene, TextureToolsOnAScenesMaterials)
{
    zu_tscn3d* bare = zu_scn3d_new();
    ASSERT_EQ(zu_scn3d_getnbmaterial3d(bare), 0);
    // Replace without materials frees the first picture and ends.
    zu_tbitmap* picture = zu_bitmap_create("pic", 16, 16, 16);
    zu_bitmap_save(picture, "pic.bpk");
    zu_bitmap_free(picture);
    file("pic.bpk");
    file("pic.bpk");
    zu_baseed_scn3dtexturereplace(bare);
    EXPECT_EQ(zu_winbox_answercount(ZU_WINBOX_DIALOG_FILE), 1);
    zu_winbox_answerclear();
    // Delete without materials only repairs.
    zu_baseed_scn3dtexturedelete(bare);
    const int32_t n = zu_scn3d_getnbmaterial3d(bare);
    // Insert until cancelled, then delete the new one by the list.
    file("pic.bpk");
    file("", -1);
    zu_baseed_scn3dtextureinsert(bare);
    ASSERT_EQ(zu_scn3d_getnbmaterial3d(bare), n + 1);
    pick(n);
    if (n > 0) pick(-1);
    zu_baseed_scn3dtexturedelete(bare);
    EXPECT_EQ(zu_scn3d_getnbmaterial3d(bare), n);
    zu_winbox_answerclear();
    zu_scn3d_free(bare);

    // Render batches: a pick builds a new set, a cancel keeps the old one.
    zu_tscn3d* scene = boxes(2);
    pick(1);
    zu_baseed_scn3dgenerategeom(scene);
    zu_tgeom* geom = zu_scn3d_getgeom(scene);
    EXPECT_NE(geom, nullptr);
    pick(-1);
    zu_baseed_scn3dgenerategeom(scene);
    EXPECT_EQ(zu_scn3d_getgeom(scene), geom);
    zu_scn3d_free(scene);
}

TEST_F(BaseedScene, MeshToolsRunFromTheMenuAndRefuseNothing)
{
    // Weld, optimise, octrees, light, polygon conversion and status on the
    // forge's textured scene, each through the menu; the scene stays sound.
    zu_tscn3d* scene = zu_forge_scene();
    const char* const tools[] = {"Weld", "Insert octree", "Delete octree", "Smooth light", "Trianglify",
                                 "Ngonify", "Optimize", "Add omni"};
    for (const char* tool : tools) {
        SCOPED_TRACE(tool);
        int32_t index = -1;
        for (int32_t i = 0; i < zu_baseed_getnbscn3dtool(); ++i)
            if (std::string(zu_baseed_getindexedscn3dtool(i)) == tool) index = i;
        ASSERT_GE(index, 0);
        pick(index);
        if (std::string(tool) == "Optimize") value("400");
        if (std::string(tool) == "Add omni") {
            value("2000");
            answer(ZU_WINBOX_DIALOG_COLOR, int32_t(0xFF808080u), "");
        }
        zu_baseed_launchscn3dtools(scene);
        EXPECT_EQ(zu_winbox_answercount(ZU_WINBOX_DIALOG_MODIFY), 0);
        EXPECT_GT(zu_scn3d_getnbobj3d(scene), 0);
    }
    // Add omni left the counters at 0 and the camera at the origin.
    EXPECT_EQ(zu_scn3d_getcameracount(scene), 0u);
    float x = 1, y = 1, z = 1;
    zu_scn3d_getcamera(scene, &x, &y, &z);
    EXPECT_EQ(x + y + z, 0.0f);
    zu_scn3d_free(scene);
}

TEST_F(BaseedScene, TheKernelOpensScenesAndWorldsIntoTheirViews)
{
    zu_tscn3d* scene = zu_forge_animscene();
    zu_scn3d_save(scene, "view.scn");
    zu_scn3d_free(scene);
    edited(zu_forge_worldscene());
    zu_tworld3d* world = zu_baseed_buildworld3d(nullptr);
    zu_world3d_save(world, "view.wld", nullptr);
    zu_world3d_free(world);
    Script none;
    for (const char* name : {"view.scn", "view.wld"}) {
        zu_keyboard_outkey(27);
        int32_t opened = 0;
        run(none, [&] { opened = zu_kestrune_command(name); });
        EXPECT_EQ(opened, 1) << name;
    }
    EXPECT_EQ(zu_kestrune_command("none.scn"), 0);
    EXPECT_FALSE(zu_eng3d_isinstalled());
}

TEST_F(BaseedScene, TheTwinsRefuseANullScene)
{
    zu_kosbuilder b("BaseedSceneScript");
    for (const char* twin : {"zu_baseed_scn3dobj3dhide", "zu_baseed_scn3dscale", "zu_baseed_testscn3d",
                             "zu_baseed_testworld3d", "zu_baseed_loadscn3d", "zu_baseed_buildworld3d"})
        b.label(std::string("null") + (twin + 10)).op("callcfunction", {twin, "0"}).op("end", {"$d0"});
    zu_tkos* k = b.load();
    ASSERT_NE(k, nullptr);
    zu_baseed_ginstall(k);
    for (const char* label : {"nullscn3dobj3dhide", "nullscn3dscale", "nulltestscn3d", "nulltestworld3d",
                              "nullloadscn3d", "nullbuildworld3d"}) {
        SCOPED_TRACE(label);
        const int32_t before = zu_test_scripterrorcount("zu_baseed");
        zu_kos_execute(k, zu_kos_getlabeladress(k, label), 0, nullptr, 0.0f);
        EXPECT_EQ(zu_test_scripterrorcount("zu_baseed"), before + 1);
    }
    zu_kos_free(k);
}

}  // namespace baseedscenetest
