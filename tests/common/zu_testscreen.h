// Helpers of the tests that read the 16-bit screen: the stored word of a
// colour, one registered mode set with its frame buffer, and raw access to
// the stored words (first byte low).
#pragma once
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "zu_screen.h"

// The stored word of three channels (low bits dropped).
constexpr uint16_t zu_test_rgb565(int32_t r, int32_t g, int32_t b)
{
    return static_cast<uint16_t>(((r & 0xF8) << 8) | ((g & 0xFC) << 3) | (b >> 3));
}

// Registers one 16-bit mode of that size, sets it and makes sure a buffer exists.
inline void zu_test_setscreen(int32_t w, int32_t h)
{
    zu_screen_insertmode(w, h, 16, 0, nullptr, nullptr, "wii");
    zu_screen_setmode(w, h, 16, -1, "");
    if (!zu_screen_getbuffer()) zu_screen_allocbuffer();
    ASSERT_NE(zu_screen_getbuffer(), nullptr);
    ASSERT_EQ(zu_screen_getsizex(), w);
    ASSERT_EQ(zu_screen_getsizey(), h);
}

// Sets a 16-bit mode of that size drawn into the test's own pixels (frame,
// resized and cleared); the mode list and any buffer of the driver are given
// back first, so that a test may start the heap manager afterwards (the
// current mode stays set). The test calls zu_screen_setbuffer(nullptr) when
// it is done.
inline void zu_test_ownscreen(std::vector<uint8_t>& frame, int32_t w, int32_t h)
{
    zu_screen_insertmode(w, h, 16, 0, nullptr, nullptr, "wii");
    zu_screen_setmode(w, h, 16, -1, "");
    zu_screen_freemode();
    zu_screen_deallocbuffer();
    frame.assign(static_cast<size_t>(w) * h * 2, 0);
    zu_screen_setbuffer(frame.data());
}

inline uint16_t zu_test_screenword(int32_t x, int32_t y)
{
    const auto* p = static_cast<const uint8_t*>(zu_screen_getbuffer()) + (y * zu_screen_getsizex() + x) * 2;
    return static_cast<uint16_t>(p[0] | (p[1] << 8));
}

inline void zu_test_setscreenword(int32_t x, int32_t y, uint16_t word)
{
    auto* p = static_cast<uint8_t*>(zu_screen_getbuffer()) + (y * zu_screen_getsizex() + x) * 2;
    p[0] = static_cast<uint8_t>(word);
    p[1] = static_cast<uint8_t>(word >> 8);
}

inline void zu_test_fillscreen(uint16_t word)
{
    for (int32_t y = 0; y < zu_screen_getsizey(); y++)
        for (int32_t x = 0; x < zu_screen_getsizex(); x++) zu_test_setscreenword(x, y, word);
}
