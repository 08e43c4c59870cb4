// The rig of the level editor's element tool tests: scripted pointer and
// keyboard input for the dialogs and drag loops (one step per input read,
// with the pointer's movement), a 640 x 528 screen with the toolkit and the
// editor installed, a forced 16 ms timer, a seeded generator, and a level
// to edit. Property dialogs are clicked on their resources, located by name
// on a probe window of the dialog's size made with the dialog's numbers.
#pragma once
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "host/host_config.h"
#include "host/host_os.h"
#include "zu_actor.h"
#include "zu_base.h"
#include "zu_baseed.h"
#include "zu_baseed_element.h"
#include "zu_driver.h"
#include "zu_driveroption.h"
#include "zu_joystick.h"
#include "zu_keyboard.h"
#include "zu_model.h"
#include "zu_mouse.h"
#include "zu_sys.h"
#include "zu_testboxworld.h"
#include "tools_script.h"
#include "zu_testfixture.h"
#include "zu_testpack.h"
#include "zu_testscreen.h"
#include "zu_winbox.h"

namespace baseedrig {

// Scripted input (tools_script.h).
using toolsscript::Script;
using toolsscript::Step;

class BaseedRig : public ZuTest {
protected:
    static constexpr int32_t SW = 640;
    static constexpr int32_t SH = 528;

    void SetUp() override
    {
        ZuTest::SetUp();
        host::Config c = host::config();
        c.watchdogRounds = 400;
        host::setConfig(c);
        zu_texternplugin* table = zu_driver_start(nullptr, 1048576, nullptr);
        ASSERT_NE(table, nullptr);
        zu_driver_setexternplugin(table);
        zu_driver_extsetvoid(ZU_OPTION_INPUTHOOK, reinterpret_cast<void*>(&Script::hook));
        zu_test_setscreen(SW, SH);
        zu_mouse_resetclipping();
        ASSERT_EQ(zu_test_installtoolkit(), 0);
        zu_baseed_install();
        zu_sys_forcetimer(16.0f);
        zu_sys_initrandom(7);
        level = zu_base_new();
        zu_base_setname(level, "arena");
    }
    void TearDown() override
    {
        Script::current() = nullptr;
        if (level) zu_base_free(level);
        zu_baseed_uninstall();
        ZuTest::TearDown();
    }

    static zu_tbaseed& rec() { return const_cast<zu_tbaseed&>(*zu_baseed_getrecord()); }

    // A model of the collision radius, its index.
    int32_t model(const char* name, float radius = 0.0f)
    {
        const int32_t index = zu_base_insertmodel(level, name);
        zu_model_setcolcylinder(zu_base_getindexedmodel(level, index), 100.0f, radius);
        return index;
    }
    int32_t actor(const char* name, int32_t modelindex, float x = 0.0f, float y = 0.0f, float z = 0.0f)
    {
        return zu_base_insertactor(level, name, modelindex, x, y, z, 0, 0, 0);
    }
    zu_tactor* at(int32_t i) { return zu_base_getindexedactor(level, i); }
    std::vector<std::string> names()
    {
        std::vector<std::string> out;
        for (int32_t i = 0; i < zu_base_getnbactor(level); ++i) out.emplace_back(zu_actor_getname(at(i)));
        return out;
    }
    static void pick(int32_t index) { zu_winbox_answerqueue(ZU_WINBOX_DIALOG_SELECT, index, ""); }
    static void answer(int32_t dialog, int32_t result, const char* text = "")
    {
        zu_winbox_answerqueue(dialog, result, text);
    }
    // A floor whose top lies at y = 0 under the whole level.
    void floor() { zu_base_insertworld3d(level, zu_testboxworld({zu_testfloor(0.0f)})); }
    static void camera(float x, float y, float z, int32_t ax = 0, int32_t ay = 0)
    {
        rec().cameraposx = x;
        rec().cameraposy = y;
        rec().cameraposz = z;
        rec().cameraangx = ax;
        rec().cameraangy = ay;
    }

    // Runs f with the script as input; a modal loop that ran out of input
    // fails the test.
    template <class F> void run(Script& script, F f)
    {
        Script::current() = &script;
        try {
            f();
        } catch (const host::HaltError& e) {
            ADD_FAILURE() << "a modal loop waited for input the script does not give: " << e.what() << " (step "
                          << script.used() << " of " << script.size() << ")";
        }
        Script::current() = nullptr;
    }

    // The client size of the dialog under test (the actor's by default).
    int32_t dialogw = 300, dialogh = 92;

    // Where the dialog's client area and close box stand, and where a
    // resource made with the dialog's numbers lies on the screen.
    struct Placed {
        int32_t ox, oy, closex, closey;
    };
    Placed dialog() const
    {
        zu_tbitmap* b = zu_winbox_windowcreatebitmap("probe", dialogw, dialogh, nullptr, 0, 0, 0);
        zu_twbwindow* w = zu_winbox_windowcreate("probe", b, nullptr, 0, -1, -1);
        const Placed p = {w->x + w->bordersizex, w->y + w->headsizey, w->x + zu_winbox_windowgetsizex(w) - 4, w->y + 4};
        zu_winbox_windowkill(w);
        return p;
    }
    // A click a few pixels inside the resource the maker adds to a probe of
    // the dialog's size.
    template <class Make> void press(Script& s, Make make) const
    {
        zu_tbitmap* b = zu_winbox_windowcreatebitmap("probe", dialogw, dialogh, nullptr, 0, 0, 0);
        zu_twbwindow* w = zu_winbox_windowcreate("probe", b, nullptr, 0, -1, -1);
        make(w);
        const char* name = w->ressource[0].name;
        const int32_t x = zu_winbox_windowgetrealposxressource(w, name);
        const int32_t y = zu_winbox_windowgetrealposyressource(w, name);
        zu_winbox_windowkill(w);
        s.click(x + 4, y + 4);
    }
    void button(Script& s, const char* name, int32_t x, int32_t y) const
    {
        press(s,
              [&](zu_twbwindow* w) { zu_winbox_windowcreatebuttonressource(w, name, name, nullptr, x, y, 0, 0, 0); });
    }
    void check(Script& s, const char* name, int32_t x, int32_t y, uint32_t mask) const
    {
        static int32_t dummy = 0;
        press(s, [&](zu_twbwindow* w) {
            zu_winbox_windowcreatecheckboxressource(w, name, name, x, y, mask, 0, &dummy, 0);
        });
    }
    // Types the value into the integer input (its old text erased first).
    void typeint(Script& s, const char* name, int32_t x, int32_t y, int32_t digits, const char* value) const
    {
        static int32_t dummy = 0;
        press(s, [&](zu_twbwindow* w) {
            zu_winbox_windowcreateintinputressource(w, name, name, x, y, digits, -100000, 100000, &dummy, 0);
        });
        for (int32_t i = 0; i < 12; ++i) s.key(8);
        s.type(value).key(13);
    }
    // Types the text into the text input (its old text erased first).
    void typetext(Script& s, const char* name, int32_t x, int32_t y, int32_t width, const char* value) const
    {
        static char dummy[512];
        press(s,
              [&](zu_twbwindow* w) { zu_winbox_windowcreatecharinputressource(w, name, name, x, y, width, dummy, 0); });
        for (int32_t i = 0; i < 70; ++i) s.key(8);
        s.type(value).key(13);
    }
    void close(Script& s) const
    {
        const Placed p = dialog();
        s.click(p.closex, p.closey);
    }

    // How many console lines read so.
    static int32_t lines(const std::string& text)
    {
        int32_t count = 0;
        for (int32_t i = 0; i < zu_winbox_getconsolnbline(); ++i) {
            char line[512] = {};
            zu_winbox_getconsolline(i, line, nullptr);
            count += text == line;
        }
        return count;
    }

    zu_tbase* level = nullptr;
};

}  // namespace baseedrig
