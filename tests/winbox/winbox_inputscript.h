// Scripted pointer and keyboard input for the toolkit's modal loops.
//
// A test queues what pointer 0 and the keyboard do, one step per input read
// of the driver (every presented frame reads the input once, and so does every
// round of a loop that waits without presenting): where the pointer is,
// whether the left or right button is held and which key arrives. The console
// back end's input hook hands each step to the pointer and joystick devices,
// in place of the remotes. Once the script has run out nothing is pressed any
// more, so a modal loop still waiting for input ends through the host's
// watchdog (a host::HaltError naming the loop) instead of hanging; the
// fixture's run() turns that into a test failure that says so.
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
#include "zu_joystick.h"
#include "zu_keyboard.h"
#include "zu_mouse.h"

class InputScript {
public:
    struct Step {
        int32_t x, y;
        bool left, right;
        int32_t key;
        bool middle = false;
    };

    // The pointer rests at (x, y) for n reads.
    InputScript& at(int32_t x, int32_t y, int32_t n = 1)
    {
        for (int32_t i = 0; i < n; i++) m_steps.push_back({x, y, false, false, 0});
        m_x = x;
        m_y = y;
        return *this;
    }
    // Moves there, presses the left button for one read and lets it go.
    InputScript& click(int32_t x, int32_t y)
    {
        at(x, y);
        m_steps.push_back({x, y, true, false, 0});
        return at(x, y);
    }
    // Presses a button at (x0, y0), moves to (x1, y1) in n reads holding it,
    // and lets it go there.
    InputScript& drag(int32_t x0, int32_t y0, int32_t x1, int32_t y1, int32_t n = 4, bool right = false)
    {
        at(x0, y0);
        for (int32_t i = 0; i <= n; i++)
            m_steps.push_back({x0 + (x1 - x0) * i / n, y0 + (y1 - y0) * i / n, !right, right, 0});
        return at(x1, y1);
    }
    // A press of the middle button, or of the right one, at (x, y), let go.
    InputScript& other(int32_t x, int32_t y, bool middle)
    {
        at(x, y);
        m_steps.push_back({x, y, false, !middle, 0, middle});
        return at(x, y);
    }
    // Holds the left button at (x, y) for n reads (no release).
    InputScript& hold(int32_t x, int32_t y, int32_t n)
    {
        for (int32_t i = 0; i < n; i++) m_steps.push_back({x, y, true, false, 0});
        m_x = x;
        m_y = y;
        return *this;
    }
    // Keys, one per read, the pointer resting.
    InputScript& type(const std::string& text)
    {
        for (char c : text) key(static_cast<uint8_t>(c));
        return *this;
    }
    InputScript& key(int32_t k)
    {
        m_steps.push_back({m_x, m_y, false, false, k});
        return *this;
    }

    // Another script's steps after these.
    InputScript& then(const InputScript& more)
    {
        m_steps.insert(m_steps.end(), more.m_steps.begin(), more.m_steps.end());
        m_x = more.m_x;
        m_y = more.m_y;
        return *this;
    }

    size_t size() const { return m_steps.size(); }
    size_t used() const { return m_next; }
    bool exhausted() const { return m_next >= m_steps.size(); }

    // One input read.
    void step()
    {
        Step s{m_x, m_y, false, false, 0};
        if (m_next < m_steps.size()) s = m_steps[m_next++];
        else m_next = m_steps.size() + 1;
        zu_mouse_setposx(0, s.x);
        zu_mouse_setposy(0, s.y);
        zu_joystick_setbutton(0, 0, s.left ? 1 : 0);
        zu_joystick_setbutton(0, 1, s.right ? 1 : 0);
        zu_joystick_setbutton(0, 2, s.middle ? 1 : 0);
        if (s.key) zu_keyboard_outkey(s.key);
    }

    static InputScript*& current()
    {
        static InputScript* script = nullptr;
        return script;
    }
    static void hook()
    {
        if (current()) current()->step();
    }

private:
    std::vector<Step> m_steps;
    size_t m_next = 0;
    int32_t m_x = 0, m_y = 0;
};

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
