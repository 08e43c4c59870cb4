/*
 * Draws flat shapes, block-letter captions and the strap notice into bitmaps, mostly as filled
 * boxes that replace what was there. shape() picks one drawing per style and builds it from box,
 * put, roundrect and thickline, while caption() looks characters up in the glyph table and paints
 * each set cell as a scaled box. strap() lays out a whole notice on its own and calls caption()
 * for its title. Nothing is kept between calls, so a picture depends only on the arguments, and
 * later boxes cover earlier ones, which makes the order of drawing matter.
 */
#include "zu_picdraw.h"

#include <algorithm>
#include <cmath>

#include "zu_bitmap.h"

namespace zu_picdraw {

namespace {

void box(zu_tbitmap* b, int32_t x, int32_t y, int32_t w, int32_t h, const Colour& c)
{
    // Callers count on empty rectangles being dropped: three bands over a height of 2 give outer
    // bands of height 0, and a frame one pixel wide gives an inside of width -1.
    if (w <= 0 || h <= 0) return;
    zu_bitmap_drawbox(b, x, y, w, h, c.alpha, c.red, c.green, c.blue, 0, 255, 255, 255, 255);
}

// One pixel, as a box: the pixel drawing of the bitmap wants a palette, which
// the 32-bit pictures here do not have.
void put(zu_tbitmap* b, int32_t x, int32_t y, const Colour& c) { box(b, x, y, 1, 1, c); }

// Returns a at num 0 and b at num = den, with integer steps between: from 200 to 100 at 1 of 3
// gives 200 - 33 = 167.
Colour mix(const Colour& a, const Colour& b, int32_t num, int32_t den)
{
    if (den <= 0) return a;
    auto m = [&](int32_t p, int32_t q) { return p + (q - p) * num / den; };
    return {m(a.red, b.red), m(a.green, b.green), m(a.blue, b.blue), m(a.alpha, b.alpha)};
}

// Inside the ellipse inscribed in w x h, at pixel (i, j) of the rectangle:
// the squared normalised distance from the centre, times 1024.
int64_t ellipsedistance(int32_t i, int32_t j, int32_t w, int32_t h)
{
    // Doubling puts pixel centres on whole numbers and keeps both halves symmetric: for w = 8, dx
    // runs from -7 to 7.
    const int64_t dx = 2 * int64_t(i) + 1 - w;  // in half pixels
    const int64_t dy = 2 * int64_t(j) + 1 - h;
    const int64_t ww = int64_t(w) * w, hh = int64_t(h) * h;
    // A result of 1024 is the ellipse's edge. In an 8 x 8 square the corner pixel gives 1568 and
    // lies outside. The products need 64 bits, since w, h and the offsets are all squared before
    // the division.
    return (dx * dx * hh + dy * dy * ww) * 1024 / (ww * hh);
}

// Pixels outside the rounded corners are left untouched, so the caller has to clear the ground
// first.
void roundrect(zu_tbitmap* b, int32_t x, int32_t y, int32_t w, int32_t h, int32_t r, const Colour& c)
{
    // A radius above half of either side would make the corner zones overlap.
    r = std::min({r, w / 2, h / 2});
    for (int32_t j = 0; j < h; ++j)
        for (int32_t i = 0; i < w; ++i) {
            // The distance into a corner zone, 0 in the straight part. With w = 8 and r = 2 the
            // columns give 2, 1, 0, 0, 0, 0, 1, 2, so both ends mirror each other.
            const int32_t cx = i < r ? r - i : (i >= w - r ? i - (w - r - 1) : 0);
            const int32_t cy = j < r ? r - j : (j >= h - r ? j - (h - r - 1) : 0);
            if (cx * cx + cy * cy <= r * r) put(b, x + i, y + j, c);
        }
}

void thickline(zu_tbitmap* b, float x1, float y1, float x2, float y2, int32_t thick, const Colour& c)
{
    // The line is repeated at every offset from -half to half on both axes, so the width is 2 *
    // half + 1: a thickness of 1 gives a single line, 4 gives five pixels.
    const int32_t half = thick / 2;
    for (int32_t dy = -half; dy <= half; ++dy)
        for (int32_t dx = -half; dx <= half; ++dx)
            zu_bitmap_drawline(b, x1 + float(dx), y1 + float(dy), x2 + float(dx), y2 + float(dy), c.alpha, c.red,
                               c.green, c.blue, 0, 255, 255, 255, 255);
}

// The block font: 3 x 5 cells, a row a number (bit 2 the left column).
struct Glyph {
    char c;
    uint8_t rows[5];
};
constexpr Glyph kGlyphs[] = {
    {'A', {2, 5, 7, 5, 5}}, {'B', {6, 5, 6, 5, 6}}, {'C', {3, 4, 4, 4, 3}}, {'D', {6, 5, 5, 5, 6}},
    {'E', {7, 4, 6, 4, 7}}, {'F', {7, 4, 6, 4, 4}}, {'G', {3, 4, 5, 5, 3}}, {'H', {5, 5, 7, 5, 5}},
    {'I', {7, 2, 2, 2, 7}}, {'J', {1, 1, 1, 5, 2}}, {'K', {5, 5, 6, 5, 5}}, {'L', {4, 4, 4, 4, 7}},
    {'M', {5, 7, 7, 5, 5}}, {'N', {6, 5, 5, 5, 5}}, {'O', {2, 5, 5, 5, 2}}, {'P', {6, 5, 6, 4, 4}},
    {'Q', {2, 5, 5, 6, 3}}, {'R', {6, 5, 6, 5, 5}}, {'S', {3, 4, 2, 1, 6}}, {'T', {7, 2, 2, 2, 2}},
    {'U', {5, 5, 5, 5, 7}}, {'V', {5, 5, 5, 5, 2}}, {'W', {5, 5, 7, 7, 5}}, {'X', {5, 5, 2, 5, 5}},
    {'Y', {5, 5, 2, 2, 2}}, {'Z', {7, 1, 2, 4, 7}}, {'0', {7, 5, 5, 5, 7}}, {'1', {2, 6, 2, 2, 7}},
    {'2', {6, 1, 2, 4, 7}}, {'3', {6, 1, 2, 1, 6}}, {'4', {5, 5, 7, 1, 1}}, {'5', {7, 4, 6, 1, 6}},
    {'6', {3, 4, 7, 5, 7}}, {'7', {7, 1, 2, 2, 2}}, {'8', {7, 5, 7, 5, 7}}, {'9', {7, 5, 7, 1, 6}},
    {'-', {0, 0, 7, 0, 0}}, {'+', {0, 2, 7, 2, 0}}, {'.', {0, 0, 0, 0, 2}}, {'/', {1, 1, 2, 4, 4}},
    {'%', {5, 1, 2, 4, 5}}, {'_', {0, 0, 0, 0, 7}}, {':', {0, 2, 0, 2, 0}}, {'!', {2, 2, 2, 0, 2}},
    {'^', {2, 5, 0, 0, 0}}, {'<', {1, 2, 4, 2, 1}}, {'>', {4, 2, 1, 2, 4}},
    {' ', {0, 0, 0, 0, 0}},
};

const Glyph* glyph(char c)
{
    // Small letters share the capitals' glyphs, so a caption reads the same in either case.
    if (c >= 'a' && c <= 'z') c = char(c - 'a' + 'A');
    for (const Glyph& g : kGlyphs)
        if (g.c == c) return &g;
    return nullptr;
}

}  // namespace

// A space counts as present through its blank glyph, so parse accepts captions of several words.
bool hasglyph(char c) { return glyph(c) != nullptr; }

Colour inkon(Colour background)
{
    // The weights add up to 1000, so the sum runs from 0 to 255000 and the limit is a grey of 128.
    // The orange {250, 160, 40} gives 173230 and takes black ink. Alpha plays no part.
    const int32_t light = background.red * 299 + background.green * 587 + background.blue * 114;
    return light >= 128000 ? Colour{0, 0, 0, 255} : Colour{255, 255, 255, 255};
}

void caption(zu_tbitmap* b, int32_t x, int32_t y, int32_t width, int32_t height, const std::string& text,
             Colour ink)
{
    if (text.empty()) return;
    const int32_t n = int32_t(text.size());
    // Each character takes three columns and a space, less the space after the last: two
    // characters make 7 cells.
    const int32_t cellsw = 4 * n - 1, cellsh = 5;  // a column of space between characters
    // A quarter of the width and two fifths of the height stay clear round the text.
    const int32_t scale = std::min(width * 3 / 4 / cellsw, height * 3 / 5 / cellsh);
    // Five characters span 19 cells and so need at least 26 x 9 pixels; in anything smaller the
    // text is left out instead of being cut.
    if (scale < 1) return;
    const int32_t left = x + (width - cellsw * scale) / 2;
    const int32_t top = y + (height - cellsh * scale) / 2;
    for (int32_t k = 0; k < n; ++k) {
        const Glyph* g = glyph(text[size_t(k)]);
        if (!g) continue;
        for (int32_t row = 0; row < 5; ++row)
            for (int32_t col = 0; col < 3; ++col)
                if (g->rows[row] & (4 >> col))
                    box(b, left + (4 * k + col) * scale, top + row * scale, scale, scale, ink);
    }
}

void shape(zu_tbitmap* b, int32_t x, int32_t y, int32_t w, int32_t h, Shape s, const Colour* colours, int32_t count,
           uint32_t seed)
{
    // From here on both sides are at least 1, which the divisions in ellipsedistance rely on.
    if (!b || w <= 0 || h <= 0) return;
    const Colour clear{0, 0, 0, 0};
    // The count is checked before each read, so the array needs to hold no more than count
    // colours.
    const Colour c1 = count > 0 ? colours[0] : clear;
    const Colour c2 = count > 1 ? colours[1] : clear;
    const Colour c3 = count > 2 ? colours[2] : clear;
    const int32_t shorter = std::min(w, h);
    switch (s) {
    case Shape::fill: box(b, x, y, w, h, c1); break;
    case Shape::frame: {
        const int32_t t = std::max(1, shorter / 16);
        box(b, x, y, w, h, c1);
        // The inside replaces the border colour, so with a single colour given it is cut out to
        // alpha 0. A 64 x 32 frame has a border of 2.
        box(b, x + t, y + t, w - 2 * t, h - 2 * t, c2);
        break;
    }
    case Shape::round: {
        // roundrect skips the corners, so without this box they would keep the old pixels.
        box(b, x, y, w, h, clear);
        const int32_t r = std::max(1, shorter / 4);
        if (count > 1) {
            const int32_t t = std::max(1, shorter / 16);
            roundrect(b, x, y, w, h, r, c2);
            // The edge is what stays visible of c2 round a smaller c1. At 64 x 64 the border is 4,
            // and the radius goes from 16 outside to 12 inside, which keeps the rim even.
            roundrect(b, x + t, y + t, w - 2 * t, h - 2 * t, std::max(1, r - t), c1);
        } else {
            roundrect(b, x, y, w, h, r, c1);
        }
        break;
    }
    case Shape::disc: {
        const int32_t t = std::max(1, shorter / 16);
        for (int32_t j = 0; j < h; ++j)
            for (int32_t i = 0; i < w; ++i) {
                const int64_t d = ellipsedistance(i, j, w, h);
                if (d > 1024) put(b, x + i, y + j, clear);
                else if (count > 1 && d * shorter * shorter > 1024 * int64_t(shorter - 2 * t) * (shorter - 2 * t))
                    put(b, x + i, y + j, c2);
                else put(b, x + i, y + j, c1);
            }
        break;
    }
    case Shape::gradient:
        // Dividing by h - 1 makes the last row exactly c2; a single row is c1.
        for (int32_t j = 0; j < h; ++j) box(b, x, y + j, w, 1, mix(c1, c2, j, std::max(1, h - 1)));
        break;
    case Shape::soft:
        for (int32_t j = 0; j < h; ++j)
            for (int32_t i = 0; i < w; ++i) {
                const int64_t d = ellipsedistance(i, j, w, h);
                Colour c = c1;
                // Alpha falls evenly with the squared distance: 200 at the centre becomes 100 at d
                // = 512. The test for 1024 keeps it from going negative in the corners.
                c.alpha = d >= 1024 ? 0 : int32_t(int64_t(c1.alpha) * (1024 - d) / 1024);
                put(b, x + i, y + j, c);
            }
        break;
    case Shape::hstripes:
        box(b, x, y, w, h / 3, c1);
        // The middle band takes the rounding remainder, so no row is left undrawn: a height of 32
        // splits into 10, 12 and 10.
        box(b, x, y + h / 3, w, h - 2 * (h / 3), c2);
        box(b, x, y + h - h / 3, w, h / 3, c3);
        break;
    case Shape::vstripes:
        box(b, x, y, w / 3, h, c1);
        box(b, x + w / 3, y, w - 2 * (w / 3), h, c2);
        box(b, x + w - w / 3, y, w / 3, h, c3);
        break;
    case Shape::cross: {
        box(b, x, y, w, h, c1);
        // The upright sits at 5/14 of the width. In 140 x 100, t is 20 and the centre is at 50, so
        // c2 covers columns 35 to 64 and the inner c3 covers 45 to 55.
        const int32_t t = std::max(1, h / 5), cx = x + w * 5 / 14, cy = y + h / 2;
        box(b, cx - t / 2 - t / 4, y, t + t / 2, h, c2);
        box(b, x, cy - t / 2 - t / 4, w, t + t / 2, c2);
        if (count > 2) {
            box(b, cx - t / 4, y, t / 2 + 1, h, c3);
            box(b, x, cy - t / 4, w, t / 2 + 1, c3);
        }
        break;
    }
    case Shape::plus: {
        box(b, x, y, w, h, c1);
        // Taking the thickness from the shorter side gives both arms the same width in a rectangle
        // that is not square.
        const int32_t t = std::max(1, shorter / 5);
        box(b, x + (w - t) / 2, y, t, h, c2);
        box(b, x, y + (h - t) / 2, w, t, c2);
        break;
    }
    // Only the low ten bits of the seed matter: three for each arm, then two for each leg.
    case Shape::figure: {
        box(b, x, y, w, h, clear);
        const int32_t thick = std::max(1, shorter / 12);
        const float fw = float(w), fh = float(h);
        const float hx = float(x) + fw / 2, head = fh / 8;
        // The head, the trunk, then two arms and two legs in the seed's pose.
        for (int32_t j = 0; j < h; ++j)
            for (int32_t i = 0; i < w; ++i) {
                const float dx = float(x + i) - hx, dy = float(y + j) - (float(y) + head * 1.2f);
                if (dx * dx + dy * dy <= head * head) put(b, x + i, y + j, c1);
            }
        // The neck is where the head's circle ends, 1.2 + 1 radii below the top, so the trunk
        // joins it without a gap.
        const float neck = float(y) + head * 2.2f, hip = float(y) + fh * 0.6f, foot = float(y + h - 1);
        thickline(b, hx, neck, hx, hip, thick, c1);
        const float arm = fh * 0.28f;
        for (int32_t side = 0; side < 2; ++side) {
            const float sign = side == 0 ? -1.0f : 1.0f;
            const float lift = float((seed >> (side * 3)) & 7) / 7.0f;  // 0 down .. 1 up
            const float ay = neck + fh * 0.04f;
            // The hand follows a rough arc: sideways reach is 0.45 of the arm at either extreme
            // and grows towards the middle, while the height goes from 0.9 of an arm below the
            // shoulder to 0.9 above. Three bits of 3 give a lift of 0.43 and a reach of 0.92.
            thickline(b, hx, ay, hx + sign * arm * (0.45f + 0.55f * (1.0f - std::fabs(lift - 0.5f) * 2.0f)),
                      ay + arm * (1.0f - 2.0f * lift) * 0.9f, thick, c1);
            const float spread = float((seed >> (6 + side * 2)) & 3) / 3.0f;
            // The foot lands between 8 and 38 per cent of the width out from the middle, in four
            // steps, so the legs never coincide.
            thickline(b, hx, hip, hx + sign * fw * (0.08f + 0.3f * spread), foot, thick, c1);
        }
        break;
    }
    }
}

// The caller owns the returned bitmap and frees it with zu_bitmap_free; a failed creation gives
// nullptr.
zu_tbitmap* strap(const char* name, int32_t width, int32_t height, bool second, Colour tint, const std::string& text)
{
    zu_tbitmap* b = zu_bitmap_create(name, width, height, 16);
    if (!b) return nullptr;
    // The notice is laid out on a 160 x 132 grid and stretched to the size.
    auto sx = [&](int32_t v) { return v * width / 160; };
    auto sy = [&](int32_t v) { return v * height / 132; };
    const float fx = float(width) / 160.0f, fy = float(height) / 132.0f;
    auto draw = [&](int32_t x, int32_t y, int32_t w, int32_t h, int32_t r, int32_t g, int32_t bl) {
        // Both edges are scaled and then subtracted, so parts that share a grid line still meet
        // after rounding. At a height of 480 the remote runs from 123 to 407, 284 rows, where
        // scaling its 78 alone would give 283.
        zu_bitmap_drawbox(b, sx(x), sy(y), sx(x + w) - sx(x), sy(y + h) - sy(y), 255, r, g, bl, 0, 255, 255, 255,
                          255);
    };
    zu_bitmap_drawbox(b, 0, 0, width, height, 255, tint.red, tint.green, tint.blue, 0, 255, 255, 255, 255);
    draw(8, 8, 160 - 16, 14, 250, 250, 250);  // title bar
    draw(62, 34, 28, 78, 236, 236, 240);      // remote
    draw(70, 42, 12, 10, 60, 60, 72);         // D-pad
    draw(72, 60, 8, 8, 60, 60, 72);           // A
    // The loop hangs from the middle of the remote's lower edge: 62 + 14 across and 34 + 78 down
    // on the grid.
    const float cx = 76.0f * fx, cy = 112.0f * fy;
    const float reach = (second ? 14.0f : 26.0f) * fx, drop = 14.0f * fy;
    // Strands lie one pixel apart, so their number grows with the width to keep the strap's
    // weight: 3 at 160, 12 at 640.
    const int32_t strands = 3 * std::max(1, width / 160);
    for (int i = 0; i < strands; ++i) {  // the strap loop
        const float d = float(i);
        zu_bitmap_drawline(b, cx - 1 + d, cy, cx - reach + d, cy + drop, 255, 40, 40, 40, 0, 255, 255, 255, 255);
        zu_bitmap_drawline(b, cx + 1 + d, cy, cx + reach + d, cy + drop, 255, 40, 40, 40, 0, 255, 255, 255, 255);
        zu_bitmap_drawline(b, cx - reach + d, cy + drop, cx + reach + d, cy + drop, 255, 40, 40, 40, 0, 255, 255,
                           255, 255);
    }
    if (!second) draw(40, 118, 72, 10, 214, 170, 140);  // wrist
    else draw(100, 100, 20, 8, 214, 170, 140);          // hand pulling
    // Written last because the boxes replace pixels; it uses the title bar's own grid corners.
    if (!text.empty()) caption(b, sx(8), sy(8), sx(152) - sx(8), sy(22) - sy(8), text, Colour{40, 40, 40, 255});
    return b;
}

}  // namespace zu_picdraw
