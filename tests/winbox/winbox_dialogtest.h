// A fixture for the toolkit's modal dialogs: scripted input on a 640 x 528
// screen, every screen seen at an input read kept, and the geometry of a
// window placed at (x, y) with the test skins (title bar 18 high, borders 4).
#pragma once
#include <string>
#include <vector>

#include "winbox_golden.h"
#include "winbox_inputscript.h"
#include "zu_winbox_internal.h"

class DialogTest : public WinboxScriptTest {
protected:
    static constexpr int32_t kTitle = 18, kBorder = 4;

    void SetUp() override
    {
        WinboxScriptTest::SetUp();
        frames().clear();
        zu_driver_extsetvoid(ZU_OPTION_INPUTHOOK, reinterpret_cast<void*>(&seeing));
        zu_test_fillscreen(0x3186);
    }
    void TearDown() override
    {
        frames().clear();
        WinboxScriptTest::TearDown();
    }
    // The screens seen at each input read since the last clear.
    static std::vector<std::vector<uint8_t>>& frames()
    {
        static std::vector<std::vector<uint8_t>> seen;
        return seen;
    }
    static void seeing()
    {
        frames().push_back(snapshot());
        InputScript::hook();
    }
    // The screen point of a client position (pixels) of a window at (x, y).
    static int32_t sx(int32_t x, int32_t cx) { return x + kBorder + cx; }
    static int32_t sy(int32_t y, int32_t cy) { return y + kTitle + cy; }
    // A point inside a resource at design position (dx, dy) of a window at (x, y).
    static int32_t rx(int32_t x, int32_t dx) { return sx(x, 2 * dx) + 4; }
    static int32_t ry(int32_t y, int32_t dy) { return sy(y, 2 * dy) + 4; }
    static std::string line(int32_t i)
    {
        char b[80];
        int32_t c = 0;
        zu_winbox_getconsolline(i, b, &c);
        return b;
    }
    static bool historyholds(const std::string& text)
    {
        for (int32_t i = 0; i < zu_winbox_getconsolnbline(); i++)
            if (line(i).find(text) != std::string::npos) return true;
        return false;
    }
    // Golden check of a frame: its hash, and a PNG under the build folder.
    static void golden(const std::vector<uint8_t>& frame, const char* name, uint64_t hash)
    {
        ASSERT_FALSE(frame.empty()) << name;
        const uint64_t h = zu_test_golden(frame, SW, SH, name);
        EXPECT_EQ(h, hash) << name << " hashes " << zu_test_hex(h);
    }
};
