// STAND-IN for the pointer module's share that the toolkit uses (see
// zu_mouse_standin.h).
#include "zu_mouse_standin.h"

#include "zu_bitmap.h"
#include "zu_keyboard_standin.h"
#include "zu_screen.h"

namespace {
// Keeps the left-button states of pointers 0 to 3, an unowned cursor bitmap and a frame hook in
// one static record; each modal display flushes the screen, counts the frame and runs the hook
// before it touches the keyboard.
struct zu_tmousestandin {
    int32_t left[4];
    zu_tbitmap* cursor;
    int32_t drawtype;
    zu_tmouseframehook hook;
    void* user;
    int32_t frames;
};
zu_tmousestandin s_mouse{};
}  // namespace

int32_t zu_mouse_getleftbutton(int32_t device)
{
    return device >= 0 && device <= 3 ? s_mouse.left[device] : 0;
}

void zu_mouse_setleftbutton(int32_t device, int32_t value)
{
    if (device >= 0 && device <= 3) s_mouse.left[device] = value;
}

void zu_mouse_setcursorbitmap(zu_tbitmap* bitmap, int32_t drawtype)
{
    zu_bitmap_crunch(bitmap, 0);
    s_mouse.cursor = bitmap;
    s_mouse.drawtype = drawtype;
}

zu_tbitmap* zu_mouse_getcursorbitmap() { return s_mouse.cursor; }

void zu_mouse_displaydynamic()
{
    zu_screen_flush();
    ++s_mouse.frames;
    if (s_mouse.hook) s_mouse.hook(s_mouse.user, s_mouse.frames);
    // The read empties the push-back slot and this refills it; the read also makes the key the
    // last key, 0 if none came.
    zu_keyboard_outkey(zu_keyboard_inkey());
}

void zu_mouse_setframehook_for_test(zu_tmouseframehook hook, void* user)
{
    s_mouse.hook = hook;
    s_mouse.user = user;
    s_mouse.frames = 0;
}

void zu_mouse_resetstandin() { s_mouse = zu_tmousestandin{}; }
