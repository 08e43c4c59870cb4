// The import tables through which the upper modules hand their functions down
// to the lower floors: after the link step (which the fixture runs after its
// resets) every table is registered by its provider with every row filled and
// the modules' resets keep it; a table that lives with its provider's install
// is registered only while it is up.
#include <cstdint>
#include <cstring>

#include "zu_baseedimports.h"
#include "zu_baseimports.h"
#include "zu_bitmapimports.h"
#include "zu_eng3d.h"
#include "zu_eng3dimports.h"
#include "zu_fontimports.h"
#include "zu_grapheditorimports.h"
#include "zu_kestruneimports.h"
#include "zu_kosimports.h"
#include "zu_material3dimports.h"
#include "zu_math.h"
#include "zu_modules.h"
#include "zu_modulesimports.h"
#include "zu_mouse.h"
#include "zu_pointerimports.h"
#include "zu_renderimports.h"
#include "zu_screen.h"
#include "zu_soundimports.h"
#include "zu_syslogimports.h"
#include "zu_testfixture.h"
#include "zu_testrecord3d.h"
#include "zu_toolkitimports.h"
#include "zu_voxemimports.h"
#include "zu_world3dimports.h"

namespace {

// The rows of a table that are null (an import table holds only pointers).
template <typename T>
int nullrows(const T* table)
{
    static_assert(sizeof(T) % sizeof(void*) == 0, "a table holds only rows");
    void* rows[sizeof(T) / sizeof(void*)];
    std::memcpy(rows, table, sizeof rows);
    int n = 0;
    for (void* row : rows) n += row == nullptr;
    return n;
}

template <typename T>
bool filled(const T* table)
{
    return table && nullrows(table) == 0;
}

struct Table {
    const char* name;  // the table and its provider
    bool (*check)();   // the state after the link step
};

const Table kTables[] = {
    {"zu_toolkitimports (zu_winbox)", [] { return filled(zu_toolkitimports_get()); }},
    {"zu_pointerimports (zu_mouse)", [] { return filled(zu_pointerimports_get()); }},
    {"zu_syslogimports (zu_syslog)", [] { return filled(zu_syslogimports_get()); }},
    {"zu_renderimports (zu_render)", [] { return filled(zu_renderimports_get()); }},
    {"zu_material3dimports (zu_material3d)", [] { return filled(zu_material3dimports_get()); }},
    {"zu_world3dimports (zu_world3d)", [] { return filled(zu_world3dimports_get()); }},
    {"zu_fontimports (zu_font)", [] { return filled(zu_fontimports_get()); }},
    {"zu_bitmapimports (zu_bitmap)", [] { return filled(zu_bitmapimports_get()); }},
    {"zu_kosimports (zu_kos)", [] { return filled(zu_kosimports_get()); }},
    {"zu_soundimports (zu_sound)", [] { return filled(zu_soundimports_get()); }},
    {"zu_baseimports (zu_base)", [] { return filled(zu_baseimports_get()); }},
    {"zu_kestruneimports (zu_kestrune)", [] { return filled(zu_kestruneimports_get()); }},
    {"zu_modulesimports (zu_modules)", [] { return filled(zu_modulesimports_get()); }},
    {"zu_grapheditorimports (zu_grapheditor)", [] { return filled(zu_grapheditorimports_get()); }},
    {"zu_voxemimports (zu_voxem)", [] { return filled(zu_voxemimports_get()); }},
    // Registered at the renderer's install, not at the link.
    {"zu_eng3dimports (zu_eng3d, at install)", [] { return nullrows(zu_eng3dimports_get()) == 1; }},
    // The level editor is a stand-in that registers only its working scene
    // (the edit mode answers 0, the game's value).
    {"zu_baseedimports (zu_baseed, stand-in)", [] { return nullrows(zu_baseedimports_get()) == 4; }},
};

using Imports = ZuTest;

TEST_F(Imports, EveryTableIsSetByTheLinkStepAndOutlivesTheResets)
{
    for (const Table& t : kTables) EXPECT_TRUE(t.check()) << t.name;
    zu_modules_reset();
    for (const Table& t : kTables) EXPECT_TRUE(t.check()) << t.name << " after the resets";
}

TEST_F(Imports, ClearingATableLeavesAnEmptyOneNotNull)
{
    zu_renderimports_set(nullptr);
    zu_kosimports_set(nullptr);
    ASSERT_NE(zu_renderimports_get(), nullptr);
    EXPECT_EQ(nullrows(zu_renderimports_get()), 6);
    EXPECT_EQ(nullrows(zu_kosimports_get()), int(sizeof(zu_tkosimports) / sizeof(void*)));
}

// The pointer's mode row is set at link but only moves the clip box while
// the pointer is installed, as when the pointer registered with the screen
// at its installation.
TEST_F(Imports, TheScreenModeReachesThePointerOnlyWhileItIsInstalled)
{
    zu_screen_insertmode(640, 480, 16, 0, nullptr, nullptr, "wii");
    zu_screen_setmode(640, 480, 16, -1, "");  // the clip box is bounded by the screen
    auto afteramode = [] {
        zu_mouse_setclipping(0, 100, 0, 100, 0, 0);
        zu_screen_setmode(640, 480, 16, -1, "");
        return zu_mouse_getclippingxmax();
    };
    EXPECT_EQ(afteramode(), 100);
    zu_mouse_install();
    EXPECT_EQ(afteramode(), 639);
    zu_mouse_uninstall();
    EXPECT_EQ(afteramode(), 100);
}

TEST_F(Imports, TheRenderersViewLivesWithItsInstall)
{
    zu_testrecord3d_setup(64, 48, 0, 90);
    EXPECT_TRUE(filled(zu_eng3dimports_get()));
    zu_tmathview view{};
    zu_math_getview(&view);
    EXPECT_GT(view.xmax, 0);
    EXPECT_EQ(view.xmax, zu_eng3d_getclippingxmax());
    zu_eng3d_uninstall();
    EXPECT_EQ(zu_eng3dimports_get()->view, nullptr);
    zu_math_getview(&view);
    EXPECT_EQ(view.xmax, 0);
}

}  // namespace
