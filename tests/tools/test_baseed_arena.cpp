// The level editor end to end on the forge's arena: an editor script loads
// the level file, the editor shows it in its three layouts with every overlay
// on, the script saves it under a new name, and the reload holds the same
// tables. Each layout's frame is a golden hash, with its picture written to
// golden/winbox_baseed_<layout>.png of the build folder.
#include <filesystem>
#include <string>
#include <vector>

#include "../winbox/winbox_golden.h"
#include "host/host_debug.h"
#include "zu_actor.h"
#include "zu_base.h"
#include "zu_baseed.h"
#include "zu_eng3d.h"
#include "zu_eventbox.h"
#include "zu_field.h"
#include "zu_forge_arena.h"
#include "zu_kos.h"
#include "zu_kosbuilder.h"
#include "zu_light.h"
#include "zu_model.h"
#include "zu_path.h"
#include "zu_pathfind.h"
#include "zu_screen.h"
#include "zu_sys.h"
#include "zu_testfiles.h"
#include "zu_testfixture.h"
#include "zu_testpack.h"
#include "zu_testscreen.h"
#include "zu_testscripterror.h"

namespace baseedarenatest {

// The golden hashes below belong to frames of exactly this size, so changing either number changes
// them all.
constexpr int32_t SW = 640;
constexpr int32_t SH = 480;

// The values are strings because they go into the system field as keys. The view mode in the first
// row is only a start value; the test replaces it for each layout.
const char* const kOptions[][2] = {
    {"kestrune_viewmode", "0"},          {"render_farclipping", "32767"},      {"baseeditor_fastrendering", "1"},
    {"baseeditor_edgedface", "1"},       {"baseeditor_displaygrid", "1"},      {"baseeditor_displaycollision", "1"},
    {"baseeditor_displaypath", "1"},     {"baseeditor_displaypathfind", "1"},  {"baseeditor_displayeventbox", "1"},
    {"baseeditor_displaylight", "1"},    {"baseeditor_displayshadow", "1"},    {"baseeditor_animateactor", "1"},
};

// Every table of a level by its names, in order.
std::vector<std::string> tables(zu_tbase* level)
{
    std::vector<std::string> t;
    // A missing name becomes an empty one, so the entry still holds its place in the list.
    auto add = [&t](const char* kind, const char* name) { t.push_back(std::string(kind) + ":" + (name ? name : "")); };
    for (int32_t i = 0; i < zu_base_getnbmodel(level); ++i) add("model", zu_model_getname(zu_base_getindexedmodel(level, i)));
    for (int32_t i = 0; i < zu_base_getnbactor(level); ++i) {
        zu_tactor* a = zu_base_getindexedactor(level, i);
        // The model's name goes in beside the actor's, so an actor that comes back bound to
        // another model shows up as a difference.
        add("actor", (std::string(zu_actor_getname(a)) + "/" + zu_actor_getmodelname(level, a)).c_str());
    }
    for (int32_t i = 0; i < zu_base_getnblight(level); ++i) add("light", zu_light_getname(zu_base_getindexedlight(level, i)));
    for (int32_t i = 0; i < zu_base_getnbpath(level); ++i) add("path", zu_path_getname(zu_base_getindexedpath(level, i)));
    for (int32_t i = 0; i < zu_base_getnbpathfind(level); ++i)
        add("graph", zu_pathfind_getname(zu_base_getindexedpathfind(level, i)));
    for (int32_t i = 0; i < zu_base_getnbeventbox(level); ++i)
        add("box", zu_eventbox_getname(zu_base_getindexedeventbox(level, i)));
    for (int32_t i = 0; i < zu_base_getnbshadow(level); ++i) {
        // Zeroed first, so both are valid empty strings even if nothing is written to them.
        char sector[512] = {}, object[512] = {};
        zu_base_getshadowname(level, i, sector, object);
        add("shadow", (std::string(sector) + ":" + object).c_str());
    }
    // Bitmaps and bundles are compared by number alone.
    add("bitmaps", std::to_string(zu_base_getnbbitmap(level)).c_str());
    add("bundles", std::to_string(zu_base_getnbbundle(level)).c_str());
    return t;
}

// The fixture leaves the arena as a saved file and keeps only the list of its names, so the test
// has to get the level back through loading. It owns the options field for the whole test.
class BaseedArena : public ZuTest {
protected:
    void SetUp() override
    {
        ZuTest::SetUp();
        field = zu_field_new();
        zu_sys_setfield(field);
        for (const auto& o : kOptions) zu_field_insertkey(field, o[0], o[1], "");
        zu_test_setscreen(SW, SH);
        ASSERT_EQ(zu_test_installtoolkit(), 0);  // the labels' font
        zu_eng3d_install(ZU_ENG3D_CLIP, 8192);
        zu_baseed_install();
        // A fixed 16 ms step keeps time from the real clock out of the frames, which have to hash
        // the same on each run.
        zu_sys_forcetimer(16.0f);
        // The folder has to exist before the save below writes into it.
        std::filesystem::create_directories(zu_test_tmpdir() / "work" / "scenes");
        zu_tbase* built = zu_forge_arena();
        ASSERT_NE(built, nullptr);
        zu_base_save(built, "scenes/arena.bse");
        // The names are copied into strings here because the built level is freed on the next
        // line.
        original = tables(built);
        zu_base_free(built);
    }
    void TearDown() override
    {
        zu_baseed_exit();
        zu_baseed_uninstall();
        // Asked first because a failed check in SetUp can end it before the engine is installed,
        // and TearDown still runs then.
        if (zu_eng3d_isinstalled()) zu_eng3d_uninstall();
        // The system lets go of the field before it is freed, so it is not left pointing at
        // released memory.
        zu_sys_resetfield();
        zu_field_free(field);
        zu_kos_reset();
        ZuTest::TearDown();
    }
    static std::vector<uint8_t> screen()
    {
        const auto* b = static_cast<const uint8_t*>(zu_screen_getbuffer());
        // A copy of the frame at two bytes a pixel, 640 x 480 x 2 = 614400 bytes, so later drawing
        // does not change it.
        return {b, b + size_t(SW) * SH * 2};
    }
    zu_tfield* field = nullptr;
    std::vector<std::string> original;
};

TEST_F(BaseedArena, LoadShowInThreeLayoutsSaveAndReload)
{
    zu_kosbuilder b("BaseedArenaScript");
    // The level is a script variable, so the pointer that "load" stores is still there when "show"
    // and "save" run as separate calls.
    b.dimvoid("level").dimint("mode");
    b.label("load")
        .op("callcfunction", {"zu_baseed_loadbase", "0", "string::scenes/arena.bse"})
        .op("mov", {"level", "$a0"})
        .op("callcfunction", {"zu_baseed_setptrbase", "level"})
        .op("end", {"0"});
    // The display is installed and taken down again within one call, which is why the level must
    // not be installed once the label has run.
    b.label("show")
        .op("callcfunction", {"zu_baseed_resetview"})
        .op("callcfunction", {"zu_baseed_installdisplay", "level"})
        .op("callcfunction", {"zu_baseed_display", "level"})
        .op("callcfunction", {"zu_baseed_geteditmode"})
        .op("mov", {"mode", "$d0"})
        .op("callcfunction", {"zu_baseed_uninstalldisplay", "level"})
        .op("end", {"0"});
    b.label("save")
        .op("callcfunction", {"zu_baseed_saveasbase", "level", "string::scenes/arena2.bse"})
        .op("end", {"0"});
    zu_tkos* k = b.load();
    ASSERT_NE(k, nullptr);
    zu_baseed_ginstall(k);
    auto run = [k](const char* label) {
        // The log is cleared before each label, so the errors counted afterwards belong to that
        // label alone.
        host::debugClear();
        zu_kos_execute(k, zu_kos_getlabeladress(k, label), 0, nullptr, 0.0f);
        EXPECT_EQ(zu_test_scripterrorcount("zu_baseed"), 0) << label;
    };

    run("load");
    zu_tbase* level = zu_baseed_getptrbase();
    ASSERT_NE(level, nullptr);
    // Compared before anything is shown or saved, so a difference here comes from the first save
    // and load.
    EXPECT_EQ(tables(level), original);

    // The three layouts, each the frame the script draws; every frame starts
    // from a cleared screen and the reset camera, the actors' clocks at 0.
    struct Layout {
        const char* mode;
        const char* name;
        uint64_t hash;
    };
    const Layout layouts[] = {
        {"0", "baseed_fourviews", 0x7a987026a42c5fd7ull},
        {"1", "baseed_framed", 0x340982f7f909e889ull},
        {"2", "baseed_fullscreen", 0x94fe6fd51d217386ull},
    };
    for (const Layout& l : layouts) {
        SCOPED_TRACE(l.name);
        zu_field_setnamedkeyvalue(field, "kestrune_viewmode", l.mode);
        // Actor animation is switched on, so without this each frame would start from the clocks
        // the previous layout left.
        for (int32_t i = 0; i < zu_base_getnbactor(level); ++i) zu_actor_setanimcount(zu_base_getindexedactor(level, i), 0);
        zu_eng3d_setfov(2048);
        zu_eng3d_switchtozbuffer();
        zu_eng3d_clearscreen();
        run("show");
        const uint64_t hash = zu_test_golden(screen(), SW, SH, l.name);
        // On a mismatch the message gives the hash that was actually drawn.
        EXPECT_EQ(hash, l.hash) << zu_test_hex(hash);
        EXPECT_EQ(zu_baseed_geteditmode(), ZU_BASEED_EDITNONE);
        EXPECT_FALSE(zu_base_isinstalled(level));
    }

    run("save");
    // Saving under a new name also makes that name the editor's current file.
    EXPECT_STREQ(zu_baseed_getrecord()->basefilename, "scenes/arena2.bse");
    // The file is read back directly, not through the editor, and checked against the names noted
    // before the first save, so two rounds of saving and loading must lose nothing.
    zu_tbase* reloaded = zu_base_load("scenes/arena2.bse");
    ASSERT_NE(reloaded, nullptr);
    EXPECT_EQ(tables(reloaded), original);
    zu_base_free(reloaded);
    zu_kos_free(k);
}

}  // namespace baseedarenatest
