// Window toolkit: the resources that edit their owner's values: int, char
// and password inputs, the colour swatch, the scrollers with their easing,
// the slider, the spinner and the drop list (see zu_winbox.h).
//
// Decisions:
// - A scroller or colour swatch whose linked pointers are null (their
//   creators do not test them) shows and does nothing instead of reading
//   through them.
// - A slider whose range is empty draws its cursor at the left end and takes
//   min on a press.
// - An int input needs at least one digit and a char input at least three
//   characters.
#include <climits>
#include <cstring>

#include "zu_bitmap.h"
#include "zu_driver.h"
#include "zu_mouse.h"
#include "zu_str.h"
#include "zu_winbox.h"
#include "zu_winbox_internal.h"
#include "zu_winboxfont.h"

namespace {

// Implements the window controls that are tied to values owned by the caller. A creator adds a
// ressource, paints its fixed parts into the window's bitmap and stores the caller's pointers,
// which therefore have to outlive the window. After that zu_winbox_inputlive() draws the part that
// follows the value, and zu_winbox_inputreact() answers a press and writes the value back.
// Scrollers hold two numbers: a target in inertia, set by the user, and the value in long_, which
// zu_winbox_inputlive() eases toward it. Where a reaction runs the window or another dialog
// meanwhile, it looks its ressource up again by index before writing.
const zu_twinboxcolor& winbox_input_theme(int32_t i) { return ptr_twinbox.color[i]; }

int32_t winbox_input_clamp(int32_t v, int32_t lo, int32_t hi) { return v < lo ? lo : (v > hi ? hi : v); }

// The bounds are read through their pointers on each use, so the range may change while the window
// is open, as the row count of the file selector does.
bool scrollerready(const zu_twbressource* r) { return r->ptrmin && r->ptrmax && r->long_ && r->inertia; }

// The field's visible characters.
int32_t fieldchars(const zu_twbressource* r)
{
    // Inverse of the width set in inputkind(), 8 pixels per cell plus 6: 40 cells give 326 pixels
    // and 40 characters again.
    const int32_t n = (r->sizex - 6) / 8;
    return n < 0 ? 0 : n;
}

// Label of the inputs and swatch: shadowed, in font 2.
void label(zu_twbwindow* w, const zu_twbressource* r, int32_t x, int32_t y)
{
    zu_winbox_paintlabel(w->bitmap, r->text, x, y, 2, true);
}

zu_twbressource* inputkind(zu_twbwindow* w, int32_t type, const char* name, const char* text, int32_t x, int32_t y,
                           int32_t cells, int32_t shortcut)
{
    zu_twbressource* r = zu_winbox_addressource(w, type, name, text, x, y, shortcut);
    if (!r) return nullptr;
    r->sizex = 8 * cells + 6;
    r->sizey = 17;
    if (type == ZU_WBRES_CHARPASSWORDINPUT) {
        zu_winbox_paintbox(w->bitmap, r->posx + 2, r->posy + 2, r->sizex - 4, r->sizey - 4, 4);
    } else {
        const zu_twinboxcolor& c = winbox_input_theme(4);
        // A vertical gradient of 13 lines: d runs from 48 on the top line to 0 on the bottom one,
        // which has the plain theme colour.
        for (int32_t i = 0; i <= r->sizey - 5; ++i) {
            const int32_t d = (r->sizey - 5 - i) * 4;
            zu_bitmap_drawbox(w->bitmap, r->posx + 2, r->posy + 2 + i, r->sizex - 4, 1, c.alpha, c.red - d,
                              c.green - d, c.blue - d, 0, 255, 255, 255, 255);
        }
    }
    zu_winbox_paintframe(w->bitmap, ZU_WBFRAME_DOUBLESUNKEN, r->posx, r->posy, r->sizex, r->sizey);
    label(w, r, r->posx + r->sizex + 4, r->posy + 3);
    return r;
}

void paintswatch(zu_twbwindow* w, const zu_twbressource* r)
{
    const int32_t red = r->red ? *r->red : 0, green = r->green ? *r->green : 0, blue = r->blue ? *r->blue : 0;
    zu_bitmap_drawbox(w->bitmap, r->posx + 2, r->posy + 2, r->sizex - 4, r->sizey - 4, winbox_input_theme(4).alpha, red,
                      green, blue, 0, 255, 255, 255, 255);
}

// Both directions share one geometry with the axes swapped, 168 pixels along and 22 across. The
// zone table, dragged() and the cursor drawing use offsets within that length, so they must change
// together.
zu_twbressource* scrollerkind(zu_twbwindow* w, int32_t type, const char* name, const char* text, int32_t x, int32_t y,
                              int32_t* ptrmin, int32_t* ptrmax, int32_t page, int32_t* value, int32_t* inertia,
                              int32_t shortcut)
{
    zu_twbressource* r = zu_winbox_addressource(w, type, name, text, x, y, shortcut);
    if (!r) return nullptr;
    const bool h = type == ZU_WBRES_HSCROLLER;
    r->sizex = h ? 168 : 22;
    r->sizey = h ? 22 : 168;
    r->ptrmin = ptrmin;
    r->ptrmax = ptrmax;
    r->comp = page;
    r->long_ = value;
    r->inertia = inertia;
    zu_winbox_paintskin(w->bitmap, h ? ZU_WINBOX_SKIN_HSCROLLER : ZU_WINBOX_SKIN_VSCROLLER, r->posx, r->posy);
    return r;
}

// Clamps the scroller's position to its range.
void clampposition(zu_twbressource* r)
{
    int32_t& p = *r->inertia;
    // The upper bound is exclusive and is applied first, so the lower one wins on an empty range:
    // with both bounds 0, a position of 5 goes to -1 and then to 0.
    if (p >= *r->ptrmax) p = *r->ptrmax - 1;
    if (p < *r->ptrmin) p = *r->ptrmin;
}

// The position for a pointer at the along offset a.
int32_t dragged(const zu_twbressource* r, int32_t a)
{
    // The cursor travels 50 pixels and is drawn from offset 52, so 58 puts the pointer 6 pixels
    // into it. With bounds 0 and 200, offset 83 gives 25 * 200 / 50 = 100. Offsets past the travel
    // give positions outside the range, which the callers correct with clampposition().
    const int64_t range = int64_t(*r->ptrmax) - *r->ptrmin;
    const int64_t p = *r->ptrmin + (int64_t(a) - 58) * range / 50;
    return int32_t(p < INT32_MIN ? INT32_MIN : (p > INT32_MAX ? INT32_MAX : p));
}

// Answers a press at cx, cy, in the same coordinates as posx and posy. In blocking mode a drag
// lasts until the button is released, and the position is copied into the value at once. Otherwise
// only the target moves, and the value follows through the easing in zu_winbox_inputlive().
void scrollerreact(zu_twbwindow* w, int32_t index, int32_t cx, int32_t cy, bool blocking)
{
    zu_twbressource* r = &w->ressource[index];
    if (!scrollerready(r)) return;
    const bool h = r->type == ZU_WBRES_HSCROLLER;
    int32_t along = (h ? cx : cy) - (h ? r->posx : r->posy);
    const int32_t across = (h ? cy : cx) - (h ? r->posy : r->posx);
    // Zones: along bounds, across bounds, in table order.
    struct Zone {
        int32_t a0, a1, c0, c1, step;
    };
    // The zones follow the scroller from start to end: back by one, back by a page, drag, forward
    // by a page, forward by one. Step 0 marks the drag zone. Bounds are inclusive, and a press in
    // a gap, such as 47 to 51, does nothing.
    const int32_t page = r->comp;
    const Zone zones[] = {
        {h ? 2 : (blocking ? 1 : 2), 22, 2, 18, -1},
        {26, 46, 2, 18, -page},
        {52, h ? 114 : 116, h ? 2 : (blocking ? 2 : 1), 18, 0},
        {120, 140, 2, 18, page},
        {144, 164, 2, 18, 1},
    };
    for (const Zone& z : zones) {
        if (along < z.a0 || along > z.a1 || across < z.c0 || across > z.c1) continue;
        if (z.step != 0) {
            *r->inertia = int32_t(int64_t(*r->inertia) + z.step);
            clampposition(r);
        } else if (blocking) {
            zu_drivermodal watchdog("zu_winbox scroller");
            // The position is set before the button test, so the place of release still counts.
            // Only the along offset follows the mouse, so the pointer may leave the scroller
            // sideways during a drag.
            for (;;) {
                *r->inertia = dragged(r, along);
                clampposition(r);
                if (zu_mouse_getleftbutton(0) == 0) break;
                watchdog.round();
                zu_winbox_windowdisplay(w);
                zu_mouse_displaydynamic();
                // Taken again by index, since a pointer held across the display call would be
                // stale if the array had moved.
                r = &w->ressource[index];
                const int32_t p = h ? zu_mouse_getposx(0) - (w->x + w->bordersizex)
                                    : zu_mouse_getposy(0) - (w->y + w->headsizey);
                along = p - (h ? r->posx : r->posy);
            }
        } else {
            *r->inertia = dragged(r, along);
            clampposition(r);
        }
        if (blocking) *r->long_ = *r->inertia;
        return;
    }
}

void sliderreact(zu_twbwindow* w, int32_t index)
{
    zu_drivermodal watchdog("zu_winbox slider");
    for (;;) {
        zu_twbressource* r = &w->ressource[index];
        const int32_t cx = zu_mouse_getposx(0) - (w->x + w->bordersizex);
        // The track is 64 pixels wide: with a range of 0 to 100 and the pointer 32 pixels in, 32 *
        // 100 / 64 = 50. Pointers beyond the ends are clamped to min or max.
        const int64_t range = int64_t(r->max) - r->min;
        const int64_t v = r->min + (int64_t(cx) - r->posx) * range / 64;
        *r->long_ = int32_t(v < r->min ? r->min : (v > r->max ? r->max : v));
        if (r->max < r->min) *r->long_ = r->min;
        if (zu_mouse_getleftbutton(0) == 0) break;
        watchdog.round();
        zu_winbox_windowdisplay(w);
        zu_mouse_displaydynamic();
    }
}

}  // namespace

// One step of a drag that does not block: it moves the target and returns, so it has to be called
// again for further pointer moves.
void zu_winbox_scrollerdrag(zu_twbwindow*, zu_twbressource* r, int32_t cx, int32_t cy)
{
    if (!scrollerready(r)) return;
    const bool h = r->type == ZU_WBRES_HSCROLLER;
    *r->inertia = dragged(r, h ? cx - r->posx : cy - r->posy);
    clampposition(r);
}

// Tests the same rectangle as the drag zone that scrollerreact() uses when not blocking, so the
// two must be changed together.
int32_t zu_winbox_scrollerindrag(const zu_twbressource* r, int32_t cx, int32_t cy)
{
    const bool h = r->type == ZU_WBRES_HSCROLLER;
    const int32_t along = h ? cx - r->posx : cy - r->posy, across = h ? cy - r->posy : cx - r->posx;
    return along >= 52 && along <= (h ? 114 : 116) && across >= (h ? 2 : 1) && across <= 18 ? 1 : 0;
}

void zu_winbox_inputlive(zu_twbwindow* w, zu_twbressource* r)
{
    switch (r->type) {
    case ZU_WBRES_INTINPUT:
    case ZU_WBRES_CHARINPUT:
    case ZU_WBRES_CHARPASSWORDINPUT: {
        char text[zu_winboxlayout::kTextSize];
        if (r->type == ZU_WBRES_INTINPUT) zu_str_inttodec(text, r->long_ ? *r->long_ : 0);
        else zu_str_copy(text, r->char_);
        const int32_t n = fieldchars(r);
        // Cuts a local copy to the visible cells, so the owner's longer text stays whole.
        if (n < zu_str_getsize(text)) text[n] = 0;
        if (r->type == ZU_WBRES_CHARPASSWORDINPUT) zu_winbox_windowprintpassword(w, text, r->posx + 3, r->posy + 3, 1, 0);
        else zu_winbox_windowprint(w, text, r->posx + 3, r->posy + 3, 1, 0);
        break;
    }
    case ZU_WBRES_COLOR: paintswatch(w, r); break;
    case ZU_WBRES_HSCROLLER:
    case ZU_WBRES_VSCROLLER: {
        if (!scrollerready(r)) break;
        int32_t& shown = *r->long_;
        const int32_t target = *r->inertia;
        // Moves a quarter of the way, rounding down. Without the extra step of one it would stall
        // below the target: from 7 toward 10, (10 + 21) >> 2 is 7 again. With it, 0 reaches 10 by
        // way of 3, 5, 7, 8 and 9.
        shown = int32_t((int64_t(target) + 3 * int64_t(shown)) >> 2);
        if (target < shown) shown--;
        else if (target > shown) shown++;
        // The cursor shows the target, not the eased value. The test also keeps the divisor above
        // 0. With bounds 0 and 200, target 100 gives 52 + 25 = 77, which is 6 pixels before the
        // pointer offset 83 that dragged() maps to 100.
        if (*r->ptrmin <= target && target < *r->ptrmax) {
            const int32_t o = int32_t(52 + (int64_t(target) - *r->ptrmin) * 50 / (int64_t(*r->ptrmax) - *r->ptrmin));
            if (r->type == ZU_WBRES_HSCROLLER)
                zu_winbox_windowdrawbitmap(w, r->posx + o, r->posy + 2, ptr_twinbox.skins[ZU_WINBOX_SKIN_HCURSOR], 0,
                                           255, 255, 255, 255);
            else
                zu_winbox_windowdrawbitmap(w, r->posx + 2, r->posy + o, ptr_twinbox.skins[ZU_WINBOX_SKIN_VCURSOR], 0,
                                           255, 255, 255, 255);
        }
        break;
    }
    case ZU_WBRES_SLIDER: {
        const int32_t v = *r->long_;
        if (v < r->min || v > r->max) break;
        const int32_t half = zu_winbox_skinw(ZU_WINBOX_SKIN_SLIDER) / 2;
        const int64_t range = int64_t(r->max) - r->min;
        // min equal to max passes the test above, hence the guard against dividing by 0. Half the
        // cursor's width is taken off below so that its middle marks the value.
        const int32_t o = range > 0 ? int32_t((int64_t(v) - r->min) * 64 / range) : 0;
        zu_winbox_windowdrawbitmap(w, r->posx - half + o, r->posy, ptr_twinbox.skins[ZU_WINBOX_SKIN_SLIDER], 8, 255,
                                   255, 255, 255);
        break;
    }
    case ZU_WBRES_DROPLIST:
        zu_winbox_windowprint(w, r->char_ ? r->char_ : "null", r->posx + 5, r->posy + 5, 2,
                              winbox_input_theme(4).packed);
        break;
    default: break;
    }
}

void zu_winbox_inputreact(zu_twbwindow* w, int32_t index, int32_t cx, int32_t cy, bool blocking)
{
    zu_twbressource* r = &w->ressource[index];
    switch (r->type) {
    case ZU_WBRES_INTINPUT: {
        char text[zu_winboxlayout::kTextSize];
        // Editing works on a local copy, and the owner's number changes when it is over: 250 typed
        // into a range of 0 to 100 stores 100.
        zu_str_inttodec(text, *r->long_);
        const int32_t px = r->posx + 3, py = r->posy + 3, width = fieldchars(r) - 2;
        zu_winbox_windowinput(w, text, width, px, py, 0xFFFF, 1, 0);
        r = &w->ressource[index];
        *r->long_ = winbox_input_clamp(zu_str_dectoint(text), r->min, r->max);
        break;
    }
    case ZU_WBRES_CHARINPUT:
        zu_winbox_windowinput(w, r->char_, r->max, r->posx + 3, r->posy + 3, 0xFFFF, 1, 0);
        break;
    case ZU_WBRES_CHARPASSWORDINPUT:
        zu_winbox_windowinputpassword(w, r->char_, r->max, r->posx + 3, r->posy + 3, 0xFFFF, 1, 0);
        break;
    case ZU_WBRES_COLOR: {
        int32_t a = r->alpha ? *r->alpha : 0, red = r->red ? *r->red : 0, g = r->green ? *r->green : 0,
                b = r->blue ? *r->blue : 0;
        zu_winbox_selectcolor(&a, &red, &g, &b);
        r = &w->ressource[index];
        if (r->alpha) *r->alpha = a;
        if (r->red) *r->red = red;
        if (r->green) *r->green = g;
        if (r->blue) *r->blue = b;
        paintswatch(w, r);
        break;
    }
    case ZU_WBRES_HSCROLLER:
    case ZU_WBRES_VSCROLLER: scrollerreact(w, index, cx, cy, blocking); break;
    case ZU_WBRES_SLIDER: sliderreact(w, index); break;
    case ZU_WBRES_SPINNER: {
        // The lower half steps down, the upper half up: with posy 20 and sizey 16, cy 28 adds 1
        // and 29 subtracts 1. The 64 bit sum lets a step past INT32_MAX be clamped instead of
        // overflowing.
        const int32_t step = cy > r->posy + r->sizey / 2 ? -1 : 1;
        const int64_t v = int64_t(*r->long_) + step;
        *r->long_ = int32_t(v < r->min ? r->min : (v > r->max ? r->max : v));
        break;
    }
    // Drop lists end here: their owner opens the menu, as choosefilter() in the file selector
    // does.
    default: break;
    }
}

// ---- creators ----

void zu_winbox_windowcreateintinputressource(zu_twbwindow* w, const char* name, const char* text, int32_t x,
                                             int32_t y, int32_t digits, int32_t min, int32_t max, int32_t* value,
                                             int32_t shortcut)
{
    // Refused before anything is added to the window, so bad arguments leave no control behind.
    if (digits <= 0 || digits > 60 || !value) return;
    zu_twbressource* r = inputkind(w, ZU_WBRES_INTINPUT, name, text, x, y, digits, shortcut);
    if (!r) return;
    r->min = min;
    r->max = max;
    r->long_ = value;
}

void zu_winbox_windowcreatecharinputressource(zu_twbwindow* w, const char* name, const char* text, int32_t x,
                                              int32_t y, int32_t characters, char* buffer, int32_t shortcut)
{
    if (characters <= 2 || characters > 512 || !buffer) return;
    zu_twbressource* r = inputkind(w, ZU_WBRES_CHARINPUT, name, text, x, y, characters, shortcut);
    if (!r) return;
    // The typing limit is two less than the width, so 40 characters allow 38; the check above
    // keeps it at 1 or more.
    r->max = characters - 2;
    r->char_ = buffer;
}

void zu_winbox_windowcreatecharpasswordinputressource(zu_twbwindow* w, const char* name, const char* text, int32_t x,
                                                      int32_t y, int32_t characters, char* buffer, int32_t shortcut)
{
    if (characters <= 2 || characters > 512 || !buffer) return;
    zu_twbressource* r = inputkind(w, ZU_WBRES_CHARPASSWORDINPUT, name, text, x, y, characters, shortcut);
    if (!r) return;
    r->max = characters - 2;
    r->char_ = buffer;
}

void zu_winbox_windowcreatecolorressource(zu_twbwindow* w, const char* name, const char* text, int32_t x, int32_t y,
                                          int32_t* alpha, int32_t* red, int32_t* green, int32_t* blue,
                                          int32_t shortcut)
{
    zu_twbressource* r = zu_winbox_addressource(w, ZU_WBRES_COLOR, name, text, x, y, shortcut);
    if (!r) return;
    r->sizex = 30;
    r->sizey = 16;
    r->alpha = alpha;
    r->red = red;
    r->green = green;
    r->blue = blue;
    zu_winbox_paintbox(w->bitmap, r->posx + 2, r->posy + 2, 26, 12, 4);
    zu_winbox_paintframe(w->bitmap, ZU_WBFRAME_DOUBLESUNKEN, r->posx, r->posy, r->sizex, r->sizey);
    label(w, r, r->posx + 34, r->posy + 3);
}

// value receives the eased number and inertia the target. ptrmax is one past the last position, so
// a list can pass its row count.
void zu_winbox_windowcreatehscrollerressource(zu_twbwindow* w, const char* name, const char* text, int32_t x,
                                              int32_t y, int32_t* ptrmin, int32_t* ptrmax, int32_t page,
                                              int32_t* value, int32_t* inertia, int32_t shortcut)
{
    scrollerkind(w, ZU_WBRES_HSCROLLER, name, text, x, y, ptrmin, ptrmax, page, value, inertia, shortcut);
}

void zu_winbox_windowcreatevscrollerressource(zu_twbwindow* w, const char* name, const char* text, int32_t x,
                                              int32_t y, int32_t* ptrmin, int32_t* ptrmax, int32_t page,
                                              int32_t* value, int32_t* inertia, int32_t shortcut)
{
    scrollerkind(w, ZU_WBRES_VSCROLLER, name, text, x, y, ptrmin, ptrmax, page, value, inertia, shortcut);
}

void zu_winbox_windowcreatesliderressource(zu_twbwindow* w, const char* name, const char* text, int32_t x, int32_t y,
                                           int32_t min, int32_t max, int32_t* value, int32_t shortcut)
{
    if (!value) return;
    zu_twbressource* r = zu_winbox_addressource(w, ZU_WBRES_SLIDER, name, text, x, y, shortcut);
    if (!r) return;
    // This width is the 64 that sliderreact() divides by and zu_winbox_inputlive() multiplies by.
    r->sizex = 64;
    r->sizey = zu_winbox_skinh(ZU_WINBOX_SKIN_SLIDER);
    r->min = min;
    r->max = max;
    r->long_ = value;
    // Centres the 8 pixel groove in the cursor's height: a 16 pixel cursor puts it 4 pixels down.
    const int32_t g = r->posy + ((r->sizey - 8) >> 1);
    zu_winbox_paintbox(w->bitmap, r->posx + 2, g + 2, 60, 4, 2);
    zu_winbox_paintframe(w->bitmap, ZU_WBFRAME_DOUBLESUNKEN, r->posx, g, 64, 8);
    // Half a cursor is added because at max the cursor overhangs the track's right end by that
    // much.
    label(w, r, r->posx + 64 + zu_winbox_skinw(ZU_WINBOX_SKIN_SLIDER) / 2 + 4,
          r->posy + (r->sizey - zu_winbox_fonth(2)) / 2 + 1);
}

void zu_winbox_windowcreatespinnerressource(zu_twbwindow* w, const char* name, const char* text, int32_t x,
                                            int32_t y, int32_t min, int32_t max, int32_t* value, int32_t shortcut)
{
    if (!value) return;
    zu_twbressource* r = zu_winbox_addressource(w, ZU_WBRES_SPINNER, name, text, x, y, shortcut);
    if (!r) return;
    r->sizex = zu_winbox_skinw(ZU_WINBOX_SKIN_SPINNER);
    r->sizey = zu_winbox_skinh(ZU_WINBOX_SKIN_SPINNER);
    r->min = min;
    r->max = max;
    r->long_ = value;
    zu_winbox_paintskin(w->bitmap, ZU_WINBOX_SKIN_SPINNER, r->posx, r->posy);
    label(w, r, r->posx + r->sizex + 4, r->posy + (r->sizey - zu_winbox_fonth(2)) / 2);
}

// The buffer is read again when the control is drawn, so the owner changes the shown text by
// rewriting it. A null buffer is accepted and shown as "null".
void zu_winbox_windowcreatedroplistressource(zu_twbwindow* w, const char* name, const char* text, int32_t x,
                                             int32_t y, char* buffer, int32_t shortcut)
{
    zu_twbressource* r = zu_winbox_addressource(w, ZU_WBRES_DROPLIST, name, text, x, y, shortcut);
    if (!r) return;
    r->sizex = zu_winbox_skinw(ZU_WINBOX_SKIN_DROPLIST);
    r->sizey = zu_winbox_skinh(ZU_WINBOX_SKIN_DROPLIST);
    r->char_ = buffer;
    zu_winbox_paintskin(w->bitmap, ZU_WINBOX_SKIN_DROPLIST, r->posx, r->posy);
    label(w, r, r->posx + r->sizex + 4, r->posy + (r->sizey - zu_winbox_fonth(2)) / 2);
}
