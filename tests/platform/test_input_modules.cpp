// The input modules: joystick, keyboard and pointer (clip box, virtual
// buttons, idle counter, cursor, device emulation, modal display loops).
#include <climits>
#include <cstring>
#include <vector>

#include "host/host_remote.h"
#include "zu_inputrig.h"
#include "zu_bitmap.h"
#include "zu_keyboard.h"

namespace {

using Joystick = ZuTest;
using Keyboard = InputRig;
using Pointer = InputRig;

TEST_F(Joystick, AxesAreLimitedWithADeadZone)
{
    using Set = void (*)(int32_t, int32_t, int32_t);
    using Get = int32_t (*)(int32_t, int32_t);
    const std::pair<Set, Get> axes[] = {{zu_joystick_setdeltax, zu_joystick_getdeltax},
                                        {zu_joystick_setdeltay, zu_joystick_getdeltay},
                                        {zu_joystick_setdeltaz, zu_joystick_getdeltaz}};
    const std::pair<int32_t, int32_t> values[] = {{20, 0},     {31, 0},      {-31, 0},     {32, 32},  {-32, -32},
                                                  {300, 255},  {-300, -255}, {255, 255},   {INT_MIN, -255},
                                                  {INT_MAX, 255}};
    for (const auto& [set, get] : axes) {
        for (const auto& [in, stored] : values) {
            set(3, 1, in);
            EXPECT_EQ(get(3, 1), stored) << in;
        }
    }
    // Devices and sticks out of range: nothing written, 0 read.
    for (const auto& [device, stick] : std::vector<std::pair<int32_t, int32_t>>{{4, 0}, {-1, 0}, {0, 4}, {0, -1}}) {
        zu_joystick_setdeltax(device, stick, 100);
        EXPECT_EQ(zu_joystick_getdeltax(device, stick), 0);
    }
}

TEST_F(Joystick, ButtonsAndStickDirections)
{
    struct Case {
        int32_t device, button, value;
        int32_t stored;
    } cases[] = {{0, 5, 7, 1}, {0, 5, -2, 0}, {0, 5, 3, 3}, {0, 63, 2, 2}, {2, 0, 1, 1}};
    for (const Case& c : cases) {
        zu_joystick_setbutton(c.device, c.button, c.value);
        EXPECT_EQ(zu_joystick_getbutton(c.device, c.button), c.stored) << c.button << " " << c.value;
    }
    // Button 66 is stick 0 pushed left: writing 100 sets x to -100.
    zu_joystick_setbutton(1, 66, 100);
    EXPECT_EQ(zu_joystick_getdeltax(1, 0), -100);
    EXPECT_EQ(zu_joystick_getbutton(1, 66), 100);
    EXPECT_EQ(zu_joystick_getbutton(1, 67), 0);
    zu_joystick_setbutton(1, 67, 500);  // right, limited
    EXPECT_EQ(zu_joystick_getdeltax(1, 0), 255);
    zu_joystick_setbutton(1, 64 + 6 * 3 + 5, 40);  // stick 3, z positive
    EXPECT_EQ(zu_joystick_getdeltaz(1, 3), 40);
    EXPECT_EQ(zu_joystick_getbutton(1, 64 + 6 * 3 + 4), 0);
    zu_joystick_setbutton(1, 64 + 6 * 3 + 4, 40);
    EXPECT_EQ(zu_joystick_getbutton(1, 64 + 6 * 3 + 4), 40);
    // With y at 0, up and down both read 0.
    EXPECT_EQ(zu_joystick_getbutton(1, 64), 0);
    EXPECT_EQ(zu_joystick_getbutton(1, 65), 0);
    for (const auto& [device, button] :
         std::vector<std::pair<int32_t, int32_t>>{{0, 88}, {0, -1}, {4, 0}, {-1, 5}, {0, INT_MAX}}) {
        zu_joystick_setbutton(device, button, 1);
        EXPECT_EQ(zu_joystick_getbutton(device, button), 0) << device << " " << button;
    }
}

TEST_F(Keyboard, PushBackTableAndTranslation)
{
    boot();  // the start sets the identity translation
    zu_keyboard_outkey(65);
    EXPECT_EQ(zu_keyboard_inkey(), 65);
    EXPECT_EQ(zu_keyboard_getlastkey(), 65);
    EXPECT_EQ(zu_keyboard_inkey(), 0);  // no keyboard on this console
    EXPECT_EQ(zu_keyboard_getlastkey(), 0);
    zu_keyboard_outkey(1);
    zu_keyboard_outkey(2);  // a second push replaces the first
    EXPECT_EQ(zu_keyboard_inkey(), 2);
    zu_keyboard_setlastkey(0);
    EXPECT_EQ(zu_keyboard_getlastkey(), 0);

    for (int32_t key = 0; key < ZU_KEYBOARD_KEYS; ++key) ASSERT_EQ(zu_keyboard_gettranslation(key), key);
    zu_keyboard_settablevalue(10, 7);
    EXPECT_EQ(zu_keyboard_getkey(10), 7);
    zu_keyboard_setkey(5, -1);
    EXPECT_EQ(zu_keyboard_getkey(5), -1);  // a signed byte
    EXPECT_EQ(zu_keyboard_gettablevalue(5), -1);
    zu_keyboard_settranslation(3, 200);
    zu_keyboard_settablevalue(200, 9);
    EXPECT_EQ(zu_keyboard_getkey(3), 9);
    EXPECT_EQ(zu_keyboard_gettable()[200], 9);
    // Out of range: 0 read, nothing written.
    zu_keyboard_setkey(82, 1);
    zu_keyboard_settranslation(82, 5);
    zu_keyboard_settablevalue(256, 1);
    zu_keyboard_settablevalue(-1, 1);
    EXPECT_EQ(zu_keyboard_getkey(82), 0);
    EXPECT_EQ(zu_keyboard_getkey(-1), 0);
    EXPECT_EQ(zu_keyboard_gettranslation(82), 0);
    EXPECT_EQ(zu_keyboard_gettablevalue(256), 0);
}

TEST_F(Keyboard, InstalledItStopsThePointerEmulation)
{
    boot();
    zu_keyboard_settablevalue(4, 3);
    zu_keyboard_install();
    EXPECT_EQ(zu_keyboard_isinstalled(), 1);
    EXPECT_EQ(driver().keyboard, 1);
    EXPECT_EQ(zu_keyboard_gettablevalue(4), 0);  // the driver cleared the table
    host::remoteHold(0, host::kButtonA);
    frames(2);
    EXPECT_EQ(zu_mouse_getleftbutton(0), 0);  // no emulation
    zu_keyboard_install();                    // twice: nothing more
    zu_keyboard_uninstall();
    EXPECT_EQ(zu_keyboard_isinstalled(), 0);
    EXPECT_EQ(driver().keyboard, 0);
    frame();
    // The emulation again: the button held since the earlier frames is a
    // held pointer button.
    EXPECT_EQ(zu_mouse_getleftbutton(0), 2);
}

TEST_F(Pointer, ClipBoxAndPositions)
{
    zu_mouse_install();  // before any screen mode: the box is 0 to 0
    zu_mouse_setposx(0, 50);
    EXPECT_EQ(zu_mouse_getposx(0), 0);
    boot(host::TvFormat::kNtsc);  // a mode set: the whole 640 x 480 screen
    EXPECT_EQ(zu_mouse_getclippingxmax(), 639);
    EXPECT_EQ(zu_mouse_getclippingymax(), 479);
    EXPECT_EQ(zu_mouse_getclippingzmax(), 32767);
    struct Case {
        int32_t x1, x2, y1, y2, z1, z2;
        int32_t box[6];  // x min, x max, y min, y max, z min, z max
    } cases[] = {
        {500, 100, 10, 20, -5, 40000, {100, 500, 10, 20, 0, 32767}},
        {-10, 700, 600, -3, 5, 5, {0, 639, 0, 479, 5, 5}},
        {640, 639, 480, 479, 32768, 32767, {639, 639, 479, 479, 32767, 32767}},
    };
    for (const Case& c : cases) {
        zu_mouse_setclipping(c.x1, c.x2, c.y1, c.y2, c.z1, c.z2);
        const int32_t box[6] = {zu_mouse_getclippingxmin(), zu_mouse_getclippingxmax(), zu_mouse_getclippingymin(),
                                zu_mouse_getclippingymax(), zu_mouse_getclippingzmin(), zu_mouse_getclippingzmax()};
        EXPECT_EQ(std::vector<int32_t>(box, box + 6), std::vector<int32_t>(c.box, c.box + 6)) << c.x1;
    }
    zu_mouse_resetclipping();
    zu_mouse_setposx(0, 900);
    EXPECT_EQ(zu_mouse_getposx(0), 639);
    zu_mouse_setposy(1, -5);
    EXPECT_EQ(zu_mouse_getposy(1), 0);
    zu_mouse_setposz(0, 40000);
    EXPECT_EQ(zu_mouse_getposz(0), 32767);
    zu_mouse_setposx(4, 10);
    EXPECT_EQ(zu_mouse_getposx(4), 0);
    // Positions stored are not clamped again by a new box; a new mode resets it.
    zu_mouse_setclipping(0, 100, 0, 100, 0, 0);
    EXPECT_EQ(zu_mouse_getposx(0), 639);
    zu_screen_setmode(640, 480, 16, -1, "");
    EXPECT_EQ(zu_mouse_getclippingxmax(), 639);
}

TEST_F(Pointer, VirtualButtonsAndTheIdleCounter)
{
    boot();
    zu_sys_forcetimer(16.0f);
    struct Case {
        int32_t dx, dy, dz;
        int32_t read[6];
    } cases[] = {
        {-3, 0, 0, {0, 0, 48, 0, 0, 0}},
        {3, 5, -1, {0, 80, 0, 48, 16, 0}},
        {0, -32, 2, {512, 0, 0, 0, 0, 32}},
    };
    for (const Case& c : cases) {
        zu_mouse_setdeltax(0, c.dx);
        zu_mouse_setdeltay(0, c.dy);
        zu_mouse_setdeltaz(0, c.dz);
        for (int32_t id = 0; id < 6; ++id) EXPECT_EQ(zu_mouse_getbutton(0, id), c.read[id]) << c.dx << " " << id;
    }
    // A frame time of 0 reads 0 instead of trapping.
    zu_sys_forcetimer(0.0f);
    driver().framedelta = 0;
    EXPECT_EQ(zu_mouse_getbutton(0, 0), 0);
    zu_mouse_setbutton(0, 0, INT_MIN);  // wraps
    EXPECT_EQ(zu_mouse_getdeltay(0), INT_MIN);
    driver().framedelta = 16;

    // Pointer buttons: a write presses whatever the value.
    zu_mouse_setbutton(0, 6, 0);
    EXPECT_EQ(zu_mouse_getleftbutton(0), 1);
    zu_mouse_setbutton(0, 6, 0);
    EXPECT_EQ(zu_mouse_getleftbutton(0), 2);
    EXPECT_EQ(zu_mouse_getbutton(0, 6), 255);
    EXPECT_EQ(zu_mouse_getbutton(0, 8), 0);
    zu_mouse_setbutton(0, 9, 5);
    EXPECT_EQ(zu_mouse_getbutton(0, 9), 0);
    EXPECT_EQ(zu_mouse_getbutton(5, 6), 0);

    // Any non-zero read of pointer, joystick or keyboard state resets the idle counter.
    zu_mouse_setbutton(0, 6, 0);
    zu_mouse_setleftbutton(0, 0);
    struct Read {
        void (*set)();
        void (*read)();
    } reads[] = {
        {[] { zu_mouse_setleftbutton(0, 1); }, [] { zu_mouse_getleftbutton(0); }},
        {[] { zu_mouse_setdeltax(0, 2); }, [] { zu_mouse_getbutton(0, 3); }},
        {[] { zu_joystick_setbutton(2, 0, 2); }, [] { zu_joystick_getbutton(2, 0); }},
        {[] { zu_joystick_setdeltax(2, 1, 200); }, [] { zu_joystick_getdeltax(2, 1); }},
        {[] { zu_keyboard_setkey(1, 1); }, [] { zu_keyboard_getkey(1); }},
        {[] { zu_keyboard_outkey(66); }, [] { zu_keyboard_inkey(); }},
    };
    for (const Read& r : reads) {
        for (int i = 0; i < 3; ++i) zu_mouse_displaydynamic();  // frames without input
        ASSERT_GT(zu_mouse_getidle(), 0);
        r.set();
        r.read();
        EXPECT_EQ(zu_mouse_getidle(), 0);
    }
}

// A screen of distinct pixels.
std::vector<uint8_t> pattern()
{
    auto* screen = static_cast<uint8_t*>(zu_screen_getbuffer());
    const size_t bytes = size_t(zu_screen_getsizex()) * size_t(zu_screen_getsizey()) * 2;
    for (size_t i = 0; i < bytes; ++i) screen[i] = uint8_t(i * 37 + (i >> 11));
    return std::vector<uint8_t>(screen, screen + bytes);
}

std::vector<uint8_t> screenBytes()
{
    auto* screen = static_cast<uint8_t*>(zu_screen_getbuffer());
    return std::vector<uint8_t>(screen, screen + size_t(zu_screen_getsizex()) * size_t(zu_screen_getsizey()) * 2);
}

uint32_t pixel(int32_t x, int32_t y)
{
    int32_t r, g, b;
    zu_screen_getpixel(x, y, &r, &g, &b);
    return uint32_t(r) << 16 | uint32_t(g) << 8 | uint32_t(b);
}

TEST_F(Pointer, ArrowIsDrawnAndTheBackgroundRestoredBitExactly)
{
    boot();
    const int32_t w = zu_screen_getsizex(), h = zu_screen_getsizey();
    const std::vector<uint8_t> before = pattern();
    const uint32_t clear = pixel(107, 50);
    zu_mouse_setarrow(100, 50);
    EXPECT_EQ(pixel(100, 50), 0x000008u);  // outline
    EXPECT_EQ(pixel(101, 52), 0xF8FCF8u);  // white
    EXPECT_EQ(pixel(107, 50), clear);      // transparent
    EXPECT_NE(screenBytes(), before);
    zu_mouse_resetarrow(100, 50);
    EXPECT_EQ(screenBytes(), before);

    // At the right and bottom edges the arrow is cut: 3 columns, 5 rows.
    zu_mouse_setarrow(w - 3, h - 5);
    EXPECT_EQ(pixel(w - 3, h - 5), 0x000008u);
    auto* screen = static_cast<uint8_t*>(zu_screen_getbuffer());
    const size_t left = (size_t(h - 5) * size_t(w) + size_t(w - 4)) * 2;  // just left of the arrow
    screen[left] = 0x5A;
    zu_mouse_resetarrow(w - 3, h - 5);
    std::vector<uint8_t> expected = before;
    expected[left] = 0x5A;
    EXPECT_EQ(screenBytes(), expected);

    // Left of and above the screen nothing is drawn; the hot spot moves the corner.
    zu_mouse_setcursoroffset(2, 3);
    zu_mouse_setarrow(1, 1);
    EXPECT_EQ(pixel(0, 0), 0xF8FCF8u);  // arrow row 2, column 1
    zu_mouse_resetarrow(1, 1);
    EXPECT_EQ(screenBytes(), expected);
}

TEST_F(Pointer, BitmapCursor)
{
    boot();
    zu_tbitmap* cursor = zu_bitmap_create("cursor", 4, 4, 32);
    zu_bitmap_drawbox(cursor, 0, 0, 4, 4, 255, 255, 0, 0, 0, 255, 255, 255, 255);
    zu_bitmap_crunch(cursor, 1);
    zu_mouse_setcursorbitmap(cursor, 0);
    EXPECT_EQ(zu_bitmap_getcrunch(cursor), 0);  // unpacked
    EXPECT_EQ(zu_mouse_getcursorbitmap(), cursor);
    const std::vector<uint8_t> before = pattern();
    zu_mouse_setarrow(20, 30);
    EXPECT_EQ(pixel(20, 30), 0xF80000u);
    EXPECT_EQ(pixel(23, 33), 0xF80000u);
    EXPECT_NE(pixel(24, 30), 0xF80000u);
    zu_mouse_resetarrow(20, 30);
    EXPECT_EQ(screenBytes(), before);
    zu_mouse_setcursorbitmap(nullptr, 0);  // back to the arrow
    zu_mouse_setarrow(20, 30);
    EXPECT_EQ(pixel(20, 30), 0x000008u);
    zu_mouse_resetarrow(20, 30);
    zu_bitmap_free(cursor);  // the cursor belongs to whoever set it
}

TEST_F(Pointer, DeviceEmulationFromTheJoysticks)
{
    boot();
    zu_mouse_setposx(1, 100);
    zu_mouse_setposy(1, 100);
    struct Case {
        int32_t sx, sy;
        int32_t b0, b1, b2;
        int32_t x, y, left, right, middle;  // after, from left = right = middle = 0
    } cases[] = {
        {255, 0, 0, 0, 0, 101, 100, 0, 0, 0},
        {-128, 127, 0, 0, 0, 100, 100, 0, 0, 0},
        {0, -255, 1, 0, 0, 100, 99, 1, 0, 0},
        {0, 0, 0, 2, 3, 100, 99, 0, 2, 1},  // a joystick button held: a held pointer button
        {0, 0, 1, 2, 0, 100, 99, 0, 0, 1},  // left and right together: a middle click
    };
    for (const Case& c : cases) {
        zu_joystick_setdeltax(1, 0, c.sx);
        zu_joystick_setdeltay(1, 0, c.sy);
        zu_joystick_setbutton(1, 0, c.b0);
        zu_joystick_setbutton(1, 1, c.b1);
        zu_joystick_setbutton(1, 2, c.b2);
        zu_mouse_setleftbutton(1, 0);
        zu_mouse_setrightbutton(1, 0);
        zu_mouse_setmiddlebutton(1, 0);
        zu_mouse_deviceemulation();
        EXPECT_EQ(zu_mouse_getposx(1), c.x) << c.sx;
        EXPECT_EQ(zu_mouse_getposy(1), c.y) << c.sy;
        EXPECT_EQ(zu_mouse_getleftbutton(1), c.left) << c.b0;
        EXPECT_EQ(zu_mouse_getrightbutton(1), c.right) << c.b1;
        EXPECT_EQ(zu_mouse_getmiddlebutton(1), c.middle) << c.b2;
    }
    zu_mouse_setdeltax(1, 0);
    zu_joystick_setdeltax(1, 0, 255);
    zu_mouse_deviceemulation();
    EXPECT_EQ(zu_mouse_getdeltax(1), 1);
    zu_mouse_deviceemulation();
    EXPECT_EQ(zu_mouse_getdeltax(1), 2);
    zu_joystick_setbutton(1, 0, 2);  // held: a left button down stays down
    zu_joystick_setbutton(1, 1, 0);
    zu_mouse_setleftbutton(1, 1);
    zu_mouse_deviceemulation();
    EXPECT_EQ(zu_mouse_getleftbutton(1), 2);
}

TEST_F(Pointer, ModalDisplayReturnsOnAPressAndRestoresTheScreen)
{
    boot();
    frame();  // the pointer at the centre
    const std::vector<uint8_t> before = pattern();
    const uint64_t shown = host::sinkFrameCount();
    timeline("t" + std::to_string(host::clockMs() + 300) + " press 0 a\n");
    zu_mouse_display();
    EXPECT_GE(host::clockMs(), 300u);
    EXPECT_EQ(host::sinkFrameCount(), shown + 1);  // one frame with the cursor, then polling
    EXPECT_EQ(screenBytes(), before);
    // The frame presented showed the arrow at the pointer.
    const auto& rgb = host::sinkLastFrame();
    const size_t at = (size_t(zu_mouse_getposy(0)) * size_t(host::sinkWidth()) + size_t(zu_mouse_getposx(0))) * 3;
    EXPECT_EQ(rgb[at + 2], 0x08);
    EXPECT_EQ(zu_mouse_getleftbutton(0), 1);

    // A pointer that moves redraws the cursor and goes on waiting. (The frame
    // after a release still clicks: the joystick's "released" state is not 0.)
    frames(2);
    timeline("t" + std::to_string(host::clockMs() + 100) + " pointer 0 0.5 0\n" + "t" +
             std::to_string(host::clockMs() + 400) + " press 0 b\n");
    const uint64_t frames2 = host::sinkFrameCount();
    zu_mouse_display();
    EXPECT_EQ(host::sinkFrameCount(), frames2 + 2);
    EXPECT_EQ(zu_mouse_getrightbutton(0), 1);
    EXPECT_EQ(screenBytes(), before);
}

TEST_F(Pointer, ModalDisplayWithoutInputEndsThroughTheWatchdog)
{
    setWatchdog(100);
    boot();
    frame();
    EXPECT_EQ(haltCode([] { zu_mouse_display(); }), host::kHaltWatchdog);
}

TEST_F(Pointer, DynamicDisplayStopsPresentingWhenIdle)
{
    boot();
    frame();
    // Input: the idle counter is reset and the call returns after one frame.
    zu_mouse_setleftbutton(0, 0);
    zu_keyboard_outkey(70);
    uint64_t frames = host::sinkFrameCount();
    zu_mouse_displaydynamic();
    EXPECT_EQ(host::sinkFrameCount(), frames + 1);
    EXPECT_EQ(zu_mouse_getidle(), 0);
    EXPECT_EQ(zu_keyboard_inkey(), 70);  // the key is still there for the caller

    // No input: the idle counter grows by the frame time, one frame per call.
    int calls = 0;
    while (zu_mouse_getidle() < ZU_MOUSE_IDLEMS) {
        frames = host::sinkFrameCount();
        zu_mouse_displaydynamic();
        EXPECT_EQ(host::sinkFrameCount(), frames + 1);
        ++calls;
        ASSERT_LT(calls, 1000);
    }
    // Idle: one frame, then at most 70 polls of 7 ms without presenting.
    const int32_t idle = zu_mouse_getidle();
    frames = host::sinkFrameCount();
    uint32_t start = host::clockMs();
    zu_mouse_displaydynamic();
    EXPECT_EQ(host::sinkFrameCount(), frames + 1);
    EXPECT_EQ(host::clockMs() - start, 7u + 70u * 7u);
    EXPECT_EQ(zu_mouse_getidle(), idle);  // left as it was

    // The polls end as soon as the pointer moves.
    timeline("t" + std::to_string(host::clockMs() + 100) + " pointer 0 0.9 0.9\n");
    start = host::clockMs();
    zu_mouse_displaydynamic();
    EXPECT_LT(host::clockMs() - start, 7u + 20u * 7u);
}

}  // namespace
