// Joystick module.
#include "zu_joystick.h"

#include "zu_mouse.h"

namespace {

// Keeps the stick axes and button states of all devices in one zeroed record. Getters and setters
// of the axes share one range-checked lookup, and a setter limits the value and applies the dead
// zone before it stores. The direction buttons have no storage of their own: reading one computes
// it from an axis, and writing one becomes an axis write.
struct zu_tjoystickglobal {
    zu_tjoystick devices[ZU_JOYSTICK_DEVICES];
};
zu_tjoystickglobal ptr_tjoystick;

// The axis of each direction of a stick: up and down on y, left and right on
// x, then z; even directions are the negative side.
constexpr int32_t kDirectionAxis[6] = {1, 1, 0, 0, 2, 2};

// Checks the device and the stick but not which, so callers must pass 0 to 2. Null means out of
// range.
int16_t* axis(int32_t device, int32_t stick, int32_t which)
{
    if (device < 0 || device >= ZU_JOYSTICK_DEVICES || stick < 0 || stick >= ZU_JOYSTICK_STICKS) return nullptr;
    return &ptr_tjoystick.devices[device].stick[stick][which];
}

// A non-zero answer is user activity.
int32_t joystick_answer(int32_t value)
{
    if (value != 0) zu_mouse_resetpower();
    return value;
}

int32_t limit(int32_t value)
{
    if (value < -ZU_JOYSTICK_RANGE) return -ZU_JOYSTICK_RANGE;
    if (value > ZU_JOYSTICK_RANGE) return ZU_JOYSTICK_RANGE;
    return value;
}

int32_t getaxis(int32_t device, int32_t stick, int32_t which)
{
    const int16_t* a = axis(device, stick, which);
    return a ? joystick_answer(*a) : 0;
}

void setaxis(int32_t device, int32_t stick, int32_t which, int32_t value)
{
    int16_t* a = axis(device, stick, which);
    if (!a) return;
    value = limit(value);
    // Values outside the dead zone are not rescaled: 31 is stored as 0 and 32 as 32.
    if (value >= -ZU_JOYSTICK_DEADZONE && value <= ZU_JOYSTICK_DEADZONE) value = 0;
    *a = static_cast<int16_t>(value);
}

}  // namespace

int32_t zu_joystick_getdeltax(int32_t device, int32_t stick) { return getaxis(device, stick, 0); }
int32_t zu_joystick_getdeltay(int32_t device, int32_t stick) { return getaxis(device, stick, 1); }
int32_t zu_joystick_getdeltaz(int32_t device, int32_t stick) { return getaxis(device, stick, 2); }
void zu_joystick_setdeltax(int32_t device, int32_t stick, int32_t value) { setaxis(device, stick, 0, value); }
void zu_joystick_setdeltay(int32_t device, int32_t stick, int32_t value) { setaxis(device, stick, 1, value); }
void zu_joystick_setdeltaz(int32_t device, int32_t stick, int32_t value) { setaxis(device, stick, 2, value); }

int32_t zu_joystick_getbutton(int32_t device, int32_t button)
{
    if (device < 0 || device >= ZU_JOYSTICK_DEVICES || button < 0) return 0;
    if (button < ZU_JOYSTICK_BUTTONS) return joystick_answer(ptr_tjoystick.devices[device].button[button]);
    if (button >= ZU_JOYSTICK_DERIVEDBUTTONS) return 0;
    // Button 75 is 11 past the stored ones, which gives stick 1 and k 5, the positive side of z.
    const int32_t stick = (button - ZU_JOYSTICK_BUTTONS) / 6;
    const int32_t k = (button - ZU_JOYSTICK_BUTTONS) % 6;
    // The lookup cannot be null here: the device was checked, and buttons 64 to 87 give sticks 0
    // to 3.
    const int32_t v = *axis(device, stick, kDirectionAxis[k]);
    if (k % 2 == 0) return joystick_answer(v <= 0 ? -v : 0);
    return joystick_answer(v >= 0 ? v : 0);
}

void zu_joystick_setbutton(int32_t device, int32_t button, int32_t value)
{
    if (device < 0 || device >= ZU_JOYSTICK_DEVICES || button < 0) return;
    if (button < ZU_JOYSTICK_BUTTONS) {
        // Limiting before the cast keeps large values from wrapping in the byte: 256 is stored as
        // 1, not 0.
        if (value < 0) value = ZU_JOYSTICK_UP;
        else if (value > ZU_JOYSTICK_RELEASED) value = ZU_JOYSTICK_PRESSED;
        ptr_tjoystick.devices[device].button[button] = static_cast<uint8_t>(value);
        return;
    }
    if (button >= ZU_JOYSTICK_DERIVEDBUTTONS) return;
    const int32_t stick = (button - ZU_JOYSTICK_BUTTONS) / 6;
    const int32_t k = (button - ZU_JOYSTICK_BUTTONS) % 6;
    // Limited before the sign change below, since negating the lowest int32_t would overflow.
    value = limit(value);
    // Both directions of an axis share its one value: 100 to button 66 stores -100 on x of stick
    // 0, and 0 to button 67 then sets that axis back to 0.
    setaxis(device, stick, kDirectionAxis[k], k % 2 == 0 ? -value : value);
}

void zu_joystick_reset() { ptr_tjoystick = zu_tjoystickglobal{}; }
