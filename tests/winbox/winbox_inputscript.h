// The toolkit's tests with scripted input (zu_inputscript.h): a screen
// presented by the console back end, the toolkit installed, the script as
// the driver's input; the fixture's run() turns a modal loop that ran out of
// input (the host's watchdog) into a test failure that says so.
#pragma once
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "host/host_config.h"
#include "host/host_os.h"
#include "winbox_testutil.h"
#include "zu_driver.h"
#include "zu_driveroption.h"
#include "zu_inputscript.h"
#include "zu_joystick.h"
#include "zu_keyboard.h"
#include "zu_mouse.h"

// A 640 x 528 screen presented by the console back end, the toolkit
// installed, and scripted input.
class WinboxScriptTest : public ZuTest {
protected:
    static constexpr int32_t SW = 640;
    static constexpr int32_t SH = 528;
    static constexpr uint32_t kWatchdog = 400;

    void SetUp() override
    {
        ZuTest::SetUp();
        host::Config c = host::config();
        c.watchdogRounds = kWatchdog;
        host::setConfig(c);
        zu_texternplugin* table = zu_driver_start(nullptr, 1048576, nullptr);
        ASSERT_NE(table, nullptr);
        zu_driver_setexternplugin(table);
        zu_driver_extsetvoid(ZU_OPTION_INPUTHOOK, reinterpret_cast<void*>(&InputScript::hook));
        zu_test_setscreen(SW, SH);
        zu_mouse_resetclipping();
        ASSERT_EQ(zu_test_installtoolkit(), 0);
        zu_mouse_setposx(0, 0);
        zu_mouse_setposy(0, 0);
    }

    void TearDown() override
    {
        InputScript::current() = nullptr;
        ZuTest::TearDown();
    }

    // Where a centred window of a client area w x h stands: its client
    // area's origin and its title bar's close box.
    struct Placed {
        int32_t ox, oy, closex, closey;
    };
    static Placed centred(int32_t w, int32_t h)
    {
        zu_tbitmap* b = zu_winbox_windowcreatebitmap("probe", w, h, nullptr, 0, 0, 0);
        zu_twbwindow* win = zu_winbox_windowcreate("probe", b, nullptr, 0, -1, -1);
        if (!win) return {};
        const Placed p = {win->x + win->bordersizex, win->y + win->headsizey,
                          win->x + zu_winbox_windowgetsizex(win) - 4, win->y + 4};
        zu_winbox_windowkill(win);
        return p;
    }

    // Runs f with the script as input; a modal loop that ran out of input
    // fails the test with the loop's name.
    template <class F>
    auto run(InputScript& script, F f) -> decltype(f())
    {
        InputScript::current() = &script;
        try {
            if constexpr (std::is_void_v<decltype(f())>) {
                f();
                InputScript::current() = nullptr;
                return;
            } else {
                auto r = f();
                InputScript::current() = nullptr;
                return r;
            }
        } catch (const host::HaltError& e) {
            InputScript::current() = nullptr;
            ADD_FAILURE() << "a modal loop waited for input the script does not give: " << e.what() << " (script "
                          << script.used() << " of " << script.size() << " steps)";
            if constexpr (!std::is_void_v<decltype(f())>) return decltype(f()){};
        }
    }

    static std::vector<uint8_t> snapshot()
    {
        const auto* p = static_cast<const uint8_t*>(zu_screen_getbuffer());
        return std::vector<uint8_t>(p, p + size_t(SW) * SH * 2);
    }
};
