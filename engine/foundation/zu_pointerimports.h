// The pointer's import table: what the floors below the input devices reach
// of the pointer module (zu_mouse).
//
// The report sink asks it for the user's answer after the console view (go on
// or stop), and the screen tells it of every mode set, so that the pointer's
// clip box follows the screen. The pointer's link step (zu_mouse_link) sets
// the table once; the registration outlives the modules' resets.
//
// Every row is null unless the pointer fills it; a reader calls a row only
// when it is there and otherwise does what is written beside the row.
//
// The mode row only acts while the pointer is installed: the row is set by
// the link step with the others, and the pointer's function does nothing
// while the pointer is not installed, so the clip box follows the mode sets
// from installation to removal, as when the pointer registered itself with
// the screen at installation.
//
// Adding an upward need of the pointer: a row here and its entry in the
// pointer's table (zu_mouse.cpp).
#pragma once
#include <cstdint>

struct zu_tpointerimports {
    // The user's answer after the console view: 1 to go on, 0 to stop;
    // null: 0 (see zu_report_askcontinue).
    int32_t (*answer)() = nullptr;
    // A screen mode was set; null: nothing.
    void (*screenmode)() = nullptr;
};

// Registers the pointer's table (null removes it).
void zu_pointerimports_set(const zu_tpointerimports* table);
// The registered table; never null: an all-null table while none is set.
const zu_tpointerimports* zu_pointerimports_get();
