// Pointer module: the portable pointer state of four pointer devices.
//
// Each device 0 to 3 has a position and a movement of three axes and three
// buttons (0 up, 1 pressed this frame, 2 held). A clip box bounds every
// position stored; an idle counter, reset by any non-zero read of pointer,
// joystick or keyboard state, measures the time without input. The module
// draws a cursor over the engine's 16-bit screen, a built-in arrow or a
// bitmap, saving the pixels it covers and putting them back afterwards, and
// runs the two modal display loops of the toolkit and the tools.
//
// On this console the four pointers are the four remotes: the console back
// end writes positions and movements every presented frame, clears the
// buttons, and the device emulation turns the joysticks' D-pad and buttons
// into pointer movement and clicks.
//
// Decisions of this module:
// - The device emulation gives a pointer button 1 in the frame its joystick
//   button is pressed and 2 while the joystick reports it held, although the
//   back end clears the pointer buttons every frame (0 up, 1 pressed this
//   frame, 2 held, as the tools' loops read them).
// - While the module is installed every mode set of the screen resets the
//   clip box to the new screen; uninstall (and reset) ends it.
// - The link step sets the pointer's import table (zu_pointerimports.h): the
//   report sink's answer after the console view of an assertion (the right
//   button of device 0 asks to go on) and the screen's mode sets.
// - A clip bound is never below 0, also for a screen of size 0 (before any
//   mode, the box is 0 to 0).
// - The virtual buttons divide by the frame time through the guarded
//   division: a frame time of 0 reads 0; products wrap in 32 bits.
// - zu_mouse_display counts its rounds as the driver's modal rounds (the
//   host's watchdog): a headless run that never presses a button ends
//   through the halt hook.
//
// Devices above 3 (or below 0) read 0 and are not written; so are virtual
// buttons outside 0 to 8.
#pragma once
#include <cstdint>

struct zu_tbitmap;

constexpr int32_t ZU_MOUSE_DEVICES = 4;
constexpr int32_t ZU_MOUSE_ZMAX = 32767;
constexpr int32_t ZU_MOUSE_ARROWWIDTH = 8;
constexpr int32_t ZU_MOUSE_ARROWHEIGHT = 12;
constexpr int32_t ZU_MOUSE_ARROWWORDS = ZU_MOUSE_ARROWWIDTH * ZU_MOUSE_ARROWHEIGHT;
// Idle time after which zu_mouse_displaydynamic stops presenting frames, and
// the input polls it makes then.
constexpr int32_t ZU_MOUSE_IDLEMS = 500;
constexpr int32_t ZU_MOUSE_IDLEPOLLS = 70;

// Virtual buttons.
constexpr int32_t ZU_MOUSE_BUTTONUP = 0;
constexpr int32_t ZU_MOUSE_BUTTONDOWN = 1;
constexpr int32_t ZU_MOUSE_BUTTONLEFTMOVE = 2;
constexpr int32_t ZU_MOUSE_BUTTONRIGHTMOVE = 3;
constexpr int32_t ZU_MOUSE_BUTTONZDOWN = 4;
constexpr int32_t ZU_MOUSE_BUTTONZUP = 5;
constexpr int32_t ZU_MOUSE_BUTTONLEFT = 6;
constexpr int32_t ZU_MOUSE_BUTTONMIDDLE = 7;
constexpr int32_t ZU_MOUSE_BUTTONRIGHT = 8;

// One pointer device.
struct zu_tmouse {
    int32_t posx, posy, posz;
    int32_t deltax, deltay, deltaz;
    int32_t left, middle, right;
};

// The module record.
struct zu_tmouseglobal {
    int32_t xmin, ymin, xmax, ymax, zmin, zmax;  // clip box, inclusive
    int32_t idle;                                // milliseconds without input
    int32_t cursordrawtype;
    int32_t cursoroffsetx, cursoroffsety;        // hot spot
    zu_tbitmap* cursorbitmap;                    // not owned
    zu_tbitmap* capturebitmap;                   // owned: the pixels under a bitmap cursor
    uint32_t arrowsave[ZU_MOUSE_ARROWWORDS];     // the pixels under the arrow (RGB565)
};

// The built-in arrow: 8 x 12 RGB565 colours in the low 16 bits, 0 transparent.
extern const uint32_t zu_mouse_arrow[ZU_MOUSE_ARROWWORDS];

void zu_mouse_install();
void zu_mouse_uninstall();

// Clip box: each pair ordered, x within the screen's width, y its height, z
// within 0 to 32767. Positions already stored are not clamped again.
void zu_mouse_setclipping(int32_t x1, int32_t x2, int32_t y1, int32_t y2, int32_t z1, int32_t z2);
// The whole current screen, z 0 to 32767.
void zu_mouse_resetclipping();
int32_t zu_mouse_getclippingxmin();
int32_t zu_mouse_getclippingxmax();
int32_t zu_mouse_getclippingymin();
int32_t zu_mouse_getclippingymax();
int32_t zu_mouse_getclippingzmin();
int32_t zu_mouse_getclippingzmax();

int32_t zu_mouse_getposx(int32_t device);
int32_t zu_mouse_getposy(int32_t device);
int32_t zu_mouse_getposz(int32_t device);
// The value raised to the clip minimum, then lowered to the clip maximum.
void zu_mouse_setposx(int32_t device, int32_t value);
void zu_mouse_setposy(int32_t device, int32_t value);
void zu_mouse_setposz(int32_t device, int32_t value);
int32_t zu_mouse_getdeltax(int32_t device);
int32_t zu_mouse_getdeltay(int32_t device);
int32_t zu_mouse_getdeltaz(int32_t device);
void zu_mouse_setdeltax(int32_t device, int32_t value);
void zu_mouse_setdeltay(int32_t device, int32_t value);
void zu_mouse_setdeltaz(int32_t device, int32_t value);
int32_t zu_mouse_getleftbutton(int32_t device);
int32_t zu_mouse_getmiddlebutton(int32_t device);
int32_t zu_mouse_getrightbutton(int32_t device);
// Stored unchanged (0 consumes a click).
void zu_mouse_setleftbutton(int32_t device, int32_t value);
void zu_mouse_setmiddlebutton(int32_t device, int32_t value);
void zu_mouse_setrightbutton(int32_t device, int32_t value);
// Virtual buttons 0 to 8: movements in pixels per 256 ms, and the buttons
// (255 while down). Writing a movement button sets the movement; writing a
// pointer button presses it (1, or 2 when it was down), whatever the value.
int32_t zu_mouse_getbutton(int32_t device, int32_t id);
void zu_mouse_setbutton(int32_t device, int32_t id, int32_t value);
// Idle counter := 0.
void zu_mouse_resetpower();
int32_t zu_mouse_getidle();

// Cursor: a bitmap (unpacked here; null: the arrow) drawn with a draw type.
void zu_mouse_setcursorbitmap(zu_tbitmap* bitmap, int32_t drawtype);
zu_tbitmap* zu_mouse_getcursorbitmap();
int32_t zu_mouse_getcursordrawtype();
void zu_mouse_setcursoroffset(int32_t x, int32_t y);
void zu_mouse_getcursoroffset(int32_t* x, int32_t* y);
// Draws the cursor of a pointer at (x, y), saving what it covers, and puts
// the saved pixels back.
void zu_mouse_setarrow(int32_t x, int32_t y);
void zu_mouse_resetarrow(int32_t x, int32_t y);

// Modal display on pointer 0: shows the cursor and waits until a button is
// pressed (returns on a button state of 1).
void zu_mouse_display();
// One frame of a modal loop: shows the cursor once, and after 500 ms without
// input polls the input at most 70 times without presenting a frame.
void zu_mouse_displaydynamic();
// Pointer input from the joysticks: stick 0 moves each pointer by a pixel,
// buttons 0, 1 and 2 are the left, right and middle clicks (left and right
// together a middle click).
void zu_mouse_deviceemulation();

// Back to program start (uninstall).
void zu_mouse_reset();

// Registers the answer after the console view with the report sink (the
// right button of device 0).
void zu_mouse_link();

// Class facade.
class zu_mouse {
public:
    static int32_t getposx(int32_t device) { return zu_mouse_getposx(device); }
    static void setposx(int32_t device, int32_t value) { zu_mouse_setposx(device, value); }
    static int32_t getposy(int32_t device) { return zu_mouse_getposy(device); }
    static void setposy(int32_t device, int32_t value) { zu_mouse_setposy(device, value); }
    static void setdeltax(int32_t device, int32_t value) { zu_mouse_setdeltax(device, value); }
    static void setdeltay(int32_t device, int32_t value) { zu_mouse_setdeltay(device, value); }
    static void setleftbutton(int32_t device, int32_t value) { zu_mouse_setleftbutton(device, value); }
    static void setmiddlebutton(int32_t device, int32_t value) { zu_mouse_setmiddlebutton(device, value); }
    static void setrightbutton(int32_t device, int32_t value) { zu_mouse_setrightbutton(device, value); }
    static void deviceemulation() { zu_mouse_deviceemulation(); }
};
