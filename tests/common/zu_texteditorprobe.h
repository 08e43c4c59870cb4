// Where the source editor's window and its parts stand on the screen, worked
// out on a probe window made with the editor's own numbers (its menu bar,
// its size for the columns and rows, its "Editor" box), for tests that drive
// the editor with scripted input: the text origin, the close box, the menu
// titles and items (the toolkit's menu geometry), and the cell of a column
// and line under the pointer rule (8 by 12 pixels).
#pragma once
#include <cstdint>
#include <memory>

#include "zu_screen.h"
#include "zu_winbox.h"
#include "zu_winbox_texteditor_internal.h"
#include "zu_winboxfont.h"

struct TedPlace {
    int32_t wx = 0, wy = 0;        // window
    int32_t ox = 0, oy = 0;        // client origin
    int32_t textx = 0, texty = 0;  // text origin
    int32_t closex = 0, closey = 0;
    int32_t columns = 0, rows = 0;
    // A copy of the editor's menu, for its geometry.
    std::unique_ptr<zu_twinboxmenu, void (*)(zu_twinboxmenu*)> menu{nullptr, zu_winbox_freemenu};

    static TedPlace of(int32_t x = -1, int32_t y = -1, int32_t columns = -1, int32_t rows = -1)
    {
        TedPlace p;
        const int32_t sw = zu_screen_getsizex(), sh = zu_screen_getsizey();
        if (columns == -1) columns = sw >= 640 ? (sw - 60) / 8 : (sw - 30) / 4;
        columns = columns < 48 ? 48 : (columns > 510 ? 510 : columns);
        if (rows == -1) rows = sw >= 640 ? (sh - 90) / 12 : (sh - 60) / 6;
        rows = rows < 12 ? 12 : rows;
        p.columns = columns;
        p.rows = rows;
        zu_twinboxmenu* menu = zu_ted_makemenu();
        zu_tbitmap* b = zu_winbox_windowcreatebitmap("probe", columns * 4 + 23, rows * 6 + 18, menu, 0, 0, 0);
        zu_twbwindow* w = zu_winbox_windowcreate("probe", b, menu, 0, x, y);
        if (!w) return p;
        zu_winbox_windowcreatewhiteboxressource(w, "Editor", "", 2, 10, columns * 4 + 6, rows * 6 + 1, 0);
        p.wx = w->x;
        p.wy = w->y;
        p.ox = w->x + w->bordersizex;
        p.oy = w->y + w->headsizey;
        p.textx = zu_winbox_windowgetrealposxressource(w, "Editor") + 3;
        p.texty = zu_winbox_windowgetrealposyressource(w, "Editor") + 3;
        p.closex = w->x + zu_winbox_windowgetsizex(w) - 4;
        p.closey = w->y + 4;
        zu_winbox_windowkill(w);
        p.menu.reset(zu_ted_makemenu());
        return p;
    }

    // The press points that choose a menu item: the title, then the item of
    // its pop-up list (the toolkit's menu geometry, titles on page 0).
    struct Pick {
        int32_t tx, ty, ix, iy;
    };
    Pick item(const char* title, const char* name) const
    {
        const int32_t code = zu_winbox_getmenu(menu.get(), title, name);
        const int32_t t = code / 256, i = code % 256 - 1;
        const int32_t fw = zu_winbox_getfontsizex(2), fh = zu_winbox_getfontsizey(2);
        const int32_t sx = ox + t * (7 * fw + 3) + 5;
        int32_t lx = sx;
        const int32_t lw = 14 * fw + 26;
        if (lx + lw > zu_screen_getsizex()) lx = zu_screen_getsizex() - lw < 0 ? 0 : zu_screen_getsizex() - lw;
        const int32_t ly = oy + fh + 4;
        return {sx + 3, oy + 2, lx + 12, ly + 10 + i * fh + fh / 2};
    }
    // The screen point of a text cell under the pointer rule.
    int32_t cellx(int32_t column) const { return textx + column * 8 + 2; }
    int32_t celly(int32_t line) const { return texty + line * 12 + 2; }
};
