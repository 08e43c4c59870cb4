// Pointer input (the pointer module follows; only what lower layers need now).
#pragma once
#include <cstdint>

// Right button state of pointer device 0 to 3 (non-zero while pressed).
int32_t zu_mouse_getrightbutton(int32_t device);

// Test control until the pointer module exists: sets the right button state.
void zu_mouse_setrightbutton_for_test(int32_t device, int32_t down);
void zu_mouse_reset();

// Registers the pointer's answer with the report sink: the right button of
// device 0 asks to go on after the console view.
void zu_mouse_link();
