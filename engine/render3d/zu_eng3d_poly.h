// Polygon helpers shared by the renderer's face submission and the render
// module's immediate polygons (private to the render3d folder): clipping,
// the facing test and chains of point cells.
//
// Every clip stage follows one rule. Each vertex lies on side -1 (before the
// low plane), 0 (inside) or +1 (beyond the high plane). For each edge P -> Q
// of the closed polygon: an inside P is emitted; an outside P emits the
// crossing of its own plane unless Q lies beyond the same plane; then, when Q
// is outside and not beyond P's plane, the crossing of Q's plane follows.
// A convex polygon gains at most two vertices per stage.
#pragma once
#include <cmath>
#include <cstdint>
#include <utility>

#include "zu_eng3d.h"
#include "zu_memarray.h"

namespace zu_eng3d_poly {

// Side of a value against [low, high].
inline int32_t side(float value, float low, float high) { return value < low ? -1 : (value > high ? 1 : 0); }

// Runs the rule over n vertices. sideof(i) gives the side of vertex i;
// emit(i) outputs vertex i; cut(a, b, s) outputs the crossing of the edge
// from vertex a towards vertex b with the plane of side s. The crossing of
// Q's plane is computed from P towards Q, or from Q towards P when fromsecond
// is set. Every output callback returns false when there is no room left; the
// walk then stops and returns false.
template <class SideOf, class Emit, class Cut>
inline bool clipring(int32_t n, SideOf sideof, Emit emit, Cut cut, bool fromsecond)
{
    if (n <= 0) return true;
    int32_t s0 = sideof(0);
    int32_t sp = s0;
    for (int32_t i = 0; i < n; ++i) {
        const int32_t j = i + 1 < n ? i + 1 : 0;
        const int32_t sq = j == 0 ? s0 : sideof(j);
        if (sp == 0) {
            if (!emit(i)) return false;
        } else if (sp != sq) {
            if (!cut(i, j, sp)) return false;
        }
        if (sq != 0 && sq != sp) {
            if (!(fromsecond ? cut(j, i, sq) : cut(i, j, sq))) return false;
        }
        sp = sq;
    }
    return true;
}

// Interpolates every field of two cells (position, 1 / depth, colours and the
// texture coordinates of the first nbchannel channels).
inline void lerp(const zu_teng3dpoint& a, const zu_teng3dpoint& b, float t, int32_t nbchannel, zu_teng3dpoint& out)
{
    out.x = a.x + t * (b.x - a.x);
    out.y = a.y + t * (b.y - a.y);
    out.z = a.z + t * (b.z - a.z);
    out.red = a.red + t * (b.red - a.red);
    out.green = a.green + t * (b.green - a.green);
    out.blue = a.blue + t * (b.blue - a.blue);
    for (int32_t c = 0; c < nbchannel; ++c) {
        out.u[c] = a.u[c] + t * (b.u[c] - a.u[c]);
        out.v[c] = a.v[c] + t * (b.v[c] - a.v[c]);
    }
}

// Clips the polygon src[0 .. n) to the strip low <= x <= high (axis 0) or
// low <= y <= high (axis 1) into dst, interpolating every field linearly.
// Returns the new count, or -1 when it would pass ZU_ENG3D_NBVERTEX cells.
inline int32_t clipstrip(const zu_teng3dpoint* src, int32_t n, zu_teng3dpoint* dst, int32_t axis, float low,
                         float high, int32_t nbchannel)
{
    int32_t m = 0;
    auto coord = [&](int32_t i) { return axis == 0 ? src[i].x : src[i].y; };
    auto emit = [&](int32_t i) {
        if (m >= ZU_ENG3D_NBVERTEX) return false;
        dst[m++] = src[i];
        return true;
    };
    auto cut = [&](int32_t a, int32_t b, int32_t s) {
        if (m >= ZU_ENG3D_NBVERTEX) return false;
        const float edge = s < 0 ? low : high;
        const float ca = coord(a), cb = coord(b);
        const float t = (edge - ca) / (cb - ca);
        lerp(src[a], src[b], t, nbchannel, dst[m]);
        if (axis == 0) dst[m].x = edge;
        else dst[m].y = edge;
        ++m;
        return true;
    };
    if (!clipring(n, [&](int32_t i) { return side(coord(i), low, high); }, emit, cut, false)) return -1;
    return m;
}

// Clips the polygon a[0 .. m) to the clip rectangle: against both vertical
// edges when it crosses one of them, then against both horizontal edges,
// each pass from one array into the other. Returns the array holding the
// result and leaves its count in m (below 3: nothing worth drawing).
inline zu_teng3dpoint* cliprect(zu_teng3dpoint* a, zu_teng3dpoint* b, int32_t& m, bool crossx, bool crossy,
                                int32_t nbchannel)
{
    const zu_teng3d& e = ptr_teng3d;
    if (crossx) {
        m = clipstrip(a, m, b, 0, e.fxmin, e.fxmax1, nbchannel);
        std::swap(a, b);
    }
    if (m >= 3 && crossy) {
        m = clipstrip(a, m, b, 1, e.fymin, e.fymax1, nbchannel);
        std::swap(a, b);
    }
    return a;
}

// 1 when some fan triangle (p0, pj+1, pj+2) of the m points runs
// counter-clockwise on the screen (y downwards): the polygon faces the viewer.
// x(i) and y(i) give the screen position of point i.
template <class X, class Y>
inline bool facingby(int32_t m, X x, Y y)
{
    const float x0 = x(0), y0 = y(0);
    for (int32_t j = 0; j + 2 < m; ++j) {
        const float cross = (x(j + 1) - x0) * (y(j + 2) - y0) - (x(j + 2) - x0) * (y(j + 1) - y0);
        if (cross < 0.0f) return true;
    }
    return false;
}

inline bool facing(const zu_teng3dpoint* p, int32_t m)
{
    return facingby(m, [&](int32_t i) { return p[i].x; }, [&](int32_t i) { return p[i].y; });
}

// Takes m point cells from the renderer's point pool, chained in order, each
// filled by fill(i, cell); the caller made sure the pool holds them.
template <class Fill>
inline zu_teng3dpoint* takechain(int32_t m, Fill fill)
{
    zu_teng3dpoint* first = nullptr;
    zu_teng3dpoint* prev = nullptr;
    for (int32_t i = 0; i < m; ++i) {
        auto* p = static_cast<zu_teng3dpoint*>(zu_memarray_alloc(ptr_teng3d.pointpool));
        fill(i, *p);
        p->next = nullptr;
        if (prev) prev->next = p;
        else first = p;
        prev = p;
    }
    return first;
}

// Copies the colours and the texture coordinates of every channel (all four:
// fixed-size copies stay inline).
inline void copyattributes(const zu_teng3dpoint& from, zu_teng3dpoint& to)
{
    to.red = from.red;
    to.green = from.green;
    to.blue = from.blue;
    for (int32_t ch = 0; ch < 4; ++ch) {
        to.u[ch] = from.u[ch];
        to.v[ch] = from.v[ch];
    }
}

// Turns a screen-space cell (z = 1 / depth) back into camera space for a back
// end that takes clipped camera-space vertices; the attributes are multiplied
// by depth x scale.
inline void backtocamera(zu_teng3dpoint& p, int32_t nbchannel, float scale)
{
    const zu_teng3d& e = ptr_teng3d;
    const float depth = 1.0f / p.z;
    const float k = depth * scale;
    p.x = (p.x - e.centrex) * depth * e.factor;
    p.y = (p.y - e.centrey) * depth * e.factor;
    p.z = depth;
    p.red *= k;
    p.green *= k;
    p.blue *= k;
    for (int32_t ch = 0; ch < nbchannel; ++ch) {
        p.u[ch] *= k;
        p.v[ch] *= k;
    }
}

// 1 when every value is finite.
inline bool finite3(float a, float b, float c) { return std::isfinite(a) && std::isfinite(b) && std::isfinite(c); }

}  // namespace zu_eng3d_poly
