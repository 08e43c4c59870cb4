// Where the paint tool's window puts its icon buttons and menu items on the
// rig's screen, read from a probe window of the same size with a menu bar
// (the window opens centred, so the probe stands where the tool's will).
#pragma once
#include <cstring>
#include <iterator>
#include <utility>

#include "tools_script.h"
#include "zu_screen.h"
#include "zu_voxem_internal.h"
#include "zu_winbox.h"
#include "zu_winboxfont.h"

namespace voxemplaces {

using toolsscript::Script;

// The tool's own tables of its icon buttons and menus.
using Button = voxemmain_button;
inline constexpr const auto& kButtons = kVoxemMainButtons;
inline constexpr const auto& kMenus = kVoxemMainMenus;

// The probe window: the tool's size, a menu bar of one title.
template <class F> void probe(F f)
{
    zu_twinboxmenu* menu = zu_winbox_createmenu();
    zu_winbox_addmenu(menu, "File", "Quit voxem");
    zu_tbitmap* b = zu_winbox_windowcreatebitmap("probe", 315, 208, menu, 0, 0, 0);
    zu_twbwindow* w = zu_winbox_windowcreate("probe", b, menu, 0, -1, -1);
    f(w);
    zu_winbox_windowkill(w);
}

// A click in the middle of the icon button (icon areas overlap their
// neighbours by a few pixels: a press on a shared edge hits both).
inline void button(Script& s, const char* name)
{
    for (const Button& b : kButtons) {
        if (std::strcmp(b.name, name) != 0) continue;
        int32_t x = 0, y = 0;
        probe([&](zu_twbwindow* w) {
            zu_winbox_windowcreatebuttonressource(w, b.name, b.name, nullptr, b.x, b.y, 0, 0, 0);
            x = zu_winbox_windowgetrealposxressource(w, b.name);
            y = zu_winbox_windowgetrealposyressource(w, b.name);
        });
        s.click(x + 14, y + 14);
        return;
    }
}

// A click on palette swatch n (the palette strip's 2 x 2 boxes, four rows
// of 64).
inline void swatch(Script& s, int32_t n)
{
    int32_t x = 0, y = 0;
    probe([&](zu_twbwindow* w) {
        zu_winbox_windowcreateboxressource(w, "Swatch", "", 55 + 4 * (n % 64), 197 + 4 * (n / 64), 2, 2, 0);
        x = zu_winbox_windowgetrealposxressource(w, "Swatch");
        y = zu_winbox_windowgetrealposyressource(w, "Swatch");
    });
    s.click(x + 1, y + 1);
}

// The material dialog's client origin (200 x 88, opened centred over the
// screen: a probe of its size stands where it will).
inline std::pair<int32_t, int32_t> materialdialog()
{
    zu_tbitmap* b = zu_winbox_windowcreatebitmap("probe", 200, 88, nullptr, 0, 0, 0);
    zu_twbwindow* w = zu_winbox_windowcreate("probe", b, nullptr, 0, -1, -1);
    const std::pair<int32_t, int32_t> at = {w->x + w->bordersizex, w->y + w->headsizey};
    zu_winbox_windowkill(w);
    return at;
}

// A click on the material dialog's "Edit texture".
inline void edittexture(Script& s)
{
    const auto [ox, oy] = materialdialog();
    s.click(ox + 2 * 4 + 3, oy + 2 * 77 + 3);
}

// The title's place on the window's bar, then the item's row in its list
// (the list is moved left to stay on the screen); a pointer rest after it.
inline void item(Script& s, const char* title, const char* name)
{
    const int32_t fw = zu_winbox_getfontsizex(2), fh = zu_winbox_getfontsizey(2);
    for (int32_t t = 0; t < int32_t(std::size(kMenus)); ++t) {
        if (std::strcmp(kMenus[t].title, title) != 0) continue;
        for (int32_t r = 0; r < 20 && kMenus[t].items[r]; ++r) {
            if (std::strcmp(kMenus[t].items[r], name) != 0) continue;
            probe([&](zu_twbwindow* w) {
                const int32_t sx = w->x + w->bordersizex + t * (7 * fw + 3) + 5;
                const int32_t bary = w->y + w->headsizey + 2, listy = w->y + w->headsizey + fh + 4;
                const int32_t lw = 14 * fw + 26, sw = zu_screen_getsizex();
                const int32_t lx = sx + lw > sw ? sw - lw : sx;
                s.click(sx + 3, bary);
                s.click(lx + 20, listy + 10 + r * fh + fh / 2);
            });
            return;
        }
    }
}

}  // namespace voxemplaces
