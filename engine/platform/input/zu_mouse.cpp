// Pointer module.
#include "zu_mouse.h"

#include "zu_bitmap.h"
#include "zu_driver.h"
#include "zu_joystick.h"
#include "zu_keyboard.h"
#include "zu_numeric.h"
#include "zu_pointerimports.h"
#include "zu_report.h"
#include "zu_screen.h"
#include "zu_sys.h"

namespace {

// Keeps the pointer devices, the clip box, the cursor and an idle counter in one record. Accessors
// and virtual buttons work on that record, and the joystick emulation feeds it from stick 0 and
// the first three buttons of each joystick. The cursor is drawn by saving the pixels under it, so
// a setarrow must be followed by a resetarrow at the same position before the next one. The
// display functions run that cycle around a screen flush and watch device 0 for input.
constexpr uint32_t O = 1;            // outline, near black
constexpr uint32_t W = 0xFFFFFFFFu;  // white

struct zu_tmousestate {
    zu_tmouseglobal global;
    zu_tmouse devices[ZU_MOUSE_DEVICES];
    bool installed;
};
zu_tmousestate ptr_tmouse;

zu_tmouseglobal& g() { return ptr_tmouse.global; }

zu_tmouse* device(int32_t d) { return (d >= 0 && d < ZU_MOUSE_DEVICES) ? &ptr_tmouse.devices[d] : nullptr; }

// Movement and button getters answer through here. Position getters do not, so reading a position
// leaves the idle counter alone.
int32_t mouse_answer(int32_t value)
{
    if (value != 0) g().idle = 0;
    return value;
}

// A field of a pointer device; 0 (read) or nothing (write) out of range.
int32_t field(int32_t d, int32_t zu_tmouse::*member) { return device(d) ? device(d)->*member : 0; }

void store(int32_t d, int32_t zu_tmouse::*member, int32_t value)
{
    if (zu_tmouse* m = device(d)) m->*member = value;
}

int32_t clampto(int32_t v, int32_t low, int32_t high)
{
    if (v < low) v = low;
    if (v > high) v = high;
    return v;
}

// A bound inside 0 .. size - 1 (0 for a screen of size 0).
int32_t bound(int32_t v, int32_t size)
{
    if (v >= size) v = size - 1;
    if (v < 0) v = 0;
    return v;
}

// Movement as a virtual button: pixels per 256 ms on one side.
int32_t speed(int32_t movement, bool negative)
{
    if (negative ? movement >= 0 : movement <= 0) return 0;
    const int32_t amount = negative ? zu_wrapsub(0, movement) : movement;
    // With the timer at 16, a movement of 8 pixels gives 8 * 256 / 16 = 128.
    return zu_div(zu_wrapmul(amount, 256), zu_sys_gettimer());
}

// Turns the previous state into the next one of a button that is down: 0 becomes 1, a new press,
// and 1 or 2 becomes 2, held.
int32_t pressed(int32_t state) { return state != 0 ? 2 : 1; }

// The arrow's corner and drawn size for a pointer at (x, y): clipped on the
// right and at the bottom only.
void arrowarea(int32_t x, int32_t y, int32_t* cx, int32_t* cy, int32_t* width, int32_t* height)
{
    *cx = zu_wrapsub(x, g().cursoroffsetx);
    *cy = zu_wrapsub(y, g().cursoroffsety);
    const int32_t sw = zu_screen_getsizex(), sh = zu_screen_getsizey();
    *width = ZU_MOUSE_ARROWWIDTH;
    *height = ZU_MOUSE_ARROWHEIGHT;
    // On a screen 640 wide, a corner at x 636 leaves a width of 4. Beyond the right edge the width
    // is 0 or negative, and the arrow loops then run no round.
    if (*cx >= sw - ZU_MOUSE_ARROWWIDTH) *width = sw - *cx;
    if (*cy >= sh - ZU_MOUSE_ARROWHEIGHT) *height = sh - *cy;
}

// Splits a 5-6-5 word into 8-bit channels: red from bits 11 to 15, green from 5 to 10, blue from 0
// to 4. The masks drop higher bits, so W draws as 248, 252, 248, and O as a blue of 8.
void drawword(int32_t x, int32_t y, uint32_t w)
{
    zu_screen_drawpixel(x, y, 255, int32_t((w >> 8) & 0xF8), int32_t((w >> 3) & 0xFC), int32_t((w << 3) & 0xF8), 0,
                        255, 255, 255, 255);
}

// A stick pushed at least halfway moves the pointer a pixel on that axis.
void emulateaxis(int32_t d, int32_t stick, int32_t zu_tmouse::*pos, int32_t zu_tmouse::*delta,
                 void (*setpos)(int32_t, int32_t))
{
    if (stick > -128 && stick < 128) return;
    const int32_t step = stick >= 128 ? 1 : -1;
    zu_tmouse& m = ptr_tmouse.devices[d];
    setpos(d, zu_wrapadd(m.*pos, step));
    // The position setter clips, but the movement is counted in full, so a stick pushed against
    // the edge of the clip box still reports movement.
    m.*delta = zu_wrapadd(m.*delta, step);
}

bool anybutton(const zu_tmouse& m) { return m.left != 0 || m.middle != 0 || m.right != 0; }
// Only state 1 counts as a press. A button already held at 2 satisfies anybutton but not this
// test, so it does not end the modal display.
bool anypress(const zu_tmouse& m) { return m.left == 1 || m.middle == 1 || m.right == 1; }

// A key read and pushed back at once, so that the caller still sees it.
int32_t peekkey()
{
    // A key that nobody takes is found again by the next peek, unless a newer driver key replaces
    // it. The peek also makes it the last key, and a non-zero key resets the idle counter.
    const int32_t key = zu_keyboard_inkey();
    zu_keyboard_outkey(key);
    return key;
}

}  // namespace

// Stored row by row. A 0 word is skipped when drawing, so the screen shows through there.
const uint32_t zu_mouse_arrow[ZU_MOUSE_ARROWWORDS] = {
    O, 0, 0, 0, 0, 0, 0, 0,  //
    O, O, 0, 0, 0, 0, 0, 0,  //
    O, W, O, 0, 0, 0, 0, 0,  //
    O, W, W, O, 0, 0, 0, 0,  //
    O, W, W, W, O, 0, 0, 0,  //
    O, W, W, W, W, O, 0, 0,  //
    O, W, W, W, W, W, O, 0,  //
    O, W, W, W, W, W, W, O,  //
    O, W, W, W, W, W, O, 0,  //
    O, W, O, O, O, W, O, 0,  //
    O, O, 0, 0, O, W, W, O,  //
    0, 0, 0, 0, 0, O, O, 0,  //
};

void zu_mouse_install()
{
    // Frees an earlier capture bitmap and zeroes the record, so a repeated install starts from
    // zeros. The clip box is then a single point, and positions clamp to 0 until a mode set or a
    // clipping call fills it.
    zu_mouse_uninstall();
    ptr_tmouse.installed = true;
}

void zu_mouse_uninstall()
{
    // The capture bitmap is the module's own and must be freed before its pointer is zeroed with
    // the record. The cursor bitmap is only forgotten, not freed.
    zu_bitmap_free(g().capturebitmap);
    ptr_tmouse = zu_tmousestate{};
}

void zu_mouse_reset() { zu_mouse_uninstall(); }

namespace {
// The screen's mode sets reach the clip box only while the pointer is
// installed (zu_pointerimports.h).
void onmode()
{
    if (ptr_tmouse.installed) zu_mouse_resetclipping();
}
constexpr zu_tpointerimports kImports = {.answer = [] { return zu_mouse_getrightbutton(0); }, .screenmode = onmode};
}  // namespace

// The record is a constant with static storage, so the pointer handed over stays valid for the
// whole run.
void zu_mouse_link() { zu_pointerimports_set(&kImports); }

// ---- clip box ----

void zu_mouse_setclipping(int32_t x1, int32_t x2, int32_t y1, int32_t y2, int32_t z1, int32_t z2)
{
    const int32_t w = zu_screen_getsizex(), h = zu_screen_getsizey();
    x1 = bound(x1, w);
    x2 = bound(x2, w);
    y1 = bound(y1, h);
    y2 = bound(y2, h);
    z1 = clampto(z1, 0, ZU_MOUSE_ZMAX);
    z2 = clampto(z2, 0, ZU_MOUSE_ZMAX);
    // Each pair is sorted after limiting, so the corners may come in either order and min never
    // exceeds max, which clampto relies on. On a width of 640, x1 = 700 and x2 = 10 give 10 to
    // 639.
    g().xmin = x1 < x2 ? x1 : x2;
    g().xmax = x1 < x2 ? x2 : x1;
    g().ymin = y1 < y2 ? y1 : y2;
    g().ymax = y1 < y2 ? y2 : y1;
    g().zmin = z1 < z2 ? z1 : z2;
    g().zmax = z1 < z2 ? z2 : z1;
}

void zu_mouse_resetclipping()
{
    g().xmin = 0;
    // For a width of 0 the first argument is -1, and bound raises it to 0, so the maximum does not
    // fall below the minimum.
    g().xmax = bound(zu_screen_getsizex() - 1, zu_screen_getsizex());
    g().ymin = 0;
    g().ymax = bound(zu_screen_getsizey() - 1, zu_screen_getsizey());
    g().zmin = 0;
    g().zmax = ZU_MOUSE_ZMAX;
}

int32_t zu_mouse_getclippingxmin() { return g().xmin; }
int32_t zu_mouse_getclippingxmax() { return g().xmax; }
int32_t zu_mouse_getclippingymin() { return g().ymin; }
int32_t zu_mouse_getclippingymax() { return g().ymax; }
int32_t zu_mouse_getclippingzmin() { return g().zmin; }
int32_t zu_mouse_getclippingzmax() { return g().zmax; }

// ---- positions, movements, buttons ----

int32_t zu_mouse_getposx(int32_t d) { return field(d, &zu_tmouse::posx); }
int32_t zu_mouse_getposy(int32_t d) { return field(d, &zu_tmouse::posy); }
int32_t zu_mouse_getposz(int32_t d) { return field(d, &zu_tmouse::posz); }
// Positions are clipped when they are written. A later change of the clip box leaves a stored
// position as it is until the next write.
void zu_mouse_setposx(int32_t d, int32_t value) { store(d, &zu_tmouse::posx, clampto(value, g().xmin, g().xmax)); }
void zu_mouse_setposy(int32_t d, int32_t value) { store(d, &zu_tmouse::posy, clampto(value, g().ymin, g().ymax)); }
void zu_mouse_setposz(int32_t d, int32_t value) { store(d, &zu_tmouse::posz, clampto(value, g().zmin, g().zmax)); }
int32_t zu_mouse_getdeltax(int32_t d) { return mouse_answer(field(d, &zu_tmouse::deltax)); }
int32_t zu_mouse_getdeltay(int32_t d) { return mouse_answer(field(d, &zu_tmouse::deltay)); }
int32_t zu_mouse_getdeltaz(int32_t d) { return mouse_answer(field(d, &zu_tmouse::deltaz)); }
void zu_mouse_setdeltax(int32_t d, int32_t value) { store(d, &zu_tmouse::deltax, value); }
void zu_mouse_setdeltay(int32_t d, int32_t value) { store(d, &zu_tmouse::deltay, value); }
void zu_mouse_setdeltaz(int32_t d, int32_t value) { store(d, &zu_tmouse::deltaz, value); }
int32_t zu_mouse_getleftbutton(int32_t d) { return mouse_answer(field(d, &zu_tmouse::left)); }
int32_t zu_mouse_getmiddlebutton(int32_t d) { return mouse_answer(field(d, &zu_tmouse::middle)); }
int32_t zu_mouse_getrightbutton(int32_t d) { return mouse_answer(field(d, &zu_tmouse::right)); }
void zu_mouse_setleftbutton(int32_t d, int32_t value) { store(d, &zu_tmouse::left, value); }
void zu_mouse_setmiddlebutton(int32_t d, int32_t value) { store(d, &zu_tmouse::middle, value); }
void zu_mouse_setrightbutton(int32_t d, int32_t value) { store(d, &zu_tmouse::right, value); }

int32_t zu_mouse_getbutton(int32_t d, int32_t id)
{
    if (!device(d)) return 0;
    switch (id) {
        case ZU_MOUSE_BUTTONUP: return speed(zu_mouse_getdeltay(d), true);
        case ZU_MOUSE_BUTTONDOWN: return speed(zu_mouse_getdeltay(d), false);
        case ZU_MOUSE_BUTTONLEFTMOVE: return speed(zu_mouse_getdeltax(d), true);
        case ZU_MOUSE_BUTTONRIGHTMOVE: return speed(zu_mouse_getdeltax(d), false);
        case ZU_MOUSE_BUTTONZDOWN: return speed(zu_mouse_getdeltaz(d), true);
        case ZU_MOUSE_BUTTONZUP: return speed(zu_mouse_getdeltaz(d), false);
        // States 1 and 2 both read 255 here; zu_mouse_getleftbutton and its siblings keep them
        // apart.
        case ZU_MOUSE_BUTTONLEFT: return zu_mouse_getleftbutton(d) ? 255 : 0;
        case ZU_MOUSE_BUTTONMIDDLE: return zu_mouse_getmiddlebutton(d) ? 255 : 0;
        case ZU_MOUSE_BUTTONRIGHT: return zu_mouse_getrightbutton(d) ? 255 : 0;
        default: return 0;
    }
}

void zu_mouse_setbutton(int32_t d, int32_t id, int32_t value)
{
    zu_tmouse* m = device(d);
    if (!m) return;
    switch (id) {
        // Stored as a raw movement, while zu_mouse_getbutton scales by the timer: 8 written here
        // becomes a deltay of -8 and reads back as 128 with the timer at 16.
        case ZU_MOUSE_BUTTONUP: m->deltay = zu_wrapsub(0, value); break;
        case ZU_MOUSE_BUTTONDOWN: m->deltay = value; break;
        case ZU_MOUSE_BUTTONLEFTMOVE: m->deltax = zu_wrapsub(0, value); break;
        case ZU_MOUSE_BUTTONRIGHTMOVE: m->deltax = value; break;
        case ZU_MOUSE_BUTTONZDOWN: m->deltaz = zu_wrapsub(0, value); break;
        case ZU_MOUSE_BUTTONZUP: m->deltaz = value; break;
        // The three real buttons ignore the value and take each call as a press. Storing 0 through
        // their own setters releases them.
        case ZU_MOUSE_BUTTONLEFT: m->left = pressed(m->left); break;
        case ZU_MOUSE_BUTTONMIDDLE: m->middle = pressed(m->middle); break;
        case ZU_MOUSE_BUTTONRIGHT: m->right = pressed(m->right); break;
        default: break;
    }
}

void zu_mouse_resetpower() { g().idle = 0; }
int32_t zu_mouse_getidle() { return g().idle; }

// ---- cursor ----

void zu_mouse_setcursorbitmap(zu_tbitmap* bitmap, int32_t drawtype)
{
    zu_bitmap_crunch(bitmap, 0);
    // Kept by pointer, so the bitmap must stay alive for as long as it is the cursor.
    g().cursorbitmap = bitmap;
    g().cursordrawtype = drawtype;
    // The capture bitmap has the size of the cursor, so each change of cursor replaces it. A null
    // bitmap leaves none and brings back the built-in arrow.
    zu_bitmap_free(g().capturebitmap);
    g().capturebitmap = nullptr;
    if (bitmap)
        g().capturebitmap = zu_bitmap_create("Capture", zu_bitmap_getsizex(bitmap), zu_bitmap_getsizey(bitmap), 16);
}

zu_tbitmap* zu_mouse_getcursorbitmap() { return g().cursorbitmap; }
int32_t zu_mouse_getcursordrawtype() { return g().cursordrawtype; }

void zu_mouse_setcursoroffset(int32_t x, int32_t y)
{
    g().cursoroffsetx = x;
    g().cursoroffsety = y;
}

void zu_mouse_getcursoroffset(int32_t* x, int32_t* y)
{
    if (x) *x = g().cursoroffsetx;
    if (y) *y = g().cursoroffsety;
}

void zu_mouse_setarrow(int32_t x, int32_t y)
{
    int32_t cx, cy, width, height;
    arrowarea(x, y, &cx, &cy, &width, &height);
    if (g().cursorbitmap) {
        // The capture has to come before the drawing, or the cursor itself would be saved as
        // background.
        zu_screen_capturebitmap(cx, cy, g().capturebitmap);
        zu_screen_drawbitmap(cx, cy, g().cursorbitmap, g().cursordrawtype, 255, 255, 255, 255);
        return;
    }
    for (int32_t r = 0; r < height; ++r) {
        for (int32_t k = 0; k < width; ++k) {
            int32_t red, green, blue;
            zu_screen_getpixel(cx + k, cy + r, &red, &green, &blue);
            // Pixels under transparent parts are saved too, because zu_mouse_resetarrow redraws
            // the whole rectangle. The 5-6-5 word loses the low bits: a red of 255 comes back as
            // 248.
            g().arrowsave[r * ZU_MOUSE_ARROWWIDTH + k] =
                uint32_t(blue >> 3) | (uint32_t(red & 0xF8) << 8) | (uint32_t(green & 0xFC) << 3);
            const uint32_t w = zu_mouse_arrow[r * ZU_MOUSE_ARROWWIDTH + k];
            if (w != 0) drawword(cx + k, cy + r, w);
        }
    }
}

void zu_mouse_resetarrow(int32_t x, int32_t y)
{
    int32_t cx, cy, width, height;
    // The area is computed again and not remembered, so the cursor offset, the cursor bitmap and
    // the screen size must not change between setting and resetting the arrow.
    arrowarea(x, y, &cx, &cy, &width, &height);
    if (g().cursorbitmap) {
        zu_screen_drawbitmap(cx, cy, g().capturebitmap, 0, 255, 255, 255, 255);
        return;
    }
    // Every saved word is drawn, 0 included: here 0 is a black background pixel, not a transparent
    // one.
    for (int32_t r = 0; r < height; ++r)
        for (int32_t k = 0; k < width; ++k) drawword(cx + k, cy + r, g().arrowsave[r * ZU_MOUSE_ARROWWIDTH + k]);
}

// ---- modal display ----

void zu_mouse_display()
{
    zu_drivermodal watchdog("zu_mouse_display");
    const zu_tmouse& m = ptr_tmouse.devices[0];
    for (;;) {
        const int32_t x = m.posx, y = m.posy;
        zu_mouse_setarrow(x, y);
        g().idle = 0;
        zu_screen_flush();
        // m refers to the live record, so a move or a new press that arrives while input is read
        // ends the wait.
        while (m.posx == x && m.posy == y && !anypress(m)) {
            watchdog.round();
            zu_driver_readinput();
        }
        // Uses the saved x and y, since the pointer may have moved and the background must go back
        // where the arrow was drawn.
        zu_mouse_resetarrow(x, y);
        // Only a new press leaves the display; after a mere move the loop draws the arrow at its
        // new place.
        if (anypress(m)) return;
        watchdog.round();
    }
}

void zu_mouse_displaydynamic()
{
    const zu_tmouse& m = ptr_tmouse.devices[0];
    const int32_t x = m.posx, y = m.posy;
    zu_mouse_setarrow(x, y);
    zu_screen_flush();
    // Taken off right after the flush, so the caller's next drawing does not find the arrow in the
    // picture.
    zu_mouse_resetarrow(x, y);
    int32_t key = peekkey();
    if (m.posx != x || m.posy != y || anybutton(m) || key != 0) {
        g().idle = 0;
        return;
    }
    // Below the limit the timer value is added and the call returns. At the limit the counter
    // stays, so later calls go on to the polling loop until some activity sets it to 0.
    if (g().idle < ZU_MOUSE_IDLEMS) {
        g().idle = zu_wrapadd(g().idle, zu_sys_gettimer());
        return;
    }
    // Idle: poll the input without presenting frames.
    for (int32_t i = 0; i < ZU_MOUSE_IDLEPOLLS; ++i) {
        // The number of polls is bounded, so control returns to the caller even when no input
        // comes.
        zu_driver_readinput();
        key = peekkey();
        if (m.posx != x || m.posy != y || anybutton(m) || key != 0) return;
    }
}

void zu_mouse_deviceemulation()
{
    for (int32_t d = 0; d < ZU_MOUSE_DEVICES; ++d) {
        zu_tmouse& m = ptr_tmouse.devices[d];
        // Reading the stick already resets the idle counter for a non-zero answer: a push of 40
        // counts as activity although it is too small to move the pointer.
        emulateaxis(d, zu_joystick_getdeltax(d, 0), &zu_tmouse::posx, &zu_tmouse::deltax, zu_mouse_setposx);
        emulateaxis(d, zu_joystick_getdeltay(d, 0), &zu_tmouse::posy, &zu_tmouse::deltay, zu_mouse_setposy);
        // The z movement is replaced on each call by the stick's value, 0 at rest, whereas x and y
        // add one step to what is there.
        m.deltaz = zu_joystick_getdeltaz(d, 0);
        // A joystick button held since the previous frame is a held pointer
        // button (2), whatever the back end cleared before.
        const auto emulate = [](int32_t joystick, int32_t state) {
            return joystick == ZU_JOYSTICK_HELD ? 2 : pressed(state);
        };
        // A joystick button that reads 0 leaves the pointer button as it was, so this step does
        // not release a button set from elsewhere.
        if (zu_joystick_getbutton(d, 0) != 0) m.left = emulate(zu_joystick_getbutton(d, 0), m.left);
        if (zu_joystick_getbutton(d, 1) != 0) m.right = emulate(zu_joystick_getbutton(d, 1), m.right);
        if (zu_joystick_getbutton(d, 2) != 0) m.middle = emulate(zu_joystick_getbutton(d, 2), m.middle);
        // Left and right together act as the middle button: left 1, right 1 and middle 0 become 0,
        // 0 and 1. If middle is still 1 at the next such call, it becomes 2.
        if (m.left != 0 && m.right != 0) {
            m.left = 0;
            m.right = 0;
            m.middle = pressed(m.middle);
        }
    }
}
