// The providers' import tables: every table is set by its provider's link
// step (the fixture runs zu_modules_link after its resets) with all of its
// rows filled, and the modules' resets keep it.
#include <cstdint>
#include <cstring>

#include "zu_modules.h"
#include "zu_mouse.h"
#include "zu_pointerimports.h"
#include "zu_screen.h"
#include "zu_syslogimports.h"
#include "zu_testfixture.h"
#include "zu_toolkitimports.h"

namespace {

// True when every row of the table is filled. The tables hold nothing but
// function pointers, so a row is one pointer-sized slot.
template <class Table>
bool everyrow(const Table* table)
{
    static_assert(sizeof(Table) % sizeof(void (*)()) == 0, "a table holds only rows");
    const auto* bytes = reinterpret_cast<const unsigned char*>(table);
    for (size_t at = 0; at < sizeof(Table); at += sizeof(void (*)())) {
        void (*row)() = nullptr;
        std::memcpy(&row, bytes + at, sizeof row);
        if (!row) return false;
    }
    return true;
}

struct ImportTable {
    const char* name;  // the provider
    bool (*registered)();
};

const ImportTable kTables[] = {
    {"toolkit (zu_winbox)", [] { return everyrow(zu_toolkitimports_get()); }},
    {"pointer (zu_mouse)", [] { return everyrow(zu_pointerimports_get()); }},
    {"system log (zu_syslog)", [] { return everyrow(zu_syslogimports_get()); }},
};

class Imports : public ZuTest {};

TEST_F(Imports, EveryTableIsSetByTheLinkStepAndOutlivesTheResets)
{
    for (const ImportTable& t : kTables) EXPECT_TRUE(t.registered()) << t.name;
    zu_modules_reset();
    for (const ImportTable& t : kTables) EXPECT_TRUE(t.registered()) << t.name << " after the resets";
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

}  // namespace
