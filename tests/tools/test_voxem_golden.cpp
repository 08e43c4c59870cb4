// The paint tool's golden frames: its main window over a coloured picture,
// the media viewer with a file selected and the "Create video" dialog, each
// snapped from the screen while the window's loop reads input, its picture in
// golden/winbox_voxem_<name>.png of the build folder.
#include <cstdint>
#include <string>
#include <utility>

#include "../winbox/winbox_golden.h"
#include "voxem_places.h"
#include "voxem_rig.h"

namespace voxemgoldentest {

using voxemrig::Pixel;
using voxemrig::Script;
using voxemrig::VoxemRig;

const char* const kFrames[] = {"main", "viewer", "createvideo"};
constexpr int32_t kNbFrames = int32_t(sizeof kFrames / sizeof kFrames[0]);

uint64_t g_hash[kNbFrames];

void snapshot(int32_t id)
{
    if (id < 0 || id >= kNbFrames) return;
    const auto* b = static_cast<const uint8_t*>(zu_screen_getbuffer());
    g_hash[id] = zu_test_golden({b, b + size_t(640) * 528 * 2}, 640, 528, std::string("voxem_") + kFrames[id]);
}

class VoxemGolden : public VoxemRig {
protected:
    void SetUp() override
    {
        VoxemRig::SetUp();
        zu_winbox_answerclear();
        for (uint64_t& h : g_hash) h = 0;
        Script::snapper() = &snapshot;
    }
    void TearDown() override
    {
        Script::snapper() = nullptr;
        zu_winbox_answerclear();
        VoxemRig::TearDown();
    }
    // A 64 x 48 picture in bands of red, green and blue over a grey ramp.
    static zu_tbitmap* picture()
    {
        zu_tbitmap* b = zu_bitmap_create("Golden", 64, 48, 24);
        for (int32_t y = 0; y < 48; ++y)
            for (int32_t x = 0; x < 64; ++x) {
                const int32_t band = y / 16, v = 4 * x;
                put(x, y, {255, band == 0 ? 255 : v, band == 1 ? 255 : v, band == 2 ? 255 : v}, b);
            }
        return b;
    }
    // A click in a centred window of that size on a button at (x, y).
    static void centred(Script& s, int32_t w, int32_t h, const char* name, int32_t x, int32_t y)
    {
        zu_tbitmap* b = zu_winbox_windowcreatebitmap("probe", w, h, nullptr, 0, 0, 0);
        zu_twbwindow* p = zu_winbox_windowcreate("probe", b, nullptr, 0, -1, -1);
        zu_winbox_windowcreatebuttonressource(p, name, name, nullptr, x, y, 0, 0, 0);
        const int32_t sx = zu_winbox_windowgetrealposxressource(p, name);
        const int32_t sy = zu_winbox_windowgetrealposyressource(p, name);
        zu_winbox_windowkill(p);
        s.click(sx + 4, sy + 4);
    }
};

TEST_F(VoxemGolden, TheMainWindowOverItsPicture)
{
    Script s;
    s.at(0, 0, 2).snap(0);
    voxemplaces::button(s, "Quit");
    s.at(0, 0, 2);
    answer(ZU_WINBOX_DIALOG_REQUEST, 0);
    zu_tbitmap* back = nullptr;
    run(s, [&] { back = zu_voxem_main(picture()); });
    ASSERT_NE(back, nullptr);
    zu_bitmap_free(back);
    EXPECT_EQ(g_hash[0], 0x5253198f1c25ccecull) << zu_test_hex(g_hash[0]);
}

TEST_F(VoxemGolden, TheMediaViewerWithAFileSelected)
{
    zu_tbitmap* b = picture();
    zu_bitmap_save(b, "golden.vid");
    zu_bitmap_free(b);
    answer(ZU_WINBOX_DIALOG_FILE, 0, "golden.vid");
    Script s;
    centred(s, 204, 71, "Select", 2, 37);
    s.at(0, 0, 2).snap(1);
    centred(s, 204, 71, "Cancel", 174, 59);
    run(s, [] { zu_voxem_viewpict(); });
    EXPECT_EQ(g_hash[1], 0x2f46aaedc489891dull) << zu_test_hex(g_hash[1]);
}

TEST_F(VoxemGolden, TheCreateVideoDialog)
{
    Script s;
    s.at(0, 0, 2).snap(2);
    centred(s, 204, 137, "Abort", 166, 15);
    run(s, [] { zu_voxem_createvideo(); });
    EXPECT_EQ(zu_voxem_videodialog(), nullptr);
    EXPECT_EQ(g_hash[2], 0xdb4a3d5cdbc02383ull) << zu_test_hex(g_hash[2]);
}

}  // namespace voxemgoldentest
