// The rig of the paint tool's tests: scripted pointer and keyboard input
// (one step per input read, with the pointer's movement), a 640 x 528
// screen with the toolkit installed, a forced 16 ms timer, and the tool's
// record open on a picture.
#pragma once
#include <cstring>
#include <string>
#include <vector>

#include "host/host_config.h"
#include "host/host_os.h"
#include "zu_bitmap.h"
#include "zu_driver.h"
#include "zu_driveroption.h"
#include "zu_joystick.h"
#include "zu_keyboard.h"
#include "zu_mouse.h"
#include "zu_screen.h"
#include "zu_sys.h"
#include "zu_testfixture.h"
#include "zu_testpack.h"
#include "zu_testscreen.h"
#include "zu_voxem.h"
#include "zu_winbox.h"

namespace voxemrig {

struct Step {
    int32_t x = 0, y = 0;
    bool left = false, right = false, held = false;
    int32_t key = 0;
    int32_t dx = 0, dy = 0;
};

// Scripted input. Once the script has run out nothing is pressed, so a loop
// still waiting ends through the host's watchdog.
class Script {
public:
    Script& at(int32_t x, int32_t y, int32_t n = 1)
    {
        m_x = x;
        m_y = y;
        for (int32_t i = 0; i < n; ++i) m_steps.push_back(rest());
        return *this;
    }
    // The left button down for one read at (x, y), then up.
    Script& click(int32_t x, int32_t y)
    {
        at(x, y);
        Step s = rest();
        s.left = true;
        m_steps.push_back(s);
        return at(x, y);
    }
    // The left button reported freshly pressed by n reads at (x, y) (a
    // driver that has not read the remote again in between), then up.
    Script& press(int32_t x, int32_t y, int32_t n)
    {
        at(x, y);
        for (int32_t i = 0; i < n; ++i) {
            Step s = rest();
            s.left = true;
            m_steps.push_back(s);
        }
        return at(x, y);
    }
    // The left button held for n reads at (x, y).
    Script& hold(int32_t x, int32_t y, int32_t n)
    {
        m_x = x;
        m_y = y;
        for (int32_t i = 0; i < n; ++i) {
            Step s = rest();
            s.left = true;
            s.held = m_holding || i > 0;
            m_steps.push_back(s);
        }
        return *this;
    }
    // The left button held while the pointer moves to each point in turn.
    Script& drag(const std::vector<std::pair<int32_t, int32_t>>& points)
    {
        for (auto [x, y] : points) {
            hold(x, y, 1);
            m_holding = true;
        }
        m_holding = false;
        return at(m_x, m_y);
    }
    // The right button pressed for one read (ends a tool), then up.
    Script& right()
    {
        Step s = rest();
        s.right = true;
        m_steps.push_back(s);
        return at(m_x, m_y);
    }
    // The pointer moving by (dx, dy) in one read, the left button held or not.
    Script& move(int32_t dx, int32_t dy, bool left)
    {
        Step s = rest();
        s.dx = dx;
        s.dy = dy;
        s.left = left;
        m_steps.push_back(s);
        return *this;
    }
    Script& key(int32_t k)
    {
        Step s = rest();
        s.key = k;
        m_steps.push_back(s);
        return *this;
    }
    Script& type(const std::string& text)
    {
        for (char c : text) key(uint8_t(c));
        return *this;
    }
    size_t used() const { return m_next; }
    size_t size() const { return m_steps.size(); }

    void step()
    {
        Step s = rest();
        if (m_next < m_steps.size()) s = m_steps[m_next];
        ++m_next;
        zu_mouse_setposx(0, s.x);
        zu_mouse_setposy(0, s.y);
        zu_mouse_setdeltax(0, s.dx);
        zu_mouse_setdeltay(0, s.dy);
        zu_joystick_setbutton(0, 0, s.left ? (s.held ? ZU_JOYSTICK_HELD : ZU_JOYSTICK_PRESSED) : 0);
        zu_joystick_setbutton(0, 1, s.right ? 1 : 0);
        zu_joystick_setbutton(0, 2, 0);
        if (s.key) zu_keyboard_outkey(s.key);
    }
    static Script*& current()
    {
        static Script* script = nullptr;
        return script;
    }
    static void hook()
    {
        if (current()) current()->step();
    }

private:
    Step rest() const
    {
        Step s;
        s.x = m_x;
        s.y = m_y;
        return s;
    }
    std::vector<Step> m_steps;
    size_t m_next = 0;
    int32_t m_x = 0, m_y = 0;
    bool m_holding = false;
};

struct Pixel {
    int32_t a = 0, r = 0, g = 0, b = 0;
    bool operator==(const Pixel&) const = default;
};
inline std::ostream& operator<<(std::ostream& o, const Pixel& p)
{
    return o << "(" << p.a << ", " << p.r << ", " << p.g << ", " << p.b << ")";
}

class VoxemRig : public ZuTest {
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
        zu_sys_forcetimer(16.0f);
        zu_mouse_setposx(0, 0);
        zu_mouse_setposy(0, 0);
    }
    void TearDown() override
    {
        Script::current() = nullptr;
        zu_tbitmap* left = zu_voxem_close();
        if (left) zu_bitmap_free(left);
        ZuTest::TearDown();
    }

    static zu_tvoxem& rec() { return *ptr_tvoxem; }

    // Opens the tool's record on a new picture of the size and depth, every
    // pixel the colour; the picture.
    zu_tbitmap* open(int32_t w, int32_t h, int32_t depth = 32, Pixel fill = {255, 0, 0, 0})
    {
        zu_tbitmap* b = zu_bitmap_create("Test", w, h, depth);
        for (int32_t y = 0; y < h; ++y)
            for (int32_t x = 0; x < w; ++x)
                zu_bitmap_drawpixel(b, x, y, fill.a, fill.r, fill.g, fill.b, 0, 255, 255, 255, 255);
        EXPECT_EQ(zu_voxem_open(b), 1);
        return b;
    }
    static Pixel pixel(int32_t x, int32_t y, zu_tbitmap* b = nullptr)
    {
        Pixel p;
        zu_bitmap_getpixel(b ? b : rec().picture, x, y, &p.a, &p.r, &p.g, &p.b);
        return p;
    }
    static void put(int32_t x, int32_t y, Pixel p, zu_tbitmap* b = nullptr)
    {
        zu_bitmap_drawpixel(b ? b : rec().picture, x, y, p.a, p.r, p.g, p.b, 0, 255, 255, 255, 255);
    }
    // The pixels that differ from the colour.
    static std::vector<std::pair<int32_t, int32_t>> changed(Pixel from, zu_tbitmap* b = nullptr)
    {
        zu_tbitmap* p = b ? b : rec().picture;
        std::vector<std::pair<int32_t, int32_t>> out;
        for (int32_t y = 0; y < zu_bitmap_getsizey(p); ++y)
            for (int32_t x = 0; x < zu_bitmap_getsizex(p); ++x)
                if (!(pixel(x, y, p) == from)) out.emplace_back(x, y);
        return out;
    }
    static void colour(Pixel c)
    {
        rec().brushalpha = c.a;
        rec().brushred = c.r;
        rec().brushgreen = c.g;
        rec().brushblue = c.b;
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

    static void answer(int32_t dialog, int32_t result, const char* text = "")
    {
        zu_winbox_answerqueue(dialog, result, text);
    }
    static std::vector<uint16_t> screen()
    {
        const auto* p = static_cast<const uint16_t*>(zu_screen_getbuffer());
        return std::vector<uint16_t>(p, p + size_t(SW) * SH);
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
    static int32_t linesstarting(const std::string& text)
    {
        int32_t count = 0;
        for (int32_t i = 0; i < zu_winbox_getconsolnbline(); ++i) {
            char line[512] = {};
            zu_winbox_getconsolline(i, line, nullptr);
            count += std::string(line).rfind(text, 0) == 0;
        }
        return count;
    }
};

}  // namespace voxemrig
