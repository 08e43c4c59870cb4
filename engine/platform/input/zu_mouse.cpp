// STAND-IN for the pointer module: only the right-button query.
#include "zu_mouse.h"

#include "zu_report.h"

namespace {
int32_t s_right[4] = {};
}

int32_t zu_mouse_getrightbutton(int32_t device)
{
    if (device < 0 || device > 3) return 0;
    return s_right[device];
}

void zu_mouse_setrightbutton_for_test(int32_t device, int32_t down)
{
    if (device >= 0 && device <= 3) s_right[device] = down;
}

void zu_mouse_reset()
{
    for (auto& b : s_right) b = 0;
}

void zu_mouse_link()
{
    zu_report_setanswer([]() { return zu_mouse_getrightbutton(0); });
}
