// STAND-IN for the keyboard module (see zu_keyboard_standin.h).
#include "zu_keyboard_standin.h"

#include "zu_driver.h"

namespace {
struct zu_tkeyboardstandin {
    int32_t pushed;  // key pushed back for the next read, 0 for none
    int32_t last;    // key answered by the last read
};
zu_tkeyboardstandin s_keyboard{};
}  // namespace

int32_t zu_keyboard_inkey()
{
    int32_t key = zu_driver_inkey();
    if (key == 0) key = s_keyboard.pushed;
    s_keyboard.pushed = 0;
    s_keyboard.last = key;
    return key;
}

void zu_keyboard_outkey(int32_t key) { s_keyboard.pushed = key; }

int32_t zu_keyboard_getlastkey() { return s_keyboard.last; }

void zu_keyboard_setlastkey(int32_t key) { s_keyboard.last = key; }

void zu_keyboard_reset() { s_keyboard = zu_tkeyboardstandin{}; }
