// The import tables through which the upper modules hand their functions down
// to the lower floors: after the link step (which the fixture runs after its
// resets) every table of the program's list is registered by its provider
// with every row filled and the modules' resets keep it; a table that lives
// with its provider's install is registered only while it is up.
#include <cstdint>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "zu_eng3d.h"
#include "zu_eng3dimports.h"
#include "zu_importtable.h"
#include "zu_kosimports.h"
#include "zu_math.h"
#include "zu_modules.h"
#include "zu_mouse.h"
#include "zu_renderimports.h"
#include "zu_screen.h"
#include "zu_testfixture.h"
#include "zu_testrecord3d.h"

namespace {

// The null rows of a table of that many rows (an import table holds only
// pointers).
int nullrows(const void* table, int32_t nbrow)
{
    std::vector<void*> rows(static_cast<size_t>(nbrow));
    std::memcpy(rows.data(), table, rows.size() * sizeof(void*));
    int n = 0;
    for (void* row : rows) n += row == nullptr;
    return n;
}

template <typename T>
int nullrows(const T* table)
{
    static_assert(sizeof(T) % sizeof(void*) == 0, "a table holds only rows");
    return nullrows(table, int32_t(sizeof(T) / sizeof(void*)));
}

template <typename T>
bool filled(const T* table)
{
    return table && nullrows(table) == 0;
}

// The import tables of the program, by name, as ZU_IMPORTS_DEFINE lists them.
std::map<std::string, const zu_timportentry*> tables()
{
    std::map<std::string, const zu_timportentry*> out;
    for (const zu_timportentry* e = zu_importtable_getfirst(); e; e = e->next)
        EXPECT_TRUE(out.emplace(e->name, e).second) << e->name << " entered twice";
    return out;
}

// The engine's import tables, one per upward provider.
constexpr size_t kNbTable = 18;

// What a table keeps of its rows after the link step: every other table is
// registered with every row filled.
struct AfterLink {
    bool registered;  // false: its provider registers it later
    int nullrows;     // the rows it leaves null when registered
};
const std::map<std::string, AfterLink> kAfterLink = {
    // The renderer registers its view at its install, not at the link.
    {"zu_eng3dimports", {false, 0}},
};

// Every table as its provider's link step leaves it.
void expectlinked(const char* when)
{
    const auto all = tables();
    EXPECT_EQ(all.size(), kNbTable) << when;
    for (const auto& [name, e] : all) {
        SCOPED_TRACE(name + " " + when);
        EXPECT_GT(e->nbrow, 0);
        const auto known = kAfterLink.find(name);
        const AfterLink expected = known == kAfterLink.end() ? AfterLink{true, 0} : known->second;
        const void* table = e->registered();
        EXPECT_EQ(table != nullptr, expected.registered);
        if (table) {
            EXPECT_EQ(nullrows(table, e->nbrow), expected.nullrows);
        }
    }
    for (const auto& [name, state] : kAfterLink) EXPECT_EQ(all.count(name), 1u) << name;
}

using Imports = ZuTest;

TEST_F(Imports, EveryTableIsSetByTheLinkStepAndOutlivesTheResets)
{
    expectlinked("after the link");
    zu_modules_reset();
    expectlinked("after the resets");
}

TEST_F(Imports, ClearingATableLeavesAnEmptyOneNotNull)
{
    zu_renderimports_set(nullptr);
    zu_kosimports_set(nullptr);
    ASSERT_NE(zu_renderimports_get(), nullptr);
    EXPECT_EQ(nullrows(zu_renderimports_get()), 6);
    EXPECT_EQ(nullrows(zu_kosimports_get()), int(sizeof(zu_tkosimports) / sizeof(void*)));
}

// The list reads each table's own registration and row count.
TEST_F(Imports, TheListFollowsEachTablesRegistration)
{
    const auto all = tables();
    ASSERT_EQ(all.count("zu_renderimports"), 1u);
    ASSERT_EQ(all.count("zu_kosimports"), 1u);
    const zu_timportentry* render = all.at("zu_renderimports");
    const zu_timportentry* kos = all.at("zu_kosimports");
    EXPECT_EQ(render->nbrow, 6);
    EXPECT_EQ(kos->nbrow, int32_t(sizeof(zu_tkosimports) / sizeof(void*)));
    EXPECT_EQ(render->registered(), zu_renderimports_get());
    EXPECT_EQ(kos->registered(), zu_kosimports_get());
    zu_renderimports_set(nullptr);
    EXPECT_EQ(render->registered(), nullptr);
    EXPECT_EQ(kos->registered(), zu_kosimports_get());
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
