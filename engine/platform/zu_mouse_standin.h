// STAND-IN for the pointer module's share that the window toolkit uses: the
// left button of pointer 0, the cursor bitmap and the one-frame modal display,
// with the module's final interface, until the input devices are built. The
// file has its own name so that it does not collide with the module's own;
// it goes when the module comes (zu_mouse.h then declares these).
//
// The one-frame display presents the screen, then lets the frame's input
// arrive: the test hook below stands for the console back end's input step of
// the flush (a test feeds keys and clicks from it); then a key is read and
// pushed back at once, so that the caller still sees it. It does not draw the
// cursor, keep the idle counter or skip frames while no input comes.
#pragma once
#include <cstdint>

struct zu_tbitmap;

// Button states: 0 up, 1 pressed since the last poll, 2 held.
int32_t zu_mouse_getleftbutton(int32_t device);
void zu_mouse_setleftbutton(int32_t device, int32_t value);
// Stores the cursor bitmap (unpacked; not owned) and its draw type; null
// returns to the built-in arrow.
void zu_mouse_setcursorbitmap(zu_tbitmap* bitmap, int32_t drawtype);
zu_tbitmap* zu_mouse_getcursorbitmap();
void zu_mouse_displaydynamic();

// Test control: called by every one-frame display after the frame is
// presented, with the number of frames shown so far (from 1).
using zu_tmouseframehook = void (*)(void* user, int32_t frame);
void zu_mouse_setframehook_for_test(zu_tmouseframehook hook, void* user);
// Program-start state of this share: buttons up, no cursor, no hook.
void zu_mouse_resetstandin();
