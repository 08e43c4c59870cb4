// Joystick module: the portable state of four game controllers.
//
// Each device 0 to 3 has four sticks of three axes (signed values from -255
// to 255, with -31 to 31 read as 0) and 64 button states (0 up, 1 pressed
// this frame, 2 held, 3 released this frame). Buttons 64 to 87 are read-only
// views of the sticks' directions: for stick s and direction k (0 up, 1 down,
// 2 left, 3 right, 4 z negative, 5 z positive) button 64 + 6s + k reads how
// far the stick is pushed that way, and writing it pushes the stick's axis.
//
// The console back end fills the devices from the remotes every presented
// frame; nobody else needs to install anything: the records start zeroed and
// keep their values while nobody writes them.
//
// Every getter that answers a non-zero value counts as user activity and
// resets the pointer module's idle counter. Devices, sticks and buttons out
// of range read 0 and are not written.
#pragma once
#include <cstdint>

constexpr int32_t ZU_JOYSTICK_DEVICES = 4;
constexpr int32_t ZU_JOYSTICK_STICKS = 4;
constexpr int32_t ZU_JOYSTICK_BUTTONS = 64;
constexpr int32_t ZU_JOYSTICK_DERIVEDBUTTONS = 88;  // 64 to 87: stick directions
constexpr int32_t ZU_JOYSTICK_RANGE = 255;
constexpr int32_t ZU_JOYSTICK_DEADZONE = 31;

// Button states.
constexpr int32_t ZU_JOYSTICK_UP = 0;
constexpr int32_t ZU_JOYSTICK_PRESSED = 1;
constexpr int32_t ZU_JOYSTICK_HELD = 2;
constexpr int32_t ZU_JOYSTICK_RELEASED = 3;

struct zu_tjoystick {
    int16_t stick[ZU_JOYSTICK_STICKS][3];  // x, y, z
    uint8_t button[ZU_JOYSTICK_BUTTONS];
};

int32_t zu_joystick_getdeltax(int32_t device, int32_t stick);
int32_t zu_joystick_getdeltay(int32_t device, int32_t stick);
int32_t zu_joystick_getdeltaz(int32_t device, int32_t stick);
// Values are limited to -255..255 and -31..31 becomes 0.
void zu_joystick_setdeltax(int32_t device, int32_t stick, int32_t value);
void zu_joystick_setdeltay(int32_t device, int32_t stick, int32_t value);
void zu_joystick_setdeltaz(int32_t device, int32_t stick, int32_t value);
// Buttons 0 to 63: the state; 64 to 87: the stick direction; others 0.
int32_t zu_joystick_getbutton(int32_t device, int32_t button);
// Buttons 0 to 63: a negative value stores 0, one above 3 stores 1. Buttons
// 64 to 87: the value, limited to -255..255, pushes the stick's axis that
// way (through the axis setter, dead zone included).
void zu_joystick_setbutton(int32_t device, int32_t button, int32_t value);

// Back to program start: every device zeroed.
void zu_joystick_reset();

// Class facade.
class zu_joystick {
public:
    static int32_t getdeltax(int32_t device, int32_t stick) { return zu_joystick_getdeltax(device, stick); }
    static void setdeltax(int32_t device, int32_t stick, int32_t value) { zu_joystick_setdeltax(device, stick, value); }
    static int32_t getdeltay(int32_t device, int32_t stick) { return zu_joystick_getdeltay(device, stick); }
    static void setdeltay(int32_t device, int32_t stick, int32_t value) { zu_joystick_setdeltay(device, stick, value); }
    static void setdeltaz(int32_t device, int32_t stick, int32_t value) { zu_joystick_setdeltaz(device, stick, value); }
    static int32_t getbutton(int32_t device, int32_t button) { return zu_joystick_getbutton(device, button); }
    static void setbutton(int32_t device, int32_t button, int32_t value)
    {
        zu_joystick_setbutton(device, button, value);
    }
};
