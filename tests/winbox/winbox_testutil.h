// Helpers of the toolkit's tests: the built-in pack mounted as the kernel
// mounts it, a screen to print on, and readings of the stored pixels.
#pragma once
#include <cstring>
#include <string>
#include <vector>

#include "zu_filememory.h"
#include "zu_filevirtual.h"
#include "zu_kestrune_filebuffer.h"
#include "zu_screen.h"
#include "zu_testfixture.h"
#include "zu_winbox.h"

// Mounts the built-in pack: a memory file holding the archive, mounted at 0.
inline zu_tfilevirtual* zu_test_mountpack()
{
    zu_filememory_directinstall(ZU_KESTRUNE_FILEBUFFERNAME, zu_kestrune_filebuffer, zu_kestrune_filebuffersize);
    return zu_filevirtual_insert(ZU_KESTRUNE_FILEBUFFERNAME, 0);
}

inline void zu_test_unmountpack()
{
    zu_filevirtual_delete(zu_filevirtual_getnamedfilevirtual(ZU_KESTRUNE_FILEBUFFERNAME));
    zu_filememory_uninstall(ZU_KESTRUNE_FILEBUFFERNAME);
}

// The stored word of three channels (low bits dropped).
constexpr uint16_t zu_test_rgb565(int32_t r, int32_t g, int32_t b)
{
    return static_cast<uint16_t>(((r & 0xF8) << 8) | ((g & 0xFC) << 3) | (b >> 3));
}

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
        zu_screen_insertmode(W, H, 16, 0, nullptr, nullptr, "wii");
        zu_screen_setmode(W, H, 16, -1, "");
        if (!zu_screen_getbuffer()) zu_screen_allocbuffer();
        ASSERT_NE(zu_screen_getbuffer(), nullptr);
        ASSERT_NE(zu_test_mountpack(), nullptr);
        ASSERT_EQ(zu_winbox_install(), 0);
        zu_test_unmountpack();
    }

    // Runs before the screen is set up: a fixture that presents frames
    // starts the driver here.
    virtual void boot() {}

    static uint16_t raw(int32_t x, int32_t y)
    {
        const auto* p = static_cast<const uint8_t*>(zu_screen_getbuffer()) + (y * zu_screen_getsizex() + x) * 2;
        return static_cast<uint16_t>(p[0] | (p[1] << 8));
    }
    static void fill(uint16_t word)
    {
        auto* p = static_cast<uint8_t*>(zu_screen_getbuffer());
        for (int32_t i = 0; i < zu_screen_getsizex() * zu_screen_getsizey(); i++) {
            p[2 * i] = static_cast<uint8_t>(word);
            p[2 * i + 1] = static_cast<uint8_t>(word >> 8);
        }
    }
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
