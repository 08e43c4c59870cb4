// The paint tool's brush operations (see zu_voxem.h).
#include <cstring>

#include "zu_bitmap.h"
#include "zu_driver.h"
#include "zu_math.h"
#include "zu_mouse.h"
#include "zu_numeric.h"
#include "zu_report.h"
#include "zu_str.h"
#include "zu_voxem.h"
#include "zu_voxem_internal.h"
#include "zu_winbox.h"
#include "zu_winboxfont.h"

namespace {

using zu_voxemloop::point;

// Makes, transforms and stamps the paint tool's brush, and picks the drawing colour. The brush and
// colour live in the shared record, so each public operation does nothing while the tool is
// closed. Disc, cut and rotate build the new bitmap first and free the former brush once that has
// succeeded, so a refused allocation does not cost them the brush; the text operations drop it
// beforehand. Cutting and stamping are driven by clicks from the pointer loop, where a refused
// click (the right button) ends the operation.
void voxembrush_drop()
{
    if (ptr_tvoxem->brush) zu_bitmap_free(ptr_tvoxem->brush);
    ptr_tvoxem->brush = nullptr;
}

// A new 32-bit bitmap for the brush, or null with a console line.
zu_tbitmap* voxembrush_new(const char* name, int32_t w, int32_t h, int32_t depth, const char* who)
{
    zu_tbitmap* b = zu_bitmap_create(name, w, h, depth);
    // A bitmap that exists but has no pixel memory counts as a failure too, so callers can draw
    // into whatever they get back.
    if (!b || !zu_bitmap_getpicture(b)) {
        zu_bitmap_free(b);
        zu_report_outofmemory(who);
        return nullptr;
    }
    return b;
}

// The radius dialog and the new 2r x 2r brush replacing the former one.
int32_t voxembrush_disc(const char* who)
{
    // Answers the radius, which is at least 1, so 0 is free to mean that no brush could be made.
    // The disc's centre is at (r, r) in the new bitmap.
    int32_t r = 1;
    zu_winbox_modify("Brush radius", &r, 1, 1024, -1, -1);
    if (r < 1) r = 1;
    zu_tbitmap* b = voxembrush_new("Brush", 2 * r, 2 * r, 32, who);
    if (!b) return 0;
    voxembrush_drop();
    ptr_tvoxem->brush = b;
    return r;
}

// Stamps the brush centred on the picture point, under the write mask.
void voxembrush_stamp(point p)
{
    const zu_tvoxem& v = *ptr_tvoxem;
    if (!v.brush) return;
    const int32_t w = zu_bitmap_getsizex(v.brush), h = zu_bitmap_getsizey(v.brush);
    // Halving rounds down: a brush 5 wide stamped at x = 10 covers 8 to 12, one 4 wide covers 8 to
    // 11.
    const int32_t x = p.x - (w >> 1), y = p.y - (h >> 1);
    zu_voxemloop::masked(x, y, x + w, y + h, [&] {
        zu_bitmap_drawbitmap(v.picture, x, y, v.brush, v.drawmode, v.brushalpha, v.brushred, v.brushgreen,
                             v.brushblue);
    });
}

// The rectangle chosen with two clicks cut out as the new "brush"; false
// when the right button ended the operation.
bool voxembrush_cut()
{
    zu_voxemloop::release();
    if (!zu_voxemloop::click()) return false;
    // The first corner is kept twice: in screen coordinates for the rubber band shown while the
    // second click is awaited, and in picture coordinates for the cut itself.
    const point s0 = zu_voxemloop::screenpoint();
    point a = zu_voxemloop::picturepoint();
    zu_voxemloop::release();
    if (!zu_voxemloop::click(zu_voxemloop::rectangleband, &s0)) return false;
    point b = zu_voxemloop::picturepoint();
    zu_voxemloop::normalise(a, b);
    // Both corners belong to the cut, hence the + 1: columns 3 to 7 give a width of 5. The corners
    // are put in order first, so they may be clicked in either order.
    const int32_t w = b.x - a.x + 1, h = b.y - a.y + 1;
    zu_tbitmap* brush = voxembrush_new("brush", w, h, 32, "zu_voxem_brushcut");
    // A refused allocation still answers true, because false is kept for the user ending the
    // operation. The callers have dropped the brush by then, so their next stamp finds none and
    // draws nothing.
    if (!brush) return true;
    zu_bitmap_drawbitmapblock(brush, 0, 0, a.x, a.y, w, h, ptr_tvoxem->picture, 0, 255, 255, 255, 255);
    voxembrush_drop();
    ptr_tvoxem->brush = brush;
    return true;
}

// The brush's pixels written into target at the place (x, y) gives, in the
// draw mode.
template <class Place>
void voxembrush_remap(zu_tbitmap* source, zu_tbitmap* target, Place place)
{
    for (int32_t y = 0; y < zu_bitmap_getsizey(source); ++y)
        for (int32_t x = 0; x < zu_bitmap_getsizex(source); ++x) {
            int32_t a = 0, r = 0, g = 0, b = 0;
            zu_bitmap_getpixel(source, x, y, &a, &r, &g, &b);
            const point p = place(x, y);
            zu_bitmap_drawpixel(target, p.x, p.y, a, r, g, b, ptr_tvoxem->drawmode, 255, 255, 255, 255);
        }
}

// Rewrites the brush in place from a copy. Without the copy, pixels would be overwritten before
// they are read: at width 4, column 0 lands on column 3 long before column 3 is reached.
template <class Place>
void voxembrush_mirror(Place place)
{
    if (!zu_voxem_isopen() || !ptr_tvoxem->brush) return;
    zu_tbitmap* copy = zu_bitmap_copy(ptr_tvoxem->brush);
    if (!copy) {
        zu_report_outofmemory("zu_voxem_brushmirror");
        return;
    }
    voxembrush_remap(copy, ptr_tvoxem->brush, place);
    zu_bitmap_free(copy);
}

// Changes size and depth on the same bitmap, so the record's brush pointer stays valid. With
// resample the content is scaled, otherwise the canvas is resized.
void voxembrush_size(bool resample)
{
    zu_tbitmap* b = zu_voxem_isopen() ? ptr_tvoxem->brush : nullptr;
    if (!b) return;
    int32_t w = zu_bitmap_getsizex(b), h = zu_bitmap_getsizey(b), depth = zu_bitmap_getbitpixel(b);
    zu_winbox_modify("Brush size x", &w, 1, ZU_VOXEM_MAXSIZE, -1, -1);
    zu_winbox_modify("Brush size y", &h, 1, ZU_VOXEM_MAXSIZE, -1, -1);
    zu_winbox_modify("Brush bit per pixel", &depth, 8, 32, -1, -1);
    if (resample) zu_bitmap_changesize(b, w, h);
    else zu_bitmap_setsize(b, w, h);
    // Success is judged by the size the bitmap really has afterwards. The depth conversion below
    // runs in either case, on whatever size resulted.
    if (zu_bitmap_getsizex(b) != w || zu_bitmap_getsizey(b) != h)
        zu_report_outofmemory(resample ? "zu_voxem_brushchangesize" : "zu_voxem_brushsetsize");
    zu_bitmap_convert(b, depth);
}

// Makes the entered text the new brush, in the drawing colour. The former brush is gone before the
// new one is requested, so a failure here leaves the tool without a brush.
void voxembrush_text(int32_t font)
{
    char text[ZU_STR_SIZE] = {};
    zu_winbox_stringmodify("Enter text", text, -1, -1);
    voxembrush_drop();
    // Every character takes the same width, so 5 characters in a font 8 wide need 40 pixels.
    const int32_t w = zu_winbox_getfontsizex(font) * int32_t(std::strlen(text));
    zu_tbitmap* b = voxembrush_new("Brush", w, zu_winbox_getfontsizey(font), 32, "zu_voxem_brushsettext");
    if (!b) return;
    const zu_tvoxem& v = *ptr_tvoxem;
    zu_bitmap_drawtext(b, 0, 0, text, font, 11, v.brushalpha, v.brushred, v.brushgreen, v.brushblue);
    ptr_tvoxem->brush = b;
}

}  // namespace

// Samples the picture on every frame the left button is down, so dragging keeps updating the
// colour, until the right button ends the loop. Each sample also drops the brush.
void zu_voxem_brushgetpoint()
{
    if (!zu_voxem_isopen()) return;
    zu_voxemloop::release();
    for (;;) {
        zu_voxemloop::frame();
        if (zu_mouse_getleftbutton(0) != 0) {
            zu_tvoxem& v = *ptr_tvoxem;
            const point p = zu_voxemloop::picturepoint();
            zu_bitmap_getpixel(v.picture, p.x, p.y, &v.brushalpha, &v.brushred, &v.brushgreen, &v.brushblue);
            voxembrush_drop();
            if (zu_bitmap_getbitpixel(v.picture) == 8) {
                // An 8-bit picture yields a palette index as well, and the earlier picks move down
                // one place: with last 5 and current 7, picking index 9 leaves old 5, last 7,
                // current 9.
                v.oldpalette = v.lastpalette;
                v.lastpalette = v.currentpalette;
                const int32_t w = zu_bitmap_getsizex(v.picture), h = zu_bitmap_getsizey(v.picture);
                // The pointer may be outside the picture, so the raw read is held to its edges: at
                // width 100, x = -3 reads column 0 and x = 120 reads column 99.
                v.currentpalette = zu_bitmap_getrawpixel(v.picture, p.x < 0 ? 0 : (p.x >= w ? w - 1 : p.x),
                                                         p.y < 0 ? 0 : (p.y >= h ? h - 1 : p.y));
            } else {
                zu_bitmap_setpalette(v.picture, v.currentpalette, v.brushalpha, v.brushred, v.brushgreen,
                                     v.brushblue);
            }
        } else if (zu_mouse_getrightbutton(0) == 1) {
            return;
        }
    }
}

// The chosen colour also goes into the current palette entry, whatever the "Change palette" flag
// says, so pixels of an 8-bit picture using that entry change colour with it.
void zu_voxem_brushgetcolor()
{
    if (!zu_voxem_isopen()) return;
    zu_tvoxem& v = *ptr_tvoxem;
    zu_winbox_selectcolor(&v.brushalpha, &v.brushred, &v.brushgreen, &v.brushblue);
    zu_bitmap_setpalette(v.picture, v.currentpalette, v.brushalpha, v.brushred, v.brushgreen, v.brushblue);
}

void zu_voxem_brushcreate()
{
    if (!zu_voxem_isopen()) return;
    const int32_t r = voxembrush_disc("zu_voxem_brushcreate");
    if (!r) return;
    const zu_tvoxem& v = *ptr_tvoxem;
    const float fr = float(r);
    // Each angle gives two horizontal chords mirrored about the centre, which together fill the
    // disc. With r = 10, cosine 0.6 and sine 0.8 they run between x = 4 and x = 16, at y = 18 and
    // y = 2.
    for (int32_t a = 0; a < 2048; ++a) {
        const float co = zu_math_getfcos(a), si = zu_math_getfsin(a);
        zu_bitmap_drawline(v.brush, fr + fr * co, fr + fr * si, fr - fr * co, fr + fr * si, v.brushalpha, v.brushred,
                           v.brushgreen, v.brushblue, 0, 255, 255, 255, 255);
        zu_bitmap_drawline(v.brush, fr + fr * co, fr - fr * si, fr - fr * co, fr - fr * si, v.brushalpha, v.brushred,
                           v.brushgreen, v.brushblue, 0, 255, 255, 255, 255);
    }
}

void zu_voxem_brushcreatesmooth()
{
    if (!zu_voxem_isopen()) return;
    const int32_t r = voxembrush_disc("zu_voxem_brushcreatesmooth");
    if (!r) return;
    const zu_tvoxem& v = *ptr_tvoxem;
    const float fr = float(r);
    // The first pass fills the rows from the centre downwards, the second those upwards. Several
    // angles can reach the same row, but a pixel's colour depends on its position alone, so
    // repeats write the same value.
    for (int32_t pass = 0; pass < 2; ++pass)
        for (int32_t a = 0; a < 2048; ++a) {
            const int32_t sy = zu_ftoi(fr * zu_math_getfsin(a)), cx = zu_ftoi(fr * zu_math_getfcos(a));
            const int32_t y = pass == 0 ? r + sy : r - sy;
            // Where the cosine is negative the range is empty and nothing is drawn.
            for (int32_t x = r - cx; x <= r + cx; ++x) {
                const float dx = float(x - r), dy = float(y - r);
                const float d = zu_driver_sqrt(dx * dx + dy * dy);
                // Opacity falls in a straight line from the centre to the rim: with r = 10, a
                // pixel 6 away gets t = 102, and a brush alpha of 255 becomes 101. The clamp below
                // catches distances beyond the radius.
                int32_t t = zu_ftoi(255.0f * (fr - d) / fr);
                t = t < 0 ? 0 : (t > 255 ? 255 : t);
                zu_bitmap_drawpixel(v.brush, x, y, (v.brushalpha * t) >> 8, v.brushred, v.brushgreen, v.brushblue, 0,
                                    255, 255, 255, 255);
            }
        }
}

// Each round cuts a fresh brush and stamps it once, until the right button is used at any of the
// three clicks. The source area is not erased, so its pixels stay in the picture.
void zu_voxem_brushmove()
{
    if (!zu_voxem_isopen()) return;
    zu_voxemloop::run run;
    for (;;) {
        voxembrush_drop();
        if (!voxembrush_cut()) return;
        zu_voxemloop::release();
        if (!zu_voxemloop::click()) return;
        voxembrush_stamp(zu_voxemloop::picturepoint());
    }
}

// Cuts once, then stamps the same brush at every further click. The cut stays as the tool's brush
// afterwards.
void zu_voxem_brushcopy()
{
    if (!zu_voxem_isopen()) return;
    zu_voxemloop::run run;
    voxembrush_drop();
    if (!voxembrush_cut()) return;
    zu_voxemloop::release();
    while (zu_voxemloop::click()) voxembrush_stamp(zu_voxemloop::picturepoint());
}

void zu_voxem_brushmirrorh()
{
    voxembrush_mirror([](int32_t x, int32_t y) { return point{zu_bitmap_getsizex(ptr_tvoxem->brush) - 1 - x, y}; });
}

void zu_voxem_brushmirrorv()
{
    voxembrush_mirror([](int32_t x, int32_t y) { return point{x, zu_bitmap_getsizey(ptr_tvoxem->brush) - 1 - y}; });
}

// Turns the brush a quarter clockwise, swapping its sides and keeping its depth. A 3 x 2 brush
// becomes 2 x 3: pixel (0, 0) goes to (1, 0) and (2, 1) goes to (0, 2).
void zu_voxem_brushrotate()
{
    if (!zu_voxem_isopen() || !ptr_tvoxem->brush) return;
    zu_tbitmap* old = ptr_tvoxem->brush;
    const int32_t w = zu_bitmap_getsizex(old), h = zu_bitmap_getsizey(old);
    zu_tbitmap* turned = voxembrush_new("Brush", h, w, zu_bitmap_getbitpixel(old), "zu_voxem_brushrotate");
    if (!turned) return;
    voxembrush_remap(old, turned, [h](int32_t x, int32_t y) { return point{h - 1 - y, x}; });
    voxembrush_drop();
    ptr_tvoxem->brush = turned;
}

void zu_voxem_brushsetsize() { voxembrush_size(false); }
void zu_voxem_brushchangesize() { voxembrush_size(true); }

void zu_voxem_brushsetsmalltext()
{
    if (!zu_voxem_isopen()) return;
    zu_voxem_recordundo();
    voxembrush_text(0);
}

void zu_voxem_brushsettext()
{
    if (!zu_voxem_isopen()) return;
    voxembrush_text(1);
}
