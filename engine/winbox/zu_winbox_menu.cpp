// Window toolkit: menus, the screen menu bar with its paging, drop-down lists
// and the modal pop-up list (see zu_winbox.h).
#include <cstring>

#include "zu_bitmap.h"
#include "zu_driver.h"
#include "zu_mem.h"
#include "zu_mouse.h"
#include "zu_screen.h"
#include "zu_str.h"
#include "zu_winbox.h"
#include "zu_winbox_internal.h"
#include "zu_winboxfont.h"

namespace {

// Builds menus as growing arrays of titles and item texts, draws them as a paged bar and drop-down
// lists, and turns mouse presses into choices. A blocking call runs from zu_winbox_menu through
// zu_winbox_drawmenu to zu_winbox_menudynamic, which opens a title's list with
// zu_winbox_rollsubmenu and packs the answer as title * 256 + item, items counted from 1. The page
// shown is kept in ptr_twinbox, not in the menu, so menus drawn in turn share it. Lists save the
// screen under them and put it back before they return.
constexpr const char* kWinboxMenuSource = "zu_winbox_menu";

// Font 2's cell, 0 while fewer than three fonts are registered.
int32_t menuw() { return zu_winbox_getfontcount() >= 3 ? zu_winbox_getfontsizex(2) : 0; }
int32_t menuh() { return zu_winbox_getfontcount() >= 3 ? zu_winbox_getfontsizey(2) : 0; }

// Titles per page of the screen bar, at least 1.
int32_t perpage()
{
    // A title slot is seven cells wide. With fewer than three fonts the cell width is 0, and the
    // test on slot then keeps the division from running.
    const int32_t slot = 7 * menuw();
    const int32_t p = slot > 0 ? (zu_screen_getsizex() - 16) / slot : 1;
    return p < 1 ? 1 : p;
}

// Left edge of the i-th title of the current page, not of the menu. With an 8-pixel cell, slots
// start at 17, 76 and 135.
int32_t slotx(int32_t i) { return 17 + i * (7 * menuw() + 3); }

bool isseparator(const char* text) { return zu_str_cmpcase(text, ZU_WINBOX_MENUSEPARATOR) == 0; }

const char* safe(const char* text) { return text ? text : ""; }

void drawback(int32_t x, int32_t y, zu_tbitmap* b) { zu_screen_drawbitmap(x, y, b, 0, 255, 255, 255, 255); }

// The list's drawn size with its shadow.
int32_t listw() { return 14 * menuw() + 26; }
// The body drawn by zu_winbox_drawsubmenu is 20 pixels plus the rows, and its shadow reaches 6
// further, hence 26. The saved background must cover both, so change these sizes together with the
// drawing.
int32_t listh(const zu_twinboxmenutitle* t) { return t->nbitem * menuh() + 26; }

}  // namespace

zu_twinboxmenu* zu_winbox_createmenu()
{
    // The cleared record is already a valid empty menu: zu_winbox_addmenu counts up from zero
    // titles and grows the array from a null pointer.
    return static_cast<zu_twinboxmenu*>(zu_mem_clearallocdebug(sizeof(zu_twinboxmenu), kWinboxMenuSource, __LINE__));
}

void zu_winbox_freemenu(zu_twinboxmenu* menu)
{
    if (!menu) return;
    // Frees from the inside out, because the item texts are reached through the item arrays and
    // those through the title array. Any title pointer taken from the menu is dead afterwards.
    for (int32_t t = 0; t < menu->nbtitle; ++t) {
        zu_twinboxmenutitle& e = menu->title[t];
        for (int32_t i = 0; i < e.nbitem; ++i) zu_mem_deallocdebug(e.item[i], kWinboxMenuSource, __LINE__);
        zu_mem_deallocdebug(e.item, kWinboxMenuSource, __LINE__);
    }
    zu_mem_deallocdebug(menu->title, kWinboxMenuSource, __LINE__);
    zu_mem_deallocdebug(menu, kWinboxMenuSource, __LINE__);
}

// Titles and items match without regard to case. An unknown title is appended and a known one
// gains the item, so the order of calls sets the order on screen.
void zu_winbox_addmenu(zu_twinboxmenu* menu, const char* title, const char* item)
{
    if (!menu) return;
    title = safe(title);
    item = safe(item);
    zu_twinboxmenutitle* e = nullptr;
    for (int32_t t = 0; t < menu->nbtitle && !e; ++t)
        if (zu_str_cmpcase(menu->title[t].name, title) == 0) e = &menu->title[t];
    if (!e) {
        // The array grows by one record at a time and may move, so title pointers held from before
        // this call must not be used after it. The count rises only once the growth has worked.
        const uint32_t bytes = uint32_t(menu->nbtitle + 1) * uint32_t(sizeof(zu_twinboxmenutitle));
        auto* grown =
            static_cast<zu_twinboxmenutitle*>(zu_mem_reallocdebug(menu->title, bytes, kWinboxMenuSource, __LINE__));
        if (!grown) return;
        menu->title = grown;
        e = &menu->title[menu->nbtitle++];
        std::memset(e, 0, sizeof *e);
        zu_str_copy(e->name, title);
        e->name[ZU_WINBOX_MENUNAME] = 0;
    } else if (!isseparator(item)) {
        // An item already under this title is not added twice. Separators skip this search, since
        // one list may need several of them.
        for (int32_t i = 0; i < e->nbitem; ++i)
            if (zu_str_cmpcase(e->item[i], item) == 0) return;
    }
    // Texts are bounded by the engine's 511 characters.
    const int32_t n = zu_str_getsize(item);
    char* copy = static_cast<char*>(zu_mem_allocdebug(uint32_t(n) + 1, kWinboxMenuSource, __LINE__));
    if (!copy) return;
    std::memcpy(copy, item, size_t(n));
    copy[n] = 0;
    auto* items = static_cast<char**>(
        zu_mem_reallocdebug(e->item, uint32_t(e->nbitem + 1) * uint32_t(sizeof(char*)), kWinboxMenuSource, __LINE__));
    // The old item array still belongs to the title when growth fails, so only the new text is
    // released. A title created just above stays in the menu, without items.
    if (!items) {
        zu_mem_deallocdebug(copy, kWinboxMenuSource, __LINE__);
        return;
    }
    e->item = items;
    e->item[e->nbitem++] = copy;
}

// Gives the code that the menu functions use for a title or an item. The second item of the third
// title is 2 * 256 + 2 = 514, and an empty item text asks for the title itself, 512. A title
// without items is not found even then, because the test sits inside the item loop; the answer is
// -1.
int32_t zu_winbox_getmenu(zu_twinboxmenu* menu, const char* title, const char* item)
{
    if (!menu) return -1;
    title = safe(title);
    item = safe(item);
    for (int32_t t = 0; t < menu->nbtitle; ++t) {
        const zu_twinboxmenutitle& e = menu->title[t];
        if (zu_str_cmpcase(e.name, title) != 0) continue;
        for (int32_t i = 0; i < e.nbitem; ++i) {
            if (item[0] == 0) return t * 256;
            if (zu_str_cmpcase(e.item[i], item) == 0) return t * 256 + i + 1;
        }
    }
    return -1;
}

void zu_winbox_drawmenu(zu_twinboxmenu* menu)
{
    if (!zu_winbox_isinstalled() || !menu) return;
    const int32_t p = perpage();
    ptr_twinbox.menutitles = p;
    zu_tbitmap* strip = ptr_twinbox.skins[ZU_WINBOX_SKIN_MAINMENU];
    if (strip)
        for (int32_t x = 0; x < zu_screen_getsizex(); ++x) zu_screen_drawbitmap(x, 0, strip, 0, 255, 255, 255, 255);
    // The system box: a small sunken square.
    const zu_twinboxcolor& dark = ptr_twinbox.color[1];
    const zu_twinboxcolor& light = ptr_twinbox.color[3];
    auto dot = [](int32_t x, int32_t y, const zu_twinboxcolor& c) {
        zu_screen_drawpixel(x, y, c.alpha, c.red, c.green, c.blue, 10, 128, 255, 255, 255);
    };
    for (int32_t x = 2; x <= 11; ++x) {
        dot(x, 4, dark);
        dot(x, 5, dark);
    }
    for (int32_t y = 5; y <= 12; ++y) {
        dot(2, y, dark);
        dot(3, y, dark);
    }
    // The light edges come after the dark ones, so they are drawn over them at the two shared
    // pixels, (11, 5) and (3, 12).
    for (int32_t y = 5; y <= 12; ++y) {
        dot(12, y, light);
        dot(11, y, light);
    }
    for (int32_t x = 3; x <= 12; ++x) {
        dot(x, 12, light);
        dot(x, 13, light);
    }
    // Another menu, or a wider screen, can leave the page past the last title. With five titles
    // and five per page, page 1 would start at title 5, so it steps back to page 0. One step is
    // taken per draw.
    if (ptr_twinbox.menupage * p >= menu->nbtitle && ptr_twinbox.menupage > 0) ptr_twinbox.menupage--;
    const int32_t first = ptr_twinbox.menupage * p;
    const int32_t last = first + p < menu->nbtitle ? first + p : menu->nbtitle;
    const int32_t w = menuw();
    for (int32_t t = first; t < last; ++t) {
        const int32_t n = zu_str_getsize(menu->title[t].name);
        // Centres the name in its slot: four letters of 8 pixels start 28 - 16 = 12 pixels into
        // the 56-pixel slot.
        const int32_t x = slotx(t - first) + (7 * w) / 2 - (n * w) / 2;
        zu_winbox_printfontextended(menu->title[t].name, x, 4, 2, ptr_twinbox.color[4].packed,
                                    ptr_twinbox.color[0].packed, ptr_twinbox.color[4].packed, ZU_WINBOX_STYLESHADOW);
    }
}

void zu_winbox_drawsubmenu(zu_twinboxmenutitle* title, int32_t x, int32_t y)
{
    if (!zu_winbox_isinstalled() || !title) return;
    const int32_t w = menuw(), h = menuh(), n = title->nbitem;
    const zu_twinboxcolor& c0 = ptr_twinbox.color[0];
    const zu_twinboxcolor& c1 = ptr_twinbox.color[1];
    const zu_twinboxcolor& c3 = ptr_twinbox.color[3];
    zu_screen_drawbox(x + 6, y + 6, 14 * w + 20, n * h + 20, 64, 0, 0, 0, 10, 255, 255, 255, 255);
    zu_screen_drawbox(x, y, 14 * w + 20, n * h + 20, 128, c1.red, c1.green, c1.blue, 10, 255, 255, 255, 255);
    zu_screen_drawbox(x + 1, y + 1, 14 * w + 18, n * h + 18, 128, c0.red, c0.green, c0.blue, 10, 255, 255, 255, 255);
    const int32_t px = zu_mouse_getposx(0), py = zu_mouse_getposy(0);
    zu_tbitmap* select = ptr_twinbox.skins[ZU_WINBOX_SKIN_SUBMENUSELECT];
    // The highlight is laid down before the texts so that they stay on top. Its row test must
    // equal the one in zu_winbox_rollsubmenu, or a press would choose a row other than the one
    // lit.
    for (int32_t r = 0; r < n; ++r) {
        const int32_t ry = y + 10 + r * h;
        if (select && px >= x + 10 && px <= x + 14 * w + 10 && py >= ry && py <= ry + h - 1)
            for (int32_t cx = x + 2; cx <= x + 14 * w + 17; ++cx)
                zu_screen_drawbitmap(cx, ry, select, 0, 255, 255, 255, 255);
    }
    const int32_t white = ptr_twinbox.color[4].packed;
    for (int32_t r = 0; r < n; ++r) {
        const int32_t ry = y + 10 + r * h;
        const char* text = title->item[r];
        const int32_t len = zu_str_getsize(text);
        if (isseparator(text)) {
            zu_screen_drawbox(x + 9, ry + w / 2, 14 * w + 2, 1, 255, c1.red, c1.green, c1.blue, 0, 255, 255, 255, 255);
            zu_screen_drawbox(x + 9, ry + w / 2 + 1, 14 * w + 2, 1, 255, c3.red, c3.green, c3.blue, 0, 255, 255, 255,
                              255);
        } else if (len > 0 && text[len - 1] == '>') {
            // A trailing '>' is split off and printed on its own in the cell after the text: for
            // "Open>" with 8-pixel cells it lands 32 pixels along. The shortened text and its
            // terminator must fit in kTextSize.
            char cut[zu_winboxlayout::kTextSize];
            std::memcpy(cut, text, size_t(len - 1));
            cut[len - 1] = 0;
            zu_winbox_printfont(cut, x + 10, ry, 2, white);
            zu_winbox_printfont(">", x + 10 + (len - 1) * w, ry, 2, white);
        } else {
            zu_winbox_printfont(text, x + 10, ry, 2, white);
        }
    }
}

int32_t zu_winbox_rollsubmenu(zu_twinboxmenutitle* title, int32_t x, int32_t y)
{
    if (!zu_winbox_isinstalled() || !title) return 0;
    const int32_t w = menuw(), h = menuh(), sw = zu_screen_getsizex();
    const int32_t lw = listw(), lh = listh(title);
    // A list that would cross the right edge is moved left until its shadow fits, but not past
    // column 0 when it is wider than the screen.
    if (x + lw > sw) x = sw - lw < 0 ? 0 : sw - lw;
    zu_tbitmap* under = zu_bitmap_create("rollmenu", lw, lh, 16);
    zu_screen_capturebitmap(x, y, under);
    zu_drivermodal watchdog("zu_winbox_rollsubmenu");
    // The press that opened the list is not the one that closes it: frames
    // are shown until that press no longer reads as fresh (a
    // driver may report one press fresh for several reads), and only a
    // press after that chooses.
    bool opening = zu_mouse_getleftbutton(0) == 1;
    int32_t left = 0;
    do {
        watchdog.round();
        // Each round starts from the saved background, so the list is not drawn over its own last
        // frame and an old highlight does not linger.
        drawback(x, y, under);
        zu_winbox_drawsubmenu(title, x, y);
        zu_mouse_displaydynamic();
        if (zu_mouse_getrightbutton(0) != 0) {
            // The right button drags the list up and down.
            drawback(x, y, under);
            // The background has to be back on screen before the move. Otherwise the capture at
            // the new place would take in part of the list and leave it there on closing.
            y += zu_mouse_getdeltay(0);
            zu_screen_capturebitmap(x, y, under);
        }
        left = zu_mouse_getleftbutton(0);
        // With reads of 1, 1, 0, 1 the first two belong to the opening press, the 0 ends it, and
        // the last one leaves the loop.
        if (left != 1) opening = false;
    } while (left != 1 || opening);
    const int32_t px = zu_mouse_getposx(0), py = zu_mouse_getposy(0);
    int32_t chosen = 0;
    // The press is matched to a row; outside them all the result stays 0. With y = 18 and 12-pixel
    // rows, row 0 covers 28 to 39 and row 1 covers 40 to 51, so a press at 45 returns 2.
    for (int32_t r = 0; r < title->nbitem && !chosen; ++r) {
        const int32_t ry = y + 10 + r * h;
        if (px >= x + 10 && px <= x + 14 * w + 10 && py >= ry && py <= ry + h - 1) chosen = r + 1;
    }
    drawback(x, y, under);
    zu_bitmap_free(under);
    return chosen;
}

int32_t zu_winbox_rollmenu(zu_twinboxmenu* menu, int32_t code, int32_t x, int32_t y)
{
    // Only the title part of the code counts: 512 and 514 open the same list. The -1 of a failed
    // zu_winbox_getmenu is turned away here.
    if (!menu || code < 0 || code / 256 >= menu->nbtitle) return 0;
    return zu_winbox_rollsubmenu(&menu->title[code / 256], x, y);
}

// One step of the bar for a caller with its own loop. It returns -1 at once unless the left button
// reads as freshly pressed; a press on the bar blocks until a list closes, the system box is hit
// or the pointer leaves the bar.
int32_t zu_winbox_menudynamic(zu_twinboxmenu* menu)
{
    if (!zu_winbox_isinstalled() || !menu) return -1;
    const int32_t p = perpage();
    ptr_twinbox.menutitles = p;
    if (ptr_twinbox.menupage * p >= menu->nbtitle) ptr_twinbox.menupage = 0;
    if (zu_mouse_getleftbutton(0) != 1) return -1;
    int32_t result = -1;
    if (zu_mouse_getposy(0) <= menuh() + 2) {
        zu_drivermodal watchdog("zu_winbox_menudynamic");
        // A press between titles keeps the bar active, so sliding onto a title opens its list
        // without another press. Moving below row 18 ends the wait.
        while (result == -1 && zu_mouse_getposy(0) <= 18) {
            watchdog.round();
            const int32_t px = zu_mouse_getposx(0), py = zu_mouse_getposy(0);
            if (px <= 15 && py <= 18) {
                zu_winbox_system();
                return -1;
            }
            const int32_t first = ptr_twinbox.menupage * p;
            const int32_t last = first + p < menu->nbtitle ? first + p : menu->nbtitle;
            bool opened = false;
            for (int32_t t = first; t < last; ++t) {
                const int32_t sx = slotx(t - first);
                if (px >= sx && px <= sx + 7 * menuw()) {
                    const int32_t n = zu_winbox_rollsubmenu(&menu->title[t], sx, 18);
                    // The list answers from 1, with 0 for no choice, so 0 becomes -1 and anything
                    // else the code zu_winbox_getmenu would give.
                    result = n > 0 ? t * 256 + n : -1;
                    opened = true;
                    break;
                }
            }
            // A list closed without a choice ends the pass.
            if (opened) break;
            zu_winbox_drawmenu(menu);
            zu_mouse_displaydynamic();
        }
    }
    // A press that gets this far turns the page, whether or not an item was chosen. Twelve titles
    // at five per page go through pages 0, 1, 2 and back to 0.
    ptr_twinbox.menupage++;
    if (ptr_twinbox.menupage * p >= menu->nbtitle) ptr_twinbox.menupage = 0;
    return result;
}

// The bar is drawn once, then frames are shown until some button is down. Only a left press can
// yield a choice; the other buttons end the wait with -1.
int32_t zu_winbox_menu(zu_twinboxmenu* menu)
{
    if (!zu_winbox_isinstalled() || !menu) return -1;
    zu_winbox_drawmenu(menu);
    do {
        zu_mouse_display();
    } while (zu_mouse_getleftbutton(0) == 0 && zu_mouse_getmiddlebutton(0) == 0 && zu_mouse_getrightbutton(0) == 0);
    return zu_winbox_menudynamic(menu);
}

// Shows the parent's list as a still picture and lets the user choose in the child's list beside
// it. The result is the child's item from 1, or 0 when nothing was chosen or a code does not fit
// its menu.
int32_t zu_winbox_rollchildmenu(zu_twinboxmenu* menu, int32_t code, zu_twinboxmenu* child, int32_t childcode)
{
    // The title index comes from script code: it must be one of the menu's.
    if (!zu_winbox_isinstalled() || !menu || code < 0 || code / 256 >= menu->nbtitle) return 0;
    const int32_t t = code / 256, w = menuw();
    zu_twinboxmenutitle* title = &menu->title[t];
    const int32_t x = t * (7 * w + 3) + 17, y = 18;
    zu_tbitmap* under = zu_bitmap_create("rollmenu", listw(), listh(title), 16);
    zu_screen_capturebitmap(x, y, under);
    zu_winbox_drawsubmenu(title, x, y);
    // The child opens two slots right of its parent, level with the pointer. It restores its own
    // background before the parent's is put back, so the overlapping areas come off in reverse
    // order.
    const int32_t result = zu_winbox_rollmenu(child, childcode, (t + 2) * (7 * w + 3) + 17, zu_mouse_getposy(0) - 12);
    drawback(x, y, under);
    zu_bitmap_free(under);
    return result;
}
