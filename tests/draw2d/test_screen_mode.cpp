// Screen modes, the closest-mode choice, the frame buffer and its change
// hooks, pixel read-back, clearing and capture.
#include <gtest/gtest.h>

#include <vector>

#include "test_screen_util.h"
#include "zu_mem.h"

namespace {

struct Mode {
    int32_t w, h, bpp;
    const char* name;
};

void registermodes(const std::vector<Mode>& modes)
{
    for (const Mode& m : modes) zu_screen_insertmode(m.w, m.h, m.bpp, 0, nullptr, nullptr, m.name);
}

using ScreenModeTest = BitmapTest;

TEST_F(ScreenModeTest, InsertKeepsOneEntryPerDistinctMode)
{
    int b1 = 0, b2 = 0;
    zu_screen_insertmode(640, 480, 16, 0, &b1, &b2, "wii");
    zu_screen_insertmode(640, 480, 16, 0, &b1, &b2, "wii");
    zu_screen_insertmode(640, 480, 16, 0, &b1, &b2, "WII");  // names compare without case
    ASSERT_EQ(zu_screen_getnbmode(), 1);
    EXPECT_EQ(zu_screen_getmodesizex(0), 640);
    EXPECT_EQ(zu_screen_getmodesizey(0), 480);
    EXPECT_EQ(zu_screen_getmodebitpixel(0), 16);
    EXPECT_EQ(zu_screen_getmodebuffer1(0), &b1);
    EXPECT_EQ(zu_screen_getmodebuffer2(0), &b2);
    EXPECT_STREQ(zu_screen_getmodedrivername(0), "wii");
    EXPECT_EQ(zu_screen_getmodesize(0), 640 * 480 * 2);

    // A difference in any one field adds an entry.
    struct Variant {
        int32_t w, h, bpp, id;
        void *buf1, *buf2;
        const char* name;
    };
    const Variant variants[] = {
        {641, 480, 16, 0, &b1, &b2, "wii"}, {640, 481, 16, 0, &b1, &b2, "wii"},
        {640, 480, 15, 0, &b1, &b2, "wii"}, {640, 480, 16, 1, &b1, &b2, "wii"},
        {640, 480, 16, 0, &b2, &b2, "wii"}, {640, 480, 16, 0, &b1, &b1, "wii"},
        {640, 480, 16, 0, &b1, &b2, "wiu"},
    };
    int32_t expected = 1;
    for (const Variant& v : variants) {
        zu_screen_insertmode(v.w, v.h, v.bpp, v.id, v.buf1, v.buf2, v.name);
        EXPECT_EQ(zu_screen_getnbmode(), ++expected);
    }
    EXPECT_EQ(zu_screen_getmodedriverid(4), 1);

    // Out of range: 0 or null.
    for (int32_t i : {-1, zu_screen_getnbmode()}) {
        EXPECT_EQ(zu_screen_getmodesizex(i), 0);
        EXPECT_EQ(zu_screen_getmodesizey(i), 0);
        EXPECT_EQ(zu_screen_getmodesize(i), 0);
        EXPECT_EQ(zu_screen_getmodebitpixel(i), 0);
        EXPECT_EQ(zu_screen_getmodedriverid(i), 0);
        EXPECT_EQ(zu_screen_getmodebuffer1(i), nullptr);
        EXPECT_EQ(zu_screen_getmodebuffer2(i), nullptr);
        EXPECT_EQ(zu_screen_getmodedrivername(i), nullptr);
    }

    // A long name is cut to 511 characters.
    const std::string longname(700, 'n');
    zu_screen_insertmode(1, 1, 16, 0, nullptr, nullptr, longname.c_str());
    EXPECT_EQ(std::string(zu_screen_getmodedrivername(zu_screen_getnbmode() - 1)), longname.substr(0, 511));

    zu_screen_freemode();
    EXPECT_EQ(zu_screen_getnbmode(), 0);
    EXPECT_EQ(zu_screen_getmodesizex(0), 0);
}

struct ChoiceCase {
    const char* what;
    std::vector<Mode> modes;
    int32_t w, h, bpp, index;
    const char* name;
    int32_t expected;
};

TEST_F(ScreenModeTest, SetModeChoosesTheClosestMode)
{
    const std::vector<Mode> three = {{640, 480, 16, "drv"}, {800, 600, 16, "drv"}, {1024, 768, 16, "drv"}};
    const ChoiceCase cases[] = {
        // The console registers one mode: NTSC 640 x 480, PAL 640 x 528. The
        // start-up mode (800 x 600) and the game's request (640 x 528) both
        // end on it.
        {"ntsc, start-up request", {{640, 480, 16, "wii"}}, 800, 600, 16, -1, "", 0},
        {"ntsc, game request", {{640, 480, 16, "wii"}}, 640, 528, 16, -1, "", 0},
        {"pal, start-up request", {{640, 528, 16, "wii"}}, 800, 600, 16, -1, "", 0},
        {"pal, game request", {{640, 528, 16, "wii"}}, 640, 528, 16, -1, nullptr, 0},
        {"pal, smaller request: nearest", {{640, 528, 16, "wii"}}, 640, 480, 16, -1, "", 0},
        // Fit inside, then nearest.
        {"only one fits", three, 700, 500, 8, -1, "", 0},
        {"none fits: nearest", three, 600, 400, 16, -1, "", 0},
        {"closest fitting", three, 1000, 700, 32, -1, "", 1},
        {"exact", three, 1024, 768, 16, -1, "DRV", 2},
        {"larger than all", three, 4000, 4000, 16, -1, "", 2},
        {"too tall does not fit", {{640, 600, 16, "d"}, {600, 400, 16, "d"}}, 700, 500, 16, -1, "", 1},
        {"too wide does not fit", {{800, 400, 16, "d"}, {600, 400, 16, "d"}}, 700, 500, 16, -1, "", 1},
        // Equal distances decided by depth.
        {"16 after 15", {{640, 480, 15, "d"}, {640, 480, 16, "d"}}, 800, 600, 8, -1, "", 1},
        {"16 before 15", {{640, 480, 16, "d"}, {640, 480, 15, "d"}}, 800, 600, 8, -1, "", 0},
        {"32 after 24", {{640, 480, 24, "d"}, {640, 480, 32, "d"}}, 800, 600, 8, -1, "", 1},
        {"24 after 32", {{640, 480, 32, "d"}, {640, 480, 24, "d"}}, 800, 600, 8, -1, "", 0},
        {"15 after 32", {{640, 480, 32, "d"}, {640, 480, 15, "d"}}, 800, 600, 8, -1, "", 1},
        {"8 after 16 stays", {{640, 480, 16, "d"}, {640, 480, 8, "d"}}, 800, 600, 8, -1, "", 0},
        {"equal distance, nearest search", {{640, 480, 15, "d"}, {640, 480, 16, "d"}}, 100, 100, 8, -1, "", 1},
        // An exact request wins over an earlier mode of a preferred depth.
        {"exact 15 bits", {{640, 480, 15, "d"}, {640, 480, 16, "d"}}, 640, 480, 15, -1, "", 0},
        {"exact 15 bits second", {{640, 480, 16, "d"}, {640, 480, 15, "d"}}, 640, 480, 15, -1, "", 1},
        // Driver names.
        {"empty name: first driver",
         {{800, 600, 16, "a"}, {640, 480, 16, "b"}, {640, 480, 16, "a"}}, 700, 500, 16, -1, "", 2},
        {"null name: first driver",
         {{800, 600, 16, "a"}, {640, 480, 16, "b"}, {640, 480, 16, "a"}}, 700, 500, 16, -1, nullptr, 2},
        {"named driver", {{800, 600, 16, "a"}, {640, 480, 16, "b"}, {640, 480, 16, "a"}}, 700, 500, 16, -1, "B", 1},
        {"unknown driver: mode 0", {{800, 600, 16, "a"}, {640, 480, 16, "b"}}, 640, 480, 16, -1, "zz", 0},
        // A valid index decides; an invalid one is ignored.
        {"index", three, 640, 480, 16, 2, "", 2},
        {"index out of range", three, 640, 480, 16, 3, "", 0},
        {"negative index", three, 1024, 768, 16, -7, "", 2},
    };
    for (const ChoiceCase& c : cases) {
        SCOPED_TRACE(c.what);
        zu_test_resetall();
        registermodes(c.modes);
        zu_screen_setmode(c.w, c.h, c.bpp, c.index, c.name);
        EXPECT_EQ(zu_screen_getcurrentmode(), c.expected);
        const Mode& m = c.modes[static_cast<size_t>(c.expected)];
        EXPECT_EQ(zu_screen_getsizex(), m.w);
        EXPECT_EQ(zu_screen_getsizey(), m.h);
        EXPECT_EQ(zu_screen_getbitpixel(), m.bpp);
        EXPECT_STREQ(zu_screen_getdrivername(), m.name);
    }
}

TEST_F(ScreenModeTest, SetModeWithoutModesDoesNothing)
{
    zu_screen_setmode(640, 480, 16, -1, "");
    EXPECT_EQ(zu_screen_getsizex(), 0);
    EXPECT_EQ(zu_screen_getsizey(), 0);
    EXPECT_EQ(zu_screen_getbuffer(), nullptr);
    // Nothing to draw into: the primitives and blits return quietly.
    zu_screen_drawpixel(0, 0, 255, 255, 255, 255, 0, 255, 255, 255, 255);
    zu_screen_drawbox(0, 0, 10, 10, 255, 255, 255, 255, 0, 255, 255, 255, 255);
    zu_screen_drawline(0, 0, 10, 10, 255, 255, 255, 255, 0, 255, 255, 255, 255);
    zu_screen_clear();
}

TEST_F(ScreenModeTest, CurrentModeIsACopy)
{
    int b1 = 0, b2 = 0, b3 = 0;
    zu_screen_insertmode(320, 240, 16, 7, &b1, &b2, "wii");
    zu_screen_setmode(320, 240, 16, -1, "");
    EXPECT_EQ(zu_screen_getsize(), 320 * 240 * 2);
    EXPECT_EQ(zu_screen_getdriverid(), 7);
    EXPECT_EQ(zu_screen_getbuffer1(), &b1);
    EXPECT_EQ(zu_screen_getbuffer2(), &b2);

    // The script setters change the copy only.
    zu_screen_setbuffer1(&b3);
    zu_screen_setbuffer2(nullptr);
    zu_screen_setbitpixel(32);
    EXPECT_EQ(zu_screen_getbuffer1(), &b3);
    EXPECT_EQ(zu_screen_getbuffer2(), nullptr);
    EXPECT_EQ(zu_screen_getbitpixel(), 32);
    EXPECT_EQ(zu_screen_getmodebuffer1(0), &b1);
    EXPECT_EQ(zu_screen_getmodebitpixel(0), 16);

    // Freeing the list leaves the current mode and the buffer.
    void* buffer = zu_screen_getbuffer();
    zu_screen_freemode();
    EXPECT_EQ(zu_screen_getsizex(), 320);
    EXPECT_EQ(zu_screen_getsizey(), 240);
    EXPECT_EQ(zu_screen_getbuffer(), buffer);
}

// Counts hook calls and records the buffer seen.
struct HookLog {
    int calls = 0;
    void* buffer = nullptr;
    int32_t width = 0;
};

void loghook(void* user)
{
    auto* log = static_cast<HookLog*>(user);
    log->calls++;
    log->buffer = zu_screen_getbuffer();
    log->width = zu_screen_getsizex();
}

TEST_F(ScreenModeTest, FrameBufferReplacementIsAnnounced)
{
    HookLog log;
    ASSERT_EQ(zu_screen_addchangehook(loghook, &log), 1);
    ASSERT_EQ(zu_screen_addchangehook(loghook, &log), 1);  // registered once

    zu_screen_insertmode(64, 48, 16, 0, nullptr, nullptr, "wii");
    zu_screen_insertmode(128, 96, 16, 0, nullptr, nullptr, "wii");
    zu_screen_setmode(64, 48, 16, -1, "");
    EXPECT_GE(log.calls, 1);
    EXPECT_EQ(log.width, 64);

    // The script allocation replaces any buffer, the driver's included: the
    // old block goes back to the allocator that made it.
    if (!zu_screen_getbuffer()) zu_screen_setbuffer(zu_mem_allocdebug(64 * 48 * 2, "test", __LINE__));
    zu_screen_allocbuffer();
    void* first = zu_screen_getbuffer();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(log.buffer, first);
    const uint8_t* p = static_cast<const uint8_t*>(first);
    for (int32_t i = 0; i < 64 * 48 * 2; i++) ASSERT_EQ(p[i], 0) << i;

    // A new mode: the hooks learn the new size (the buffer follows through
    // the driver's switch or the script allocation).
    log = HookLog{};
    zu_screen_setmode(0, 0, 16, 1, "");
    EXPECT_GE(log.calls, 1);
    EXPECT_EQ(log.width, 128);
    zu_screen_allocbuffer();
    EXPECT_EQ(log.buffer, zu_screen_getbuffer());
    static_cast<uint8_t*>(zu_screen_getbuffer())[128 * 96 * 2 - 1] = 1;  // the whole new size is there

    // Storing the same pointer again announces nothing.
    log = HookLog{};
    zu_screen_setbuffer(zu_screen_getbuffer());
    EXPECT_EQ(log.calls, 0);

    zu_screen_deallocbuffer();
    EXPECT_EQ(zu_screen_getbuffer(), nullptr);
    EXPECT_EQ(log.calls, 1);
    EXPECT_EQ(log.buffer, nullptr);
    zu_screen_deallocbuffer();  // nothing left to free

    zu_screen_removechangehook(loghook, &log);
    zu_screen_allocbuffer();
    EXPECT_EQ(log.calls, 1);
    // The reset frees the last buffer (checked by the sanitizers' leak report).
}

TEST_F(ScreenModeTest, HookTableIsBounded)
{
    EXPECT_EQ(zu_screen_addchangehook(nullptr, nullptr), 0);
    HookLog logs[ZU_SCREEN_MAXHOOK + 1];
    for (int32_t i = 0; i < ZU_SCREEN_MAXHOOK; i++) EXPECT_EQ(zu_screen_addchangehook(loghook, &logs[i]), 1);
    EXPECT_EQ(zu_screen_addchangehook(loghook, &logs[ZU_SCREEN_MAXHOOK]), 0);
    zu_screen_removechangehook(loghook, &logs[3]);
    EXPECT_EQ(zu_screen_addchangehook(loghook, &logs[ZU_SCREEN_MAXHOOK]), 1);
    int dummy = 0;
    zu_screen_setbuffer(&dummy);
    zu_screen_setbuffer(nullptr);
    for (int32_t i = 0; i <= ZU_SCREEN_MAXHOOK; i++) EXPECT_EQ(logs[i].calls, i == 3 ? 0 : 2) << i;
}

using ScreenBufferTest = ScreenTest;

TEST_F(ScreenBufferTest, GetPixelUnpacksWithoutReplicatingBits)
{
    setraw(3, 4, 0xFFFF);
    EXPECT_EQ(rgb(3, 4), (Rgb{248, 252, 248}));
    setraw(0, 0, rgb565(0x88, 0x44, 0x28));
    EXPECT_EQ(rgb(0, 0), (Rgb{0x88, 0x44, 0x28}));
    // Byte order: first byte green bits 2-0 and blue, second red and green bits 5-3.
    bytes()[2] = 0xE0;
    bytes()[3] = 0x00;
    EXPECT_EQ(rgb(1, 0), (Rgb{0, 0x1C, 0}));
    fillraw(0xFFFF);
    for (auto [x, y] : {std::pair{-1, 0}, {0, -1}, {W, 0}, {0, H}, {INT32_MIN, 0}})
        EXPECT_EQ(rgb(x, y), (Rgb{0, 0, 0})) << x << "," << y;
    zu_screen_getpixel(0, 0, nullptr, nullptr, nullptr);  // no out-parameters: nothing written
}

TEST_F(ScreenBufferTest, ClearBlanksTheWholeScreen)
{
    fillraw(0xA5A5);
    zu_screen_clear();
    EXPECT_TRUE(screenis([](int32_t, int32_t) { return uint16_t(0); }));
}

uint16_t pattern(int32_t x, int32_t y) { return static_cast<uint16_t>(0x1000 + x + y * 97); }

TEST_F(ScreenBufferTest, CaptureClipsToTheScreen)
{
    setscreen(64, 48);
    for (int32_t y = 0; y < 48; y++)
        for (int32_t x = 0; x < 64; x++) setraw(x, y, pattern(x, y));
    auto wordat = [](zu_tbitmap* b, int32_t x, int32_t y) {
        const uint8_t* p = b->picture + (y * b->sizex + x) * 2;
        return static_cast<uint16_t>(p[0] | (p[1] << 8));
    };
    struct Case {
        int32_t x, y;
        int32_t x0, y0, x1, y1;  // bitmap area written (exclusive ends)
    };
    const Case cases[] = {
        {-10, -5, 10, 5, 40, 30},  // screen (0, 0)-(29, 24) into bitmap (10, 5)
        {50, 40, 0, 0, 14, 8},     // right and bottom edges
        {4, 6, 0, 0, 40, 30},      // wholly inside
        {-40, 0, 0, 0, 0, 0},      // wholly left: nothing
        {64, 0, 0, 0, 0, 0},       // right of the screen: nothing
        {0, 48, 0, 0, 0, 0},       // below: nothing
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.x) + "," + std::to_string(c.y));
        zu_tbitmap* b = make(40, 30, 16);
        std::memset(b->picture, 0x5A, 40 * 30 * 2);
        zu_screen_capturebitmap(c.x, c.y, b);
        for (int32_t y = 0; y < 30; y++)
            for (int32_t x = 0; x < 40; x++) {
                const bool in = x >= c.x0 && x < c.x1 && y >= c.y0 && y < c.y1;
                const uint16_t want = in ? pattern(c.x + x, c.y + y) : uint16_t(0x5A5A);
                ASSERT_EQ(wordat(b, x, y), want) << x << "," << y;
            }
    }
    // Only 16-bit bitmaps are captured.
    zu_tbitmap* b24 = make(4, 4, 24);
    zu_screen_capturebitmap(0, 0, b24);
    for (int32_t i = 0; i < 4 * 4 * 3; i++) EXPECT_EQ(b24->picture[i], 0);
    zu_screen_capturebitmap(0, 0, nullptr);
    // A picture shorter than the size claims is not written.
    zu_tbitmap* b16 = make(4, 4, 16);
    b16->sizey = 5;
    zu_screen_capturebitmap(0, 0, b16);
    b16->sizey = 4;
    for (int32_t i = 0; i < 4 * 4 * 2; i++) EXPECT_EQ(b16->picture[i], 0);
    // A packed picture is unpacked first (bytes that do not unpack leave a
    // blank raw picture), then captured.
    b16->crunch = 2;
    zu_screen_capturebitmap(0, 0, b16);
    EXPECT_EQ(b16->crunch, 0);
    EXPECT_EQ(wordat(b16, 1, 1), pattern(1, 1));
}

}  // namespace
