// The importer's sample room from end to end: the compiled script
// (tools/kerneldata/import.kos) writes its textures, describes the room and
// converts it into the work root; the scene and the world load back. A
// texture gone gives the red line and the error window, both files saved.
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "host/host_debug.h"
#include "zu_field.h"
#include "zu_kestrune.h"
#include "zu_kos.h"
#include "zu_kossource.h"
#include "zu_modules.h"
#include "zu_obj3d_edit.h"
#include "zu_obj3d_tracks.h"
#include "zu_scn3d_anim.h"
#include "zu_scn3d_chunk.h"
#include "zu_scn3d_life.h"
#include "zu_scn3d_material.h"
#include "zu_sys.h"
#include "zu_testfixture.h"
#include "zu_testpack.h"
#include "zu_winbox.h"
#include "zu_world3d.h"
#include "zu_world3d_chunk.h"

namespace {

// Runs the sample room's script label by label and checks what is left behind: the console's lines
// and the saved scene and world, read back through their loaders. The fixture compiles the script
// into k, and each run executes one label on that same compiled script, in the order textures,
// describe, convert. One test checks the loaded objects, materials, lighting and portals in
// detail. The other breaks an input between two labels and checks the messages, and that both
// files still load.
class Importer3dRoomTest : public ZuTest {
protected:
    void SetUp() override
    {
        ZuTest::SetUp();
        // The field is freed through the system's pointer before that pointer is cleared. In the
        // other order getfield would have nothing left to hand over.
        zu_field_free(zu_sys_getfield());
        zu_sys_setfield(nullptr);
        zu_kestrune_updateoption();
        zu_kos_install();
    }
    void TearDown() override
    {
        // k stays null when a test never compiled or the compile failed, so the script is freed
        // only if there is one.
        if (k) zu_kos_free(k);
        zu_field_free(zu_sys_getfield());
        zu_sys_setfield(nullptr);
        ZuTest::TearDown();
    }

    // The room's script compiled, every module's twins bound in it.
    bool compile()
    {
        std::ifstream in(std::string(ZU_KERNELDATA_DIR) + "/import.kos");
        std::stringstream text;
        text << in.rdbuf();
        k = zu_kos_compiletext(text.str());
        // The test of k in the loop condition skips every install after a failed compile, and a
        // module without a ginstall is passed over.
        for (int32_t i = 0; k && i < zu_modules_getnbmodule(); ++i)
            if (const zu_tmodule* m = zu_modules_getmodule(i); m->ginstall) m->ginstall(k);
        if (!k)  // the compiler's report
            for (const std::string& line : host::debugLines()) ADD_FAILURE() << line;
        return k != nullptr;
    }
    void run(const char* label) { zu_kos_execute(k, zu_kos_getlabeladress(k, label), 0, nullptr, 0.0f); }

    static int32_t lines(const std::string& text)
    {
        int32_t count = 0;
        // Counts the console lines equal to the whole text. A line that merely contains it adds
        // nothing, so the callers must give the message in full.
        for (int32_t i = 0; i < zu_winbox_getconsolnbline(); ++i) {
            char line[512] = {};
            zu_winbox_getconsolline(i, line, nullptr);
            count += text == line;
        }
        return count;
    }

    zu_tkos* k = nullptr;
};

}  // namespace

TEST_F(Importer3dRoomTest, TheScriptedRoomConvertsAndLoadsBack)
{
    ASSERT_TRUE(compile());
    run("textures");
    run("describe");
    run("convert");
    EXPECT_EQ(lines("Errors detected, check message log then press close to continue..."), 0);

    zu_tscn3d* s = zu_scn3d_load("room.scn");
    ASSERT_NE(s, nullptr);
    for (const char* name : {"sector_hall", "sector_annex", "portal_hall", "portal_annex", "arm", "mrph0_flag_0"})
        EXPECT_NE(zu_scn3d_getnamedobj3d(s, name), nullptr) << name;
    // These names must not survive the conversion. The two absent flag objects agree with the two
    // morph animations expected below on mrph0_flag_0.
    for (const char* gone : {"armskin", "mrph0_flag_1", "mrph0_flag_2", "light_hall", "light_annex"})
        EXPECT_EQ(zu_scn3d_getnamedobj3d(s, gone), nullptr) << gone;
    EXPECT_EQ(zu_obj3d_getnbface(zu_scn3d_getnamedobj3d(s, "arm")), 2);
    EXPECT_EQ(zu_obj3d_getnbmorphanim(zu_scn3d_getnamedobj3d(s, "mrph0_flag_0")), 2);
    EXPECT_NE(zu_scn3d_getnamedmaterial3d(s, "roomwall"), nullptr);
    EXPECT_NE(zu_scn3d_getnamedmaterial3d(s, "roomwater"), nullptr);
    EXPECT_NE(zu_scn3d_getnamedmaterial3d(s, "roomwater2"), nullptr);
    EXPECT_GE(zu_scn3d_getnbcameraanim(s), 2);
    zu_tobj3d* hall = zu_scn3d_getnamedobj3d(s, "sector_hall");
    EXPECT_GT(hall->octree.nbnode, 0);
    // Corners lit above the ambient 24 by the lamps.
    int32_t lit = 0;
    for (int32_t f = 0; f < zu_obj3d_getnbface(hall); ++f)
        for (int32_t n = 0; n < zu_obj3d_getnbpointface(hall, f); ++n) {
            // The colour is read for each corner of each face, and the comparison is strict: a
            // corner whose red is exactly 24 does not count, one at 25 does.
            int32_t a = 0, r = 0, g = 0, b = 0;
            zu_obj3d_getpointfacecolor(hall, f, n, &a, &r, &g, &b);
            lit += r > 24;
        }
    EXPECT_GT(lit, 0);
    zu_scn3d_free(s);

    zu_tworld3d* w = zu_world3d_load("room.wld", nullptr);
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(zu_world3d_getnbsector(w), 2);
    EXPECT_EQ(zu_world3d_getnbportal(w, 0), 1);
    EXPECT_EQ(zu_world3d_getnbportal(w, 1), 1);
    zu_world3d_free(w);
}

TEST_F(Importer3dRoomTest, AMissingTextureGivesTheRedLineAndTheWindowWithBothFilesSaved)
{
    ASSERT_EQ(zu_test_installtoolkit(), 0);
    ASSERT_TRUE(compile());
    run("textures");
    // Must stand between the two labels: earlier, textures would write the file again; later,
    // describe would already have run with the texture present.
    std::filesystem::remove(zu_test_tmpdir() / "work" / "roomwall.tga");
    // The answer is queued before the labels run, ready for when the window opens. The count of 0
    // at the end shows that it was taken, so the window did appear.
    zu_winbox_answerqueue(ZU_WINBOX_DIALOG_CONSOL, 0, "");
    run("describe");
    run("convert");
    EXPECT_EQ(lines("Warning, texture not found!"), 1);
    EXPECT_EQ(lines("Errors detected, check message log then press close to continue..."), 1);
    EXPECT_EQ(zu_winbox_answercount(ZU_WINBOX_DIALOG_CONSOL), 0);
    zu_tscn3d* s = zu_scn3d_load("room.scn");
    ASSERT_NE(s, nullptr);
    zu_scn3d_free(s);
    zu_tworld3d* w = zu_world3d_load("room.wld", nullptr);
    ASSERT_NE(w, nullptr);
    zu_world3d_free(w);
}
