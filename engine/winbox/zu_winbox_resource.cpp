// Window toolkit: window resources, their record, what the creators share,
// labels, boxes and buttons, and the geometry queries (see zu_winbox.h).
// The value-editing kinds are in zu_winbox_input.cpp.
//
// Decisions:
// - A creator given a window that is not live adds nothing.
// - The invisible button smooths a copy of a picture wider than its box; the
//   caller's picture is not changed.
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

// Keeps the controls of a window as records in one array, paints them, and answers where they are.
// A creator appends a record through zu_winbox_addressource, fills in its size and bindings, and
// paints its fixed look into the window's bitmap. Later zu_winbox_ressourcelive paints what
// depends on the current value and zu_winbox_ressourcereact carries out a click; both hand kinds
// they do not know to the input functions. Creators take positions in units of two pixels, while
// records hold pixels. Adding a control may move the array, so record pointers last only until the
// next creator.
constexpr const char* kWinboxResourceSource = "zu_winbox_resource";

// In these painters colour 4 is for caption text, 0 for its shadow, 1 and 3 for opposite edges of
// a frame, and 2 for the corners where they meet. The index is not checked.
const zu_twinboxcolor& winbox_resource_theme(int32_t i) { return ptr_twinbox.color[i]; }

// May be null for a slot without a picture, so the painters here test it before drawing.
zu_tbitmap* skin(int32_t slot) { return ptr_twinbox.skins[slot]; }

// On state of check boxes and toggle buttons.
bool ison(const zu_twbressource* r)
{
    if (!r->long_) return false;
    const int32_t v = *r->long_;
    // A non-zero mask asks whether at least one of its bits is set: mask 6 with value 2 is on.
    // With mask 0 the value must equal comp exactly.
    return r->mask != 0 ? (uint32_t(v) & r->mask) != 0 : v == r->comp;
}

// The click side of ison. With mask 4 the value goes from 5 to 1 and back, leaving other bits
// alone. With mask 0 it switches between comp and 0, and whatever else it held becomes comp first.
void flip(zu_twbressource* r)
{
    if (!r->long_) return;
    const int32_t v = *r->long_;
    if (r->mask != 0) *r->long_ = int32_t(uint32_t(v) ^ r->mask);
    else *r->long_ = v == r->comp ? 0 : r->comp;
}

// Buttons: the skin's left columns, its middle column repeated, its right
// columns, over a width of w.
void threeslice(zu_tbitmap* b, int32_t slot, int32_t x, int32_t y, int32_t w)
{
    zu_tbitmap* s = skin(slot);
    if (!s) return;
    // An odd skin width splits evenly around its middle column: 17 gives two parts of 8 and column
    // 8 between them.
    const int32_t S = s->sizex, Hs = s->sizey, half = (S - 1) >> 1;
    zu_bitmap_drawbitmapblock(b, x, y, 0, 0, half, Hs, s, 10, 255, 255, 255, 255);
    // The middle column fills what the two sides leave. For w = 50 and a 17-pixel skin that is 34
    // copies, and 8 + 34 + 8 = 50. When w is smaller than the sides, n is negative, no copy is
    // drawn and the right part follows the left directly.
    const int32_t n = w - (S - 1);
    for (int32_t k = 0; k < n; ++k) zu_bitmap_drawbitmapblock(b, x + half + k, y, half, 0, 1, Hs, s, 10, 255, 255, 255, 255);
    zu_bitmap_drawbitmapblock(b, x + half + (n > 0 ? n : 0), y, half + 1, 0, half, Hs, s, 10, 255, 255, 255, 255);
}

// The same slicing as threeslice, but straight to the screen, so that a passing look does not
// enter the window's bitmap. Keep the two in step, or a button would change shape while pressed.
void screenthreeslice(int32_t slot, int32_t x, int32_t y, int32_t w)
{
    zu_tbitmap* s = skin(slot);
    if (!s) return;
    const int32_t S = s->sizex, Hs = s->sizey, half = (S - 1) >> 1;
    zu_screen_drawbitmapblock(x, y, 0, 0, half, Hs, s, 10, 255, 255, 255, 255);
    const int32_t n = w - (S - 1);
    for (int32_t k = 0; k < n; ++k) zu_screen_drawbitmapblock(x + half + k, y, half, 0, 1, Hs, s, 10, 255, 255, 255, 255);
    zu_screen_drawbitmapblock(x + half + (n > 0 ? n : 0), y, half + 1, 0, half, Hs, s, 10, 255, 255, 255, 255);
}

// Where a button's caption goes, from the button skin.
int32_t captionx(const zu_twbressource* r) { return r->posx + ((zu_winbox_skinw(ZU_WINBOX_SKIN_BUTTON) - 1) >> 1) + 2; }
// Centres the caption on the skin's height: a 20-pixel skin and a 12-pixel font put it 4 pixels
// down.
int32_t captiony(const zu_twbressource* r)
{
    return r->posy + zu_winbox_skinh(ZU_WINBOX_SKIN_BUTTON) / 2 - zu_winbox_fonth(1) / 2;
}

void togglelook(zu_twbwindow* w, const zu_twbressource* r)
{
    // Comparing with the type turns the state round for the inverse kind, so one routine serves
    // both.
    const bool on = ison(r) != (r->type == ZU_WBRES_INVTOGGLEBUTTON);
    threeslice(w->bitmap, on ? ZU_WINBOX_SKIN_BUTTON : ZU_WINBOX_SKIN_TOGGLEBUTTON, r->posx, r->posy, r->sizex);
    // The skin has just covered the old caption, so it is painted again.
    zu_winbox_paintlabel(w->bitmap, r->text, captionx(r), captiony(r), 1, false);
}

void checkmark(zu_twbwindow* w, const zu_twbressource* r)
{
    // Four corners and a centre, as offsets from the box. With 2-pixel dots the mark covers
    // offsets 4 to 9 both ways.
    static constexpr int32_t kDots[5][2] = {{4, 4}, {8, 4}, {6, 6}, {4, 8}, {8, 8}};
    for (const auto& d : kDots)
        zu_winbox_windowdrawbox(w, r->posx + d[0], r->posy + d[1], 2, 2, 255, 0, 0, 0, 0, 255, 255, 255, 255);
}

// The push button's pressed look until the left button is let go.
void press(zu_twbwindow* w, const zu_twbressource* r)
{
    // The record's position is relative to the window's inner area, so border and head are added
    // to reach the screen. The geometry queries at the end use the same sums.
    const int32_t sx = w->x + w->bordersizex + r->posx, sy = w->y + w->headsizey + r->posy;
    const int32_t tx = w->x + w->bordersizex + captionx(r), ty = w->y + w->headsizey + captiony(r);
    screenthreeslice(ZU_WINBOX_SKIN_TOGGLEBUTTON, sx, sy, r->sizex);
    zu_winbox_printfont(r->text, tx, ty, 1, winbox_resource_theme(4).packed);
    zu_drivermodal watchdog("zu_winbox button");
    // Blocks the caller while the button reads as anything but 0, and keeps frames coming
    // meanwhile. The normal look goes back on screen only afterwards.
    while (zu_mouse_getleftbutton(0) != 0) {
        watchdog.round();
        zu_mouse_displaydynamic();
    }
    screenthreeslice(ZU_WINBOX_SKIN_BUTTON, sx, sy, r->sizex);
    zu_winbox_printfont(r->text, tx, ty, 1, winbox_resource_theme(4).packed);
}

// Sizes at least 4 pixels.
int32_t atleast4(int32_t v) { return v < 4 ? 4 : v; }

// Common start of the box kinds. The size asked for is the inside, and 4 pixels are added for a
// 2-pixel frame on each side: 10 units become 24 pixels. With corrected set, a negative request
// still ends at 4 pixels; the black and white boxes do without that.
zu_twbressource* boxkind(zu_twbwindow* w, int32_t type, const char* name, const char* text, int32_t x, int32_t y,
                         int32_t bw, int32_t bh, int32_t shortcut, bool corrected)
{
    zu_twbressource* r = zu_winbox_addressource(w, type, name, text, x, y, shortcut);
    if (!r) return nullptr;
    r->sizex = 2 * bw + 4;
    r->sizey = 2 * bh + 4;
    if (corrected) {
        r->sizex = atleast4(r->sizex);
        r->sizey = atleast4(r->sizey);
    }
    return r;
}

// Gives the first record whose name matches without regard to case, so a later control of the same
// name cannot be reached by it. A null name looks for the empty one.
zu_twbressource* find(zu_twbwindow* w, const char* name)
{
    if (!zu_winbox_windowislive(w)) return nullptr;
    for (int32_t i = 0; i < w->nbressource; ++i)
        if (zu_str_cmpcase(w->ressource[i].name, name ? name : "") == 0) return &w->ressource[i];
    return nullptr;
}

}  // namespace

// ---- shared by the creators ----

zu_twbressource* zu_winbox_addressource(zu_twbwindow* w, int32_t type, const char* name, const char* text, int32_t x,
                                        int32_t y, int32_t shortcut)
{
    // The bitmap is required because the creators paint into it without a test of their own.
    if (!zu_winbox_windowislive(w) || !w->bitmap) return nullptr;
    const uint32_t bytes = uint32_t(w->nbressource + 1) * uint32_t(sizeof(zu_twbressource));
    auto* grown =
        static_cast<zu_twbressource*>(zu_mem_reallocdebug(w->ressource, bytes, kWinboxResourceSource, __LINE__));
    // On failure the window keeps its old array and count, and the creator gives up without
    // painting.
    if (!grown) return nullptr;
    w->ressource = grown;
    zu_twbressource* r = &w->ressource[w->nbressource++];
    // Creators set only the fields their kind uses. The rest must read as zero: ison, for one,
    // takes a null long_ as off.
    std::memset(r, 0, sizeof *r);
    r->type = type;
    zu_str_copy(r->name, name);
    zu_str_copy(r->text, text);
    // Creator units become pixels here, once: x = 10 is stored as 20. Code that works on records
    // must not double again.
    r->posx = 2 * x;
    r->posy = 2 * y;
    r->shortcut = shortcut;
    return r;
}

void zu_winbox_paintbox(zu_tbitmap* b, int32_t x, int32_t y, int32_t width, int32_t height, int32_t c)
{
    const zu_twinboxcolor& k = winbox_resource_theme(c);
    zu_bitmap_drawbox(b, x, y, width, height, k.alpha, k.red, k.green, k.blue, 0, 255, 255, 255, 255);
}

void zu_winbox_paintframe(zu_tbitmap* b, int32_t style, int32_t X, int32_t Y, int32_t W, int32_t H)
{
    const bool raised = style == ZU_WBFRAME_RAISED;
    // A raised frame has colour 3 on the top and left and colour 1 on the bottom and right; the
    // other styles swap them.
    const int32_t a = raised ? 3 : 1, c = raised ? 1 : 3;
    zu_winbox_paintbox(b, X, Y, W, 1, a);
    zu_winbox_paintbox(b, X, Y + H - 1, W, 1, c);
    zu_winbox_paintbox(b, X, Y + 1, 1, H - 1, a);
    zu_winbox_paintbox(b, X + W - 1, Y + 1, 1, H - 1, c);
    // The horizontal edges run over the top right and bottom left corners, so these are painted
    // after the edges.
    zu_winbox_paintbox(b, X + W - 1, Y, 1, 1, 2);
    zu_winbox_paintbox(b, X, Y + H - 1, 1, 1, 2);
    // Adds a second ring one pixel further in, all in colour 2. The sides start two rows down and
    // are H - 4 long, as the ring's own top and bottom rows take the remaining pixels.
    if (style == ZU_WBFRAME_DOUBLESUNKEN) {
        zu_winbox_paintbox(b, X + 1, Y + 1, W - 2, 1, 2);
        zu_winbox_paintbox(b, X + 1, Y + H - 2, W - 2, 1, 2);
        zu_winbox_paintbox(b, X + 1, Y + 2, 1, H - 4, 2);
        zu_winbox_paintbox(b, X + W - 2, Y + 2, 1, H - 4, 2);
    } else if (style == ZU_WBFRAME_ETCHED) {
        zu_winbox_paintbox(b, X + 1, Y + 1, W - 2, 1, 3);
        zu_winbox_paintbox(b, X + 1, Y + H - 2, W - 2, 1, 1);
        zu_winbox_paintbox(b, X + 1, Y + 2, 1, H - 3, 3);
        zu_winbox_paintbox(b, X + W - 2, Y + 2, 1, H - 3, 1);
        zu_winbox_paintbox(b, X + W - 1, Y, 1, 1, 2);
        zu_winbox_paintbox(b, X + W - 2, Y + 1, 1, 1, 2);
        zu_winbox_paintbox(b, X, Y + H - 1, 1, 1, 2);
        zu_winbox_paintbox(b, X + 1, Y + H - 2, 1, 1, 2);
    }
}

void zu_winbox_paintlabel(zu_tbitmap* b, const char* text, int32_t x, int32_t y, int32_t font, bool shadowed)
{
    // The shadow lies one pixel right and down and has to come first, or it would cover the
    // letters.
    if (shadowed) {
        const zu_twinboxcolor& s = winbox_resource_theme(0);
        zu_bitmap_drawtext(b, x + 1, y + 1, text, font, 11, s.alpha, s.red, s.green, s.blue);
    }
    const zu_twinboxcolor& c = winbox_resource_theme(4);
    zu_bitmap_drawtext(b, x, y, text, font, 11, c.alpha, c.red, c.green, c.blue);
}

void zu_winbox_paintskin(zu_tbitmap* b, int32_t slot, int32_t x, int32_t y)
{
    // An empty slot paints nothing, though the control is still recorded.
    if (skin(slot)) zu_bitmap_drawbitmap(b, x, y, skin(slot), 10, 255, 255, 255, 255);
}

// Paints the part of a control that follows its variable, read afresh at each call, so a change
// made by the program shows without a click. A check box adds its mark when on and paints nothing
// when off.
void zu_winbox_ressourcelive(zu_twbwindow* w, zu_twbressource* r)
{
    switch (r->type) {
    case ZU_WBRES_CHECKBOX:
        if (ison(r)) checkmark(w, r);
        break;
    case ZU_WBRES_INVCHECKBOX:
        if (!ison(r)) checkmark(w, r);
        break;
    case ZU_WBRES_TOGGLEBUTTON:
    case ZU_WBRES_INVTOGGLEBUTTON: togglelook(w, r); break;
    default: zu_winbox_inputlive(w, r); break;
    }
}

void zu_winbox_ressourcereact(zu_twbwindow* w, int32_t index, int32_t cx, int32_t cy, bool blocking)
{
    zu_twbressource* r = &w->ressource[index];
    switch (r->type) {
    case ZU_WBRES_CHECKBOX:
    case ZU_WBRES_INVCHECKBOX:
    case ZU_WBRES_TOGGLEBUTTON:
    // The inverse kinds change the variable just as the plain ones do; only their painting is
    // turned round.
    case ZU_WBRES_INVTOGGLEBUTTON: flip(r); break;
    // A push button has no variable: reacting means showing the pressed look until release.
    case ZU_WBRES_BUTTON: press(w, r); break;
    default: zu_winbox_inputreact(w, index, cx, cy, blocking); break;
    }
}

// ---- creators ----

void zu_winbox_windowcreatetextressource(zu_twbwindow* w, const char* name, const char* text, int32_t x, int32_t y,
                                         int32_t shortcut)
{
    zu_twbressource* r = zu_winbox_addressource(w, ZU_WBRES_TEXT, name, text, x, y, shortcut);
    if (!r) return;
    // The size is counted at 8 pixels a character and 12 high, whatever font is loaded: "Open"
    // takes 32 by 12.
    r->sizex = 8 * zu_str_getsize(r->text);
    r->sizey = 12;
    zu_winbox_paintlabel(w->bitmap, r->text, r->posx, r->posy, 2, true);
}

namespace {

void checkkind(zu_twbwindow* w, int32_t type, const char* name, const char* text, int32_t x, int32_t y, uint32_t mask,
               int32_t comp, int32_t* value, int32_t shortcut)
{
    // A box with no variable would have nothing to show or change, so it is not added.
    if (!value) return;
    zu_twbressource* r = zu_winbox_addressource(w, type, name, text, x, y, shortcut);
    if (!r) return;
    if (type == ZU_WBRES_CHECKBOX) {
        r->sizex = zu_winbox_skinw(ZU_WINBOX_SKIN_CHECKBOX);
        r->sizey = zu_winbox_skinh(ZU_WINBOX_SKIN_CHECKBOX);
    } else {
        // The inverse kind has a fixed 14-pixel square, while the plain one follows the skin.
        r->sizex = r->sizey = 14;
    }
    r->mask = mask;
    r->comp = comp;
    // Only the address is kept, and it is read and written on later paints and clicks, so the
    // caller's variable must outlive the window.
    r->long_ = value;
    // Only the empty box and its label go into the bitmap; the mark is left to
    // zu_winbox_ressourcelive. The label lies outside the recorded size, which covers just the
    // box.
    zu_winbox_paintskin(w->bitmap, ZU_WINBOX_SKIN_CHECKBOX, r->posx, r->posy);
    zu_winbox_paintlabel(w->bitmap, r->text, r->posx + r->sizex + 4, r->posy + 2, 2, true);
}

void togglekind(zu_twbwindow* w, int32_t type, const char* name, const char* text, int32_t x, int32_t y,
                uint32_t mask, int32_t comp, int32_t* value, int32_t shortcut)
{
    if (!value) return;
    zu_twbressource* r = zu_winbox_addressource(w, type, name, text, x, y, shortcut);
    if (!r) return;
    // With a 17-pixel skin and a 6-pixel font, "Mute" gives 17 + 24 + 3 = 44 pixels. The width
    // counts the stored text, the one that is painted.
    r->sizex = zu_winbox_skinw(ZU_WINBOX_SKIN_TOGGLEBUTTON) + zu_str_getsize(r->text) * zu_winbox_fontw(1) + 3;
    r->sizey = zu_winbox_fonth(1) + 8;
    r->mask = mask;
    r->comp = comp;
    r->long_ = value;
    // Puts the starting state into the bitmap. The call must follow the fields above, since it
    // reads the size and the variable.
    togglelook(w, r);
}

}  // namespace

void zu_winbox_windowcreatecheckboxressource(zu_twbwindow* w, const char* name, const char* text, int32_t x,
                                             int32_t y, uint32_t mask, int32_t comp, int32_t* value, int32_t shortcut)
{
    checkkind(w, ZU_WBRES_CHECKBOX, name, text, x, y, mask, comp, value, shortcut);
}

// The mark shows while the condition is false: with mask 1 and value 0 the box is marked, and a
// click sets the bit and removes the mark.
void zu_winbox_windowcreateinvcheckboxressource(zu_twbwindow* w, const char* name, const char* text, int32_t x,
                                                int32_t y, uint32_t mask, int32_t comp, int32_t* value,
                                                int32_t shortcut)
{
    checkkind(w, ZU_WBRES_INVCHECKBOX, name, text, x, y, mask, comp, value, shortcut);
}

void zu_winbox_windowcreatetogglebuttonressource(zu_twbwindow* w, const char* name, const char* text, int32_t x,
                                                 int32_t y, uint32_t mask, int32_t comp, int32_t* value,
                                                 int32_t shortcut)
{
    togglekind(w, ZU_WBRES_TOGGLEBUTTON, name, text, x, y, mask, comp, value, shortcut);
}

// Looks on while the condition is false, for a flag whose set state means that something is off.
void zu_winbox_windowcreateinvtogglebuttonressource(zu_twbwindow* w, const char* name, const char* text, int32_t x,
                                                    int32_t y, uint32_t mask, int32_t comp, int32_t* value,
                                                    int32_t shortcut)
{
    togglekind(w, ZU_WBRES_INVTOGGLEBUTTON, name, text, x, y, mask, comp, value, shortcut);
}

void zu_winbox_windowcreatebuttonressource(zu_twbwindow* w, const char* name, const char* text, zu_tbitmap* bitmap,
                                           int32_t x, int32_t y, int32_t bw, int32_t bh, int32_t shortcut)
{
    // A button needs a caption or a picture, or there would be nothing to show.
    if (!text && !bitmap) return;
    zu_twbressource* r = zu_winbox_addressource(w, ZU_WBRES_BUTTON, name, text, x, y, shortcut);
    if (!r) return;
    // The record keeps the caller's pointer and makes no copy of the picture.
    r->bitmap = bitmap;
    const int32_t S = zu_winbox_skinw(ZU_WINBOX_SKIN_BUTTON);
    if (bitmap) {
        // With a picture the width comes from bw and the caption does not widen it: a 17-pixel
        // skin and bw = 16 give 17 + 32 - 1 = 48.
        r->sizex = S + 2 * bw - 1;
        r->sizey = 2 * bh + 8;
    } else {
        r->sizex = S + zu_str_getsize(r->text) * zu_winbox_fontw(1) + 3;
        r->sizey = zu_winbox_fonth(1) + 8;
    }
    threeslice(w->bitmap, ZU_WINBOX_SKIN_BUTTON, r->posx, r->posy, r->sizex);
    // Skin, picture and caption go on in this order, each over the one before.
    if (bitmap) zu_bitmap_drawbitmap(w->bitmap, r->posx + 2, r->posy + 2, bitmap, 10, 255, 255, 255, 255);
    zu_winbox_paintlabel(w->bitmap, r->text, captionx(r), captiony(r), 1, false);
}

void zu_winbox_windowcreateinvisiblebuttonressource(zu_twbwindow* w, const char* name, const char* text,
                                                    zu_tbitmap* bitmap, int32_t x, int32_t y, int32_t bw, int32_t bh,
                                                    int32_t shortcut)
{
    // Unlike the normal button, an empty caption counts as none here, so it needs a picture to be
    // added.
    if (zu_str_getsize(text) == 0 && !bitmap) return;
    zu_twbressource* r = zu_winbox_addressource(w, ZU_WBRES_INVISIBLEBUTTON, name, text, x, y, shortcut);
    if (!r) return;
    r->bitmap = bitmap;
    if (bitmap) {
        r->sizex = 2 * bw + 6;
        r->sizey = 2 * bh + 6;
        if (bitmap->sizex > 2 * bw) {
            zu_tbitmap* smooth = zu_bitmap_copy(bitmap);
            // Without the copy the control is still added and keeps its size; just the picture is
            // left out.
            if (smooth) {
                zu_bitmap_convert(smooth, 32);
                zu_bitmap_smooth(smooth);
                zu_bitmap_drawbitmap(w->bitmap, r->posx, r->posy, smooth, 10, 255, 255, 255, 255);
                // The smoothed pixels are in the window's bitmap by now, so the working copy can
                // go.
                zu_bitmap_free(smooth);
            }
        } else {
            zu_bitmap_drawbitmap(w->bitmap, r->posx, r->posy, bitmap, 10, 255, 255, 255, 255);
        }
    } else {
        // The 6 extra pixels are a margin of 3 on each side, matching the offset at which the
        // caption is painted.
        r->sizex = zu_str_getsize(r->text) * zu_winbox_fontw(1) + 6;
        r->sizey = zu_winbox_fonth(1) + 6;
    }
    zu_winbox_paintlabel(w->bitmap, r->text, r->posx + 3, r->posy + 3, 1, false);
}

void zu_winbox_windowcreatelineressource(zu_twbwindow* w, const char* name, const char* text, int32_t x, int32_t y,
                                         int32_t length, int32_t shortcut)
{
    if (length <= 0) return;
    zu_twbressource* r = zu_winbox_addressource(w, ZU_WBRES_LINE, name, text, x, y, shortcut);
    if (!r) return;
    r->sizex = 2 * length;
    // Two one-pixel rows, colour 1 above colour 3, form the line in the middle of a 4-pixel strip.
    // A length of 128 gives 256 pixels.
    r->sizey = 4;
    zu_winbox_paintbox(w->bitmap, r->posx, r->posy + 1, r->sizex, 1, 1);
    zu_winbox_paintbox(w->bitmap, r->posx, r->posy + 2, r->sizex, 1, 3);
}

void zu_winbox_windowcreateboxressource(zu_twbwindow* w, const char* name, const char* text, int32_t x, int32_t y,
                                        int32_t bw, int32_t bh, int32_t shortcut)
{
    zu_twbressource* r = boxkind(w, ZU_WBRES_BOX, name, text, x, y, bw, bh, shortcut, true);
    if (r) zu_winbox_paintframe(w->bitmap, ZU_WBFRAME_SUNKEN, r->posx, r->posy, r->sizex, r->sizey);
}

void zu_winbox_windowcreateblackboxressource(zu_twbwindow* w, const char* name, const char* text, int32_t x,
                                             int32_t y, int32_t bw, int32_t bh, int32_t shortcut)
{
    zu_twbressource* r = boxkind(w, ZU_WBRES_BLACKBOX, name, text, x, y, bw, bh, shortcut, false);
    if (!r) return;
    // Fills just the inside, 2 * bw by 2 * bh pixels, leaving the 2-pixel rim to the frame.
    zu_winbox_paintbox(w->bitmap, r->posx + 2, r->posy + 2, r->sizex - 4, r->sizey - 4, 0);
    zu_winbox_paintframe(w->bitmap, ZU_WBFRAME_DOUBLESUNKEN, r->posx, r->posy, r->sizex, r->sizey);
}

void zu_winbox_windowcreatewhiteboxressource(zu_twbwindow* w, const char* name, const char* text, int32_t x,
                                             int32_t y, int32_t bw, int32_t bh, int32_t shortcut)
{
    zu_twbressource* r = boxkind(w, ZU_WBRES_WHITEBOX, name, text, x, y, bw, bh, shortcut, false);
    if (!r) return;
    const zu_twinboxcolor& c = winbox_resource_theme(4);
    // One pass per inside row, 2 * bh in all, since sizey holds 4 pixels of frame.
    for (int32_t i = 0; i <= r->sizey - 5; ++i) {
        int32_t red = c.red, green = c.green, blue = c.blue;
        // The top fades in like a cast shadow: row 0 is 64 darker, row 4 is 32 darker and row 8
        // has the full colour.
        if (i <= 8) {
            red -= (8 - i) * 8;
            green -= (8 - i) * 8;
            blue -= (8 - i) * 8;
        } else if ((i / 12) % 2 == 1) {
            red -= 16;
            green -= 16;
        }
        zu_bitmap_drawbox(w->bitmap, r->posx + 2, r->posy + 2 + i, r->sizex - 4, 1, c.alpha, red, green, blue, 0, 255,
                          255, 255, 255);
    }
    zu_winbox_paintframe(w->bitmap, ZU_WBFRAME_DOUBLESUNKEN, r->posx, r->posy, r->sizex, r->sizey);
}

void zu_winbox_windowcreategroupboxressource(zu_twbwindow* w, const char* name, const char* text, int32_t x,
                                             int32_t y, int32_t bw, int32_t bh, int32_t shortcut)
{
    zu_twbressource* r = boxkind(w, ZU_WBRES_GROUPBOX, name, text, x, y, bw, bh, shortcut, true);
    if (!r) return;
    // Only the frame and the caption are painted, so what the bitmap already holds inside the
    // group stays visible.
    zu_winbox_paintframe(w->bitmap, ZU_WBFRAME_ETCHED, r->posx, r->posy, r->sizex, r->sizey);
    zu_winbox_paintlabel(w->bitmap, r->text, r->posx + 3, r->posy + 3, 2, true);
}

void zu_winbox_windowcreatesimplebuttonressource(zu_twbwindow* w, const char* name, const char* text, int32_t x,
                                                 int32_t y, int32_t bw, int32_t bh, int32_t shortcut)
{
    zu_twbressource* r = boxkind(w, ZU_WBRES_SIMPLEBUTTON, name, text, x, y, bw, bh, shortcut, true);
    // The text is stored with the record but not painted; the control shows as a bare raised
    // frame.
    if (r) zu_winbox_paintframe(w->bitmap, ZU_WBFRAME_RAISED, r->posx, r->posy, r->sizex, r->sizey);
}

void zu_winbox_windowcreatecustombuttonressource(zu_twbwindow* w, const char* name, const char* text, int32_t x,
                                                 int32_t y, int32_t arrow, int32_t shortcut)
{
    if (arrow < 0 || arrow > 3) return;
    zu_twbressource* r = zu_winbox_addressource(w, ZU_WBRES_CUSTOMBUTTON, name, text, x, y, shortcut);
    if (!r) return;
    // The four arrow skins must stay in consecutive slots, since arrow is simply added to the
    // first. The range test above keeps the sum within them.
    const int32_t slot = ZU_WINBOX_SKIN_BUTTONUP + arrow;
    r->sizex = zu_winbox_skinw(slot);
    r->sizey = zu_winbox_skinh(slot);
    zu_winbox_paintskin(w->bitmap, slot, r->posx, r->posy);
    // The caption stands 4 pixels right of the arrow and is centred on its height: a 20-pixel
    // arrow and a 12-pixel font put it 4 down.
    zu_winbox_paintlabel(w->bitmap, r->text, r->posx + r->sizex + 4, r->posy + (r->sizey - zu_winbox_fonth(2)) / 2, 2,
                         true);
}

// ---- geometry queries ----

int32_t zu_winbox_windowgetposxressource(zu_twbwindow* w, const char* name)
{
    // The answer is in pixels inside the window, twice the position given to the creator. An
    // unknown name gives 0, which a control at the left edge gives as well.
    const zu_twbressource* r = find(w, name);
    return r ? r->posx : 0;
}
int32_t zu_winbox_windowgetposyressource(zu_twbwindow* w, const char* name)
{
    const zu_twbressource* r = find(w, name);
    return r ? r->posy : 0;
}
int32_t zu_winbox_windowgetsizexressource(zu_twbwindow* w, const char* name)
{
    // The size is the one recorded by the creator, so captions painted beside a box or an arrow
    // are not part of it.
    const zu_twbressource* r = find(w, name);
    return r ? r->sizex : 0;
}
int32_t zu_winbox_windowgetsizeyressource(zu_twbwindow* w, const char* name)
{
    const zu_twbressource* r = find(w, name);
    return r ? r->sizey : 0;
}
int32_t zu_winbox_windowgetrealposxressource(zu_twbwindow* w, const char* name)
{
    const zu_twbressource* r = find(w, name);
    // The window is read only when a record was found, which already implies a live window. With
    // the window at 100, a border of 4 and a control created at x = 10, the result is 20 + 100 + 4
    // = 124.
    return r ? r->posx + w->x + w->bordersizex : 0;
}
int32_t zu_winbox_windowgetrealposyressource(zu_twbwindow* w, const char* name)
{
    const zu_twbressource* r = find(w, name);
    // Vertically the head's height takes the place of the border, as in the pressed button's
    // drawing.
    return r ? r->posy + w->y + w->headsizey : 0;
}
