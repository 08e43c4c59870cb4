// The level editor's scene asset import, the level-wide optimisations'
// dialogs (the texture size entries), the camera copies and the test runs.
#include <cstring>
#include <string>
#include <vector>

#include "baseed_rig.h"
#include "zu_baseed_internal.h"
#include "zu_bitmap.h"
#include "zu_eventbox.h"
#include "zu_field.h"
#include "zu_keyboard.h"
#include "zu_kos.h"
#include "zu_kostools.h"
#include "zu_light.h"
#include "zu_path.h"
#include "zu_pathfind.h"
#include "zu_scn3d_forest.h"
#include "zu_scn3d_life.h"
#include "zu_scn3d_primitive.h"
#include "zu_sys.h"
#include "zu_wbtexteditor.h"

namespace baseedtestruntest {

using baseedrig::Script;

// Runs the level editor's entry points without a user: queued dialog answers (pick, answer) and
// scripted input stand in for one, and the results are read back from the level or from the
// editor's record rec(). The queue is shared, so answers go in before the call that asks for them,
// in the order it asks. The tests go from single features, such as scene import, texture limits
// and test runs, to one pass through a whole project. That last test hands its level over to the
// record and from then on works through the record's base.
class BaseedTestRun : public baseedrig::BaseedRig {
protected:
    // Adds a cube with edge length size. The importer reads the name; red lets a test tell apart
    // two boxes that name the same element.
    static void box(zu_tscn3d* scene, const char* name, float x, float y, float z, float size = 10.0f,
                    int32_t red = 200)
    {
        zu_scn3d_createbox(scene, name, -1, 2, 255, red, 100, 50, x, y, z, size, size, size);
    }
};

TEST_F(BaseedTestRun, NamedSceneObjectsBecomeTheLevelsElements)
{
    // The model has to be in the level before the import: the actor naming soldier is created, the
    // one naming nomodel is not.
    model("soldier");
    zu_tscn3d* scene = zu_scn3d_new();
    box(scene, "light_lamp", 1.0f, 2.0f, 3.0f);
    // The prefix matches in either case, so this box addresses the same lamp; position 4, 5, 6 and
    // red 120 must win over 1, 2, 3 and 200.
    box(scene, "LIGHT_lamp", 4.0f, 5.0f, 6.0f, 10.0f, 120);  // the second updates it
    box(scene, "light_ambient", 0.0f, 0.0f, 0.0f);
    box(scene, "actor-guard01-soldier", 10.0f, 0.0f, 0.0f);
    box(scene, "actor-ghost-nomodel", 0.0f, 0.0f, 0.0f);
    // The last part of the name is the key index. Index 5 makes the path grow to six keys, 0 to 5,
    // and only key 5 takes this position.
    box(scene, "path-p-5", 7.0f, 8.0f, 9.0f);
    box(scene, "path-q-70000", 0.0f, 0.0f, 0.0f);
    box(scene, "pathfind-graph1-nodeA", 3.0f, 3.0f, 3.0f);
    box(scene, "eventbox_exit", 100.0f, 0.0f, 0.0f, 20.0f);
    box(scene, "plain", 0.0f, 0.0f, 0.0f);
    // The editor's own scene is let go of before it is freed.
    zu_baseed_setptrscn3d(scene);
    // The import consumes the scene, so it must not be used or freed after this call.
    zu_baseed_importassetfromscn3d(level, scene);
    EXPECT_EQ(zu_baseed_getptrscn3d(), nullptr);

    // Three light boxes give two lights, because both lamp boxes share one.
    ASSERT_EQ(zu_base_getnblight(level), 2);
    zu_tlight* lamp = zu_base_getnamedlight(level, "lamp");
    ASSERT_NE(lamp, nullptr);
    float x, y, z;
    zu_light_getfirstpos(lamp, &x, &y, &z);
    EXPECT_EQ(std::vector<float>({x, y, z}), std::vector<float>({4.0f, 5.0f, 6.0f}));
    int32_t r, g, b;
    zu_light_getcolor(lamp, &r, &g, &b);
    EXPECT_EQ(r, 120);
    EXPECT_EQ(zu_light_isactor(lamp), 1);
    EXPECT_NE(zu_base_getnamedlight(level, "ambient"), nullptr);
    ASSERT_EQ(zu_base_getnbactor(level), 1);
    EXPECT_STREQ(zu_actor_getname(at(0)), "guard01");
    zu_tpath* p = zu_base_getnamedpath(level, "p");
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(zu_path_getnbkey(p), 6);
    float kx, ky, kz;
    int32_t ax, ay, az;
    zu_path_getkey(p, 5, &kx, &ky, &kz, &ax, &ay, &az);
    EXPECT_EQ(kx, 7.0f);
    zu_tpath* q = zu_base_getnamedpath(level, "q");
    ASSERT_NE(q, nullptr);
    EXPECT_EQ(zu_path_getnbkey(q), 0);  // key 70000 skipped
    zu_tpathfind* graph = zu_base_getnamedpathfind(level, "graph1");
    ASSERT_NE(graph, nullptr);
    EXPECT_EQ(zu_pathfind_getnamednode(graph, "nodeA"), 0);
    zu_teventbox* exitbox = zu_base_getnamedeventbox(level, "exit");
    ASSERT_NE(exitbox, nullptr);
    float sx, sy, sz;
    zu_eventbox_getsize(exitbox, &sx, &sy, &sz);
    EXPECT_FLOAT_EQ(sx, 20.0f);
}

TEST_F(BaseedTestRun, DialogsCancelledDoNothingAndCamerasCopy)
{
    pick(-1);
    zu_baseed_optimizetexture(level);
    pick(-1);
    zu_baseed_generategeom(level);
    EXPECT_EQ(zu_winbox_answercount(ZU_WINBOX_DIALOG_MODIFY), 0);
    // The copies go in opposite directions: aquirecamera from level to record, updatecamera from
    // record to level. Changing x to 9 in the record alone shows that the second copy really
    // writes back.
    zu_base_setcamerapos(level, 1.0f, 2.0f, 3.0f);
    zu_base_setcameraang(level, 4, 5, 6);
    zu_baseed_aquirecamera(level);
    EXPECT_EQ(rec().cameraposy, 2.0f);
    EXPECT_EQ(rec().cameraangz, 6);
    rec().cameraposx = 9.0f;
    zu_baseed_updatecamera(level);
    float x, y, z;
    zu_base_getcamerapos(level, &x, &y, &z);
    EXPECT_EQ(x, 9.0f);
}

// The size list's entry i limits the level's pictures to 2048 >> i: the last
// one ("Texture size optimization = 8") to 8.
TEST_F(BaseedTestRun, TheTextureSizeEntryGivesTheLimit)
{
    struct Case {
        int32_t entry, side;
    };
    // 2048 >> 8 is 8 and 2048 >> 7 is 16, so the 64 pixel texture shrinks. 2048 >> 5 is exactly 64
    // and 2048 >> 0 is 2048, and both leave it as it is: the limit never enlarges.
    for (const Case c : {Case{8, 8}, Case{7, 16}, Case{5, 64}, Case{0, 64}}) {
        SCOPED_TRACE(c.entry);
        while (zu_base_getnbbitmap(level) > 0) zu_base_deletebitmap(level, 0);
        // Each case needs a new 64 x 64 bitmap, since one already reduced to 8 could not show the
        // larger limits.
        zu_base_insertbitmap(level, zu_bitmap_create("tex", 64, 64, 16));
        pick(c.entry);
        answer(ZU_WINBOX_DIALOG_MODIFY, 0, "256");
        zu_baseed_optimizetexture(level);
        EXPECT_EQ(zu_winbox_answercount(ZU_WINBOX_DIALOG_MODIFY), 0);
        zu_tbitmap* tex = zu_base_getnamedbitmap(level, "tex");
        ASSERT_NE(tex, nullptr);
        EXPECT_EQ(zu_bitmap_getsizex(tex), c.side);
        EXPECT_EQ(zu_bitmap_getsizey(tex), c.side);
    }
}

TEST_F(BaseedTestRun, TheTestRunEndsOnKeyZeroAndRestoresTheOption)
{
    floor();
    zu_tfield* system = zu_field_new();
    zu_sys_setfield(system);
    // Two starting states: the option stored as "1", and not stored at all. The second must end as
    // absent again, not as a key with some default value.
    for (const char* before : std::vector<const char*>{"1", nullptr}) {
        SCOPED_TRACE(before ? before : "absent");
        zu_field_deleteall(system);
        if (before) zu_field_insertkey(system, "baseeditor_fastrendering", before, "bool");
        Script s;
        s.at(0, 0, 3);
        run(s, [&] {
            zu_keyboard_install();
            // Key 0 is set before the run starts, so the script itself needs no key to end it.
            zu_keyboard_setkey(0, 1);
            zu_baseed_test(level);
        });
        EXPECT_EQ(zu_baseed_geteditmode(), 0);
        const char* after = zu_field_getnamedkeyvalue(system, "baseeditor_fastrendering");
        if (before) {
            ASSERT_NE(after, nullptr);
            EXPECT_STREQ(after, "1");
        } else {
            EXPECT_EQ(after, nullptr);
        }
    }
    // The system still points at this field, so it is detached before the field is freed.
    zu_sys_resetfield();
    zu_field_free(system);
}

TEST_F(BaseedTestRun, TheFlyThroughEndsOnEscapeAndKeepsTheSpeed)
{
    floor();
    rec().movespeed = 3.0f;
    Script s;
    // The plus key comes before escape (27), so the speed has already gone from 3 to 7 when the
    // fly-through ends, and must still be 7 afterwards.
    s.key('+').at(0, 0, 2).key(27);
    run(s, [&] { zu_baseed_testbase(level); });
    EXPECT_EQ(rec().movespeed, 7.0f);
    EXPECT_EQ(zu_baseed_geteditmode(), 0);
}

}  // namespace baseedtestruntest

namespace baseedtestruntest {

// Joins the lines with a newline after each, a null line counting as empty, so two documents can
// be compared as one string.
std::string textof(zu_ttexteditor* doc)
{
    std::string out;
    for (int32_t n = 0; n < zu_winbox_texteditorgetnbline(doc); ++n) {
        char* line = nullptr;
        zu_winbox_texteditorgetline(doc, &line, nullptr, nullptr, n);
        out += std::string(line ? line : "") + "\n";
    }
    return out;
}

// From an empty work root: a project created by its dialogs, the level's
// source built into its pack, assets imported from a scene of named objects,
// a test run that the level's class quits after 100 frames, project and
// level saved and loaded back equal, the level text exported and imported
// into a new level with equal settings.
TEST_F(BaseedTestRun, EndToEnd)
{
    zu_kos_install();
    zu_kostools_install();
    answer(ZU_WINBOX_DIALOG_REQUEST, 0);
    answer(ZU_WINBOX_DIALOG_REQUEST, 0);
    answer(ZU_WINBOX_DIALOG_MODIFY, 0, "End To End");
    zu_baseed_projectcreate();
    ASSERT_STREQ(rec().workingdirectory, "/workspaces/end_to_end");
    ASSERT_EQ(rec().nbbasic, 64);
    // The standard modules are not installed here: only the level's source
    // is built.
    for (int32_t i = 0; i < rec().nbbasic; ++i) rec().basic[i].flag = 0;
    // The level's own source is the last of the 64, index 63; the name check below guards this
    // assumption.
    const int32_t own = rec().nbbasic - 1;
    ASSERT_STREQ(zu_winbox_texteditorgetname(rec().basic[own].texteditor), "basic/level01/base.kos");
    rec().basic[own].flag = ZU_BASEED_BASICCOMPILE;
    // preinstall stores the level that manage later passes on. manage returns at once for a pass
    // other than 0, so frames rises once per pass 0 call, and the call that makes it 100 sets the
    // quit flag.
    for (const char* line : {"class base", "dim level,void", "dim pass,int", "dim frames,int", "label preinstall",
                             "    callcfunction const::zu_kos_popvoid,level", "    end 0", "label manage",
                             "    callcfunction const::zu_kos_popint,pass", "    if(pass,!=,0)", "        end 0",
                             "    endif", "    frames += 1", "    if(frames,==,100)",
                             "        callcfunction const::zu_base_setflagquit,level,7", "    endif", "    end 0"})
        zu_winbox_texteditorinsertline(rec().basic[own].texteditor, line, -1, -1, -1);

    zu_base_setname(level, "level01");
    floor();
    model("soldier");
    zu_tscn3d* scene = zu_scn3d_new();
    box(scene, "light_lamp", 0.0f, -100.0f, 0.0f);
    box(scene, "actor-hero-soldier", 50.0f, 0.0f, 0.0f);
    box(scene, "path-patrol-1", 10.0f, 0.0f, 0.0f);
    zu_baseed_importassetfromscn3d(level, scene);
    ASSERT_EQ(zu_base_getnbactor(level), 1);
    // The level file keeps a light's radius to a few bits less than a float.
    zu_light_setradius(zu_base_getnamedlight(level, "lamp"), 16.0f);

    zu_baseed_compilebasic(level);
    int32_t size = 0;
    void* code = nullptr;
    zu_base_getkoz(level, &size, &code);
    // Without built code the class could not end the test run below, whose script is empty.
    ASSERT_GT(size, 0);
    Script s;
    run(s, [&] { zu_baseed_test(level); });
    EXPECT_EQ(zu_baseed_geteditmode(), 0);

    // Saved with the level, loaded back through the dialogs.
    zu_driver_createdirectory("levels");
    rec().base = level;
    std::strcpy(rec().basefilename, "levels/level01.bse");
    zu_tbase* held = level;
    level = nullptr;  // the editor's now
    // Taken before saving and loading, this text is the reference for both later comparisons.
    zu_ttexteditor* text = zu_baseed_exportleveltext(held);
    const int32_t sources = rec().nbbasic;
    zu_baseed_saveprojectfile();
    answer(ZU_WINBOX_DIALOG_REQUEST, -1);  // the open project: not saved again
    answer(ZU_WINBOX_DIALOG_FILE, 0, "end_to_end.prj");
    pick(0);
    zu_tbase* loaded = zu_baseed_loadprojectfile(nullptr);
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(rec().nbbasic, sources);
    zu_ttexteditor* again = zu_baseed_exportleveltext(loaded);
    EXPECT_EQ(textof(again), textof(text));
    zu_winbox_texteditorfree(again);

    // The level text file into a new level of the same name.
    zu_baseed_exportlevel();
    zu_tbase* fresh = zu_base_new();
    zu_base_setname(fresh, "level01");
    // The text's actor hero uses this model, so the new level gets it before the import.
    zu_base_insertmodel(fresh, "soldier");
    // zu_baseed_importlevel takes no level; it works on the record's base, which therefore points
    // at the new level for the import.
    rec().base = fresh;
    zu_baseed_importlevel();
    again = zu_baseed_exportleveltext(fresh);
    EXPECT_EQ(textof(again), textof(text));
    zu_winbox_texteditorfree(again);
    zu_winbox_texteditorfree(text);
    // The loaded level goes back into the record before fresh is freed, so the record never holds
    // a freed level and the close works on the project's own.
    rec().base = loaded;
    zu_base_free(fresh);
    answer(ZU_WINBOX_DIALOG_REQUEST, -1);
    zu_baseed_closeproject();
}

}  // namespace baseedtestruntest
