// The software back end's entries: polygon state, fan set-up, edge walk, mip
// level choice, dispatch to the span fillers, wire lines and the clear (see
// zu_render_soft.h).
#include <cmath>
#include <cstring>

#include "zu_driver.h"
#include "zu_dsp.h"
#include "zu_eng3d.h"
#include "zu_material3d.h"
#include "zu_numeric.h"
#include "zu_render.h"
#include "zu_screen.h"

// Vertices arrive one at a time and are turned into a fan of triangles, or into lines in wire
// mode. For a triangle, the edge walk writes interpolated values into the rows of ptr_teng3d.span,
// a mip level is chosen from the middle row, and the filler for the mode and texel format is run.
// The polygon and mip records are globals shared by these steps, so one polygon must be finished
// before the next begins. The shader call has to come before the vertices, since they are drawn as
// they arrive with the mode it stored.
zu_trenderpolygon ptr_trenderpolygon;
zu_trenderdeltamipmap ptr_trenderdeltamipmap;
// These bits are joined to the engine's own flags, so setting the wireframe bit here forces wire
// drawing even while ptr_teng3d.flag has it clear.
uint32_t zu_render_eng3dflag = 0;

namespace {

bool wireflag() { return ((ptr_teng3d.flag | zu_render_eng3dflag) & ZU_ENG3D_WIREFRAME) != 0; }

// The seven walked values of a vertex: x, q, r', g', b', u', v'.
void seven(const float* vertex, float* out)
{
    // The y value, vertex[1], is left out because the walk steps along it row by row; entries 2 to
    // 7 therefore move down to 1 to 6.
    out[0] = vertex[0];
    for (int32_t i = 1; i < 7; ++i) out[i] = vertex[i + 1];
}

// Channel of a vertex colour: trunc(c' / (65536 q)).
int32_t channel(const float* vertex, int32_t i) { return zu_ftoi(vertex[3 + i] / (65536.0f * vertex[2])); }

void render_soft_line(const float* from, const float* to, const float* colour)
{
    const zu_teng3d& e = ptr_teng3d;
    if (wireflag()) {
        // With the wireframe flag on, the line is plain white, placed relative to the window
        // corner, and no q is passed. A polygon whose own mode is wire takes the path below, with
        // one colour for the whole line and q at both ends.
        zu_render_fastline2d(from[0] - e.fxmin, from[1] - e.fymin, to[0] - e.fxmin, to[1] - e.fymin, 0xFFFF);
        return;
    }
    zu_render_wire16(channel(colour, 0), channel(colour, 1), channel(colour, 2), from[0], from[1], from[2], to[0],
                     to[1], to[2]);
}

const zu_trendertexture* texture(const zu_tmaterial3d* material)
{
    // A missing material, a missing handle and an empty level list all count as no texture. In
    // triangle this leads to format -1, for which no textured filler exists, so the face is not
    // drawn.
    if (!material) return nullptr;
    const auto* t = static_cast<const zu_trendertexture*>(material->handle3d);
    if (!t || t->nblevel <= 0 || !t->firstlevel) return nullptr;
    return t;
}

void choosemip()
{
    const zu_teng3d& e = ptr_teng3d;
    zu_trenderpolygon& p = ptr_trenderpolygon;
    // Set before the early returns, so that a triangle that cannot be measured uses level 0 and
    // not the level of the one before.
    ptr_trenderdeltamipmap.level = 0;
    if (ptr_trenderdeltamipmap.nbedge == 0) return;
    const zu_trendertexture* t = texture(p.material);
    if (!t) return;
    // The middle row stands for the whole triangle: rows 10 to 30 give row 20. The sum is made in
    // 64 bits because both ends can be near the integer limits.
    const int64_t m = (int64_t(p.firsty) + int64_t(p.endy)) >> 1;
    if (m < 0 || m >= e.nbspan || !e.span) return;
    const zu_trenderedge& row = e.span[m];
    const float w = row.x[1] - row.x[0];
    // Written as a negation so that NaN leaves too, along with narrow rows and rows whose side 1
    // lies left of side 0.
    if (!(w >= 2.0f)) return;
    // The table holds u and v multiplied by q, so each side is divided by its own q before the
    // difference is taken.
    const float du = row.u[1] / row.q[1] - row.u[0] / row.q[0];
    const float dv = row.v[1] / row.q[1] - row.v[0] / row.q[0];
    const float full = 65536.0f * 256.0f;
    const float mu = std::fabs(full * w / du), mv = std::fabs(full * w / dv);
    // This is how many pixels the full texture would cover at this row's rate, on the axis that
    // changes faster. With w = 100 and du half of full, mu is 200; levels of 256, 128 and 64 then
    // give 128, the first that is not larger. If none fits, the last level stays.
    const int32_t measure = zu_ftoi(mu < mv ? mu : mv);
    int32_t level = t->nblevel - 1;
    for (int32_t i = 0; i < t->nblevel; ++i)
        if (t->firstlevel[i].size <= measure) {
            level = i;
            break;
        }
    ptr_trenderdeltamipmap.level = level;
}

void edge(const float* a, const float* b)
{
    zu_trenderpolygon& p = ptr_trenderpolygon;
    const int32_t y0 = zu_ftoi(a[1]), y1 = zu_ftoi(b[1]);
    float s[7], t[7];
    seven(a, s);
    seven(b, t);
    // The direction of the edge picks the side: one that runs down the screen fills side 0, one
    // that runs up fills side 1. The edges must therefore be passed in order round the triangle.
    zu_render_polygonline(y0, y1, y0 > y1 ? 1 : 0, s, t);
    // Only the starting vertex is checked, which is enough because each of the three vertices
    // starts one edge.
    if (y0 < p.firsty) p.firsty = y0;
    if (y0 > p.endy) p.endy = y0;
}

// The depth and frame lines about the top vertex's first rows are asked for
// before the edge walk: the filler needs them first, and the walk gives them
// time to arrive. A hint only; nothing is read here.
void prefetchtop(const float* a, const float* b, const float* c)
{
    const zu_teng3d& e = ptr_teng3d;
    const float* t = a;
    if (b[1] < t[1]) t = b;
    if (c[1] < t[1]) t = c;
    const int32_t zwidth = zu_render_zbufferwidth(), zheight = zu_render_zbufferheight();
    if (!zu_render_zbuffer || !e.screen) return;
    // The negated test also turns NaN away, so the casts below only see values inside the depth
    // buffer.
    if (!(t[0] >= 0.0f && t[0] < static_cast<float>(zwidth) && t[1] >= 0.0f && t[1] < static_cast<float>(zheight)))
        return;
    const int64_t x = static_cast<int64_t>(t[0]), y = static_cast<int64_t>(t[1]);
    const int64_t xa = x >= 8 ? x - 8 : 0, xb = x + 8 < zwidth ? x + 8 : int64_t(zwidth) - 1;
    for (int64_t yy = y; yy < y + 4 && yy < zheight && yy < e.nbspan; ++yy) {
        const uint32_t* zr = zu_render_zbuffer + yy * zwidth;
        const uint8_t* fr = reinterpret_cast<const uint8_t*>(e.screen) + yy * e.pitch;
        __builtin_prefetch(zr + xa, 1);
        __builtin_prefetch(zr + xb, 1);
        __builtin_prefetch(fr + 2 * xa, 1);
        __builtin_prefetch(fr + 2 * xb, 1);
    }
}

void triangle(const float* a, const float* b, const float* c)
{
    zu_trenderpolygon& p = ptr_trenderpolygon;
    prefetchtop(a, b, c);
    // Reversed limits, so the first edge replaces both.
    p.firsty = INT32_MAX;
    p.endy = INT32_MIN;
    edge(a, b);
    edge(b, c);
    edge(c, a);
    // Must follow the three edges, since it reads the rows they have just written.
    choosemip();
    const zu_trendertexture* t = p.render >= ZU_RENDER_MAP ? texture(p.material) : nullptr;
    const zu_trenderfiller filler = zu_render_getfiller(p.render, t ? t->format : -1);
    if (filler) filler();
}

}  // namespace

zu_trenderfiller zu_render_getfiller(int32_t render, int32_t format)
{
    // The order must match the mode numbers, because the index is the mode less ZU_RENDER_FLAT.
    static const zu_trenderfiller untextured[10] = {
        zu_render_flat16, zu_render_flattrans16, zu_render_flatadd16, zu_render_flatsub16, zu_render_flatmul16,
        zu_render_gour16, zu_render_gourtrans16, zu_render_gouradd16, zu_render_goursub16, zu_render_gourmul16,
    };
    // The unsigned comparison rejects negative modes as well as those above 25.
    if (static_cast<uint32_t>(render) > 25u) return nullptr;
    if (render < ZU_RENDER_FLAT) return nullptr;
    if (render < ZU_RENDER_MAP) return untextured[render - ZU_RENDER_FLAT];
    int32_t depth;
    // Format numbers are not table columns: FORMAT12 is 4 but sits in column 1, and FORMAT16 is 3
    // and sits in column 3.
    switch (format) {
    case ZU_RENDER_FORMAT8: depth = 0; break;
    case ZU_RENDER_FORMAT12: depth = 1; break;
    case ZU_RENDER_FORMAT15: depth = 2; break;
    case ZU_RENDER_FORMAT16: depth = 3; break;
    default: return nullptr;
    }
    return zu_render_texfiller[render - ZU_RENDER_MAP][depth];
}

void zu_render_start() {}
void zu_render_stop() {}

void zu_render_polygonshader(zu_tmaterial3d* material, int32_t alpha, int32_t render, int32_t)
{
    zu_trenderpolygon& p = ptr_trenderpolygon;
    p.material = material;
    p.alpha = alpha;
    // The wireframe flag replaces the mode here, so the vertex and end calls need only test
    // p.render.
    p.render = wireflag() ? ZU_RENDER_WIRE : render;
}

void zu_render_polygonbegin(int32_t) { ptr_trenderpolygon.nbvertex = 0; }

void zu_render_polygonvertex(float x, float y, float q, float r, float g, float b, float u, float v)
{
    zu_trenderpolygon& p = ptr_trenderpolygon;
    const float vertex[8] = {x, y, q, r, g, b, u, v};
    const bool wire = p.render == ZU_RENDER_WIRE;
    if (p.nbvertex == 0) {
        std::memcpy(p.first, vertex, sizeof(vertex));
    } else if (p.nbvertex == 1) {
        std::memcpy(p.previous, vertex, sizeof(vertex));
        // The second vertex gives wire mode its first line. Otherwise it clears the edge count and
        // mip level ahead of the polygon's first triangle.
        if (wire) render_soft_line(p.first, vertex, vertex);
        else ptr_trenderdeltamipmap = zu_trenderdeltamipmap{};
    } else {
        // Five vertices 0 to 4 give the triangles 0 1 2, 0 2 3 and 0 3 4. Wire mode joins only
        // neighbours, so the inner edges of the fan do not show.
        if (wire) render_soft_line(p.previous, vertex, vertex);
        else triangle(p.first, p.previous, vertex);
        std::memcpy(p.previous, vertex, sizeof(vertex));
    }
    // The count stops at the limit; wrapping round would make a later vertex look like an early
    // one.
    if (p.nbvertex < INT32_MAX) ++p.nbvertex;
}

// The closing line needs a previous vertex of this polygon: one vertex alone
// draws nothing.
void zu_render_polygonend()
{
    const zu_trenderpolygon& p = ptr_trenderpolygon;
    if (p.render == ZU_RENDER_WIRE && p.nbvertex >= 2) render_soft_line(p.previous, p.first, p.first);
}

void zu_render_polygonline(int32_t y0, int32_t y1, int32_t side, const float* start, const float* end)
{
    const zu_teng3d& e = ptr_teng3d;
    // The walk goes downwards, so the ends are swapped when needed. The side is left alone, as the
    // caller has already derived it from the original direction.
    if (y1 < y0) {
        const int32_t t = y0;
        y0 = y1;
        y1 = t;
        const float* f = start;
        start = end;
        end = f;
    }
    const int64_t rows = int64_t(y1) - int64_t(y0);
    // Dividing by rows + 1 avoids a zero divisor on a flat edge. From y0 = 10 to y1 = 14 the step
    // is a fifth, and rows 10 to 13 get 0, 1/5, 2/5 and 3/5 of the change; row 14 is not written.
    const float inv = 1.0f / static_cast<float>(rows + 1);
    float value[7], step[7];
    for (int32_t i = 0; i < 7; ++i) {
        value[i] = start[i];
        step[i] = (end[i] - start[i]) * inv;
    }
    ++ptr_trenderdeltamipmap.nbedge;
    if (!e.span || rows <= 0) return;
    const int32_t s = side ? 1 : 0;
    // Only rows inside the table are written; a walk that starts above it
    // jumps to its first row there.
    int64_t k0 = 0, k1 = rows;
    // For y0 = -5 the walk starts at k0 = 5, and the values are moved on by five steps so that row
    // 0 gets what a full walk would have given it.
    if (y0 < 0) k0 = -int64_t(y0);
    if (int64_t(y0) + k1 > e.nbspan) k1 = int64_t(e.nbspan) - y0;
    if (k0 >= k1) return;
    if (k0 > 0)
        for (int32_t i = 0; i < 7; ++i) value[i] = start[i] + static_cast<float>(k0) * step[i];
    for (int64_t k = k0; k < k1; ++k) {
        zu_trenderedge& row = e.span[y0 + k];
        row.x[s] = value[0];
        row.q[s] = value[1];
        row.r[s] = value[2];
        row.g[s] = value[3];
        row.b[s] = value[4];
        row.u[s] = value[5];
        row.v[s] = value[6];
        for (int32_t i = 0; i < 7; ++i) value[i] += step[i];
    }
}

void zu_render_flush() { zu_driver_screenflush2d(); }

void zu_render_clearscreen()
{
    const zu_teng3d& e = ptr_teng3d;
    auto* buffer = static_cast<uint8_t*>(zu_screen_getbuffer());
    if (!(e.flag & ZU_ENG3D_CLIP) || !buffer) return;
    int32_t red = 0, green = 0, blue = 0;
    zu_eng3d_getbackgroundcolor(&red, &green, &blue);
    // Packed as 5, 6 and 5 bits: red 255, green 128, blue 0 gives 0xF800 | 0x0400 = 0xFC00.
    const uint16_t c = static_cast<uint16_t>(((red & 0xF8) << 8) | ((green & 0xFC) << 3) | (blue >> 3));
    const int32_t w = zu_screen_getsizex(), h = zu_screen_getsizey();
    // The clip box is cut to the screen, and its maxima are inclusive, hence w - 1 here and the +
    // 1 in the row width.
    const int32_t x0 = e.xmin < 0 ? 0 : e.xmin, x1 = e.xmax >= w ? w - 1 : e.xmax;
    const int32_t y0 = e.ymin < 0 ? 0 : e.ymin, y1 = e.ymax >= h ? h - 1 : e.ymax;
    if (x0 > x1 || y0 > y1 || int64_t(e.pitch) < int64_t(w) * 2) return;
    const int32_t n = x1 - x0 + 1;
    for (int32_t y = y0; y <= y1; ++y) {
        uint8_t* row = buffer + int64_t(y) * e.pitch + int64_t(x0) * 2;
        // Both bytes of these two colours are equal, so a byte fill gives the right pixels; other
        // colours are written low byte first below.
        if (c == 0 || c == 0xFFFF) {
            zu_dsp_fill(row, c & 0xFF, n * 2);
            continue;
        }
        for (int32_t x = 0; x < n; ++x) {
            row[2 * x] = static_cast<uint8_t>(c);
            row[2 * x + 1] = static_cast<uint8_t>(c >> 8);
        }
    }
}
