// Screen module: the list of screen modes the driver offers, the current mode,
// the 16-bit software frame buffer every 2D drawing routine writes into, and
// the drawing itself (pixel, line and box in the twelve draw modes of
// zu_drawmode.h, and the four bitmap blits).
//
// Frame buffer: width x height RGB565 pixels, rows from the top without gaps,
// each pixel stored low byte first (first byte green bits 2-0 and blue, second
// byte red and green bits 5-3), whatever the declared depth of the mode.
// Unpacking gives red and blue 0-248 and green 0-252 (low bits zero); packing
// drops the low bits of each channel.
//
// Decisions of this module:
// - The frame buffer is always a block of the general allocator
//   (zu_mem_clearallocdebug) or null, on every side: the driver's mode switch
//   allocates and frees it so, and so do the script operations
//   zu_screen_allocbuffer / zu_screen_deallocbuffer and zu_screen_reset. A
//   buffer is therefore never freed by an allocator that did not make it. The
//   display buffers of the modes belong to the driver and are never freed here.
// - Modules that keep the frame buffer pointer or the screen size (the 3D
//   renderer) register a change hook: it is called after the buffer pointer
//   changes (zu_screen_setbuffer with another pointer, allocbuffer,
//   deallocbuffer) and after every zu_screen_setmode that sets a mode, so that
//   nobody goes on writing into a freed buffer.
// - After every zu_screen_setmode that sets a mode, and only then, the
//   pointer's import table is told (zu_pointerimports.h): the pointer module
//   resets its clip box to the new screen there while it is installed.
// - zu_screen_reset returns the module to its program-start state: mode list
//   freed, current mode zeroed, frame buffer freed, hooks dropped.
#pragma once
#include <cstdint>

struct zu_tbitmap;
class zu_bitmap;

constexpr int32_t ZU_SCREEN_NAMESIZE = 512;
constexpr int32_t ZU_SCREEN_MAXHOOK = 8;

// One registered screen mode.
struct zu_tscreenmode {
    char drivername[ZU_SCREEN_NAMESIZE];  // compared without regard to case
    int32_t sizex;
    int32_t sizey;
    int32_t bitpixel;  // declared depth; drawing is always 16-bit
    void* buffer1;     // display buffers owned by the driver
    void* buffer2;
    int32_t driverid;
};

// Called with its user pointer after the frame buffer or the mode changed;
// read the new state with zu_screen_getbuffer / getsizex / getsizey.
using zu_tscreenchangehook = void (*)(void* user);

struct zu_tscreenhook {
    zu_tscreenchangehook hook;
    void* user;
};

// Module state.
struct zu_tscreenbase {
    int32_t currentmode;     // index of the mode last set
    zu_tscreenmode current;  // copy of that mode, taken when it was set
    int32_t nbmode;
    zu_tscreenmode* modes;   // nbmode contiguous cells
    void* buffer;            // the 2D frame buffer (general allocator) or null
    zu_tscreenhook hooks[ZU_SCREEN_MAXHOOK];
};

extern zu_tscreenbase* ptr_tscreenbase;

void zu_screen_reset();

// ---- mode list (filled by the driver) ----

// Appends a mode unless one with the same seven values (name without regard to
// case) is registered already.
void zu_screen_insertmode(int32_t width, int32_t height, int32_t bitpixel, int32_t driverid, void* buffer1,
                          void* buffer2, const char* drivername);
// Frees the list (count and list become 0); the current mode copy and the
// frame buffer stay as they are.
void zu_screen_freemode();
int32_t zu_screen_getnbmode();
// Fields of registered mode i; 0 (null) when i is out of range.
int32_t zu_screen_getmodesizex(int32_t i);
int32_t zu_screen_getmodesizey(int32_t i);
int32_t zu_screen_getmodesize(int32_t i);  // width x height x 2
int32_t zu_screen_getmodebitpixel(int32_t i);
int32_t zu_screen_getmodedriverid(int32_t i);
void* zu_screen_getmodebuffer1(int32_t i);
void* zu_screen_getmodebuffer2(int32_t i);
char* zu_screen_getmodedrivername(int32_t i);

// ---- current mode ----

// Chooses a mode: the index when it is valid, else the exact match of size,
// depth and driver name, else the mode of that driver that fits inside the
// request with the least squared distance, else the nearest mode of that
// driver. At an equal distance a later mode takes the place of an earlier one
// only as 16 bits over 15, 15 or 16 over 32, and 15, 16 or 32 over 24. A null
// or empty name means the driver of the first mode; a name no mode carries
// picks mode 0. The chosen mode is copied into the current mode, then the
// driver's zu_driver_screensetmode replaces the frame buffer and the change
// hooks are called. Nothing happens while no mode is registered.
void zu_screen_setmode(int32_t width, int32_t height, int32_t bitpixel, int32_t index, const char* drivername);
int32_t zu_screen_getcurrentmode();
int32_t zu_screen_getsizex();
int32_t zu_screen_getsizey();
int32_t zu_screen_getsize();  // width x height x 2
int32_t zu_screen_getbitpixel();
void zu_screen_setbitpixel(int32_t bitpixel);  // declared depth only
int32_t zu_screen_getdriverid();
char* zu_screen_getdrivername();
void* zu_screen_getbuffer1();
void zu_screen_setbuffer1(void* buffer);
void* zu_screen_getbuffer2();
void zu_screen_setbuffer2(void* buffer);

// ---- frame buffer ----

void* zu_screen_getbuffer();
// Only stores the pointer (the caller frees the old one); calls the change
// hooks when the pointer differs.
void zu_screen_setbuffer(void* buffer);
// Frees the current buffer and allocates a zeroed one of the current size.
void zu_screen_allocbuffer();
// Frees the current buffer and sets the pointer to null.
void zu_screen_deallocbuffer();
// Change hooks: 1 when registered (or already there), 0 when the table is full
// or the hook is null.
int32_t zu_screen_addchangehook(zu_tscreenchangehook hook, void* user);
void zu_screen_removechangehook(zu_tscreenchangehook hook, void* user);

// Fills the whole frame buffer with black.
void zu_screen_clear();
// Presents the frame through the driver (which also polls the input devices).
void zu_screen_flush();
// Unpacked channels of pixel (x, y); 0, 0, 0 outside the screen.
void zu_screen_getpixel(int32_t x, int32_t y, int32_t* red, int32_t* green, int32_t* blue);
// Copies the screen area at (x, y) of the bitmap's size into a 16-bit bitmap.
void zu_screen_capturebitmap(int32_t x, int32_t y, zu_tbitmap* bitmap);

// ---- primitives (draw modes 0-11, four modulators alpha, red, green, blue) ----

void zu_screen_drawpixel(int32_t x, int32_t y, int32_t alpha, int32_t red, int32_t green, int32_t blue, int32_t mode,
                         int32_t malpha, int32_t mred, int32_t mgreen, int32_t mblue);
void zu_screen_drawline(float x1, float y1, float x2, float y2, int32_t alpha, int32_t red, int32_t green,
                        int32_t blue, int32_t mode, int32_t malpha, int32_t mred, int32_t mgreen, int32_t mblue);
// Columns x to x + width - 1, rows y to y + height - 1; a negative size extends
// the box to the left or upward.
void zu_screen_drawbox(int32_t x, int32_t y, int32_t width, int32_t height, int32_t alpha, int32_t red, int32_t green,
                       int32_t blue, int32_t mode, int32_t malpha, int32_t mred, int32_t mgreen, int32_t mblue);

// ---- bitmap blits (8, 12, 15, 16, 24 or 32-bit sources) ----

void zu_screen_drawbitmap(int32_t x, int32_t y, zu_tbitmap* bitmap, int32_t mode, int32_t malpha, int32_t mred,
                          int32_t mgreen, int32_t mblue);
void zu_screen_drawbitmapblock(int32_t x, int32_t y, int32_t sx, int32_t sy, int32_t width, int32_t height,
                               zu_tbitmap* bitmap, int32_t mode, int32_t malpha, int32_t mred, int32_t mgreen,
                               int32_t mblue);
void zu_screen_drawbitmapzoom(int32_t x, int32_t y, int32_t dw, int32_t dh, int32_t sx, int32_t sy, int32_t sw,
                              int32_t sh, zu_tbitmap* bitmap, int32_t mode, int32_t malpha, int32_t mred,
                              int32_t mgreen, int32_t mblue);
// Angle in 8192 units per turn, positive counter-clockwise on the screen,
// about the centre of the destination rectangle.
void zu_screen_drawbitmaprotozoom(int32_t x, int32_t y, int32_t dw, int32_t dh, int32_t sx, int32_t sy, int32_t sw,
                                  int32_t sh, int32_t angle, zu_tbitmap* bitmap, int32_t mode, int32_t malpha,
                                  int32_t mred, int32_t mgreen, int32_t mblue);

// Class facade: forwards unchanged.
class zu_screen {
public:
    static void setmode(int32_t width, int32_t height, int32_t bitpixel, int32_t index, const char* drivername)
    {
        zu_screen_setmode(width, height, bitpixel, index, drivername);
    }
    static void flush() { zu_screen_flush(); }
    static void clear() { zu_screen_clear(); }
    static void insertmode(int32_t width, int32_t height, int32_t bitpixel, int32_t driverid, void* buffer1,
                           void* buffer2, const char* drivername)
    {
        zu_screen_insertmode(width, height, bitpixel, driverid, buffer1, buffer2, drivername);
    }
    static void freemode() { zu_screen_freemode(); }
    static void* getmodebuffer1(int32_t i) { return zu_screen_getmodebuffer1(i); }
    static void* getmodebuffer2(int32_t i) { return zu_screen_getmodebuffer2(i); }
    static void* getbuffer() { return zu_screen_getbuffer(); }
    static void setbuffer(void* buffer) { zu_screen_setbuffer(buffer); }
    static int32_t getsizex() { return zu_screen_getsizex(); }
    static int32_t getsizey() { return zu_screen_getsizey(); }
    // The handle must not be null.
    static void drawbitmap(int32_t x, int32_t y, zu_bitmap* bitmap, int32_t mode, int32_t malpha, int32_t mred,
                           int32_t mgreen, int32_t mblue);
};
