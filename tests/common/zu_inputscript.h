// Scripted pointer and keyboard input for the engine's modal loops (the
// toolkit's dialogs, the editors' frame loops).
//
// A test queues what pointer 0 and the keyboard do, one step per input read
// of the driver (every presented frame reads the input once, and so does every
// round of a loop that waits without presenting): where the pointer is,
// whether the left or right button is held (both at once read as the middle
// one), which key arrives or is held down, and, for the loops that steer by
// the pointer's movement, the exact movement and the wheel of that read. The
// console back end's input hook hands each step to the pointer and joystick
// devices, in place of the remotes. Once the script has run out nothing is
// pressed any more, so a modal loop still waiting for input ends through the
// host's watchdog (a host::HaltError naming the loop) instead of hanging.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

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
        // Exact movement: the read's pointer movement is set to (dx, dy) and
        // the wheel's to dz (other steps leave the movement as it is).
        bool exact = false;
        int32_t dx = 0, dy = 0, dz = 0;
        int32_t held = 0;  // a key held down through this read (its state 1)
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

    // The pointer moves by (dx, dy) in each of n reads, exactly (the
    // movement the loops read), with the buttons and the wheel given; both
    // buttons held read as the middle one.
    InputScript& move(int32_t dx, int32_t dy, int32_t n = 1, bool left = false, bool right = false, int32_t wheel = 0)
    {
        for (int32_t i = 0; i < n; i++) {
            m_x += dx;
            m_y += dy;
            Step s{m_x, m_y, left, right, 0};
            s.exact = true;
            s.dx = dx;
            s.dy = dy;
            s.dz = wheel;
            m_steps.push_back(s);
        }
        return *this;
    }
    // The wheel turned by dz in one read, the pointer resting. The wheel comes
    // through the joystick's z axis: values within its dead zone (31) read 0.
    InputScript& wheel(int32_t dz) { return move(0, 0, 1, false, false, dz); }
    // Both buttons held for n reads, the pointer resting.
    InputScript& both(int32_t n) { return move(0, 0, n, true, true); }
    // A key held down for n reads (its state, not a typed key).
    InputScript& holdkey(int32_t k, int32_t n)
    {
        for (int32_t i = 0; i < n; i++) {
            Step s{m_x, m_y, false, false, 0};
            s.held = k;
            m_steps.push_back(s);
        }
        return *this;
    }
    // A key typed in a read whose pointer rests exactly (no movement).
    InputScript& still(int32_t k = 0)
    {
        Step s{m_x, m_y, false, false, k};
        s.exact = true;
        m_steps.push_back(s);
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
        if (s.exact) {
            zu_mouse_setdeltax(0, s.dx);
            zu_mouse_setdeltay(0, s.dy);
            zu_joystick_setdeltaz(0, 0, s.dz);
        }
        if (m_held) zu_keyboard_setkey(m_held, 0);
        m_held = s.held;
        if (m_held) zu_keyboard_setkey(m_held, 1);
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
    int32_t m_held = 0;
    int32_t m_x = 0, m_y = 0;
};
