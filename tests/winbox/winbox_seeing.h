// A fixture for the dialogs' tests: scripted input on a 640 x 528 screen,
// the screen as it was presented at one chosen input read, and the console
// history by line.
#pragma once
#include <string>
#include <vector>

#include "winbox_inputscript.h"

class SeeingTest : public WinboxScriptTest {
protected:
    // The test skins' sizes (tools/packbuilder): title bar 18 high, borders 4.
    static constexpr int32_t kTitle = 18, kBorder = 4;
    static constexpr uint16_t kBackground = 0x3186;

    void SetUp() override
    {
        WinboxScriptTest::SetUp();
        seen().clear();
        reads() = 0;
        seeat() = 0;
        zu_driver_extsetvoid(ZU_OPTION_INPUTHOOK, reinterpret_cast<void*>(&seeing));
        zu_test_fillscreen(kBackground);
    }

    // Keeps the screen presented at read n (counted from 1 after the reset).
    static void seeread(int32_t n)
    {
        reads() = 0;
        seeat() = n;
        seen().clear();
    }
    static std::vector<uint8_t>& seen()
    {
        static std::vector<uint8_t> frame;
        return frame;
    }
    static int32_t& reads()
    {
        static int32_t n = 0;
        return n;
    }
    static int32_t& seeat()
    {
        static int32_t n = 0;
        return n;
    }
    static void seeing()
    {
        if (++reads() == seeat()) seen() = snapshot();
        InputScript::hook();
    }
    // The RGB565 word of a kept or current frame at (x, y).
    static uint16_t word(const std::vector<uint8_t>& f, int32_t x, int32_t y)
    {
        const size_t i = (size_t(y) * SW + size_t(x)) * 2;
        return uint16_t(f[i] | (f[i + 1] << 8));
    }

    static std::string line(int32_t i, int32_t* color = nullptr)
    {
        char b[80];
        int32_t c = 0;
        zu_winbox_getconsolline(i, b, &c);
        if (color) *color = c;
        return b;
    }
    // The history from the oldest line on, empty lines skipped.
    static std::vector<std::string> history()
    {
        std::vector<std::string> out;
        for (int32_t i = 0; i < zu_winbox_getconsolnbline(); i++)
            if (!line(i).empty()) out.push_back(line(i));
        return out;
    }
    static bool printed(const std::string& text)
    {
        for (const std::string& l : history())
            if (l == text) return true;
        return false;
    }
};
