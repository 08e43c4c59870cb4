// Scripted input of the tools' tests (the level editor's and the paint
// tool's rigs): one step per input read of the driver, each giving where the
// pointer is, which buttons are held (the left one pressed anew or held on),
// the pointer's movement and the wheel of that read, and the key that
// arrives; a step may first call the snapper (the screen as the loop reading
// input shows it). Once the script has run out nothing is pressed, so a loop
// still waiting ends through the host's watchdog.
#pragma once
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "zu_joystick.h"
#include "zu_keyboard.h"
#include "zu_mouse.h"

namespace toolsscript {

struct Step {
    int32_t x = 0, y = 0;
    bool left = false, right = false, middle = false;
    bool held = false;  // the left button held on from the read before
    int32_t key = 0;
    int32_t dx = 0, dy = 0, wheel = 0;
    int32_t snap = -1;  // >= 0: the snapper sees the screen before this step
};

class Script {
public:
    // The pointer resting at (x, y) for n reads.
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
    // The middle button held for n reads, the pointer moving dx each read.
    Script& middle(int32_t n, int32_t dx)
    {
        for (int32_t i = 0; i < n; ++i) {
            Step s = rest();
            s.middle = true;
            s.dx = dx;
            m_steps.push_back(s);
        }
        return *this;
    }
    // The right button pressed for one read (ends a tool), then up.
    Script& right()
    {
        Step s = rest();
        s.right = true;
        m_steps.push_back(s);
        return at(m_x, m_y);
    }
    // The right button held for one read, with the key (0: none).
    Script& right(int32_t k)
    {
        Step s = rest();
        s.right = true;
        s.key = k;
        m_steps.push_back(s);
        return *this;
    }
    // The pointer moving by (dx, dy) in one read, the left button held or not.
    Script& move(int32_t dx, int32_t dy, bool left = false)
    {
        Step s = rest();
        s.dx = dx;
        s.dy = dy;
        s.left = left;
        m_steps.push_back(s);
        return *this;
    }
    // The wheel turned by dz in one read, the pointer resting (the joystick's
    // z axis: within its dead zone of 31 it reads 0).
    Script& wheel(int32_t dz)
    {
        Step s = rest();
        s.wheel = dz;
        m_steps.push_back(s);
        return *this;
    }
    // A resting read before which the snapper is called with the id.
    Script& snap(int32_t id)
    {
        Step s = rest();
        s.snap = id;
        m_steps.push_back(s);
        return *this;
    }
    static void (*&snapper())(int32_t)
    {
        static void (*callback)(int32_t) = nullptr;
        return callback;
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
        if (s.snap >= 0 && snapper()) snapper()(s.snap);
        zu_mouse_setposx(0, s.x);
        zu_mouse_setposy(0, s.y);
        zu_mouse_setdeltax(0, s.dx);
        zu_mouse_setdeltay(0, s.dy);
        zu_joystick_setdeltaz(0, 0, s.wheel);
        zu_joystick_setbutton(0, 0, s.left ? (s.held ? ZU_JOYSTICK_HELD : ZU_JOYSTICK_PRESSED) : 0);
        zu_joystick_setbutton(0, 1, s.right ? 1 : 0);
        zu_joystick_setbutton(0, 2, s.middle ? 1 : 0);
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

}  // namespace toolsscript
