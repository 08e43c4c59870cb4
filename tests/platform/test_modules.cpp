#include <algorithm>
#include <cstring>
#include <filesystem>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "host/host_os.h"
#include "zu_bitmap.h"
#include "zu_bitmapimports.h"
#include "zu_crunch.h"
#include "zu_driver.h"
#include "zu_driverbackend.h"
#include "zu_field.h"
#include "zu_floors.h"
#include "zu_kosimports.h"
#include "zu_lowmem.h"
#include "zu_lowmem_picture.h"
#include "zu_modules.h"
#include "zu_mouse.h"
#include "zu_pointerimports.h"
#include "zu_profile.h"
#include "zu_profile_display2d.h"
#include "zu_profile_display3d.h"
#include "zu_report.h"
#include "zu_sys.h"
#include "zu_testfixture.h"
#include "zu_toolkitimports.h"
#include "zu_winboxfont.h"

namespace fs = std::filesystem;

namespace {

// The engine's modules as the source folders show them: every source file
// named after a module, at the floor of its folder. A file whose name
// continues another module's name after an underscore (zu_bitmap_blit.cpp)
// is a part of that module. A module made of parts only is named by its
// header and stands at the floor of its parts: the octree's record is on the
// scene records' floor (zu_octree.h), its parts (zu_octree_build.cpp,
// zu_octree_edit.cpp, ...) on the scenes' floor. The module table's own file
// and the import tables' files (zu_<provider>imports.cpp: the table a
// provider above hands down) are no modules.
std::map<std::string, int32_t> modulesOnDisc()
{
    std::map<std::string, int32_t> stems;
    std::set<std::string> headers;
    for (int32_t floor = zu_floor::kGround; floor <= zu_floor::kBackend; ++floor) {
        std::stringstream folders(zu_floor::kTable[floor].folders);
        std::string folder;
        while (std::getline(folders, folder, ';')) {
            const fs::path dir = fs::path(ZU_SOURCE_DIR) / folder;
            if (!fs::is_directory(dir)) continue;
            for (const auto& e : fs::directory_iterator(dir)) {
                if (e.path().extension() == ".cpp") stems[e.path().stem().string()] = floor;
                else if (e.path().extension() == ".h") headers.insert(e.path().stem().string());
            }
        }
    }
    std::map<std::string, int32_t> modules;
    for (const auto& [stem, floor] : stems) {
        bool part = false;
        for (const auto& other : stems)
            part |= other.first != stem && stem.rfind(other.first + "_", 0) == 0;
        if (part || stem.ends_with("imports") || stem == "zu_modules") continue;
        std::string module = stem;
        for (const std::string& header : headers)
            if (header.size() < module.size() && stem.rfind(header + "_", 0) == 0) module = header;
        modules[module] = floor;
    }
    return modules;
}

TEST(ModuleTable, ListsEveryModuleInFloorOrderWithAReset)
{
    const std::map<std::string, int32_t> disc = modulesOnDisc();
    ASSERT_GT(disc.size(), 40u);
    std::map<std::string, int32_t> table;
    std::map<std::string, int32_t> upper;
    int32_t previous = zu_floor::kGround;
    for (int32_t i = 0; i < zu_modules_getnbmodule(); ++i) {
        const zu_tmodule* m = zu_modules_getmodule(i);
        ASSERT_NE(m, nullptr);
        SCOPED_TRACE(m->name);
        EXPECT_NE(m->reset, nullptr);
        EXPECT_GE(m->floor, previous) << "rows out of floor order";
        previous = m->floor;
        EXPECT_EQ(zu_modules_findmodule(m->name), m);
        // The floors above the engine hand their rows down (one per floor).
        if (m->floor > zu_floor::kBackend) {
            EXPECT_TRUE(upper.emplace(m->name, m->floor).second) << "listed twice";
            continue;
        }
        EXPECT_TRUE(table.emplace(m->name, m->floor).second) << "listed twice";
    }
    EXPECT_EQ(table, disc);
    const std::map<std::string, int32_t> framework = {{"zu_framework", zu_floor::kFramework}};
    EXPECT_EQ(upper, framework);
    EXPECT_EQ(zu_modules_getmodule(-1), nullptr);
    EXPECT_EQ(zu_modules_getmodule(zu_modules_getnbmodule()), nullptr);
    EXPECT_EQ(zu_modules_findmodule("zu_nosuchmodule"), nullptr);
    EXPECT_EQ(zu_modules_findmodule(nullptr), nullptr);
}

// The rows the floors above hand down follow the engine's, are linked,
// uninstalled and reset with them (the resets last row first, so an upper
// floor goes down before the engine), and a null list takes them away again.
std::vector<std::string> g_upperCalls;

TEST(ModuleTable, TakesTheUpperFloorsRowsAfterTheEngines)
{
    const int32_t engineRows = zu_modules_getnbmodule() - 1;  // the framework's row is linked
    const zu_tmodule* framework = zu_modules_getmodule(engineRows);
    ASSERT_NE(framework, nullptr);
    static const zu_tmodule kRows[] = {
        {"zu_testupper1", zu_floor::kFramework, [] { g_upperCalls.push_back("link1"); }, nullptr,
         [] { g_upperCalls.push_back("uninstall1"); }, [] { g_upperCalls.push_back("reset1"); }, nullptr},
        {"zu_testupper2", zu_floor::kGame, nullptr, nullptr, nullptr, [] { g_upperCalls.push_back("reset2"); },
         nullptr},
    };
    zu_modules_setupperrows(kRows, 2);
    EXPECT_EQ(zu_modules_getnbmodule(), engineRows + 2);
    EXPECT_EQ(zu_modules_getmodule(engineRows), &kRows[0]);
    EXPECT_EQ(zu_modules_getmodule(engineRows + 1), &kRows[1]);
    EXPECT_EQ(zu_modules_getmodule(engineRows + 2), nullptr);
    EXPECT_EQ(zu_modules_findmodule("zu_testupper2"), &kRows[1]);
    EXPECT_EQ(zu_modules_findmodule("zu_framework"), nullptr);
    g_upperCalls.clear();
    zu_modules_link();
    zu_modules_reset();
    const std::vector<std::string> expected = {"link1", "reset2", "reset1"};
    EXPECT_EQ(g_upperCalls, expected);

    zu_modules_setupperrows(nullptr, 3);
    EXPECT_EQ(zu_modules_getnbmodule(), engineRows);
    // Back to the program's rows (the framework's).
    zu_modules_setupperrows(framework, 1);
    EXPECT_EQ(zu_modules_findmodule("zu_framework"), framework);
    zu_test_resetall();
}

class Floors : public ZuTest {};

// A lower module whose upper partner is not registered does nothing and
// answers its failure value.
TEST_F(Floors, LowerModulesWorkWithoutTheirUpperPartners)
{
    zu_driver_setbackend(nullptr);
    EXPECT_EQ(zu_driver_gettimer(), 0);
    EXPECT_EQ(zu_driver_screengetsizex(), 0);
    EXPECT_EQ(zu_driver_soundinit(), -1);
    EXPECT_EQ(zu_driver_soundplay(nullptr, 255, 256, 0, 0), -1);
    EXPECT_EQ(zu_driver_extgetint(1), 0);
    EXPECT_EQ(zu_driver_extgetvoid(1), nullptr);
    EXPECT_EQ(zu_driver_fileisasyncready(), 1);
    void* data = &data;
    int32_t length = 7;
    EXPECT_EQ(zu_driver_memorycardload("save", &data, &length), 2);
    EXPECT_EQ(zu_driver_memorycardsave("save", "x", 1), 5);
    zu_driver_screenflush2d();
    zu_driver_readinput();

    zu_bitmapimports_set(nullptr);
    uint16_t picture[64] = {};
    uint8_t packed[4096];
    int32_t size = 1;
    EXPECT_EQ(zu_crunch_pack10(picture, nullptr, packed, 8, 8, &size, 0), -1);
    EXPECT_EQ(zu_crunch_pack7(picture, packed, 8, 8, &size), -1);
    EXPECT_EQ(size, 1);

    zu_toolkitimports_set(nullptr);
    zu_tfield* field = zu_field_new();
    zu_field_insertkey(field, "key", "value", "");
    EXPECT_EQ(zu_field_exporttotexteditor(field), nullptr);
    zu_field_free(field);

    zu_kosimports_set(nullptr);
    zu_profile_install();
    zu_profile_enable();
    zu_profile_display2d();
    zu_profile_fastdisplay3d();
    zu_profile_display3d();
    zu_lowmem_drawheap();

    // A progress report with a script target runs no script without the machine.
    zu_kosimports_set(nullptr);
    int32_t scriptclass = 0;
    zu_sys_setprogressbar(&scriptclass, 1, nullptr);
    zu_sys_launchprogressbar("Loading...");

    // Without the pointer the assertion path's answer is "stop".
    zu_pointerimports_set(nullptr);
    EXPECT_EQ(zu_report_askcontinue(), 0);
    zu_report_showconsole();

    // The link step puts every partner back.
    zu_modules_link();
    EXPECT_EQ(zu_driver_soundinit(), 0);
}

// Stopping the driver uninstalls every module through the table before the
// heaps go: nothing is left pointing into them (the toolkit's font table was,
// and the next reset walked it).
TEST_F(Floors, StoppingTheDriverUninstallsTheModulesFirst)
{
    zu_texternplugin* table = zu_driver_start(nullptr, 1048576, nullptr);
    ASSERT_NE(table, nullptr);
    zu_mouse_install();
    EXPECT_EQ(zu_winbox_insertfont(zu_bitmap_create("font", 16, 16, 8), 8, 8, 0), 0);
    ASSERT_EQ(zu_winbox_getfontcount(), 1);
    try {
        zu_driver_stop(table);
        FAIL() << "the stop returned";
    } catch (const host::HaltError& e) {
        EXPECT_EQ(e.code, host::kHaltStop);
    }
    EXPECT_EQ(zu_winbox_getfontcount(), 0);
    EXPECT_EQ(zu_winbox_getfontentry(0), nullptr);
    // Uninstalling a second time finds nothing to take down.
    zu_modules_uninstall();
}

}  // namespace
