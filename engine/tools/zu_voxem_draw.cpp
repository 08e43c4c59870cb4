// The paint tool's pointer loops and its ten drawing tools (see zu_voxem.h).
#include <cmath>
#include <algorithm>
#include <cstring>
#include <utility>
#include <vector>

#include "zu_bitmap.h"
#include "zu_bitmap_pixel.h"
#include "zu_driver.h"
#include "zu_math.h"
#include "zu_mouse.h"
#include "zu_numeric.h"
#include "zu_screen.h"
#include "zu_voxem.h"
#include "zu_voxem_internal.h"

// --- pointer loops ---

namespace zu_voxemloop {

// The picture goes down first and the band is drawn over it, so a band is redrawn in each frame
// and leaves nothing in the picture. zu_mouse_displaydynamic comes last, after both are drawn.
void frame(rubber band, const void* user)
{
    zu_voxem_display();
    if (band) band(user);
    zu_mouse_displaydynamic();
}

// Waits until the left button is up. Callers run it before click(), which takes a held button as a
// click; without it one long press would answer two clicks in a row.
void release()
{
    while (zu_mouse_getleftbutton(0) != 0) zu_mouse_displaydynamic();
}

// Draws a frame before each test of the buttons, so the band is shown at least once. The left
// button is tested first and wins when both are down. It returns while the left button is still
// down, so a caller that calls it again without release() gets true in each frame of a held
// button.
bool click(rubber band, const void* user)
{
    for (;;) {
        frame(band, user);
        if (zu_mouse_getleftbutton(0) != 0) return true;
        if (zu_mouse_getrightbutton(0) == 1) return false;
    }
}

// Picture points say where to draw in the bitmap, screen points where to draw a band. The two must
// not be mixed: bands are drawn with zu_screen_drawline and need screen points.
point picturepoint() { return {zu_voxem_getmousex(), zu_voxem_getmousey()}; }
point screenpoint() { return {zu_mouse_getposx(0), zu_mouse_getposy(0)}; }

// Sorts each axis by itself, so the results are the low and high corners and may be neither of the
// points passed in: (10, 2) and (4, 8) become (4, 2) and (10, 8).
void normalise(point& a, point& b)
{
    if (a.x > b.x) std::swap(a.x, b.x);
    if (a.y > b.y) std::swap(a.y, b.y);
}

namespace {
void screenline(float x0, float y0, float x1, float y1)
{
    const zu_tvoxem& v = *ptr_tvoxem;
    zu_screen_drawline(x0, y0, x1, y1, 255, v.brushred, v.brushgreen, v.brushblue, 0, 255, 255, 255, 255);
}
}  // namespace

// The corner is a screen point. It is copied before normalise() swaps coordinates, so the caller's
// first corner stays fixed while the pointer moves around it.
void rectangleband(const void* corner)
{
    point a = *static_cast<const point*>(corner);
    point b = screenpoint();
    normalise(a, b);
    const float x0 = float(a.x), y0 = float(a.y), x1 = float(b.x), y1 = float(b.y);
    screenline(x0, y0, x0, y1);
    screenline(x0, y1, x1, y1);
    screenline(x1, y1, x1, y0);
    screenline(x1, y0, x0, y0);
}

// Runs draw so that its result reaches just the channels in the write mask. The box is saved, draw
// paints freely, then each changed pixel is put back and written again through drawpixel, which
// applies the mask. The box must cover all that draw can touch, since changes outside it are not
// put back. Corners may come in either order.
void masked(int32_t x0, int32_t y0, int32_t x1, int32_t y1, void (*draw)(const void*), const void* user)
{
    zu_tbitmap* b = ptr_tvoxem->picture;
    const int32_t mask = zu_bitmap_getglobalflag() & 15;
    // All four channels are writable, so there is nothing to protect and draw runs without a copy
    // or clipping.
    if (mask == 15) {
        draw(user);
        return;
    }
    if (x0 > x1) std::swap(x0, x1);
    if (y0 > y1) std::swap(y0, y1);
    const int32_t w = zu_bitmap_getsizex(b), h = zu_bitmap_getsizey(b);
    // Clips the box to the picture, since the copies below address memory directly. On a picture
    // 100 wide, columns -3 to 4 become 0 to 4, which is 20 bytes a row at 4 bytes a pixel.
    x0 = std::max(x0, 0);
    y0 = std::max(y0, 0);
    x1 = std::min(x1, w - 1);
    y1 = std::min(y1, h - 1);
    zu_bitmap_crunch(b, 0);
    uint8_t* picture = zu_bitmap_getpicture(b);
    // A box wholly outside the picture, or a picture without pixels, ends here and draw is not
    // called at all.
    if (x0 > x1 || y0 > y1 || !picture) return;
    const size_t bpp = size_t(zu_bitmap_calculatepixelsize(1, 1, zu_bitmap_getbitpixel(b)));
    const size_t span = size_t(x1 - x0 + 1) * bpp;
    std::vector<uint8_t> before(span * size_t(y1 - y0 + 1));
    for (int32_t y = y0; y <= y1; ++y)
        std::memcpy(&before[span * size_t(y - y0)], picture + (size_t(y) * size_t(w) + size_t(x0)) * bpp, span);
    draw(user);
    // The pixel pointer is fetched again because draw has worked on the bitmap since it was last
    // read.
    picture = zu_bitmap_getpicture(b);
    for (int32_t y = y0; y <= y1; ++y) {
        uint8_t* row = picture + (size_t(y) * size_t(w) + size_t(x0)) * bpp;
        const uint8_t* old = &before[span * size_t(y - y0)];
        for (int32_t x = x0; x <= x1; ++x) {
            const size_t at = size_t(x - x0) * bpp;
            // Pixels whose bytes did not change are skipped, so a box larger than the drawing
            // costs time but alters nothing.
            if (std::memcmp(row + at, old + at, bpp) == 0) continue;
            int32_t a = 0, r = 0, g = 0, bl = 0;
            // The order matters: read the drawn colour, restore the old bytes, then write the
            // colour under the mask. Without the restore, channels outside the mask would keep
            // what draw put there. With alpha masked out, a pixel of alpha 255 drawn over with
            // alpha 0 ends with the new red, green and blue and alpha 255.
            zu_bitmap_getpixel(b, x, y, &a, &r, &g, &bl);
            std::memcpy(row + at, old + at, bpp);
            zu_bitmap_drawpixel(b, x, y, a, r, g, bl, 0, 255, 255, 255, 255);
        }
    }
}

// Holds the write mask for the life of one tool: the global flag is saved, then replaced by the
// channels the view flag selects. It reads ptr_tvoxem, so the tools test zu_voxem_isopen() before
// they create one.
run::run(bool undo)
{
    if (undo) zu_voxem_recordundo();
    m_mask = zu_bitmap_getglobalflag();
    zu_bitmap_setglobalflag(zu_voxem_channelmask(ptr_tvoxem->viewflag));
}

// Puts the saved flag back on whichever return ends the tool, so the tool's mask does not leak
// into other bitmap drawing.
run::~run() { zu_bitmap_setglobalflag(m_mask); }

}  // namespace zu_voxemloop

// --- drawing ---

namespace {

using zu_voxemloop::point;

// A stroke segment: the brush stamped along it, or a plain line.
void voxemdraw_segment(float x0, float y0, float x1, float y1)
{
    const zu_tvoxem& v = *ptr_tvoxem;
    // Without a brush both sizes are 0, and the box below grows by just one pixel on each side.
    const int32_t bw = v.brush ? zu_bitmap_getsizex(v.brush) : 0, bh = v.brush ? zu_bitmap_getsizey(v.brush) : 0;
    const auto draw = [&] {
        if (v.brush)
            zu_bitmap_drawbitmapline(v.picture, x0, y0, x1, y1, v.brush, v.drawmode, v.brushalpha, v.brushred,
                                     v.brushgreen, v.brushblue);
        else
            zu_bitmap_drawline(v.picture, x0, y0, x1, y1, v.brushalpha, v.brushred, v.brushgreen, v.brushblue,
                               v.drawmode, 255, 255, 255, 255);
    };
    const float lox = std::min(x0, x1), hix = std::max(x0, x1), loy = std::min(y0, y1), hiy = std::max(y0, y1);
    // Clamping before the conversion keeps the integer in range, and leaves room to add the
    // padding without overflow.
    const auto edge = [](float f, int32_t pad) {
        const float limit = 1.0e8f;
        return zu_ftoi(std::max(-limit, std::min(limit, f))) + pad;
    };
    // The box is widened by a full brush size plus one on both sides, so it holds the stamps
    // wherever the brush sits relative to the line. With a brush 8 wide, a segment from x 10 to 20
    // gives columns 1 to 29.
    zu_voxemloop::masked(edge(lox, -bw - 1), edge(loy, -bh - 1), edge(hix, bw + 1), edge(hiy, bh + 1), draw);
}
void voxemdraw_segment(point a, point b) { voxemdraw_segment(float(a.x), float(a.y), float(b.x), float(b.y)); }

// Needs no masked() around it, because drawpixel obeys the write mask itself; masked() depends on
// the same behaviour.
void voxemdraw_plainpixel(int32_t x, int32_t y)
{
    const zu_tvoxem& v = *ptr_tvoxem;
    zu_bitmap_drawpixel(v.picture, x, y, v.brushalpha, v.brushred, v.brushgreen, v.brushblue, v.drawmode, 255, 255,
                        255, 255);
}

void voxemdraw_screenline(float x0, float y0, float x1, float y1)
{
    const zu_tvoxem& v = *ptr_tvoxem;
    zu_screen_drawline(x0, y0, x1, y1, 255, v.brushred, v.brushgreen, v.brushblue, 0, 255, 255, 255, 255);
}

void voxemdraw_lineband(const void* from)
{
    const point a = *static_cast<const point*>(from);
    const point b = zu_voxemloop::screenpoint();
    voxemdraw_screenline(float(a.x), float(a.y), float(b.x), float(b.y));
}

// The curve's ten samples per axis through the start, the middle and the end.
void voxemdraw_curve(point a, point m, point b, float* xs, float* ys)
{
    static const int32_t positions[3] = {0, 5, 9};
    const float x[3] = {float(a.x), float(m.x), float(b.x)};
    const float y[3] = {float(a.y), float(m.y), float(b.y)};
    zu_math_getspline(3, positions, x, 10, xs);
    zu_math_getspline(3, positions, y, 10, ys);
}

// The two fixed ends of the curve as screen points. The pointer supplies the middle one, read anew
// in each frame.
struct voxemdraw_curveband {
    point s0, s2;
};
void voxemdraw_curverubber(const void* user)
{
    const auto* c = static_cast<const voxemdraw_curveband*>(user);
    float xs[10], ys[10];
    voxemdraw_curve(c->s0, zu_voxemloop::screenpoint(), c->s2, xs, ys);
    for (int32_t i = 0; i < 8; ++i) voxemdraw_screenline(xs[i], ys[i], xs[i + 1], ys[i + 1]);
}

// The 32 corners of the ellipse (a circle when rx = ry) about (ox, oy),
// joined by segments, the last back to the first.
template <class Segment>
void voxemdraw_polygon(float ox, float oy, float rx, float ry, Segment segment)
{
    // Corner 0 has no predecessor and is just remembered. Corners 1 to 31 give 31 segments, and
    // the call after the loop gives the 32nd. Closing on the stored corner, not on a recomputed
    // one, makes the ends meet exactly.
    float px = 0.0f, py = 0.0f, firstx = 0.0f, firsty = 0.0f;
    for (int32_t k = 0; k < 32; ++k) {
        const float x = ox + rx * zu_math_getfcos(k * 256), y = oy + ry * zu_math_getfsin(k * 256);
        if (k == 0) {
            firstx = x;
            firsty = y;
        } else {
            segment(px, py, x, y);
        }
        px = x;
        py = y;
    }
    segment(px, py, firstx, firsty);
}

// The result is in the units of the points passed in: screen distance for the band, picture
// distance for the drawn circle. Offsets of 3 and 4 give 5.
float voxemdraw_radius(point o, point p)
{
    const float dx = float(p.x - o.x), dy = float(p.y - o.y);
    return zu_driver_sqrt(dx * dx + dy * dy);
}

void voxemdraw_circleband(const void* centre)
{
    const point s = *static_cast<const point*>(centre);
    const point p = zu_voxemloop::screenpoint();
    voxemdraw_screenline(float(s.x), float(s.y), float(p.x), float(p.y));
    const float r = voxemdraw_radius(s, p);
    voxemdraw_polygon(float(s.x), float(s.y), r, r, voxemdraw_screenline);
}

// The pointer sets each half axis by its own distance from the centre, so it marks a corner of the
// box around the ellipse, not a point on it. 30 right and 10 up gives half axes 30 and 10; a
// pointer level with the centre flattens the figure to a line.
void voxemdraw_ellipseband(const void* centre)
{
    const point s = *static_cast<const point*>(centre);
    const point p = zu_voxemloop::screenpoint();
    voxemdraw_screenline(float(s.x), float(s.y), float(p.x), float(p.y));
    voxemdraw_polygon(float(s.x), float(s.y), zu_math_fabsolute(float(p.x - s.x)), zu_math_fabsolute(float(p.y - s.y)),
                      voxemdraw_screenline);
}

// Two-click figures: the first click (screen and picture point), the second
// with the band; false when the right button ended the tool.
bool voxemdraw_twoclicks(zu_voxemloop::rubber band, point& s0, point& p0, point& p1)
{
    // A button still down from the previous figure, or from before the tool began, must come up
    // before it can count as the first click.
    zu_voxemloop::release();
    if (!zu_voxemloop::click()) return false;
    s0 = zu_voxemloop::screenpoint();
    p0 = zu_voxemloop::picturepoint();
    zu_voxemloop::release();
    // The band receives the first click as a screen point, while p0 and p1 are picture points for
    // the drawing. When this click is refused, s0 and p0 are already set but p1 is not, so callers
    // must not draw after false.
    if (!zu_voxemloop::click(band, &s0)) return false;
    p1 = zu_voxemloop::picturepoint();
    return true;
}

// --- the fills ---

struct voxemdraw_reference {
    int32_t a, r, g, b;
};

// Reads the decoded colour under a pixel. A fill takes it once, before painting, because the start
// pixel is itself painted over.
voxemdraw_reference voxemdraw_under(int32_t x, int32_t y)
{
    voxemdraw_reference c{};
    zu_bitmap_getpixel(ptr_tvoxem->picture, x, y, &c.a, &c.r, &c.g, &c.b);
    return c;
}

// The colour test and the painting of one fill. Both depend only on a
// pixel's stored bytes (the reference, precision, brush colour, mode, write
// mask and palette stay the same through a fill), so each keeps its last
// answer for the bytes it last saw: a region of one colour is tested and
// painted by comparing and copying bytes, with the same results as testing
// every pixel through getpixel and painting it through drawpixel.
class voxemdraw_filler {
public:
    // The reference colour is read here, ahead of any painting. The pixel pointer is taken after
    // the crunch and kept, so the bitmap's storage must stay put while the filler lives. A pixel
    // size outside 1 to 4 bytes clears the pointer, which sends all work through getpixel and
    // drawpixel.
    voxemdraw_filler(int32_t cx, int32_t cy)
        : m_b(ptr_tvoxem->picture), m_ref(voxemdraw_under(cx, cy)), m_w(zu_bitmap_getsizex(m_b)),
          m_h(zu_bitmap_getsizey(m_b))
    {
        zu_bitmap_crunch(m_b, 0);
        m_bpp = zu_bitmap_bytesperpixel(zu_bitmap_getbitpixel(m_b));
        m_pixels = zu_bitmap_getpicture(m_b);
        if (m_bpp < 1 || m_bpp > 4) m_pixels = nullptr;
    }
    int32_t width() const { return m_w; }
    int32_t height() const { return m_h; }

    // Tests without painting. Coordinates outside the picture have no stored bytes to use as a
    // key, so they take the slow route and leave the remembered answer alone.
    bool matches(int32_t x, int32_t y)
    {
        if (!m_pixels || x < 0 || x >= m_w || y < 0 || y >= m_h) return slowmatch(x, y);
        const uint32_t key = bytes(x, y);
        if (!m_matchknown || key != m_matchkey) {
            m_matchkey = key;
            m_match = slowmatch(x, y);
            m_matchknown = true;
        }
        return m_match;
    }
    // The test, then the painting when it matches: false when it does not.
    bool fill(int32_t x, int32_t y)
    {
        if (!m_pixels || x < 0 || x >= m_w || y < 0 || y >= m_h) {
            if (!slowmatch(x, y)) return false;
            slowpaint(x, y);
            return true;
        }
        const uint32_t key = bytes(x, y);
        if (!m_matchknown || key != m_matchkey) {
            m_matchkey = key;
            m_match = slowmatch(x, y);
            m_matchknown = true;
        }
        if (!m_match) return false;
        // The paint memory has its own key, apart from the match key, because a test by matches()
        // can change the latter without anything being painted.
        if (m_paintknown && key == m_paintkey) {
            store(at(x, y), m_painted);
            return true;
        }
        slowpaint(x, y);
        m_paintkey = key;
        // Reading the bytes back after drawpixel captures the effect of mode, alpha, mask and
        // depth together, so the next pixel with the same key just needs this value stored.
        m_painted = bytes(x, y);
        m_paintknown = true;
        return true;
    }
    // fill() from x by step (1 or -1) up to end (excluded) in a row inside
    // the picture: where it stopped (end when every pixel was filled).
    int32_t span(int32_t x, int32_t y, int32_t step, int32_t end)
    {
        switch (m_bpp) {
            case 4: return spanof<4>(x, y, step, end);
            case 3: return spanof<3>(x, y, step, end);
            case 2: return spanof<2>(x, y, step, end);
            default: return spanof<1>(x, y, step, end);
        }
    }
    bool direct(int32_t y) const { return m_pixels && y >= 0 && y < m_h; }

private:
    uint8_t* at(int32_t x, int32_t y) const { return m_pixels + (size_t(y) * size_t(m_w) + size_t(x)) * size_t(m_bpp); }
    // Packs a pixel into a key. The value is just compared and given back to store(), so the
    // 4-byte case may use the machine's byte order while the others put the first byte lowest.
    uint32_t bytes(int32_t x, int32_t y) const
    {
        const uint8_t* p = at(x, y);
        switch (m_bpp) {
            case 4: {
                uint32_t v;
                std::memcpy(&v, p, 4);
                return v;
            }
            case 3: return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16;
            case 2: return uint32_t(p[0]) | uint32_t(p[1]) << 8;
            default: return p[0];
        }
    }
    // The inverse of bytes(), and must change with it. The cases fall through on purpose: 3 bytes
    // write p[2], then p[1], then p[0].
    void store(uint8_t* p, uint32_t v) const
    {
        switch (m_bpp) {
            case 4: std::memcpy(p, &v, 4); break;
            case 3: p[2] = uint8_t(v >> 16); [[fallthrough]];
            case 2: p[1] = uint8_t(v >> 8); [[fallthrough]];
            default: p[0] = uint8_t(v); break;
        }
    }
    template <int B>
    int32_t spanof(int32_t x, int32_t y, int32_t step, int32_t end)
    {
        for (; x != end; x += step) {
            uint8_t* p = at(x, y);
            // The key must equal what bytes() returns for the same pixel, as matches() and fill()
            // share these remembered values. For three bytes 0x10, 0x20, 0x30 both give 0x302010.
            uint32_t key = p[0];
            if constexpr (B == 4) std::memcpy(&key, p, 4);
            if constexpr (B == 3) key |= uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16;
            if constexpr (B == 2) key |= uint32_t(p[1]) << 8;
            if (!m_matchknown || key != m_matchkey) {
                m_matchkey = key;
                m_match = slowmatch(x, y);
                m_matchknown = true;
            }
            if (!m_match) return x;
            if (m_paintknown && key == m_paintkey) {
                if constexpr (B == 4) {
                    std::memcpy(p, &m_painted, 4);
                } else {
                    p[0] = uint8_t(m_painted);
                    if constexpr (B >= 2) p[1] = uint8_t(m_painted >> 8);
                    if constexpr (B >= 3) p[2] = uint8_t(m_painted >> 16);
                }
                continue;
            }
            slowpaint(x, y);
            m_paintkey = key;
            m_painted = bytes(x, y);
            m_paintknown = true;
        }
        return x;
    }
    bool slowmatch(int32_t x, int32_t y) const
    {
        int32_t a = 0, r = 0, g = 0, b = 0;
        zu_bitmap_getpixel(m_b, x, y, &a, &r, &g, &b);
        return zu_voxem_colormatch(a, r, g, b, m_ref.a, m_ref.r, m_ref.g, m_ref.b, ptr_tvoxem->precision) != 0;
    }
    // Paints into ptr_tvoxem->picture, not m_b, so the tool's picture must stay the same one
    // throughout a fill.
    static void slowpaint(int32_t x, int32_t y) { voxemdraw_plainpixel(x, y); }

    zu_tbitmap* m_b;
    voxemdraw_reference m_ref;
    int32_t m_w, m_h, m_bpp = 0;
    uint8_t* m_pixels = nullptr;
    // The two known flags are needed because 0 is a valid key: without them a first pixel of all
    // zero bytes would seem already tested or painted.
    bool m_matchknown = false, m_match = false, m_paintknown = false;
    uint32_t m_matchkey = 0, m_paintkey = 0, m_painted = 0;
};

// The runs of one row on both sides of the column cx: false when the row's
// own start pixel does not match.
bool voxemdraw_row(voxemdraw_filler& f, int32_t cx, int32_t y)
{
    const int32_t w = f.width();
    if (!f.matches(cx, y)) return false;
    // Pixels beside the picture one by one, those inside by runs.
    int32_t x = cx;
    // From cx = -3 this goes through -3, -2 and -1. A mismatch leaves x negative, so the part
    // inside the picture is skipped and the run does not jump over a gap.
    for (; x < 0 && x < w && f.fill(x, y); ++x) {
    }
    if (x >= 0 && x < w) {
        // span() writes straight to memory, so it is used just for a row inside a picture with
        // usable pixels; otherwise each pixel goes through fill(), which checks for itself.
        if (f.direct(y)) f.span(x, y, 1, w);
        else
            for (; x < w && f.fill(x, y); ++x) {
            }
    }
    x = cx - 1;
    // The mirror case, for a start beyond the right edge: walk left to column w - 1, then go on
    // inside. The left run starts at cx - 1 so that the start pixel is not painted twice.
    for (; x >= w && f.fill(x, y); --x) {
    }
    if (x >= 0 && x < w) {
        if (f.direct(y)) f.span(x, y, -1, -1);
        else
            for (; x >= 0 && f.fill(x, y); --x) {
            }
    }
    return true;
}

// Walks down and then up the column cx, filling each row sideways from it, and stops in a
// direction at the first row whose pixel in that column does not match. Parts of a region that can
// be reached only around a corner stay unfilled.
void voxemdraw_fillarea(int32_t cx, int32_t cy)
{
    voxemdraw_filler f(cx, cy);
    const int32_t h = f.height();
    for (int32_t y = cy; y < h; ++y)
        if (!voxemdraw_row(f, cx, y)) break;
    for (int32_t y = cy - 1; y >= 0; --y)
        if (!voxemdraw_row(f, cx, y)) break;
}

void voxemdraw_fillh(int32_t cx, int32_t cy)
{
    voxemdraw_filler f(cx, cy);
    const int32_t w = f.width();
    // The start pixel belongs to the rightward run alone; painting it again from the left run
    // could blend the brush into it twice.
    for (int32_t x = cx; x < w && f.fill(x, cy); ++x) {
    }
    for (int32_t x = cx - 1; x >= 0 && f.fill(x, cy); --x) {
    }
}

void voxemdraw_fillv(int32_t cx, int32_t cy)
{
    voxemdraw_filler f(cx, cy);
    const int32_t h = f.height();
    for (int32_t y = cy; y < h && f.fill(cx, y); ++y) {
    }
    for (int32_t y = cy - 1; y >= 0 && f.fill(cx, y); --y) {
    }
}

// A fill tool: the fill from the pointer in every frame the left button is
// down, until the right button.
void voxemdraw_filltool(void (*fill)(int32_t, int32_t))
{
    if (!zu_voxem_isopen()) return;
    // The mask is set after the open test and stays in force for all fills until the right button.
    zu_voxemloop::run run;
    zu_voxemloop::release();
    // There is no release() inside the loop, so holding the button fills again in each frame, from
    // wherever the pointer is then, with a new reference colour each time.
    while (zu_voxemloop::click()) {
        const point p = zu_voxemloop::picturepoint();
        fill(p.x, p.y);
    }
}

}  // namespace

int32_t zu_voxem_colormatch(int32_t a, int32_t r, int32_t g, int32_t b, int32_t a0, int32_t r0, int32_t g0,
                            int32_t b0, int32_t precision)
{
    // The distance over all four channels is at most 510 for values of 0 to 255 (the root of 4 *
    // 255 * 255), so s runs from 0 to 100. A difference of 51 in one channel gives 10, which
    // matches for a precision up to 245. Any two such colours match at 155 or below, and 255
    // demands s = 0, which a difference of 1 still meets.
    const float da = float(a - a0), dr = float(r - r0), dg = float(g - g0), db = float(b - b0);
    int32_t s = zu_ftoi(100.0f * zu_driver_sqrt(da * da + dr * dr + dg * dg + db * db) / 510.0f);
    if (s < 0) s = 0;
    if (s > 255) s = 255;
    return 255 - s >= precision ? 1 : 0;
}

void zu_voxem_drawpoint()
{
    if (!zu_voxem_isopen()) return;
    zu_voxemloop::run run;
    zu_voxemloop::release();
    // Gives the stroke a defined start, should the held state be seen before a fresh press.
    point p = zu_voxemloop::picturepoint();
    for (;;) {
        zu_voxemloop::frame();
        const int32_t left = zu_mouse_getleftbutton(0);
        const zu_tvoxem& v = *ptr_tvoxem;
        // State 1 starts a stroke with a single stamp and state 2 continues it. The right button
        // is looked at just when the left is in neither state, so it cannot end the tool in the
        // middle of a stroke.
        if (left == 1) {
            p = zu_voxemloop::picturepoint();
            if (v.brush) {
                // Centres the brush on the pointer: 5 wide at x = 20 starts at 18 and covers 18 to
                // 22. The box passed on reaches 23, one column more than needed, which masked()
                // leaves unchanged.
                const int32_t bx = p.x - (zu_bitmap_getsizex(v.brush) >> 1), by = p.y - (zu_bitmap_getsizey(v.brush) >> 1);
                zu_voxemloop::masked(bx, by, bx + zu_bitmap_getsizex(v.brush), by + zu_bitmap_getsizey(v.brush), [&] {
                    zu_bitmap_drawbitmap(v.picture, bx, by, v.brush, v.drawmode, v.brushalpha, v.brushred,
                                         v.brushgreen, v.brushblue);
                });
            } else
                voxemdraw_plainpixel(p.x, p.y);
        } else if (left == 2) {
            const point q = zu_voxemloop::picturepoint();
            voxemdraw_segment(p, q);
            // The next segment starts where this one ended, so a fast pointer leaves a joined
            // stroke, not separate dots.
            p = q;
        } else if (zu_mouse_getrightbutton(0) == 1) {
            return;
        }
    }
}

// Each pair of clicks makes a separate line; the second point is not carried over as the start of
// the next.
void zu_voxem_drawline()
{
    if (!zu_voxem_isopen()) return;
    zu_voxemloop::run run;
    point s0{}, p0{}, p1{};
    while (voxemdraw_twoclicks(voxemdraw_lineband, s0, p0, p1)) voxemdraw_segment(p0, p1);
}

void zu_voxem_drawsquare()
{
    if (!zu_voxem_isopen()) return;
    zu_voxemloop::run run;
    point s0{}, p0{}, p1{};
    while (voxemdraw_twoclicks(zu_voxemloop::rectangleband, s0, p0, p1)) {
        // Sorted corners let the four sides be written as low and high edges, whichever way the
        // rectangle was dragged.
        zu_voxemloop::normalise(p0, p1);
        voxemdraw_segment({p0.x, p0.y}, {p0.x, p1.y});
        voxemdraw_segment({p0.x, p1.y}, {p1.x, p1.y});
        voxemdraw_segment({p1.x, p1.y}, {p1.x, p0.y});
        voxemdraw_segment({p1.x, p0.y}, {p0.x, p0.y});
    }
}

void zu_voxem_drawbox()
{
    if (!zu_voxem_isopen()) return;
    zu_voxemloop::run run;
    point s0{}, p0{}, p1{};
    while (voxemdraw_twoclicks(zu_voxemloop::rectangleband, s0, p0, p1)) {
        zu_voxemloop::normalise(p0, p1);
        const zu_tvoxem& v = *ptr_tvoxem;
        zu_voxemloop::masked(p0.x, p0.y, p1.x, p1.y, [&] {
            // Both corners belong to the box, hence the + 1: columns 10 to 14 are 5 wide, and two
            // clicks on one pixel fill just that pixel. Sorting first keeps the sizes positive.
            zu_bitmap_drawbox(v.picture, p0.x, p0.y, p1.x - p0.x + 1, p1.y - p0.y + 1, v.brushalpha, v.brushred,
                              v.brushgreen, v.brushblue, v.drawmode, 255, 255, 255, 255);
        });
    }
}

void zu_voxem_drawcurve()
{
    if (!zu_voxem_isopen()) return;
    zu_voxemloop::run run;
    point p0{}, p2{};
    voxemdraw_curveband band{};
    while (voxemdraw_twoclicks(voxemdraw_lineband, band.s0, p0, p2)) {
        // Read straight after the second click with no frame between, so it is the screen position
        // belonging to p2. The third click then sets the middle of the curve.
        band.s2 = zu_voxemloop::screenpoint();
        zu_voxemloop::release();
        // The right button here drops the unfinished curve and ends the tool.
        if (!zu_voxemloop::click(voxemdraw_curverubber, &band)) return;
        float xs[10], ys[10];
        voxemdraw_curve(p0, zu_voxemloop::picturepoint(), p2, xs, ys);
        for (int32_t i = 0; i < 8; ++i) voxemdraw_segment(xs[i], ys[i], xs[i + 1], ys[i + 1]);
    }
}

void zu_voxem_drawcircle()
{
    if (!zu_voxem_isopen()) return;
    zu_voxemloop::run run;
    point s{}, o{}, p{};
    while (voxemdraw_twoclicks(voxemdraw_circleband, s, o, p)) {
        // The radius is measured again from picture points; the band's screen radius would be
        // wrong wherever the view is scaled.
        const float r = voxemdraw_radius(o, p);
        // voxemdraw_segment is overloaded, so its bare name cannot be deduced as the template
        // argument; the lambda picks the version taking floats.
        voxemdraw_polygon(float(o.x), float(o.y), r, r,
                          [](float x0, float y0, float x1, float y1) { voxemdraw_segment(x0, y0, x1, y1); });
    }
}

void zu_voxem_drawelipse()
{
    if (!zu_voxem_isopen()) return;
    zu_voxemloop::run run;
    point s{}, o{}, p{};
    while (voxemdraw_twoclicks(voxemdraw_ellipseband, s, o, p)) {
        // The half axes follow the same rule as the band, but in picture units. A second click on
        // the centre's row or column gives a flat figure, and no case needs a division.
        voxemdraw_polygon(float(o.x), float(o.y), zu_math_fabsolute(float(p.x - o.x)),
                          zu_math_fabsolute(float(p.y - o.y)),
                          [](float x0, float y0, float x1, float y1) { voxemdraw_segment(x0, y0, x1, y1); });
    }
}

// The three fill tools share one pointer loop and differ just in how far a fill spreads: rows
// along a column, a single row, or a single column.
void zu_voxem_drawfill() { voxemdraw_filltool(voxemdraw_fillarea); }
void zu_voxem_drawfillh() { voxemdraw_filltool(voxemdraw_fillh); }
void zu_voxem_drawfillv() { voxemdraw_filltool(voxemdraw_fillv); }
