// Helpers of the screen tests: a fixture with one registered mode set and a
// frame buffer, raw access to the stored 16-bit words, and whole-screen checks.
#pragma once
#include <cstring>
#include <functional>
#include <string>

#include "bitmap_testutil.h"
#include "zu_screen.h"
#include "zu_testscreen.h"

// Gives drawing tests a small frame buffer to draw on and two ways to read it back. SetUp puts the
// screen in place, a test fills or pokes raw words, calls the drawing code, then checks single
// pixels as Rgb or the whole screen through screenis. The helpers are static and share the one
// current screen, so a later setscreen changes what they all see.
struct Rgb {
    int32_t r, g, b;
    bool operator==(const Rgb&) const = default;
};

inline std::ostream& operator<<(std::ostream& os, const Rgb& c)
{
    return os << "(" << c.r << "," << c.g << "," << c.b << ")";
}

constexpr uint16_t rgb565(int32_t r, int32_t g, int32_t b) { return zu_test_rgb565(r, g, b); }

class ScreenTest : public BitmapTest {
protected:
    static constexpr int32_t W = 32;
    static constexpr int32_t H = 24;

    void SetUp() override
    {
        BitmapTest::SetUp();
        setscreen(W, H);
    }

    static void setscreen(int32_t w, int32_t h) { zu_test_setscreen(w, h); }
    static uint8_t* bytes() { return static_cast<uint8_t*>(zu_screen_getbuffer()); }
    static uint16_t raw(int32_t x, int32_t y) { return zu_test_screenword(x, y); }
    static void setraw(int32_t x, int32_t y, uint16_t w) { zu_test_setscreenword(x, y, w); }
    static void fillraw(uint16_t w) { zu_test_fillscreen(w); }
    static Rgb rgb(int32_t x, int32_t y)
    {
        // The -1 start values are no valid channel, so a channel left unwritten shows up in a
        // comparison instead of passing as black.
        Rgb c{-1, -1, -1};
        zu_screen_getpixel(x, y, &c.r, &c.g, &c.b);
        return c;
    }
    // Compares every stored word with expect(x, y); reports the first few misses.
    static ::testing::AssertionResult screenis(const std::function<uint16_t(int32_t, int32_t)>& expect)
    {
        int misses = 0;
        std::string report;
        // Takes the current size rather than W and H, so it also covers a test that switched to 64
        // x 48.
        for (int32_t y = 0; y < zu_screen_getsizey(); y++)
            for (int32_t x = 0; x < zu_screen_getsizex(); x++) {
                const uint16_t want = expect(x, y), got = raw(x, y);
                if (want == got) continue;
                // Only the first eight misses are spelled out, but all are counted.
                if (++misses <= 8)
                    report += " (" + std::to_string(x) + "," + std::to_string(y) + "): got " + std::to_string(got) +
                              " want " + std::to_string(want) + ";";
            }
        if (!misses) return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << misses << " pixels differ:" << report;
    }
};
