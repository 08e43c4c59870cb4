// Debug drawing straight into the 2D frame buffer (see zu_render.h).
#include <cmath>
#include <utility>

#include "zu_bitmap.h"
#include "zu_eng3d.h"
#include "zu_math.h"
#include "zu_numeric.h"
#include "zu_render.h"
#include "zu_screen.h"
#include "zu_str.h"
#include "zu_winboxfont.h"

namespace {

// Projects world points through a camera and writes pixels straight into the 16-bit frame buffer,
// queuing nothing in the renderer. The 3D calls bring their input into camera space with look and
// scale it by depth. Lines, spheres and text then pass a position relative to the clip rectangle's
// corner to the 2D calls, which add the corner back. Circles and boxes break down into lines, so
// zu_render_fastline2d clips them, while points and text test pixel by pixel. The clip rectangle,
// centre, projection factor and text line position are shared state in ptr_teng3d.
constexpr int32_t kFont = 2;
constexpr float kPointFar = 8388352.0f;

// Both limits are inclusive: a rectangle from 0 to 319 holds 320 columns.
bool inclip(int32_t px, int32_t py)
{
    const zu_teng3d& e = ptr_teng3d;
    return px >= e.xmin && px <= e.xmax && py >= e.ymin && py <= e.ymax;
}

// Writes one pixel, low byte first, when it lies inside the frame buffer.
void put(int32_t px, int32_t py, int32_t color)
{
    auto* buffer = static_cast<uint8_t*>(zu_screen_getbuffer());
    const int32_t w = zu_screen_getsizex(), h = zu_screen_getsizey();
    if (!buffer || px < 0 || py < 0 || px >= w || py >= h) return;
    // Two bytes per pixel with rows packed without padding; the product is taken in size_t so that
    // it is not limited to the int32 range.
    uint8_t* p = buffer + (size_t(py) * size_t(w) + size_t(px)) * 2;
    p[0] = static_cast<uint8_t>(color);
    p[1] = static_cast<uint8_t>(color >> 8);
}

// A world point seen by the camera: X, Y and depth Z.
struct View {
    float x, y, z;
};

// Subtracts the camera position first, then takes the dot product of the offset with each matrix
// row, so z is the distance along the depth axis and is negative behind the camera.
View look(float camx, float camy, float camz, const zu_tmatrix* m, float x, float y, float z)
{
    const float dx = x - camx, dy = y - camy, dz = z - camz;
    if (!m) return {dx, dy, dz};
    const float* c = m->m;
    return {c[0] * dx + c[1] * dy + c[2] * dz, c[3] * dx + c[4] * dy + c[5] * dz, c[6] * dx + c[7] * dy + c[8] * dz};
}

// The projection scale at the depth (raised to 1.0).
float scale(float z) { return 1.0f / ((z < 1.0f ? 1.0f : z) * ptr_teng3d.factor); }

// Screen position relative to the clip rectangle's corner.
void relative(const View& v, float* x, float* y)
{
    // The corner is subtracted here because the 2D calls add it again; zu_render_fastpoint3d skips
    // both steps and works in frame buffer coordinates.
    const zu_teng3d& e = ptr_teng3d;
    const float s = scale(v.z);
    *x = e.centrex + v.x * s - e.fxmin;
    *y = e.centrey + v.y * s - e.fymin;
}

// Moves an end of the line (x1, y1)-(x2, y2) to the given value of one axis.
void tox(float& x1, float& y1, float x2, float y2, float edge)
{
    // y1 must be moved while x1 still holds its old value. The two ends must differ on the clipped
    // axis, which the callers ensure by clipping only when the ends lie on different sides of the
    // edge.
    y1 += (edge - x1) * (y2 - y1) / (x2 - x1);
    x1 = edge;
}

void toy(float& x1, float& y1, float x2, float y2, float edge)
{
    // For (0, -10)-(20, 10) and edge 0, x1 grows by 10 * 20 / 20 and the end becomes (10, 0).
    x1 += (edge - y1) * (x2 - x1) / (y2 - y1);
    y1 = edge;
}

void circle(float x, float y, float radius, int32_t color)
{
    float px[32], py[32];
    // The 32 points are 256 table entries apart, from index 0 to 7936.
    for (int32_t k = 0; k < 32; ++k) {
        px[k] = x + radius * zu_math_fcos[256 * k];
        py[k] = y + radius * zu_math_fsin[256 * k];
    }
    // The mask joins point 31 back to point 0, which closes the outline.
    for (int32_t k = 0; k < 32; ++k) zu_render_fastline2d(px[k], py[k], px[(k + 1) & 31], py[(k + 1) & 31], color);
}

}  // namespace

void zu_render_fastpoint2d(float x, float y, int32_t color)
{
    if (!std::isfinite(x) || !std::isfinite(y)) return;
    const int32_t px = zu_ftoi(x + ptr_teng3d.fxmin), py = zu_ftoi(y + ptr_teng3d.fymin);
    if (inclip(px, py)) put(px, py, color);
}

void zu_render_fastpoint3d(float camx, float camy, float camz, const zu_tmatrix* matrix, float x, float y, float z,
                           int32_t color)
{
    const View v = look(camx, camy, camz, matrix, x, y, z);
    // Written as a negated test so that a NaN depth is rejected too. The far limit is a constant
    // here, not ffar as for spheres.
    if (!(v.z >= 1.0f && v.z <= kPointFar)) return;
    const float s = scale(v.z);
    if (!std::isfinite(v.x * s) || !std::isfinite(v.y * s)) return;
    const int32_t px = zu_ftoi(ptr_teng3d.centrex + v.x * s), py = zu_ftoi(ptr_teng3d.centrey + v.y * s);
    if (inclip(px, py)) put(px, py, color);
}

void zu_render_fastline2d(float x1, float y1, float x2, float y2, int32_t color)
{
    const zu_teng3d& e = ptr_teng3d;
    if (!std::isfinite(x1) || !std::isfinite(y1) || !std::isfinite(x2) || !std::isfinite(y2)) return;
    x1 += e.fxmin;
    x2 += e.fxmin;
    y1 += e.fymin;
    y2 += e.fymin;
    // With the ends ordered by y, only the first can need moving to ymin and only the second to
    // ymax.
    if (y2 < y1) {
        std::swap(x1, x2);
        std::swap(y1, y2);
    }
    const float xmin = e.fxmin, xmax = static_cast<float>(e.xmax);
    const float ymin = e.fymin, ymax = static_cast<float>(e.ymax);
    // This rejection must come before the calls to toy: past it the line reaches the rectangle's
    // rows, so an end outside them has the other on the far side of that edge and the division is
    // never by zero.
    if (y2 < ymin || y1 > ymax) return;
    if (y1 < ymin) toy(x1, y1, x2, y2, ymin);
    if (y2 > ymax) toy(x2, y2, x1, y1, ymax);
    // The x order is unknown after the swap, so each end is tested against each side. An end moved
    // here stays between the two y values already clipped.
    if (x1 < xmin) {
        if (x2 < xmin) return;
        tox(x1, y1, x2, y2, xmin);
    } else if (x2 < xmin) {
        tox(x2, y2, x1, y1, xmin);
    }
    if (x1 > xmax) {
        if (x2 > xmax) return;
        tox(x1, y1, x2, y2, xmax);
    } else if (x2 > xmax) {
        tox(x2, y2, x1, y1, xmax);
    }
    // Ends pushed out of range by huge coordinates draw nothing.
    if (!std::isfinite(x1) || !std::isfinite(y1) || !std::isfinite(x2) || !std::isfinite(y2)) return;
    const float dx = x2 - x1, dy = y2 - y1;
    const float adx = dx < 0 ? -dx : dx, ady = dy < 0 ? -dy : dy;
    // The extra step keeps the divisor at 1 or more, so a line of zero length still draws one
    // pixel. With dx 10 and dy 0 there are 11 steps of about 0.91, so neighbouring pixels leave no
    // gap. The clipping above bounds the count by the size of the rectangle.
    const int32_t steps = zu_ftoi(adx > ady ? adx : ady) + 1;
    const float sx = dx / static_cast<float>(steps), sy = dy / static_cast<float>(steps);
    float x = x1, y = y1;
    for (int32_t i = 0; i < steps; ++i) {
        put(zu_ftoi(x), zu_ftoi(y), color);
        x += sx;
        y += sy;
    }
}

void zu_render_fastline3d(float camx, float camy, float camz, const zu_tmatrix* matrix, float x1, float y1, float z1,
                          float x2, float y2, float z2, int32_t color)
{
    const View a = look(camx, camy, camz, matrix, x1, y1, z1);
    const View b = look(camx, camy, camz, matrix, x2, y2, z2);
    // Only a line with both ends nearer than 1.0 is dropped. A single near end is not cut at that
    // depth: scale treats its depth as 1.0 and its x and y are used unchanged, so the direction on
    // screen is approximate.
    if (!(a.z >= 1.0f) && !(b.z >= 1.0f)) return;
    float ax, ay, bx, by;
    relative(a, &ax, &ay);
    relative(b, &bx, &by);
    zu_render_fastline2d(ax, ay, bx, by, color);
}

void zu_render_fastproject3d(float camx, float camy, float camz, const zu_tmatrix* matrix, float x, float y, float z,
                             float* sx, float* sy, float* depth)
{
    // The outputs are written even for a point behind the camera, with the scale of depth 1.0, so
    // the caller has to check the depth before using the position.
    const View v = look(camx, camy, camz, matrix, x, y, z);
    relative(v, sx, sy);
    *depth = v.z;
}

void zu_render_fastsphere2d(float x, float y, float radius, int32_t color) { circle(x, y, radius, color); }

void zu_render_fastsphere3d(float camx, float camy, float camz, const zu_tmatrix* matrix, float x, float y, float z,
                            float radius, int32_t color)
{
    const View v = look(camx, camy, camz, matrix, x, y, z);
    if (!(v.z >= 1.0f && v.z <= ptr_teng3d.ffar)) return;
    float cx, cy;
    relative(v, &cx, &cy);
    // The radius is scaled by the centre's depth alone, so the outline is a true circle on screen,
    // whatever its distance from the centre.
    circle(cx, cy, radius * scale(v.z), color);
}

void zu_render_fastbox2d(float x, float y, float halfx, float halfy, int32_t color)
{
    zu_render_fastline2d(x - halfx, y - halfy, x + halfx, y - halfy, color);
    zu_render_fastline2d(x + halfx, y - halfy, x + halfx, y + halfy, color);
    zu_render_fastline2d(x + halfx, y + halfy, x - halfx, y + halfy, color);
    zu_render_fastline2d(x - halfx, y + halfy, x - halfx, y - halfy, color);
}

void zu_render_fastbox3d(float camx, float camy, float camz, const zu_tmatrix* matrix, float x, float y, float z,
                         float halfx, float halfy, float halfz, int32_t color)
{
    // Corner signs of the outlines of the faces z+, x+, x- and z-.
    static const int8_t kFaces[4][5][3] = {
        {{-1, 1, 1}, {1, 1, 1}, {1, -1, 1}, {-1, -1, 1}, {-1, 1, 1}},
        {{1, 1, -1}, {1, 1, 1}, {1, -1, 1}, {1, -1, -1}, {1, 1, -1}},
        {{-1, 1, -1}, {-1, 1, 1}, {-1, -1, 1}, {-1, -1, -1}, {-1, 1, -1}},
        {{-1, 1, -1}, {1, 1, -1}, {1, -1, -1}, {-1, -1, -1}, {-1, 1, -1}},
    };
    // Four faces are enough, since their outlines already contain the edges of y+ and y-. That
    // makes 16 lines for 12 edges: the four running along y are drawn twice.
    for (const auto& face : kFaces)
        for (int32_t k = 0; k < 4; ++k) {
            const int8_t* a = face[k];
            const int8_t* b = face[k + 1];
            zu_render_fastline3d(camx, camy, camz, matrix, x + a[0] * halfx, y + a[1] * halfy, z + a[2] * halfz,
                                 x + b[0] * halfx, y + b[1] * halfy, z + b[2] * halfz, color);
        }
}

void zu_render_fastprint2d(float x, float y, const char* text, int32_t color)
{
    const zu_twinboxfont* font = zu_winbox_getfontentry(kFont);
    if (!text || !font || !font->bitmap || font->sizex <= 0 || font->sizey <= 0) return;
    const int32_t perrow = zu_div(zu_bitmap_getsizex(font->bitmap), font->sizex);
    if (perrow <= 0) return;
    const zu_teng3d& e = ptr_teng3d;
    // Moves the pen back 4 pixels per character and, below, up 6, which centres the text on (x, y)
    // when glyphs advance 8 pixels and are 12 high.
    int32_t penx = zu_wrapsub(zu_ftoi(x), zu_wrapmul(4, zu_str_getsize(text)));
    const int32_t peny = zu_wrapsub(zu_ftoi(y), 6);
    // Expands the RGB565 colour to 8 bits per component: 0xFFFF gives 248, 252, 248.
    const int32_t tr = (color >> 8) & 248, tg = (color >> 3) & 252, tb = (color << 3) & 248;
    for (const uint8_t* p = reinterpret_cast<const uint8_t*>(text); *p; ++p) {
        int32_t ch = *p;
        if (ch < 32 || ch > 127) ch = '.';
        // Cells start at code 32 and run row by row. With 16 cells per row, "A" (65) is cell 33:
        // column 1, row 2. The widths table is indexed by the code itself, not by the cell.
        const int32_t k = ch - 32;
        const int32_t cellx = (k % perrow) * font->sizex, celly = (k / perrow) * font->sizey;
        for (int32_t r = 0; r < font->sizey; ++r)
            for (int32_t q = 0; q < font->sizex; ++q) {
                int32_t a = 0, red = 0, green = 0, blue = 0;
                zu_bitmap_getpixel(font->bitmap, cellx + q, celly + r, &a, &red, &green, &blue);
                // Alpha acts as a threshold, with no blending: texels at 192 or below leave the
                // frame buffer as it was.
                if (a <= 192) continue;
                red = (red * tr) >> 8;
                green = (green * tg) >> 8;
                blue = (blue * tb) >> 8;
                const int32_t px = zu_wrapadd(zu_wrapadd(e.xmin, penx), q);
                const int32_t py = zu_wrapadd(zu_wrapadd(e.ymin, peny), r);
                if (inclip(px, py)) put(px, py, ((red & 248) << 8) | ((green & 252) << 3) | (blue >> 3));
            }
        penx = zu_wrapadd(penx, font->widths[ch]);
    }
}

void zu_render_fastprint3d(float camx, float camy, float camz, const zu_tmatrix* matrix, float x, float y, float z,
                           const char* text, int32_t color)
{
    const View v = look(camx, camy, camz, matrix, x, y, z);
    if (!(v.z >= 1.0f)) return;
    float sx, sy;
    relative(v, &sx, &sy);
    zu_render_fastprint2d(sx, sy, text, color);
}

void zu_render_fastprint(const char* text, int32_t color)
{
    const int32_t len = zu_str_getsize(text);
    // These offsets cancel the centring in zu_render_fastprint2d: for 5 characters x is 22, less
    // 20 gives a left margin of 2, and the top lands at fastprinty + 2.
    zu_render_fastprint2d(static_cast<float>(2 + 4 * len), static_cast<float>(8 + ptr_teng3d.fastprinty), text,
                          color);
    // The line advances by 12 even when nothing was drawn, for example because the font is not
    // loaded.
    ptr_teng3d.fastprinty = zu_wrapadd(ptr_teng3d.fastprinty, 12);
}

int32_t zu_render_getfastprinty() { return ptr_teng3d.fastprinty; }
