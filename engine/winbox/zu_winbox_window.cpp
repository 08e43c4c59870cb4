// Window toolkit: windows, their background bitmaps, the screen area saved
// under them and the drawing into their client area (see zu_winbox.h).
#include <cstring>
#include <utility>
#include <vector>

#include "zu_bitmap.h"
#include "zu_dsp.h"
#include "zu_mem.h"
#include "zu_screen.h"
#include "zu_str.h"
#include "zu_winbox.h"
#include "zu_winbox_internal.h"
#include "zu_winboxfont.h"

namespace {

// Creates windows, paints them and draws into their client area, while keeping a copy of the
// screen pixels each one covers. A shared list holds the live windows, and drawing, moving and
// killing look the pointer up there before they touch it. Creation saves the pixels below; display
// puts them back, then paints frame, background, menu titles and resources over them. Moving and
// killing also put them back first, so the saved copy must always match the window's current
// place. Client coordinates become screen coordinates by adding the window's corner, side border
// and header height.
constexpr const char* kWinboxWindowSource = "zu_winbox_window";

// The live windows: created and not yet killed.
std::vector<zu_twbwindow*>& live()
{
    // Made on first use and returned by reference, so that adding, erasing and swapping act on
    // this one list.
    static std::vector<zu_twbwindow*> windows;
    return windows;
}

// Compares addresses only and never reads through w, so a pointer to a killed window is turned
// down without touching freed memory. The search is linear and runs for each drawing call.
bool islive(const zu_twbwindow* w)
{
    if (!w) return false;
    for (const zu_twbwindow* v : live())
        if (v == w) return true;
    return false;
}

// A 16-bit pixel of an unpacked bitmap (low byte first).
void setpixel16(zu_tbitmap* b, int32_t x, int32_t y, int32_t c)
{
    if (x < 0 || y < 0 || x >= b->sizex || y >= b->sizey) return;
    // Two bytes a pixel, rows without padding: with sizex 202, pixel (3, 1) starts at byte (202 +
    // 3) * 2 = 410. The product is taken in 64 bits so that it cannot overflow first.
    uint8_t* p = b->picture + (int64_t(y) * b->sizex + x) * 2;
    // Bits above the low 16 are dropped: 0x1234 is stored as 0x34, then 0x12.
    p[0] = uint8_t(c);
    p[1] = uint8_t(c >> 8);
}

void row16(zu_tbitmap* b, int32_t x1, int32_t x2, int32_t y, int32_t c)
{
    // Both ends are included; x1 greater than x2 draws nothing, and pixels outside the bitmap are
    // skipped one by one.
    for (int32_t x = x1; x <= x2; ++x) setpixel16(b, x, y, c);
}

// The visible part of the outer rectangle: screen corner, width and height;
// false when nothing of it is on the screen.
bool visible(const zu_twbwindow* w, int32_t* sx, int32_t* sy, int32_t* cw, int32_t* ch)
{
    const int32_t X = w->x, Y = w->y, OW = zu_winbox_windowouterw(w), OH = zu_winbox_windowouterh(w);
    const int32_t SW = zu_screen_getsizex(), SH = zu_screen_getsizey();
    // The sums are taken in 64 bits so that a window placed near the integer limits cannot wrap
    // round and appear to be on the screen. The outputs are written only when the answer is true.
    if (!zu_screen_getbuffer() || X >= SW || Y >= SH || int64_t(X) + OW <= 0 || int64_t(Y) + OH <= 0) return false;
    // Each side is cut on its own. On a screen 800 wide, X = -10 with OW = 900 first gives 890,
    // then loses the 90 beyond the right edge and ends at 800.
    int64_t width = X < 0 ? int64_t(OW) + X : OW;
    if (int64_t(X) + OW >= SW) width -= int64_t(X) + OW - SW;
    int64_t height = Y < 0 ? int64_t(OH) + Y : OH;
    if (int64_t(Y) + OH >= SH) height -= int64_t(Y) + OH - SH;
    // Still needed after the test above: an outer width of 0 at X = 5 passes that one and is
    // caught here.
    if (width <= 0 || height <= 0) return false;
    *sx = X < 0 ? 0 : X;
    *sy = Y < 0 ? 0 : Y;
    *cw = int32_t(width);
    *ch = int32_t(height);
    return true;
}

void copyarea(zu_twbwindow* w, bool save)
{
    int32_t sx, sy, cw, ch;
    // Without a buffer, saving and restoring quietly do nothing, and the window still works but
    // leaves its pixels on the screen.
    if (!w->saved || !visible(w, &sx, &sy, &cw, &ch)) return;
    auto* screen = static_cast<uint8_t*>(zu_screen_getbuffer());
    const int64_t sw = zu_screen_getsizex(), ow = zu_winbox_windowouterw(w);
    auto* saved = reinterpret_cast<uint8_t*>(w->saved);
    for (int32_t j = 0; j < ch; ++j) {
        uint8_t* s = screen + ((int64_t(sy) + j) * sw + sx) * 2;
        // The visible part is packed from the buffer's first byte, even when the window is cut at
        // the left or top, with the full outer width as row length. Restoring therefore gives the
        // right picture only with the same position, sizes and screen size as the last save.
        uint8_t* a = saved + int64_t(j) * ow * 2;
        if (save) zu_dsp_move(s, a, cw * 2);
        else zu_dsp_move(a, s, cw * 2);
    }
}

const zu_twinboxcolor& winbox_window_theme(int32_t i) { return ptr_twinbox.color[i]; }

}  // namespace

int32_t zu_winbox_fontw(int32_t font) { return zu_winbox_getfontsizex(font); }
int32_t zu_winbox_fonth(int32_t font) { return zu_winbox_getfontsizey(font); }
// A slot without a skin measures 0, so frame parts that have no skin take no room. The slot itself
// is not range-checked.
int32_t zu_winbox_skinw(int32_t slot) { return ptr_twinbox.skins[slot] ? ptr_twinbox.skins[slot]->sizex : 0; }
int32_t zu_winbox_skinh(int32_t slot) { return ptr_twinbox.skins[slot] ? ptr_twinbox.skins[slot]->sizey : 0; }

// The left border's width is counted for both sides: a client area of 200 with a border of 4 gives
// 208.
int32_t zu_winbox_windowouterw(const zu_twbwindow* w) { return w->sizex + 2 * w->bordersizex; }
int32_t zu_winbox_windowouterh(const zu_twbwindow* w)
{
    // The header height was stored at creation, but the bottom skin is measured anew on each call.
    // That skin must keep its height while a window lives, because the saved buffer was sized from
    // this sum.
    return w->headsizey + w->sizey + zu_winbox_skinh(ZU_WINBOX_SKIN_WINBORDERBOTTOM);
}
void zu_winbox_windowsave(zu_twbwindow* w) { copyarea(w, true); }
void zu_winbox_windowrestore(zu_twbwindow* w) { copyarea(w, false); }
// Swapping with an empty vector gives the memory back, which clear() would not. The windows
// themselves are not freed and the screen is not restored; their pointers simply stop counting as
// live.
void zu_winbox_windowforgetall() { std::vector<zu_twbwindow*>().swap(live()); }
int32_t zu_winbox_windowislive(const zu_twbwindow* w) { return islive(w) ? 1 : 0; }

// Gives the titles of the current menu page as a range whose last is not included. With page 1, 5
// titles a page, sizex 576 and a font 8 wide, first is 5 and last is 5 + 560 / 56 = 15, cut to 12
// for a menu of 12 titles. A page past the end gives last below first, so a loop over it does
// nothing.
void zu_winbox_windowmenutitles(const zu_twbwindow* w, int32_t* first, int32_t* last)
{
    *first = *last = 0;
    if (!w->menu) return;
    const int32_t fw = zu_winbox_fontw(2);
    *first = ptr_twinbox.menupage * ptr_twinbox.menutitles;
    if (*first < 0) *first = 0;
    *last = *first + (fw > 0 ? (w->sizex - 16) / (7 * fw) : 0);
    if (*last > w->menu->nbtitle) *last = w->menu->nbtitle;
}

zu_tbitmap* zu_winbox_windowcreatebitmap(const char* name, int32_t w, int32_t h, zu_twinboxmenu* menu, int32_t color1,
                                         int32_t color2, int32_t color3)
{
    // The sizes asked for are doubled and an edge added: w = 100 and h = 50 give 202 by 102, or
    // 202 by 120 with a menu. Working in 64 bits lets the next line refuse huge or negative sizes
    // before they are narrowed.
    const int64_t W = 2 * int64_t(w) + 2, H = 2 * int64_t(h) + (menu ? 20 : 2);
    if (W <= 0 || H <= 0 || W > 4096 || H > 4096) return nullptr;
    zu_tbitmap* b;
    zu_tbitmap* skin = ptr_twinbox.skins[ZU_WINBOX_SKIN_WINBACKGROUND];
    if (skin) {
        // The skin is copied because the steps below resize it and draw on it, and the installed
        // one must stay as it is. On this path name and color2 are not used.
        b = zu_bitmap_copy(skin);
        if (!b) return nullptr;
        zu_bitmap_convert(b, 16);
        zu_bitmap_crunch(b, 0);
        // One side larger than the skin is enough for changesize: from a skin of 400 by 300, 402
        // by 120 goes there, while 202 by 120 goes to setsize.
        if (W > b->sizex || H > b->sizey) zu_bitmap_changesize(b, int32_t(W), int32_t(H));
        else zu_bitmap_setsize(b, int32_t(W), int32_t(H));
    } else {
        b = zu_bitmap_create(name ? name : "", int32_t(W), int32_t(H), 16);
        if (!b) return nullptr;
        for (int32_t y = 0; y < H; ++y) row16(b, 0, int32_t(W) - 1, y, color2);
    }
    // A bitmap whose pixels cannot be written as 16-bit values is still returned, but without
    // edges or menu lines.
    if (!b->picture || b->bitpixel != 16) return b;
    const int32_t iw = int32_t(W), ih = int32_t(H);
    row16(b, 0, iw - 2, 0, color3);
    // The top and left edges take color3, the right and bottom color1. With a menu, rows 16 and 17
    // become a two-tone line that closes the menu bar, so the bar uses the extra 18 rows of the
    // height.
    for (int32_t y = 1; y <= ih - 2; ++y) {
        if (menu && y == 16) row16(b, 1, iw - 1, y, color1);
        else if (menu && y == 17) row16(b, 0, iw - 2, y, color3);
        else {
            setpixel16(b, 0, y, color3);
            setpixel16(b, iw - 1, y, color1);
        }
    }
    row16(b, 1, iw - 1, ih - 1, color1);
    zu_tbitmap* strip = ptr_twinbox.skins[ZU_WINBOX_SKIN_MAINMENU];
    if (menu && strip)
        for (int32_t x = 0; x < iw; ++x) zu_bitmap_drawbitmap(b, x, 0, strip, 0, 255, 255, 255, 255);
    // Comes last because the pixel writes above address the picture directly.
    zu_bitmap_crunch(b, 2);
    return b;
}

// On success the window owns the bitmap and the menu, and killing it frees both. When null is
// returned neither was taken over, so they stay with the caller.
zu_twbwindow* zu_winbox_windowcreate(const char* name, zu_tbitmap* bitmap, zu_twinboxmenu* menu, uint32_t flags,
                                     int32_t x, int32_t y)
{
    if (!zu_winbox_isinstalled() || !bitmap) return nullptr;
    // The resource list, its count and the saved buffer are not set below in every case, so they
    // rely on this memory being cleared.
    auto* w = static_cast<zu_twbwindow*>(zu_mem_clearallocdebug(sizeof(zu_twbwindow), kWinboxWindowSource, __LINE__));
    if (!w) return nullptr;
    zu_str_copy(w->name, name);
    w->flags = flags;
    zu_bitmap_crunch(bitmap, 0);
    // Without a header both the title height and the side borders are 0, and the client area
    // starts at the window's own corner.
    const bool header = (flags & zu_wbwindow_flagnoheader) == 0;
    w->headsizey = header ? zu_winbox_skinh(ZU_WINBOX_SKIN_WINBUTTON) : 0;
    w->bordersizex = header ? zu_winbox_skinw(ZU_WINBOX_SKIN_WINBORDERLEFT) : 0;
    w->sizex = bitmap->sizex;
    w->sizey = bitmap->sizey;
    // Only the pair -1, -1 asks for centring; a single -1 is an ordinary position. On an 800 by
    // 600 screen, a client area of 200 by 100 with a header of 20 goes to 300, 240.
    if (x == -1 && y == -1) {
        x = (zu_screen_getsizex() - w->sizex) >> 1;
        y = (zu_screen_getsizey() - w->sizey - w->headsizey) >> 1;
    }
    w->x = x;
    w->y = y;
    w->menu = menu;
    w->bitmap = bitmap;
    // Must follow the size fields, from which the outer sizes are worked out. A total of 0 or of 2
    // GiB and more gets no buffer, and saved stays null.
    const uint64_t bytes = uint64_t(zu_winbox_windowouterw(w)) * uint64_t(zu_winbox_windowouterh(w)) * 2;
    if (bytes > 0 && bytes < (uint64_t(1) << 31))
        w->saved = static_cast<uint16_t*>(zu_mem_allocdebug(uint32_t(bytes), kWinboxWindowSource, __LINE__));
    // Has to run before the first display, or the window's own pixels would be saved as the
    // background.
    zu_winbox_windowsave(w);
    live().push_back(w);
    return w;
}

void zu_winbox_windowdisplay(zu_twbwindow* w)
{
    if (!zu_winbox_isinstalled() || !islive(w)) return;
    // Starting from the saved pixels means that places left unpainted below show the background
    // and not an earlier display.
    zu_winbox_windowrestore(w);
    const int32_t OW = zu_winbox_windowouterw(w);
    zu_tbitmap* bar = ptr_twinbox.skins[ZU_WINBOX_SKIN_WINBUTTON];
    // The side and bottom borders are inside this block too, so without the title skin no frame is
    // drawn.
    if ((w->flags & zu_wbwindow_flagnoheader) == 0 && bar) {
        const int32_t T = bar->sizex, Th = w->headsizey, hT = T >> 1;
        // Stretches the title bar by repeating its middle column. With a bar 20 wide and OW = 200,
        // i runs from 10 to 190; the ends drawn next then cover columns 0 to 9 and 189 to 199.
        for (int32_t i = hT; i <= OW - hT; ++i)
            zu_screen_drawbitmapblock(w->x + i, w->y, hT, 0, 1, Th, bar, 10, 255, 255, 255, 255);
        zu_screen_drawbitmapblock(w->x, w->y, 0, 0, hT, Th, bar, 10, 255, 255, 255, 255);
        zu_screen_drawbitmapblock(w->x + OW - 1 - hT, w->y, hT - 1, 0, hT + 1, Th, bar, 10, 255, 255, 255, 255);
        // A title that does not fit is left out, not shortened.
        if (int64_t(zu_winbox_fontw(1)) * zu_str_getsize(w->name) < w->sizex - T - 5)
            zu_winbox_printfontextended(w->name, w->x + hT + 4, w->y + (Th >> 1) + 3 - (zu_winbox_fonth(3) >> 1), 3,
                                        winbox_window_theme(0).packed, winbox_window_theme(1).packed,
                                        winbox_window_theme(4).packed, ZU_WINBOX_STYLEENGRAVED);
        zu_tbitmap* left = ptr_twinbox.skins[ZU_WINBOX_SKIN_WINBORDERLEFT];
        zu_tbitmap* right = ptr_twinbox.skins[ZU_WINBOX_SKIN_WINBORDERRIGHT];
        for (int32_t i = 0; i < w->sizey; ++i) {
            if (left) zu_screen_drawbitmap(w->x, w->y + w->headsizey + i, left, 10, 255, 255, 255, 255);
            if (right)
                zu_screen_drawbitmap(w->x + w->bordersizex + w->sizex, w->y + w->headsizey + i, right, 10, 255, 255,
                                     255, 255);
        }
        zu_tbitmap* bottom = ptr_twinbox.skins[ZU_WINBOX_SKIN_WINBORDERBOTTOM];
        if (bottom) {
            const int32_t B = bottom->sizex, Bh = bottom->sizey, hB = B >> 1, yb = w->y + w->headsizey + w->sizey;
            for (int32_t i = hB; i <= OW - hB; ++i)
                zu_screen_drawbitmapblock(w->x + i, yb, hB, 0, 1, Bh, bottom, 10, 255, 255, 255, 255);
            zu_screen_drawbitmapblock(w->x, yb, 0, 0, hB, Bh, bottom, 10, 255, 255, 255, 255);
            zu_screen_drawbitmapblock(w->x + OW - 1 - hB, yb, hB, 0, hB, Bh, bottom, 10, 255, 255, 255, 255);
        }
    }
    const int32_t ox = w->x + w->bordersizex, oy = w->y + w->headsizey;
    zu_screen_drawbitmap(ox, oy, w->bitmap, 0, 255, 255, 255, 255);
    if (w->menu) {
        // The page number is shared by all windows, so it may lie past the end of this menu. With
        // 5 titles a page and 10 titles, page 2 starts at 10 and goes back to 1; each display
        // steps back one page at most.
        if (ptr_twinbox.menupage * ptr_twinbox.menutitles >= w->menu->nbtitle && ptr_twinbox.menupage > 0)
            ptr_twinbox.menupage--;
        int32_t first, last;
        zu_winbox_windowmenutitles(w, &first, &last);
        const int32_t fw = zu_winbox_fontw(2);
        for (int32_t t = first; t < last; ++t) {
            const char* name = w->menu->title[t].name;
            // Centres the name in its slot. With a font 8 wide, the second slot and a name of 4
            // letters: 59 + 28 + 10 - 16 puts it 81 pixels right of ox.
            const int32_t x = ox + (t - first) * (7 * fw + 3) + (7 * fw) / 2 + 10 - (zu_str_getsize(name) * fw) / 2;
            zu_winbox_printfontextended(name, x, oy + 4, 2, winbox_window_theme(4).packed,
                                        winbox_window_theme(0).packed, winbox_window_theme(4).packed,
                                        ZU_WINBOX_STYLESHADOW);
        }
    }
    // Resources go last and in index order, so they lie over the background, and a later one over
    // an earlier one.
    for (int32_t i = 0; i < w->nbressource; ++i) zu_winbox_ressourcelive(w, &w->ressource[i]);
}

// Takes the current screen as the new background, without painting. Call it after the scene below
// was redrawn and before the window is displayed again; otherwise the window's own pixels are
// saved.
void zu_winbox_windowrefresh(zu_twbwindow* w)
{
    if (!zu_winbox_isinstalled() || !islive(w)) return;
    zu_winbox_windowsave(w);
}

void zu_winbox_windowsetpos(zu_twbwindow* w, int32_t x, int32_t y)
{
    if (!islive(w)) return;
    // Restoring must use the old position and saving the new one, so the move stands between them.
    // The window is not repainted: the caller displays it afterwards.
    zu_winbox_windowrestore(w);
    w->x = x;
    w->y = y;
    zu_winbox_windowsave(w);
}

void zu_winbox_windowkill(zu_twbwindow* w)
{
    if (!zu_winbox_isinstalled() || !islive(w)) return;
    // Needs the saved buffer and the position, so it runs before anything is freed.
    zu_winbox_windowrestore(w);
    auto& windows = live();
    for (size_t i = 0; i < windows.size(); ++i)
        if (windows[i] == w) {
            // Off the list before its memory goes, so that later calls with this pointer are
            // refused.
            windows.erase(windows.begin() + int64_t(i));
            break;
        }
    // The list's memory goes with the last window (it is the engine heap's
    // in programs whose allocation goes there, and must not outlive it).
    if (windows.empty()) std::vector<zu_twbwindow*>().swap(windows);
    zu_mem_deallocdebug(w->ressource, kWinboxWindowSource, __LINE__);
    zu_bitmap_free(w->bitmap);
    zu_winbox_freemenu(w->menu);
    zu_mem_deallocdebug(w->saved, kWinboxWindowSource, __LINE__);
    zu_mem_deallocdebug(w, kWinboxWindowSource, __LINE__);
}

// These readers answer 0 for a window that is not live, which for a position cannot be told from a
// real 0.
int32_t zu_winbox_windowgetsizex(zu_twbwindow* w) { return islive(w) ? zu_winbox_windowouterw(w) : 0; }
int32_t zu_winbox_windowgetsizey(zu_twbwindow* w) { return islive(w) ? zu_winbox_windowouterh(w) : 0; }
int32_t zu_winbox_windowgetposx(zu_twbwindow* w) { return islive(w) ? w->x : 0; }
int32_t zu_winbox_windowgetposy(zu_twbwindow* w) { return islive(w) ? w->y : 0; }
int32_t zu_winbox_windowgetheadsizex(zu_twbwindow* w) { return islive(w) ? w->bordersizex : 0; }
int32_t zu_winbox_windowgetheadsizey(zu_twbwindow* w) { return islive(w) ? w->headsizey : 0; }
// The window keeps ownership: the bitmap goes away with it and must not be freed by the caller.
zu_tbitmap* zu_winbox_windowgetbitmap(zu_twbwindow* w) { return islive(w) ? w->bitmap : nullptr; }
int32_t zu_winbox_windowgetuserposx(zu_twbwindow* w) { return islive(w) ? w->x + w->bordersizex : 0; }
int32_t zu_winbox_windowgetuserposy(zu_twbwindow* w) { return islive(w) ? w->y + w->headsizey : 0; }

void zu_winbox_windowgetpixel(zu_twbwindow* w, int32_t x, int32_t y, int32_t* red, int32_t* green, int32_t* blue)
{
    // The zeros are written out even when nothing could be read, so the caller's variables never
    // keep old values; black and a refused read look alike.
    int32_t r = 0, g = 0, b = 0;
    if (zu_winbox_isinstalled() && islive(w) && x >= 0 && y >= 0 && x < w->sizex && y < w->sizey)
        zu_screen_getpixel(w->x + w->bordersizex + x, w->y + w->headsizey + y, &r, &g, &b);
    if (red) *red = r;
    if (green) *green = g;
    if (blue) *blue = b;
}

void zu_winbox_windowdrawpixel(zu_twbwindow* w, int32_t x, int32_t y, int32_t alpha, int32_t red, int32_t green,
                               int32_t blue, int32_t mode, int32_t malpha, int32_t mred, int32_t mgreen, int32_t mblue)
{
    if (!zu_winbox_isinstalled() || !islive(w) || x < 0 || y < 0 || x >= w->sizex || y >= w->sizey) return;
    zu_screen_drawpixel(w->x + w->bordersizex + x, w->y + w->headsizey + y, alpha, red, green, blue, mode, malpha,
                        mred, mgreen, mblue);
}

void zu_winbox_windowdrawline(zu_twbwindow* w, float x1, float y1, float x2, float y2, int32_t alpha, int32_t red,
                              int32_t green, int32_t blue, int32_t mode, int32_t malpha, int32_t mred, int32_t mgreen,
                              int32_t mblue)
{
    if (!zu_winbox_isinstalled() || !islive(w)) return;
    // The ends are moved to the client corner but not cut to the client area.
    const float ox = float(w->x + w->bordersizex), oy = float(w->y + w->headsizey);
    zu_screen_drawline(x1 + ox, y1 + oy, x2 + ox, y2 + oy, alpha, red, green, blue, mode, malpha, mred, mgreen, mblue);
}

void zu_winbox_windowdrawbox(zu_twbwindow* w, int32_t x, int32_t y, int32_t width, int32_t height, int32_t alpha,
                             int32_t red, int32_t green, int32_t blue, int32_t mode, int32_t malpha, int32_t mred,
                             int32_t mgreen, int32_t mblue)
{
    if (!islive(w)) return;
    int32_t x1 = x, x2 = x + width, y1 = y, y2 = y + height;
    // A negative size extends to the left or upwards: x = 50 with width -20 covers 30 to 50.
    if (x2 < x1) std::swap(x1, x2);
    if (y2 < y1) std::swap(y1, y2);
    if (x1 < 0) x1 = 0;
    if (y1 < 0) y1 = 0;
    // The far side is held at the last client column: in a window 200 wide, x = 150 with width 100
    // ends at 199 and the width passed on is 49.
    if (x2 >= w->sizex) x2 = w->sizex - 1;
    if (y2 >= w->sizey) y2 = w->sizey - 1;
    if (x2 <= x1 || y2 <= y1) return;
    zu_screen_drawbox(w->x + w->bordersizex + x1, w->y + w->headsizey + y1, x2 - x1, y2 - y1, alpha, red, green, blue,
                      mode, malpha, mred, mgreen, mblue);
}

namespace {

// The destination rectangle cut to the client area: the corner moved to 0
// without changing the size, the size reduced at the right and bottom.
bool cliprect(const zu_twbwindow* w, int32_t* x, int32_t* y, int32_t* width, int32_t* height)
{
    int32_t x1 = *x, x2 = *x + *width, y1 = *y, y2 = *y + *height;
    if (x2 < x1) std::swap(x1, x2);
    if (y2 < y1) std::swap(y1, y2);
    if (x1 < 0) x1 = 0;
    if (y1 < 0) y1 = 0;
    // In a client area 200 wide, x = 180 with width 50 reaches 230 and is cut to 20; x = 250 falls
    // to -50 and is refused. A negative width stays negative, so nothing is drawn, unlike in the
    // box call.
    if (x2 > w->sizex) *width -= x2 - w->sizex;
    if (y2 > w->sizey) *height -= y2 - w->sizey;
    *x = x1;
    *y = y1;
    return *width > 0 && *height > 0;
}

}  // namespace

void zu_winbox_windowdrawbitmapblock(zu_twbwindow* w, int32_t x, int32_t y, int32_t sx, int32_t sy, int32_t width,
                                     int32_t height, zu_tbitmap* bitmap, int32_t mode)
{
    // The live test stands first because cliprect reads the window. The source corner is passed on
    // unmoved, whatever was cut.
    if (!islive(w) || !bitmap || !cliprect(w, &x, &y, &width, &height)) return;
    zu_screen_drawbitmapblock(w->x + w->bordersizex + x, w->y + w->headsizey + y, sx, sy, width, height, bitmap, mode,
                              255, 255, 255, 255);
}

void zu_winbox_windowdrawbitmap(zu_twbwindow* w, int32_t x, int32_t y, zu_tbitmap* bitmap, int32_t mode, int32_t,
                                int32_t, int32_t, int32_t)
{
    // Tested here because the sizes are read in the next line; the window is checked by the block
    // call. The four unnamed values are ignored.
    if (!bitmap) return;
    zu_winbox_windowdrawbitmapblock(w, x, y, 0, 0, bitmap->sizex, bitmap->sizey, bitmap, mode);
}

void zu_winbox_windowdrawbitmapzoom(zu_twbwindow* w, int32_t x, int32_t y, int32_t dw, int32_t dh, int32_t sx,
                                    int32_t sy, int32_t sw, int32_t sh, zu_tbitmap* bitmap, int32_t mode)
{
    // Only the destination is cut. The source rectangle goes on whole, so a cut changes the scale.
    if (!islive(w) || !bitmap || !cliprect(w, &x, &y, &dw, &dh)) return;
    zu_screen_drawbitmapzoom(w->x + w->bordersizex + x, w->y + w->headsizey + y, dw, dh, sx, sy, sw, sh, bitmap, mode,
                             255, 255, 255, 255);
}

void zu_winbox_windowdrawbitmaprotozoom(zu_twbwindow* w, int32_t x, int32_t y, int32_t dw, int32_t dh, int32_t sx,
                                        int32_t sy, int32_t sw, int32_t sh, int32_t angle, zu_tbitmap* bitmap,
                                        int32_t mode)
{
    // The cut is made on the rectangle before rotation, as the angle plays no part in it.
    if (!islive(w) || !bitmap || !cliprect(w, &x, &y, &dw, &dh)) return;
    zu_screen_drawbitmaprotozoom(w->x + w->bordersizex + x, w->y + w->headsizey + y, dw, dh, sx, sy, sw, sh, angle,
                                 bitmap, mode, 255, 255, 255, 255);
}

void zu_winbox_windowprint(zu_twbwindow* w, const char* text, int32_t x, int32_t y, int32_t font, int32_t color)
{
    if (!zu_winbox_isinstalled() || !islive(w)) return;
    zu_winbox_printfont(text, w->x + w->bordersizex + x, w->y + w->headsizey + y, font, color);
}

void zu_winbox_windowprintpassword(zu_twbwindow* w, const char* text, int32_t x, int32_t y, int32_t font,
                                   int32_t color)
{
    if (!zu_winbox_isinstalled() || !islive(w)) return;
    zu_winbox_printpasswordfont(text, w->x + w->bordersizex + x, w->y + w->headsizey + y, font, color);
}

void zu_winbox_windowinput(zu_twbwindow* w, char* text, int32_t width, int32_t x, int32_t y, int32_t background,
                           int32_t font, int32_t color)
{
    // The text is edited in place, so unlike the printing calls this one also refuses a null
    // buffer.
    if (!zu_winbox_isinstalled() || !islive(w) || !text) return;
    zu_winbox_inputfont(text, width, w->x + w->bordersizex + x, w->y + w->headsizey + y, background, font, color);
}

void zu_winbox_windowinputpassword(zu_twbwindow* w, char* text, int32_t width, int32_t x, int32_t y,
                                   int32_t background, int32_t font, int32_t color)
{
    if (!zu_winbox_isinstalled() || !islive(w) || !text) return;
    zu_winbox_inputpasswordfont(text, width, w->x + w->bordersizex + x, w->y + w->headsizey + y, background, font,
                                color);
}
