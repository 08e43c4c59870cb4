// The frame profiler's 2D display, drawn by the screen's floor (see
// zu_profile_display2d.h).
#include "zu_profile_display2d.h"

#include "zu_numeric.h"
#include "zu_profile.h"
#include "zu_report.h"
#include "zu_screen.h"
#include "zu_str.h"
#include "zu_toolkitimports.h"

namespace {

// Bars blend over the picture: draw mode 10 with its mode values at 255.
void profilebar(int32_t x, int32_t y, int32_t w, int32_t h, int32_t a, int32_t r, int32_t g, int32_t b)
{
    // A bar of width 0 draws nothing, and one running past the screen is clipped by
    // zu_screen_drawbox.
    zu_screen_drawbox(x, y, w, h, a, r, g, b, 10, 255, 255, 255, 255);
}

}  // namespace

void zu_profile_drawbars2d(int32_t index, int32_t x0, int32_t y, int32_t w, int32_t elementalpha, int32_t frame)
{
    const float fw = static_cast<float>(w);
    if (index == ZU_PROFILE_FPS) {
        const int32_t t = zu_profile_getelementvalue(ZU_PROFILE_TIMER);
        // With w = 640, 20 ms gives a yellow bar of 320 pixels.
        if (t <= 40) {
            profilebar(x0, y, zu_ftoi(fw * static_cast<float>(t) / 40.0f), 10, 128, 255, 255, 0);
        } else {
            profilebar(x0, y, w, 10, 128, 255, 255, 0);
            // Blended after the yellow, so the order matters. At 80 ms and w = 640 the red covers
            // the left 320 pixels.
            profilebar(x0, y, zu_ftoi(40.0f * fw / static_cast<float>(t)), 10, 128, 255, 0, 0);
        }
    }
    // A frame of 0 would divide by zero below. For 5 out of 20 and w = 640 the bar is 160 wide.
    if (zu_profile_getelementtype(index) == ZU_PROFILE_TIME && frame != 0) {
        const float value = static_cast<float>(zu_profile_getelementvalue(index));
        profilebar(x0, y, zu_ftoi(fw * value / static_cast<float>(frame)), 10, elementalpha, 0, 255, 0);
    }
}

void zu_profile_display2d()
{
    if (!zu_profile_isenabled()) return;
    zu_profile_lock();
    // Latched once, so all lines are scaled by the same frame.
    const int32_t frame = zu_profile_updatedisplayframe();
    const int32_t w = zu_screen_getsizex();
    const zu_ttoolkitimports* toolkit = zu_toolkitimports_get();
    int32_t y = 2;
    const int32_t n = zu_profile_getdisplaycount();
    char line[ZU_STR_SIZE];
    for (int32_t i = 0; i < n; ++i) {
        // Bars go first because the text is printed over them.
        zu_profile_drawbars2d(i, 0, y, w, 64, frame);
        zu_profile_generatedisplaystring(i, line);
        const int32_t color = toolkit->getcolor4 ? toolkit->getcolor4() : zu_color::kWhite;
        if (toolkit->printfont) toolkit->printfont(line, 2, y, 1, color);
        y += 12;
    }
    // Every path after zu_profile_lock must reach this call; the early return above comes before
    // the lock.
    zu_profile_unlock();
}
