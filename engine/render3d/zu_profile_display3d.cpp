// The frame profiler's 3D displays, drawn by the renderer's floor (see
// zu_profile_display3d.h).
#include "zu_profile_display3d.h"

#include "zu_driver.h"
#include "zu_eng3d.h"
#include "zu_font.h"
#include "zu_profile.h"
#include "zu_profile_display2d.h"
#include "zu_render.h"
#include "zu_report.h"
#include "zu_str.h"

void zu_profile_fastdisplay3d()
{
    if (!zu_profile_isenabled()) return;
    // Held until the loop is done; a return added in between would have to unlock first.
    zu_profile_lock();
    const int32_t frame = zu_profile_updatedisplayframe();
    const int32_t x0 = zu_eng3d_getclippingxmin();
    // The clip limits are inclusive, hence the 1: from 0 to 639 the width is 640.
    const int32_t w = zu_eng3d_getclippingxmax() - x0 + 1;
    const int32_t n = zu_profile_getdisplaycount();
    char line[ZU_STR_SIZE];
    for (int32_t i = 0; i < n; ++i) {
        // The bar comes before its text, so that it takes the print position of this line and the
        // text lies over it.
        zu_profile_drawbars2d(i, x0, zu_eng3d_getclippingymin() + zu_render_getfastprinty() + 2, w, 128, frame);
        zu_render_fastprint(zu_profile_generatedisplaystring(i, line), zu_color::kWhite);
    }
    zu_profile_unlock();
}

namespace {

// A bar of line i, h units high, w long, in the colour.
void profilesprite(int32_t i, float h, float w, int32_t r, int32_t g, int32_t b)
{
    // Material 0 at half alpha in mode 3, translucent flat, so overlapping bars blend.
    zu_render_shader(0, 0, 128, r, g, b, 3);
    zu_render_sprite(w * 0.5f, (h - 1.0f) * 0.5f + static_cast<float>(i) * h, zu_driver_getznearlimit(), w, h - 1.0f);
}

}  // namespace

void zu_profile_display3d()
{
    if (!zu_profile_isenabled()) return;
    zu_tfont* font = zu_font_getindexedfont(0);
    while (font && zu_font_gettype(font) != 2 && zu_font_gettype(font) != 3) font = zu_font_getnextfont(font);
    // Leaves before the lock is taken, so nothing has to be released.
    if (!font) return;
    const int32_t frame = zu_profile_updatedisplayframe();
    zu_profile_lock();
    const int32_t n = zu_profile_getdisplaycount();
    char line[ZU_STR_SIZE];
    for (int32_t i = 0; i < n; ++i) {
        const float h = zu_font_getscreensizey(font);
        zu_font_strprint(font, zu_profile_generatedisplaystring(i, line), 0.0f, static_cast<float>(i) * h, 255, 255,
                         255, 255);
        if (i == ZU_PROFILE_FPS) {
            const int32_t t = zu_profile_getelementvalue(ZU_PROFILE_TIMER);
            // Up to 40 the yellow bar grows with the time: 20 gives 128 units, 40 the full 256.
            if (t <= 40) {
                profilesprite(i, h, 256.0f * static_cast<float>(t) / 40.0f, 255, 255, 0);
            } else {
                // Above 40 the yellow bar stays full and the red one shows 40's share of the time:
                // 80 gives 128 units.
                profilesprite(i, h, 10240.0f / static_cast<float>(t), 255, 0, 0);
                profilesprite(i, h, 256.0f, 255, 255, 0);
            }
        }
        // The zero test guards the division below. A value of 10 in a frame of 40 gives 64 units.
        if (zu_profile_getelementtype(i) == ZU_PROFILE_TIME && frame != 0) {
            const float value = static_cast<float>(zu_profile_getelementvalue(i));
            profilesprite(i, h, 256.0f * value / static_cast<float>(frame), 0, 255, 0);
        }
    }
    zu_profile_unlock();
}
