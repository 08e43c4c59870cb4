// Helpers of the toolkit's tests: the built-in pack mounted as the kernel
// mounts it, a screen to print on, and readings of the stored pixels.
#pragma once
#include <cstring>
#include <string>
#include <vector>

#include "zu_screen.h"
#include "zu_testfixture.h"
#include "zu_testpack.h"
#include "zu_testscreen.h"
#include "zu_winbox.h"

// A fixture with a screen of W x H and the toolkit installed from the pack
// (the pack is unmounted again after installation, as the kernel does).
class WinboxTest : public ZuTest {
protected:
    static constexpr int32_t W = 160;
    static constexpr int32_t H = 64;

    void SetUp() override
    {
        ZuTest::SetUp();
        boot();
        zu_test_setscreen(W, H);
        ASSERT_EQ(zu_test_installtoolkit(), 0);
    }

    // Runs before the screen is set up: a fixture that presents frames
    // starts the driver here.
    virtual void boot() {}

    static uint16_t raw(int32_t x, int32_t y) { return zu_test_screenword(x, y); }
    static void fill(uint16_t word) { zu_test_fillscreen(word); }
    // The rectangle as rows of text: '#' for every pixel that is not the
    // background word, '.' for the others.
    static std::vector<std::string> mask(int32_t x, int32_t y, int32_t w, int32_t h, uint16_t background = 0)
    {
        std::vector<std::string> rows;
        for (int32_t j = 0; j < h; j++) {
            std::string row;
            for (int32_t i = 0; i < w; i++) row += raw(x + i, y + j) == background ? '.' : '#';
            rows.push_back(row);
        }
        return rows;
    }
};
