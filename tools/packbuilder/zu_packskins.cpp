// Procedural skins of the window toolkit. Sizes follow what the toolkit's
// windows, controls and dialogs expect of them:
// - the logo is 256 x 62 (the system window's logo button);
// - the title bar's left half is the system-menu box, its right half the
//   close box, its middle column is stretched; the bottom border likewise;
// - the side borders are one row high and drawn once per client row;
// - the menu strip and the selection highlight are drawn once per column;
// - buttons are three-slice faces (odd width, 20 high for a text of 12);
// - the scrollers are 168 long and 20 across, with their zones at 2-22 (one
//   step back), 26-46 (one page back), 52-116 (the thumb's track), 120-140
//   and 144-164 (forward); their thumbs are 14 along, 16 across;
// - the icon sheet holds 60 icons of 24 x 24, 20 per row;
// - the colour picker is 350 x 210 (its window doubles it): colours left of
//   x 200 and in the swatches above y 127, the controls' panel below them;
// - the progress bar's columns are its left end, its body and its right end.
#include "zu_packskins.h"

#include <cstdint>

#include "zu_bitmap.h"
#include "zu_packglyphs.h"

namespace packbuilder {
namespace {

// Paints the toolkit's skin pictures in code and hands them over as a list of path and bitmap.
// addskins at the end calls one function per picture; each creates its bitmap, fills it through
// the small helpers (put, box, vgradient, bevel, arrow, raisedface) and returns it to its caller.
// Colours travel as Color values in the order alpha, red, green, blue, which the brace
// initialisers and the bitmap calls both rely on. Drawing is plain overpainting, so the order of
// calls inside a function decides what stays visible. Apart from the bitmaps no state is shared,
// and the same pictures come out on each run.
struct Color {
    int32_t a, r, g, b;
};

// Theme colours 0 to 4 and the accents.
constexpr Color kBlack{255, 0, 0, 0};
constexpr Color kDark{255, 64, 64, 64};
constexpr Color kGrey{255, 128, 128, 128};
constexpr Color kLight{255, 192, 192, 192};
constexpr Color kWhite{255, 255, 255, 255};
constexpr Color kClear{0, 0, 0, 0};
constexpr Color kAccentTop{255, 72, 104, 168};
constexpr Color kAccentBottom{255, 24, 44, 96};

// Steps t of n from c to d, per channel and alpha included. The product is taken before the
// division, so t = 0 gives c and t = n gives d exactly; between them the fraction is cut off: 64
// to 192 at step 1 of 3 is 64 + 128 / 3 = 106.
Color mix(Color c, Color d, int32_t t, int32_t n)
{
    // Guards the division below: a blend without steps is its starting colour.
    if (n <= 0) return c;
    auto m = [&](int32_t x, int32_t y) { return x + (y - x) * t / n; };
    return {m(c.a, d.a), m(c.r, d.r), m(c.g, d.g), m(c.b, d.b)};
}

// Adds delta to red, green and blue, holding each within 0 to 255, and leaves alpha alone.
// shade(kAccentBottom, -20) turns 24, 44, 96 into 4, 24, 76.
Color shade(Color c, int32_t delta)
{
    auto s = [&](int32_t v) { return v + delta < 0 ? 0 : (v + delta > 255 ? 255 : v + delta); };
    return {c.a, s(c.r), s(c.g), s(c.b)};
}

void put(zu_tbitmap* b, int32_t x, int32_t y, Color c)
{
    zu_bitmap_drawpixel(b, x, y, c.a, c.r, c.g, c.b, 0, 255, 255, 255, 255);
}

void box(zu_tbitmap* b, int32_t x, int32_t y, int32_t w, int32_t h, Color c)
{
    zu_bitmap_drawbox(b, x, y, w, h, c.a, c.r, c.g, c.b, 0, 255, 255, 255, 255);
}

// Rows from top to bottom blend from one colour to the other.
void vgradient(zu_tbitmap* b, int32_t x, int32_t y, int32_t w, int32_t h, Color top, Color bottom)
{
    // Dividing by h - 1 makes the last row exactly the bottom colour. A single row would divide by
    // zero, so it uses 1 and comes out in the top colour.
    for (int32_t i = 0; i < h; i++) box(b, x, y + i, w, 1, mix(top, bottom, i, h > 1 ? h - 1 : 1));
}

// A one-pixel frame: light on the top and left, dark on the bottom and right
// (the other way round when sunken).
void bevel(zu_tbitmap* b, int32_t x, int32_t y, int32_t w, int32_t h, bool raised)
{
    const Color hi = raised ? kWhite : kDark, lo = raised ? kDark : kWhite;
    box(b, x, y, w, 1, hi);
    box(b, x, y, 1, h, hi);
    // The dark pair comes second and so wins the two shared corners: bottom left and top right
    // take the lo colour. Every bevel here depends on that order to look alike.
    box(b, x, y + h - 1, w, 1, lo);
    box(b, x + w - 1, y, 1, h, lo);
}

enum Direction { kUp, kDown, kLeft, kRight };

// A filled triangle pointing in the direction, centred on (cx, cy).
void arrow(zu_tbitmap* b, int32_t cx, int32_t cy, Direction d, int32_t size, Color c)
{
    for (int32_t i = 0; i < size; i++) {
        // Row i, counted from the tip, is 2 * i + 1 pixels wide and lies i - size / 2 from the
        // centre. Size 5 covers offsets -2 to 2 with widths 1, 3, 5, 7, 9; an even size such as 4
        // covers -2 to 1, so the tip reaches one pixel further from the centre than the base.
        const int32_t along = i - size / 2, half = i;
        for (int32_t k = -half; k <= half; k++) {
            switch (d) {
            case kUp: put(b, cx + k, cy + along, c); break;
            // Down and right subtract the offset where up and left add it, which puts the tip on
            // the opposite side.
            case kDown: put(b, cx + k, cy - along, c); break;
            case kLeft: put(b, cx + along, cy + k, c); break;
            case kRight: put(b, cx - along, cy + k, c); break;
            }
        }
    }
}

// The face shared by buttons, thumbs and scroller zones: a grey gradient, a black outline and a
// bevel just inside it. Pressed uses a darker gradient (152 to 128 instead of 216 to 168) and the
// sunken bevel. The caller owns the bitmap and either returns it as a finished skin or copies it
// into a larger picture and frees it.
zu_tbitmap* raisedface(const char* name, int32_t w, int32_t h, bool pressed)
{
    zu_tbitmap* b = zu_bitmap_create(name, w, h, 32);
    vgradient(b, 0, 0, w, h, pressed ? shade(kLight, -40) : shade(kLight, 24), pressed ? kGrey : shade(kLight, -24));
    box(b, 0, 0, w, 1, kBlack);
    box(b, 0, h - 1, w, 1, kBlack);
    box(b, 0, 0, 1, h, kBlack);
    box(b, w - 1, 0, 1, h, kBlack);
    bevel(b, 1, 1, w - 2, h - 2, !pressed);
    return b;
}

zu_tbitmap* logo()
{
    constexpr int32_t kW = 256, kH = 62, kScale = 3;
    zu_tbitmap* b = zu_bitmap_create("logokestrune", kW, kH, 16);
    vgradient(b, 0, 0, kW, kH, kAccentTop, kAccentBottom);
    bevel(b, 0, 0, kW, kH, true);
    bevel(b, 1, 1, kW - 2, kH - 2, true);
    bevel(b, 4, 4, kW - 8, kH - 8, false);
    const char* word = "kestrune";
    // Centres eight letters of 8 columns at triple size: (256 - 192) / 2 = 32. The first 8 is the
    // length of the word, so a word of another length needs it changed too.
    const int32_t x0 = (kW - 8 * 8 * kScale) / 2, y0 = 17;
    // The whole shadow goes down first, two pixels right and below, then the white letters.
    // Drawing both letter by letter would let a shadow fall on the white letter before it.
    for (int32_t pass = 0; pass < 2; pass++) {
        const Color c = pass == 0 ? shade(kAccentBottom, -20) : kWhite;
        const int32_t off = pass == 0 ? 2 : 0;
        for (int32_t i = 0; word[i]; i++)
            for (int32_t y = 0; y < 12; y++)
                for (int32_t x = 0; x < 8; x++)
                    if (boldpixel(word[i], x, y))
                        box(b, x0 + (i * 8 + x) * kScale + off, y0 + y * kScale + off, kScale, kScale, c);
    }
    return b;
}

zu_tbitmap* winbackground()
{
    zu_tbitmap* b = zu_bitmap_create("winbackground", 64, 64, 16);
    // A fixed start value and unsigned arithmetic that wraps at 32 bits give the same grain on
    // each run.
    uint32_t seed = 0x2545F491u;
    for (int32_t y = 0; y < 64; y++)
        for (int32_t x = 0; x < 64; x++) {
            seed = seed * 1664525u + 1013904223u;
            // The top three bits of the seed are 0 to 7, so the shift is -4 to 3 and the greys
            // stay between 188 and 195.
            put(b, x, y, shade(kLight, int32_t(seed >> 29) - 4));
        }
    return b;
}

zu_tbitmap* mainmenu()
{
    zu_tbitmap* b = zu_bitmap_create("mainmenu", 8, 16, 16);
    // The gradient ends at row 14; row 15 is left for the grey line under the strip.
    vgradient(b, 0, 0, 8, 15, shade(kLight, 40), shade(kLight, -8));
    box(b, 0, 15, 8, 1, kGrey);
    return b;
}

zu_tbitmap* submenuselect()
{
    zu_tbitmap* b = zu_bitmap_create("submenuselect", 1, 12, 32);
    // Both ends have alpha 176, so the blend keeps it on all twelve rows and only the blue
    // changes.
    vgradient(b, 0, 0, 1, 12, {176, 96, 136, 216}, {176, 40, 72, 160});
    return b;
}

zu_tbitmap* winbutton()
{
    constexpr int32_t kW = 33, kH = 18;
    zu_tbitmap* b = zu_bitmap_create("winbutton", kW, kH, 32);
    vgradient(b, 0, 0, kW, kH, kAccentTop, kAccentBottom);
    box(b, 0, kH - 1, kW, 1, kBlack);
    // System-menu box: three bars.
    zu_tbitmap* face = raisedface("", 14, 14, false);
    // The faces cover columns 1 to 14 and 18 to 31. Columns 15 to 17 keep the bare gradient, so
    // the middle column, 16, can be stretched without smearing a box.
    zu_bitmap_drawbitmap(b, 1, 2, face, 0, 255, 255, 255, 255);
    zu_bitmap_drawbitmap(b, kW - 15, 2, face, 0, 255, 255, 255, 255);
    zu_bitmap_free(face);
    for (int32_t i = 0; i < 3; i++) box(b, 4, 5 + 3 * i, 8, 2, kDark);
    // Close box: a cross.
    for (int32_t i = 0; i < 8; i++) {
        // The two strokes run towards each other over rows 5 to 12, and both span columns 21 to 29
        // because each step is two pixels wide.
        box(b, kW - 12 + i, 5 + i, 2, 1, kDark);
        box(b, kW - 5 - i, 5 + i, 2, 1, kDark);
    }
    return b;
}

zu_tbitmap* border(const char* name, int32_t w, int32_t h, bool mirrored)
{
    zu_tbitmap* b = zu_bitmap_create(name, w, h, 32);
    const Color cols[4] = {kBlack, kAccentTop, kAccentBottom, kDark};
    // Mirroring counts columns from the right, so black is the outer edge of both side borders. A
    // width above 4 would repeat the four colours.
    for (int32_t i = 0; i < w; i++) box(b, mirrored ? w - 1 - i : i, 0, 1, h, cols[i % 4]);
    return b;
}

zu_tbitmap* borderbottom()
{
    constexpr int32_t kW = 9, kH = 4;
    zu_tbitmap* b = zu_bitmap_create("winborderbottom", kW, kH, 32);
    // From the bottom row up, this is the same sequence the side borders have from the outside in:
    // black, accent top, accent bottom, dark.
    const Color rows[kH] = {kDark, kAccentBottom, kAccentTop, kBlack};
    for (int32_t i = 0; i < kH; i++) box(b, 0, i, kW, 1, rows[i]);
    // The black end columns are drawn over the rows, so they run the full height and close the
    // frame's lower corners.
    box(b, 0, 0, 1, kH, kBlack);
    box(b, kW - 1, 0, 1, kH, kBlack);
    return b;
}

// The scroller track, drawn along x; the vertical one is its transpose.
zu_tbitmap* scroller(const char* name, bool vertical)
{
    constexpr int32_t kLong = 168, kAcross = 20;
    zu_tbitmap* track = zu_bitmap_create("", kLong, kAcross, 32);
    box(track, 0, 0, kLong, kAcross, kGrey);
    bevel(track, 0, 0, kLong, kAcross, false);
    // Both x0 and x1 belong to the zone, hence the + 1 in the width: 2 to 22 is 21 pixels with its
    // arrow at 12. The face fills rows 2 to 18, whose middle is the arrows' row 10.
    auto button = [&](int32_t x0, int32_t x1, bool forward, bool page) {
        zu_tbitmap* face = raisedface("", x1 - x0 + 1, 17, false);
        zu_bitmap_drawbitmap(track, x0, 2, face, 0, 255, 255, 255, 255);
        zu_bitmap_free(face);
        const int32_t c = (x0 + x1) / 2;
        if (page) {
            // Arrows of size 5 reach two pixels either side of their centre, so offsets of 3 leave
            // one free column between the pair.
            arrow(track, c - 3, 10, forward ? kRight : kLeft, 5, kBlack);
            arrow(track, c + 3, 10, forward ? kRight : kLeft, 5, kBlack);
        } else {
            arrow(track, c, 10, forward ? kRight : kLeft, 5, kBlack);
        }
    };
    // These zone limits have to agree with the ones the toolkit expects; moving a face here
    // changes only the picture.
    button(2, 22, false, false);
    button(26, 46, false, true);
    box(track, 52, 4, 65, 13, shade(kGrey, -24));
    bevel(track, 52, 4, 65, 13, false);
    button(120, 140, true, true);
    button(144, 164, true, false);
    // Both variants are copied from the track, with width and height swapped for the vertical one.
    // Swapping x and y also swaps top with left and bottom with right, so the bevels keep their
    // light edges at the top and left.
    zu_tbitmap* b = zu_bitmap_create(name, vertical ? kAcross : kLong, vertical ? kLong : kAcross, 32);
    for (int32_t y = 0; y < kAcross; y++)
        for (int32_t x = 0; x < kLong; x++) {
            int32_t a = 0, r = 0, g = 0, bl = 0;
            zu_bitmap_getpixel(track, x, y, &a, &r, &g, &bl);
            // The vertical arrows point up and down: the transpose does that.
            put(b, vertical ? y : x, vertical ? x : y, {a, r, g, bl});
        }
    // Needed only as the source of the copy; the returned bitmap is separate.
    zu_bitmap_free(track);
    return b;
}

zu_tbitmap* thumb(const char* name, int32_t w, int32_t h)
{
    zu_tbitmap* b = raisedface(name, w, h, false);
    const bool across = w > h;
    // Three grip lines, 3 pixels apart around the middle, stop 4 pixels short of the edges and so
    // clear the outline and bevel. A 14 x 16 thumb gets them on rows 5, 8 and 11.
    for (int32_t i = -1; i <= 1; i++) {
        if (across) box(b, w / 2 + 3 * i, 4, 1, h - 8, kDark);
        else box(b, 4, h / 2 + 3 * i, w - 8, 1, kDark);
    }
    return b;
}

zu_tbitmap* colorpicker()
{
    constexpr int32_t kW = 350, kH = 210, kSplit = 200, kRamp = 180, kPanel = 127;
    zu_tbitmap* b = zu_bitmap_create("colorpck", kW, kH, 16);
    // Hue across, from white at the top through the full colour to black.
    auto hue = [](int32_t h) -> Color {
        // The hue circle has six sectors of 256 steps, so h must be 0 to 1535. In each sector one
        // channel moves while the other two stay at 0 or 255: h = 300 is sector 1, step 44, giving
        // 211, 255, 0.
        const int32_t sector = h / 256, f = h % 256;
        switch (sector) {
        case 0: return {255, 255, f, 0};
        case 1: return {255, 255 - f, 255, 0};
        case 2: return {255, 0, 255, f};
        case 3: return {255, 0, 255 - f, 255};
        case 4: return {255, f, 0, 255};
        default: return {255, 255, 0, 255 - f};
        }
    };
    for (int32_t x = 0; x < kSplit; x++) {
        // Spreads the circle over 200 columns: x = 50 gives hue 384, and the last column gives
        // 1528, still inside the range hue accepts.
        const Color full = hue(x * 1536 / kSplit);
        for (int32_t y = 0; y < kRamp; y++) {
            const int32_t mid = kRamp / 2;
            // The pure hue sits at row 90, where the second blend starts at step 0. The last row,
            // 179, is step 89 of 90 and so just short of black.
            put(b, x, y, y < mid ? mix(kWhite, full, y, mid) : mix(full, kBlack, y - mid, kRamp - mid));
        }
        // The 30 rows under the ramp hold a grey scale from black at column 0 to white at column
        // 199.
        box(b, x, kRamp, 1, kH - kRamp, mix(kBlack, kWhite, x, kSplit - 1));
    }
    // Swatches: six hues in two strengths and a row of greys.
    box(b, kSplit, 0, kW - kSplit, kH, kGrey);
    constexpr int32_t kCols = 8, kRows = 5, kCell = 18;
    for (int32_t r = 0; r < kRows; r++)
        for (int32_t c = 0; c < kCols; c++) {
            // Columns are 192 hue steps apart and each row starts 96 further on. The remainder
            // wraps the circle: column 7 of row 3 is 1344 + 288 = 1632, which becomes 96. Row 4
            // holds the greys instead.
            const Color base = r < 4 ? hue((c * 1536 / kCols + r * 96) % 1536) : mix(kBlack, kWhite, c, kCols - 1);
            // Rows 1 and 3 are at half strength: a channel of 255 becomes 128.
            const Color sw = r == 1 || r == 3 ? mix(base, kBlack, 1, 2) : base;
            // Cells are 18 apart with a gap of 2, and the greys sit 8 lower than the grid would
            // put them. The last cell ends at column 345 and row 99, clear of the panel line at
            // row 127.
            const int32_t x = kSplit + 4 + c * kCell, y = 4 + r * kCell + (r == 4 ? 8 : 0);
            box(b, x, y, kCell - 2, kCell - 2, sw);
            bevel(b, x, y, kCell - 2, kCell - 2, false);
        }
    box(b, kSplit, kPanel, kW - kSplit, 1, kDark);
    return b;
}

zu_tbitmap* progressbar()
{
    zu_tbitmap* b = zu_bitmap_create("progressbar", 3, 16, 32);
    vgradient(b, 0, 0, 3, 16, {255, 120, 200, 120}, {255, 24, 112, 40});
    // Black end columns leave column 1 as the body; its own top and bottom pixels are blackened so
    // that the outline continues when the body is repeated.
    box(b, 0, 0, 1, 16, kBlack);
    box(b, 2, 0, 1, 16, kBlack);
    box(b, 1, 0, 1, 1, kBlack);
    box(b, 1, 15, 1, 1, kBlack);
    return b;
}

zu_tbitmap* checkbox()
{
    zu_tbitmap* b = zu_bitmap_create("checkbox", 14, 14, 32);
    box(b, 0, 0, 14, 14, kWhite);
    bevel(b, 0, 0, 14, 14, false);
    // The second sunken bevel lies directly inside the first, leaving a white field of 10 x 10
    // from (2, 2).
    bevel(b, 1, 1, 12, 12, false);
    box(b, 2, 2, 10, 10, kWhite);
    return b;
}

zu_tbitmap* slider()
{
    constexpr int32_t kW = 9, kH = 16;
    zu_tbitmap* b = zu_bitmap_create("slider", kW, kH, 32);
    // The loop below skips the pixels beside the foot, so they keep what this box gives them.
    box(b, 0, 0, kW, kH, kClear);
    // A knob with a pointed foot: square body, then a narrowing tip.
    for (int32_t y = 0; y < kH; y++) {
        // Rows 0 to 10 are full width; from row 11 each side loses one more pixel. Row 14 has
        // inset 4 and only the tip at column 4, and row 15, with inset 5, has no pixels at all.
        const int32_t inset = y < 11 ? 0 : y - 10;
        for (int32_t x = inset; x < kW - inset; x++) {
            const bool edge = x == inset || x == kW - 1 - inset || y == 0 || y == kH - 1;
            put(b, x, y, edge ? kBlack : (x < kW / 2 ? shade(kLight, 30) : kLight));
        }
    }
    return b;
}

zu_tbitmap* spinner()
{
    zu_tbitmap* b = zu_bitmap_create("spinner", 12, 20, 32);
    zu_tbitmap* face = raisedface("", 12, 10, false);
    // One face serves both halves and is freed once, after the second copy.
    zu_bitmap_drawbitmap(b, 0, 0, face, 0, 255, 255, 255, 255);
    zu_bitmap_drawbitmap(b, 0, 10, face, 0, 255, 255, 255, 255);
    zu_bitmap_free(face);
    // The arrows mirror each other about the middle: the upper takes rows 4 to 6, the lower rows
    // 13 to 15.
    arrow(b, 5, 5, kUp, 3, kBlack);
    arrow(b, 5, 14, kDown, 3, kBlack);
    return b;
}

zu_tbitmap* droplist()
{
    constexpr int32_t kW = 128, kH = 22;
    zu_tbitmap* b = zu_bitmap_create("droplist", kW, kH, 32);
    vgradient(b, 0, 0, kW, kH, shade(kGrey, -16), shade(kDark, 8));
    bevel(b, 0, 0, kW, kH, false);
    zu_tbitmap* face = raisedface("", 18, kH - 4, false);
    // The 18 x 18 face covers columns 108 to 125 and rows 2 to 19, two pixels in from the right
    // edge and clear of the sunken bevel.
    zu_bitmap_drawbitmap(b, kW - 20, 2, face, 0, 255, 255, 255, 255);
    zu_bitmap_free(face);
    arrow(b, kW - 11, 11, kDown, 4, kBlack);
    return b;
}

zu_tbitmap* arrowbutton(const char* name, Direction d)
{
    zu_tbitmap* b = raisedface(name, 16, 16, false);
    arrow(b, 7, 7, d, 5, kBlack);
    return b;
}

zu_tbitmap* cursor()
{
    // An arrow with a black outline and a white body.
    static const char* const kShape[] = {
        "X...........", "XX..........", "XWX.........", "XWWX........", "XWWWX.......", "XWWWWX......",
        "XWWWWWX.....", "XWWWWWWX....", "XWWWWWWWX...", "XWWWWWWWWX..", "XWWWWWWWWWX.", "XWWWWWXXXXXX",
        "XWWXWWX.....", "XWX.XWWX....", "XX..XWWX....", "X....XWWX...", ".....XWWX...", "......XWWX..",
        "......XXX...",
    };
    zu_tbitmap* b = zu_bitmap_create("cursor", 12, 19, 32);
    for (int32_t y = 0; y < 19; y++)
        for (int32_t x = 0; x < 12; x++) {
            // The loops use fixed bounds, so the design must keep 19 rows of 12 characters, and
            // the bitmap size must change with it. Any character other than X and W counts as
            // clear.
            const char c = kShape[y][x];
            put(b, x, y, c == 'X' ? kBlack : (c == 'W' ? kWhite : kClear));
        }
    return b;
}

// ---- icons ----

constexpr int32_t kIcon = 24;
// Keep this a multiple of 20: the sheet's height comes from a whole division, so a part-filled
// last row would fall outside the bitmap.
constexpr int32_t kIconCount = 60;

void line(zu_tbitmap* b, int32_t x1, int32_t y1, int32_t x2, int32_t y2, Color c)
{
    zu_bitmap_drawline(b, float(x1), float(y1), float(x2), float(y2), c.a, c.r, c.g, c.b, 0, 255, 255, 255, 255);
}

// Tests each pixel of the bounding rectangle against the ellipse. An outline is what lies inside
// the full radii but outside radii one smaller.
void ring(zu_tbitmap* b, int32_t cx, int32_t cy, int32_t rx, int32_t ry, Color c, bool filled)
{
    auto inside = [](int32_t x, int32_t y, int32_t a, int32_t r) {
        // The ellipse equation multiplied out, so no division rounds it. The radius test matters
        // for an outline of radius 1: its inner radii are 0, every point would pass as 0 <= 0, and
        // nothing would be drawn.
        return a > 0 && r > 0 && x * x * r * r + y * y * a * a <= a * a * r * r;
    };
    for (int32_t y = -ry; y <= ry; y++)
        for (int32_t x = -rx; x <= rx; x++) {
            const bool in = inside(x, y, rx, ry);
            if (filled ? in : in && !inside(x, y, rx - 1, ry - 1)) put(b, cx + x, cy + y, c);
        }
}

void number(zu_tbitmap* b, int32_t x0, int32_t y0, int32_t n)
{
    // Exactly two digits, so n must be 0 to 99; 9 shows as 09. At double size each digit is 6 x 10
    // pixels and the second starts 8 to the right.
    const char digits[3] = {char('0' + n / 10), char('0' + n % 10), 0};
    for (int32_t i = 0; i < 2; i++)
        for (int32_t y = 0; y < 5; y++)
            for (int32_t x = 0; x < 3; x++)
                if (smallpixel(digits[i], x, y)) box(b, x0 + (i * 4 + x) * 2, y0 + y * 2, 2, 2, kDark);
}

// The pictogram of icon n inside its tile at (x, y).
void pictogram(zu_tbitmap* b, int32_t n, int32_t x, int32_t y)
{
    const Color ink = kBlack, blue{255, 40, 72, 160}, red{255, 200, 40, 40}, green{255, 40, 150, 60};
    switch (n) {
    case 0:  // pick a point
        line(b, x + 12, y + 5, x + 12, y + 19, ink);
        line(b, x + 5, y + 12, x + 19, y + 12, ink);
        break;
    case 1: box(b, x + 10, y + 10, 4, 4, ink); break;
    case 2: line(b, x + 5, y + 19, x + 19, y + 5, ink); break;
    // An outline made from two boxes: 14 x 12 in black, then 12 x 10 in the tile's own colour. It
    // relies on the tile being kLight.
    case 3: zu_bitmap_drawbox(b, x + 5, y + 6, 14, 12, 255, 0, 0, 0, 0, 255, 255, 255, 255);
        box(b, x + 6, y + 7, 12, 10, kLight);
        break;
    case 4: box(b, x + 5, y + 6, 14, 12, blue); break;
    case 5:
        // An arch: the height i * (13 - i) / 4 is 0 at both ends and 10 at i = 6 and 7, so the
        // curve runs from y + 18 up to y + 8 and back.
        for (int32_t i = 0; i < 14; i++) put(b, x + 5 + i, y + 18 - (i * (13 - i)) / 4, ink);
        break;
    case 6: ring(b, x + 12, y + 12, 7, 7, ink, false); break;
    case 7: ring(b, x + 12, y + 12, 8, 5, ink, false); break;
    case 8: ring(b, x + 12, y + 12, 7, 7, blue, true); break;
    case 9:
        for (int32_t i = 0; i < 5; i++) box(b, x + 5, y + 5 + 3 * i, 14, 1, blue);
        break;
    case 10:
        for (int32_t i = 0; i < 5; i++) box(b, x + 5 + 3 * i, y + 5, 1, 14, blue);
        break;
    case 11:  // text
        box(b, x + 6, y + 5, 12, 3, ink);
        box(b, x + 11, y + 5, 3, 14, ink);
        break;
    case 12:  // film
        box(b, x + 4, y + 6, 16, 12, ink);
        for (int32_t i = 0; i < 4; i++) {
            box(b, x + 5 + 4 * i, y + 7, 2, 2, kWhite);
            box(b, x + 5 + 4 * i, y + 15, 2, 2, kWhite);
        }
        break;
    case 15:  // information
        box(b, x + 11, y + 5, 3, 3, blue);
        box(b, x + 11, y + 10, 3, 9, blue);
        break;
    case 16:  // load: an arrow out of a tray
    case 17:  // save: an arrow into a tray
        // Both numbers share this code, and the tests on n pick the colour, the arrow's direction
        // and its end of the shaft.
        box(b, x + 4, y + 16, 16, 3, ink);
        box(b, x + 11, y + 5, 2, 9, n == 16 ? green : red);
        arrow(b, x + 11, n == 16 ? y + 7 : y + 13, n == 16 ? kUp : kDown, 5, n == 16 ? green : red);
        break;
    case 18:  // new page
        box(b, x + 6, y + 4, 12, 16, kWhite);
        bevel(b, x + 6, y + 4, 12, 16, false);
        break;
    case 19:  // change size
        line(b, x + 5, y + 19, x + 19, y + 5, ink);
        arrow(b, x + 17, y + 7, kRight, 3, ink);
        arrow(b, x + 7, y + 17, kLeft, 3, ink);
        break;
    case 20:  // set size
        zu_bitmap_drawbox(b, x + 5, y + 5, 14, 14, 255, 0, 0, 0, 0, 255, 255, 255, 255);
        box(b, x + 6, y + 6, 8, 8, kLight);
        break;
    case 22:  // copy
        box(b, x + 4, y + 4, 10, 10, kGrey);
        box(b, x + 10, y + 10, 10, 10, blue);
        break;
    case 23:  // move
        line(b, x + 12, y + 4, x + 12, y + 20, ink);
        line(b, x + 4, y + 12, x + 20, y + 12, ink);
        // The centres lie one pixel inside the line ends, so the tips of these size 3 arrows land
        // exactly on the ends.
        arrow(b, x + 12, y + 5, kUp, 3, ink);
        arrow(b, x + 12, y + 19, kDown, 3, ink);
        arrow(b, x + 5, y + 12, kLeft, 3, ink);
        arrow(b, x + 19, y + 12, kRight, 3, ink);
        break;
    case 24:  // mirror across
        arrow(b, x + 7, y + 12, kLeft, 5, blue);
        arrow(b, x + 17, y + 12, kRight, 5, blue);
        box(b, x + 12, y + 4, 1, 16, ink);
        break;
    case 25:  // mirror up and down
        arrow(b, x + 12, y + 7, kUp, 5, blue);
        arrow(b, x + 12, y + 17, kDown, 5, blue);
        box(b, x + 4, y + 12, 16, 1, ink);
        break;
    case 26: ring(b, x + 12, y + 12, 7, 7, blue, false); arrow(b, x + 19, y + 12, kDown, 3, blue); break;
    case 28: ring(b, x + 12, y + 12, 9, 5, ink, false); ring(b, x + 12, y + 12, 2, 2, ink, true); break;
    case 39:  // undo
        ring(b, x + 13, y + 13, 6, 6, ink, false);
        // Erases the lower left quarter of the ring with the tile colour; the arrow then sits on
        // the cut end. It has to come after the ring and before the arrow.
        box(b, x + 5, y + 12, 8, 8, kLight);
        arrow(b, x + 7, y + 13, kUp, 4, ink);
        break;
    case 48:  // shift
        arrow(b, x + 8, y + 12, kRight, 5, ink);
        arrow(b, x + 15, y + 12, kRight, 5, ink);
        break;
    case 56:  // quit
        for (int32_t i = 0; i < 12; i++) {
            box(b, x + 6 + i, y + 6 + i, 2, 1, red);
            box(b, x + 17 - i, y + 6 + i, 2, 1, red);
        }
        break;
    case 58: break;  // empty
    default:
        // An odd number starts from blue, an even one from red; a multiple of 3 ends in white, the
        // others in green. So 30 runs red to white and 31 blue to green, with the two end colours
        // and two steps between as the four bars.
        if (n >= 29 && n <= 37) {  // colour tools: a palette of bars
            for (int32_t i = 0; i < 4; i++)
                box(b, x + 5 + 4 * i, y + 5, 3, 10, mix(n % 2 ? blue : red, n % 3 ? green : kWhite, i, 3));
            number(b, x + 6, y + 16, n);
        } else {
            // Numbers without a drawing of their own show their number, which makes a free slot
            // easy to find on the sheet.
            number(b, x + 4, y + 7, n);
        }
        break;
    }
}

zu_tbitmap* icons()
{
    zu_tbitmap* b = zu_bitmap_create("icons", 20 * kIcon, (kIconCount / 20) * kIcon, 16);
    for (int32_t n = 0; n < kIconCount; n++) {
        // Left to right, then down: icon 39 is column 19 of row 1, at (456, 24).
        const int32_t x = (n % 20) * kIcon, y = (n / 20) * kIcon;
        box(b, x, y, kIcon, kIcon, kLight);
        // The tile and its bevel go first because several pictograms paint with kLight to erase
        // parts of themselves.
        bevel(b, x, y, kIcon, kIcon, true);
        pictogram(b, n, x, y);
    }
    return b;
}

// Copies the finished logo to (32, 89), the centre of the screen. The logo is only read here and
// stays with the caller.
zu_tbitmap* splash(zu_tbitmap* logopicture)
{
    constexpr int32_t kW = 320, kH = 240;
    zu_tbitmap* b = zu_bitmap_create("splashscreen", kW, kH, 16);
    vgradient(b, 0, 0, kW, kH, shade(kAccentTop, 40), kBlack);
    zu_bitmap_drawbitmap(b, (kW - 256) / 2, (kH - 62) / 2, logopicture, 0, 255, 255, 255, 255);
    return b;
}

}  // namespace

void addskins(std::vector<Picture>& pictures)
{
    // Kept in a variable because it is used twice: as a skin of its own and as the source for the
    // splash screen. It must not be freed before the last line.
    zu_tbitmap* logopicture = logo();
    // Nothing is freed here: each bitmap goes into the list, and whoever holds the list has the
    // only pointers to them afterwards.
    pictures.push_back({"winbox/logokestrune.bpk", logopicture});
    pictures.push_back({"winbox/winbackground.bpk", winbackground()});
    pictures.push_back({"winbox/mainmenu.bpk", mainmenu()});
    pictures.push_back({"winbox/submenuselect.bpk", submenuselect()});
    pictures.push_back({"winbox/icons.bpk", icons()});
    pictures.push_back({"winbox/winbutton.bpk", winbutton()});
    pictures.push_back({"winbox/winborderleft.bpk", border("winborderleft", 4, 1, false)});
    pictures.push_back({"winbox/winborderright.bpk", border("winborderright", 4, 1, true)});
    pictures.push_back({"winbox/winborderbottom.bpk", borderbottom()});
    // The width of 9 is odd, so one middle column, 4, lies between two ends of equal width.
    pictures.push_back({"winbox/button.bpk", raisedface("button", 9, 20, false)});
    pictures.push_back({"winbox/togglebutton.bpk", raisedface("togglebutton", 9, 20, true)});
    pictures.push_back({"winbox/hscroller.bpk", scroller("hscroller", false)});
    pictures.push_back({"winbox/hcursor.bpk", thumb("hcursor", 14, 16)});
    pictures.push_back({"winbox/vscroller.bpk", scroller("vscroller", true)});
    pictures.push_back({"winbox/vcursor.bpk", thumb("vcursor", 16, 14)});
    pictures.push_back({"winbox/colorpck.bpk", colorpicker()});
    pictures.push_back({"winbox/progressbar.bpk", progressbar()});
    pictures.push_back({"winbox/checkbox.bpk", checkbox()});
    pictures.push_back({"winbox/slider.bpk", slider()});
    pictures.push_back({"winbox/spinner.bpk", spinner()});
    pictures.push_back({"winbox/droplist.bpk", droplist()});
    pictures.push_back({"winbox/buttonup.bpk", arrowbutton("buttonup", kUp)});
    pictures.push_back({"winbox/buttondown.bpk", arrowbutton("buttondown", kDown)});
    pictures.push_back({"winbox/buttonleft.bpk", arrowbutton("buttonleft", kLeft)});
    pictures.push_back({"winbox/buttonright.bpk", arrowbutton("buttonright", kRight)});
    pictures.push_back({"winbox/cursor.bpk", cursor()});
    pictures.push_back({"splashscreen.bpk", splash(logopicture)});
}

}  // namespace packbuilder
