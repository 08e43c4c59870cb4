// Immediate-mode polygons (see zu_render.h). Shapes are in
// zu_render_shape.cpp, debug drawing in zu_render_debug.cpp, the software
// back end's entries in zu_render_soft.cpp.
#include "zu_render.h"

#include "zu_dsp.h"
#include "zu_eng3d.h"
#include "zu_eng3d_poly.h"
#include "zu_font.h"
#include "zu_material3d.h"
#include "zu_memarray.h"
#include "zu_numeric.h"
#include "zu_renderimports.h"
#include "zu_sys.h"

zu_trenderdirect ptr_trenderdirect;

const uint32_t zu_render_flag[ZU_RENDER_NBMODE] = {
    2, 2, 0, 2, 2, 2, 2,     // null, wire, flat, flattrans, flatadd, flatsub, flatmul
    0, 2, 2, 2, 2,           // gour, gourtrans, gouradd, goursub, gourmul
    0, 2, 2, 2, 2, 0, 2,     // map, maptrans, mapadd, mapsub, mapmul, mapbinary, mapalpha
    0, 2, 2, 2, 2, 0, 2,     // gourmap .. gourmapalpha
};

namespace {

constexpr const char* kRenderSource = "zu_render";

using zu_eng3d_poly::clipring;
using zu_eng3d_poly::cliprect;
using zu_eng3d_poly::copyattributes;
using zu_eng3d_poly::takechain;
using zu_eng3d_poly::facing;
using zu_eng3d_poly::finite3;
using zu_eng3d_poly::side;

int32_t render_freecells(zu_tmemarray* pool) { return pool ? zu_memarray_getnbfreecell(pool) : 0; }

// A vertex after step one of ending: camera-space position (types other than
// 0), depth and screen position.
struct Seen {
    float x, y, z;
    float sx, sy;
};

// Builds the face cell of the polygon and queues it.
void queue(zu_teng3dpoint* first, int32_t nbpoint, int32_t key)
{
    const zu_trenderdirect& d = ptr_trenderdirect;
    auto* face = static_cast<zu_teng3dface*>(zu_memarray_alloc(ptr_teng3d.facepool));
    face->flags = zu_render_flag[d.channel[0].render] & ZU_RENDER_FLAGSORTED;
    face->nbpoint = static_cast<uint16_t>(nbpoint);
    face->nbchannel = static_cast<uint16_t>(d.nbchannel);
    for (int32_t ch = 0; ch < d.nbchannel; ++ch) {
        const zu_trenderchannel& c = d.channel[ch];
        face->render[ch] = static_cast<uint8_t>(c.render);
        face->color[ch][0] = static_cast<uint8_t>(c.alpha);
        face->color[ch][1] = static_cast<uint8_t>(c.red);
        face->color[ch][2] = static_cast<uint8_t>(c.green);
        face->color[ch][3] = static_cast<uint8_t>(c.blue);
        face->material[ch] = (c.material >= 0 && c.material < ptr_teng3d.nbmaterial && ptr_teng3d.material)
                                 ? &ptr_teng3d.material[c.material]
                                 : nullptr;
    }
    face->point = first;
    face->next = nullptr;
    zu_eng3d_addfacetowzlist(face, key);
}

// The depth key from the largest and smallest depth, or 0 when the polygon
// lies at or beyond the far depth.
int32_t depthkey(int32_t k, float zmin)
{
    const int32_t far = ptr_teng3d.far;
    if (k >= far && zu_ftoi(zmin) < far) k = far - 1;
    if (k >= far || k < 1) return 0;
    return k;
}

// Road 3: render units turned to camera space, neither clipped nor culled.
void endcamera(int32_t n)
{
    const zu_teng3d& e = ptr_teng3d;
    const zu_teng3dpoint* b = e.vertexb;
    const float sx = e.factor * (e.fxmax1 - e.fxmin) / 256.0f;
    const float sy = e.factor * (e.fymax1 - e.fymin) / 256.0f;
    int32_t k = 1;
    float zmin = b[0].z;
    for (int32_t i = 0; i < n; ++i) {
        if (!finite3(b[i].x, b[i].y, b[i].z)) return;
        if (b[i].z > static_cast<float>(k)) k = zu_ftoi(b[i].z);
        if (b[i].z < zmin) zmin = b[i].z;
    }
    k = depthkey(k, zmin);
    if (!k) return;
    zu_teng3dpoint* first = takechain(n, [&](int32_t i, zu_teng3dpoint& p) {
        const zu_teng3dpoint& v = b[i];
        p.x = v.z * (v.x - 128.0f) * sx;
        p.y = v.z * (v.y - 128.0f) * sy;
        p.z = v.z;
        copyattributes(v, p);
    });
    queue(first, n, k);
}

}  // namespace

// ---------------------------------------------------------------- state

void zu_render_install() { zu_render_zbufferuninstall(); }
void zu_render_uninstall() { zu_render_zbufferuninstall(); }

void zu_render_reset()
{
    zu_render_zbufferuninstall();
    ptr_trenderdirect = zu_trenderdirect{};
    zu_render_freesofttextures();
    ptr_trenderpolygon = zu_trenderpolygon{};
    ptr_trenderdeltamipmap = zu_trenderdeltamipmap{};
    zu_render_eng3dflag = 0;
    zu_render_plainfill = 0;
    zu_render_widefill = 2;
}

namespace {
// What the fonts print their quads and points with.
constexpr zu_trenderimports kRenderImports = {.shader = zu_render_shader,
                                              .begin = zu_render_begin,
                                              .vertex = zu_render_vertex,
                                              .mapchannel = zu_render_mapchannel,
                                              .end = zu_render_end,
                                              .point = zu_render_point};
}  // namespace

void zu_render_link()
{
    zu_renderimports_set(&kRenderImports);
}

void zu_render_camera(float x, float y, float z, const zu_tmatrix* matrix)
{
    ptr_trenderdirect.camx = x;
    ptr_trenderdirect.camy = y;
    ptr_trenderdirect.camz = z;
    if (matrix) zu_dsp_move(matrix->m, ptr_trenderdirect.cameramatrix.m, sizeof(zu_tmatrix));
    else zu_math_matrixsetidentity(&ptr_trenderdirect.cameramatrix);
}

int32_t zu_render_shader(int32_t channel, int32_t material, int32_t alpha, int32_t red, int32_t green, int32_t blue,
                         int32_t render)
{
    if (material < 0 || (ptr_teng3d.nbmaterial != 0 && material >= ptr_teng3d.nbmaterial))
        zu_sys_assert("Error, invalid material index!", kRenderSource, __LINE__);
    if (channel < 0 || channel >= ZU_RENDER_NBCHANNEL || render < 0 || render >= ZU_RENDER_NBMODE) return 0;
    ptr_trenderdirect.channel[channel] = zu_trenderchannel{material, alpha, red, green, blue, render};
    return 0;
}

void zu_render_begin(int32_t type)
{
    ptr_trenderdirect.type = type;
    ptr_teng3d.nbvertex = 0;
    ptr_trenderdirect.nbchannel = 0;
}

void zu_render_vertex(float x, float y, float z, float red, float green, float blue)
{
    if (ptr_teng3d.nbvertex >= ZU_ENG3D_MAXVERTEX || ptr_teng3d.nbvertex < 0) return;
    zu_teng3dpoint& c = ptr_teng3d.vertexb[ptr_teng3d.nbvertex++];
    ptr_trenderdirect.currentchannel = 0;
    c.x = x;
    c.y = y;
    c.z = z;
    c.red = red;
    c.green = green;
    c.blue = blue;
}

void zu_render_mapchannel(float u, float v)
{
    zu_trenderdirect& d = ptr_trenderdirect;
    const int32_t ch = d.currentchannel;
    if (ptr_teng3d.nbvertex < 1 || ch < 0 || ch >= ZU_RENDER_NBCHANNEL) return;
    d.currentchannel = ch + 1;
    zu_teng3dpoint& c = ptr_teng3d.vertexb[ptr_teng3d.nbvertex - 1];
    c.u[ch] = u;
    c.v[ch] = v;
    if (ch + 1 > d.nbchannel) d.nbchannel = ch + 1;
}

void zu_render_abort() {}

int32_t zu_render_getnbvertex()
{
    const int32_t n = ptr_teng3d.nbvertex;
    return n < 0 ? 0 : (n > ZU_ENG3D_MAXVERTEX ? ZU_ENG3D_MAXVERTEX : n);
}

int32_t zu_render_getvertex(int32_t index, zu_trendervertex* out)
{
    if (!out || index < 0 || index >= zu_render_getnbvertex()) return 0;
    const zu_teng3dpoint& c = ptr_teng3d.vertexb[index];
    out->x = c.x, out->y = c.y, out->z = c.z;
    out->red = c.red, out->green = c.green, out->blue = c.blue;
    for (int32_t k = 0; k < 4; ++k) out->u[k] = c.u[k], out->v[k] = c.v[k];
    return 1;
}

// ---------------------------------------------------------------- ending a polygon

namespace {

// The stages of ending a polygon, in order (zu_render_end): the vertices seen
// from the camera, the depth clip, the culling and the queueing by one of two
// roads. Inlined into zu_render_end, which runs for every polygon.

// Step one: the depth and screen position of every vertex, and the depth
// range. False when a value is not finite (the polygon is dropped).
[[gnu::always_inline]] inline bool endseevertices(int32_t n, Seen* seen, float& zmin, float& zmax)
{
    const zu_teng3d& e = ptr_teng3d;
    const zu_trenderdirect& d = ptr_trenderdirect;
    const int32_t type = d.type;
    const zu_teng3dpoint* b = e.vertexb;
    const float* m = d.cameramatrix.m;
    const float m0 = m[0], m1 = m[1], m2 = m[2], m3 = m[3], m4 = m[4], m5 = m[5], m6 = m[6], m7 = m[7], m8 = m[8];
    zmin = 0.0f, zmax = 0.0f;
    // Each value times zero adds 0, or NaN for a value that is not finite
    // (the camera-space x and y show in the screen position).
    float nonfinite = 0.0f;
    for (int32_t i = 0; i < n; ++i) {
        Seen& s = seen[i];
        const zu_teng3dpoint& v = b[i];
        if (type == ZU_RENDER_SCREEN) {
            s.x = s.y = 0.0f;
            s.z = v.z;
            s.sx = e.fxmin + v.x * (e.fxmax1 - e.fxmin) / 256.0f;
            s.sy = e.fymin + v.y * (e.fymax1 - e.fymin) / 256.0f;
        } else {
            if (type == ZU_RENDER_CAMERA) {
                const float px = -d.camx, py = -d.camy, pz = -d.camz;
                s.x = v.x + (m0 * px + m1 * py + m2 * pz);
                s.y = v.y + (m3 * px + m4 * py + m5 * pz);
                s.z = v.z + (m6 * px + m7 * py + m8 * pz);
            } else {
                const float dx = v.x - d.camx, dy = v.y - d.camy, dz = v.z - d.camz;
                s.x = m0 * dx + m1 * dy + m2 * dz;
                s.y = m3 * dx + m4 * dy + m5 * dz;
                s.z = m6 * dx + m7 * dy + m8 * dz;
            }
            const float k = 1.0f / ((s.z < 1.0f ? 1.0f : s.z) * e.factor);
            s.sx = e.centrex + s.x * k;
            s.sy = e.centrey + s.y * k;
        }
        nonfinite += s.z * 0.0f + s.sx * 0.0f + s.sy * 0.0f;
        if (i == 0 || s.z < zmin) zmin = s.z;
        if (i == 0 || s.z > zmax) zmax = s.z;
    }
    return nonfinite == 0.0f;
}

// The polygon after the depth clip: its points in array A and their screen
// bounds.
struct EndClipped {
    int32_t count;
    float minx, maxx, miny, maxy;
};

// Step two: the depth clip into array A: screen position, 1 / depth, and every
// attribute on the 65536 scale divided by the depth. A polygon wholly between
// the planes (inside) keeps its vertices; road 2 keeps only the positions.
// False when nothing is left.
[[gnu::always_inline]] inline bool enddepthclip(int32_t n, const Seen* seen, bool inside, bool road2, EndClipped& c)
{
    zu_teng3d& e = ptr_teng3d;
    const int32_t type = ptr_trenderdirect.type;
    const zu_teng3dpoint* b = e.vertexb;
    zu_teng3dpoint* a = e.vertexa;
    int32_t count = 0;
    float minx = e.fxmax1 + 1.0f, maxx = e.fxmin - 1.0f;
    float miny = e.fymax1 + 1.0f, maxy = e.fymin - 1.0f;
    auto bound = [&](float sx, float sy) {
        if (sx < minx) minx = sx;
        if (sx > maxx) maxx = sx;
        if (sy < miny) miny = sy;
        if (sy > maxy) maxy = sy;
    };
    // Writes the emitted point; attr holds red, green, blue, u[4], v[4] before the division.
    auto put = [&](float sx, float sy, float depth, const float* attr) {
        zu_teng3dpoint& o = a[count++];
        o.x = sx;
        o.y = sy;
        bound(sx, sy);
        if (road2) return;
        const float inv = 1.0f / depth;
        const float k = 65536.0f * inv;
        o.z = inv;
        o.red = attr[0] * k;
        o.green = attr[1] * k;
        o.blue = attr[2] * k;
        for (int32_t ch = 0; ch < ZU_RENDER_NBCHANNEL; ++ch) {
            o.u[ch] = attr[3 + ch] * k;
            o.v[ch] = attr[7 + ch] * k;
        }
    };
    auto attributes = [&](const zu_teng3dpoint& v, float* attr) {
        attr[0] = v.red;
        attr[1] = v.green;
        attr[2] = v.blue;
        for (int32_t ch = 0; ch < ZU_RENDER_NBCHANNEL; ++ch) {
            attr[3 + ch] = v.u[ch];
            attr[7 + ch] = v.v[ch];
        }
    };
    auto emit = [&](int32_t i) {
        if (count >= ZU_ENG3D_NBVERTEX) return false;
        float attr[11] = {};
        if (!road2) attributes(b[i], attr);
        put(seen[i].sx, seen[i].sy, seen[i].z, attr);
        return true;
    };
    auto cut = [&](int32_t i, int32_t j, int32_t sd) {
        if (count >= ZU_ENG3D_NBVERTEX) return false;
        const float plane = sd < 0 ? 1.0f : e.ffar;
        const Seen& p = seen[i];
        const Seen& q = seen[j];
        const float t = (plane - p.z) / (q.z - p.z);
        float ap[11] = {};
        if (!road2) {
            float aq[11];
            attributes(b[i], ap);
            attributes(b[j], aq);
            for (int32_t k = 0; k < 11; ++k) ap[k] += t * (aq[k] - ap[k]);
        }
        float sx, sy;
        if (type == ZU_RENDER_SCREEN) {
            sx = p.sx + t * (q.sx - p.sx);
            sy = p.sy + t * (q.sy - p.sy);
        } else {
            const float s = 1.0f / (plane * e.factor);
            sx = e.centrex + (p.x + t * (q.x - p.x)) * s;
            sy = e.centrey + (p.y + t * (q.y - p.y)) * s;
        }
        put(sx, sy, plane, ap);
        return true;
    };
    if (inside && road2) {
        count = n;
        for (int32_t i = 0; i < n; ++i) bound(seen[i].sx, seen[i].sy);
    } else if (inside) {
        for (int32_t i = 0; i < n; ++i) emit(i);
    } else {
        if (!clipring(n, [&](int32_t i) { return side(seen[i].z, 1.0f, e.ffar); }, emit, cut, false)) return false;
        if (count == 0) return false;
    }
    c = EndClipped{count, minx, maxx, miny, maxy};
    return true;
}

// Step three: the polygon is drawn when it faces the camera (culling type
// only) and its bounds meet the screen.
[[gnu::always_inline]] inline bool endvisible(const Seen* seen, bool inside, bool road2, const EndClipped& c)
{
    const zu_teng3d& e = ptr_teng3d;
    if (ptr_trenderdirect.type == ZU_RENDER_WORLDCULL) {
        const bool front = (inside && road2)
                               ? zu_eng3d_poly::facingby(c.count, [&](int32_t i) { return seen[i].sx; },
                                                         [&](int32_t i) { return seen[i].sy; })
                               : facing(e.vertexa, c.count);
        if (!front) return false;
    }
    return !(c.maxx < e.fxmin || c.minx > e.fxmax1 || c.maxy < e.fymin || c.miny > e.fymax1);
}

// Road 2: the camera-space vertices, queued to be tested.
[[gnu::always_inline]] inline void endqueuetested(int32_t n, const Seen* seen, int32_t key)
{
    const zu_teng3dpoint* b = ptr_teng3d.vertexb;
    zu_teng3dpoint* first = takechain(n, [&](int32_t i, zu_teng3dpoint& p) {
        p.x = seen[i].x;
        p.y = seen[i].y;
        p.z = seen[i].z;
        copyattributes(b[i], p);
    });
    queue(first, n, key);
}

// Road 1: clip to the rectangle, the first pass into the immediate array, and
// queue the points.
[[gnu::always_inline]] inline void endqueueclipped(const EndClipped& c, int32_t key)
{
    zu_teng3d& e = ptr_teng3d;
    const int32_t nbch = ptr_trenderdirect.nbchannel;
    int32_t count = c.count;
    const zu_teng3dpoint* cur = cliprect(e.vertexa, e.vertexb, count, c.minx < e.fxmin || c.maxx > e.fxmax1,
                                         c.miny < e.fymin || c.maxy > e.fymax1, nbch);
    if (count < 3) return;
    if (count > render_freecells(e.pointpool)) {
        e.pointoverflow = 1;
        return;
    }
    const bool back = (e.flag & ZU_ENG3D_CAMERACLIPPED) != 0;
    zu_teng3dpoint* first = takechain(count, [&](int32_t i, zu_teng3dpoint& p) {
        const zu_teng3dpoint& q = cur[i];
        p.x = q.x;
        p.y = q.y;
        p.z = q.z;
        copyattributes(q, p);
        // Camera space keeps the attributes on the 65536 scale.
        if (back) zu_eng3d_poly::backtocamera(p, nbch, 1.0f);
    });
    queue(first, count, key);
}

}  // namespace

void zu_render_end()
{
    zu_teng3d& e = ptr_teng3d;
    zu_trenderdirect& d = ptr_trenderdirect;
    if (!e.installed || !(e.flag & ZU_ENG3D_CLIP)) return;
    if (render_freecells(e.facepool) < 1) {
        e.faceoverflow = 1;
        return;
    }
    const int32_t n = e.nbvertex;
    if (render_freecells(e.pointpool) < n + 6) {
        e.pointoverflow = 1;
        return;
    }
    if (n < 3) return;
    if (d.nbchannel == 0) d.nbchannel = 1;
    if ((e.flag & ZU_ENG3D_CAMERA) && d.type == ZU_RENDER_SCREEN) {
        endcamera(n);
        return;
    }
    // Road 2 needs only the positions of the clipped polygon, to test it.
    const bool road2 = (e.flag & ZU_ENG3D_CAMERA) != 0;

    Seen seen[ZU_ENG3D_MAXVERTEX];
    float zmin, zmax;
    if (!endseevertices(n, seen, zmin, zmax)) return;
    const bool inside = zmin >= 1.0f && zmax <= e.ffar;
    EndClipped clipped;
    if (!enddepthclip(n, seen, inside, road2, clipped)) return;
    const int32_t key = depthkey(zu_ftoi(zmax), zmin);
    if (!key) return;
    if (!endvisible(seen, inside, road2, clipped)) return;
    if (road2) endqueuetested(n, seen, key);
    else endqueueclipped(clipped, key);
}
