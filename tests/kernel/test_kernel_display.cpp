// The engine tree window's lines for a small engine state, and the benchmark
// tool on the virtual clock.
#include <regex>

#include "kernel_testutil.h"
#include "zu_base.h"
#include "zu_baseed.h"
#include "zu_bitmap.h"
#include "zu_eng3d.h"
#include "zu_field.h"
#include "zu_material3d.h"
#include "zu_scn3d.h"
#include "zu_scn3d_life.h"
#include "zu_scn3d_material.h"
#include "zu_scn3d_objlist.h"
#include "zu_scn3d_primitive.h"
#include "zu_screen.h"
#include "zu_sys.h"
#include "zu_wbtexteditor.h"
#include "zu_world3d.h"
#include "zu_world3d_material.h"

namespace {

class KernelDisplay : public KernelTest {
protected:
    void SetUp() override
    {
        KernelTest::SetUp();
        ASSERT_EQ(zu_kestrune_install(ZU_KESTRUNE_EMBEDDED), 1);
    }

    static std::vector<std::string> lines()
    {
        std::vector<std::string> out;
        for (int32_t i = 0; i < zu_kestrune_gettreenbline(); ++i) out.emplace_back(zu_kestrune_gettreeline(i, nullptr));
        return out;
    }
};

TEST_F(KernelDisplay, TreeLinesOfASmallEngineState)
{
    zu_tkestrunetree& tree = *zu_kestrune_gettree();
    zu_kestrune_display(0);
    EXPECT_EQ(lines(), (std::vector<std::string>{"+ Project", "+ Base", "+ World", "+ Scene"}));
    EXPECT_EQ(tree.nbline, 4);

    // The level editor holds a project text, a level with an actor, a world
    // with a material, and a scene with a material and two objects.
    zu_baseed_insertbasic();
    zu_winbox_texteditorsetname(zu_baseed_getindexedbasic(0), "main.kos");
    zu_tbase* level = zu_base_new();
    zu_base_insertmodel(level, "");
    zu_base_insertactor(level, "", 0, 0.0f, 0.0f, 0.0f, 0, 0, 0);
    zu_baseed_setptrbase(level);
    zu_tworld3d* world = zu_world3d_new("town");
    zu_tmaterial3d brick{};
    brick.bitmap = zu_bitmap_create("brick", 8, 8, 16);
    zu_world3d_insertmaterial3d(world, &brick);
    zu_baseed_setptrworld3d(world);
    zu_tscn3d* scene = zu_scn3d_new();
    ASSERT_NE(scene, nullptr);
    zu_scn3d_setname(scene, "hall");
    zu_scn3d_insertmaterial3d(scene, zu_bitmap_create("stone", 8, 8, 16), 0);
    zu_scn3d_insertobj3d(scene, "wall", 0.0f, 0.0f, 0.0f);
    zu_scn3d_insertobj3d(scene, "floor", 0.0f, 0.0f, 0.0f);
    zu_baseed_setptrscn3d(scene);

    for (int32_t flag : {ZU_KESTRUNE_TREE_PROJECT, ZU_KESTRUNE_TREE_BASIC, ZU_KESTRUNE_TREE_BASE,
                         ZU_KESTRUNE_TREE_BASEACTOR, ZU_KESTRUNE_TREE_WORLD, ZU_KESTRUNE_TREE_WORLDNAME,
                         ZU_KESTRUNE_TREE_WORLDMATERIAL, ZU_KESTRUNE_TREE_SCENE, ZU_KESTRUNE_TREE_SCENENAME,
                         ZU_KESTRUNE_TREE_SCENEMATERIAL, ZU_KESTRUNE_TREE_SCENEOBJECT})
        tree.expand[flag] = 1;
    zu_kestrune_display(0);
    const std::vector<std::string> expected = {
        "- Project", "  - Basic", "    main.kos",
        "- Base", "  + Name", "  + Material", "  + Sector", "  + Object", "  + Portal", "  + Occluder", "  + Model",
        "  - Actor", "    No name(No name)", "  + Light", "  + Shadow", "  + Bundle", "  + Bitmap", "  + Eventbox",
        "  + Path", "  + Pathfind",
        "- World", "  - Name", "    town", "  - Material", "    brick", "  + Sector", "  + Object",
        "  + Portal", "  + Occluder",
        "- Scene", "  - Name", "    hall", "  - Material", "    stone", "  - Object", "    wall", "    floor"};
    EXPECT_EQ(lines(), expected);
    EXPECT_EQ(tree.nbline, int32_t(expected.size()));
    int32_t node = -1;
    zu_kestrune_gettreeline(2, &node);
    EXPECT_EQ(node, 0);
    zu_kestrune_gettreeline(3, &node);
    EXPECT_EQ(node, 1);

    // With the view mode 2 the tree is not walked: the count stays.
    tree.nbline = 99;
    zu_field_setnamedkeyvalue(zu_sys_getfield(), "kestrune_viewmode", "2");
    zu_kestrune_display(0);
    EXPECT_EQ(tree.nbline, 99);

    zu_baseed_reset();  // frees the project's source, forgets the objects
    zu_base_free(level);
    zu_scn3d_free(scene);
    zu_world3d_free(world);
}

// The masked form of a result line: the rate and the check code as letters.
std::string masked(const std::string& line)
{
    return std::regex_replace(line, std::regex("result: [0-9]+ triangles(.*0x)[0-9a-f]{8}\\)\\.$"),
                              "result: N triangles$1XXXXXXXX).");
}

// A full redraw draws one editor frame of what the level editor holds over
// the tree, installing the renderer and sound around it and removing them.
TEST_F(KernelDisplay, AFullRedrawDrawsTheEditorFrame)
{
    zu_tscn3d* scene = zu_scn3d_new();
    ASSERT_NE(scene, nullptr);
    zu_scn3d_createbox(scene, "crate", 0, 2, 0, 255, 255, 255, 0, 0, 0, 100, 100, 100);
    zu_baseed_setptrscn3d(scene);
    zu_field_setnamedkeyvalue(zu_sys_getfield(), "kestrune_viewmode", "0");
    zu_kestrune_display(1);
    const auto* screen = static_cast<const uint8_t*>(zu_screen_getbuffer());
    ASSERT_NE(screen, nullptr);
    const int32_t sx = zu_screen_getsizex(), sy = zu_screen_getsizey();
    // The four views' middle bar.
    const size_t at = (size_t(sy) * 3 / 4 * size_t(sx) + size_t(sx / 2)) * 2;
    EXPECT_EQ(screen[at] | (screen[at + 1] << 8), zu_bitmap_pixelconvert24to16(192, 192, 0) & 0xFFFF);
    EXPECT_EQ(zu_baseed_geteditmode(), 0);
    EXPECT_FALSE(zu_eng3d_isinstalled());
    zu_baseed_setptrscn3d(nullptr);
    zu_scn3d_free(scene);
}

TEST_F(KernelDisplay, BenchmarkReportOnTheVirtualClock)
{
    // Every frame takes a second: each set-up ends after its first pass.
    zu_sys_forcetimer(1000.0f);
    zu_winbox_answerqueue(ZU_WINBOX_DIALOG_REQUEST, 0, nullptr);
    zu_winbox_answerqueue(ZU_WINBOX_DIALOG_REQUEST, 0, nullptr);
    zu_winbox_answerqueue(ZU_WINBOX_DIALOG_CONSOL, 0, "");  // the console after the report
    zu_winbox_answerqueue(ZU_WINBOX_DIALOG_TEXTEDITOR, 0, nullptr);  // the report's editor, left at once
    zu_kestrune_benchmark();
    zu_sys_forcetimer(0.0f);

    const auto& report = zu_kestrune_record().benchreport;
    ASSERT_EQ(report.size(), 18u);
    std::vector<std::string> got;
    for (const std::string& line : report) got.push_back(masked(line));
    const std::vector<std::string> expected = {
        "=====================",
        "Kestrune engine benchmark",
        "=====================",
        "",
        "Please answer the questions below and send this file to the Kestrune engine team.",
        "All questions must be filled correctly for being registered with official results!",
        "",
        "Operating system: (ex: Windows XP, MacOsX 10.5, Debian Linux 4.0)",
        "Processor, hardware thread, frequency and ram: (ex: AMD Athlon XP 2800+, 1 thread, 1600MHz, 512Mb)",
        "Graphic card and ram: (ex: NVidia GeForce4 420 Go, 32Mb)",
        "Owner and name of the machine: (ex: Jane Doe, living-room console)",
        "Engine version: Kestrune engine 8194",
        "Engine driver: ppc_wii_revolution",
        "Benchmark result: N triangles per second (wireframe software - 0xXXXXXXXX).",
        "Benchmark result: N triangles per second (pure software - 0xXXXXXXXX).",
        "Benchmark result: N triangles per second (pure hardware - 0xXXXXXXXX).",
        "Benchmark result: N triangles per second (dynamic hardware - 0xXXXXXXXX).",
        "Benchmark result: N triangles per second (static hardware - 0xXXXXXXXX).",
    };
    EXPECT_EQ(got, expected);
    // Each check code is the rate with the tag.
    for (size_t i = 13; i < report.size(); ++i) {
        std::smatch m;
        ASSERT_TRUE(std::regex_search(report[i], m, std::regex("result: ([0-9]+) .*0x([0-9a-f]{8})\\)")));
        const uint32_t rate = uint32_t(std::stoul(m[1].str()));
        EXPECT_EQ(uint32_t(std::stoul(m[2].str(), nullptr, 16)), rate ^ ZU_KESTRUNE_BENCHTAG) << report[i];
        // One pass of n = 1: the rate is the Fps reading times the scene's
        // triangles, the sphere's 2 x 50 + 2 x 50 x 48 after the welding
        // and the merge of its faces.
        EXPECT_GT(rate, 0u) << report[i];
        EXPECT_EQ(rate % 4900u, 0u) << report[i];
    }
    EXPECT_EQ(zu_kestrunedialog::calls().back(), "texteditor Benchmark");
    // The load grows by a sixteenth and one.
    std::vector<int32_t> loads = {1};
    while (loads.size() < 20) loads.push_back(zu_kestrune_benchgrow(loads.back()));
    EXPECT_EQ(loads, (std::vector<int32_t>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 18, 20, 22, 24}));
}

TEST_F(KernelDisplay, BenchmarkCancelledAtOnce)
{
    const size_t before = console().size();
    zu_winbox_answerqueue(ZU_WINBOX_DIALOG_REQUEST, -1, nullptr);
    zu_kestrune_benchmark();
    const auto lines = console();
    // The five greeting lines (the fourth takes two console lines), then the
    // question and its answer.
    ASSERT_EQ(lines.size(), before + 9);
    EXPECT_EQ(lines[before], "");
    EXPECT_EQ(lines[before + 2], "Please close all other applications before running the benchmark.");
    EXPECT_EQ(lines[before + 5], "The benchmark can take few minutes, you can press esc for abort.");
    EXPECT_EQ(lines[before + 7], "Do you want to continue?");
    EXPECT_EQ(lines.back(), "Cancel.");
    EXPECT_TRUE(zu_kestrune_record().benchreport.empty());
}

}  // namespace
